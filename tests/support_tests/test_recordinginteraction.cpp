/*
 * Checks that, while a RecordingInteraction exists, calls through interaction() to start, wait
 * for, end or watch outside programs and to choose a font are logged by kind and answered from
 * queued script lists. Each test fills a list such as processExits or fonts, makes calls, then
 * compares the answers and the ui.of(kind) logs.
 */
#include "tests/support/recordinginteraction.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace kv;
using kv::test::RecordingInteraction;

TEST(RecordedOutsidePrograms, StartsAndEndsAreRecordedAndAnsweredFromTheScript) {
    RecordingInteraction ui;
    // Each start takes the next scripted entry: 3 means the program exits with code 3, nullopt
    // means it keeps running; a start with the list empty returns id 0.
    ui.processExits << 3 << std::nullopt;
    const qint64 exits =
        interaction().startProcess(QStringLiteral("/opt/pos/pay"), {QStringLiteral("120000")});
    const qint64 runs = interaction().startProcess(QStringLiteral("/opt/reader/read"));
    const qint64 refused = interaction().startProcess(QStringLiteral("/opt/other")); // the script ran out
    EXPECT_GT(exits, 0);
    EXPECT_GT(runs, 0);
    EXPECT_NE(exits, runs);
    EXPECT_EQ(refused, 0);

    EXPECT_EQ(interaction().waitForProcess(exits), 3);
    EXPECT_EQ(interaction().waitForProcess(runs, 100), std::nullopt); // runs until ended
    EXPECT_TRUE(interaction().endProcess(runs));
    // Ending a program twice, or ending one that already exited, reports false.
    EXPECT_FALSE(interaction().endProcess(runs));
    EXPECT_FALSE(interaction().endProcess(exits));

    // Start entries join program and arguments with a space, and refused starts are logged too.
    EXPECT_EQ(ui.of("start"), QStringList({"/opt/pos/pay 120000", "/opt/reader/read", "/opt/other"}));
    EXPECT_EQ(ui.of("end"),
              QStringList({QString::number(runs), QString::number(runs), QString::number(exits)}));
}

TEST(RecordedOutsidePrograms, CallbacksHearOfTheEndFromTheEventLoop) {
    RecordingInteraction ui;
    ui.processExits << 0 << std::nullopt;
    const qint64 exits = interaction().startProcess(QStringLiteral("/opt/pos/pay"));
    const qint64 runs = interaction().startProcess(QStringLiteral("/opt/reader/read"));
    QList<std::optional<int>> heard;
    // Callbacks are queued rather than run inside whenProcessEnds; qWait(0) lets the event loop
    // deliver the exited program's code 0.
    interaction().whenProcessEnds(exits, [&](std::optional<int> code) { heard << code; });
    interaction().whenProcessEnds(runs, [&](std::optional<int> code) { heard << code; });
    EXPECT_TRUE(heard.isEmpty()); // never inside the call
    QTest::qWait(0);
    EXPECT_EQ(heard, QList<std::optional<int>>({0}));
    // Ending the running program reaches its callback with nullopt by the time endProcess returns,
    // with no further wait.
    interaction().endProcess(runs);
    EXPECT_EQ(heard, QList<std::optional<int>>({0, std::nullopt}));
}

TEST(RecordedFontChoice, AnswersFromTheScriptAndCancelsWhenItRunsOut) {
    RecordingInteraction ui;
    QFont scripted(QStringLiteral("Vazirmatn"), 14);
    scripted.setBold(true);
    ui.fonts << scripted;
    // The dialog title is logged under "font", and the scripted font comes back with its family,
    // size and bold intact.
    const std::optional<QFont> chosen = interaction().chooseFont(QFont(), QStringLiteral("Grid font"));
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->family(), QStringLiteral("Vazirmatn"));
    EXPECT_EQ(chosen->pointSize(), 14);
    EXPECT_TRUE(chosen->bold());
    EXPECT_EQ(interaction().chooseFont(QFont(), QStringLiteral("Again")), std::nullopt);
    EXPECT_EQ(ui.of("font"), QStringList({"Grid font", "Again"}));
}
