/*
 * Drives the dental laboratory order window Tden_lab_f through its widgets against a fake server
 * and checks each request it sends as an id paired with its quoted parameter text. The fixture
 * sets the session prefix, fills the lookup tables, registers answers for the requests the window
 * sends on opening and writes the form's settings file, which decides tab captions and visibility.
 * Each test opens a window, picks a row or person, clicks or types, then compares sent() or
 * sentOf() with exact parameter lists. Server answers and ui.answers must be queued before the
 * action that uses them. clearRequests() empties the record so a check sees only the step under
 * test.
 */
#include "core/base/inifile.h"
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/report/reportengine.h"
#include "core/report/reportsources.h"
#include "core/session/optionfiles.h"
#include "core/ui/datagrid.h"
#include "core/ui/lookupcombo.h"
#include "core/ui/openers.h"
#include "core/ui/reportprint.h"
#include "dental/internal/den_lab_f.h"
#include "tests/dental/dentalfixture.h"
#include "tests/support/filereplacements.h"
#include "tests/support/modalwindows.h"

#include <QAction>
#include <QApplication>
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

// The seven values that lead every request. SetUp copies it into the session, so the first seven
// values of any save must equal it; its fifth and sixth values match the computer name and IP
// placeholder set there.
const QString prefix = QStringLiteral("'TOK','12','1','2','PC','Machine#IP','mid'");

// One order row in the shape the list request returns. Laboratory is 31, expert 12, service 501,
// count 2, amounts 500000 and teeth "1,2" in UR. Only the key, person code and person name vary,
// so tests tell rows apart by id and cp.
Row order(const char* id, const char* cp, const char* np) {
    return Row{{"id_den_lab", id},     {"cp_den_lab", "31"},   {"cp_expert", "12"},   {"cp_tec", "41"},
               {"cp", cp},             {"np", np},             {"cs", "501"},         {"inum", "0"},
               {"onum", "2"},          {"a_cost", "500000"},   {"a_differ", "0"},     {"cost", "500000"},
               {"sdate", "1402/01/06"}, {"deliver_date", "1402/01/12"}, {"alarm_date", "1402/01/11"},
               {"received_date", ""},  {"deliver_date_to_per", ""}, {"return_num", "0"}, {"ext_id", "0"},
               {"finish", "False"},    {"f_num", "0"},         {"d_num", "0"},        {"UR", "1,2"},
               {"UL", ""},             {"LL", ""},             {"LR", ""},            {"descr", "crown"},
               {"c_color", "3"},       {"ins_np", "admin"},    {"ins_t", "1402/01/06 10:00"},
               {"edi_np", ""},         {"edi_t", ""}};
}

class DenLab : public test::DentalTest {
protected:
    // chosenPerson and the tooth picker's result are statics that outlive a window, so they are
    // reset here to keep one test's choice out of the next. The settings give tab 0 a caption and
    // leave tab 3's caption empty, which hides that tab.
    void SetUp() override {
        DentalTest::SetUp();
        Login_Session().sessionPrefix = prefix;
        Login_Session().computerName = QStringLiteral("PC");
        Login_Session().machineIpPlaceholder = QStringLiteral("Machine#IP");
        Tden_lab_f::chosenPerson() = 0;
        openerResults().toothNumbers.reset();
        fill(mainTables().CDS_den_lab, {"cp", "n_den_lab"}, {{"31", "Lab Pars"}, {"32", "Lab Sina"}});
        fill(mainTables().CDS_expert, {"cp", "vo", "name_expert"},
             {{"12", "3", "Dr Self"}, {"8", "12", "Dr Other"}, {"9", "4", "Dr abcde"}});
        fill(mainTables().CDS_ser, {"cs", "ns"}, {{"501", "Crown"}, {"502", "Bridge"}});
        // Requests 1526, 1538 and 2764 are the three the window sends on opening, so their answers
        // must exist before open(); 2764 returns the two order rows.
        server.answerRows(1526, {{{"cs", "501"}, {"ns", "Crown"}}, {{"cs", "502"}, {"ns", "Bridge"}}});
        server.answerRows(1538, {{{"c_combo", "3"}, {"n_combo", "A2"}}});
        server.answerRows(2764, {order("301", "77", "Ali R"), order("302", "78", "Sara K")});
        writeSettings({{"TS_P00_00", "سفارش"}, {"TS_P00_01", "a"}, {"TS_P00_02", "b"}, {"TS_P00_03", ""},
                       {"TS_P00_04", "d"}});
    }

