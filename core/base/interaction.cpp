/*
 * Chooses the Interaction the rest of the program talks to, and ends or restarts the program
 * through it. interaction() takes the one installed with setInteraction first, then the one given
 * to setDefaultInteraction, and otherwise a console fallback built on first use. The two pointers
 * are independent, so setting or clearing one never disturbs the other. endProgram and
 * restartProgram act through whichever interaction is in force when they are called.
 */
#include "core/base/interaction.h"

#include "core/base/programstate.h"

#include <QCoreApplication>
#include <QDebug>

namespace kv {

namespace {

// Without a desktop (a tool that never made the application object) messages
// go to the error stream and every question is answered no.
class ConsoleInteraction final : public Interaction {
public:
    void showMessage(const QString& text, Icon) override { qWarning().noquote() << text; }
    void showError(const QString& text) override { qWarning().noquote() << text; }
    Answer ask(const QString& text, const QString&, bool withCancel) override {
        qWarning().noquote() << text;
        // With a Cancel button offered the answer is Cancel, otherwise No, so a caller never goes
        // on as if the person had agreed.
        return withCancel ? Answer::Cancel : Answer::No;
    }
    void showConfirmMessage(const QString& text) override { qWarning().noquote() << text; }
    bool inputText(const QString&, const QString&, QString&, bool) override { return false; }
    QString chooseOpenFile(const QString&, const QString&, const QString&) override { return {}; }
    QStringList chooseOpenFiles(const QString&, const QString&, const QString&) override { return {}; }
    QString chooseSaveFile(const QString&, const QString&, const QString&) override { return {}; }
    QString chooseFolder(const QString&, const QString&) override { return {}; }
    std::optional<QFont> chooseFont(const QFont&, const QString&) override { return std::nullopt; }
    bool openPath(const QString&) override { return false; }
    bool startProgram(const QString&, const QStringList&, const QString&) override { return false; }
    qint64 startProcess(const QString& program, const QStringList&, const QString&) override {
        qWarning().noquote() << QStringLiteral("The program %1 cannot be started here").arg(program);
        // 0 is the same result a refused start gives, so callers treat it as not started.
        return 0;
    }
    std::optional<int> waitForProcess(qint64, int) override { return std::nullopt; }
    void whenProcessEnds(qint64, ProgramEnded) override {}
    bool endProcess(qint64) override { return false; }
    void terminateProgram() override { QCoreApplication::quit(); }
};

ConsoleInteraction& consoleInteraction() {
    // Built on the first call and kept until the program exits, so every caller shares the one
    // object.
    static ConsoleInteraction console;
    return console;
}

Interaction* g_default = nullptr;

// Wins over g_default whatever the order of the two setters; setInteraction(nullptr) uncovers the
// default again.
Interaction* g_installed = nullptr;

} // namespace

Interaction& interaction() {
    if (g_installed)
        return *g_installed;
    return g_default ? *g_default : consoleInteraction();
}

void setDefaultInteraction(Interaction* interaction) {
    g_default = interaction;
}

Interaction* setInteraction(Interaction* replacement) {
    Interaction* previous = g_installed;
    g_installed = replacement;
    return previous;
}

void endProgram() {
    // The flag is set before the quit request, so code running before the event loop starts, which
    // never sees that request, still finds the flag.
    programState().terminating = true;
    interaction().terminateProgram();
}

void restartProgram() {
    // One copy per run: every later request that asks again is ignored.
    if (programState().restartAsked)
        return;
    programState().restartAsked = true;
    // The flag is set first and the result of startProgram is not checked, so this copy ends
    // whether or not the new one started.
    interaction().startProgram(QCoreApplication::applicationFilePath());
    endProgram();
}

} // namespace kv
