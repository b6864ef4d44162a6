#include "core/ui/datagrid.h"
#include "personfile/internal/calls_f.h"
#include "tests/personfile/personfilefixture.h"

#include <QAction>
#include <QPushButton>
#include <QTimer>

using namespace kv;
using namespace kv::test;

namespace {

class CallLog : public PersonFileTest {
protected:
    void SetUp() override {
        PersonFileTest::SetUp();
        server.answerRows(2482, {Row{{"cp", "6"}, {"np", "Sara"}, {"line", "101"}, {"_out", " True "}},
                                 Row{{"cp", ""}, {"np", "Unknown"}, {"line", "102"}, {"_out", "true"}},
                                 Row{{"cp", "8"}, {"np", "Sina"}, {"line", "103"}, {"_out", "False"}}});
    }
    static QAction* action(const QWidget& w, const char* name) {
        auto* a = w.findChild<QAction*>(QLatin1String(name));
        EXPECT_TRUE(a) << name;
        return a;
    }
};

} // namespace

TEST_F(CallLog, ThePeriodFollowsTheBoxAndZeroStopsTheTimer) {
    Tcalls_f window;
    window.show();
    EXPECT_EQ(sent(), (QList<P>{P{"2482", "'12'"}}));
    EXPECT_EQ(window.timer()->interval(), 30000);
    EXPECT_TRUE(window.timer()->isActive());
    struct Case {
        const char* typed;
        int ms;
        bool running;
    };
    for (const Case& c : {Case{"abc", 10000, true}, Case{"5", 5000, true}, Case{"0", 0, false}}) {
        box(window, "E_Timer")->setText(QString::fromLatin1(c.typed));
        window.restartTimer();
        EXPECT_EQ(window.timer()->interval(), c.ms) << c.typed;
        EXPECT_EQ(window.timer()->isActive(), c.running) << c.typed;
    }
    box(window, "E_Timer")->setText(QStringLiteral("5"));
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(box(window, "E_Timer"), &out);
    EXPECT_EQ(window.timer()->interval(), 5000);
    window.close();
    EXPECT_FALSE(window.timer()->isActive());
}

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
    grid->table()->setRecNo(2);
    action(window, "MN_Person_File")->trigger();
    child<QPushButton>(window, "BB_Show_Descr")->click();
    EXPECT_TRUE(opened.isEmpty());
    action(window, "MN_Insert_New_Person")->trigger();
    EXPECT_EQ(opened, QStringList{"Tper_ui_fast_f"});
    EXPECT_EQ(programState().person_cp_to_edit, 0);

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
