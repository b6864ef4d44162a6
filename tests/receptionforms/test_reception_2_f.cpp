/*
 * Drives the Treception_2_f header-and-items reception form against a scripted server inside a
 * ReceptionTest fixture. SetUp fills the session and resets the shared program and header-item
 * state. It then registers canned rows and statuses by request id. Each test opens the form and
 * works it through buttons, actions, edits, grids and the form's dataset buffers. It then checks
 * the ordered requests from sent(), the messages and questions recorded in ui, and the form's mode
 * and buffers. Tests that swap entries in formRegistry, or the report output, put the previous
 * ones back before they end.
 */
#include "core/base/clientconfig.h"
#include "core/base/inifile.h"
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/report/reportengine.h"
#include "core/report/reportsources.h"
#include "core/session/maintables.h"
#include "core/ui/datagrid.h"
#include "core/ui/formcalls.h"
#include "core/ui/formoptions.h"
#include "core/ui/lookupcombo.h"
#include "core/ui/openers.h"
#include "core/ui/reportprint.h"
#include "receptionforms/internal/reception_2_f.h"
#include "tests/reception/receptionfixture.h"
#include "tests/support/filereplacements.h"
#include "tests/support/focus.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace kv;
using P = QPair<QString, QString>;
using kv::test::Row;
using kv::test::statusJson;
using kv::test::Reply;

namespace {

// Builds one canned header row. Only the key and the person vary. The fixed date and codes
// reappear in the expected parameters of later requests, such as '1402/05/10','77','2','21' in the
// day-sums request. A cp of "0" makes a header with no person.
Row header(const char* id, const char* cp = "77") {
    return Row{{"id_hdr", id},       {"cp", cp},          {"np", "Ali Rezaei"}, {"sdate", "1402/05/10"},
               {"c_insura", "2"},    {"c_insura_sub", "21"}, {"cp_expert", "7"}, {"c_shift", "1"},
               {"c_branch", "2"},    {"cc", "0"},         {"ccs", "0"}};
}

// Builds one canned item row under header hdr. Its payment of 150, c_pay 2 and empty c_bnk are the
// values the deposit and cheque hand-offs are expected to carry. Its a_cost of 1000 is what the
// grid must show as "1,000".
Row item(const char* id, const char* hdr) {
    return Row{{"id_reception", id}, {"id_hdr", hdr},   {"cs", "5"},         {"onum", "1"},
               {"a_cost", "1000"},   {"a_insura", "800"}, {"a_person", "200"}, {"cost", "200"},
               {"payment", "150"},   {"c_pay", "2"},    {"c_bnk", ""},       {"finished", "False"}};
}

// Fixture shared by every test below. Each test gets a fresh session, fresh shared state and the
// same canned server answers, unless the test overrides an answer before it opens the form.
class HeaderItems : public test::ReceptionTest {
protected:
    void SetUp() override {
        // The base SetUp runs first, so the values set here replace whatever it left.
        ReceptionTest::SetUp();
        // The machine id, shift and branch texts travel as 'mid','1','2' in the requests the form
        // sends with session codes.
        Login_Session().machineId = QStringLiteral("mid");
        Login_Session().shiftCodeText = QStringLiteral("1");
        Login_Session().branchCodeText = QStringLiteral("2");
        // Using headers is the normal start. One test turns it off and expects a message naming
        // this setting.
        mainTables().settings.act_use_reception_hdr = true;
        // Header-item state and program state outlive a single form. Without these resets, a
        // person picked in one test would still be selected in the next.
        hdrItmState() = HdrItmState();
        programState().selected_cp = 0;
        programState().selected_np.clear();
        // One service of kind 1 in category 1, sub-category 11 is enough for the new-item tests.
        // The pricing test expects these codes to travel into the tariff request.
        server.answerRows(1501, {{{"cs", "5"}, {"ns", "Visit"}, {"cc", "1"}, {"ccs", "11"}, {"c_kind", "1"}}});
        // The day list answers headers 300 and 301, and the form stands on the last one, 301. The
        // person's header list answers 300 and 302, so a pick lands on 302.
        server.answerRows(2613, {header("300"), header("301")});
        server.answerRows(2614, {header("300"), header("302")});
        // Items are answered with item 901 whichever header asks. So a pick followed by BB_update
        // always leaves one stored item, 901, in the item buffer.
        server.answerRows(2618, {item("901", "300")});
        server.answerRows(2652, {{{"a_cost_sum", "5000"}, {"remain", "1200"}}});
        server.answerRows(1533, {{{"cost_sum", "2000"}}});
        server.answerRows(1532, {{{"cost_sum", "9000"}}});
        server.answerRows(2467, {{{"cp", "77"}, {"np", "Ali Rezaei"}}});
        // Tariff for one unit of the service. The pricing test multiplies it by a count of 2:
        // 150×2=300, 105×2=210, 45×2=90.
        server.answerRows(1530, {{{"a_cost", "150"},
                                  {"a_insura", "105"},
                                  {"a_person", "45"},
                                  {"cost", "45"},
                                  {"insura_ceiling", "False"},
                                  {"remain_insura_ceiling", "0"}}});
        // Checks, writes, deletes, returns and settlements all succeed by default. Tests that need
        // a refusal replace a single id's status before opening the form.
        for (int id : {2607, 2608, 2558, 2559, 2611, 2612, 2617, 2619, 2630, 2651, 2653, 2490})
            server.answerStatus(id, "1");
        // Header writes answer with the new header key 300. Item writes answer 950 for a new item
        // and 901 for a stored one. The save tests read these numbers back from the buffers and
        // from later requests.
        server.answerStatus(2610, "300");
        server.answerStatus(2611, "300");
        server.answerStatus(2615, "950");
        server.answerStatus(2616, "901");
    }

    // Opens the form and then forgets its start-up requests and messages, so a test sees only what
    // its own steps cause. The start-up test builds the form itself for that reason.
    std::unique_ptr<Treception_2_f> open() {
        auto w = std::make_unique<Treception_2_f>();
        w->show();
        server.clearRequests();
        ui.clear();
        return w;
    }
    // Keeps only the requests with the given id, in the order they were sent.
    QList<P> sentOf(int id) const {
        QList<P> out;
        for (const P& p : sent())
            if (p.first == QString::number(id))
                out << p;
        return out;
    }
    // A missing or disabled button fails here instead of being clicked to no effect. An ASSERT in
    // a void helper ends only the helper, and the caller carries on.
    static void click(QWidget& w, const char* name) {
        auto* b = w.findChild<QPushButton*>(QLatin1String(name));
        ASSERT_TRUE(b) << name;
        ASSERT_TRUE(b->isEnabled()) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    static QLineEdit* edit(QWidget& w, const char* name) { return child<QLineEdit>(w, name); }
    // Fires the action directly, so no menu has to be opened or visible.
    static void trigger(QWidget& w, const char* action) {
        auto* a = w.findChild<QAction*>(QLatin1String(action));
        ASSERT_TRUE(a) << action;
        a->trigger();
    }

    // The person picked through the search box.
    void pick(Treception_2_f& w) {
        // Enter runs the person search. The canned answer holds one person, 77, whom the grid's
        // activation then picks.
        QTest::keyClicks(edit(w, "E_Search_Per"), "Ali");
        QTest::keyClick(edit(w, "E_Search_Per"), Qt::Key_Return);
        // Emitting activated stands in for a double click on the found person.
        emit child<DataGrid>(w, "DBG_Per")->activated();
    }
    // A new header of the picked person with one item per service code.
    void newHeaderWithItems(Treception_2_f& w, int items) {
        // A pick first, so that the new header belongs to person 77.
        pick(w);
        click(w, "BB_Insert");
        DataSet& itm = *w.itemBuffer();
        for (int i = 0; i < items; ++i) {
            // Each inserted item gets its service, a count of 1 and a cost of 1000 written
            // straight into the buffer. No edit is left, so no tariff request is sent.
            click(w, "BB_Insert_Itm");
            itm.fieldByName(u"cs").setAsString(QStringLiteral("5"));
            itm.fieldByName(u"onum").setAsString(QStringLiteral("1"));
            itm.fieldByName(u"a_cost").setAsString(QStringLiteral("1000"));
        }
        // Forgets the requests and messages of the set-up, so the test then checks only what Save
        // or the typed amounts cause.
        server.clearRequests();
        ui.clear();
    }
    // Types into an amount edit and leaves it with Enter.
    void typeAmount(Treception_2_f& w, const char* name, const char* text) {
        // Mouse focus and selectAll make the typed text replace the old value. Enter then leaves
        // the edit, which runs the edit's rule, for example the tariff request for DBE_onum or the
        // ceiling check for DBE_a_insura.
        QLineEdit* e = edit(w, name);
        e->setFocus(Qt::MouseFocusReason);
        e->selectAll();
        QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Return);
    }
};

} // namespace

