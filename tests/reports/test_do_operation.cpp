/*
 * Drives the operations window through the test server: showing it loads the lists and operations
 * and runs the first list, and grid activations choose persons, lists and batch operations. Each
 * test checks the parameter strings sent and the messages shown. The fixture answers one list with
 * five rows, two of them marked, and answers 4181 to 4190 with one row each so detail tabs have
 * data. Positional checks split a parameter string with values and compare by zero-based index.
 */
#include "core/net/spparam.h"
#include "core/ui/datagrid.h"
#include "core/ui/openers.h"
#include "reports/internal/do_operation_f.h"
#include "tests/reports/reportsfixture.h"
#include "tests/support/modalwindows.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QFileInfo>
#include <QTabWidget>
#include <QTest>

using namespace kv;
using P = QPair<QString, QString>;
using kv::test::Row;

namespace {

// Splits on the quote-comma-quote between values and strips the outer quotes, so 'a','','b' gives
// a, an empty value and b.
QStringList values(const QString& param) {
    QStringList out = param.split(QStringLiteral("','"));
    out.first().remove(0, 1);
    out.last().chop(1);
    return out;
}

class DoOperation : public test::ReportsFormTest {
protected:
    void SetUp() override {
        ReportsFormTest::SetUp();
        // The second list has operation code 0; the first test selects it to show such a list is
        // never run.
        server.answerRows(4110, {{{"c_permission", "4111"}, {"name", "Open visits"}},
                                 {{"c_permission", "0"}, {"name", "Header"}}});
        server.answerRows(4130, {{{"c_permission", "4131"}, {"name", "Close"}}});
        // Rows 17 and 42 are marked, so batch and detail requests carry the key list 17,42; every
        // row has c_insura 3.
        server.answerRows(4111, {row("0", "11", "1", "Ali"), row("1", "17", "2", "Reza"), row("0", "23", "3", "Ali"),
                                 row("", "31", "4", "Sara"), row("1", "42", "5", "Reza")});
        for (int op = 4181; op <= 4190; ++op)
            server.answerRows(op, {{{"x", "1"}}});
    }
    static Row row(const QString& selected, const QString& id, const QString& cp, const QString& np) {
        return {{"selected", selected}, {"id_operation", id}, {"cp", cp}, {"np", np}, {"c_insura", "3"}};
    }
    // Every value after the session empty; `cp` stands as the 12th when given.
    static QString emptyRun(const QString& cp = {}) {
        // Seven session values plus positions 8 to 40 make 40 values, so emptyRun("0") puts 0 at
        // zero-based index 11.
        QStringList v = {"TOK", "12", "1", "2", "PC", "Machine#IP", "mid"};
        for (int i = 8; i <= 40; ++i)
            v << (i == 12 ? cp : QString());
        return spParam(v);
    }
};

} // namespace

