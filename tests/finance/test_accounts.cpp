/*
 * Tests the chart-of-accounts form, which lists five linked levels. Each level narrows to the
 * current record of the level above: group, then total, definite, detailed and part. SetUp answers
 * the five lists with rows whose parent codes form one chain. The tests cover how the lists are
 * loaded, adding an account under the current parent, and a rename that is started and saved by
 * activating a grid twice. They also check that the form opens from the accounting window's
 * context menu. The expected requests are read back through sent() as id and parameter pairs.
 */
#include "core/data/datasetmodel.h"
#include "core/ui/datagrid.h"
#include "core/ui/formcalls.h"
#include "finance/internal/accountrules.h"
#include "finance/internal/financial_codeing_f.h"
#include "tests/finance/financefixture.h"
#include "tests/support/menuchoice.h"
#include "tests/support/modalwindows.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>

using namespace kv;
using P = QPair<QString, QString>;

namespace {

const QString prefix = QStringLiteral("'TOK','12','1','2','PC','Machine#IP','mid'");

class ChartOfAccounts : public test::FinanceFormTest {
protected:
    void SetUp() override {
        FinanceFormTest::SetUp();
        // The chain runs group 1 → total 11 → definite 111 → detailed 1111 → part 11111. Group 2
        // has only total 21 below it, so a move to group 2 empties every deeper level.
        server.answerRows(1571, {{{"c_group", "1"}, {"id", "a"}, {"n_group", "دارایی"}},
                                 {{"c_group", "2"}, {"id", "b"}, {"n_group", "بدهی"}}});
        server.answerRows(1572, {{{"c_total", "11"}, {"c_group", "1"}, {"n_total", "صندوق"}},
                                 {{"c_total", "21"}, {"c_group", "2"}, {"n_total", "وام"}}});
        server.answerRows(1573, {{{"c_definite", "111"}, {"c_total", "11"}, {"n_definite", "صندوق مرکزی"}}});
        server.answerRows(1574, {{{"c_detailed", "1111"}, {"c_definite", "111"}, {"n_detailed", "ریالی"}}});
        server.answerRows(1575, {{{"c_part", "11111"}, {"c_detailed", "1111"}, {"n_part", "جز"}}});
    }
    std::unique_ptr<Tfinancial_codeing_f> open() {
        auto w = std::make_unique<Tfinancial_codeing_f>();
        w->show();
        return w;
    }
    // Returns the dataset behind a named grid, whose filtering follows the current record of the
    // level above.
    static DataSet* list(QWidget& w, const char* grid) { return child<DataGrid>(w, grid)->table(); }
};

} // namespace

TEST_F(ChartOfAccounts, FiveListsWithTheUserCodeBareAndTheChainFollowsTheGroup) {
    auto w = open();
    // Each list is posted with the bare user code "12", not the full session prefix.
    EXPECT_EQ(sent(), (QList<P>{P("1571", "12"), P("1572", "12"), P("1573", "12"), P("1574", "12"), P("1575", "12")}));
    // The label joins the current name of each level with two spaces.
    EXPECT_EQ(child<QLabel>(*w, "L_select_codeing")->text(), "دارایی  صندوق  صندوق مرکزی  ریالی  جز");
    EXPECT_EQ(list(*w, "DBG_total")->recordCount(), 1);
    // Moving to group 2 narrows the totals to 21, and the definite and part lists become empty
    // because nothing lies under 21.
    list(*w, "DBG_group")->last();
    EXPECT_EQ(currentText(*list(*w, "DBG_total"), u"c_total"), "21");
    EXPECT_EQ(list(*w, "DBG_definite")->recordCount(), 0);
    EXPECT_EQ(list(*w, "DBG_part")->recordCount(), 0);
}

TEST_F(ChartOfAccounts, AnEmptyGroupListGivesANewTotalParentZero) {
    server.answerRows(1571, {});
    auto w = open();
    EXPECT_EQ(list(*w, "DBG_total")->recordCount(), 0);
    // Index 1 of the level box selects a new total account. With no group loaded, its parent code
    // is sent as '0'.
    child<QComboBox>(*w, "CB_finan_codeing")->setCurrentIndex(1);
    type(*w, "E_n_codeing", "بانک");
    server.clearRequests();
    server.answerStatus(3025, "1");
    ui.answers.enqueue(Interaction::Answer::Yes);
    child<QPushButton>(*w, "BB_Insert_Person")->click();
    EXPECT_EQ(ui.of("ask"), QStringList{"کل \n\r\n\r  ثبت جدید  :  بانک\n\r\n\r   ? "});
    // The insert 3025 carries the parent code, the name and the user code, and the total list is
    // fetched again right after.
    EXPECT_EQ(sent(), (QList<P>{P("3025", "'0','بانک','12'"), P("1572", "12")}));
    EXPECT_EQ(child(*w, "E_n_codeing")->text(), "بانک");
}

