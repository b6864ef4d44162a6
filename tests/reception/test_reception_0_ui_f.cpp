/*
 * Tests the reception editor window Treception_0_ui_f. Covered here: pricing, checking, saving and
 * reloading new and stored receptions; repricing on list clicks; person search; money rights;
 * unsaved-edit questions; server and client checks; the tooth chart and tooth box; printing;
 * window size and layout. The ReceptionEditor fixture adds a chosen person 500 and expert 7, turns
 * header mode on and queues an answer for each request the window makes. Tests drive widgets by
 * object name and compare id sequences through sentIds and idsFrom. PrintedPages stands in as the
 * report output while it exists and keeps the texts of the first prepared page.
 */
#include "core/base/inifile.h"
#include "core/base/programstate.h"
#include "core/report/reportengine.h"
#include "core/report/reportsources.h"
#include "core/ui/datagrid.h"
#include "core/ui/formoptions.h"
#include "core/ui/lookupcombo.h"
#include "core/ui/quickperson.h"
#include "core/ui/reportprint.h"
#include "core/ui/toothdelegate.h"
#include "reception/internal/reception_0_ui_f.h"
#include "reception/internal/receptionceiling.h"
#include "reception/internal/toothchart.h"
#include "reception/reception.h"
#include "tests/reception/receptionfixture.h"
#include "tests/support/combochoice.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTest>

using namespace kv;
using namespace kv::test;

namespace {

// Keeps the pages Print_Report prepared for the printer.
class PrintedPages : public ReportOutput {
public:
    // Installs itself as the report output and keeps the previous one, which the destructor puts
    // back; an instance must therefore live only as long as the test needing it.
    PrintedPages() : m_previous(setReportOutput(this)) {}
    ~PrintedPages() override { setReportOutput(m_previous); }
    // Only page 0's texts are kept, and both preview and print keep them.
    void preview(Report& report) override { texts = report.prepare().pages.value(0).texts(); }
    void print(Report& report, bool) override { texts = report.prepare().pages.value(0).texts(); }
    void design(const QString&) override {}
    QStringList texts;

private:
    ReportOutput* m_previous;
};

class ReceptionEditor : public ReceptionTest {
protected:
    void SetUp() override {
        ReceptionTest::SetUp();
        // Settings, ceiling state and the hand-off are cleared so a reception id left by an
        // earlier test does not open a stored reception.
        mainTables().settings = {};
        mainTables().settings.act_use_reception_hdr = true;
        receptionCeilingState() = {};
        receptionHandOff() = {};
        ProgramState& s = programState();
        // A chosen person makes a new reception start when the window opens;
        // WithoutAChosenPersonNoReceptionIsStartedForTheLastOne clears these to test the opposite.
        s.selected_cp = 500;
        s.selected_np = QStringLiteral("Ali Rezaei");
        s.selected_cp_expert = 7;
        server.answerRows(2541, {{{"cp", "500"}, {"np", "Ali Rezaei"}, {"fvalue", "card"}}});
        server.answerRows(2540, {{{"c_insura", "1"},
                                  {"c_insura_sub", "11"},
                                  {"insura_p_person", "0"},
                                  {"use_percentage", "False"},
                                  {"n_insura", "Azad"},
                                  {"insura_ceiling", "False"},
                                  {"continue_when_insura_ceiling_finished", "True"},
                                  {"tday", "1402/12/29"}}});
        server.answerRows(1556, {{{"cs", "101"}, {"ns", "Visit"}}, {{"cs", "102"}, {"ns", "Filling"}}});
        server.answerRows(1501, {{{"cs", "101"}, {"ns", "Visit"}, {"lab", "False"}},
                                 {{"cs", "102"}, {"ns", "Filling"}, {"lab", "False"}}});
        server.answerStatus(1554, "2");
        server.answerRows(1530, {{{"insura_p_person", "0"},
                                  {"expert_perc", "0"},
                                  {"expert_ser_perc", "0"},
                                  {"technician_perc", "0"},
                                  {"technician_ser_perc", "0"},
                                  {"a_cost", "100000"},
                                  {"a_insura", "70000"},
                                  {"a_person", "30000"},
                                  {"a_insura1", "0"},
                                  {"a_insura2", "0"},
                                  {"a_discount", "0"},
                                  {"a_discount1", "0"},
                                  {"a_differ", "0"},
                                  {"a_tax", "0"},
                                  {"a_expert", "0"},
                                  {"a_lab", "0"},
                                  {"a_help", "0"},
                                  {"a_round", "0"},
                                  {"cost", "30000"}}});
        server.answerRows(2671, {{{"remain_insura_ceiling", "0"},
                                  {"c_insura_ceiling", "9"},
                                  {"insura_p_person", "0"},
                                  {"has_insura_ceiling", "False"}}});
        // These ids are answered with status "1"; ASoftCheckRefusalAsksOnceAndNoStopsTheRow
        // replaces 3616 with "0" to get a refusal.
        for (int id : {3616, 3617, 3615, 3618, 3611, 3613, 3612, 3614, 3628})
            server.answerStatus(id, "1");
        // 3621 and 3622 both return 120, the same header id the 2542 reload answers with. 3627
        // returns 9001, the first stored row's id.
        server.answerStatus(3621, "120");
        server.answerStatus(3622, "120");
        server.answerStatus(3627, "9001");
        server.answerRows(2542,
                          {{{"id_hdr", "120"}, {"cp", "500"}, {"sdate", "1402/05/10"}, {"cp_expert", "7"}}});
        server.answerRows(2543, {stored("9001", "101"), stored("9002", "102")});
    }