TEST_F(HeaderItems, StartLoadsTheServicesTheSumsAndTheDaysListAndTabsOrClosingPostNothing) {
    // Built without open() so the start-up requests stay recorded.
    auto w = std::make_unique<Treception_2_f>();
    w->show();
    const QList<P> all = sent();
    ASSERT_GE(all.size(), 3);
    // Start-up order: the service list first, then the sums and the day list for the default date.
    EXPECT_EQ(all[0], P("1501", "'0','0','0','0','0','0','0','12'"));
    EXPECT_EQ(all[1], P("2652", "'','1402/05/10','12'"));
    EXPECT_EQ(all[2], P("2613", "'','1402/05/10','12'"));
    // The list stands on its last header, whose items and sums follow.
    EXPECT_EQ(sentOf(2618), QList<P>{P("2618", "'301','12'")});
    EXPECT_TRUE(child<QPushButton>(*w, "BB_Insert")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(*w, "BB_Save")->isEnabled());
    // With the canned rights, the person's share can be edited while the final cost stays
    // read-only.
    EXPECT_FALSE(edit(*w, "DBE_a_person")->isReadOnly());
    EXPECT_TRUE(edit(*w, "DBE_cost")->isReadOnly());
    EXPECT_TRUE(ui.messages().isEmpty());

    // The rest of the test checks that tab switches, focus moves and closing send nothing and
    // leave the selected person as it was.
    server.clearRequests();
    const int before = programState().selected_cp;
    child<QTabWidget>(*w, "PC1")->setCurrentIndex(1);
    child<QTabWidget>(*w, "PC1")->setCurrentIndex(0);
    edit(*w, "DBE_onum")->setFocus();
    child<QTabWidget>(*w, "PC1")->setCurrentIndex(1);
    w->close();
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_EQ(programState().selected_cp, before);
    // Closing writes the option file even though none existed at start.
    EXPECT_TRUE(QFile::exists(clientConfig().programFolder + "Temp/reception_2_f/reception_2_f_option.ini"));
}

TEST_F(HeaderItems, TheSettingForAllServicesAndTheMoneyRightChangeTheStart) {
    // Turns on the setting that shows all services for an insurer, turns headers off, and grants
    // right 8203. These three together replace the service-list request with the session-coded one
    // and lock the amounts.
    test::FormTest::fill(mainTables().CDS_msetting, {"show_all_ser_for_insura"}, {{"True"}});
    mainTables().settings.act_use_reception_hdr = false;
    grant({QStringLiteral("8203")});
    auto w = std::make_unique<Treception_2_f>();
    w->show();
    EXPECT_EQ(sent().first(), P("1506", "'mid','1','2','12'"));
    EXPECT_TRUE(sentOf(1501).isEmpty());
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages()[0].contains(QStringLiteral("act_use_reception_hdr")));
    for (const char* e : {"DBE_a_cost", "DBE_a_insura", "DBE_a_person", "DBE_a_insura1", "DBE_a_insura2"})
        EXPECT_TRUE(edit(*w, e)->isReadOnly()) << e;
    EXPECT_FALSE(edit(*w, "DBE_a_discount")->isReadOnly());
}

TEST_F(HeaderItems, EachHeaderMoveLoadsItsItemsAndSums) {
    auto w = open();
    DataSet& list = *w->headerList();
    // Moving to the first header, 300, reloads its items, its person's sums and the day sums. It
    // also makes its person, 77, the selected one.
    list.first();
    EXPECT_EQ(sent(), (QList<P>{{"2618", "'300','12'"},
                                {"2652", "'77','','12'"},
                                {"1533", "'1402/05/10','77','2','21','12'"}}));
    EXPECT_EQ(programState().selected_cp, 77);
    // A header without a person still reloads the day's sums, but no person sums.
    server.answerRows(2613, {header("305", "0")});
    server.clearRequests();
    programState().selected_cp = 5;
    QTest::keyClicks(edit(*w, "E_Search_Id_or_Date"), "305");
    QTest::keyClick(edit(*w, "E_Search_Id_or_Date"), Qt::Key_Return);
    EXPECT_EQ(sent(), (QList<P>{{"2613", "'305','','12'"},
                                {"2618", "'305','12'"},
                                {"1533", "'1402/05/10','0','2','21','12'"}}));
    EXPECT_EQ(programState().selected_cp, 5);
}

TEST_F(HeaderItems, TheSearchBoxLoadsADateOrAKeyAndNothingElse) {
    // No header is found for any case, so the item list must end inactive each time.
    server.answerRows(2613, {});
    const struct {
        const char* text;
        QList<P> sent;
    } cases[] = {{"1234567890", {{"2613", "'','1234567890','12'"}, {"1532", "'1234567890','12'"}}},
                 {"512", {{"2613", "'512','','12'"}}},
                 {"ab", {}}};
    auto w = open();
    for (const auto& c : cases) {
        server.clearRequests();
        QLineEdit* box = edit(*w, "E_Search_Id_or_Date");
        box->clear();
        QTest::keyClicks(box, c.text);
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(sent(), c.sent) << c.text;
        EXPECT_FALSE(w->itemList()->isActive()) << c.text;
    }
    // A double click in the box searches as Enter does.
    edit(*w, "E_Search_Id_or_Date")->setText(QStringLiteral(" 512 "));
    server.clearRequests();
    QTest::mouseDClick(edit(*w, "E_Search_Id_or_Date"), Qt::LeftButton);
    EXPECT_EQ(sent(), QList<P>{P("2613", "'512','','12'")});
}

TEST_F(HeaderItems, SearchingWhileEditingAsksBeforeTheEditIsDropped) {
    auto w = open();
    newHeaderWithItems(*w, 1);
    QTest::keyClicks(edit(*w, "E_Search_Id_or_Date"), "512");
    // Answering No keeps the edit and its item, and no search is sent.
    ui.answers << test::RecordingInteraction::Answer::No;
    QTest::keyClick(edit(*w, "E_Search_Id_or_Date"), Qt::Key_Return);
    EXPECT_EQ(ui.of(QStringLiteral("ask")).size(), 1);
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_TRUE(w->editMode());
    EXPECT_EQ(w->itemBuffer()->recordCount(), 1);
    // Answering Yes drops the edit and runs the search the same Enter asked for.
    ui.answers << test::RecordingInteraction::Answer::Yes;
    QTest::keyClick(edit(*w, "E_Search_Id_or_Date"), Qt::Key_Return);
    EXPECT_FALSE(w->editMode());
    EXPECT_EQ(sentOf(2613), QList<P>{P("2613", "'512','','12'")});
}

