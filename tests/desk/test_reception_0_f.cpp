/*
 * Drives the reception desk form end to end through its widgets and named actions. Answers for
 * each operation id are queued on the test server beforehand, and other forms are stubbed by name.
 * Desk::open shows a form and then drops the requests made while it appeared, so each check sees
 * only what a later click, key or action sends. showRows loads the receptions table directly and
 * sets the desk's person to 500, and row builds one reception in the column order showRows
 * declares. Tests then compare the operation ids and parameter texts sent, the questions and
 * messages, and the shared program and desk state.
 */
#include "core/base/inifile.h"
#include "core/data/dataset.h"
#include "core/ui/datagrid.h"
#include "core/ui/lookupcombo.h"
#include "core/ui/quickperson.h"
#include "desk/internal/reception_0_f.h"
#include "tests/desk/deskfixture.h"
#include "tests/support/combochoice.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using namespace kv;
using namespace kv::test;

namespace {

class Desk : public DeskTest {
protected:
    std::unique_ptr<Treception_0_f> open() {
        auto form = std::make_unique<Treception_0_f>();
        form->show();
        server.clearRequests(); // the cash box's payment modes, loaded as the desk shows
        return form;
    }

    // A missing action is reported with its name, and the pointer is returned as found.
    static QAction* act(QWidget& form, const char* name) {
        auto* a = form.findChild<QAction*>(QLatin1String(name));
        EXPECT_TRUE(a) << name;
        return a;
    }

    static QTabWidget* pages(QWidget& form) { return child<QTabWidget>(form, "PageControl"); }