    // A stored row of header 120 with the given id and service; both fixture rows share the same
    // 100000/70000/30000 amounts.
    static Row stored(const QString& id, const QString& cs) {
        return {{"id_reception", id},
                {"id_hdr", "120"},
                {"c_insura", "1"},
                {"c_insura_sub", "11"},
                {"cs", cs},
                {"onum", "1"},
                {"a_cost", "100000"},
                {"a_insura", "70000"},
                {"a_person", "30000"},
                {"cost", "30000"},
                {"payment", "0"},
                {"canceled", "False"},
                {"LNUM", ""}};
    }

    std::unique_ptr<Treception_0_ui_f> open() {
        auto window = std::make_unique<Treception_0_ui_f>();
        window->show();
        return window;
    }

    // Focus is set first and textEdited is emitted by hand, because setText alone does not emit
    // textEdited in Qt, and the window reacts to user edits.
    static void type(QWidget& w, const char* name, const QString& text) {
        QLineEdit* box = child<QLineEdit>(w, name);
        box->setFocus();
        box->setText(text);
        emit box->textEdited(text);
    }
    // Sends a FocusOut straight to the widget, so its leave handling runs without moving focus
    // elsewhere.
    static void leave(QWidget* w) {
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(w, &out);
    }
    // Chooses a service by its code and adds the row.
    void addRow(QWidget& w, const char* cs) {
        type(w, "DBE_cs", QString::fromLatin1(cs));
        leave(child<QLineEdit>(w, "DBE_cs"));
        child<QPushButton>(w, "BB_Insert_Save_ITM")->click();
    }
    // Returns every id from the first occurrence of first onward, or an empty list if it was never
    // sent.
    QStringList idsFrom(const QString& first) const {
        const QStringList ids = sentIds();
        const int at = int(ids.indexOf(first));
        return at < 0 ? QStringList() : ids.mid(at);
    }
};

} // namespace

