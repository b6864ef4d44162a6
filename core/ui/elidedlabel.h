#pragma once

#include <QLabel>

namespace kv {

// A label that shows data (a name, a time) which may be longer than its room: the
// text is drawn cut short with an ellipsis, and, when it is, resting the pointer on
// the label shows its hint with the whole text. text() keeps the whole text, so a
// binder or a report reads it as it came.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    // The text as drawn in the label's present width.
    QString shownText() const;
    bool isElided() const { return shownText() != text(); }

    // The text asks for no room: a long one never widens the window, nor does a new
    // one move the controls beside it. The label takes the width its layout gives.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

} // namespace kv
