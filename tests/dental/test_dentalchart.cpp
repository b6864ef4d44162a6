/*
 * Drives the dental chart window through its widgets against a scripted fake server and a
 * recording user interface, then checks the requests sent and what the window shows. SetUp primes
 * the server with the lookup lists, one insurer and a three-record chart before each test. A test
 * may replace any answer before opening the window. openFor puts the chosen person into the
 * program state before building the window and shows it, so the opening requests land in sent().
 * The helpers click named buttons, read caption colours, filter sent requests by code, and write
 * the picture and settings files the window reads from the test directory.
 */
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/report/reportengine.h"
#include "core/report/reportsources.h"
#include "core/session/optionfiles.h"
#include "core/ui/datagrid.h"
#include "core/ui/lookupcombo.h"
#include "core/ui/openers.h"
#include "core/ui/reportprint.h"
#include "dental/internal/dental_chart_f.h"
#include "tests/dental/dentalfixture.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using namespace kv;
using P = QPair<QString, QString>;
using kv::test::Row;

namespace {


// Builds one chart record in which only the id, date, tooth, expert code, _ur flag, the two ext
// ids and _all vary. A tooth of "0" with _ur "True" makes an upper-right region record. A non-zero
// sentHdr fills both ext ids, which the window treats as already sent, as the transfer test shows
// for row 10.
Row record(const char* id, const char* sdate, const char* dNum, const char* expert = "12", const char* ur = "False",
           const char* sentHdr = "0", const char* all = "False") {
    return Row{{"id_dental_chart", id}, {"sdate", sdate},       {"np", "Ali R"},          {"nc", "Endo"},
               {"ncs", "Canal"},        {"ns", "RCT"},          {"d_num", dNum},          {"dup_num", "0"},
               {"cl", "18"},            {"n_expert", "Dr"},     {"n_technician", "Tech"}, {"cp_expert", expert},
               {"_ur", ur},             {"_ul", "False"},       {"_lr", "False"},         {"_ll", "False"},
               {"_upper", "False"},     {"_lower", "False"},    {"_all", all},            {"selected", "0"},
               {"ext_id_hdr", sentHdr}, {"ext_id_itm", sentHdr}};
}

// Fixture for the window tests; every answer set in SetUp stays until a test calls answerRows
// again for the same code before opening the window.
class DentalChart : public test::DentalTest {
protected:
    void SetUp() override {
        DentalTest::SetUp();
        // Two categories, three subcategories keyed by category, and one service under category 1
        // and subcategory 11; the save test sets exactly these codes.
        server.answerRows(1502, {{{"cc", "1"}, {"nc", "Endo"}}, {{"cc", "2"}, {"nc", "Surgery"}}});
        server.answerRows(1503, {{{"ccs", "11"}, {"cc", "1"}, {"ncs", "Canal"}},
                                 {{"ccs", "12"}, {"cc", "1"}, {"ncs", "Post"}},
                                 {{"ccs", "21"}, {"cc", "2"}, {"ncs", "Extraction"}}});
        server.answerRows(1506, {{{"cs", "501"}, {"cc", "1"}, {"ccs", "11"}, {"ns", "RCT"}}});
        // One kind code 3 and one insurer 2 with sub-insurer 22; the first test expects the filter
        // record to default to these.
        server.answerRows(1522, {{{"c_combo", "3"}, {"n_combo", "Adult"}}});
        server.answerRows(2775, {{{"c_insura", "2"}, {"c_insura_sub", "22"}, {"n_insura", "Tamin"},
                                  {"n_insura_sub", "Pensioner"}}});
        // Default chart: two records for tooth 16 on different dates and one region record, so
        // only tooth 16 and the UR region start with records.
        server.answerRows(2784, {record("5", "1402/01/05", "16"), record("6", "1402/01/06", "16"),
                                 record("7", "1402/01/06", "0", "12", "True")});
    }