TEST_F(HeaderItems, APickLoadsThePersonsHeadersAndTheLastOnesItems) {
    auto w = open();
    // The trailing space is trimmed, so the request carries 'Ali'.
    QTest::keyClicks(edit(*w, "E_Search_Per"), "Ali ");
    QTest::keyClick(edit(*w, "E_Search_Per"), Qt::Key_Return);
    EXPECT_EQ(sent(), QList<P>{P("2467", "'Ali','20','12'")});
    auto* grid = child<DataGrid>(*w, "DBG_Per");
    EXPECT_TRUE(grid->isVisible());
    server.clearRequests();
    emit grid->activated();
    // Activation asks the person's sums, then the person's headers. It then asks the items of the
    // last header, 302, and the sums again for the header it now stands on.
    EXPECT_EQ(sent(), (QList<P>{{"2652", "'77','','12'"},
                                {"2614", "'77','12'"},
                                {"2618", "'302','12'"},
                                {"2652", "'77','','12'"},
                                {"1533", "'1402/05/10','77','2','21','12'"}}));
    EXPECT_EQ(hdrItmState().cp, 77);
    EXPECT_EQ(edit(*w, "E_selected_cp")->text(), QStringLiteral("77"));
    EXPECT_EQ(edit(*w, "E_selected_np")->text(), QStringLiteral("Ali Rezaei"));
    // After a pick the search box is cleared and the result grid hidden.
    EXPECT_TRUE(edit(*w, "E_Search_Per")->text().isEmpty());
    EXPECT_FALSE(grid->isVisible());
}

TEST_F(HeaderItems, ARegisteredPersonGetsAFileNumberOnlyWithItsRight) {
    FormRegistry& forms = formRegistry();
    // Stub registration window: it sets selected_cp to 88 and returns a dialog that accepts itself
    // from the event loop, so its exec returns with no user.
    const FormFactory previous = forms.replace(QStringLiteral("TPerson_Register_F"), [](QWidget* parent) -> QWidget* {
        programState().selected_cp = 88; // the registration saved person 88
        auto* d = new QDialog(parent);
        QMetaObject::invokeMethod(d, &QDialog::accept, Qt::QueuedConnection);
        return d;
    });
    // No person list window opens after a registration.
    const FormFactory perList = forms.replace(QStringLiteral("TPer_F"), [](QWidget*) -> QWidget* { return nullptr; });
    server.answerStatus(2490, "1405");
    auto w = open();
    grant({QStringLiteral("2490")});
    click(*w, "BB_new_person");
    // With right 2490, the registered person 88 gets a number request. The session-coded request
    // follows it.
    EXPECT_EQ(sentOf(2490), QList<P>{P("2490", "'88','12'")});
    EXPECT_EQ(sentOf(1511), QList<P>{P("1511", "'mid','1','2','12'")});
    ASSERT_EQ(ui.messages().size(), 1);
    // The message carries the returned number 1405.
    EXPECT_EQ(ui.messages()[0], QStringLiteral(" شماره جدید \n\r\n\r1405\n\r\n\r لطفا جهت بروز شدن منتظر بمانید "));

    // A refused number shows only the server's word, never a number of 0.
    server.answerStatus(2490, "0", "no number");
    server.clearRequests();
    ui.clear();
    click(*w, "BB_new_person");
    EXPECT_EQ(sentOf(2490).size(), 1);
    for (const QString& m : ui.messages())
        EXPECT_FALSE(m.contains(QStringLiteral("شماره جدید")));

    // A right whose code only begins with 2490 is another right.
    grant({QStringLiteral("24901")});
    server.clearRequests();
    click(*w, "BB_new_person");
    EXPECT_TRUE(sentOf(2490).isEmpty());
    EXPECT_EQ(sentOf(1511).size(), 1);
    forms.replace(QStringLiteral("TPerson_Register_F"), previous);
    forms.replace(QStringLiteral("TPer_F"), perList);
}

TEST_F(HeaderItems, TheCountPricesTheItemFromTheTariff) {
    auto w = open();
    newHeaderWithItems(*w, 1);
    DataSet& itm = *w->itemBuffer();
    // Kind, technician and a stale second discount set before the count is typed. The tariff
    // request must carry the technician, 41, and the kind, 1, and the stale discount must be
    // reset.
    itm.fieldByName(u"c_kind").setAsString(QStringLiteral("1"));
    itm.fieldByName(u"cp_technician").setAsString(QStringLiteral("41"));
    itm.fieldByName(u"a_discount2").setAsString(QStringLiteral("99"));
    QLineEdit* onum = edit(*w, "DBE_onum");
    onum->setFocus(Qt::MouseFocusReason);
    onum->selectAll();
    QTest::keyClicks(onum, "2");
    QTest::keyClick(onum, Qt::Key_Return);
    // A new header takes the first insurer of the list and its first sub-insurer.
    EXPECT_EQ(sentOf(1530), QList<P>{P("1530", "'1402/05/10','77','5','1','11','','41','0','1','12'")});
    // Each amount is the canned tariff times the count of 2: 300, 210, and 90 for the cost.
    EXPECT_EQ(itm.value(u"a_cost"), QStringLiteral("300"));
    EXPECT_EQ(itm.value(u"a_insura"), QStringLiteral("210"));
    EXPECT_EQ(itm.value(u"a_discount2"), QStringLiteral("0"));
    EXPECT_EQ(itm.value(u"cost"), QStringLiteral("90"));

    // A count of 0 asks nothing.
    server.clearRequests();
    onum->setFocus(Qt::MouseFocusReason);
    onum->selectAll();
    QTest::keyClicks(onum, "0");
    QTest::keyClick(onum, Qt::Key_Return);
    EXPECT_TRUE(sentOf(1530).isEmpty());
}

TEST_F(HeaderItems, TheInsurerShareStaysUnderTheCeiling) {
    // The tariff reports an insurer ceiling with 500 left. A count of 1 gives a cost of 1000 and
    // an insurer share of 700.
    server.answerRows(1530, {{{"a_cost", "1000"},
                              {"a_insura", "700"},
                              {"cost", "300"},
                              {"insura_ceiling", "True"},
                              {"remain_insura_ceiling", "500"}}});
    auto w = open();
    newHeaderWithItems(*w, 1);
    typeAmount(*w, "DBE_onum", "1");
    DataSet& itm = *w->itemBuffer();
    // Pricing itself leaves 700 in place. It only turns the form's ceiling state on.
    EXPECT_EQ(itm.value(u"a_insura"), QStringLiteral("700")); // the tariff itself is not capped
    EXPECT_TRUE(w->ceiling().on);

    ui.clear();
    // Typing 650 goes past the 500 left. The message names the limit, the share is cut to 500, and
    // the person's share becomes 1000−500=500.
    typeAmount(*w, "DBE_a_insura", "650");
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.messages()[0], QStringLiteral("Insurance restrictions\n\r500"));
    EXPECT_EQ(itm.value(u"a_insura"), QStringLiteral("500"));
    EXPECT_EQ(itm.value(u"a_person"), QStringLiteral("500"));

    // An item above the ceiling is capped when it is stored.
    itm.fieldByName(u"a_insura").setAsString(QStringLiteral("900"));
    ui.clear();
    itm.post();
    EXPECT_EQ(itm.value(u"a_insura"), QStringLiteral("500"));
    EXPECT_EQ(itm.value(u"cost"), QStringLiteral("500"));
    EXPECT_EQ(ui.messages().size(), 1);

    // Another insurer, or a tariff that prices nothing, forgets the ceiling.
    server.answerRows(1530, {});
    typeAmount(*w, "DBE_onum", "2");
    EXPECT_FALSE(w->ceiling().on);
}