TEST_F(ChartOfAccounts, AnEmptyGroupListStillLoadsEveryLevelWithoutAWord) {
    server.answerRows(1571, {});
    Show_financial_f();
    QWidget* accounting = formInstance(QStringLiteral("Tfinancial_f"));
    ASSERT_TRUE(accounting);
    server.clearRequests();
    ui.clear();

    // A right click on the accounting window's editor, then "فرم کدینگ".
    QWidget* editor = child<QWidget>(*accounting, "Panel_Editor");
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(10, 10),
                                 editor->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(editor, &rightClick);
    auto* menu = accounting->findChild<QMenu*>(QStringLiteral("PM_financial"));
    auto* item = accounting->findChild<QAction*>(QStringLiteral("MN_Codeing"));
    QList<P> requests;
    QStringList shown;
    int totals = -1;
    // The chart opens modally from the menu item. The callback reads the requests, messages and
    // total count while the chart is up, and then the chart is closed so the click can return.
    const bool opened = test::runClosingModal([&] { EXPECT_TRUE(test::clickMenuItem(menu, item)); },
                                              [&](QWidget* chart) {
                                                  requests = sent();
                                                  shown = ui.messages();
                                                  totals = list(*chart, "DBG_total")->recordCount();
                                              });
    ASSERT_TRUE(opened);
    EXPECT_EQ(requests, (QList<P>{P("1571", "12"), P("1572", "12"), P("1573", "12"), P("1574", "12"),
                                  P("1575", "12")}));
    EXPECT_EQ(shown, QStringList{});
    // Because the group list is empty, the totals are narrowed to group 0 and none remain, yet no
    // message is shown.
    EXPECT_EQ(totals, 0); // narrowed to group 0
    accounting->close();
    processDeferredDeletes();
}

TEST_F(ChartOfAccounts, ANewDefiniteAccountGoesUnderTheCurrentTotal) {
    auto w = open();
    // Index 2 selects a new definite account. Its parent is the current total, 11, the first one
    // loaded.
    child<QComboBox>(*w, "CB_finan_codeing")->setCurrentIndex(2);
    type(*w, "E_n_codeing", "x");
    server.clearRequests();
    server.answerStatus(3029, "1");
    ui.answers.enqueue(Interaction::Answer::Yes);
    child<QPushButton>(*w, "BB_Insert_Person")->click();
    EXPECT_EQ(sent().first(), P("3029", "'11','x','12'"));
}

TEST_F(ChartOfAccounts, ARenameNamesTheAccountByItsCodeAsLoaded) {
    auto w = open();
    DataGrid* grid = child<DataGrid>(*w, "DBG_group");
    DataSet* groups = grid->table();
    groups->last();
    server.clearRequests();
    ui.answers.enqueue(Interaction::Answer::Yes);
    // The first activation asks the start question and puts the grid into editing.
    emit grid->activated();
    EXPECT_EQ(ui.of("ask"), QStringList{renameStartQuestion()});
    auto* model = grid->model();
    const int codeColumn = groups->fieldIndex(u"c_group");
    const int nameColumn = groups->fieldIndex(u"n_group");
    // The code cannot be typed into; the name can.
    EXPECT_FALSE(model->setData(model->index(1, codeColumn), "99"));
    EXPECT_TRUE(model->setData(model->index(1, nameColumn), "بدهی ها"));
    server.answerStatus(3022, "1");
    ui.answers.enqueue(Interaction::Answer::Yes);
    emit grid->activated();
    EXPECT_EQ(ui.of("ask").last(), renameSaveQuestion("بدهی ها"));
    // The rename 3022 sends the session prefix, the loaded code '2' and the new name.
    EXPECT_EQ(sent(), QList<P>{P("3022", prefix + ",'2','بدهی ها'")});
    EXPECT_EQ(ui.messages(), QStringList{" ذخیره شد "});
    // After a successful save, the name column is no longer editable.
    EXPECT_FALSE(model->flags(model->index(1, nameColumn)) & Qt::ItemIsEditable);
}

TEST_F(ChartOfAccounts, ARefusedRenameStaysInEditing) {
    auto w = open();
    DataGrid* grid = child<DataGrid>(*w, "DBG_total");
    ui.answers.enqueue(Interaction::Answer::Yes);
    emit grid->activated();
    server.clearRequests();
    // Status "0" refuses the rename, so the grid stays in editing.
    server.answerStatus(3026, "0", "no");
    ui.answers.enqueue(Interaction::Answer::Yes);
    emit grid->activated();
    EXPECT_EQ(sent(), QList<P>{P("3026", prefix + ",'11','صندوق'")});
    const int nameColumn = grid->table()->fieldIndex(u"n_total");
    EXPECT_TRUE(grid->model()->flags(grid->model()->index(0, nameColumn)) & Qt::ItemIsEditable);
    server.clearRequests();
    ui.clear();
    // Rejecting the form while it is in editing posts nothing and shows nothing. The form still
    // saves its location and size under Temp.
    w->reject();
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(ui.shown.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(dir.path() + "/Temp/financial_codeing_f/financial_codeing_f_Location_Size.txt"));
}
