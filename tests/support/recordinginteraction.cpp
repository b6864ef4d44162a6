#include "tests/support/recordinginteraction.h"

namespace kv::test {

RecordingInteraction::RecordingInteraction() : m_previous(setInteraction(this)) {}
RecordingInteraction::~RecordingInteraction() {
    setInteraction(m_previous);
}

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

QString RecordingInteraction::nextFile(const QString& caption) {
    shown.append({QStringLiteral("file"), caption});
    return files.isEmpty() ? QString() : files.dequeue();
}

QString RecordingInteraction::chooseOpenFile(const QString& caption, const QString&, const QString&) {
    return nextFile(caption);
}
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

bool RecordingInteraction::openPath(const QString& path) {
    shown.append({QStringLiteral("open"), path});
    return true;
}

bool RecordingInteraction::startProgram(const QString& program, const QStringList& arguments,
                                        const QString&) {
    shown.append({QStringLiteral("start"), (QStringList{program} + arguments).join(QLatin1Char(' '))});
    return true;
}

void RecordingInteraction::terminateProgram() {
    shown.append({QStringLiteral("terminate"), QString()});
}

} // namespace kv::test