    // Writes each pair under the "Form" section of the window's settings file. The folder is
    // created first so the ini has a place to be written.
    void writeSettings(const QList<std::pair<QString, QString>>& keys) {
        QDir().mkpath(windowTempFolder("den_lab_f"));
        IniFile ini(Tden_lab_f::settingsPath());
        for (const auto& [key, value] : keys)
            ini.writeString("Form", key, value);
    }

    // The window is shown because tests check visibility, tab state and geometry. It is held in a
    // unique_ptr, so assigning a new window to w destroys the old one.
    std::unique_ptr<Tden_lab_f> open() {
        auto w = std::make_unique<Tden_lab_f>();
        w->show();
        return w;
    }
    // An ASSERT in a void helper only returns from the helper, not the test. The name is streamed
    // so a failure says which button was missing.
    static void click(QWidget& w, const char* name) {
        auto* b = w.findChild<QPushButton*>(QLatin1String(name));
        ASSERT_TRUE(b) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // Sends a focus-out straight to the box, which runs its on-exit handling (such as repricing
    // after a count change) without moving focus to another widget.
    static void leave(QWidget* box) {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(box, &out);
    }
    // selectAll first makes the typed text replace the box's value instead of being appended to
    // it.
    static void type(QWidget& w, const char* name, const QString& text) {
        auto* box = w.findChild<QLineEdit*>(QLatin1String(name));
        ASSERT_TRUE(box) << name;
        box->selectAll();
        QTest::keyClicks(box, text);
    }
    // Keeps only the requests with this id, in the order they were sent, so a step that also
    // reloads the list can be checked for one request.
    QList<P> sentOf(const char* id) const {
        QList<P> out;
        for (const P& p : sent())
            if (p.first == QLatin1String(id))
                out << p;
        return out;
    }
    // The person 77 chosen from the list's first row.
    void chooseFirstRow(Tden_lab_f& w) {
        // Moves the orders to their first record, then double-clicks cell (0,0). That takes the
        // row's person, cp 77, as the chosen person, as the insert test confirms.
        auto* grid = w.findChild<DataGrid*>("DBG_den_lab");
        w.orders()->first();
        emit grid->doubleClicked(grid->model()->index(0, 0));
    }
};

} // namespace

// Opening sends the service list for expert 12, request 1538 with the prefix and three more
// values, and the day's list with an empty key, the session day and the expert code. Closing must
// send nothing and must leave the options file behind.
TEST_F(DenLab, OpeningListsTheDayAndTabsAndClosingSendNothingElse) {
    auto w = open();
    EXPECT_EQ(sent(), (QList<P>{P{"1526", "'12'"}, P{"1538", prefix + ",'32','0','0'"},
                                P{"2764", "'','1402/01/06','12'"}}));
    EXPECT_EQ(w->orders()->recordCount(), 2);
    auto* pages = w->findChild<QTabWidget*>("PC_00");
    EXPECT_EQ(pages->tabText(0), "سفارش");
    EXPECT_TRUE(pages->isTabVisible(0));
    EXPECT_TRUE(pages->isTabVisible(2));
    EXPECT_FALSE(pages->isTabVisible(3));
    EXPECT_FALSE(pages->isTabVisible(5));
    EXPECT_TRUE(ui.messages().isEmpty());

    // Two rows: the first sky blue, the second not.
    auto* grid = w->findChild<DataGrid*>("DBG_den_lab");
    // With two rows the first is painted sky blue and the second not. The next test shows a single
    // row gets no colour.
    EXPECT_EQ(grid->backgroundAt(0, 0), skyBlue);
    EXPECT_EQ(grid->backgroundAt(1, 0), std::nullopt);

    // Clearing before the tab change isolates the one request the fifth tab sends when shown,
    // which carries only the prefix.
    server.clearRequests();
    server.answerRows(5014, {{{"x", "1"}}});
    pages->setCurrentIndex(4);
    EXPECT_EQ(sent(), (QList<P>{P{"5014", prefix}}));
    pages->setCurrentIndex(0);
    server.clearRequests();
    // Closing sends nothing and leaves the edit record with an empty key.
    w->close();
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(w->order()->value(u"id_den_lab"), QString());
    EXPECT_TRUE(QFileInfo::exists(Tden_lab_f::optionPath()));
}