    // The window as the user sees it for person 77.
    std::unique_ptr<Tdental_chart_f> openFor(int cp) {
        // A cp of 0 leaves the selected person untouched; the no-person test relies on the fixture
        // leaving none chosen.
        if (cp > 0) {
            programState().selected_cp = cp;
            programState().selected_np = QStringLiteral("Ali R");
        }
        // The window is shown before it is returned, so its opening requests are already sent and
        // panel visibility can be checked.
        auto w = std::make_unique<Tdental_chart_f>();
        w->show();
        return w;
    }
    // Records a test failure naming the button when it is missing, and returns whatever findChild
    // gave.
    static QPushButton* button(QWidget& w, const QString& name) {
        auto* b = w.findChild<QPushButton*>(name);
        EXPECT_TRUE(b) << qPrintable(name);
        return b;
    }
    static void click(QWidget& w, const QString& name) { QTest::mouseClick(button(w, name), Qt::LeftButton); }
    // Regions show their state through the caption colour: red (200,0,0) with records, green
    // (0,128,0) while marked in an entry, black when plain.
    static QColor captionColour(QWidget& w, const QString& name) {
        return button(w, name)->palette().color(QPalette::ButtonText);
    }
    // Keeps the sent requests with the given code, in the order they were sent.
    QList<P> sentOf(const char* id) const {
        QList<P> out;
        for (const P& p : sent())
            if (p.first == QLatin1String(id))
                out << p;
        return out;
    }
    // Writes a white 20x40 BMP under Pic/dental_chart/BitBtn, where the window looks up tooth
    // pictures by file name; a tooth without a file gets an empty picture property.
    void writePicture(const QString& file) {
        const QString folder = dir.path() + QStringLiteral("/Pic/dental_chart/BitBtn");
        QDir().mkpath(folder);
        QImage image(20, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        ASSERT_TRUE(image.save(folder + QLatin1Char('/') + file, "BMP"));
    }
    // Writes the window's location-and-size file as six CRLF lines: four geometry values, then the
    // default-list flag and the timer text. For example, ("-1", "15") gives 10, 10, 600, 1100, -1,
    // 15. The window reads lines five and six as its list settings.
    void writeSettings(const QString& flag, const QString& timer) {
        const QString path = windowLocationSizePath(QStringLiteral("dental_chart_f"));
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("10\r\n10\r\n600\r\n1100\r\n%1\r\n%2\r\n").arg(flag, timer).toUtf8());
    }
};

} // namespace

// Opening for person 77 sends the three list requests, the kind list, the insurer and the chart,
// in that order. The chart request carries the date 1402/01/06, the person and 12. The kind and
// sub-insurer take the first rows of their answers.
TEST_F(DentalChart, ShowingLoadsTheListsAndTheCurrentPersonsChart) {
    // Only BB_11's plain picture and the with-records picture of 16 exist, so 16 shows DBB_16, 11
    // shows BB_11, and 12 shows no picture.
    writePicture("BB_11.bmp");
    writePicture("DBB_16.bmp");
    auto w = openFor(77);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("چارت دندانی"));
    EXPECT_EQ(sent(), (QList<P>{P{"1502", "'mid','1','2','12'"}, P{"1503", "'mid','1','2','12'"},
                                P{"1506", "'mid','1','2','12'"}, P{"1522", ""}, P{"2775", "'77','12'"},
                                P{"2784", "'1402/01/06','77','12'"}}));
    EXPECT_EQ(w->chartCp(), 77);
    EXPECT_EQ(w->filterRecord()->value(u"c_kind"), "3");
    EXPECT_EQ(w->filterRecord()->value(u"c_insura_sub"), "22");
    // Records of tooth 16 and of the upper right region.
    EXPECT_EQ(w->buttonState("16"), ChartButtonState::HasRecords);
    EXPECT_EQ(button(*w, "BB_16")->property("picture").toString(), "DBB_16.bmp");
    EXPECT_EQ(button(*w, "BB_11")->property("picture").toString(), "BB_11.bmp");
    EXPECT_EQ(button(*w, "BB_12")->property("picture").toString(), QString()); // no picture file
    EXPECT_EQ(w->buttonState("_ur"), ChartButtonState::HasRecords);
    EXPECT_EQ(captionColour(*w, "BB_UR"), QColor(200, 0, 0));
    EXPECT_EQ(captionColour(*w, "BB_UL"), QColor(Qt::black));
    EXPECT_FALSE(w->insertMode());

    // A person without records: every button plain again.
    server.answerRows(2784, {});
    // Typing in the server search box lists matches in DBG_Per. Return in the grid makes the row
    // the chart's and the program's person, clears the box and hides the grid. The chart then
    // reloads from the emptied 2784 answer, so every button turns plain.
    server.answerRows(2467, {{{"cp", "78"}, {"np", "Sara K"}}});
    auto* search = w->findChild<QLineEdit*>("E_Search_Per_From_Server");
    QTest::keyClicks(search, "sa");
    auto* grid = w->findChild<DataGrid*>("DBG_Per");
    EXPECT_TRUE(grid->isVisible());
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(w->chartCp(), 78);
    EXPECT_EQ(programState().selected_cp, 78);
    EXPECT_EQ(search->text(), QString());
    EXPECT_FALSE(grid->isVisible());
    EXPECT_EQ(w->buttonState("16"), ChartButtonState::Plain);
    EXPECT_EQ(w->buttonState("_ur"), ChartButtonState::Plain);
    EXPECT_EQ(captionColour(*w, "BB_UR"), QColor(Qt::black));
    // The insurer box joins the insurer and sub-insurer names from the 2775 answer with a space.
    EXPECT_EQ(w->findChild<QLineEdit*>("E_per_insura_insura_sub")->text(), "Tamin Pensioner");
}

