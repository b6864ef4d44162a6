#pragma once

#include "core/ui/toothrules.h"

#include <QDialog>
#include <QHash>
#include <QLineEdit>

class QPushButton;

namespace kv {

// The notation box: typed as text, shown as teeth in their quadrants while it
// is not being edited (drawn by us where the tooth-notation font is missing).
class ToothNotationEdit : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The tooth picker: the user marks permanent and primary teeth; OK hands the
// quadrant lists, the notation text and the count to the window that opened it.
class Ttooth_number_f : public QDialog {
    Q_OBJECT
public:
    explicit Ttooth_number_f(QWidget* parent = nullptr);
    ~Ttooth_number_f() override;

    const ToothSelection& selection() const { return m_selection; }

private:
    QWidget* buildChart();
    void toothClicked(const QString& label);
    void showLook(const QString& label);
    void BB_OKClick();

    ToothSelection m_selection;
    QHash<QString, QPushButton*> m_buttons;
    ToothNotationEdit* m_notation = nullptr;
    QLineEdit* m_count = nullptr;
    QLineEdit* m_ul = nullptr;
    QLineEdit* m_ur = nullptr;
    QLineEdit* m_lr = nullptr;
    QLineEdit* m_ll = nullptr;
};

} // namespace kv