TEST_F(DenLab, AOneRowListHasNoStripes) {
    server.answerRows(2764, {order("301", "77", "Ali R")});
    auto w = open();
    EXPECT_EQ(w->findChild<DataGrid*>("DBG_den_lab")->backgroundAt(0, 0), std::nullopt);
}

// With no settings file the window shows one message naming the missing path but still opens. Tab
// 0 stays visible, tab 1 is hidden, and search while typing defaults to on.
TEST_F(DenLab, WithoutTheSettingsFileTheWindowSaysSoOpensAndItsCloseWritesTheOptions) {
    QFile::remove(Tden_lab_f::settingsPath());
    auto w = open();
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("No File \n\r") + Tden_lab_f::settingsPath()});
    EXPECT_TRUE(w->isVisible());
    auto* pages = w->findChild<QTabWidget*>("PC_00");
    EXPECT_TRUE(pages->isTabVisible(0));
    EXPECT_FALSE(pages->isTabVisible(1));
    EXPECT_TRUE(w->searchWhileTyping());
    EXPECT_FALSE(QFileInfo::exists(Tden_lab_f::optionPath()));
    // The options folder is created so close() can write there. FileReplacements counts how many
    // times the file at that path is replaced.
    QDir().mkpath(QFileInfo(Tden_lab_f::optionPath()).absolutePath());
    test::FileReplacements replacements(Tden_lab_f::optionPath());
    w->close();
    // A count of 1 shows the window bounds and the typing switch are written in a single
    // replacement.
    EXPECT_EQ(replacements.count(), 1); // the bounds and the switch together
    IniFile written(Tden_lab_f::optionPath());
    // The switch's on state is stored as "-1", a value denLabFlag also reads as on.
    EXPECT_EQ(written.readString("Search_Per_On_Change_den_lab_f", "Enabled", ""), "-1");
    EXPECT_FALSE(written.readString("Form", "Width", "").isEmpty());
}

// With no person chosen, Insert only shows a message. Insert stays enabled and Save disabled, so
// the window never enters edit mode.
TEST_F(DenLab, InsertWithoutAPersonIsRefused) {
    auto w = open();
    click(*w, "BB_Insert");
    EXPECT_EQ(ui.messages(), QStringList{" لطفا شخص انتخاب شود "});
    EXPECT_TRUE(w->findChild<QPushButton*>("BB_Insert")->isEnabled());
    EXPECT_FALSE(w->findChild<QPushButton*>("BB_Save")->isEnabled());
}