// Outside insert mode, a tooth click shows a hint from its records and narrows the list to them.
// Each record gives one line that ends in a newline, carriage return, newline, carriage return
// separator, so the two records of 16 give two separators.
TEST_F(DentalChart, BrowsingAToothShowsItsRecordsAndNarrowsTheList) {
    auto w = openFor(77);
    click(*w, "BB_16");
    EXPECT_EQ(w->lastHint().count(QStringLiteral("\n\r\n\r")), 2);
    // A tooth record's hint line lists id, date, category, subcategory, service, tooth, duplicate
    // number, cl, expert and technician, each followed by two spaces.
    EXPECT_TRUE(w->lastHint().startsWith(QStringLiteral("5  1402/01/05  Endo  Canal  RCT  16  0  18  Dr  Tech  ")));
    EXPECT_EQ(w->records()->recordCount(), 2);
    click(*w, "BB_All"); // no whole-mouth record: the whole list again
    EXPECT_EQ(w->lastHint(), QString());
    EXPECT_EQ(w->records()->recordCount(), 3);
    click(*w, "BB_UR");
    // A region record's line has its own layout, with no tooth or duplicate number, and here its
    // single record gives a single separator.
    EXPECT_EQ(w->lastHint(), QStringLiteral("7   1402/01/06 Endo  Canal  RCT Dr Tech \n\r\n\r"));
    EXPECT_EQ(w->buttonState("_ur"), ChartButtonState::HasRecords); // browsing marks nothing
}

// With no person chosen, opening sends only the four list requests (no insurer or chart), and
// Insert refuses to start an entry.
TEST_F(DentalChart, NewEntryWithoutAPersonAsksForOne) {
    auto w = openFor(0);
    EXPECT_EQ(sent().size(), 4); // the lists only
    click(*w, "BB_Insert");
    EXPECT_EQ(ui.messages(), QStringList{"Please select a person"});
    EXPECT_FALSE(w->insertMode());
}