TEST_F(ReceptionEditor, ANewReceptionOfTwoRowsIsPricedCheckedSavedAndReloaded) {
    auto w = open();
    // Opening for person 500 first loads the person (2541), then the insurance (2540), then the
    // services (1556).
    EXPECT_EQ(sentIds().mid(0, 3), (QStringList{"2541", "2540", "1556"}));
    EXPECT_FALSE(child<QPushButton>(*w, "BB_Insert")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(*w, "BB_Save")->isEnabled());
    // 99999 is the mark a new, never-saved reception shows both before and after the save.
    EXPECT_EQ(w->loadedMark(), 99999);
    EXPECT_EQ(w->headerTable().value(u"cp"), "500");
    EXPECT_EQ(w->headerTable().value(u"cp_expert"), "7");
    EXPECT_EQ(w->rowEditor().value(u"c_insura_sub"), "11");

    addRow(*w, "101");
    // Adding a row prices it (1530), then runs 3616, 3617, 3615 and 3618 in that order.
    EXPECT_EQ(idsFrom("1530").mid(0, 5), (QStringList{"1530", "3616", "3617", "3615", "3618"}));
    ASSERT_EQ(w->rowTable().recordCount(), 1);
    w->rowTable().first();
    EXPECT_EQ(Money::fromText(w->rowTable().value(u"a_cost")), Money::fromWhole(100000));
    EXPECT_EQ(Money::fromText(w->rowTable().value(u"cost")), Money::fromWhole(30000));
    EXPECT_EQ(w->rowTable().value(u"vo"), "1");
    addRow(*w, "102");
    ASSERT_EQ(w->rowTable().recordCount(), 2);

    // Exit-after-save is ticked by default, so it is unticked here to keep the window open and
    // inspect the reloaded state.
    child<QCheckBox>(*w, "CB_Exit_After_Save")->setChecked(false);
    server.clearRequests();
    child<QPushButton>(*w, "BB_Save")->click();
    // 3613 and 3627 are sent once per row (two rows); the header is saved with 3621, and 2542/2543
    // reload what was stored.
    EXPECT_EQ(sentIds(), (QStringList{"3611", "3613", "3613", "3621", "3627", "3627", "2542", "2543"}));
    EXPECT_TRUE(child<QPushButton>(*w, "BB_Insert")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(*w, "BB_Save")->isEnabled());
    EXPECT_EQ(w->loadedMark(), 99999);
    EXPECT_EQ(w->headerTable().value(u"id_hdr"), "120");
    w->rowTable().first();
    EXPECT_EQ(w->rowTable().value(u"id_reception"), "9001");
}

// The row is priced again when a drop-down's list closes on the user's click,
// with the row the user clicked (Qt reports the row after the list closed).
TEST_F(ReceptionEditor, AClickInAnOpenListPricesTheRowWithTheClickedChoice) {
    // A second laboratory is added so the lab list has a different item to click.
    fill(mainTables().CDS_den_lab, {"cp", "n_den_lab"}, {{"31", "Lab Pars"}, {"32", "Lab Sina"}});
    auto w = open();
    type(*w, "DBE_cs", QStringLiteral("101"));
    leave(child<QLineEdit>(*w, "DBE_cs"));
    ASSERT_TRUE(sentIds().contains("1530"));
    // Each tariff asked after a click: its service, insurer, sub-insurer and laboratory.
    const auto pricedWith = [this] {
        QStringList out;
        for (const auto& [id, param] : sent())
            if (id == QLatin1String("1530")) {
                const QStringList v = paramValues(param);
                out << QStringList{v.value(2), v.value(3), v.value(4), v.value(7)}.join(u'/');
            }
        return out;
    };
    struct Click {
        const char* box;
        QString item;
        QString priced;
    };
    // Each click reprices with every earlier choice kept. Choosing insurer Tamin (2) gives
    // sub-insurer 21, the first of insurer 2 in the fixture.
    const QList<Click> clicks{{"DBLCB_ns", QStringLiteral("Filling"), QStringLiteral("102/1/11/")},
                              {"DBLCB_n_den_lab", QStringLiteral("Lab Sina"), QStringLiteral("102/1/11/32")},
                              {"DBLCB_n_insura", QStringLiteral("Tamin"), QStringLiteral("102/2/21/32")}};
    for (const Click& click : clicks) {
        server.clearRequests();
        ASSERT_TRUE(clickListItem(child<LookupCombo>(*w, click.box), click.item)) << click.box;
        EXPECT_EQ(pricedWith().value(0), click.priced) << click.box;
    }
    EXPECT_EQ(w->rowEditor().value(u"cs"), "102");
    EXPECT_EQ(w->rowEditor().value(u"cp_den_lab"), "32");
    EXPECT_EQ(w->rowEditor().value(u"c_insura_sub"), "21");
}