// The saved request has 34 values: the 7-value prefix plus the 27 from denLabSaveValues. Value 7
// is "0", the key of a new order; typed "750,000" goes out as "750000"; "1.5" is sent unchanged.
TEST_F(DenLab, ANewOrderGoesOutWith34ValuesAndPlainNumbers) {
    auto w = open();
    chooseFirstRow(*w);
    EXPECT_EQ(Tden_lab_f::chosenPerson(), 77);
    EXPECT_EQ(programState().selected_np, "Ali R");
    EXPECT_EQ(w->findChild<QLineEdit*>("E_selected_np")->text(), "Ali R");
    EXPECT_EQ(w->findChild<QLineEdit*>("DBE_descr")->text(), "crown");
    EXPECT_EQ(w->findChild<LookupCombo*>("DBLCB_n_den_lab")->currentText(), "Lab Pars");

    // Insert starts a blank record: sdate takes the session day, onum 1 and descr empty. The
    // buttons flip so Save becomes the action and Insert is disabled.
    click(*w, "BB_Insert");
    EXPECT_EQ(w->order()->value(u"sdate"), "1402/01/06");
    EXPECT_EQ(w->order()->value(u"onum"), "1");
    EXPECT_EQ(w->order()->value(u"descr"), "");
    EXPECT_FALSE(w->findChild<QPushButton*>("BB_Insert")->isEnabled());
    EXPECT_TRUE(w->findChild<QPushButton*>("BB_Save")->isEnabled());
    type(*w, "DBE_cp_den_lab", "31");
    type(*w, "DBE_cp_expert", "12");
    type(*w, "DBE_cs", "501");
    type(*w, "DBE_onum", "1.5");
    type(*w, "DBE_a_cost", "750,000");
    type(*w, "DBE_descr", "bridge");
    w->findChild<QCheckBox*>("DBCB_finish")->setChecked(true);

    server.clearRequests();
    server.answerStatus(2761, "900");
    // The save asks before sending, so the Yes answer must be queued before the click.
    ui.answers.enqueue(Interaction::Answer::Yes);
    click(*w, "BB_Save");
    EXPECT_EQ(ui.of("ask"), QStringList{"  Insert Record ? : \n\r ثبت جدید "});
    ASSERT_EQ(sentOf("2761").size(), 1);
    const QStringList values = paramValues(sentOf("2761")[0].second);
    ASSERT_EQ(values.size(), 34);
    EXPECT_EQ(values.mid(0, 7), (QStringList{"TOK", "12", "1", "2", "PC", "Machine#IP", "mid"}));
    EXPECT_EQ(values.mid(7, 11), (QStringList{"0", "31", "12", "", "77", "501", "0", "1.5", "750000", "0", "0"}));
    // Index 24 is value 17 of the save list, the finish flag. The checked box goes out as "-1".
    // Index 31 is value 24, the description.
    EXPECT_EQ(values[24], "-1");
    EXPECT_EQ(values[31], "bridge");
    // The list of the day again, and the buttons back.
    EXPECT_EQ(sent().last(), (P{"2764", "'','1402/01/06','12'"}));
    EXPECT_TRUE(w->findChild<QPushButton*>("BB_Insert")->isEnabled());
    EXPECT_FALSE(w->findChild<QPushButton*>("BB_Save")->isEnabled());
}

// setRecNo(2) selects the second row, key 302 and person 78. BB_update takes that key as editedKey
// and the row's person as the chosen person. Answering No to the question sends nothing. Answering
// Yes sends 2762, whose values 7 to 12 are the key, laboratory, expert, technician, person and
// service.
TEST_F(DenLab, AnUpdateSendsItsKeyAndOneLeftOpenAtCloseIsDropped) {
    auto w = open();
    w->orders()->setRecNo(2);
    click(*w, "BB_update");
    EXPECT_EQ(w->editedKey(), 302);
    EXPECT_EQ(Tden_lab_f::chosenPerson(), 78);
    server.clearRequests();
    server.answerStatus(2762, "1");
    ui.answers.enqueue(Interaction::Answer::No);
    click(*w, "BB_Save");
    EXPECT_EQ(ui.of("ask"), QStringList{"  update Record ? : \n\r ویرایش رکورد "});
    EXPECT_TRUE(sent().isEmpty());
    ui.answers.enqueue(Interaction::Answer::Yes);
    click(*w, "BB_Save");
    ASSERT_EQ(sentOf("2762").size(), 1);
    EXPECT_EQ(paramValues(sentOf("2762")[0].second).mid(7, 6),
              (QStringList{"302", "31", "12", "41", "78", "501"}));

    // Left open at close: the next opening inserts.
    click(*w, "BB_update");
    w->close();
    w = open();
    EXPECT_EQ(w->editedKey(), 0);
    click(*w, "BB_Insert");
    server.clearRequests();
    server.answerStatus(2761, "901");
    ui.answers.enqueue(Interaction::Answer::Yes);
    click(*w, "BB_Save");
    EXPECT_EQ(sentOf("2761").size(), 1);
    EXPECT_TRUE(sentOf("2762").isEmpty());
    EXPECT_EQ(paramValues(sentOf("2761")[0].second)[7], "0");
}