// In insert mode, 48, 21 and 11 are marked, and the two clicks on 14 mark and then unmark it.
// Saving asks once per marked tooth in ascending order (11, 21, 48), not in click order. Only
// teeth answered Yes send 2781, so 21 is skipped.
TEST_F(DentalChart, SavingSeveralTeethAsksForEachInOrder) {
    programState().selected_cp_expert = 12;
    auto w = openFor(77);
    click(*w, "BB_Insert");
    EXPECT_TRUE(w->insertMode());
    EXPECT_TRUE(w->findChild<QWidget*>("P_Chart_Bottom")->isVisible());
    EXPECT_FALSE(button(*w, "BB_Insert")->isEnabled());
    EXPECT_EQ(w->buttonState("16"), ChartButtonState::Plain); // a new entry starts unmarked
    for (const char* tooth : {"BB_48", "BB_21", "BB_11", "BB_14", "BB_14"})
        click(*w, tooth);
    EXPECT_EQ(w->buttonState("11"), ChartButtonState::Marked);
    EXPECT_EQ(w->buttonState("14"), ChartButtonState::Plain);
    // The entry's codes and description are set straight on its fields, not through the combos.
    w->entry()->fieldByName(u"cc").setAsString("1");
    w->entry()->fieldByName(u"ccs").setAsString("11");
    w->entry()->fieldByName(u"cs").setAsString("501");
    w->entry()->fieldByName(u"descr").setAsString("deep");
    // Requests are cleared so that only what the save sends is counted; 2781 answers success for
    // every record.
    server.clearRequests();
    server.answerStatus(2781, "1");
    // Answers are used in question order: Yes for 11, No for 21, Yes for 48.
    ui.answers.enqueue(Interaction::Answer::Yes);
    ui.answers.enqueue(Interaction::Answer::No);
    ui.answers.enqueue(Interaction::Answer::Yes);
    click(*w, "BB_Save");
    const QStringList asked = ui.of("ask");
    ASSERT_EQ(asked.size(), 3);
    // The question lists kind, person, expert and the entry's names, and ends with the item being
    // saved.
    EXPECT_TRUE(asked[0].startsWith(QStringLiteral(" Insert Records ? \n\r\n\rAdult\n\r\n\rAli R\n\r\n\rDr Self")));
    EXPECT_TRUE(asked[0].endsWith(QStringLiteral("Endo\n\r\n\rCanal\n\r\n\rRCT\n\r\n\rFor :\n\r\n\r11")));
    EXPECT_TRUE(asked[1].endsWith(QStringLiteral("For :\n\r\n\r21")));
    EXPECT_TRUE(asked[2].endsWith(QStringLiteral("For :\n\r\n\r48")));
    const QList<P> saves = sentOf("2781");
    ASSERT_EQ(saves.size(), 2);
    // Worked parameter for tooth 11: date, person, then the entry's fields at positions 2 to 9
    // (empty where unset), tooth 11 at 10, eight region flags at 11 to 18 all 0, the description
    // and 12.
    EXPECT_EQ(paramValues(saves[0].second),
              (QStringList{"1402/01/06", "77", "12", "", "3", "1", "11", "", "501", "", "11", "0", "0", "0", "0", "0",
                           "0", "0", "0", "deep", "12"}));
    // The second save is 48, since the user declined 21.
    EXPECT_EQ(paramValues(saves[1].second).at(10), "48");
    // The chart is reloaded after each saved record, so two saves give two reloads.
    EXPECT_EQ(sentOf("2784").size(), 2); // the chart again after each record
    EXPECT_FALSE(w->insertMode());
    EXPECT_FALSE(button(*w, "BB_Save")->isEnabled());
    EXPECT_TRUE(button(*w, "BB_Insert")->isEnabled());

    // The next entry proposes what this one held.
    click(*w, "BB_Insert");
    // A new entry carries the last service over but starts with an empty description.
    EXPECT_EQ(w->entry()->value(u"cs"), "501");
    EXPECT_EQ(w->entry()->value(u"descr"), QString());
}

// Regions exclude each other: marking LL clears UR while tooth 11 stays marked. With a region
// marked, the save asks once and sends the region instead of the teeth, with tooth 0 and only the
// last flag, _ll at position 18, set to -1.
TEST_F(DentalChart, ARegionWinsOverTeethAndOnlyTheLastRegionStaysMarked) {
    auto w = openFor(77);
    click(*w, "BB_Insert");
    click(*w, "BB_11");
    click(*w, "BB_UR");
    EXPECT_EQ(captionColour(*w, "BB_UR"), QColor(0, 128, 0));
    click(*w, "BB_LL");
    EXPECT_EQ(w->buttonState("_ur"), ChartButtonState::Plain);
    EXPECT_EQ(w->buttonState("_ll"), ChartButtonState::Marked);
    EXPECT_EQ(w->buttonState("11"), ChartButtonState::Marked);
    server.clearRequests();
    ui.answers.enqueue(Interaction::Answer::Yes);
    // A status of 0 with a message refuses the record.
    server.answerStatus(2781, "0", "refused");
    click(*w, "BB_Save");
    EXPECT_EQ(ui.of("ask").size(), 1);
    const QList<P> saves = sentOf("2781");
    ASSERT_EQ(saves.size(), 1);
    const QStringList values = paramValues(saves[0].second);
    EXPECT_EQ(values.at(10), "0");
    EXPECT_EQ(values.mid(12, 7), (QStringList{"0", "0", "0", "0", "0", "0", "-1"}));
    // Refused: the entry stays for a correction.
    EXPECT_TRUE(w->findChild<QWidget*>("P_Chart_Bottom")->isVisible());
    EXPECT_TRUE(button(*w, "BB_Save")->isEnabled());
    // A refused save is followed by no chart reload.
    EXPECT_EQ(sentOf("2784").size(), 0);
}

