#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace kv {

// Asks for the logged-in user's second password before the report window
// opens; what it accepted is left in typed_second_password.
class Tsecond_password_f : public QDialog {
public:
    explicit Tsecond_password_f(QWidget* parent = nullptr);
    ~Tsecond_password_f() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BB_OkClick();

    QLineEdit* E_password;
    QPushButton* BB_Ok;
};

} // namespace kv