    // The receptions grid holds the rows, the desk shows person 500.
    static void showRows(Treception_0_f& form, const QList<QStringList>& rows) {
        deskState().desk_cp = 500;
        deskState().desk_np = QStringLiteral("Ali Rezaei");
        fill(form.detailTable(),
             {"id_hdr", "id_reception", "sdate", "selected", "ref_row", "canceled", "finished",
              "id_reception_return", "cost", "payment", "LNUM", "cp_expert", "expert_perc", "expert_ser_perc",
              "technician_perc", "technician_ser_perc", "cp_den_lab", "a_lab"},
             rows);
    }
    // Eighteen values in showRows' column order. Fixed ones include selected 0, ref_row 1, no
    // return, cost 30,000, expert_perc 12.5 and cp_den_lab 31. Only the header, id, date,
    // canceled, finished and expert vary.
    static QStringList row(const char* idHdr, const char* id, const char* date = "1402/05/10",
                           const char* canceled = "False", const char* finished = "False",
                           const char* expert = "7") {
        return {idHdr, id, date,   "0",    "1", canceled, finished, "0",  "30,000",
                "0",   "", expert, "12.5", "0", "0",      "0",      "31", "1,000"};
    }
};

TEST_F(Desk, RightsHideTheNewButtonTheTabsAndTheMenuItemsByWholeCode) {
    // 3621, 2533, 2834, 3502 and 1061 are not granted. 10610 starts with 1061 but does not match
    // it, since rights go by the whole code.
    grant({"3603", "3604", "3605", "3606", "10610", "1062"});
    auto form = open();
    auto* insert = child<QPushButton>(*form, "BB_Insert_UI");
    EXPECT_FALSE(insert->isVisibleTo(form.get()));
    EXPECT_FALSE(insert->isEnabled());
    QTabWidget* tabs = pages(*form);
    // Pages 0 to 2 must be hidden and pages 3 to 11 visible.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(tabs->isTabVisible(i)) << i;
    for (int i = 3; i < 12; ++i)
        EXPECT_TRUE(tabs->isTabVisible(i)) << i;
    EXPECT_FALSE(act(*form, "_1061_Exam_Reception_0_PM")->isVisible());
    EXPECT_TRUE(act(*form, "_1062_tplan_Reception_0_PM")->isVisible());
    // Hiding the reception page moved to a report page on its own: nothing was asked.
    EXPECT_TRUE(server.requests().isEmpty()) << sentIds().join(',').toStdString();
}

TEST_F(Desk, ATabOffInTheConfigFileStaysHiddenWhateverTheRights) {
    // The config file disables page 4 and renames page 3. The wide grant below does not bring page
    // 4 back.
    writeConfig({{"Show_TabSheet_4_reception_0_f", "Enabled", "False"},
                 {"Show_TabSheet_3_reception_0_f", "Caption", "Visits"}});
    grant({"3621", "2533", "2834", "3502", "3603", "3604", "3605", "3606", "1061"});
    auto form = open();
    QTabWidget* tabs = pages(*form);
    EXPECT_TRUE(child<QPushButton>(*form, "BB_Insert_UI")->isVisibleTo(form.get()));
    EXPECT_TRUE(tabs->isTabVisible(0));
    EXPECT_TRUE(tabs->isTabVisible(3));
    EXPECT_FALSE(tabs->isTabVisible(4));
    EXPECT_EQ(tabs->tabText(3), QStringLiteral("Visits"));
    EXPECT_TRUE(act(*form, "_1061_Exam_Reception_0_PM")->isVisible());
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(Desk, AMissingConfigFileIsNamedAndTheDefaultsHold) {
    // Without the config file, one message names it and the defaults apply: a 600-second timer and
    // the default person list unticked.
    QFile::remove(deskConfigPath());
    auto form = open();
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages()[0].startsWith(QStringLiteral("No File : \n\r")));
    EXPECT_TRUE(ui.messages()[0].endsWith(QStringLiteral("\n\r_1033_reception_0_f_Config.ini")));
    EXPECT_EQ(child<QLineEdit>(*form, "E_Timer")->text(), QStringLiteral("600"));
    EXPECT_FALSE(child<QCheckBox>(*form, "CB_Show_Default_Person_List")->isChecked());
}

TEST_F(Desk, TimerAndListChoicesHoldAtTheNextOpening) {
    writeConfig({{"Show_Default_Person_List", "Checked", "1"}, {"Form", "Timer", "60"}});
    {
        auto form = open();
        auto* timerBox = child<QLineEdit>(*form, "E_Timer");
        EXPECT_EQ(timerBox->text(), QStringLiteral("60"));
        // With the list ticked, the timer runs at 60 seconds, i.e. 60000 ms.
        EXPECT_TRUE(form->listTimer()->isActive());
        EXPECT_EQ(form->listTimer()->interval(), 60000);
        timerBox->setFocus();
        timerBox->selectAll();
        QTest::keyClicks(timerBox, QStringLiteral("900"));
        // Return applies the typed text at once, so 900 s gives 900000 ms.
        QTest::keyClick(timerBox, Qt::Key_Return);
        EXPECT_EQ(form->listTimer()->interval(), 900000);
        form->close();
    }
    // Closing saves the new timer to the config file without any server request.
    EXPECT_TRUE(server.requests().isEmpty()) << sentIds().join(',').toStdString();
    EXPECT_EQ(IniFile(deskConfigPath()).readString(QStringLiteral("Form"), QStringLiteral("Timer")), "900");
    {
        auto form = open();
        EXPECT_EQ(child<QLineEdit>(*form, "E_Timer")->text(), QStringLiteral("900"));
        server.answerRows(2531, {{{"cp", "500"}, {"np", "Ali"}, {"num", "1"}, {"remain", "0"}}});
        child<QCheckBox>(*form, "CB_Show_Default_Person_List")->click(); // untick: nothing loads
        EXPECT_TRUE(server.requests().isEmpty()) << sentIds().join(',').toStdString();
        form->close();
    }
    // The untick is saved as 0 on close. The next opening shows the list unticked, with the timer
    // stopped even though 900 is a valid interval.
    EXPECT_EQ(IniFile(deskConfigPath())
                  .readString(QStringLiteral("Show_Default_Person_List"), QStringLiteral("Checked")),
              "0");
    auto form = open();
    EXPECT_FALSE(child<QCheckBox>(*form, "CB_Show_Default_Person_List")->isChecked());
    EXPECT_FALSE(form->listTimer()->isActive());
}

TEST_F(Desk, FieldSearchSendsTheInsurerAloneAndNothingWhenAllIsEmpty) {
    auto form = open();
    server.answerRows(3302, {{{"cp", "500"}, {"np", "Ali"}, {"num", "1"}}});
    auto* insura = child<LookupCombo>(*form, "DBLCB_n_insura");
    // An insurer alone is a criterion. One 3302 search goes out with the six boxes empty and the
    // insurer's code in the seventh value, and the person grid appears.
    ASSERT_TRUE(clickListItem(insura, QStringLiteral("Tamin")));
    ASSERT_EQ(sent().size(), 1);
    EXPECT_EQ(sent()[0], qMakePair(QStringLiteral("3302"), QStringLiteral("'','','','','','','5','12'")));
    EXPECT_TRUE(child<DataGrid>(*form, "DBG_Per")->isVisibleTo(form.get()));

    server.clearRequests();
    // Cancel hides the grid and sends nothing.
    child<QPushButton>(*form, "BB_Cancel_2")->click();
    EXPECT_TRUE(server.requests().isEmpty()) << sentIds().join(',').toStdString();
    EXPECT_FALSE(child<DataGrid>(*form, "DBG_Per")->isVisibleTo(form.get()));
    auto* fname = child<QLineEdit>(*form, "E_fname");
    QTest::keyClicks(fname, QStringLiteral("A"));
    QTest::keyClick(fname, Qt::Key_Backspace);
    ASSERT_EQ(sent().size(), 1); // the letter searched; emptied with nothing else set, nothing more
    EXPECT_EQ(sent()[0].second, QStringLiteral("'','','','A','','','','12'"));

    server.clearRequests();
    // A non-digit in the number box shows a message and sends nothing.
    QTest::keyClicks(child<QLineEdit>(*form, "E_number"), QStringLiteral("x"));
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(" لطفا شماره و عدد وارد شود ")});
    EXPECT_TRUE(server.requests().isEmpty()) << sentIds().join(',').toStdString();
}