// Cancel ends the insert and restores the buttons. The first delete, with no Yes queued, only asks
// (naming key 301) and sends nothing. The second, answered Yes, sends 2763 with the key and expert
// code, then reloads the day's list.
TEST_F(DenLab, CancelAndDelete) {
    auto w = open();
    chooseFirstRow(*w);
    click(*w, "BB_Insert");
    click(*w, "BB_Cancel");
    EXPECT_TRUE(w->findChild<QPushButton*>("BB_Insert")->isEnabled());
    EXPECT_FALSE(w->findChild<QPushButton*>("BB_Cancel")->isEnabled());
    server.clearRequests();
    w->orders()->first();
    click(*w, "BB_Del");
    EXPECT_EQ(ui.of("ask").last(), "  Delete Record :  301   ? ");
    EXPECT_TRUE(sent().isEmpty());
    server.answerStatus(2763, "1");
    ui.answers.enqueue(Interaction::Answer::Yes);
    click(*w, "BB_Del");
    EXPECT_EQ(sent(), (QList<P>{P{"2763", "'301','12'"}, P{"2764", "'','1402/01/06','12'"}}));
}

// Leaving the count box sends tariff request 1561 with the nine values of denLabTariffValues. The
// answer's last row, 250000, times the count 3 gives 750000 for both a_cost and cost, with
// a_differ 0; the cost box shows it as "750,000". Adding a surplus of 50000 raises cost to 800000.
TEST_F(DenLab, TheTariffPricesTheCountAndTheSurplusAddsToTheTotal) {
    auto w = open();
    chooseFirstRow(*w);
    click(*w, "BB_Insert");
    type(*w, "DBE_cp_den_lab", "31");
    type(*w, "DBE_cp_expert", "12");
    type(*w, "DBE_cs", "501");
    server.clearRequests();
    server.answerRows(1561, {{{"a_cost", "100000"}}, {{"a_cost", "250000"}}});
    type(*w, "DBE_onum", "3");
    leave(w->findChild<QLineEdit*>("DBE_onum"));
    EXPECT_EQ(sent(), (QList<P>{P{"1561", "'1402/01/06','77','501','0','0','12','31','0','12'"}}));
    EXPECT_EQ(w->order()->value(u"a_cost"), "750000");
    EXPECT_EQ(w->order()->value(u"cost"), "750000");
    EXPECT_EQ(w->order()->value(u"a_differ"), "0");
    EXPECT_EQ(w->findChild<QLineEdit*>("DBE_cost")->text(), "750,000");

    type(*w, "DBE_a_differ", "50000");
    leave(w->findChild<QLineEdit*>("DBE_a_differ"));
    EXPECT_EQ(w->order()->value(u"cost"), "800000");

    // No tariff row: the amounts stay. A count of 0 asks nothing.
    server.answerRows(1561, QList<Row>{});
    leave(w->findChild<QLineEdit*>("DBE_onum"));
    EXPECT_EQ(w->order()->value(u"a_cost"), "750000");
    server.clearRequests();
    type(*w, "DBE_onum", "0");
    leave(w->findChild<QLineEdit*>("DBE_onum"));
    EXPECT_TRUE(sent().isEmpty());
}

