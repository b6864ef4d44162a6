#pragma once

#include <QDialog>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

namespace kv {

// The confirmation dialog: a read-only memo with the server's message, a
// tick box and an OK button that only the tick enables. OK switches the
// program's confirm switch off. It has no title-bar buttons, so OK is the
// only way out.
class Tconfirm_showmessage_f : public QDialog {
    Q_OBJECT
public:
    explicit Tconfirm_showmessage_f(const QString& message, QWidget* parent = nullptr);
    ~Tconfirm_showmessage_f() override;

protected:
    void reject() override; // Escape does not close it
    void closeEvent(QCloseEvent* event) override;

private:
    QPlainTextEdit* m_memo;
    QCheckBox* m_tick;
    QPushButton* m_ok;
    bool m_confirmed = false;
};

// Stores the text and shows it in the confirmation dialog, modally.
void Show_Confirm_Message(const QString& text);

} // namespace kv