// Cancel leaves insert mode and clears tooth and region marks while 16 keeps its records state. It
// also hides the bottom panel and disables Save, so a later Save click sends nothing.
TEST_F(DentalChart, CancelEndsTheEntry) {
    auto w = openFor(77);
    click(*w, "BB_Insert");
    click(*w, "BB_11");
    click(*w, "BB_UPPER");
    click(*w, "BB_Cancel");
    EXPECT_FALSE(w->insertMode());
    EXPECT_EQ(w->buttonState("11"), ChartButtonState::Plain);
    EXPECT_EQ(w->buttonState("_upper"), ChartButtonState::Plain);
    EXPECT_EQ(w->buttonState("16"), ChartButtonState::HasRecords);
    EXPECT_FALSE(button(*w, "BB_Save")->isEnabled());
    EXPECT_TRUE(button(*w, "BB_Insert")->isEnabled());
    EXPECT_FALSE(w->findChild<QWidget*>("P_Chart_Bottom")->isVisible());
    server.clearRequests();
    click(*w, "BB_Save");
    EXPECT_TRUE(sent().isEmpty());
}

// Delete asks with the current record's id, date, person and service. On Yes it sends 2783 with
// the id and 12, then reloads the chart.
TEST_F(DentalChart, DeleteAsksAndReloads) {
    auto w = openFor(77);
    server.clearRequests();
    server.answerStatus(2783, "1");
    ui.answers.enqueue(Interaction::Answer::Yes);
    // Makes record 5 current so that it is the one named and deleted.
    w->records()->first();
    w->findChild<QAction*>("MN_Delete")->trigger();
    EXPECT_EQ(ui.of("ask"), QStringList{"  Delete Record :  \n\r5\n\r1402/01/05\n\r" + QStringLiteral("Ali R") +
                                        "\n\rRCT\n\r   ? "});
    EXPECT_EQ(sent(), (QList<P>{P{"2783", "'5','12'"}, P{"2784", "'1402/01/06','77','12'"}}));
}

// Transfer sends only rows of the date marked last whose expert code is 12. Of 6, 8 and 9, row 8
// belongs to expert 8, so 6,9 go. Row 5 is of an earlier date and is left out.
TEST_F(DentalChart, TransferSendsTheUsersRowsOfTheDateMarkedLast) {
    programState().selected_cp_expert = 12;
    // Row 10 has ext ids 31, so it counts as already sent.
    server.answerRows(2784, {record("5", "1402/01/05", "16"), record("6", "1402/01/06", "17"),
                             record("8", "1402/01/06", "18", "8"), record("9", "1402/01/06", "21"),
                             record("10", "1402/01/04", "22", "12", "False", "31")});
    auto w = openFor(77);
    DataSet& list = *w->records();
    auto* tabs = w->findChild<QTabWidget*>("PC");
    tabs->setCurrentIndex(1);
    // Mark 5 (1402/01/05), then 6, 8 and 9 (1402/01/06, 8 of another expert).
    list.first();
    // Each BB_select click toggles the current row and moves to the next, so four clicks from the
    // first row mark 5, 6, 8 and 9, and the date ends as 1402/01/06.
    for (int i = 0; i < 4; ++i)
        click(*w, "BB_select");
    EXPECT_EQ(w->chartSdate(), "1402/01/06");
    EXPECT_TRUE(ui.messages().isEmpty());
    // The fifth click reaches row 10, which stays unmarked with a message.
    click(*w, "BB_select"); // the row sent already
    EXPECT_EQ(ui.messages(), QStringList{alreadySentMessage});
    EXPECT_EQ(list.valueAt(4, list.fieldIndex(u"selected")), "0");

    server.clearRequests();
    server.answerStatus(2599, "1");
    ui.clear();
    ui.answers.enqueue(Interaction::Answer::Yes);
    click(*w, "BB_Send_To_Reception");
    EXPECT_EQ(ui.of("ask"), QStringList{transferQuestion("Tamin", "Pensioner")});
    ASSERT_EQ(sentOf("2599").size(), 1);
    // Transfer parameter: date, person, 12, insurer 2, sub-insurer 22, the id list, the fixed
    // description, then 1, 2 and 12.
    EXPECT_EQ(paramValues(sentOf("2599")[0].second),
              (QStringList{"1402/01/06", "77", "12", "2", "22", "6,9", transferDescription, "1", "2", "12"}));
    // After success the chart is reloaded, the filter is dropped, and the current row is the first
    // one of 1402/01/06.
    EXPECT_EQ(sent().last(), (P{"2784", "'1402/01/06','77','12'"}));
    EXPECT_FALSE(list.filtered());
    EXPECT_EQ(list.value(u"sdate"), "1402/01/06"); // the first row of today
}