// Closing the tooth picker without choosing keeps UR "5" and count 1 and sends nothing.
TEST_F(DenLab, ACancelledToothPickerKeepsTheTeethAndAnOkTakesThem) {
    auto w = open();
    chooseFirstRow(*w);
    click(*w, "BB_Insert");
    type(*w, "DBE_UR", "5");
    type(*w, "DBE_onum", "1");
    server.clearRequests();
    EXPECT_TRUE(test::runClosingModal([&] { click(*w, "BB_Select_Tooth_Number"); }));
    EXPECT_EQ(w->order()->value(u"UR"), "5");
    EXPECT_EQ(w->order()->value(u"onum"), "1");
    EXPECT_TRUE(sent().isEmpty());

    server.answerRows(1561, {{{"a_cost", "250000"}}});
    // Picking BB_16 and BB_17 and then OK fills UL with "7,6" and empties UR. The count becomes 2,
    // one per tooth, and repricing gives 250000 × 2 = 500000.
    test::runClosingModal([&] { click(*w, "BB_Select_Tooth_Number"); },
                          [](QWidget* picker) {
                              QTest::mouseClick(picker->findChild<QPushButton*>("BB_16"), Qt::LeftButton);
                              QTest::mouseClick(picker->findChild<QPushButton*>("BB_17"), Qt::LeftButton);
                              QTest::mouseClick(picker->findChild<QPushButton*>("BB_OK"), Qt::LeftButton);
                          });
    EXPECT_EQ(w->order()->value(u"UL"), "7,6");
    EXPECT_EQ(w->order()->value(u"UR"), "");
    EXPECT_EQ(w->order()->value(u"onum"), "2");
    EXPECT_EQ(sentOf("1561").size(), 1);
    EXPECT_EQ(w->order()->value(u"a_cost"), "500000");
}

// Double-clicking the key-or-date box lists by date when the text has the date shape, by key when
// it is all digits, and sends nothing otherwise; denLabKeyOrDate makes the same choice.
TEST_F(DenLab, TheListBoxesAndStateButtons) {
    auto w = open();
    auto* keyOrDate = w->findChild<QLineEdit*>("E_Search_Id_or_Date");
    const std::pair<const char*, QList<P>> cases[] = {
        {"1402/01/05", {P{"2764", "'','1402/01/05','12'"}}},
        {"125", {P{"2764", "'125','','12'"}}},
        {"abc", {}}};
    for (const auto& [typed, expected] : cases) {
        server.clearRequests();
        keyOrDate->setText(QString::fromUtf8(typed));
        QTest::mouseDClick(keyOrDate, Qt::LeftButton);
        EXPECT_EQ(sent(), expected) << typed;
    }
    server.clearRequests();
    // Each state button sends 2768 with "1" in its own slot (denLabStateValues) followed by the
    // expert code.
    click(*w, "BB_received_date_is_null");
    click(*w, "BB_deliver_date_to_per_is_null");
    click(*w, "BB_not_finished");
    EXPECT_EQ(sent(), (QList<P>{P{"2768", "'1','','','12'"}, P{"2768", "'','1','','12'"},
                                P{"2768", "'','','1','12'"}}));
    EXPECT_EQ(w->findChild<QPushButton*>("BB_received_date_is_null")->text(), "دریافت نشده");

    server.clearRequests();
    // Enter in the expert box shows a message for a non-number. For a number it sends 2766 with
    // that code and the session expert.
    auto* expert = w->findChild<QLineEdit*>("E_cp_expert");
    expert->setText("x");
    QTest::keyClick(expert, Qt::Key_Return);
    EXPECT_EQ(ui.messages().last(), " no cp_expert to select");
    expert->setText("12");
    QTest::keyClick(expert, Qt::Key_Return);
    EXPECT_EQ(sent(), (QList<P>{P{"2766", "'12','12'"}}));
}

