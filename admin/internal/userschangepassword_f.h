#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace kv {

// Changes the first (login) or the second password of the account handed
// over in selected_nu; closes after one successful change.
class Tusers_change_password_f : public QDialog {
public:
    explicit Tusers_change_password_f(QWidget* parent = nullptr);
    ~Tusers_change_password_f() override;

private:
    void changeFirstPassword();
    void changeSecondPassword();
    bool change(int operation, const QString& oldPassword, const QString& newPassword);

    QTabWidget* PageControl1;
    QLineEdit* E_old_pw;
    QLineEdit* E_new_pw1;
    QLineEdit* E_new_pw2;
    QLineEdit* E_old_second_pw;
    QLineEdit* E_new_second_pw1;
    QLineEdit* E_new_second_pw2;
    QCheckBox* CB_show_password;
    QPushButton* BB_Change_First;
    QPushButton* BB_Change_Second;
};

} // namespace kv
