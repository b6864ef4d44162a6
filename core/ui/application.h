#pragma once

#include <QApplication>

#include <functional>

namespace kv {

// The program's application object. An exception that escapes an event
// handler ends that handler only: it is shown as an error box and the
// program goes on.
class KvApplication : public QApplication {
    Q_OBJECT
public:
    KvApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Shows an escaped exception the way the application object does. A list of
// the wrong shape (a missing column, a closed table) is said in the user's
// words, once for the same fault on the same list; a failed exchange too
// (exchangeFailureText).
void showEscapedException(std::exception_ptr error);

// The load a window runs when it is first shown (call it from showEvent): the
// load runs once, and a failed exchange that escapes it is shown in the error
// box while the window stays open and usable, as it was when the load stopped.
class FirstShowLoad {
public:
    // Runs `load` on the first call only; true when it ran to its end.
    bool operator()(const std::function<void()>& load);
    bool started() const { return m_started; }

private:
    bool m_started = false;
};

} // namespace kv