// The first trigger has no Yes queued and sends nothing. With Yes it sends 2760 with the 18 values
// of denLabTakeOverValues, then reloads the list. Its fifth and sixth values are the fixed words
// machine_nm and machine_ip, not the session's computer name and IP placeholder.
TEST_F(DenLab, TakingOverFromReceptionAsksAndSends18Values) {
    auto w = open();
    server.clearRequests();
    w->findChild<QAction*>("MN_Recive_From_Reception")->trigger();
    EXPECT_EQ(ui.of("ask"), QStringList{"   دریافت موارد لابراتواری از پذیرش انجام شود ؟  "});
    EXPECT_TRUE(sent().isEmpty());
    server.answerStatus(2760, "4");
    ui.answers.enqueue(Interaction::Answer::Yes);
    w->findChild<QAction*>("MN_Recive_From_Reception")->trigger();
    ASSERT_EQ(sentOf("2760").size(), 1);
    EXPECT_EQ(sentOf("2760")[0].second,
              "'TOK','12','1','2','machine_nm','machine_ip','mid','1402/01/06','1402/01/06','','','','','','','','',''");
    EXPECT_EQ(sent().last().first, "2764");
}

// With no person chosen, the reception button only shows a message. After choosing and inserting,
// it sends 2654 with "0", the person and the expert, then shows the reception grid. Activating
// that grid's second row sets the order's ext_id to 7002 and hides the grid.
TEST_F(DenLab, TheReceptionLinkSetsTheOrdersReceptionRow) {
    auto w = open();
    click(*w, "BB_Reception_id");
    EXPECT_EQ(ui.messages(), QStringList{" لطفا شخص انتخاب شود "});
    chooseFirstRow(*w);
    click(*w, "BB_Insert");
    server.clearRequests();
    server.answerRows(2654, {{{"id_reception", "7001"}, {"ns", "Crown"}}, {{"id_reception", "7002"}, {"ns", "Bridge"}}});
    click(*w, "BB_Reception_id");
    EXPECT_EQ(sent(), (QList<P>{P{"2654", "'0','77','12'"}}));
    auto* grid = w->findChild<DataGrid*>("DBG_Reception");
    EXPECT_TRUE(grid->isVisible());
    // The grid's geometry is mapped into window coordinates to check the popup lies inside the
    // window's rectangle.
    EXPECT_TRUE(w->rect().contains(grid->geometry().translated(grid->parentWidget()->mapTo(w.get(), QPoint()))));
    w->findChild<DataGrid*>("DBG_Reception")->table()->setRecNo(2);
    emit grid->activated();
    EXPECT_EQ(w->order()->value(u"ext_id"), "7002");
    EXPECT_FALSE(grid->isVisible());
}

// Text shaped like a date in the person search shows "show list" and sends no search. With the
// typing switch on, each keystroke sends 2467, so "Re" sends two. Activating a result chooses
// person 90, fills E_cp, requests that person's orders with 2765 and clears the search box.
TEST_F(DenLab, PersonSearchSkipsDatesAndFollowsTheTypingSwitch) {
    auto w = open();
    auto* search = w->findChild<QLineEdit*>("E_Search_Per");
    server.clearRequests();
    search->setText("1402/01/05");
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_EQ(ui.messages(), QStringList{"show list"});
    EXPECT_TRUE(sent().isEmpty());

    server.answerRows(2467, {{{"cp", "90"}, {"np", "Reza M"}}});
    server.answerRows(2765, {order("305", "90", "Reza M")});
    search->clear();
    QTest::keyClicks(search, "Re");
    EXPECT_EQ(sentOf("2467").size(), 2); // each keystroke while the switch is on
    auto* grid = w->findChild<DataGrid*>("DBG_Per");
    EXPECT_TRUE(grid->isVisible());
    emit grid->activated();
    EXPECT_EQ(Tden_lab_f::chosenPerson(), 90);
    EXPECT_EQ(programState().selected_cp, 90);
    EXPECT_EQ(w->findChild<QLineEdit*>("E_cp")->text(), "90");
    EXPECT_EQ(sent().last(), (P{"2765", "'90','12'"}));
    EXPECT_TRUE(search->text().isEmpty());
    w->close();

    // Off: only Enter and Ctrl+S search.
    IniFile options(Tden_lab_f::optionPath());
    // Options are read when a window opens, so the switch written here only takes effect in the
    // window opened next.
    options.writeBool("Search_Per_On_Change_den_lab_f", "Enabled", false);
    w = open();
    search = w->findChild<QLineEdit*>("E_Search_Per");
    server.clearRequests();
    QTest::keyClicks(search, "Re");
    EXPECT_TRUE(sentOf("2467").isEmpty());
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_EQ(sentOf("2467").size(), 1);
    w->findChild<QAction*>("MN_Search_Per")->trigger();
    EXPECT_EQ(sentOf("2467").size(), 2);
    // A person search sends the text, "20" and the expert code.
    EXPECT_EQ(sentOf("2467")[0].second, "'Re','20','12'");
    // The person stays for the session.
    w->close();
    w = open();
    // The chosen person survives the window, so a fresh window shows code 90 again.
    EXPECT_EQ(w->findChild<QLineEdit*>("E_selected_cp")->text(), "90");
}

