#pragma once

#include <QDialog>
#include <QWidget>

class QLabel;
class QProgressBar;

namespace kv {

// Shown by the main window while it loads the session's tables: a fixed
// window without title-bar buttons, centred on the desktop, with one busy bar.
class TprogressBar_f : public QWidget {
    Q_OBJECT
public:
    explicit TprogressBar_f(QWidget* parent = nullptr);

    QProgressBar* progressBar() const { return m_bar; }

private:
    QProgressBar* m_bar;
};

// The "Please wait" window: created hidden at start-up and kept for the whole
// run; a caller shows it modally while a worker thread runs, and the thread
// closes it (or the user does, with its close box).
class TF_PW : public QDialog {
    Q_OBJECT
public:
    explicit TF_PW(QWidget* parent = nullptr);

private:
    QProgressBar* m_bar;
    QLabel* m_label;
};

// The program's one "Please wait" window: made hidden on the first call (the
// application object must exist) and kept until the application ends.
TF_PW& F_PW();

} // namespace kv
