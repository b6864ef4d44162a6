/*
 * Puts Qt dialogs behind the program's Interaction interface: message boxes, questions, text
 * input, file, folder and font choosers, opening paths, and starting and tracking child processes.
 * Each dialog takes the active window as its parent and the configured program name as its default
 * title. A program started by startProcess is kept in m_runs under its process id. Its finished
 * signal calls finish, which records the exit code and runs the waiting callbacks, and
 * waitForProcess, whenProcessEnds and endProcess read or act on that same entry. useQtInteraction
 * installs the single instance as the default.
 */
#include "core/ui/qtinteraction.h"

#include "core/base/clientconfig.h"
#include "core/base/interaction.h"
#include "core/ui/confirmdialog.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>
#include <map>
#include <vector>

namespace kv {

namespace {

// This is null when no window of the application is active, and the dialogs then open without a
// parent.
QWidget* dialogParent() {
    return QApplication::activeWindow();
}

// The configured program name, as the main window shows it.
QString programCaption() {
    const QString name = clientConfig().programName.trimmed();
    // A blank configured name falls back to the application name.
    return name.isEmpty() ? QApplication::applicationName() : name;
}

class QtInteraction final : public Interaction {
public:
    void showMessage(const QString& text, Icon icon) override {
        QMessageBox box(dialogParent());
        box.setWindowTitle(programCaption());
        box.setText(messageBoxText(text));
        // Icon::None leaves the box without an icon.
        switch (icon) {
        case Icon::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case Icon::Warning:
            box.setIcon(QMessageBox::Warning);
            break;
        case Icon::Error:
            box.setIcon(QMessageBox::Critical);
            break;
        case Icon::Question:
            box.setIcon(QMessageBox::Question);
            break;
        case Icon::None:
            break;
        }
        box.exec();
    }

    void showError(const QString& text) override { showMessage(text, Icon::Error); }

    Answer ask(const QString& text, const QString& caption, bool withCancel) override {
        auto buttons = QMessageBox::Yes | QMessageBox::No;
        if (withCancel)
            buttons |= QMessageBox::Cancel;
        // No is the default button. Any result other than Yes or No, the Cancel button included,
        // maps to Answer::Cancel.
        const auto r = QMessageBox::question(dialogParent(), caption.isEmpty() ? programCaption() : caption,
                                             messageBoxText(text), buttons, QMessageBox::No);
        if (r == QMessageBox::Yes)
            return Answer::Yes;
        if (r == QMessageBox::No)
            return Answer::No;
        return Answer::Cancel;
    }

    void showConfirmMessage(const QString& text) override {
        Tconfirm_showmessage_f dialog(text, dialogParent());
        dialog.exec();
    }

    // `value` is both the start text and the result. It changes only on OK, so Cancel leaves the
    // caller's text as it was.
    bool inputText(const QString& caption, const QString& prompt, QString& value, bool password) override {
        bool ok = false;
        const QString typed =
            QInputDialog::getText(dialogParent(), caption, messageBoxText(prompt),
                                  password ? QLineEdit::Password : QLineEdit::Normal, value, &ok);
        if (ok)
            value = typed;
        return ok;
    }

    // Each chooser returns an empty text, or an empty list, when the user cancels.
    QString chooseOpenFile(const QString& caption, const QString& folder, const QString& filter) override {
        return QFileDialog::getOpenFileName(dialogParent(), caption, folder, filter);
    }
    QStringList chooseOpenFiles(const QString& caption, const QString& folder,
                                const QString& filter) override {
        return QFileDialog::getOpenFileNames(dialogParent(), caption, folder, filter);
    }
    QString chooseSaveFile(const QString& caption, const QString& path, const QString& filter) override {
        return QFileDialog::getSaveFileName(dialogParent(), caption, path, filter);
    }
    QString chooseFolder(const QString& caption, const QString& folder) override {
        return QFileDialog::getExistingDirectory(dialogParent(), caption, folder);
    }

    // On cancel this returns nullopt rather than the font the dialog hands back.
    std::optional<QFont> chooseFont(const QFont& initial, const QString& caption) override {
        bool ok = false;
        const QFont font = QFontDialog::getFont(&ok, initial, dialogParent(), caption);
        if (!ok)
            return std::nullopt;
        return font;
    }

    bool openPath(const QString& path) override {
        // A text containing "://" is taken as a URL, and anything else as a local path, for
        // example "/tmp/a.pdf".
        const QUrl url = path.contains(QLatin1String("://")) ? QUrl(path) : QUrl::fromLocalFile(path);
        return QDesktopServices::openUrl(url);
    }

    bool startProgram(const QString& program, const QStringList& arguments,
                      const QString& workingFolder) override {
        // A detached program is not entered in m_runs, so no wait, callback or end applies to it.
        // The result only says whether it started.
        return QProcess::startDetached(program, arguments, workingFolder);
    }

