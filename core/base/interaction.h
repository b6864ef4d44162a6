#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace kv {

// Everything the client asks of or shows to the person at the screen, and
// every outside program or document it opens, goes through this interface.
// The running program uses Qt dialogs; tests install a recorder.
class Interaction {
public:
    enum class Icon { None, Information, Warning, Error, Question };
    enum class Answer { Yes, No, Cancel, Ok };

    virtual ~Interaction() = default;

    // A plain message box (ShowMessage).
    virtual void showMessage(const QString& text, Icon icon = Icon::None) = 0;
    // The box an unexpected error ends a handler with.
    virtual void showError(const QString& text) = 0;
    // Yes/No question; `withCancel` adds a Cancel button.
    virtual Answer ask(const QString& text, const QString& caption = {}, bool withCancel = false) = 0;
    bool askYesNo(const QString& text, const QString& caption = {}) {
        return ask(text, caption) == Answer::Yes;
    }
    // The confirmation dialog: modal, closed only after the user ticks the box and presses OK.
    virtual void showConfirmMessage(const QString& text) = 0;
    // Asks for one line of text; false when the user cancels.
    virtual bool inputText(const QString& caption, const QString& prompt, QString& value,
                           bool password = false) = 0;

    virtual QString chooseOpenFile(const QString& caption, const QString& folder, const QString& filter) = 0;
    virtual QStringList chooseOpenFiles(const QString& caption, const QString& folder,
                                        const QString& filter) = 0;
    virtual QString chooseSaveFile(const QString& caption, const QString& path, const QString& filter) = 0;
    virtual QString chooseFolder(const QString& caption, const QString& folder) = 0;
    // The font dialog, opened on `initial`; nothing when the user cancels.
    virtual std::optional<QFont> chooseFont(const QFont& initial, const QString& caption = {}) = 0;

    // Opens a document or folder with the desktop's handler.
    virtual bool openPath(const QString& path) = 0;
    // Starts a program detached.
    virtual bool startProgram(const QString& program, const QStringList& arguments = {},
                              const QString& workingFolder = {}) = 0;

    // Outside programs the client keeps track of, each known by its own process id.
    // How a started program ended: its exit code, or nothing when it crashed or was ended.
    using ProgramEnded = std::function<void(std::optional<int> exitCode)>;
    // Starts the program at an absolute path and returns its process id. A relative
    // path, a path that is not an executable file or a program that fails to start
    // is refused with an error message, and gives 0.
    virtual qint64 startProcess(const QString& program, const QStringList& arguments = {},
                                const QString& workingFolder = {}) = 0;
    // Waits for a started program while the windows keep painting and timers keep
    // running (user input waits until it ends; use whenProcessEnds to let the user
    // go on working). Its exit code; nothing when it crashed or was ended, when
    // `timeoutMs` passed first (it still runs) or when the id is not one of ours.
    virtual std::optional<int> waitForProcess(qint64 processId, int timeoutMs = -1) = 0;
    // Calls `ended` from the event loop once the started program ends (at the next
    // turn of the loop when it already has); nothing happens for an id not ours.
    virtual void whenProcessEnds(qint64 processId, ProgramEnded ended) = 0;
    // Ends a started program that still runs; false when no program of ours with that id runs.
    virtual bool endProcess(qint64 processId) = 0;

    // Asks the application to end once control returns to the event loop.
    virtual void terminateProgram() = 0;
};

// The interaction in force: the installed one, else the default (the Qt
// dialogs once the application object exists, the error stream before).
Interaction& interaction();
void setDefaultInteraction(Interaction* interaction);
// Installs another interaction (tests) and returns the previous one; nullptr restores the default.
Interaction* setInteraction(Interaction* replacement);

// Asks the program to end once control returns to the event loop (or at
// once, when the loop has not started yet: program entry checks the flag).
void endProgram();
// Starts a fresh copy of this program and asks this one to end; only the
// first call of a run does anything (programState().restartAsked).
void restartProgram();

} // namespace kv
