#pragma once

#include <QDialog>
#include <memory>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace kv {

class IniFile;

// Puts one text message for a person's mobile into the server's SMS queue, and asks the
// server to send it at once unless the server's own job is to send it.
class Tsms_send_f : public QDialog {
    Q_OBJECT
public:
    explicit Tsms_send_f(QWidget* parent = nullptr);
    ~Tsms_send_f() override;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void send();

    QLineEdit* m_mobile = nullptr;
    QPlainTextEdit* m_message = nullptr;
    QCheckBox* m_fromList = nullptr;
    QPushButton* m_send = nullptr;
    QTabWidget* m_pages = nullptr;
    QList<QPlainTextEdit*> m_defaults;
    std::unique_ptr<IniFile> m_option;
    bool m_shownOnce = false;
};

} // namespace kv