    qint64 startProcess(const QString& program, const QStringList& arguments,
                        const QString& workingFolder) override {
        // Only a named file runs: a bare name would be looked up along the search path.
        if (!QDir::isAbsolutePath(program)) {
            showError(QStringLiteral("The program \"%1\" was not started: its path must be a full path.")
                          .arg(program));
            return 0;
        }
        const QFileInfo file(program);
        if (!file.isFile() || !file.isExecutable()) {
            showError(QStringLiteral(
                          "The program \"%1\" was not started: there is no executable file at that path.")
                          .arg(program));
            return 0;
        }
        // The process has no parent. m_runs tracks it and finish schedules its deletion, or it is
        // deleted below if it fails to start.
        auto* process = new QProcess;
        process->setProgram(program);
        process->setArguments(arguments);
        if (!workingFolder.isEmpty())
            process->setWorkingDirectory(workingFolder);
        process->start();
        // This blocks until the program starts or Qt's default wait for startWaitForStarted runs
        // out.
        if (!process->waitForStarted()) {
            showError(QStringLiteral("The program \"%1\" was not started: %2")
                          .arg(program, process->errorString()));
            delete process;
            return 0;
        }
        const qint64 id = process->processId();
        // The entry exists before `finished` can be delivered, so finish always finds it.
        m_runs[id] = Run{process, false, std::nullopt, {}};
        QObject::connect(
            process, &QProcess::finished, process, [this, id](int code, QProcess::ExitStatus status) {
                // A crash exit, such as the kill in endProcess, is recorded as having no exit
                // code.
                finish(id, status == QProcess::NormalExit ? std::optional<int>(code) : std::nullopt);
            });
        return id;
    }

    std::optional<int> waitForProcess(qint64 processId, int timeoutMs) override {
        auto run = m_runs.find(processId);
        if (run == m_runs.end())
            return std::nullopt;
        // An ended run answers at once with its stored code, so waiting twice on the same id gives
        // the same result.
        if (!run->second.ended) {
            QEventLoop loop;
            QObject::connect(run->second.process, &QProcess::finished, &loop, &QEventLoop::quit);
            QTimer timeout;
            timeout.setSingleShot(true);
            QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
            // A negative timeout starts no timer, so the loop runs until the program ends.
            if (timeoutMs >= 0)
                timeout.start(timeoutMs);
            // Painting and timers go on; clicks and keys wait rather than start
            // another command while this one waits.
            loop.exec(QEventLoop::ExcludeUserInputEvents);
            // Looked up again after the loop. A run that is still not ended means the timer fired
            // first.
            run = m_runs.find(processId);
            if (run == m_runs.end() || !run->second.ended)
                return std::nullopt;
        }
        // This is also nullopt for a program that ended by a crash.
        return run->second.exitCode;
    }

    void whenProcessEnds(qint64 processId, ProgramEnded ended) override {
        const auto run = m_runs.find(processId);
        // Unknown ids and empty callbacks are ignored.
        if (run == m_runs.end() || !ended)
            return;
        if (run->second.ended) {
            // The callback is posted to the event loop, so it never runs inside this call, the
            // same as for a run that ends later.
            QTimer::singleShot(0, qApp, [ended, code = run->second.exitCode] { ended(code); });
            return;
        }
        run->second.waiting.push_back(std::move(ended));
    }

    bool endProcess(qint64 processId) override {
        const auto run = m_runs.find(processId);
        if (run == m_runs.end() || run->second.ended)
            return false;
        // A process object must still exist here, since finish, which schedules its deletion, also
        // marks the run ended.
        QProcess* process = run->second.process;
        process->kill();
        process->waitForFinished(5000); // delivers `finished`, so the run is settled on return
        return true;
    }

    // This asks the event loop to exit. The program ends only once control is back in the loop.
    void terminateProgram() override { QCoreApplication::quit(); }

private:
    struct Run {
        QPointer<QProcess> process;
        bool ended = false;
        std::optional<int> exitCode;
        std::vector<ProgramEnded> waiting;
    };

    void finish(qint64 processId, std::optional<int> exitCode) {
        const auto run = m_runs.find(processId);
        // The ended check makes a second delivery for the same id do nothing.
        if (run == m_runs.end() || run->second.ended)
            return;
        run->second.ended = true;
        run->second.exitCode = exitCode;
        run->second.process->deleteLater();
        // The callbacks are taken out of the entry before they are called. A callback that
        // registers again for this id then sees the run as ended and is posted, rather than added
        // to the list being run.
        const std::vector<ProgramEnded> waiting = std::move(run->second.waiting);
        run->second.waiting.clear();
        for (const ProgramEnded& ended : waiting)
            ended(exitCode);
    }

    // Every program started, by process id; an ended one keeps its exit code for a later wait.
    std::map<qint64, Run> m_runs;
};

QtInteraction& qtInteraction() {
    // A single instance for the program's whole run. Its address is what setDefaultInteraction
    // receives.
    static QtInteraction instance;
    return instance;
}

} // namespace

QString messageBoxText(const QString& text) {
    // Texts are built with LF CR, CR LF or LF; a box would show LF CR as two breaks.
    static const QRegularExpression lineBreak(QStringLiteral("\n\r|\r\n|\r"));
    // The parameter is const and replace works in place, so the work is done on a copy.
    QString shown = text;
    return shown.replace(lineBreak, QStringLiteral("\n"));
}

void useQtInteraction() {
    setDefaultInteraction(&qtInteraction());
}

} // namespace kv
