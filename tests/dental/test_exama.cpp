/*
 * Tests the questionnaire window Texam_a_f against the fixture's server. Each test opens the
 * window for a selected person code, then compares the requests it sent (id and parameter text
 * pairs) with what the server was told to answer. Every request carries the session prefix set in
 * SetUp before its own values. Opening lists the person's examinations with 5111 and loads the
 * answers of the last one with 5112. A new examination loads blank answers with 5113 and saves
 * with 5123, while an update of a shown one saves with 5124. Dialog answers are queued in
 * ui.answers beforehand, and questions and messages are read back from ui.
 */
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/report/reportengine.h"
#include "core/report/reportsources.h"
#include "core/session/optionfiles.h"
#include "core/ui/datagrid.h"
#include "core/ui/openers.h"
#include "dental/internal/exam_a_f.h"
#include "tests/dental/dentalfixture.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace kv;
using P = QPair<QString, QString>;
using kv::test::Row;

namespace {

// Seven quoted values that begin every request in these tests, so whole parameter strings can be
// compared, and the update test skips exactly these seven with mid(7).
const QString prefix = QStringLiteral("'TOK','12','1','2','PC','Machine#IP','mid'");

// One examination header of person 77; only the key and the description differ between the rows
// the tests use.
Row exam(const char* id, const char* descr) {
    return Row{{"id_hdr", id}, {"cp", "77"}, {"np", "Ali R"}, {"sdate", "1402/01/02"}, {"descr", descr}};
}

// One answer row; apart from the five given values it always has question code 3, range 0 to 0,
// v_no False and c_com 1, and id_hdr ties it to an examination header.
Row answer(const char* id, const char* hdr, const char* vo, const char* yes, const char* txt) {
    return Row{{"id_itm", id}, {"id_hdr", hdr}, {"vo", vo},     {"c_q", "3"},   {"n_q", "Pain?"}, {"v_from", "0"},
               {"v_to", "0"},  {"v_yes", yes},  {"v_no", "False"}, {"v_txt", txt}, {"c_com", "1"}};
}

class Questionnaire : public test::DentalTest {
protected:
    // The prefix is set before any window opens so every request carries it; 5111 lists
    // examinations 40 and 41, 5112 gives the two answers of 41, and 5113 gives two unanswered rows
    // with id and header 0 for a new examination.
    void SetUp() override {
        DentalTest::SetUp();
        Login_Session().sessionPrefix = prefix;
        server.answerRows(5111, {exam("40", "first"), exam("41", "second")});
        server.answerRows(5112, {answer("1", "41", "1", "True", "x"), answer("2", "41", "2", "False", "")});
        server.answerRows(5113, {answer("0", "0", "1", "", ""), answer("0", "0", "2", "", "")});
    }
    // The selected person is set before the window is built because opening reads it; a code of 0
    // means no person, so the name is cleared with it.
    std::unique_ptr<Texam_a_f> openFor(int cp) {
        programState().selected_cp = cp;
        programState().selected_np = cp > 0 ? QStringLiteral("Ali R") : QString();
        auto w = std::make_unique<Texam_a_f>();
        w->show();
        return w;
    }
    // Types a value into a cell of the answers grid as the user would.
    static bool typeAnswer(QWidget& w, int row, const char* field, const QString& value) {
        // A column is found by its header caption or its field name, and the result of setData is
        // returned, so a read-only column gives false, as does a field with no column at all.
        auto* grid = w.findChild<DataGrid*>("DBG_5112");
        const DataSet& t = *grid->table();
        for (int column = 0; column < grid->model()->columnCount(); ++column)
            if (grid->model()->headerData(column, Qt::Horizontal).toString() == QLatin1String(field) ||
                t.fieldDef(column).name == QLatin1String(field))
                return grid->model()->setData(grid->model()->index(row, column), value);
        return false;
    }
};

} // namespace