TEST_F(HeaderItems, ANewHeaderIsCheckedItemByItemThenWritten) {
    auto w = open();
    // Two items, so each per-item step must show up twice in the request order.
    newHeaderWithItems(*w, 2);
    click(*w, "BB_Save");
    QStringList ids;
    for (const P& p : sent())
        ids << p.first;
    // A new header runs a header check, one check per item, the header write, then one write per
    // item.
    EXPECT_EQ(ids.mid(0, 6), (QStringList{"2607", "2558", "2558", "2610", "2615", "2615"}));
    const QList<P> all = sent();
    // Parameter counts tell the new-header and new-item variants apart from the stored ones used
    // in the next test.
    EXPECT_EQ(test::FormTest::paramValues(all[0].second).size(), 16);
    EXPECT_EQ(test::FormTest::paramValues(all[1].second).size(), 43);
    // A new item has no key yet, so its check sends an empty first value.
    EXPECT_TRUE(test::FormTest::paramValues(all[1].second).first().isEmpty());
    EXPECT_EQ(test::FormTest::paramValues(all[3].second).size(), 22);
    const QStringList firstWrite = test::FormTest::paramValues(all[4].second);
    EXPECT_EQ(firstWrite.size(), 43);
    // Item writes carry the header key the header write returned, 300, first.
    EXPECT_EQ(firstWrite.first(), QStringLiteral("300"));
    EXPECT_EQ(firstWrite[32], QStringLiteral("0")); // a flag never set
    // Saved: the day's list again, on the saved header, and browse mode.
    EXPECT_EQ(ids.mid(6, 1), QStringList{"2613"});
    EXPECT_FALSE(w->editMode());
    // The item buffer is emptied and the list stands on the saved header, 300, which is also kept
    // as the header result.
    EXPECT_EQ(w->itemBuffer()->recordCount(), 0);
    EXPECT_EQ(w->headerList()->value(u"id_hdr"), QStringLiteral("300"));
    EXPECT_EQ(hdrItmState().hdr_result, 300);
}

TEST_F(HeaderItems, AStoredHeaderWithANewItemIsCheckedAndWrittenAsStored) {
    auto w = open();
    // The pick stands on header 302. BB_update then loads its one canned item, 901, for editing.
    pick(*w);
    click(*w, "BB_update");
    ASSERT_EQ(w->itemBuffer()->recordCount(), 1);
    click(*w, "BB_Insert_Itm");
    DataSet& itm = *w->itemBuffer();
    itm.fieldByName(u"cs").setAsString(QStringLiteral("5"));
    itm.fieldByName(u"onum").setAsString(QStringLiteral("1"));
    server.clearRequests();
    click(*w, "BB_Save");
    QStringList ids;
    for (const P& p : sent())
        ids << p.first;
    // A stored header uses the stored variants of the header check and header write. The stored
    // item 901 is written with the stored-item write before the new item gets the new-item write.
    EXPECT_EQ(ids.mid(0, 6), (QStringList{"2608", "2559", "2559", "2611", "2616", "2615"}));
    const QList<P> all = sent();
    EXPECT_EQ(test::FormTest::paramValues(all[0].second).size(), 17);
    // The third request is the new item's check, which has 39 values and an empty key first.
    const QStringList newCheck = test::FormTest::paramValues(all[2].second);
    EXPECT_EQ(newCheck.size(), 39);
    EXPECT_TRUE(newCheck[0].isEmpty());
    EXPECT_EQ(test::FormTest::paramValues(all[3].second).size(), 23);
    EXPECT_EQ(test::FormTest::paramValues(all[4].second).size(), 44);
    EXPECT_FALSE(w->editMode());
}

TEST_F(HeaderItems, ARefusedItemKeepsTheEditAndARetryWritesWhatIsLeft) {
    // The first item write gets key 950 and the second is refused as a duplicate. The buffers must
    // keep enough to retry.
    server.answer(2615, Reply::json(statusJson("950")));
    server.queueAnswer(2615, Reply::json(statusJson("0", "duplicate")));
    auto w = open();
    newHeaderWithItems(*w, 2);
    click(*w, "BB_Save");
    EXPECT_TRUE(w->editMode());
    DataSet& itm = *w->itemBuffer();
    ASSERT_EQ(itm.recordCount(), 2);
    // The written item keeps its new key, while the refused one still has none.
    EXPECT_EQ(itm.valueAt(0, itm.fieldIndex(u"id_reception")), QStringLiteral("950"));
    EXPECT_TRUE(itm.valueAt(1, itm.fieldIndex(u"id_reception")).isEmpty());
    // The header write succeeded, so the header buffer holds 300 and that header's items were
    // reloaded.
    EXPECT_EQ(w->headerBuffer()->value(u"id_hdr"), QStringLiteral("300"));
    EXPECT_EQ(sentOf(2618).last(), P("2618", "'300','12'"));
    ASSERT_FALSE(ui.messages().isEmpty());
    EXPECT_TRUE(ui.messages().last().contains(QStringLiteral("duplicate")));

    // On the retry the header and item 950 are stored. They go through the stored variants, and
    // only the item without a key gets the new-item write.
    server.answerStatus(2615, "951");
    server.clearRequests();
    click(*w, "BB_Save");
    QStringList ids;
    for (const P& p : sent())
        ids << p.first;
    EXPECT_EQ(ids.mid(0, 6), (QStringList{"2608", "2559", "2559", "2611", "2616", "2615"}));
    EXPECT_EQ(test::FormTest::paramValues(sentOf(2616)[0].second).mid(0, 2), (QStringList{"950", "300"}));
    EXPECT_FALSE(w->editMode());
}

