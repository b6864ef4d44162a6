#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace kv {

// Creates a user account for the person handed over in selected_cp and
// selected_np; on success hands the new user name back in selected_nu.
class Tnew_user_f : public QDialog {
public:
    explicit Tnew_user_f(QWidget* parent = nullptr);
    ~Tnew_user_f() override;

private:
    void BB_OkClick();

    QLineEdit* E_nu;
    QLineEdit* E_pw1;
    QLineEdit* E_pw2;
    QPushButton* BB_Ok;
};

} // namespace kv
