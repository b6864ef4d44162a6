/*
 * Checks the call-log window. It covers the load through 2482 with the user code, the refresh
 * timer read from E_Timer, and row colours set by call direction. It also covers the menu items
 * and the description button that open person windows. Target forms are swapped through stubForm
 * for factories that only append their name to opened. Those factories open nothing, so
 * programState() shows which person an action chose.
 */
#include "core/ui/datagrid.h"
#include "personfile/internal/calls_f.h"
#include "tests/personfile/personfilefixture.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

using namespace kv;
using namespace kv::test;

namespace {

// Three calls are scripted. The first is person 6 with direction " True ", the second has an empty
// person code with lowercase "true", and the third is person 8 with "False".
class CallLog : public PersonFileTest {
protected:
    void SetUp() override {
        PersonFileTest::SetUp();
        server.answerRows(2482, {Row{{"cp", "6"}, {"np", "Sara"}, {"line", "101"}, {"_out", " True "}},
                                 Row{{"cp", ""}, {"np", "Unknown"}, {"line", "102"}, {"_out", "true"}},
                                 Row{{"cp", "8"}, {"np", "Sina"}, {"line", "103"}, {"_out", "False"}}});
    }
    // A missing action is recorded as a failure that names it, and null is returned.
    static QAction* action(const QWidget& w, const char* name) {
        auto* a = w.findChild<QAction*>(QLatin1String(name));
        EXPECT_TRUE(a) << name;
        return a;
    }
    // A click on the row, then on the item of the window's menu ("...").
    static void chooseFromMenu(Tcalls_f& window, int row, const char* item) {
        auto* grid = child<DataGrid>(window, "DBG_calls");
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(row, 0)).center());
        QTest::mouseClick(child<QPushButton>(window, "BB_Menu"), Qt::LeftButton);
        auto* menu = window.findChild<QMenu*>(QStringLiteral("PM_calls"));
        ASSERT_TRUE(menu && menu->isVisible());
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action(window, item)).center());
        EXPECT_FALSE(menu->isVisible());
    }
};

} // namespace

TEST_F(CallLog, ThePeriodFollowsTheBoxAndZeroStopsTheTimer) {
    Tcalls_f window;
    window.show();
    EXPECT_EQ(sent(), (QList<P>{P{"2482", "'12'"}}));
    // The window starts at 30000 ms, while a non-number typed later falls back to 10000. The
    // starting period is therefore not read from the box.
    EXPECT_EQ(window.timer()->interval(), 30000);
    EXPECT_TRUE(window.timer()->isActive());
    struct Case {
        const char* typed;
        int ms;
        bool running;
    };
    // "abc" falls back to 10 s, "5" gives 5 s, and "0" gives an interval of 0 with the timer
    // stopped.
    for (const Case& c : {Case{"abc", 10000, true}, Case{"5", 5000, true}, Case{"0", 0, false}}) {
        box(window, "E_Timer")->setText(QString::fromLatin1(c.typed));
        window.restartTimer();
        EXPECT_EQ(window.timer()->interval(), c.ms) << c.typed;
        EXPECT_EQ(window.timer()->isActive(), c.running) << c.typed;
    }
    box(window, "E_Timer")->setText(QStringLiteral("5"));
    // Leaving the box applies its text the same way a direct restartTimer() call does.
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(box(window, "E_Timer"), &out);
    EXPECT_EQ(window.timer()->interval(), 5000);
    // Closing the window stops the timer.
    window.close();
    EXPECT_FALSE(window.timer()->isActive());
}

// Row 0 has " True ", so only its line cell turns yellow and the other cells keep moneyGreen. Row
// 1 has lowercase "true", and row 2 is an incoming call that stays moneyGreen.
TEST_F(CallLog, OnlyTrueOutgoingCallsPaintTheLineYellow) {
    Tcalls_f window;
    window.show();
    auto* grid = child<DataGrid>(window, "DBG_calls");
    const int line = grid->table()->fieldIndex(u"line");
    const int np = grid->table()->fieldIndex(u"np");
    EXPECT_EQ(grid->backgroundAt(0, line), QColor(Qt::yellow));
    EXPECT_EQ(grid->backgroundAt(0, np), moneyGreen);
    EXPECT_NE(grid->backgroundAt(1, line), QColor(Qt::yellow));
    EXPECT_EQ(grid->backgroundAt(2, line), moneyGreen);
}