TEST_F(ReceptionEditor, AStoredReceptionIsOpenedForEditingAndSavedWithTheUpdateOperations) {
    // A hand-off id opens header 120 for editing instead of a new reception.
    receptionHandOff().id_hdr_to_edit = 120;
    auto w = open();
    EXPECT_TRUE(child<QPushButton>(*w, "BB_Save")->isEnabled());
    ASSERT_EQ(w->rowTable().recordCount(), 2);
    w->rowTable().first();
    EXPECT_EQ(w->rowTable().value(u"vo"), "1");
    w->rowTable().last();
    EXPECT_EQ(w->rowTable().value(u"vo"), "2");
    addRow(*w, "101");
    child<QCheckBox>(*w, "CB_Exit_After_Save")->setChecked(false);
    server.clearRequests();
    child<QPushButton>(*w, "BB_Save")->click();
    // 3614 is sent three times, once for each row (two stored plus the added one), and the header
    // goes out with 3622 instead of 3621.
    EXPECT_EQ(sentIds(),
              (QStringList{"3612", "3614", "3614", "3614", "3622", "3628", "3628", "3627", "2542", "2543"}));
    // The hand-off id is cleared by the save, so the next opening starts fresh.
    EXPECT_EQ(receptionHandOff().id_hdr_to_edit, 0);
}

TEST_F(ReceptionEditor, ThePersonSearchGoesThroughTheSharedPersonSearch) {
    auto w = open();
    server.answerRows(2467, {{{"cp", "77"}, {"np", "Ali"}}});
    server.clearRequests();
    QLineEdit* search = child<QLineEdit>(*w, "E_Search_Per");
    search->setFocus();
    search->setText(QStringLiteral("ali"));
    QTest::keyClick(search, Qt::Key_Return);
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].id(), "2467");
    // The parameter must equal the shared quickSearchParam's. The next line pins its text, with
    // '20' between the search text and the user id.
    EXPECT_EQ(server.requests()[0].spParam(), quickSearchParam(QStringLiteral("ali"), "12"));
    EXPECT_EQ(server.requests()[0].spParam(), "'ali','20','12'");
}

TEST_F(ReceptionEditor, MoneyFieldRightsFollowTheExactCodes) {
    // With 8203 and 8314, only a_cost is editable among these boxes; its grid column stays
    // visible.
    grant({"8203", "8314"});
    auto w = open();
    EXPECT_FALSE(child<QLineEdit>(*w, "DBE_a_cost")->isReadOnly());
    EXPECT_TRUE(child<QLineEdit>(*w, "DBE_a_insura")->isReadOnly());
    EXPECT_TRUE(child<QLineEdit>(*w, "DBE_payment")->isReadOnly());
    DataGrid* grid = child<DataGrid>(*w, "DBG_R_itm");
    EXPECT_FALSE(grid->isColumnHidden(w->rowTable().fieldIndex(u"a_cost")));
}

TEST_F(ReceptionEditor, TheMoneyRestrictionHidesTheMoneyColumns) {
    // 8204 hides each money column in the row grid, while non-money columns such as onum stay.
    grant({"8204"});
    auto w = open();
    DataGrid* grid = child<DataGrid>(*w, "DBG_R_itm");
    for (const char* field : {"a_cost", "a_insura", "a_person", "cost", "payment"})
        EXPECT_TRUE(grid->isColumnHidden(w->rowTable().fieldIndex(QString::fromLatin1(field)))) << field;
    EXPECT_FALSE(grid->isColumnHidden(w->rowTable().fieldIndex(u"onum")));
}

TEST_F(ReceptionEditor, WithoutAChosenPersonNoReceptionIsStartedForTheLastOne) {
    {
        auto first = open();
        // This first window has no queued answer for its question, so it leaves no chosen person
        // behind for the next test step.
        first->reject(); // asks: unsaved edits
    }
    programState().selected_cp = 0;
    programState().selected_np.clear();
    server.clearRequests();
    ui.clear();
    auto w = open();
    // With no chosen person the window sends no 2541 and starts in browse mode, with Insert
    // enabled and Save disabled.
    EXPECT_FALSE(sentIds().contains("2541"));
    EXPECT_TRUE(child<QPushButton>(*w, "BB_Insert")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(*w, "BB_Save")->isEnabled());
    EXPECT_TRUE(child<QLineEdit>(*w, "E_selected_cp")->text().isEmpty());
    child<QPushButton>(*w, "BB_Insert")->click();
    EXPECT_EQ(ui.messages(), QStringList{" لطفا شخص انتخاب شود "});
}

