/*
 * Stands in for the program's Interaction while it lives. Each call appends a Shown entry of its
 * kind, and calls that need an answer take the next one from their queue, refusing or cancelling
 * once it is empty. The constructor installs it and the destructor restores whatever was installed
 * before, so nested recorders must end in reverse order. Started processes get a Process record,
 * and finish is the one place that ends it and runs its waiting callbacks, reached from
 * waitForProcess, from a deferred timer after whenProcessEnds, or from endProcess.
 */
#include "tests/support/recordinginteraction.h"

#include <QTimer>
#include <utility>

namespace kv::test {

// setInteraction hands back the interaction it replaced, which the destructor puts back.
RecordingInteraction::RecordingInteraction() : m_previous(setInteraction(this)) {}
RecordingInteraction::~RecordingInteraction() {
    setInteraction(m_previous);
}

// Only plain messages and errors count here; questions, confirmations and the rest are left for
// of().
QStringList RecordingInteraction::messages() const {
    QStringList out;
    for (const auto& s : shown)
        if (s.kind == QLatin1String("message") || s.kind == QLatin1String("error"))
            out << s.text;
    return out;
}

QStringList RecordingInteraction::of(const QString& kind) const {
    QStringList out;
    for (const auto& s : shown)
        if (s.kind == kind)
            out << s.text;
    return out;
}

void RecordingInteraction::showMessage(const QString& text, Icon) {
    shown.append({QStringLiteral("message"), text});
}
void RecordingInteraction::showError(const QString& text) {
    shown.append({QStringLiteral("error"), text});
}

// The question is recorded before it is answered, so a test sees it even when the queue is empty;
// the caption is ignored.
Interaction::Answer RecordingInteraction::ask(const QString& text, const QString&, bool withCancel) {
    shown.append({QStringLiteral("ask"), text});
    if (answers.isEmpty())
        return withCancel ? Answer::Cancel : Answer::No;
    return answers.dequeue();
}

void RecordingInteraction::showConfirmMessage(const QString& text) {
    shown.append({QStringLiteral("confirm"), text});
    if (onConfirm)
        onConfirm(text);
}

// A null entry cancels and leaves value untouched, while an empty but non-null entry is accepted
// and writes an empty value.
bool RecordingInteraction::inputText(const QString&, const QString& prompt, QString& value, bool) {
    shown.append({QStringLiteral("input"), prompt});
    if (inputs.isEmpty())
        return false;
    const QString next = inputs.dequeue();
    if (next.isNull())
        return false;
    value = next;
    return true;
}

// All four choosers share the files queue and record under "file"; an empty queue gives a null
// QString, which reads as no choice.
QString RecordingInteraction::nextFile(const QString& caption) {
    shown.append({QStringLiteral("file"), caption});
    return files.isEmpty() ? QString() : files.dequeue();
}

QString RecordingInteraction::chooseOpenFile(const QString& caption, const QString&, const QString&) {
    return nextFile(caption);
}
// One queued entry can name several files: "a.txt|b.txt" yields two.
QStringList RecordingInteraction::chooseOpenFiles(const QString& caption, const QString&, const QString&) {
    const QString f = nextFile(caption);
    return f.isEmpty() ? QStringList() : f.split(QLatin1Char('|'));
}
QString RecordingInteraction::chooseSaveFile(const QString& caption, const QString&, const QString&) {
    return nextFile(caption);
}
QString RecordingInteraction::chooseFolder(const QString& caption, const QString&) {
    return nextFile(caption);
}

std::optional<QFont> RecordingInteraction::chooseFont(const QFont&, const QString& caption) {
    shown.append({QStringLiteral("font"), caption});
    if (fonts.isEmpty())
        return std::nullopt;
    return fonts.dequeue();
}

bool RecordingInteraction::openPath(const QString& path) {
    shown.append({QStringLiteral("open"), path});
    return true;
}

// Nothing is started and success is always reported; program "tool" with arguments "-a" and "x" is
// recorded as "tool -a x".
bool RecordingInteraction::startProgram(const QString& program, const QStringList& arguments,
                                        const QString&) {
    shown.append({QStringLiteral("start"), (QStringList{program} + arguments).join(QLatin1Char(' '))});
    return true;
}

// Ids count up from 1001 because the counter starts at 1000 and is raised before use; a refused
// start returns 0 and keeps no record.
qint64 RecordingInteraction::startProcess(const QString& program, const QStringList& arguments,
                                          const QString&) {
    shown.append({QStringLiteral("start"), (QStringList{program} + arguments).join(QLatin1Char(' '))});
    if (processExits.isEmpty())
        return 0;
    const qint64 id = ++m_lastProcessId;
    m_processes.insert(id, Process{processExits.dequeue(), false, std::nullopt, {}});
    return id;
}

// The timeout is ignored. An unknown id gives nothing, a scripted exit ends the process now, and
// one with no scripted exit stays running.
std::optional<int> RecordingInteraction::waitForProcess(qint64 processId, int) {
    const auto it = m_processes.constFind(processId);
    if (it == m_processes.constEnd())
        return std::nullopt;
    if (!it->ended && it->scriptedExit)
        finish(processId, it->scriptedExit);
    return m_processes.value(processId).exitCode; // nothing while it runs, as after a timeout
}

// A callback never runs inside this call: for a process already ended it is posted with the stored
// code, otherwise queued. Registering twice schedules finish twice, and the second run returns at
// once because the process has ended.
void RecordingInteraction::whenProcessEnds(qint64 processId, ProgramEnded ended) {
    const auto it = m_processes.find(processId);
    if (it == m_processes.end() || !ended)
        return;
    if (it->ended) {
        QTimer::singleShot(0, &m_context, [ended, code = it->exitCode] { ended(code); });
        return;
    }
    it->waiting.append(std::move(ended));
    if (it->scriptedExit)
        QTimer::singleShot(0, &m_context,
                           [this, processId, code = it->scriptedExit] { finish(processId, code); });
}

// The request is recorded even for an unknown id. Ending without an exit code gives waiters and
// waitForProcess nothing.
bool RecordingInteraction::endProcess(qint64 processId) {
    shown.append({QStringLiteral("end"), QString::number(processId)});
    const auto it = m_processes.constFind(processId);
    if (it == m_processes.constEnd() || it->ended)
        return false;
    finish(processId, std::nullopt);
    return true;
}

void RecordingInteraction::finish(qint64 processId, std::optional<int> exitCode) {
    Process& process = m_processes[processId];
    if (process.ended)
        return;
    process.ended = true;
    process.exitCode = exitCode;
    // The list is taken out and ended is set first, so a callback that registers again goes the
    // deferred path and is not run twice.
    const QList<ProgramEnded> waiting = std::exchange(process.waiting, {});
    for (const ProgramEnded& ended : waiting)
        ended(exitCode);
}

// Only recorded; the test program keeps running.
void RecordingInteraction::terminateProgram() {
    shown.append({QStringLiteral("terminate"), QString()});
}

} // namespace kv::test