// The list closes before Qt reports the row clicked: the search still goes with it.
TEST_F(Desk, AClickOnAnInsurerInTheOpenListSearchesWithThatInsurer) {
    // Insurer codes 1 to 3. The searches below must carry the code of the row clicked, 2 and then
    // 3.
    fill(mainTables().CDS_insura, {"c_insura", "vo", "n_insura"},
         {{"1", "1", "آزاد"}, {"2", "2", "تامین اجتماعی"}, {"3", "3", "سلامت"}});
    auto form = open();
    server.answerRows(3302, {{{"cp", "500"}, {"np", "Ali"}, {"num", "1"}}});
    auto* insura = child<LookupCombo>(*form, "DBLCB_n_insura");
    ASSERT_TRUE(clickListItem(insura, QStringLiteral("تامین اجتماعی")));
    ASSERT_TRUE(clickListItem(insura, QStringLiteral("سلامت")));
    EXPECT_EQ(sent(), (QList<QPair<QString, QString>>{
                          {QStringLiteral("3302"), QStringLiteral("'','','','','','','2','12'")},
                          {QStringLiteral("3302"), QStringLiteral("'','','','','','','3','12'")}}));
    EXPECT_EQ(insura->currentText(), QStringLiteral("سلامت"));
}

TEST_F(Desk, TypedSearchFindingNobodyOffersTheQuickAddOnlyWith2465) {
    auto form = open();
    auto* search = child<QLineEdit>(*form, "E_Search_Per");
    // Without 2465, a name search that finds nobody sends 2467 with the text, 20 and '12', and
    // asks no question.
    QTest::keyClicks(search, QStringLiteral("Ali Rezaei Hasan"));
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_TRUE(ui.of("ask").isEmpty());
    EXPECT_FALSE(sentIds().contains("2465"));
    EXPECT_EQ(sent().last(),
              qMakePair(QStringLiteral("2467"), QStringLiteral("'Ali Rezaei Hasan','20','12'")));

    // With 2465 granted and Yes queued, the question is asked once and 2465 creates person 777.
    // 2532 then loads 777, and the desk, the program state, the emptied search box and the title
    // all follow that person.
    grant({"2465"});
    server.answerStatus(2465, "777");
    server.answerRows(2532, {{{"cp", "777"}, {"np", "Ali Rezaei"}}});
    ui.answers.enqueue(Interaction::Answer::Yes);
    QTest::keyClick(search, Qt::Key_Return);
    ASSERT_EQ(ui.of("ask").size(), 1);
    EXPECT_TRUE(sentIds().contains("2465"));
    EXPECT_EQ(sent().last(), qMakePair(QStringLiteral("2532"), QStringLiteral("'777','12'")));
    EXPECT_EQ(deskState().desk_cp, 777);
    EXPECT_EQ(programState().selected_cp, 777);
    EXPECT_EQ(search->text(), QString());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("777  Ali Rezaei"));
}

TEST_F(Desk, ChoosingAPersonLoadsTheCardReceptionsSumsAndTheAlarm) {
    // A ticked list and 2533 granted; of the two listed persons, 500 has remain 12,000.
    writeConfig({{"Show_Default_Person_List", "Checked", "1"}});
    grant({"2533"});
    server.answerRows(2531, {{{"cp", "500"}, {"np", "Ali"}, {"num", "41"}, {"remain", "12,000"}},
                             {{"cp", "501"}, {"np", "Sara"}, {"num", "42"}, {"remain", "0"}}});
    server.answerRows(2533,
                      {{{"id_hdr", "120"}, {"id_reception", "9001"}, {"ref_row", "3"}, {"LNUM", "1ç"}}});
    auto form = open();
    child<QPushButton>(*form, "BB_Refresh_Per")->click();
    // The title ends with the list's row count, 2.
    EXPECT_EQ(form->windowTitle(), QStringLiteral("   تعداد   2"));
    auto* grid = child<DataGrid>(*form, "DBG_Default_Per");
    // remain 12,000 is positive, so the cell is yellow.
    EXPECT_EQ(grid->backgroundAt(0, form->defaultPersonTable().fieldIndex(u"remain")), QColor(Qt::yellow));
    server.clearRequests();
    grid->setFocus();
    // Return on the list row picks person 500 and sends four requests in order, 2532, 2533, 2534
    // and 3651, each with '500','12'.
    QTest::keyClick(grid, Qt::Key_Return);
    const QString p = QStringLiteral("'500','12'");
    EXPECT_EQ(sent(), (QList<QPair<QString, QString>>{{"2532", p}, {"2533", p}, {"2534", p}, {"3651", p}}));
    // The title becomes num then name, 41 and Ali.
    EXPECT_EQ(form->windowTitle(), QStringLiteral("41     Ali"));
    EXPECT_EQ(deskState().desk_cp, 500);
    EXPECT_EQ(child<DataGrid>(*form, "DBG_Detail")->backgroundAt(0, 0), moneyGreen);
}