TEST_F(ReceptionEditor, LeavingWithUnsavedEditsAsksFirst) {
    auto w = open();
    addRow(*w, "101");
    ui.clear();
    ui.answers.enqueue(Interaction::Answer::No);
    // Answering No keeps the window open; the Yes answered next closes it.
    w->reject();
    EXPECT_EQ(ui.of("ask").size(), 1);
    EXPECT_TRUE(w->isVisible());
    ui.answers.enqueue(Interaction::Answer::Yes);
    w->reject();
    EXPECT_FALSE(w->isVisible());

    // A reception started with nothing added closes without a question.
    auto fresh = open();
    ui.clear();
    fresh->reject();
    EXPECT_TRUE(ui.of("ask").isEmpty());
    EXPECT_FALSE(fresh->isVisible());
}

TEST_F(ReceptionEditor, ASoftCheckRefusalAsksOnceAndNoStopsTheRow) {
    // A soft refusal from 3616 asks once; No stops the row, so 3617 and 3615 are never sent and no
    // row is added.
    server.answerStatus(3616, "0", "soft");
    auto w = open();
    ui.clear();
    server.clearRequests();
    ui.answers.enqueue(Interaction::Answer::No);
    addRow(*w, "101");
    EXPECT_EQ(ui.of("ask").size(), 1);
    EXPECT_FALSE(sentIds().contains("3617"));
    EXPECT_FALSE(sentIds().contains("3615"));
    EXPECT_EQ(w->rowTable().recordCount(), 0);
}

TEST_F(ReceptionEditor, ClientSideChecksAreGatheredInOneMessage) {
    // With client-side control on, the server refusal of 3615 and the empty payable amount are
    // reported together in one message, and the row is not added.
    mainTables().settings.act_control_and_prevent_client_side_for_reception_insert_or_update = true;
    server.answerStatus(3615, "0", "server");
    auto w = open();
    ui.clear();
    type(*w, "DBE_cs", "101");
    // Clearing cost makes the client-side payable check fail, alongside the server check.
    w->rowEditor().fieldByName(u"cost").setAsString(QString());
    child<QPushButton>(*w, "BB_Insert_Save_ITM")->click();
    const QStringList messages = ui.messages();
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.last().contains("3615 OR 3618"));
    EXPECT_TRUE(messages.last().contains(" قابل پرداخت مقدار نگرفته است "));
    EXPECT_EQ(w->rowTable().recordCount(), 0);
}

TEST_F(ReceptionEditor, TeethChosenOnTheChartSetTheQuantityAndTheToothTexts) {
    auto w = open();
    type(*w, "DBE_cs", "101");
    auto* chart = w->findChild<ToothChartWidget*>("P_dental_chart");
    ASSERT_TRUE(chart);
    server.clearRequests();
    // Three chart buttons give three teeth, so onum becomes 3 and the row is priced again.
    for (const char* label : {"11", "21", "1A"})
        chart->button(QString::fromLatin1(label))->click();
    EXPECT_EQ(w->rowEditor().value(u"LNUM"), QString::fromUtf8("1ç,é1,Aç"));
    EXPECT_EQ(w->rowEditor().value(u"onum"), "3");
    EXPECT_EQ(child<QLineEdit>(*w, "DBE_onum")->text(), "3");
    EXPECT_TRUE(sentIds().contains("1530"));
}

TEST_F(ReceptionEditor, PrintingIsRefusedWhileAReceptionIsBeingEdited) {
    auto w = open();
    ui.clear();
    QAction* show = w->findChild<QAction*>("N_Show_1");
    ASSERT_TRUE(show);
    // Printing while a reception is being edited gives a message instead of printing.
    show->trigger();
    EXPECT_EQ(ui.messages(), QStringList{" لطفا ابتدا ذخیره نماید "});
}

TEST_F(ReceptionEditor, ASavedReceptionIsPrintedWithTheDemoTemplateAndTheWindowCloses) {
    // Report state is reset, right 1091 granted and the demo templates copied into the program
    // folder, where printing looks for them.
    resetReportState();
    grant({"1091"});
    const QString folder = clientConfig().programFolder + "FR/reception_0_ui_f/";
    QDir().mkpath(folder);
    for (const char* file : {"reception_0_ui_f_1.fr3", "Empty.fr3"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(KV_SOURCE_DIR "/demo/program/FR/reception_0_ui_f/") + file,
                                folder + file));
    // The reload after the save answers with the service name, which the printed page must
    // contain.
    server.answerRows(2543, {{{"id_reception", "9001"},
                              {"id_hdr", "120"},
                              {"cs", "101"},
                              {"ns", "Visit"},
                              {"onum", "1"},
                              {"a_cost", "100000"},
                              {"a_insura", "70000"},
                              {"cost", "30000"}}});
    // Constructed before the save so the printed pages reach it rather than the default output.
    PrintedPages printed;
    auto w = open();
    addRow(*w, "101");
    child<QCheckBox>(*w, "CB_Print_After_Save")->setChecked(true);
    child<QPushButton>(*w, "BB_Save")->click();
    EXPECT_TRUE(printed.texts.contains("Visit")) << qPrintable(printed.texts.join(" | "));
    EXPECT_FALSE(w->isVisible()); // exit after save is ticked from the start
    EXPECT_EQ(receptionHandOff().id_hdr_to_edit, 0);
}

