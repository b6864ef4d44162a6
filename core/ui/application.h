#pragma once

#include <QApplication>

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
// words, once for the same fault on the same list.
void showEscapedException(std::exception_ptr error);

} // namespace kv
