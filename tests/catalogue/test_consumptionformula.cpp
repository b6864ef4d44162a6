/*
 * Tests the consumption-formula form and the rules behind it. The rule tests check the search
 * filter built from typed text, the list, write and delete parameter layouts, and whether a save
 * inserts or updates. In the form tests the fixture server answers the service list 7001, the
 * goods list 7002, the units 1539 and the formula list 7011, and the option file shows only the
 * first tab. Each form test opens the window, clears the requests made while it was built, then
 * works buttons and boxes and checks the requests and messages that follow.
 */
#include "catalogue/internal/consumption_formula_f.h"
#include "catalogue/internal/formularules.h"
#include "catalogue/internal/keycombo.h"
#include "core/base/inifile.h"
#include "core/data/dataset.h"
#include "core/ui/datagrid.h"
#include "tests/catalogue/cataloguefixture.h"

#include <QAction>
#include <QDir>
#include <QTabWidget>

using namespace kv;
using P = QPair<QString, QString>;
using kv::test::Row;

namespace {

// The same prefix the fixture sets, repeated for the rule tests that build their own LoginSession.
const QString prefix = QStringLiteral("'TOK','12','1','2','PC','Machine#IP','mid'");

TEST(FormulaRules, SearchesKeepRowsByCodeOrByEveryWordOfTheName) {
    DataSet list;
    list.addField(QStringLiteral("cs"));
    list.addField(QStringLiteral("ns"));
    list.open();
    for (const QStringList& row : QList<QStringList>{{"101", "Dental filling white"},
                                                     {"210", "Filling amalgam"},
                                                     {"330", "Visit 50% off"},
                                                     {"440", "Visit_night"}})
        list.appendRecord(row);
    // Each case gives the typed text, the codes left after filtering in list order, and the
    // expected log text. Digits match inside the code. Other text needs every word somewhere in
    // the name, with extra spaces dropped, and a percent sign is kept in the pattern. Empty text
    // builds no filter at all.
    struct Case {
        const char* typed;
        QStringList codes;
        const char* log;
    } const cases[] = {
        {"10", {"101", "210"}, " cs like '%10%'"},
        {" white  Dental ", {"101"}, " ns like '%white%' AND ns like '%Dental%'"},
        {"50%", {"330"}, " ns like '%50%%'"},
        {"Filling", {"210"}, " ns like '%Filling%'"}, // names are matched as typed
        {"O'Brien", {}, " ns like '%O'Brien%'"},
        {"", {"101", "210", "330", "440"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const FormulaSearch s = formulaSearch(QString::fromUtf8(c.typed));
        EXPECT_EQ(s.logText, QString::fromUtf8(c.log));
        list.setFilter(s.filter);
        // An empty filter turns filtering off, so the empty case lists all four rows.
        list.setFiltered(!s.filter.isEmpty());
        QStringList codes;
        for (int row = 0; row < list.recordCount(); ++row)
            codes << list.valueAt(row, 0);
        EXPECT_EQ(codes, c.codes);
    }
}

TEST(FormulaRules, TheFormulaLayouts) {
    LoginSession session;
    session.sessionPrefix = prefix;
    // The list layout starts with the service code 5 and then gives the service and goods. The
    // write layout turns 2/5 into 2.5 and doubles the apostrophe. The delete layout sends the
    // first four values.
    const FormulaValues v{"0", "0", "5", "77", "3", "2/5", "0", "0", "0", "it's"};
    EXPECT_EQ(formulaListParam(v, session), prefix + ",'5','0','5','77'");
    EXPECT_EQ(formulaWriteParam(v, session), prefix + ",'0','0','5','77','3','2.5','0','0','0','it''s'");
    EXPECT_EQ(formulaDeleteParam(v, session), prefix + ",'0','0','5','77'");
}

TEST(FormulaRules, ANewRowAlwaysInserts) {
    // A fresh state saves with 7012 and an update switches to 7013. Starting an insert during an
    // update goes back to 7012, and saved clears both flags.
    FormulaEditing e;
    EXPECT_EQ(e.saveOperation(), 7012);
    e.startUpdate();
    EXPECT_EQ(e.saveOperation(), 7013);
    e.startInsert(); // a new row in the middle of an update
    EXPECT_EQ(e.saveOperation(), 7012);
    e.startUpdate();
    e.saved();
    EXPECT_FALSE(e.updateMode);
    EXPECT_FALSE(e.editing);
}

class ConsumptionFormula : public test::CatalogueFormTest {
protected:
    void SetUp() override {
        CatalogueFormTest::SetUp();
        server.answerRows(7001, {{{"cs", "5"}, {"ns", "Scaling"}}, {{"cs", "6"}, {"ns", "Root canal"}}});
        server.answerRows(7002, {{{"cs", "77"}, {"ns", "Gloves"}}, {{"cs", "78"}, {"ns", "Anesthetic"}}});
        server.answerRows(1539,
                          {{{"c_combo", "3"}, {"n_combo", "Box"}}, {{"c_combo", "4"}, {"n_combo", "Piece"}}});
        // Two formula rows for service 5 with goods 77 and then 78, so first() and last() pick
        // different goods.
        server.answerRows(7011, {formula("77", "2", "4", "pair"), formula("78", "1.5", "3", "")});
        // Tab 1 shown and tab 2 hidden, which is what the creation test expects.
        writeConfig(true, false);
    }
    static Row formula(const QString& cs_wh, const QString& onum, const QString& unit, const QString& descr) {
        return {{"cp", "0"},         {"cp_expert", "0"}, {"cs", "5"},      {"cs_wh", cs_wh},
                {"ns_wh", "Gloves"}, {"onum", onum},     {"c_unit", unit}, {"descr", descr}};
    }
    void writeConfig(bool tab1, bool tab2) {
        QDir().mkpath(folder());
        IniFile ini(configPath());
        // The update object groups the two writes, and commit puts them in the file.
        IniFile::Update update(ini);
        ini.writeString("config", "Show_TabSheet_01", tab1 ? "True" : "False");
        ini.writeString("config", "Show_TabSheet_02", tab2 ? "True" : "False");
        update.commit();
    }
    QString folder() const { return dir.path() + "/Temp/_1053_consumption_formula_f"; }
    QString configPath() const { return folder() + "/_1053_consumption_formula_f_config.ini"; }

    std::unique_ptr<T_1053_consumption_formula_f> open() {
        auto window = std::make_unique<T_1053_consumption_formula_f>();
        // Requests and messages from building the window are cleared after show, so each test sees
        // only what its own actions cause.
        window->show();
        server.clearRequests();
        ui.clear();
        return window;
    }
    static QPushButton* button(QWidget& w, const char* name) { return child<QPushButton>(w, name); }
    static void type(QWidget& w, const char* name, const QString& text) {
        QLineEdit* box = child(w, name);
        box->setText(text);
        // setText does not emit textEdited, so the signal is emitted by hand to run the form's
        // edit handlers.
        emit box->textEdited(text);
    }
    // Picks the service by its code and closes its drop-down.
    static void chooseService(QWidget& w, const QString& cs) {
        // Opening and closing the drop-down counts as the user's choice, and that choice sends the
        // 7011 list request.
        type(w, "DBE_cs", cs);
        auto* services = child<KeyCombo>(w, "DBLCB_ns");
        services->showPopup();
        services->hidePopup();
    }
};

TEST_F(ConsumptionFormula, CreationLoadsTheListsAndStartsTheRecord) {
    T_1053_consumption_formula_f window;
    // Building the window asks for services and goods with the session prefix, and for units with
    // 25 and the user code 12.
    EXPECT_EQ(sent(), (QList<P>{P{"7001", prefix}, P{"7002", prefix}, P{"1539", "'25','12'"}}));
    EXPECT_EQ(child<KeyCombo>(window, "DBLCB_n_unit")->currentText(), "Box");
    // The record starts with service 0 and Save stays off until an insert or update begins.
    EXPECT_EQ(child(window, "DBE_cs")->text(), "0");
    EXPECT_FALSE(button(window, "BB_Save")->isEnabled());
    auto* pages = child<QTabWidget>(window, "PageControl1");
    EXPECT_TRUE(pages->isTabVisible(1));
    EXPECT_FALSE(pages->isTabVisible(2));
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(ConsumptionFormula, AMissingConfigFileIsReportedAndHidesBothTabs) {
    QFile::remove(configPath());
    T_1053_consumption_formula_f window;
    // The message joins its text and the native path of the missing file with \n\r, and neither
    // optional tab is shown.
    EXPECT_EQ(ui.messages(), QStringList{"Not FileExists\n\r" + QDir::toNativeSeparators(configPath())});
    auto* pages = child<QTabWidget>(window, "PageControl1");
    EXPECT_FALSE(pages->isTabVisible(1));
    EXPECT_FALSE(pages->isTabVisible(2));
}

TEST_F(ConsumptionFormula, ChoosingAServiceListsItsFormula) {
    auto window = open();
    chooseService(*window, "5");
    EXPECT_EQ(child<KeyCombo>(*window, "DBLCB_ns")->currentText(), "Scaling");
    // The list is asked for service 5 with goods 0, since no goods row is chosen yet.
    EXPECT_EQ(sent(), (QList<P>{P{"7011", prefix + ",'5','0','5','0'"}}));
    auto* grid = child<DataGrid>(*window, "DBG_7011");
    EXPECT_EQ(grid->table()->recordCount(), 2);
    EXPECT_EQ(grid->columnWidth(0), 40);
    EXPECT_EQ(grid->columnWidth(2), 500);
    EXPECT_EQ(grid->columnWidth(3), 110);
}

TEST_F(ConsumptionFormula, TypingInTheServiceSearchNarrowsTheServices) {
    auto window = open();
    type(*window, "E_Search_Ser", "root");
    // Names match case-sensitively: lowercase root finds nothing while Root finds Root canal.
    EXPECT_EQ(child<KeyCombo>(*window, "DBLCB_ns")->count(), 0); // names are matched as typed
    type(*window, "E_Search_Ser", "Root");
    EXPECT_EQ(child<KeyCombo>(*window, "DBLCB_ns")->count(), 1);
    // A goods search for 7 matches inside both codes, 77 and 78.
    type(*window, "E_S_Ser_Tools", "7");
    EXPECT_EQ(child<KeyCombo>(*window, "DBLCB_ns_wh")->count(), 2);
    type(*window, "E_Search_Ser", "");
    EXPECT_EQ(child<KeyCombo>(*window, "DBLCB_ns")->count(), 2);
    // All this narrowing is done locally, so no request goes out.
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(ConsumptionFormula, InsertNeedsAService) {
    auto window = open();
    button(*window, "BB_Insert")->click();
    // With no service chosen, Insert asks for one and Save stays off. Update also warns, which
    // makes two messages and sends nothing.
    EXPECT_EQ(ui.messages(), QStringList{" لطفا یک سرویس انتخاب شود "});
    EXPECT_FALSE(button(*window, "BB_Save")->isEnabled());
    button(*window, "BB_update")->click(); // nothing listed yet
    EXPECT_EQ(ui.messages().size(), 2);
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(ConsumptionFormula, ANewRowIsInsertedWithItsQuantityAndTheListReloaded) {
    auto window = open();
    chooseService(*window, "5");
    child<DataGrid>(*window, "DBG_7011")->table()->first();
    // Activating the grid copies the current formula row's goods into the editor.
    child<DataGrid>(*window, "DBG_7011")->activated(); // a picked row fills the goods part
    EXPECT_EQ(child(*window, "DBE_cs_wh")->text(), "77");
    button(*window, "BB_Insert")->click();
    // Insert resets the goods to 0 and the unit to the first unit, Box, and keeps the chosen
    // service. Until the save, the other three buttons are off.
    EXPECT_EQ(child(*window, "DBE_cs_wh")->text(), "0");
    EXPECT_EQ(child(*window, "DBE_cs")->text(), "5");
    EXPECT_EQ(child<KeyCombo>(*window, "DBLCB_n_unit")->currentText(), "Box");
    EXPECT_TRUE(button(*window, "BB_Save")->isEnabled());
    for (const char* name : {"BB_Insert", "BB_update", "BB_Delete"})
        EXPECT_FALSE(button(*window, name)->isEnabled()) << name;
    type(*window, "DBE_cs_wh", "78");
    type(*window, "DBE_onum", "2/5");
    type(*window, "DBE_descr", "per visit");
    server.clearRequests();
    server.answerStatus(7012, "1");
    button(*window, "BB_Save")->click();
    // The save sends 2/5 as 2.5 and Box as unit 3, then lists again by the new goods 78.
    // Afterwards Save is off and Delete is on.
    EXPECT_EQ(sent(), (QList<P>{P{"7012", prefix + ",'0','0','5','78','3','2.5','0','0','0','per visit'"},
                                P{"7011", prefix + ",'5','0','5','78'"}}));
    EXPECT_FALSE(window->editing().updateMode);
    EXPECT_FALSE(button(*window, "BB_Save")->isEnabled());
    EXPECT_TRUE(button(*window, "BB_Delete")->isEnabled());
}

TEST_F(ConsumptionFormula, AnUpdateSendsTheCopiedRowAndARefusalKeepsTheEdit) {
    auto window = open();
    chooseService(*window, "5");
    child<DataGrid>(*window, "DBG_7011")->table()->first();
    button(*window, "BB_update")->click();
    EXPECT_EQ(child(*window, "DBE_descr")->text(), "pair");
    type(*window, "DBE_onum", "3");
    server.clearRequests();
    // Status 0 is a refusal. Save stays on and update mode holds, so the second click sends 7013
    // again and, once accepted, reloads with 7011.
    server.answerStatus(7013, "0", "refused");
    button(*window, "BB_Save")->click();
    // The update sends the first grid row with only onum changed to 3; unit 4 and the description
    // come from that row.
    EXPECT_EQ(sent(), (QList<P>{P{"7013", prefix + ",'0','0','5','77','4','3','0','0','0','pair'"}}));
    EXPECT_TRUE(button(*window, "BB_Save")->isEnabled());
    EXPECT_TRUE(window->editing().updateMode);
    server.answerStatus(7013, "1");
    button(*window, "BB_Save")->click();
    EXPECT_EQ(sentIds(), (QStringList{"7013", "7013", "7011"}));
    EXPECT_FALSE(window->editing().updateMode);
}

TEST_F(ConsumptionFormula, ANewRowDuringAnUpdateIsInserted) {
    auto window = open();
    chooseService(*window, "5");
    button(*window, "BB_update")->click();
    // The popup action starts an insert in the middle of the update, so the save uses 7012 and
    // sends the fields it did not set as 0 and an empty description.
    window->findChild<QAction*>("PMN_Insert")->trigger();
    type(*window, "DBE_cs_wh", "78");
    server.clearRequests();
    server.answerStatus(7012, "1");
    button(*window, "BB_Save")->click();
    ASSERT_FALSE(sent().isEmpty());
    EXPECT_EQ(sent().first(), (P{"7012", prefix + ",'0','0','5','78','3','0','0','0','0',''"}));
}

TEST_F(ConsumptionFormula, DeleteSendsTheRowsKeyAndListsByIt) {
    auto window = open();
    chooseService(*window, "5");
    child<DataGrid>(*window, "DBG_7011")->table()->last();
    // Changing the service after selecting the last row shows that Delete takes its key from the
    // grid row, service 5 with goods 78, and not from the edited box.
    type(*window, "DBE_cs", "6"); // the record no longer matches the row
    server.clearRequests();
    // A No to the confirmation sends nothing; the second click is answered Yes and sends the
    // delete and a relist.
    ui.answers.enqueue(Interaction::Answer::No);
    button(*window, "BB_Delete")->click();
    EXPECT_TRUE(sent().isEmpty());
    server.answerStatus(7014, "1");
    ui.answers.enqueue(Interaction::Answer::Yes);
    button(*window, "BB_Delete")->click();
    EXPECT_EQ(ui.of("ask"), (QStringList{"  Delete Record      ? ", "  Delete Record      ? "}));
    EXPECT_EQ(sent(),
              (QList<P>{P{"7014", prefix + ",'0','0','5','78'"}, P{"7011", prefix + ",'5','0','5','78'"}}));
}

TEST_F(ConsumptionFormula, ClosingKeepsThePlaceAndSize) {
    auto window = open();
    // done(0) closes the dialog and writes the place-and-size file that is read below.
    window->done(0);
    IniFile ini(folder() + "/_1053_consumption_formula_f_location_size.ini");
    EXPECT_EQ(ini.readString("Form", "Width"), QString::number(window->width()));
}

} // namespace

// Qt closes the lists of the boxes a close hides: that is no choice of the user's.
TEST_F(ConsumptionFormula, ClosingPostsNothing) {
    auto window = open();
    chooseService(*window, "5");
    // The choice itself sent one list request. It is cleared so that only what the close causes is
    // counted.
    ASSERT_EQ(sentIds(), QStringList{"7011"});
    server.clearRequests();
    window->reject();
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_EQ(child<KeyCombo>(*window, "DBLCB_ns")->currentText(), "Scaling");
}
