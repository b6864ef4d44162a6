#pragma once

#include <QWidget>

class QMdiArea;
class QPlainTextEdit;

namespace kv {

// The program log as it is written: every line Write_Prog_Log writes while
// the window exists is added to its memo. One instance at a time; it frees
// itself when it closes.
class Tprog_log_f : public QWidget {
    Q_OBJECT
public:
    // Shown at once: as a child window of `area` when one is given, else on its own.
    explicit Tprog_log_f(QMdiArea* area = nullptr);
    ~Tprog_log_f() override;

    // The open window, or nullptr once it has closed (its open flag).
    static Tprog_log_f* instance();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void detach();

    QPlainTextEdit* m_memo;
};

} // namespace kv