// Transfer stops at each check in turn: no marked rows gives a message. A sub-insurer of 0 gives
// another message and sends nothing. A server refusal shows its message and the not-sent message
// and keeps the marks.
TEST_F(DentalChart, TransferStopsWithoutRowsInsurerOrTheServersYes) {
    auto w = openFor(77);
    DataSet& list = *w->records();
    click(*w, "BB_Send_To_Reception");
    EXPECT_EQ(ui.messages(), QStringList{emptyTransferMessage});

    // Clears any filter and marks the last row so that a transfer has something to send.
    applyFilter(list, Filter());
    list.last();
    click(*w, "BB_select");
    // No sub-insurer chosen.
    w->filterRecord()->edit();
    w->filterRecord()->fieldByName(u"c_insura_sub").setAsString("0");
    w->filterRecord()->post();
    ui.clear();
    server.clearRequests();
    click(*w, "BB_Send_To_Reception");
    EXPECT_EQ(ui.messages(), QStringList{chooseInsurerMessage});
    EXPECT_TRUE(sent().isEmpty());

    // Refused by the server: the marks stay.
    w->filterRecord()->edit();
    w->filterRecord()->fieldByName(u"c_insura_sub").setAsString("21");
    w->filterRecord()->post();
    ui.clear();
    ui.answers.enqueue(Interaction::Answer::Yes);
    server.answerStatus(2599, "0", "no tariff");
    click(*w, "BB_Send_To_Reception");
    EXPECT_EQ(ui.messages(), (QStringList{"no tariff", notSentMessage}));
    EXPECT_EQ(sent().size(), 1);
    // Only the refused transfer was sent, carrying the new sub-insurer 21 as its fifth value.
    EXPECT_EQ(paramValues(sent()[0].second).at(4), "21");
    EXPECT_EQ(list.value(u"selected"), "1");
}

// Opening and escaping the sub-insurer combo keeps 22. A sub-insurer that belongs to another
// insurer is replaced when the combo gains focus.
TEST_F(DentalChart, EnteringTheSubInsurerKeepsOneOfTheChosenInsurer) {
    auto w = openFor(77);
    auto* tabs = w->findChild<QTabWidget*>("PC");
    tabs->setCurrentIndex(1);
    auto* sub = w->findChild<LookupCombo*>("DBLCB_n_insura_sub");
    QTest::mouseClick(sub, Qt::LeftButton);
    QTest::keyClick(sub, Qt::Key_Escape);
    EXPECT_EQ(w->filterRecord()->value(u"c_insura_sub"), "22");
    // A sub-insurer of another insurer gives way to the insurer's first.
    w->filterRecord()->edit();
    w->filterRecord()->fieldByName(u"c_insura_sub").setAsString("11");
    w->filterRecord()->post();
    w->findChild<QWidget*>("DBE_c_insura")->setFocus();
    // Focus is first put on the insurer box, then a tab focus-in is sent straight to the combo, as
    // when the user tabs into it.
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(sub, &in);
    EXPECT_EQ(w->filterRecord()->value(u"c_insura_sub"), "21");
}

