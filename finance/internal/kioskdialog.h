#pragma once

#include <QDialog>

namespace kv {

// A kiosk stands unattended: leaving it, and what could change it, needs the user's password.
bool kioskPasswordGiven();

// A full-screen kiosk window: Escape, a close and the "Config File" item leave only with the
// user's password; a window that goes writes its settings (closing()).
class KioskDialog : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;
    // The password, then the window closes; false when it was not given.
    bool leave();
    // The password, then the settings folder and file as the other windows open them.
    void openConfig(const QString& folder, const QString& file);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    virtual void closing() = 0;

private:
    bool m_leaving = false;
};

} // namespace kv