TEST_F(Questionnaire, ShowingListsThePersonsExaminationsAndAnswersTheLast) {
    auto w = openFor(77);
    // Exactly two requests: the list for person 77, then the answers for 41, the last listed row,
    // so the newest examination is the one shown.
    EXPECT_EQ(sent(), (QList<P>{P{"5111", prefix + ",'77','1402/01/06','0'"}, P{"5112", prefix + ",'41'"}}));
    EXPECT_EQ(w->findChild<QLineEdit*>("E_Search")->text(), "Ali R"); // no search sent for it
    EXPECT_EQ(w->findChild<QLineEdit*>("DBE_id_hdr")->text(), "41");
    EXPECT_EQ(w->findChild<QLineEdit*>("DBE_descr")->text(), "second");
    EXPECT_TRUE(w->findChild<QLineEdit*>("DBE_descr")->isReadOnly());
    EXPECT_FALSE(enabled(*w, "BB_Save"));
    EXPECT_EQ(w->answers()->recordCount(), 2);
    // The yes mark of the first answer shows ticked and is painted yellow.
    w->answers()->first();
    EXPECT_TRUE(w->findChild<QCheckBox*>("DBCB_v_yes")->isChecked());

    // Switching every tab away and back and closing the window must send nothing and show nothing,
    // keep the selected person and write the window's options file.
    server.clearRequests();
    for (const char* name : {"PageControl_0", "PageControl_1"}) {
        auto* pages = w->findChild<QTabWidget*>(name);
        pages->setCurrentIndex(1);
        pages->setCurrentIndex(0);
    }
    w->close();
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_TRUE(ui.shown.isEmpty());
    EXPECT_EQ(programState().selected_cp, 77);
    EXPECT_TRUE(QFileInfo::exists(windowOptionFilePath("exam_a_f")));
}

TEST_F(Questionnaire, ANewExaminationSendsTheAnswersTextWith5123) {
    auto w = openFor(77);
    server.clearRequests();
    // The Yes is queued before the click so the confirmation question is answered.
    ui.answers.enqueue(Interaction::Answer::Yes);
    click(*w, "BB_Insert");
    EXPECT_EQ(ui.of("ask"),
              QStringList{"  ثبت جدید معاینه  \n\r\n\r\n\r کد شخص \n\r77\n\rAli R\n\r\n\r\n\r ? انجام شود "});
    // Only 5113 with header '0' goes out; its blank answers replace the shown ones, so the header
    // field now reads 0 and the description becomes editable.
    EXPECT_EQ(sent(), (QList<P>{P{"5113", prefix + ",'0'"}}));
    EXPECT_EQ(w->findChild<QLineEdit*>("DBE_id_hdr")->text(), "0");
    EXPECT_FALSE(w->findChild<QLineEdit*>("DBE_descr")->isReadOnly());
    EXPECT_TRUE(enabled(*w, "BB_Save"));
    EXPECT_FALSE(enabled(*w, "BB_Insert"));

    QTest::keyClicks(w->findChild<QLineEdit*>("DBE_descr"), "intake");
    // A fraction written with a slash is sent with a decimal point, so 1/5 goes out as 1.5.
    ASSERT_TRUE(typeAnswer(*w, 0, "v_from", "1/5"));
    EXPECT_FALSE(typeAnswer(*w, 0, "n_q", "changed")); // the question itself stays
    // Ticking yes on the first row and no on the last gives the -1 marks in the saved text below.
    w->answers()->first();
    w->findChild<QCheckBox*>("DBCB_v_yes")->click();
    w->answers()->last();
    w->findChild<QCheckBox*>("DBCB_v_no")->click();

    server.clearRequests();
    server.answerStatus(5123, "42");
    click(*w, "BB_Save");
    ASSERT_EQ(sentOf("5123").size(), 1);
    // Worked trace of the first row: 0,0,1,3 are id, header, vo and c_q, then 1.5 from 1/5, v_to
    // 0, the ticked yes -1, v_no False 0, empty text, c_com 1 and the row mark &. The second row
    // has yes 0 and the ticked no -1. The question text n_q is not sent.
    EXPECT_EQ(sentOf("5123")[0].second,
              prefix + ",'0','77','1402/01/06','intake','0,0,1,3,1.5,0,-1,0,,1,&,0,0,2,3,0,0,0,-1,,1,&'");
    // A successful save fetches the list again and leaves edit mode.
    EXPECT_EQ(sentOf("5111").size(), 1); // the list again
    EXPECT_FALSE(enabled(*w, "BB_Save"));
    EXPECT_TRUE(enabled(*w, "BB_Insert"));
    EXPECT_TRUE(w->findChild<QLineEdit*>("DBE_descr")->isReadOnly());
}

