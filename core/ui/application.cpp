/*
 * The application object installs the Qt message and request-wait implementations, escape handling
 * in popups, and the program's icon. notify catches any exception thrown while an event is
 * delivered and reports it through showEscapedException instead of letting it leave the event
 * loop. FirstShowLoad runs a load once, reporting a std::exception from it the same way.
 * showEscapedException picks the message by exception type.
 */
#include "core/ui/application.h"

#include "core/base/errors.h"
#include "core/base/interaction.h"
#include "core/net/exchangefailure.h"
#include "core/ui/lookupcombo.h"
#include "core/ui/qtinteraction.h"
#include "core/ui/requestwaitwindow.h"

#include <QIcon>
#include <QSet>

namespace kv {

KvApplication::KvApplication(int& argc, char** argv) : QApplication(argc, argv) {
    useQtInteraction();
    useRequestWaitWindow();
    keepEscapeInOpenPopups(*this);
    // Every window that sets no icon of its own shows the program's.
    setWindowIcon(QIcon(QStringLiteral(":/kv/icons/kv_client.png")));
}

bool KvApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        showEscapedException(std::current_exception());
    }
    // After an error is shown, the event counts as not handled.
    return false;
}

bool FirstShowLoad::operator()(const std::function<void()>& load) {
    if (m_started)
        return false;
    // The flag is set before the load runs, so a load that throws is not retried. Example: the
    // first call returns true or false, and every later call returns false without running the
    // load.
    m_started = true;
    try {
        load();
        return true;
    } catch (const std::exception&) {
        showEscapedException(std::current_exception());
    }
    return false;
}

void showEscapedException(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const DataSetError& e) {
        if (e.userMessage().isEmpty()) {
            interaction().showError(e.message());
            return;
        }
        // A list of the wrong shape fails again at every key or click: it is said once.
        static QSet<QString> said;
        if (said.contains(e.onceKey()))
            return;
        said.insert(e.onceKey());
        interaction().showError(e.userMessage());
    } catch (const Error& e) {
        interaction().showError(exchangeFailureText(e));
    } catch (const std::exception& e) {
        interaction().showError(QString::fromUtf8(e.what()));
    } catch (...) {
        interaction().showError(QStringLiteral("Unknown error"));
    }
}

} // namespace kv