TEST_F(CallLog, PersonItemsNeedACallerButANewPersonDoesNot) {
    stubForm(QStringLiteral("Tper_ui_fast_f"));
    stubForm(QStringLiteral("Tperson_file_f"));
    stubForm(QStringLiteral("Tper_descr_f"));
    Tcalls_f window;
    window.show();
    server.clearRequests();
    auto* grid = child<DataGrid>(window, "DBG_calls");
    // Records are numbered from 1, so this is the second row, whose person code is empty.
    grid->table()->setRecNo(2);
    action(window, "MN_Person_File")->trigger();
    child<QPushButton>(window, "BB_Show_Descr")->click();
    EXPECT_TRUE(opened.isEmpty());
    // A new person needs no caller: it opens the fast form with person_cp_to_edit set to 0.
    action(window, "MN_Insert_New_Person")->trigger();
    EXPECT_EQ(opened, QStringList{"Tper_ui_fast_f"});
    EXPECT_EQ(programState().person_cp_to_edit, 0);

    // The first row is person 6. Its file sets both the selected code and the name, and the
    // description button sets descr_cp.
    grid->table()->first();
    action(window, "MN_Person_File")->trigger();
    EXPECT_EQ(programState().selected_cp, 6);
    EXPECT_EQ(programState().selected_np, QStringLiteral("Sara"));
    child<QPushButton>(window, "BB_Show_Descr")->click();
    EXPECT_EQ(programState().descr_cp, 6);
    EXPECT_EQ(opened, (QStringList{"Tper_ui_fast_f", "Tperson_file_f", "Tper_descr_f"}));
    // The list is not reloaded when a window opened from it closes.
    EXPECT_TRUE(sent().isEmpty());
    window.close();
    EXPECT_TRUE(sent().isEmpty());
}

// A caller whose person code came as JSON null (held as the text "null"), 0 or nothing is no
// caller: no item that needs one opens a window or changes the program's person.
TEST_F(CallLog, ARowWithoutAPersonTakesNoCaller) {
    // The person code arrives as a number, as JSON null, as "0" and as empty text. All four must
    // load as rows.
    server.answerJson(2482, QStringLiteral(R"({"Data":[)"
                                           R"({"cp":6,"np":"Sara","line":"101","_out":"False"},)"
                                           R"({"cp":null,"np":"Unknown","line":"102","_out":"False"},)"
                                           R"({"cp":"0","np":"Nobody","line":"103","_out":"False"},)"
                                           R"({"cp":"","np":"Blank","line":"104","_out":"False"}]})"));
    for (const char* form :
         {"Tper_ui_fast_f", "Tperson_file_f", "TReception_1_F", "Ttimeing_f", "Tdeposit_f", "Tper_descr_f"})
        stubForm(QString::fromLatin1(form));
    // These preset values must still be there after every row without a caller has been tried.
    programState().selected_cp = 99;
    programState().selected_np = QStringLiteral("Shown before");
    programState().person_cp_to_edit = 55;
    Tcalls_f window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* grid = child<DataGrid>(window, "DBG_calls");
    ASSERT_EQ(grid->table()->recordCount(), 4);
    ASSERT_EQ(grid->table()->value(u"cp"), QStringLiteral("6"));
    // Rows 1 to 3 are the callerless ones. Every item goes through the real menu, and recNo() ==
    // row + 1 confirms that the click moved the current record.
    for (int row : {1, 2, 3}) {
        for (const char* item :
             {"MN_Person_File", "MN_Reception", "MN_Timeing", "MN_Deposit", "MN_Update_Person"}) {
            SCOPED_TRACE(std::to_string(row) + " " + item);
            chooseFromMenu(window, row, item);
            EXPECT_EQ(grid->table()->recNo(), row + 1);
        }
        QTest::mouseClick(child<QPushButton>(window, "BB_Show_Descr"), Qt::LeftButton);
    }
    EXPECT_TRUE(opened.isEmpty()) << opened.join(u' ').toStdString();
    EXPECT_EQ(programState().selected_cp, 99);
    EXPECT_EQ(programState().selected_np, QStringLiteral("Shown before"));
    EXPECT_EQ(programState().person_cp_to_edit, 55);

    // A row with a person takes its caller.
    chooseFromMenu(window, 0, "MN_Person_File");
    // Only the row with a person opens a window, and only the one item chosen.
    EXPECT_EQ(opened, QStringList{"Tperson_file_f"});
    EXPECT_EQ(programState().selected_cp, 6);
    EXPECT_EQ(programState().selected_np, QStringLiteral("Sara"));
    window.close();
}
