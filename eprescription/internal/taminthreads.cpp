/*
 * Runs a send on a worker thread while the wait window holds the main thread modally. The worker
 * posts its result text back to the main thread, which shows it and then closes the window, ending
 * the wait.
 */
#include "eprescription/internal/taminthreads.h"

#include "core/base/interaction.h"
#include "core/ui/progresswindows.h"

#include <QCoreApplication>
#include <QThread>

namespace kv {

void runTaminSend(TaminDocument document, const QList<TaminRow>& rows) {
    runTaminSend(taminWebCall(document, rows));
}

void runTaminSend(const TaminWebCall& call) {
    // The call is captured by value, so the worker works on its own copy.
    QThread* worker = QThread::create([call] {
        QString errorText;
        TOutPutWebServie answer;
        sendTaminPrescription(call, errorText, answer);
        // One call on the main thread: the box first, then the wait window closes.
        QMetaObject::invokeMethod(
            qApp,
            [text = taminResultText(errorText, answer)] {
                interaction().showMessage(text);
                F_PW().close();
            },
            Qt::QueuedConnection);
    });
    // The thread object is deleted once its work has finished.
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
    // Blocks here until the posted call closes the window.
    F_PW().exec();
}

void sendTaminVisit() {
    runTaminSend(TaminDocument::Visit);
}

} // namespace kv