TEST_F(Desk, EditorRefusedForAnotherDayAndAnotherExpertShowsBothReasons) {
    // Only 8201 is granted, and the row is dated 1402/05/09 with expert 99; the editor stub counts
    // openings.
    grant({"8201"});
    int opened = 0;
    stub(QStringLiteral("Treception_0_ui_f"), [&] { ++opened; });
    auto form = open();
    showRows(*form, {row("120", "9001", "1402/05/09", "False", "False", "99")});
    child<QPushButton>(*form, "BB_Update_UI")->click();
    EXPECT_EQ(opened, 0);
    // 3653 is the only request. The editor never opens, and both reasons appear in one message.
    EXPECT_EQ(sent(), (QList<QPair<QString, QString>>{{"3653", "'500','120','1402/05/09','12'"}}));
    EXPECT_EQ(ui.messages(),
              QStringList{QStringLiteral(" عدم مجوز  اضافه و ویراریش تاریخ غیر جاری \n\r8322\n\r8352"
                                         "  محدودیت ویرایش سایر متخصصین  \n\r1514\n\r8201")});
}

TEST_F(Desk, EditorOpensOnTheRowsHeaderAndTheListsReloadAfter) {
    // With 8352 and 8201 granted, the editor opens and sees header 120 through the hand-off, which
    // is reset to 0 afterwards.
    grant({"8352", "8201"});
    int seen = -1;
    stub(QStringLiteral("Treception_0_ui_f"), [&] { seen = receptionHandOff().id_hdr_to_edit; });
    auto form = open();
    showRows(*form, {row("120", "9001", "1402/05/09")});
    child<QPushButton>(*form, "BB_Update_UI")->click();
    EXPECT_EQ(seen, 120);
    EXPECT_EQ(receptionHandOff().id_hdr_to_edit, 0);
    // 3653 comes first; 2533 and 2534 reload the lists after the editor.
    EXPECT_EQ(sentIds(), (QStringList{"3653", "2533", "2534"}));
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(Desk, NewReceptionNeedsAPersonAndOpensTheEditorForTheDesksPerson) {
    grant({"3621"});
    int seenHdr = -1, seenCp = -1;
    stub(QStringLiteral("Treception_0_ui_f"), [&] {
        seenHdr = receptionHandOff().id_hdr_to_edit;
        seenCp = programState().selected_cp;
    });
    auto form = open();
    // With no person on the desk, insert shows a message and sends nothing.
    child<QPushButton>(*form, "BB_Insert_UI")->click();
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(" لطفا شخص انتخاب شود ")});
    EXPECT_TRUE(server.requests().isEmpty()) << sentIds().join(',').toStdString();
    showRows(*form, {row("120", "9001")});
    programState().selected_cp = 31; // another window's person
    child<QPushButton>(*form, "BB_Insert_UI")->click();
    // The editor gets header 0 for a new reception and the desk's person 500, not the 31 left in
    // the program state. 3652 goes first and the lists reload after.
    EXPECT_EQ(seenHdr, 0);
    EXPECT_EQ(seenCp, 500);
    EXPECT_EQ(sent(), (QList<QPair<QString, QString>>{
                          {"3652", "'500','12'"}, {"2533", "'500','12'"}, {"2534", "'500','12'"}}));
}

