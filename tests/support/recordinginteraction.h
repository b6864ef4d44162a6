#pragma once

#include "core/base/interaction.h"

#include <QFont>
#include <QList>
#include <QMap>
#include <QObject>
#include <QQueue>
#include <QString>
#include <QStringList>
#include <functional>

namespace kv::test {

// Records what the program shows and answers its questions from a script.
// Installing it replaces the Qt dialogs for the lifetime of the object.
class RecordingInteraction : public Interaction {
public:
    struct Shown {
        // "message", "error", "ask", "confirm", "input", "open", "start" (program and
        // arguments), "end" (a process id), "terminate", "file", "font" (the caption)
        QString kind;
        QString text;
    };

    RecordingInteraction();
    ~RecordingInteraction() override;

    // Script: answers are taken in order; an empty queue answers No / cancel / "".
    QQueue<Answer> answers;
    QQueue<QString> inputs; // inputText answers (a null QString means cancel)
    QQueue<QString> files;  // chooser answers
    QQueue<QFont> fonts;    // chooseFont answers; an empty queue cancels
    // startProcess answers: each program started ends with the exit code given once
    // it is waited for (or at the next turn of the event loop after whenProcessEnds),
    // or, given nothing, runs until endProcess. An empty queue refuses the start (0).
    QQueue<std::optional<int>> processExits;
    // Optional hook run on each confirmation dialog (tests of the real dialog use it).
    std::function<void(const QString&)> onConfirm;

    QList<Shown> shown;
    QStringList messages() const; // texts of "message" and "error" entries, in order
    QStringList of(const QString& kind) const;
    void clear() { shown.clear(); }

    void showMessage(const QString& text, Icon icon) override;
    void showError(const QString& text) override;
    Answer ask(const QString& text, const QString& caption, bool withCancel) override;
    void showConfirmMessage(const QString& text) override;
    bool inputText(const QString& caption, const QString& prompt, QString& value, bool password) override;
    QString chooseOpenFile(const QString& caption, const QString& folder, const QString& filter) override;
    QStringList chooseOpenFiles(const QString& caption, const QString& folder,
                                const QString& filter) override;
    QString chooseSaveFile(const QString& caption, const QString& path, const QString& filter) override;
    QString chooseFolder(const QString& caption, const QString& folder) override;
    std::optional<QFont> chooseFont(const QFont& initial, const QString& caption) override;
    bool openPath(const QString& path) override;
    bool startProgram(const QString& program, const QStringList& arguments,
                      const QString& workingFolder) override;
    qint64 startProcess(const QString& program, const QStringList& arguments,
                        const QString& workingFolder) override;
    std::optional<int> waitForProcess(qint64 processId, int timeoutMs) override;
    void whenProcessEnds(qint64 processId, ProgramEnded ended) override;
    bool endProcess(qint64 processId) override;
    void terminateProgram() override;

private:
    struct Process {
        std::optional<int> scriptedExit; // nothing: runs until ended
        bool ended = false;
        std::optional<int> exitCode;
        QList<ProgramEnded> waiting;
    };
    QString nextFile(const QString& caption);
    void finish(qint64 processId, std::optional<int> exitCode);
    Interaction* m_previous;
    QMap<qint64, Process> m_processes;
    qint64 m_lastProcessId = 1000;
    QObject m_context; // owns the deferred endings, so none outlives the recorder
};

} // namespace kv::test