namespace {

// The tooth box draws the teeth as the row grid does where the tooth-notation font is missing.
TEST_F(ReceptionEditor, TheToothBoxShowsTheTeethAsTheGridDoes) {
    auto w = open();
    auto* teeth = qobject_cast<ToothTextEdit*>(child<QLineEdit>(*w, "DBE_LNUM"));
    // A plain line edit would show the quadrant marks as letters, so the box must be a
    // ToothTextEdit.
    ASSERT_TRUE(teeth) << "a plain edit shows the quadrant marks as letters";
    type(*w, "DBE_cs", "101");
    for (const char* label : {"25", "26"})
        w->findChild<ToothChartWidget*>("P_dental_chart")->button(QString::fromLatin1(label))->click();
    EXPECT_EQ(teeth->text(), QString::fromUtf8("é5,é6"));
    // When the tooth-notation font is installed, the font draws the marks and no comparison is
    // made.
    if (toothNotationFontInstalled())
        GTEST_SKIP() << "the tooth-notation font draws the marks itself";
    // Focus is cleared before the first grab, so both images are taken from an unfocused box.
    teeth->clearFocus();
    const QImage shown = teeth->grab().toImage();
    // The same box empty, with the teeth drawn where its text goes, as the grid's delegate draws them.
    const QSignalBlocker quiet(teeth);
    teeth->setText(QString());
    QImage expected = teeth->grab().toImage();
    QPainter p(&expected);
    // The expected image is the empty box with the teeth painted by paintToothText into the box's
    // text rectangle, right-aligned and vertically centred.
    paintToothText(p, teeth->toothTextRect(), QString::fromUtf8("é5,é6"), teeth->font(),
                   teeth->palette().color(QPalette::Text), Qt::AlignRight | Qt::AlignVCenter);
    p.end();
    EXPECT_EQ(shown, expected);
}

// Saved bounds wider than the screen (a larger screen, or growth kept from an earlier
// session) come back inside it, and content that grows during the session does not widen the window.
TEST_F(ReceptionEditor, OpensOnTheScreenAndKeepsItsSizeOnTheScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QString path = dir.path() + "/Temp/reception_0_ui_f/reception_0_ui_f_option.ini";
    QDir().mkpath(QFileInfo(path).absolutePath());
    {
        IniFile ini(path);
        // These stored bounds start above the screen and are 1503 high, so the window must move
        // and shrink to fit when opened.
        writeFormBounds(ini, {10, -64, 700, 1503});
    }
    QSize kept;
    {
        auto w = open();
        EXPECT_TRUE(screen.contains(w->frameGeometry())) << w->frameGeometry().x() << " " << w->width();
        kept = w->size();
        // A long translated caption or name during the session.
        for (QLabel* label : child<QWidget>(*w, "p0")->findChildren<QLabel*>())
            label->setText(QString(120, QLatin1Char('x')));
        QApplication::processEvents();
        EXPECT_EQ(w->size(), kept);
        // Rejecting writes the current size back to the ini file, which the next opening reads.
        w->reject();
    }
    IniFile ini(path);
    EXPECT_EQ(ini.readInteger("Form", "Width", 0), kept.width());
    EXPECT_EQ(ini.readInteger("Form", "Height", 0), kept.height());
    auto again = open();
    EXPECT_EQ(again->size(), kept);
    EXPECT_TRUE(screen.contains(again->frameGeometry()));
}

} // namespace