TEST_F(Desk, RowCommandsWorkWithOneReceptionRow) {
    const QString prefix = QStringLiteral("'TOK','12','1','2','PC','Machine#IP','mid',");
    // Each case gives the action, the row's canceled and finished values, the operation expected,
    // its parameter text and the question asked.
    const struct Case {
        const char* action;
        const char* canceled;
        const char* finished;
        const char* op;
        QString param;
        QString question;
    } cases[] = {
        {"MN_canceled", "False", "False", "3638", prefix + "'9001'", "  کنسلی سرویس انجام شود ? \n\r3638"},
        {"MN_canceled", "True", "False", "3639", "'9001','12'", "  برگشت از کنسلی  ? \n\r\n\r3639"},
        {"MN_Return", "False", "False", "3632", prefix + "'9001','--RETERUN--'",
         "  برگشت جهت ایجاد رکورد منفی انجام شود ؟  \n\r3632"},
        {"MN_undo_return", "False", "False", "3634", prefix + "'9001'", "  لغو برگشتی انجام شود ؟  \n\r3634"},
        {"MN_Finished", "False", "False", "3641", "'9001','12'", "  اتمام سرویس انجام شود  ? \n\r3641"},
        {"MN_Finished", "False", "True", "3642", "'9001','12'", "  برگشت از اتمام انجام شود  ? \n\r3642"},
        {"MN_Delete", "False", "False", "3629", prefix + "'120','9001'",
         "  حذف رکورد انجام شود   ? \n\r\n\r3629"},
    };
    grant({"3638", "3639", "2533"});
    // Each case opens a fresh form, answers its operation with status 1 and queues Yes. One menu
    // item picks its operation from the row's state: MN_canceled on a canceled row sends 3639, and
    // MN_Finished on a finished row sends 3642. Some texts put the session prefix before the ids,
    // others end with '12'.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " " + c.op);
        server.clearRequests();
        ui.clear();
        server.answerStatus(QString::fromLatin1(c.op).toInt(), "1");
        auto form = open();
        showRows(*form, {row("120", "9001", "1402/05/10", c.canceled, c.finished)});
        ui.answers.enqueue(Interaction::Answer::Yes);
        act(*form, c.action)->trigger();
        EXPECT_EQ(ui.of("ask"), QStringList{c.question});
        ASSERT_FALSE(sent().isEmpty());
        EXPECT_EQ(sent()[0], qMakePair(QString::fromLatin1(c.op), c.param));
        const bool finish = QByteArray(c.action) == "MN_Finished";
        // Finishing changes the row in place to T or F. Every other command is followed by 2532,
        // 2533 and 2534.
        if (finish) {
            EXPECT_EQ(sent().size(), 1); // no reload: the row changes in place
            EXPECT_EQ(form->detailTable().value(u"finished"),
                      QString::fromLatin1(c.op) == "3641" ? "T" : "F");
        } else {
            EXPECT_EQ(sentIds().mid(1), (QStringList{"2532", "2533", "2534"}));
        }
    }
}

TEST_F(Desk, RefusalsAndMissingRightsChangeNothing) {
    // Only 2533 is granted, so cancelling is refused with a message naming 3638 and nothing is
    // sent.
    grant({"2533"});
    auto form = open();
    showRows(*form, {row("120", "9001")});
    ui.answers.enqueue(Interaction::Answer::Yes);
    act(*form, "MN_canceled")->trigger();
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(" عدم مجوز \n\r3638")});
    EXPECT_TRUE(server.requests().isEmpty()) << sentIds().join(',').toStdString();
    // A 3641 answer of status 0 leaves finished at False even though the request went out.
    server.answerStatus(3641, "0", "no");
    ui.answers.enqueue(Interaction::Answer::Yes);
    act(*form, "MN_Finished")->trigger();
    EXPECT_EQ(sentIds(), QStringList{"3641"});
    EXPECT_EQ(form->detailTable().value(u"finished"), QStringLiteral("False"));
    // Answering No to the delete question sends nothing more.
    ui.answers.enqueue(Interaction::Answer::No);
    act(*form, "MN_Delete")->trigger();
    EXPECT_EQ(sentIds(), QStringList{"3641"});
}

TEST_F(Desk, TeethExpertEntryAndExitCommands) {
    const QString prefix = QStringLiteral("'TOK','12','1','2','PC','Machine#IP','mid',");
    // The stubs stand in for the tooth, expert and quick-person forms, each leaving its result in
    // the shared state.
    stub(QStringLiteral("Ttooth_number_f"), [] {
        openerResults().toothNumbers = ToothNumbers{"1ç,2ç", "", "", "", ""};
    });
    stub(QStringLiteral("Texpert_f"), [] { programState().selected_cp_expert = 7; });
    stub(QStringLiteral("Tper_ui_fast_f"),
         [] { programState().selected_cp = programState().person_cp_to_edit; });
    for (int id : {3691, 2348, 3720})
        server.answerStatus(id, "1");
    grant({"2533"});
    auto form = open();
    showRows(*form, {row("120", "9001")});
    // One listed person, 500 with num 41 and time_c 08:30, for the entry and exit commands.
    fill(form->defaultPersonTable(), {"cp", "np", "num", "time_c"}, {{"500", "Ali", "41", "08:30"}});

    ui.answers.enqueue(Interaction::Answer::Yes);
    // N49 sends 3691 with the reception, the header and the tooth numbers the stub left, and
    // writes them into LNUM in place.
    act(*form, "N49")->trigger();
    EXPECT_EQ(sent(),
              (QList<QPair<QString, QString>>{{"3691", prefix + "'9001','120','1ç,2ç','','','','',''"}}));
    EXPECT_EQ(form->detailTable().value(u"LNUM"), QStringLiteral("1ç,2ç"));

    server.clearRequests();
    ui.clear();
    ui.answers.enqueue(Interaction::Answer::Yes);
    // Entry asks a question carrying num, name and 2348. It then sends 2348 with person 500,
    // passed back by the quick-person stub, and the expert 7 chosen by the expert stub.
    act(*form, "mn_time_c_2")->trigger();
    EXPECT_EQ(ui.of("ask").value(0),
              QStringLiteral("  ورود  انجام شود  ؟  \n\r\n\r41\n\r\n\rAli\n\r\n\r2348\n\r   ? "));
    ASSERT_FALSE(sent().isEmpty());
    EXPECT_EQ(sent()[0], qMakePair(QStringLiteral("2348"), prefix + "'500','7'"));
    EXPECT_TRUE(ui.messages().contains(QStringLiteral("   ورود انجام شد ")));

    server.clearRequests();
    ui.answers.enqueue(Interaction::Answer::Yes);
    // Exit sends 3720 with the person, its time_c and '12'.
    act(*form, "MN_time_o")->trigger();
    EXPECT_EQ(sent(), (QList<QPair<QString, QString>>{{"3720", "'500','08:30','12'"}}));
}

