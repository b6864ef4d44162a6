#pragma once

#include <QDialog>
#include <QImage>

class QLabel;

namespace kv {

// A picture drawn whole inside its control, centred and scaled in proportion.
class ScaledPicture : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    void setImage(const QImage& image);
    const QImage& image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
};

// Two pictures side by side, each with its description, from the hand-off values.
class Timages_show_two_picture_f : public QDialog {
    Q_OBJECT
public:
    explicit Timages_show_two_picture_f(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showPicture(ScaledPicture* picture, QLabel* label, const QString& file, const QString& description);

    QWidget* m_right = nullptr;
    ScaledPicture* m_imageLeft = nullptr;
    ScaledPicture* m_imageRight = nullptr;
    QLabel* m_labelLeft = nullptr;
    QLabel* m_labelRight = nullptr;
    bool m_shownOnce = false;
};

} // namespace kv