namespace {

// Where the window's buttons and teeth are on the screen: "name x,y", by name.
QStringList buttonPlaces(const QWidget& w) {
    // A QMap keeps the entries sorted by name, so two calls list the buttons in the same order and
    // can be compared. Hidden or unnamed buttons are left out, and positions are global.
    QMap<QString, QPoint> at;
    for (const QPushButton* b : w.findChildren<QPushButton*>())
        if (b->isVisible() && !b->objectName().isEmpty())
            at.insert(b->objectName(), b->mapToGlobal(QPoint(0, 0)));
    QStringList out;
    for (auto it = at.begin(); it != at.end(); ++it)
        out << QStringLiteral("%1 %2,%3").arg(it.key()).arg(it->x()).arg(it->y());
    return out;
}

// A stored reception of another day, with long names in its lists and a ceiling
// note, opened at the smallest screen: the window needs no sideways scrolling,
// and picking a service and loading a stored row move no button or tooth.
TEST_F(ReceptionEditor, FitsTheScreenAndKeepsStillWhileRowsLoad) {
    // Right 8322 is granted; the reception is stored on another day; a ceiling note and long user
    // names are shown. These make the widest layout this test checks.
    grant({"8322"});
    const QString longName = QStringLiteral("ویزیت پزشک متخصص جراحی فک و صورت با عکس رنگی و مشاوره کامل");
    server.answerRows(1556, {{{"cs", "101"}, {"ns", longName}}, {{"cs", "102"}, {"ns", longName + "2"}}});
    server.answerRows(1501, {{{"cs", "101"}, {"ns", longName}, {"lab", "False"}},
                             {{"cs", "102"}, {"ns", longName + "2"}, {"lab", "False"}}});
    server.answerRows(2671, {{{"remain_insura_ceiling", "5000000"},
                              {"c_insura_ceiling", "0"},
                              {"insura_p_person", "30"},
                              {"has_insura_ceiling", "True"}}});
    server.answerRows(2542, {{{"id_hdr", "120"},
                              {"cp", "500"},
                              {"sdate", "1402/05/01"},
                              {"cp_expert", "7"},
                              {"ins_np", "کاربر پذیرش نوبت صبح شعبه مرکزی"},
                              {"ins_t", "1402/05/01 08:15:42"},
                              {"edi_np", "کاربر پذیرش نوبت عصر شعبه مرکزی"},
                              {"edi_t", "1402/05/01 17:48:03"}}});
    server.answerRows(8324, {{{"record_has_cash", "0"}}});
    receptionHandOff().id_hdr_to_edit = 120;
    auto w = open();
    // Waiting for the window to be exposed lets the layout settle before any sizes or places are
    // read.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    auto* scroll = child<QScrollArea>(*w, "ScrollBox_Reception");
    EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(w->frameGeometry()));
    // The scrolled content's minimum width must fit in the viewport, leaving no horizontal scroll
    // range.
    EXPECT_LE(scroll->widget()->minimumSizeHint().width(), scroll->viewport()->width());
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
    const QStringList opened = buttonPlaces(*w);
    ASSERT_FALSE(opened.filter(QRegularExpression("^BB_Insert_Save_ITM ")).isEmpty());
    ASSERT_FALSE(opened.filter(QRegularExpression("^BB_11 ")).isEmpty()); // a tooth

    auto* services = child<DataGrid>(*w, "DBG_Ser");
    server.clearRequests();
    // Clicking row 1 of the service grid takes service 102 and prices it.
    QTest::mouseClick(services->viewport(), Qt::LeftButton, {},
                      services->visualRect(services->model()->index(1, 1)).center());
    ASSERT_TRUE(sentIds().contains("1530")); // the service was taken and priced
    QApplication::processEvents();
    EXPECT_EQ(buttonPlaces(*w), opened);
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);

    auto* rows = child<DataGrid>(*w, "DBG_R_itm");
    server.clearRequests();
    // Double-clicking the first stored row loads it into the editor; 8324 is sent and the
    // money-change checkbox appears.
    QTest::mouseDClick(rows->viewport(), Qt::LeftButton, {},
                       rows->visualRect(rows->model()->index(0, 0)).center());
    ASSERT_TRUE(sentIds().contains("8324")); // the stored row was taken into the editor
    ASSERT_TRUE(child<QCheckBox>(*w, "CB_No_Change_Befor_Money_Field")->isVisible());
    QApplication::processEvents();
    EXPECT_EQ(buttonPlaces(*w), opened);
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
    // Loading the row must neither move any button or tooth nor scroll the view down.
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 0);
}

} // namespace