TEST_F(Desk, EntryStopsWhenThePersonFormSavedNothing) {
    // A quick-person form that sets nothing stops the entry: a message, no expert form and no
    // request.
    stub(QStringLiteral("Tper_ui_fast_f"), [] {});
    int experts = 0;
    stub(QStringLiteral("Texpert_f"), [&] { ++experts; });
    auto form = open();
    fill(form->defaultPersonTable(), {"cp", "np", "num", "time_c"}, {{"500", "Ali", "41", "08:30"}});
    ui.answers.enqueue(Interaction::Answer::Yes);
    act(*form, "mn_time_c_2")->trigger();
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(" هیچ موردی ذخیره نشد ")});
    EXPECT_EQ(experts, 0);
    EXPECT_TRUE(server.requests().isEmpty()) << sentIds().join(',').toStdString();
}

TEST_F(Desk, RowDialogsTakeTheRowAndReloadTheCard) {
    grant({"2533"});
    double seenPerc = -1;
    int seenRow = 0;
    // The percentage dialog stub reads the row's expert_perc and id from deskHandOff while it
    // runs.
    stub(QStringLiteral("Tupdate_percentage_reception_f"), [&] {
        seenPerc = deskHandOff().selected_expert_perc;
        seenRow = deskHandOff().selected_id_reception;
    });
    auto form = open();
    showRows(*form, {row("120", "9001")});
    act(*form, "MN_update_Percentage")->trigger();
    EXPECT_EQ(seenPerc, 12.5);
    EXPECT_EQ(seenRow, 9001);
    // id_hdr is handed over too, and the card reloads with 2532, 2533 and 2534.
    EXPECT_EQ(deskHandOff().selected_id_hdr, 120);
    EXPECT_EQ(sentIds(), (QStringList{"2532", "2533", "2534"}));
}

TEST_F(Desk, ReportTabsSendTheRowsContextAndPageSixDoubleClickSends3676) {
    grant({"2533", "3603", "3604", "3605", "3606"});
    const QString prefix = QStringLiteral("'TOK','12','1','2','PC','Machine#IP','mid',");
    auto form = open();
    QTabWidget* tabs = pages(*form);
    // Page 3 sends 3603 with the 33-value report context; with nobody on the desk, value 16 is 0.
    tabs->setCurrentIndex(3);
    ASSERT_EQ(sent().size(), 1) << sentIds().join(',').toStdString();
    QStringList v = paramValues(sent()[0].second);
    ASSERT_EQ(v.size(), 33);
    EXPECT_EQ(sent()[0].first, QStringLiteral("3603"));
    EXPECT_EQ(v[16], QStringLiteral("0")); // no person
    EXPECT_FALSE(child<QWidget>(*form, "p1")->isVisibleTo(form.get()));

    server.clearRequests();
    tabs->setCurrentIndex(0);
    EXPECT_TRUE(server.requests().isEmpty())
        << sentIds().join(',').toStdString(); // nobody on the desk: no card to reload
    EXPECT_TRUE(child<QWidget>(*form, "p1")->isVisibleTo(form.get()));
    showRows(*form, {row("120", "9001")});
    // ref_row is changed to 5 in the table, so the page-6 context and the 3676 text show that they
    // read the current row.
    form->detailTable().edit();
    form->detailTable().fieldByName(u"ref_row").setAsString(QStringLiteral("5"));
    form->detailTable().post();
    server.answerRows(3606, {{{"a", "1"}}});
    server.answerRows(3676, {{{"b", "2"}}});
    tabs->setCurrentIndex(6);
    v = paramValues(sent().last().second);
    // 3606 carries reception 9001, header 120, ref_row 5, person 500, expert 7 and the date at
    // value 32.
    EXPECT_EQ(sent().last().first, QStringLiteral("3606"));
    EXPECT_EQ(v[13], QStringLiteral("9001"));
    EXPECT_EQ(v[14], QStringLiteral("120"));
    EXPECT_EQ(v[15], QStringLiteral("5"));
    EXPECT_EQ(v[16], QStringLiteral("500"));
    EXPECT_EQ(v[17], QStringLiteral("7"));
    EXPECT_EQ(v[32], QStringLiteral("1402/05/10"));
    server.clearRequests();
    auto* grid = child<DataGrid>(*form, "DBG_3606");
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Return);
    QTest::keyClick(grid, Qt::Key_Return); // twice: the same request again
    // 3676 takes the prefix, the person, the ref_row and two zeros, the same shape report3676Param
    // builds.
    EXPECT_EQ(sent(), (QList<QPair<QString, QString>>{{"3676", prefix + "'500','5','0','0'"},
                                                      {"3676", prefix + "'500','5','0','0'"}}));

    server.clearRequests();
    // Page 11 holds its own tabs, and its fifth inner page sends 3780 and 3784.
    tabs->setCurrentIndex(11);
    auto* inner = child<QTabWidget>(*form, "PageControl_11");
    inner->setCurrentIndex(4);
    EXPECT_EQ(sentIds(), (QStringList{"3780", "3784"}));
}