TEST_F(HeaderItems, ARefusedCheckOrHeaderWriteWritesNoItem) {
    const struct {
        int refused;
        QStringList sent;
    } cases[] = {{2607, {"2607"}},
                 {2558, {"2607", "2558"}},
                 {2610, {"2607", "2558", "2558", "2610"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refused);
        // Statuses are reset each round, because the previous round's refusal would otherwise
        // still answer.
        server.answerStatus(2607, "1");
        server.answerStatus(2558, "1");
        server.answerStatus(2610, "300");
        // The refused step is the last request sent. No header is written after a refused check,
        // and no item after a refused header write.
        server.answerStatus(c.refused, "0", "no");
        auto w = open();
        newHeaderWithItems(*w, 2);
        click(*w, "BB_Save");
        QStringList ids;
        for (const P& p : sent())
            ids << p.first;
        EXPECT_EQ(ids, c.sent);
        EXPECT_TRUE(w->editMode());
        // Nothing was stored, so the header is still new and both items remain.
        EXPECT_TRUE(w->headerBuffer()->value(u"id_hdr").isEmpty()); // still a new header
        EXPECT_EQ(w->itemBuffer()->recordCount(), 2);
    }
}

TEST_F(HeaderItems, DeletesAndReturnsSendTheirKeys) {
    auto w = open();
    // The header delete asks once about the current header, 301. On Yes it deletes the header and
    // reloads the day list.
    ui.answers << test::RecordingInteraction::Answer::Yes;
    click(*w, "BB_Delete");
    ASSERT_EQ(ui.of(QStringLiteral("ask")).size(), 1);
    EXPECT_EQ(ui.of(QStringLiteral("ask"))[0], QStringLiteral("  Delete Hdr Record :  301   ? "));
    ASSERT_GE(sent().size(), 2);
    EXPECT_EQ(sent()[0], P("2612", "'301','12'"));
    EXPECT_EQ(sent()[1], P("2613", "'','1402/05/10','12'"));

    // A return with empty buffers says why and sends nothing.
    server.clearRequests();
    ui.clear();
    // A return with no item loaded shows why and asks nothing of the server.
    trigger(*w, "MN_return_to_person");
    EXPECT_EQ(ui.messages(), QStringList{"The record must be in edit mode"});
    EXPECT_TRUE(sent().isEmpty());

    // An item added in this edit leaves without a request.
    pick(*w);
    click(*w, "BB_update");
    click(*w, "BB_Insert_Itm");
    server.clearRequests();
    ui.clear();
    click(*w, "BB_Delete_Itm");
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_TRUE(ui.of(QStringLiteral("ask")).isEmpty());
    // The unsaved item is dropped with no question and no request, which leaves only the stored
    // item.
    EXPECT_EQ(w->itemBuffer()->recordCount(), 1);

    // The saved item: returned on its date, on today's date, then deleted.
    for (int op : {2619, 2630}) {
        ui.answers << test::RecordingInteraction::Answer::Yes;
        trigger(*w, op == 2619 ? "MN_return_to_person" : "MN_return_to_person_with_new_date");
        EXPECT_EQ(sentOf(op), QList<P>{P(QString::number(op), "'901','--RETERUN--','12'")});
    }
    EXPECT_EQ(ui.messages().count(QStringLiteral(" RETERUN Done ")), 2);
    ui.answers << test::RecordingInteraction::Answer::Yes;
    // Deleting the stored item sends its header, 302, and its key, and it empties the buffer.
    click(*w, "BB_Delete_Itm");
    EXPECT_EQ(sentOf(2617), QList<P>{P("2617", "'302','901','12'")});
    EXPECT_EQ(w->itemBuffer()->recordCount(), 0);
}

TEST_F(HeaderItems, CancelDropsTheEditAndReloadsTheDay) {
    auto w = open();
    newHeaderWithItems(*w, 1);
    // Cancel reloads the day list first and writes no header.
    click(*w, "BB_Cancel");
    EXPECT_EQ(sent().first(), P("2613", "'','1402/05/10','12'"));
    EXPECT_FALSE(w->editMode());
    EXPECT_EQ(w->itemBuffer()->recordCount(), 0);
    for (const P& p : sent())
        EXPECT_NE(p.first, QStringLiteral("2610"));
}

TEST_F(HeaderItems, TheAllItemsPageSettlesAnItemAndThePerson) {
    // The all-items answer belongs to person 78, not to the selected 77.
    server.answerRows(2620, {{{"cp", "78"}, {"id_reception", "901"}, {"cost", "200"}}});
    auto w = open();
    programState().selected_cp = 77;
    child<QTabWidget>(*w, "PC1")->setCurrentIndex(1);
    EXPECT_TRUE(sent().isEmpty()); // the all-items page is not the one shown yet
    // The all-items page loads only when its inner tab is shown. It asks that person's items and
    // sums.
    child<QTabWidget>(*w, "PC2")->setCurrentIndex(0);
    EXPECT_EQ(sent(), (QList<P>{{"2620", "'77','12'"}, {"2652", "'77','','12'"}}));

    server.clearRequests();
    ui.answers << test::RecordingInteraction::Answer::Yes;
    auto* grid = child<DataGrid>(*w, "DBG_all_itm_one_person");
    grid->setFocus();
    // Enter on an item asks before settling it. The row's person, 78, is then reloaded and becomes
    // the selected person.
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(ui.of(QStringLiteral("ask")), QStringList{"  تسویه انجام شود ؟  901   ? "});
    EXPECT_EQ(sent(), (QList<P>{{"2651", "'78','901','12'"}, {"2620", "'78','12'"}, {"2652", "'78','','12'"}}));
    EXPECT_EQ(programState().selected_cp, 78);

    server.clearRequests();
    ui.answers << test::RecordingInteraction::Answer::Yes;
    // Automatic settlement settles the selected person 78 and reloads that person's items and
    // sums.
    click(*w, "BB_Automatic_settlement");
    EXPECT_EQ(sent(), (QList<P>{{"2653", "'78','12'"}, {"2620", "'78','12'"}, {"2652", "'78','','12'"}}));

    programState().selected_cp = 0;
    server.clearRequests();
    ui.clear();
    // With no selected person, automatic settlement only shows a message.
    click(*w, "BB_Automatic_settlement");
    EXPECT_EQ(ui.messages(), QStringList{"Please select a person"});
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(HeaderItems, TheDepositAndChequeHandOffsCarryThePersonAndTheItemsPayment) {
    for (const char* formClass : {"Tdeposit_f", "Tcheque_f"}) {
        SCOPED_TRACE(formClass);
        std::optional<PaymentHandOff> seen;
        FormRegistry& forms = formRegistry();
        const QString form = QLatin1String(formClass);
        // The stub collects the hand-off the form left for the payment window, and opens no
        // window.
        const FormFactory previous = forms.replace(form, [&seen, form](QWidget*) -> QWidget* {
            seen = takePaymentHandOff(form);
            return nullptr;
        });
        auto w = open();
        pick(*w);
        // BB_update loads stored item 901, whose payment and pay codes are the ones to hand over.
        click(*w, "BB_update");
        programState().selected_cp = 5; // the header's person wins
        trigger(*w, form == u"Tdeposit_f" ? "N_deposit" : "N_Cheque");
        // The stub is put back before the assertions, so a failed ASSERT cannot leave it in place
        // for the next round.
        forms.replace(form, previous);
        ASSERT_TRUE(seen);
        EXPECT_EQ(seen->cp, 77);
        // The amount is the item's payment, 150. The person comes from the header, 77, which also
        // becomes the selected person.
        EXPECT_EQ(seen->amount, Money::fromWhole(150));
        EXPECT_EQ(seen->c_pay, 2);
        EXPECT_EQ(seen->c_bnk, 0); // an empty bank travels as 0
        EXPECT_EQ(programState().selected_cp, 77);
    }
}

TEST_F(HeaderItems, ANameNobodyHasIsOfferedForQuickRegistrationWithItsRight) {
    // No person matches the typed name. The status request answers with the new person's key, 88.
    server.answerRows(2467, {});
    server.answerStatus(2465, "88");
    auto w = open();
    QLineEdit* box = edit(*w, "E_Search_Per");
    QTest::keyClicks(box, "Ali Rezaei Reza");
    QTest::keyClick(box, Qt::Key_Return);
    // Right 2465 is granted only here. Before that, Enter neither asks nor sends.
    EXPECT_TRUE(ui.of(QStringLiteral("ask")).isEmpty()); // without 2465 nothing is said
    EXPECT_TRUE(sentOf(2465).isEmpty());
    grant({QStringLiteral("2465")});
    ui.answers << test::RecordingInteraction::Answer::Yes;
    QTest::keyClick(box, Qt::Key_Return);
    ASSERT_EQ(ui.of(QStringLiteral("ask")).size(), 1);
    // The question shows the typed words set apart by wide spacing.
    EXPECT_TRUE(ui.of(QStringLiteral("ask"))[0].contains(QStringLiteral("Ali        Rezaei        Reza")));
    ASSERT_EQ(sentOf(2465).size(), 1);
    // The quick registration selects the new person 88 for other forms, but the form's own person
    // stays unset.
    EXPECT_EQ(programState().selected_cp, 88);
    EXPECT_EQ(hdrItmState().cp, 0); // the form's own person changes only by a pick
}

TEST_F(HeaderItems, ALetterNumberFromTheCeilingWindowGoesOnTheItem) {
    FormRegistry& forms = formRegistry();
    // The stub checks the hand-over before the window opens. The old letter number is cleared, and
    // the ceiling's insurer is the header's insurer, 2. It then returns a self-accepting dialog
    // with a new letter number.
    const FormFactory previous = forms.replace(QStringLiteral("Tinsura_ceiling_f"), [](QWidget* parent) -> QWidget* {
        EXPECT_TRUE(programState().selected_insura_ceiling_num.isEmpty());
        EXPECT_EQ(programState().ceiling_c_insura, 2);
        programState().selected_insura_ceiling_num = QStringLiteral("L-77");
        auto* d = new QDialog(parent);
        QMetaObject::invokeMethod(d, &QDialog::accept, Qt::QueuedConnection);
        return d;
    });
    // A stale number left from before, which the form must clear before the window opens.
    programState().selected_insura_ceiling_num = QStringLiteral("old");
    auto w = open();
    pick(*w);
    click(*w, "BB_update");
    ui.answers << test::RecordingInteraction::Answer::Yes;
    trigger(*w, "MN_insura_ceiling");
    forms.replace(QStringLiteral("Tinsura_ceiling_f"), previous);
    ASSERT_EQ(ui.of(QStringLiteral("ask")).size(), 1);
    EXPECT_TRUE(ui.of(QStringLiteral("ask"))[0].contains(QStringLiteral("L-77")));
    // After Yes, the returned letter number is written on the current item.
    EXPECT_EQ(w->itemBuffer()->value(u"num_insura_ceiling"), QStringLiteral("L-77"));
}

TEST_F(HeaderItems, SumThisFactorAddsTheItemsOfTheEdit) {
    auto w = open();
    pick(*w);
    click(*w, "BB_update");
    click(*w, "BB_Insert_Itm");
    DataSet& itm = *w->itemBuffer();
    // The stored item 901 holds a cost of 200 and a payment of 150, and the added item a cost of
    // 1300 and a payment of 50.
    itm.fieldByName(u"cs").setAsString(QStringLiteral("5"));
    itm.fieldByName(u"cost").setAsString(QStringLiteral("1300"));
    itm.fieldByName(u"payment").setAsString(QStringLiteral("50"));
    ui.clear();
    trigger(*w, "MN_sum_this_factor");
    ASSERT_EQ(ui.messages().size(), 1);
    // The sums cover both items of the edit: costs 200+1300=1,500 and payments 150+50=200.
    EXPECT_TRUE(ui.messages()[0].contains(QStringLiteral("\n\r1,500\n\r")));
    EXPECT_TRUE(ui.messages()[0].contains(QStringLiteral("\n\r200\n\r")));
    // Summing leaves the cursor on the added second record.
    EXPECT_EQ(itm.recNo(), 2);
}

TEST_F(HeaderItems, ThePrintButtonAsksForTheFirstTemplate) {
    // Only the blank template exists before printing.
    const QString folder = clientConfig().programFolder + QStringLiteral("FR/Reception_2/");
    QDir().mkpath(folder);
    QFile blank(folder + QStringLiteral("Empty.fr3"));
    ASSERT_TRUE(blank.open(QIODevice::WriteOnly));
    blank.write("<TfrxReport/>");
    blank.close();
    auto w = open();
    click(*w, "BB_Print");
    // A missing template is made from the blank one first, nothing shown that time.
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("Reception_2_1.fr3")));
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_TRUE(reportDataSets().find(QStringLiteral("R_Hdr")));
    EXPECT_TRUE(reportDataSets().find(QStringLiteral("all_itm_one_person")));
}