TEST_F(Questionnaire, AFreeAnswerWithTheSeparatorsIsRefusedAndNothingSent) {
    auto w = openFor(77);
    ui.answers.enqueue(Interaction::Answer::Yes);
    // Confirming BB_Update puts the shown examination 41 into edit mode.
    click(*w, "BB_Update");
    EXPECT_TRUE(enabled(*w, "BB_Save"));
    // A comma would split the saved text wrongly, so it must stop the save.
    ASSERT_TRUE(typeAnswer(*w, 1, "v_txt", "a,b"));
    server.clearRequests();
    click(*w, "BB_Save");
    // The refusal happens before any request: one message, and the window stays in edit mode so
    // the answer can be corrected.
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(enabled(*w, "BB_Save")); // still changing, to be corrected

    ASSERT_TRUE(typeAnswer(*w, 1, "v_txt", "a b"));
    server.answerStatus(5124, "41");
    click(*w, "BB_Save");
    ASSERT_EQ(sentOf("5124").size(), 1);
    // mid(7) skips the session prefix. The update keeps the loaded key 41, date 1402/01/02 and
    // description second; row 1 sends yes True as -1 and text x, and row 2 sends yes False as 0
    // and no False as 0 with the corrected text a b.
    EXPECT_EQ(paramValues(sentOf("5124")[0].second).mid(7),
              (QStringList{"41", "77", "1402/01/02", "second", "1,41,1,3,0,0,-1,0,x,1,&,2,41,2,3,0,0,0,0,a b,1,&"}));
}

TEST_F(Questionnaire, APersonWithoutExaminationsShowsNone) {
    auto w = openFor(77);
    // The search answers with person 78, who has no examinations.
    server.answerRows(5110, {{{"cp", "78"}, {"np", "Sara K"}}});
    server.answerRows(5111, {});
    auto* search = w->findChild<QLineEdit*>("E_Search");
    w->activateWindow();
    // The window must be active for typing to reach the search field.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    search->setFocus();
    search->clear();
    server.clearRequests();
    QTest::keyClicks(search, "s");
    // A single typed letter already sends the 5110 search with that text.
    EXPECT_EQ(sentOf("5110"), (QList<P>{P{"5110", prefix + ",'s'"}}));
    // Return shows the person grid, and Return on the grid picks person 78.
    QTest::keyClick(search, Qt::Key_Return);
    auto* grid = w->findChild<DataGrid*>("DBG_Per");
    ASSERT_TRUE(grid->isVisible());
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(programState().selected_cp, 78);
    // An empty examination list leaves the fields blank and shownExam at 0, and no answers are
    // requested.
    EXPECT_EQ(w->findChild<QLineEdit*>("DBE_id_hdr")->text(), "");
    EXPECT_EQ(w->findChild<QLineEdit*>("DBE_descr")->text(), "");
    EXPECT_EQ(w->shownExam(), 0);
    EXPECT_EQ(w->answers()->recordCount(), 0);
    EXPECT_TRUE(sentOf("5112").isEmpty());
}

TEST_F(Questionnaire, WithoutAPersonInsertOnlyAsksForOne) {
    // With no person, opening sends nothing, and Insert shows one message without asking any
    // question.
    auto w = openFor(0);
    EXPECT_TRUE(sent().isEmpty());
    click(*w, "BB_Insert");
    EXPECT_EQ(ui.messages(), QStringList{" لطفا یک شخص انتخاب شود "});
    EXPECT_TRUE(ui.of("ask").isEmpty());
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(Questionnaire, OnlyHoldersOf1061OpenTheWindowAndItsReportsUseTheirLayout) {
    Show_exam_a_f();
    // Without permission 1061 the window refuses to open and shows the permission message for that
    // number.
    EXPECT_EQ(ui.messages(), QStringList{noPermissionMessage(1061)});
    EXPECT_FALSE(isFormOpen("Texam_a_f"));
    ui.clear();
    grant({"1061", "1091"});
    Show_exam_a_f();
    ASSERT_TRUE(isFormOpen("Texam_a_f"));
    formInstance("Texam_a_f")->close();

    test::RecordingOutput output;
    // The layout file's name carries the same 3 as the action MN_Print_3_Show. Triggering that
    // action previews with this file and registers the answers as DB_5112 and the list as DB_5111,
    // the dataset names the layout refers to.
    const QString folder = dir.path() + QStringLiteral("/FR/exam_a_f");
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/_exam_a_f_3_.fr3"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport Version="6.9">
  <TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" PaperSize="9">
    <TfrxMasterData Name="MasterData1" Height="20" Top="20" Width="718" DataSetName="DB_5112">
      <TfrxMemoView Name="Memo1" Width="300" Height="20" Text="[DB_5112.&#34;n_q&#34;]"/>
    </TfrxMasterData>
  </TfrxReportPage>
</TfrxReport>
)");
    file.close();
    auto w = openFor(77);
    w->findChild<QAction*>("MN_Print_3_Show")->trigger();
    EXPECT_EQ(output.calls, QStringList{"preview"});
    EXPECT_EQ(FR_All().fileName(), folder + QStringLiteral("/_exam_a_f_3_.fr3"));
    EXPECT_EQ(reportDataSets().find("DB_5112"), w->answers());
    EXPECT_EQ(reportDataSets().find("DB_5111"), w->list());
}