TEST_F(DoOperation, ShowingLoadsBothListsAndRunsTheFirstListWithEmptyValues) {
    Tdo_operation_f window;
    window.show();
    // Both lookups send an empty value and user 12, and the first list runs once on show.
    EXPECT_EQ(sent(), (QList<P>{{"4110", "'','12'"}, {"4130", "'','12'"}, {"4111", emptyRun()}}));
    // The result tab's caption is expected to carry the count of the five answered rows.
    EXPECT_EQ(child<QTabWidget>(window, "PageControl_2")->tabText(0), " نتیجه 5 مورد ");
    EXPECT_EQ(child<QLineEdit>(window, "E_sdate")->text(), "1399/05/20");
    // A list whose operation is 0 is never run.
    window.lists().setRecNo(2);
    server.clearRequests();
    emit child<DataGrid>(window, "DBG_4110")->activated();
    child<QPushButton>(window, "BB_Refresh_Rep")->click();
    EXPECT_TRUE(server.requests().isEmpty());
    // Switching the right pages and closing posts nothing and changes no mark.
    child<QTabWidget>(window, "PageControl_1")->setCurrentIndex(0);
    child<QTabWidget>(window, "PageControl_1")->setCurrentIndex(1);
    window.close();
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(DoOperation, AListRunSendsTheChosenPersonExpertInsurerAndSpecialCodes) {
    server.answerRows(4102, {{{"cp", "55"}, {"num", "900"}, {"np", "Ali"}}});
    Tdo_operation_f window;
    window.show();
    child<QLineEdit>(window, "E_lname")->setText("Ali");
    EXPECT_EQ(server.requests().last().id(), "4102");
    // The typed last name is the fifth of eight values and the user code the last.
    EXPECT_EQ(server.requests().last().spParam(), "'','','','','Ali','','','12'");
    EXPECT_FALSE(child<QWidget>(window, "DBG_Per")->isHidden());
    EXPECT_TRUE(child<QWidget>(window, "DBG_Rep")->isHidden());
    DataSet& f = mainTables().CDS_Filter;
    f.fieldByName(u"cp_expert").setAsString("7");
    f.fieldByName(u"c_insura").setAsString("3");
    f.fieldByName(u"c_insura_sub").setAsString("31");
    f.fieldByName(u"c_special_filter").setAsString("8");
    f.fieldByName(u"c_special_date").setAsString("9");
    f.fieldByName(u"c_special_insura").setAsString("10");
    child<QLineEdit>(window, "E_fdate")->setText("1399/01/01");
    server.clearRequests();
    emit child<DataGrid>(window, "DBG_Per")->activated();
    // The chosen person is shown as np followed by num from the answered row.
    EXPECT_EQ(child<QLineEdit>(window, "E_selected_np")->text(), "Ali 900");
    EXPECT_TRUE(child<QWidget>(window, "DBG_Per")->isHidden());
    EXPECT_FALSE(child<QWidget>(window, "DBG_Rep")->isHidden());
    ASSERT_EQ(sent().size(), 1);
    const QStringList v = values(sent()[0].second);
    // Index 7 takes E_fdate, index 11 the person's cp 55 (the slot emptyRun fills), and the
    // special codes fill the last three of the 40.
    ASSERT_EQ(v.size(), 40);
    EXPECT_EQ(v[7], "1399/01/01");
    EXPECT_EQ(v[11], "55");
    EXPECT_EQ(v[12], "7");
    EXPECT_EQ(v[16], "3");
    EXPECT_EQ(v[17], "31");
    EXPECT_EQ(v.mid(37), (QStringList{"8", "9", "10"}));
}

TEST_F(DoOperation, ABatchSendsTheMarkedKeysAndRunsTheListAgain) {
    server.answerStatus(4131, "2");
    Tdo_operation_f window;
    window.show();
    child<QLineEdit>(window, "E_Search_np")->setText("Sara");
    // The search leaves only Sara's row shown while the marks on 17 and 42 stay on rows now
    // hidden.
    EXPECT_EQ(window.result().recordCount(), 1);
    ui.answers.enqueue(Interaction::Answer::Yes);
    server.clearRequests();
    child<QPushButton>(window, "BB_OK")->click();
    ASSERT_EQ(ui.of("ask").size(), 1);
    // The question counts both marked rows, not only the one shown.
    EXPECT_TRUE(ui.of("ask")[0].startsWith("Close\n\r ? انجام شود \n\r تعداد موارد انتخابی \n\r2\n\r"));
    // The batch sends Sara's key 31 as the current row, the server date and the marked keys 17,42,
    // then reruns the list with 0 in the cp slot.
    EXPECT_EQ(sent(), (QList<P>{{"4131", "'31','1399/05/20','17,42','12'"}, {"4111", emptyRun("0")}}));
    EXPECT_EQ(window.result().recordCount(), 5);
    // The rerun empties the search, so all five rows are shown again.
    EXPECT_TRUE(child<QLineEdit>(window, "E_Search_np")->text().isEmpty());
    EXPECT_EQ(ui.messages(), QStringList{"Close\n\r\n\r انجام شد \n\r\n\rتعداد\n\r2\n\rمورد"});
}

TEST_F(DoOperation, NothingMarkedOnlySaysSo) {
    server.answerRows(4111, {row("0", "11", "1", "Ali")});
    Tdo_operation_f window;
    window.show();
    server.clearRequests();
    // With the only row unmarked, choosing an operation sends and asks nothing.
    emit child<DataGrid>(window, "DBG_4130")->activated();
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(ui.of("ask").isEmpty());
    EXPECT_EQ(ui.messages(),
              QStringList{" رکوردی جهت اجرای عملیات انتاخاب نشده \n\r لطفا با دابل کلیک انتخاب نمایید "});
    // A double-click marks the row; "Select All" marks every shown row.
    emit child<DataGrid>(window, "DBG_Rep")->activated();
    EXPECT_EQ(window.result().value(u"selected"), "1");
    auto* all = child<QCheckBox>(window, "CB_SELECT_All");
    all->click();
    // The checkbox caption flips, so the second click unmarks the shown rows.
    EXPECT_EQ(all->text(), "Unselect All");
    all->click();
    EXPECT_EQ(window.result().value(u"selected"), "0");
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(DoOperation, ANumberThatIsNoIntegerIsEmptiedAndTheOtherBoxesSearch) {
    server.answerRows(4102, {});
    Tdo_operation_f window;
    window.show();
    child<QLineEdit>(window, "E_fname")->setText("Reza");
    server.clearRequests();
    child<QLineEdit>(window, "E_number")->setText("12a");
    EXPECT_EQ(ui.messages(), QStringList{" لطفا شماره و عدد وارد شود "});
    EXPECT_TRUE(child<QLineEdit>(window, "E_number")->text().isEmpty());
    // Emptying the bad number triggers one search with the other boxes: the first name Reza as the
    // fourth value.
    EXPECT_EQ(sent(), (QList<P>{{"4102", "'','','','Reza','','','','12'"}}));
}

TEST_F(DoOperation, AToothChangeSendsFifteenValues) {
    server.answerStatus(3691, "1");
    Tdo_operation_f window;
    window.show();
    ui.answers.enqueue(Interaction::Answer::Yes);
    server.clearRequests();
    // Closed without OK: nothing is asked or sent.
    test::runClosingModal([&] { window.changeTooth(); });
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(ui.of("ask").isEmpty());
    test::runClosingModal([&] { window.changeTooth(); },
                          [](QWidget*) { openerResults().toothNumbers = ToothNumbers{"11,12", "", "", "", "", 2}; });
    EXPECT_EQ(ui.of("ask"), QStringList{" تعییر شماره دندان انام شود  ? \n\r11,12"});
    ASSERT_FALSE(sent().isEmpty());
    EXPECT_EQ(sent()[0].first, "3691");
    const QStringList v = values(sent()[0].second);
    ASSERT_EQ(v.size(), 15);
    // Zero-based values 7 to 9: the current row's key 11, an empty value, then the chosen teeth;
    // the list is rerun afterwards.
    EXPECT_EQ(v.mid(7, 3), (QStringList{"11", "", "11,12"}));
    EXPECT_EQ(sent().last().first, "4111");
    EXPECT_EQ(ui.messages(), QStringList{" تغییر انجام شد    "});
}

TEST_F(DoOperation, DetailTabsSendTheContextTakenWhenTheResultTabIsLeft) {
    Tdo_operation_f window;
    window.show();
    server.clearRequests();
    auto* pages = child<QTabWidget>(window, "PageControl_2");
    pages->setCurrentIndex(3);
    pages->setCurrentIndex(4);
    // Tab 3 sends 4183 and tab 4 sends 4184, one request per tab entered.
    ASSERT_EQ(sentIds(), (QStringList{"4183", "4184"}));
    const QStringList v = values(sent()[0].second);
    ASSERT_EQ(v.size(), 33);
    EXPECT_EQ(v.mid(7, 6), (QStringList{"", "", "", "", "", ""}));
    // cp 1, c_insura 3, no cp_den_lab: 0 at position 10; list 4111; key 11; operation 4131.
    EXPECT_EQ(v.mid(13, 18), (QStringList{"1", "0", "0", "3", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0",
                                          "4111", "11", "4131"}));
    EXPECT_EQ(v[31], "17,42");
    EXPECT_EQ(v[32], "1399/05/20");
    // Both tabs send the same context, captured once when the result tab was left.
    EXPECT_EQ(sent()[1].second, sent()[0].second);
    pages->setCurrentIndex(0);
    window.close();
    // Going back to the result tab and closing sends no further detail requests.
    EXPECT_EQ(sentIds(), (QStringList{"4183", "4184"}));
}

TEST_F(DoOperation, GridLayoutsAreSavedPerListAndDeleted) {
    Tdo_operation_f window;
    window.show();
    // The layout file is named after the grid of the list that ran, under the test directory's
    // Temp folder for this window.
    const QString file = dir.path() + "/Temp/do_operation_f/DBG_4111.txt";
    window.saveLayout();
    EXPECT_EQ(ui.messages(), QStringList{"Saved To :  " + file});
    EXPECT_TRUE(QFileInfo::exists(file));
    window.runList(); // the saved layout is applied
    EXPECT_EQ(child<QTabWidget>(window, "PageControl_2")->tabText(0), " نتیجه 5 مورد ");
    ui.clear();
    window.deleteLayout();
    // Deleting reports the file name and removes it.
    EXPECT_EQ(ui.messages(), QStringList{"Delete File :  " + file + " Done "});
    EXPECT_FALSE(QFileInfo::exists(file));
    ui.clear();
    window.deleteLayout();
    // A second delete with no file present shows no message.
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(DoOperation, SpaceInALookupEmptiesTheSharedFilterValue) {
    Tdo_operation_f window;
    window.show();
    DataSet& f = mainTables().CDS_Filter;
    f.fieldByName(u"c_insura").setAsString("1");
    // Space in the lookup clears the shared filter's c_insura rather than keeping the value set
    // above.
    QTest::keyClick(child<QWidget>(window, "DBLCB_n_insura"), Qt::Key_Space);
    EXPECT_EQ(f.value(u"c_insura"), "");
}