TEST_F(HeaderItems, TheCeilingBelongsToTheHeaderAndItsInsurer) {
    // The tariff reports a ceiling, so pricing turns the ceiling state on.
    server.answerRows(1530, {{{"a_cost", "1000"}, {"a_insura", "700"}, {"insura_ceiling", "True"},
                              {"remain_insura_ceiling", "500"}}});
    auto w = open();
    newHeaderWithItems(*w, 1);
    typeAmount(*w, "DBE_onum", "1");
    ASSERT_TRUE(w->ceiling().on);
    click(*w, "BB_Cancel");
    // A new header, even for the same person, starts without the last header's ceiling.
    click(*w, "BB_Insert"); // a new header of the same person
    EXPECT_FALSE(w->ceiling().on);
    click(*w, "BB_Insert_Itm");
    typeAmount(*w, "DBE_onum", "1");
    ASSERT_TRUE(w->ceiling().on);
    // The insurer chosen in its box: the kept remainder was another insurer's.
    auto* insurer = child<LookupCombo>(*w, "DBLCB_n_insura");
    // setCurrentIndex alone is not a user choice, so activated is emitted as well to run the
    // form's insurer change.
    insurer->setCurrentIndex(1);
    emit insurer->activated(1);
    EXPECT_FALSE(w->ceiling().on);
}

TEST_F(HeaderItems, TheEnterKeyFollowsTheFormsPathAndAPercentageGivesADiscount) {
    auto w = open();
    newHeaderWithItems(*w, 1);
    // Focus checks need the window to be the active one.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    const struct {
        const char* from;
        const char* to;
    } path[] = {{"DBE_sdate", "DBE_c_insura"}, {"DBE_date_2", "DBE_date_3"}, {"DBE_LL", "DBE_LNUM"},
                {"DBE_a_expert", "DBE_a_lab"}, {"DBE_payment", "DBLCB_n_pay"}};
    for (const auto& p : path) {
        QWidget* from = child<QWidget>(*w, p.from);
        from->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(from, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), child<QWidget>(*w, p.to)) << p.from;
    }
    // The cost that the percentage is taken from.
    w->itemBuffer()->fieldByName(u"a_cost").setAsString(QStringLiteral("250"));
    QLineEdit* percent = edit(*w, "E_discount_perc");
    // The old percentage must vanish as soon as the box gets focus.
    percent->setText(QStringLiteral("7"));
    percent->setFocus(Qt::MouseFocusReason);
    EXPECT_TRUE(percent->text().isEmpty()); // entering the box empties it
    QTest::keyClicks(percent, "10");
    QTest::keyClick(percent, Qt::Key_Return);
    // 10 percent of 250 gives a discount of 25, and focus moves on to the discount edit.
    EXPECT_EQ(w->itemBuffer()->value(u"a_discount"), QStringLiteral("25"));
    EXPECT_EQ(QApplication::focusWidget(), child<QWidget>(*w, "DBE_a_discount"));
    // Leaving the discount runs the money rule.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Leaving the discount recomputes the cost as 250−25=225 without asking the tariff again.
    EXPECT_EQ(w->itemBuffer()->value(u"cost"), QStringLiteral("225"));
    EXPECT_TRUE(sentOf(1530).isEmpty());
}

TEST_F(HeaderItems, EnteringTheItemPanelAsksForTheHeaderInsurersServices) {
    auto w = open();
    newHeaderWithItems(*w, 1);
    // The clerk comes from the header, wherever the first focus of the window landed.
    ASSERT_TRUE(test::giveFocus(edit(*w, "DBE_sdate"), Qt::MouseFocusReason));
    server.clearRequests();
    // Entering the item panel from the header asks the service list for the header's insurer
    // codes.
    edit(*w, "DBE_LNUM")->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(sentOf(1501), QList<P>{P("1501", "'1','11','0','0','','','','12'")});
    // Inside the panel the list is not asked again; back in from the header it is.
    edit(*w, "DBE_descr")->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(sentOf(1501).size(), 1);
    // Leaving for the header and coming back asks the list a second time.
    edit(*w, "DBE_sdate")->setFocus(Qt::MouseFocusReason);
    edit(*w, "DBE_LNUM")->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(sentOf(1501).size(), 2);
}

