/*
 * Shows two pictures side by side in a dialog, each drawn whole and centred in its own framed
 * panel, with a bold caption laid over its top left corner. The constructor builds both panels
 * through picturePanel. On the first show, the file names and descriptions are read from the
 * program state's two-picture values and loaded, and then the window is maximized. Each resize
 * then fixes the right panel's width from rightPanelWidth, and the left panel takes what is left.
 */
#include "personfile/internal/images_show_two_picture_f.h"

#include "core/base/interaction.h"
#include "core/base/programstate.h"
#include "personfile/internal/personfilerules.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kv {

void ScaledPicture::setImage(const QImage& image) {
    m_image = image;
    update();
}

void ScaledPicture::paintEvent(QPaintEvent*) {
    if (m_image.isNull())
        return;
    QPainter painter(this);
    // Fits the image inside the widget without distortion; for example, a 400x200 image in a
    // 300x300 widget scales to 300x150.
    const QSize size = m_image.size().scaled(this->size(), Qt::KeepAspectRatio);
    // Centres the scaled image; in the 300x150 case above the target starts at (0, 75).
    const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, m_image);
}

namespace {

// A framed panel with a scroll box holding the picture and its description at the top left.
QFrame* picturePanel(QWidget* parent, const char* panel, const char* scroll, const char* image, const char* label,
                     ScaledPicture*& picture, QLabel*& caption) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(panel));
    frame->setFrameShape(QFrame::Box);
    frame->setLineWidth(1);
    auto* box = new QScrollArea(frame);
    box->setObjectName(QLatin1String(scroll));
    box->setWidgetResizable(true);
    // Made without a parent; setWidget on the scroll area takes ownership of it.
    picture = new ScaledPicture;
    picture->setObjectName(QLatin1String(image));
    box->setWidget(picture);
    caption = new QLabel(frame);
    caption->setObjectName(QLatin1String(label));
    QFont font(QStringLiteral("Tahoma"));
    font.setBold(true);
    caption->setFont(font);
    caption->setAutoFillBackground(true); // readable over any picture
    // The caption is not in the layout, so it keeps this hand-set position inside the frame
    // however the frame is sized.
    caption->move(8, 8);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->addWidget(box);
    // Above the scroll box, at its top left corner.
    caption->raise();
    return frame;
}

} // namespace

Timages_show_two_picture_f::Timages_show_two_picture_f(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("images_show_two_picture_f"));
    setWindowTitle(QStringLiteral("نمایش دو تصویر"));
    QFrame* left = picturePanel(this, "P_Left", "ScrollBox_Left", "Image_Left", "L_Left", m_imageLeft, m_labelLeft);
    QFrame* right =
        picturePanel(this, "P_Right", "ScrollBox_Right", "Image_Right", "L_Right", m_imageRight, m_labelRight);
    m_right = right;
    // Left to right here: the right panel stands at the right edge whatever the language.
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setDirection(QBoxLayout::LeftToRight);
    // Only the left panel stretches; the right panel's width is fixed in resizeEvent.
    layout->addWidget(left, 1);
    layout->addWidget(right);
    resize(1000, 600);
}

void Timages_show_two_picture_f::showPicture(ScaledPicture* picture, QLabel* label, const QString& file,
                                             const QString& description) {
    label->setText(description);
    // A little room beyond the text: bold Persian glyphs reach past the measured width.
    label->resize(label->fontMetrics().boundingRect(description).width() + 24, label->sizeHint().height() + 2);
    QImage image;
    if (!image.load(file)) {
        // The other picture is still shown.
        interaction().showError(QStringLiteral("  عدم وجود فایل  \n\r") + file);
        return;
    }
    picture->setImage(image);
}

void Timages_show_two_picture_f::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Pictures load only on the first show, so hiding and showing again keeps them without
    // rereading the files.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    const ProgramState& state = programState();
    showPicture(m_imageLeft, m_labelLeft, state.two_picture_file_1, state.two_picture_descr_1);
    showPicture(m_imageRight, m_labelRight, state.two_picture_file_2, state.two_picture_descr_2);
    setWindowState(windowState() | Qt::WindowMaximized);
}

void Timages_show_two_picture_f::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // This also runs for the maximize done on first show, so the right width follows the final
    // window size.
    m_right->setFixedWidth(rightPanelWidth(width()));
}

} // namespace kv
