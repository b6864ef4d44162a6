/*
 * Exercises the Qt side of the interaction layer: message boxes, yes/no boxes, and outside
 * programs. seeBox schedules a zero-delay timer before calling show. The timer fires inside the
 * modal box's own event loop, copies its caption, text and icon, and closes it with No. The
 * message tests cover line-break handling and the caption. The process tests start /bin/sh and
 * check exit codes, the end callback, ending by id, and refusal of anything but an executable file
 * at a full path.
 */
#include "core/base/clientconfig.h"
#include "core/base/interaction.h"
#include "core/ui/qtinteraction.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace kv;

namespace {

// What seeBox copies from the modal box before closing it.
struct SeenBox {
    QString caption;
    QString text;
    bool hasIcon = false;
};

// Runs `show` with the Qt dialogs; the box that comes up is looked at and closed.
SeenBox seeBox(const std::function<void()>& show) {
    SeenBox seen;
    // The timer can only run once show() has entered the box's modal loop, which is when the box
    // is the active modal widget.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // ASSERT_NE returns only from this lambda, not from the test.
        ASSERT_NE(box, nullptr);
        seen = {box->windowTitle(), box->text(), !box->windowIcon().isNull()};
        // Closing with No gives askYesNo a No answer and lets show() return.
        box->done(QMessageBox::No);
    });
    show();
    // seen was filled inside the modal loop, before show() returned.
    return seen;
}

} // namespace

TEST(QtMessageBoxes, EveryLineBreakShowsAsOne) {
    // Each of \n\r, \r\n, a lone \r and a lone \n becomes a single \n, so \n\r\n\r gives the blank
    // line \n\n.
    const struct {
        const char* built;
        const char* shown;
    } cases[] = {
        {"wrong password\n\rDefault \n\rUsername", "wrong password\nDefault \nUsername"},
        {"a\n\r\n\rb", "a\n\nb"},
        {"a\r\nb\rc\nd", "a\nb\nc\nd"},
        {"one line", "one line"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.built);
        // The same converted text is checked three ways: the helper itself, the message box, and
        // the yes/no box.
        EXPECT_EQ(messageBoxText(QString::fromLatin1(c.built)), QString::fromLatin1(c.shown));
        EXPECT_EQ(seeBox([&] { interaction().showMessage(QString::fromLatin1(c.built)); }).text,
                  QString::fromLatin1(c.shown));
        EXPECT_EQ(seeBox([&] { interaction().askYesNo(QString::fromLatin1(c.built)); }).text,
                  QString::fromLatin1(c.shown));
    }
}

TEST(QtMessageBoxes, CarryTheConfiguredProgramNameAndTheProgramIcon) {
    // The caption comes from the configured program name when one is set.
    clientConfig().programName = QStringLiteral("کلینیک نمونه");
    const SeenBox message = seeBox([] { interaction().showMessage(QStringLiteral("x")); });
    EXPECT_EQ(message.caption, QStringLiteral("کلینیک نمونه"));
    // The box carries a window icon.
    EXPECT_TRUE(message.hasIcon);
    EXPECT_EQ(seeBox([] { interaction().askYesNo(QStringLiteral("x")); }).caption,
              QStringLiteral("کلینیک نمونه"));
    // Before the configuration is read the boxes say the application's name.
    clientConfig().programName.clear();
    EXPECT_EQ(seeBox([] { interaction().showMessage(QStringLiteral("x")); }).caption,
              QApplication::applicationName());
}

// ---------------------------------------------------------------- outside programs

namespace {

// All the process tests run their commands through this shell, so they need a POSIX system.
const QString shell = QStringLiteral("/bin/sh");

} // namespace

TEST(QtOutsidePrograms, AWaitKeepsTheEventLoopRunningAndGivesTheExitCode) {
    const qint64 id =
        interaction().startProcess(shell, {QStringLiteral("-c"), QStringLiteral("sleep 0.2; exit 3")});
    ASSERT_GT(id, 0);
    bool timerRan = false;
    // A 20 ms timer can fire during the wait only if the wait keeps processing events.
    QTimer::singleShot(20, [&] { timerRan = true; });
    EXPECT_EQ(interaction().waitForProcess(id), 3);
    EXPECT_TRUE(timerRan);
    EXPECT_EQ(interaction().waitForProcess(id), 3); // an ended program keeps its code
    // endProcess on a program that has already ended returns false.
    EXPECT_FALSE(interaction().endProcess(id));
}

TEST(QtOutsidePrograms, TheEndIsReportedToACallback) {
    const qint64 id =
        interaction().startProcess(shell, {QStringLiteral("-c"), QStringLiteral("sleep 0.2; exit 3")});
    ASSERT_GT(id, 0);
    std::optional<int> reported;
    bool called = false;
    // The callback is registered while the program runs and is not called at once.
    interaction().whenProcessEnds(id, [&](std::optional<int> code) {
        called = true;
        reported = code;
    });
    EXPECT_FALSE(called);
    // Waits up to 5 s, processing events, until the callback has run with code 3.
    EXPECT_TRUE(QTest::qWaitFor([&] { return called; }, 5000));
    EXPECT_EQ(reported, 3);
}

TEST(QtOutsidePrograms, AProgramIsEndedByItsProcessId) {
    const qint64 id = interaction().startProcess(shell, {QStringLiteral("-c"), QStringLiteral("sleep 30")});
    ASSERT_GT(id, 0);
    EXPECT_EQ(interaction().waitForProcess(id, 50), std::nullopt); // still running
    int calls = 0;
    // reported starts at 0, so an empty optional proves the callback ran and gave no code.
    std::optional<int> reported = 0;
    interaction().whenProcessEnds(id, [&](std::optional<int> code) {
        ++calls;
        reported = code;
    });
    // A program ended by id has no exit code. Both the wait and the callback report nullopt, and
    // the callback runs once.
    EXPECT_TRUE(interaction().endProcess(id));
    EXPECT_EQ(interaction().waitForProcess(id, 5000), std::nullopt);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(reported, std::nullopt);
    EXPECT_FALSE(interaction().endProcess(id));
    EXPECT_FALSE(interaction().endProcess(id + 7919)); // not one of ours
}

TEST(QtOutsidePrograms, OnlyAnExecutableFileAtAFullPathIsStarted) {
    QTemporaryDir dir;
    const QString plainFile = dir.filePath(QStringLiteral("notes.txt"));
    // An empty file that is not executable.
    QFile(plainFile).open(QIODevice::WriteOnly);
    const struct {
        QString program;
        const char* reason;
    } cases[] = {
        {QStringLiteral("sh"), "full path"},
        {QStringLiteral("bin/sh"), "full path"},
        {dir.filePath(QStringLiteral("missing")), "no executable file"},
        {plainFile, "no executable file"},
        {dir.path(), "no executable file"},
    };
    // Each refusal returns id 0 and shows a box naming the program and the reason. A bare name or
    // a relative path fails with 'full path'; a missing file, a plain file or a folder fails with
    // 'no executable file'.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program.toStdString());
        qint64 id = -1;
        // The refusal comes up as a modal box during startProcess, so seeBox catches it.
        const SeenBox box = seeBox([&] { id = interaction().startProcess(c.program, {}, {}); });
        EXPECT_EQ(id, 0);
        EXPECT_TRUE(box.text.contains(c.program)) << box.text.toStdString();
        EXPECT_TRUE(box.text.contains(QLatin1String(c.reason))) << box.text.toStdString();
    }
}
