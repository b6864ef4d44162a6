#include "core/ui/progresswindows.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace kv {

namespace {
QProgressBar* busyBar(Qt::Orientation orientation, QWidget* parent) {
    auto* bar = new QProgressBar(parent);
    bar->setOrientation(orientation);
    bar->setRange(0, 0); // no known end: the bar only shows that work goes on
    bar->setTextVisible(false);
    return bar;
}

// Centred on the screen, not over the parent; placed once, so later shows keep the place.
void centreOnScreen(QWidget* window) {
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - window->rect().center());
}
} // namespace

TprogressBar_f::TprogressBar_f(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("progressBar_f"));
    setWindowTitle(QStringLiteral("Please wait ..."));
    setFixedSize(396, 61);

    m_bar = busyBar(Qt::Horizontal, this);
    m_bar->setObjectName(QStringLiteral("ProgressBar1"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_bar);

    centreOnScreen(this);

    // The tables load on this thread right after, so the bar is painted now, one step on.
    m_bar->setValue(m_bar->value() + 1);
    m_bar->repaint();
}

TF_PW::TF_PW(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("F_PW"));
    setWindowTitle(QStringLiteral("Please wait"));
    setFixedSize(111, 137);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    m_bar = busyBar(Qt::Vertical, this);
    m_bar->setObjectName(QStringLiteral("ProgressBar1"));
    m_label = new QLabel(QStringLiteral("Please wait ..."), this);
    m_label->setObjectName(QStringLiteral("Label1"));
    m_label->setAlignment(Qt::AlignCenter);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_bar, 1, Qt::AlignHCenter);
    layout->addWidget(m_label);

    centreOnScreen(this);
}

TF_PW& F_PW() {
    static QPointer<TF_PW> window;
    if (!window) {
        window = new TF_PW;
        // A window must go before the application object does.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, window, [] { delete window.data(); });
    }
    return *window;
}

} // namespace kv
