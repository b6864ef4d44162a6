#pragma once

#include "core/ui/application.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace kv {

class LookupCombo;

// The branch and shift choice the main window shows once after login. The
// choice is made in the main window's filter record and taken into the
// session at OK. Leaving the window without a shift that covers the present
// server time ends the program.
class Tbranch_shift_select_f : public QDialog {
    Q_OBJECT
public:
    explicit Tbranch_shift_select_f(QWidget* parent = nullptr);
    ~Tbranch_shift_select_f() override;

    void FormShow();
    void BB_OKClick();
    // Checks the session's shift once more as the window goes.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    LookupCombo* m_branch;
    LookupCombo* m_shift;
    QLabel* m_date;
    QLabel* m_time;
    QLabel* m_np;
    QPushButton* m_ok;
    FirstShowLoad m_firstShow;
    bool m_checked = false;
};

} // namespace kv