TEST_F(HeaderItems, TheGridLayoutsAreSavedAndDeletedTogether) {
    auto w = open();
    // Both grids' layouts are saved by one action, with one message.
    trigger(*w, "SaveDBGridConfig1");
    const QString folder = clientConfig().programFolder + QStringLiteral("Temp/reception_2_f/");
    EXPECT_TRUE(QFile::exists(folder + "reception_2_f_DBGrid_Hdr.txt"));
    EXPECT_TRUE(QFile::exists(folder + "reception_2_f_DBGrid_Itm.txt"));
    EXPECT_EQ(ui.messages(), QStringList{"Saved    "});
    // The header grid's layout file is removed, so the delete must report only the one file still
    // there.
    QFile::remove(folder + "reception_2_f_DBGrid_Hdr.txt");
    ui.clear();
    trigger(*w, "DeleteDBGridConfig1");
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.messages()[0], QStringLiteral("Delete File :  ") + folder + "reception_2_f_DBGrid_Itm.txt Done ");
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(HeaderItems, ConfigFileOpensTheFolderThenTheOptionFileOfTheClosedWindow) {
    auto w = open();
    // The first call opens only the folder, because no option file exists yet and the window stays
    // open.
    trigger(*w, "ConfigFile1");
    const QString folder = clientConfig().programFolder + QStringLiteral("Temp/reception_2_f");
    EXPECT_EQ(ui.of(QStringLiteral("open")), QStringList{folder});
    EXPECT_TRUE(w->isVisible()); // no option file yet: the window stays
    // Closing writes the option file, so the second call also opens it and closes the window.
    w->close();
    w = open();
    trigger(*w, "ConfigFile1");
    EXPECT_EQ(ui.of(QStringLiteral("open")), (QStringList{folder, folder + "/reception_2_f_option.ini"}));
    EXPECT_FALSE(w->isVisible());
}

