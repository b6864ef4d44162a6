/*
 * Tests the messenger window. Showing loads the user list with 2640 and the first user's
 * conversation with 2643, and sending or deleting reloads that conversation. A timer, whose period
 * comes from E_Timer and persists between windows, refreshes it. The fixture preloads two users
 * and two messages, one sent by 12 and one by 30.
 */
#include "core/ui/datagrid.h"
#include "personfile/internal/mes_f.h"
#include "tests/personfile/personfilefixture.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

using namespace kv;
using namespace kv::test;

namespace {

class Messenger : public PersonFileTest {
protected:
    void SetUp() override {
        PersonFileTest::SetUp();
        server.answerRows(2640, {Row{{"cp", "30"}, {"np", "Reza"}}, Row{{"cp", "31"}, {"np", "Mina"}}});
        server.answerRows(2643, {Row{{"mes", "hello"}, {"id", "900"}, {"cp_s", "12"}, {"a", ""}, {"b", ""}},
                                 Row{{"mes", "hi"}, {"id", "901"}, {"cp_s", "30"}, {"a", ""}, {"b", ""}}});
    }
};

} // namespace

TEST_F(Messenger, ShowingLoadsTheFirstConversationAndSendingReloadsIt) {
    Tmes_f window;
    window.show();
    // The conversation loaded on show belongs to the first user, 30.
    EXPECT_EQ(sent(), (QList<P>{P{"2640", "'12'"}, P{"2643", "'30','12'"}}));
    EXPECT_EQ(child<QLabel>(window, "L_Record_Count")->text(), QStringLiteral("2"));
    // 10000 ms is the period used when nothing else has been set.
    EXPECT_EQ(window.timer()->interval(), 10000);
    auto* grid = child<DataGrid>(window, "DBG_mes");
    // The row sent by 12 gets a grey background, while the row from 30 has none.
    EXPECT_EQ(grid->backgroundAt(0, 0), QColor(240, 240, 240));
    EXPECT_EQ(grid->backgroundAt(1, 0), std::nullopt);

    server.clearRequests();
    QLineEdit* text = box(window, "E_mes");
    QTest::keyClicks(text, "  see you ");
    server.answerStatus(2641, "0");
    // Enter sends the trimmed text. A 2641 status of 0 keeps the box as typed and does not reload
    // the conversation.
    enter(text);
    EXPECT_EQ(sent(), (QList<P>{P{"2641", "'30','see you','12'"}}));
    EXPECT_EQ(text->text(), QStringLiteral("  see you "));
    server.clearRequests();
    // A status of 1 clears the box and reloads the conversation with 2643.
    server.answerStatus(2641, "1");
    child<QPushButton>(window, "BB_Insert")->click();
    EXPECT_EQ(sent(), (QList<P>{P{"2641", "'30','see you','12'"}, P{"2643", "'30','12'"}}));
    EXPECT_TRUE(text->text().isEmpty());

    server.clearRequests();
    // With the box now empty, Insert sends nothing, and closing stops the timer.
    child<QPushButton>(window, "BB_Insert")->click();
    window.close();
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_FALSE(window.timer()->isActive());
}

TEST_F(Messenger, TheTimerPeriodIsKeptAndZeroMeansNoRefresh) {
    {
        Tmes_f window;
        window.show();
        // A period that is not a number falls back to 1000 ms.
        box(window, "E_Timer")->setText(QStringLiteral("x"));
        window.restartTimer();
        EXPECT_EQ(window.timer()->interval(), 1000);
        // 0 stops the timer, and the value is written so a new window shows it in E_Timer.
        box(window, "E_Timer")->setText(QStringLiteral("0"));
        window.restartTimer();
        EXPECT_FALSE(window.timer()->isActive());
        window.close();
    }
    Tmes_f again;
    EXPECT_EQ(box(again, "E_Timer")->text(), QStringLiteral("0"));
}

TEST_F(Messenger, AShortNumberFiltersByCodeAndDeletingAsksFirst) {
    Tmes_f window;
    window.show();
    // A short number is taken as a user code, so typing 31 leaves only Mina.
    QTest::keyClicks(box(window, "E_Search_Per"), "31");
    auto* users = child<DataGrid>(window, "DBG_users")->table();
    ASSERT_EQ(users->recordCount(), 1);
    EXPECT_EQ(users->value(u"np"), QStringLiteral("Mina"));
    server.clearRequests();
    child<DataGrid>(window, "DBG_mes")->table()->first();
    child<QPushButton>(window, "BB_Del")->click(); // answered No
    EXPECT_TRUE(sent().isEmpty());
    ui.answers.enqueue(Interaction::Answer::Yes);
    server.answerStatus(2642, "1");
    child<QPushButton>(window, "BB_Del")->click();
    // The delete sends the key of the current message, 900. The reload uses 31, the filtered user
    // who is now current.
    EXPECT_EQ(sent().first(), (P{"2642", "'900','12'"}));
    EXPECT_EQ(sent().last(), (P{"2643", "'31','12'"}));
}