// Switching tabs 1, 0, 1 and then closing sends nothing, shows nothing and keeps the sub-insurer.
// Closing writes the settings file back with the flag and timer lines as they were read.
TEST_F(DentalChart, SwitchingTabsAndClosingPostNothingAndKeepEveryChoice) {
    writeSettings("-1", "15");
    // With the flag -1 the window loads this 2900 list on opening.
    server.answerRows(2900, {{{"cp", "77"}, {"np", "Ali R"}, {"time_c", ""}, {"remain", "0"}}});
    auto w = openFor(77);
    auto* tabs = w->findChild<QTabWidget*>("PC");
    server.clearRequests();
    const QString sub = w->filterRecord()->value(u"c_insura_sub");
    for (int i : {1, 0, 1})
        tabs->setCurrentIndex(i);
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(w->filterRecord()->value(u"c_insura_sub"), sub);
    EXPECT_TRUE(ui.shown.isEmpty());
    w->close();
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_TRUE(ui.shown.isEmpty());
    QFile file(windowLocationSizePath(QStringLiteral("dental_chart_f")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Lines five and six of the CRLF-split file hold the list settings.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 6);
    EXPECT_EQ(lines.mid(4, 2), (QStringList{"-1", "15"}));
}

// Each case rewrites the settings and reopens the window. With the flag on, 2900 is sent once with
// 12 and panel p0 shows. The timer box shows and the timer runs only when the text is a whole
// number of seconds above zero: "15" gives 15000 ms, while "abc" and "0" give neither.
TEST_F(DentalChart, TheRefreshPeriodComesFromTheTimerBox) {
    struct Case {
        const char* text;
        bool boxShown;
        int intervalMs; // 0: no refresh
    };
    for (const Case& c : {Case{"abc", false, 0}, Case{"0", false, 0}, Case{"15", true, 15000}}) {
        SCOPED_TRACE(c.text);
        writeSettings("-1", QLatin1String(c.text));
        server.clearRequests();
        auto w = openFor(77);
        EXPECT_EQ(sentOf("2900"), (QList<P>{P{"2900", "'12'"}}));
        EXPECT_TRUE(w->findChild<QWidget*>("p0")->isVisible());
        EXPECT_EQ(w->findChild<QWidget*>("E_Timer")->isVisible(), c.boxShown);
        EXPECT_EQ(w->refreshTimer()->isActive(), c.intervalMs > 0);
        if (c.intervalMs > 0) {
            EXPECT_EQ(w->refreshTimer()->interval(), c.intervalMs);
        }
    }
    // Switched off: neither the list nor the box.
    writeSettings("0", "15");
    server.clearRequests();
    auto w = openFor(77);
    EXPECT_TRUE(sentOf("2900").isEmpty());
    EXPECT_FALSE(w->findChild<QWidget*>("p0")->isVisible());
    EXPECT_FALSE(w->findChild<QWidget*>("E_Timer")->isVisible());
    EXPECT_FALSE(w->refreshTimer()->isActive());
    // Leaving the box sets the period.
    auto* box = w->findChild<QLineEdit*>("E_Timer");
    box->setText("7");
    // Leaving the box reads its text, so "7" gives 7000 ms and starts the timer even with the list
    // switched off.
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(box, &out);
    EXPECT_EQ(w->refreshTimer()->interval(), 7000);
    EXPECT_TRUE(w->refreshTimer()->isActive());
}

// With right 1091, the second print item loads dental_chart_2.fr3 from FR/dental_chart and
// previews it once. The record list is registered as the report dataset Dental_Chart, and no
// dialog is shown.
TEST_F(DentalChart, PrintShowsTheChosenTemplateOverTheList) {
    grant({"1091"});
    test::RecordingOutput output;
    const QString folder = dir.path() + QStringLiteral("/FR/dental_chart");
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/dental_chart_2.fr3"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A minimal template whose one band prints each Dental_Chart row's service name.
    file.write(R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport Version="6.9">
  <TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" PaperSize="9">
    <TfrxMasterData Name="MasterData1" Height="20" Top="20" Width="718" DataSetName="Dental_Chart">
      <TfrxMemoView Name="Memo1" Width="300" Height="20" Text="[Dental_Chart.&#34;ns&#34;]"/>
    </TfrxMasterData>
  </TfrxReportPage>
</TfrxReport>
)");
    file.close();
    auto w = openFor(77);
    w->findChild<QAction*>("MN_Print_2_Show")->trigger();
    EXPECT_EQ(output.calls, QStringList{"preview"});
    EXPECT_EQ(FR_All().fileName(), folder + QStringLiteral("/dental_chart_2.fr3"));
    EXPECT_EQ(reportDataSets().find(QStringLiteral("Dental_Chart")), w->records());
    EXPECT_TRUE(ui.shown.isEmpty());
}

// Without rights 1031 and 1032 the check-up and referral items are hidden; granting both shows
// them. The first window sits in its own scope so it is destroyed before the second opens.
TEST_F(DentalChart, CheckUpAndReferralsAreOfferedOnlyToTheirHolders) {
    {
        auto w = openFor(77);
        EXPECT_FALSE(w->findChild<QAction*>("MN_Checkup")->isVisible());
        EXPECT_FALSE(w->findChild<QAction*>("MN_References")->isVisible());
    }
    grant({"1031", "1032"});
    auto w = openFor(77);
    EXPECT_TRUE(w->findChild<QAction*>("MN_Checkup")->isVisible());
    EXPECT_TRUE(w->findChild<QAction*>("MN_References")->isVisible());
}