TEST_F(HeaderItems, TheOptionFileSwitchSearchesOnEveryChange) {
    QDir().mkpath(clientConfig().programFolder + "Temp/reception_2_f");
    QFile ini(clientConfig().programFolder + "Temp/reception_2_f/reception_2_f_option.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // An Enabled value of -1 turns on searching at every change of the person box.
    ini.write("[Search_Per_On_Change_reception_2_f]\nEnabled=-1\n");
    ini.close();
    auto w = open();
    QTest::keyClicks(edit(*w, "E_Search_Per"), "Al");
    // Each typed letter sends its own search, with the text so far.
    EXPECT_EQ(sentOf(2467), (QList<P>{{"2467", "'A','20','12'"}, {"2467", "'Al','20','12'"}}));
    server.clearRequests();
    // Clearing the box and a Backspace in it send nothing, so an empty box is never searched.
    edit(*w, "E_Search_Per")->clear();
    QTest::keyClick(edit(*w, "E_Search_Per"), Qt::Key_Backspace);
    EXPECT_TRUE(sent().isEmpty());
    w->close();
    // Closing keeps the switch as it was read.
    IniFile written(clientConfig().programFolder + "Temp/reception_2_f/reception_2_f_option.ini");
    EXPECT_EQ(written.readString(QStringLiteral("Search_Per_On_Change_reception_2_f"), QStringLiteral("Enabled")),
              QStringLiteral("-1"));
}

TEST_F(HeaderItems, EachCloseWritesItsBoundsAndItsSwitchInOneReplacementOfTheOptionFile) {
    const QString path = clientConfig().programFolder + "Temp/reception_2_f/reception_2_f_option.ini";
    QDir().mkpath(QFileInfo(path).absolutePath());
    for (const bool searchOnChange : {true, false}) {
        SCOPED_TRACE(searchOnChange);
        {
            IniFile ini(path);
            ini.writeString(QStringLiteral("Search_Per_On_Change_reception_2_f"), QStringLiteral("Enabled"),
                            searchOnChange ? QStringLiteral("-1") : QStringLiteral("0"));
        }
        auto w = open();
        // Different sizes each round, so the written bounds cannot be left over from the round
        // before.
        w->resize(searchOnChange ? 900 : 1000, searchOnChange ? 600 : 650);
        const FormBounds bounds = normalBounds(w.get());
        // Counts how many times the option file is replaced from here on. Closing must replace it
        // once, with both the bounds and the switch.
        test::FileReplacements replacements(path);
        w->close();
        EXPECT_EQ(replacements.count(), 1);
        const IniFile written(path);
        EXPECT_EQ(written.readInteger(QStringLiteral("Form"), QStringLiteral("Width"), 0), bounds.width);
        EXPECT_EQ(written.readInteger(QStringLiteral("Form"), QStringLiteral("Height"), 0), bounds.height);
        EXPECT_EQ(written.readString(QStringLiteral("Search_Per_On_Change_reception_2_f"),
                                     QStringLiteral("Enabled")),
                  searchOnChange ? QStringLiteral("-1") : QStringLiteral("0"));
    }
}

TEST_F(HeaderItems, EditingThenSwitchingTabsAndClosingPostsNothing) {
    auto w = open();
    newHeaderWithItems(*w, 1);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    QLineEdit* onum = edit(*w, "DBE_onum");
    onum->setFocus(Qt::MouseFocusReason);
    server.clearRequests();
    // The count is typed but not left. The tab switches and closing must not price it or post it.
    QTest::keyClicks(onum, "3");
    child<QTabWidget>(*w, "PC1")->setCurrentIndex(1);
    child<QTabWidget>(*w, "PC1")->setCurrentIndex(0);
    w->close();
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_TRUE(ui.messages().isEmpty());
}

// A right click on a grid opens its menu at the clicked point, below the grid's titles rather
// than a title's height above the click.
TEST_F(HeaderItems, ARightClickOnAGridOpensItsMenuWhereTheClickWas) {
    // A row for the selected person, so the all-items grid has content to click on.
    server.answerRows(2620, {{{"cp", "77"}, {"id_reception", "901"}, {"cost", "200"}}});
    auto w = open();
    child<QTabWidget>(*w, "PC1")->setCurrentIndex(1);
    child<QTabWidget>(*w, "PC2")->setCurrentIndex(0);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    server.clearRequests();
    const QPoint at(30, 12);
    // Each grid is paired with the menu its right click must open.
    for (auto [gridName, menuName] :
         {std::pair{"DBG_all_itm_one_person", "PM_R2_all_item"}, std::pair{"DBG_sum_all", "PM_R2"}}) {
        SCOPED_TRACE(gridName);
        auto* grid = child<DataGrid>(*w, gridName);
        auto* menu = w->findChild<QMenu*>(QLatin1String(menuName));
        ASSERT_TRUE(menu);
        // The titles stand between the grid's top and its rows.
        ASSERT_GT(grid->horizontalHeader()->height(), 10);
        // The same menu asked at the clicked point itself.
        QMenu reference;
        reference.setLayoutDirection(menu->layoutDirection());
        reference.setFont(menu->font());
        reference.addActions(menu->actions());
        reference.popup(grid->viewport()->mapToGlobal(at));
        emit grid->customContextMenuRequested(at);
        EXPECT_TRUE(menu->isVisible());
        EXPECT_EQ(menu->pos(), reference.pos());
        // Both menus are hidden before the next grid is tried.
        menu->hide();
        reference.hide();
    }
    child<QTabWidget>(*w, "PC1")->setCurrentIndex(0);
    w->close();
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(HeaderItems, ASavedItemLayoutStillShowsTheMoneyColumnsGrouped) {
    // Items now belong to the current header, 301, so the item grid has a row.
    server.answerRows(2618, {item("901", "301")});
    auto w = open();
    trigger(*w, "SaveDBGridConfig1");
    w->close();
    // The reopened form reads the layout just saved.
    w = open();
    DataSet& items = *w->itemList();
    ASSERT_TRUE(hasRows(items));
    auto* grid = child<DataGrid>(*w, "DBG_Itm");
    const auto shown = [&](const char* field) {
        return grid->model()->data(grid->model()->index(0, items.fieldIndex(QString::fromLatin1(field)))).toString();
    };
    // The money column keeps its grouping after the saved layout is applied, while the key column
    // stays ungrouped.
    EXPECT_EQ(shown("a_cost"), QStringLiteral("1,000"));
    EXPECT_EQ(shown("payment"), QStringLiteral("150"));
    EXPECT_EQ(shown("id_reception"), QStringLiteral("901"));
}

TEST_F(HeaderItems, ADoubleClickLoadsTheHeaderForEditingWithoutChangingTheMode) {
    auto w = open();
    auto* grid = child<DataGrid>(*w, "DBG_Hdr");
    grid->setFocus();
    // Enter on the header grid loads nothing into the header buffer.
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(w->headerBuffer()->value(u"id_hdr"), QString()); // Enter loads nothing
    // Activation loads the current header, 301, and its canned item for editing, while the buttons
    // stay as in browsing.
    emit grid->activated();
    EXPECT_EQ(w->headerBuffer()->value(u"id_hdr"), QStringLiteral("301"));
    ASSERT_EQ(w->itemBuffer()->recordCount(), 1);
    EXPECT_EQ(w->itemBuffer()->value(u"id_reception"), QStringLiteral("901"));
    EXPECT_TRUE(child<QPushButton>(*w, "BB_Insert")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(*w, "BB_Save")->isEnabled());
    // The service list follows the loaded header's insurer.
    EXPECT_EQ(sentOf(1501), QList<P>{P("1501", "'2','21','0','0','7','','','12'")});
}

TEST_F(HeaderItems, TheServiceAndExpertSearchesNarrowTheirListsAndFillTheRecord) {
    // Two visits of different kinds and an injection. Only the kind separates the two names that
    // match "Vis".
    server.answerRows(1501, {{{"cs", "5"}, {"ns", "Visit"}, {"cc", "1"}, {"ccs", "11"}, {"c_kind", "1"}},
                             {{"cs", "6"}, {"ns", "Injection"}, {"cc", "1"}, {"ccs", "11"}, {"c_kind", "1"}},
                             {{"cs", "7"}, {"ns", "Visit at night"}, {"cc", "1"}, {"ccs", "11"}, {"c_kind", "2"}}});
    auto w = open();
    newHeaderWithItems(*w, 1);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    DataSet& itm = *w->itemBuffer();
    // The service is cleared so the search box can fill it.
    itm.fieldByName(u"cs").setAsString(QString());

    // Without category, sub-category and kind the search box sends the user back.
    QLineEdit* search = edit(*w, "E_Search_Ser");
    // Without the category, sub-category and kind, entering the box shows a message and sends
    // focus to the item's category combo.
    search->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(ui.messages(), QStringList{"  لطفا بخش - زیر بخش و نوع مشخص شود "});
    EXPECT_EQ(QApplication::focusWidget(), child<QWidget>(*w, "DBLCB_nc_itm"));

    itm.fieldByName(u"cc").setAsString(QStringLiteral("1"));
    itm.fieldByName(u"ccs").setAsString(QStringLiteral("11"));
    itm.fieldByName(u"c_kind").setAsString(QStringLiteral("1"));
    ui.clear();
    search->setFocus(Qt::MouseFocusReason);
    EXPECT_TRUE(ui.messages().isEmpty());
    QTest::keyClicks(search, "Vis");
    auto* services = child<DataGrid>(*w, "DBG_Ser");
    EXPECT_TRUE(services->isVisible());
    EXPECT_EQ(services->table()->recordCount(), 1); // the kind leaves the night visit out
    // Enter moves to the result grid. Enter there writes service 5, clears the box, hides the grid
    // and moves on to the count.
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), services);
    QTest::keyClick(services, Qt::Key_Return);
    EXPECT_EQ(itm.value(u"cs"), QStringLiteral("5"));
    EXPECT_TRUE(search->text().isEmpty());
    EXPECT_FALSE(services->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), child<QWidget>(*w, "DBE_onum"));

    // A number is the expert's display order; letters are a part of the name.
    QLineEdit* expert = edit(*w, "E_Search_Expert");
    expert->setFocus(Qt::MouseFocusReason);
    // A number matches the expert's display order. The chosen expert, 8, goes to the header and
    // focus returns to the header date.
    QTest::keyClicks(expert, "2");
    auto* experts = child<DataGrid>(*w, "DBG_Expert");
    ASSERT_TRUE(experts->isVisible());
    ASSERT_EQ(experts->table()->recordCount(), 1);
    QTest::keyClick(expert, Qt::Key_Return);
    QTest::keyClick(experts, Qt::Key_Return);
    EXPECT_EQ(w->headerBuffer()->value(u"cp_expert"), QStringLiteral("8"));
    EXPECT_EQ(QApplication::focusWidget(), child<QWidget>(*w, "DBE_sdate"));
    expert->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(expert, "Expert");
    EXPECT_EQ(experts->table()->recordCount(), 1);
    // The shared expert list itself is never narrowed.
    EXPECT_EQ(mainTables().CDS_expert.recordCount(), 2);
}

namespace {

// Keeps the first page of what Print_Report previewed.
class PreviewedPage : public ReportOutput {
public:
    // Installs itself as the report output and keeps the one it replaced. The destructor puts that
    // one back.
    PreviewedPage() : m_previous(setReportOutput(this)) {}
    ~PreviewedPage() override { setReportOutput(m_previous); }
    // Keeps the texts of the first prepared page. With no page, value(0) gives an empty page and
    // so no texts.
    void preview(Report& report) override { texts = report.prepare().pages.value(0).texts(); }
    // Printing and design do nothing, so a test never prints or opens a designer.
    void print(Report&, bool) override {}
    void design(const QString&) override {}
    QStringList texts;

private:
    ReportOutput* m_previous;
};

} // namespace

TEST_F(HeaderItems, TheDemoTemplatePreviewsTheHeaderList) {
    // Starts from a clean report state and grants right 1091 before the print is asked.
    resetReportState();
    grant({QStringLiteral("1091")});
    const QString folder = clientConfig().programFolder + QStringLiteral("FR/Reception_2/");
    QDir().mkpath(folder);
    // The demo template and the blank one are copied into the report folder.
    for (const char* file : {"Reception_2_1.fr3", "Empty.fr3"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(KV_SOURCE_DIR "/demo/program/FR/Reception_2/") + file, folder + file));
    PreviewedPage page;
    auto w = open();
    click(*w, "BB_Print");
    // The previewed page shows the current header, 301, and its person's name.
    EXPECT_TRUE(page.texts.contains(QStringLiteral("Ali Rezaei"))) << qPrintable(page.texts.join(" | "));
    EXPECT_TRUE(page.texts.contains(QStringLiteral("301"))) << qPrintable(page.texts.join(" | "));
}