TEST_F(Desk, SwitchingTabsAndClosingChangeNoChoice) {
    grant({"2533", "3603"});
    auto form = open();
    showRows(*form, {row("120", "9001")});
    QTabWidget* tabs = pages(*form);
    tabs->setCurrentIndex(3);
    tabs->setCurrentIndex(0);
    server.clearRequests();
    const int cp = programState().selected_cp;
    // Closing after switching pages sends nothing and leaves the program's person, the desk's
    // person and the edit hand-off unchanged. It does write the option file, with the list's tick
    // as 0.
    form->close();
    EXPECT_TRUE(server.requests().isEmpty()) << sentIds().join(',').toStdString();
    EXPECT_EQ(programState().selected_cp, cp);
    EXPECT_EQ(deskState().desk_cp, 500);
    EXPECT_EQ(receptionHandOff().id_hdr_to_edit, 0);
    EXPECT_TRUE(QFile::exists(deskOptionPath()));
    EXPECT_EQ(IniFile(deskOptionPath())
                  .readString(QStringLiteral("Show_Default_Person_List"), QStringLiteral("Checked")),
              "0");
}

TEST_F(Desk, FilterSwitchAlternatesTheFilteredAndTheFullReload) {
    grant({"2533"});
    auto form = open();
    showRows(*form, {row("120", "9001")});
    deskState().selected_num = 41;
    auto* filter = child<QPushButton>(*form, "BB_switch_filter");
    // With selected_num 41, the first click sends 2539 in place of 2533 and labels the button All;
    // the second click goes back to 2533 and Fil....
    filter->click();
    EXPECT_EQ(sentIds(), (QStringList{"2532", "2539", "2534", "3651"}));
    EXPECT_EQ(filter->text(), QStringLiteral("All"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("41     Ali Rezaei"));
    server.clearRequests();
    filter->click();
    EXPECT_EQ(sentIds(), (QStringList{"2532", "2533", "2534", "3651"}));
    EXPECT_EQ(filter->text(), QStringLiteral("Fil..."));
}

TEST_F(Desk, DoubleClickOnAReceptionLoadsItsSumsAndTogglesItsMark) {
    auto form = open();
    showRows(*form, {row("120", "9001"), row("121", "9002")});
    DataSet& rows = form->detailTable();
    // The second row's selected is emptied to show how an empty mark toggles.
    rows.setValueAt(1, rows.fieldIndex(u"selected"), QString());
    server.answerRows(2536, {{{"cost", "1"}}});
    auto* grid = child<DataGrid>(*form, "DBG_Detail");
    grid->setFocus();
    rows.first();
    QTest::keyClick(grid, Qt::Key_Return);
    // Return on row one sends 2536 with its header 120 and flips selected from 0 to 1.
    EXPECT_EQ(sent(), (QList<QPair<QString, QString>>{{"2536", "'120','12'"}}));
    EXPECT_EQ(rows.value(u"selected"), QStringLiteral("1"));
    rows.next(); // another row: the header's sums go
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(rows.value(u"selected"), QStringLiteral("0")); // empty becomes "0"
    rows.first();
    // Row one kept its mark while the second row was toggled.
    EXPECT_EQ(rows.value(u"selected"), QStringLiteral("1"));
}

TEST_F(Desk, QuickRegistrationHandsTheSearchBoxesOverAndRegistersTheEntry) {
    const QString prefix = QStringLiteral("'TOK','12','1','2','PC','Machine#IP','mid',");
    QString handed;
    stub(QStringLiteral("Tper_ui_fast_f"), [&] {
        handed = programState().fast_per_fname + "|" + programState().fast_per_lname;
        programState().selected_cp = 906;
        programState().selected_np = QStringLiteral("Ali Rezaei");
    });
    stub(QStringLiteral("Texpert_f"), [] { programState().selected_cp_expert = 7; });
    // 3302 is answered with no rows, and the requests made while the boxes are set are cleared, so
    // only the command's own requests count.
    server.answerRows(3302, {});
    server.answerStatus(2348, "1");
    auto form = open();
    child<QLineEdit>(*form, "E_fname")->setText(QStringLiteral("Ali"));
    child<QLineEdit>(*form, "E_lname")->setText(QStringLiteral("Rezaei"));
    server.clearRequests();
    ui.answers.enqueue(Interaction::Answer::Yes);
    act(*form, "MN_Insert_Person_Fast")->trigger();
    // The quick form receives the first and last names, and afterwards both the shared names and
    // the box are emptied.
    EXPECT_EQ(handed, QStringLiteral("Ali|Rezaei"));
    EXPECT_TRUE(programState().fast_per_fname.isEmpty());
    EXPECT_TRUE(child<QLineEdit>(*form, "E_fname")->text().isEmpty());
    // The entry question carries the new person's name and 906, and 2348 then registers 906 with
    // expert 7.
    EXPECT_EQ(ui.of("ask"), QStringList{QStringLiteral(
                                "  ورود  انجام شود  ؟  \n\r\n\rAli Rezaei\n\r\n\r906\n\r\n\r\n\r   ? ")});
    EXPECT_EQ(sent(), (QList<QPair<QString, QString>>{{"2348", prefix + "'906','7'"}}));
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("   ورود انجام شد    .لیست بروز شود ")});
}