// Expert search "12" matches two rows: one whose display order vo is 12 and one whose code is 12.
// "abc" matches one, and activating it sets cp_expert to 9, hides the grid and clears the box.
// Service search "Brid" leaves one row, and activating it sets cs to 502.
TEST_F(DenLab, ExpertAndServiceSearchesFilterTheirLists) {
    auto w = open();
    chooseFirstRow(*w);
    auto* expert = w->findChild<QLineEdit*>("E_Search_Expert");
    auto* grid = w->findChild<DataGrid*>("DBG_Expert");
    QTest::keyClicks(expert, "12");
    ASSERT_TRUE(grid->isVisible());
    EXPECT_EQ(grid->table()->recordCount(), 2); // display order 12 or code 12
    expert->clear();
    QTest::keyClicks(expert, "abc");
    EXPECT_EQ(grid->table()->recordCount(), 1);
    emit grid->activated();
    EXPECT_EQ(w->order()->value(u"cp_expert"), "9");
    EXPECT_FALSE(grid->isVisible());
    EXPECT_TRUE(expert->text().isEmpty());

    auto* service = w->findChild<QLineEdit*>("E_Search_Ser");
    auto* serGrid = w->findChild<DataGrid*>("DBG_Ser");
    QTest::keyClicks(service, "Brid");
    ASSERT_TRUE(serGrid->isVisible());
    EXPECT_EQ(serGrid->table()->recordCount(), 1);
    emit serGrid->activated();
    EXPECT_EQ(w->order()->value(u"cs"), "502");
    EXPECT_FALSE(serGrid->isVisible());
}

// Writes a minimal report template at the path named by denLabTemplate(2) under FR/den_lab_f. Its
// master band reads dataset DB_den_lab. Triggering "Print" prints once, loads that file, and
// registers the window's orders under DB_den_lab so the template finds its data.
TEST_F(DenLab, PrintTwoPrintsItsTemplateOverTheOrderList) {
    test::DentalTest::grant({"1091"});
    test::RecordingOutput output;
    const QString folder = dir.path() + QStringLiteral("/FR/den_lab_f");
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/den_lab_f_2.fr3"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport Version="6.9">
  <TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" PaperSize="9">
    <TfrxMasterData Name="MasterData1" Height="20" Top="20" Width="718" DataSetName="DB_den_lab">
      <TfrxMemoView Name="Memo1" Width="300" Height="20" Text="[DB_den_lab.&#34;np&#34;]"/>
    </TfrxMasterData>
  </TfrxReportPage>
</TfrxReport>
)");
    file.close();
    auto w = open();
    auto* item = w->findChild<QAction*>("MN_P_2_Print");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->text(), "Print");
    item->trigger();
    EXPECT_EQ(output.calls, QStringList{"print"});
    EXPECT_EQ(FR_All().fileName(), folder + QStringLiteral("/den_lab_f_2.fr3"));
    EXPECT_EQ(reportDataSets().find("DB_den_lab"), w->orders());
}