TEST_F(Desk, FullRegistrationShowsTheNewPersonsCard) {
    stub(QStringLiteral("TPerson_Register_F"), [] { programState().selected_cp = 907; });
    server.answerRows(2532, {{{"cp", "907"}, {"np", "Sara K"}}});
    programState().selected_cp = 5;
    auto form = open();
    act(*form, "MN_Insert_Person_Compelet")->trigger();
    const QString p = QStringLiteral("'907','12'");
    // The register stub leaves 907, so the card loads with 2532, 2533 and 2534 for 907, and the
    // title shows 907 and the name.
    EXPECT_EQ(sent(), (QList<QPair<QString, QString>>{{"2532", p}, {"2533", p}, {"2534", p}}));
    EXPECT_EQ(deskState().desk_cp, 907);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("907  Sara K"));

    stub(QStringLiteral("TPerson_Register_F"), [] {}); // closed without saving
    server.clearRequests();
    act(*form, "MN_Insert_Person_Compelet")->trigger();
    // selected_cp still holds 907 from the first run, yet nothing is requested and the desk keeps
    // 907.
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(deskState().desk_cp, 907);
}

TEST_F(Desk, DataTransferSendsTheRowsContextAndShowsTheCount) {
    // 4235 answers with status 3, the count the message then shows.
    server.answerStatus(4235, "3");
    auto form = open();
    showRows(*form, {row("120", "9001")});
    child<QPushButton>(*form, "BB_Transfer_Data")->click();
    ASSERT_EQ(sent().size(), 1);
    // The transfer takes the same 33-value context as the report pages, with reception 9001 and
    // person 500.
    const QStringList v = paramValues(sent()[0].second);
    EXPECT_EQ(sent()[0].first, QStringLiteral("4235"));
    ASSERT_EQ(v.size(), 33);
    EXPECT_EQ(v[13], QStringLiteral("9001"));
    EXPECT_EQ(v[16], QStringLiteral("500"));
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("  تعداد موارد انتقالی \n\r\n\r3\n\r\n\rمی باشد")});
}

TEST_F(Desk, ASettlementElsewhereReloadsTheOpenDeskOnly) {
    // The receipts window's settlement notice reloads the open desk of that person only.
    deskState().desk_cp = 500;
    emit settlementNotice().settled(QStringLiteral("500")); // closed: nothing
    EXPECT_TRUE(server.requests().isEmpty());
    // A host with an MDI area lets Show_reception_0_f open the desk as a subwindow.
    QWidget host;
    auto* area = new QMdiArea(&host);
    host.resize(1366, 768);
    host.show();
    setFormHost(area);
    Show_reception_0_f();
    deskState().desk_cp = 500; // the person the desk shows
    server.clearRequests();
    // A notice for another person reloads nothing; one for 500 sends 2902, 2533 and 2534.
    emit settlementNotice().settled(QStringLiteral("777"));
    EXPECT_TRUE(server.requests().isEmpty());
    emit settlementNotice().settled(QStringLiteral("500"));
    const QString p = QStringLiteral("'500','12'");
    EXPECT_EQ(sent(), (QList<QPair<QString, QString>>{{"2902", p}, {"2533", p}, {"2534", p}}));
    // The host is a local, so the subwindows are closed and the form host is reset before it goes
    // out of scope.
    area->closeAllSubWindows();
    setFormHost(nullptr);
}

} // namespace
