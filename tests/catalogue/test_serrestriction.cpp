/*
 * Tests the service-restriction rules at two levels. The first is the helpers that turn typed
 * values into what the server reads and lay out each rule request's parameters. The second is the
 * Tser_restriction_f window that lists, inserts, edits and deletes rules for the person in
 * programState. A rule goes out as the session prefix, a twelve-value key and fifteen data values,
 * and list requests put two dates before a key. open() shows a window and then clears the recorded
 * requests and messages, so each test sees only what it triggers.
 */
#include "catalogue/internal/keycombo.h"
#include "catalogue/internal/restrictionrules.h"
#include "catalogue/internal/ser_restriction_f.h"
#include "core/base/inifile.h"
#include "core/data/dataset.h"
#include "core/ui/datagrid.h"
#include "core/ui/openers.h"
#include "tests/catalogue/cataloguefixture.h"
#include "tests/support/combochoice.h"

#include <QTabWidget>
#include <QTest>

using namespace kv;
using P = QPair<QString, QString>;
using kv::test::Row;

namespace {

// Every request in these tests starts with this seven-value prefix, which the helpers take from
// LoginSession::sessionPrefix.
const QString prefix = QStringLiteral("'TOK','12','1','2','PC','Machine#IP','mid'");
// Eleven empty values; with a person code in front of them they fill the twelve key places of a
// list request.
const QString elevenEmpty = QStringLiteral(",'','','','','','','','','','',''");

// Boolean fields go out as -1 for True, true or 1, and as 0 for False or empty. amount loses its
// thousands separators. The percentage fields turn a slash into a decimal point, so 12/5 becomes
// 12.5. Date, description and multi_cs text pass through unchanged, slashes and commas included.
TEST(RestrictionRules, ValuesAsTheServerReadsThem) {
    struct Case {
        const char* field;
        const char* typed;
        const char* sent;
    } const cases[] = {
        {"family", "True", "-1"},
        {"family", "true", "-1"},
        {"insura_number_ceiling", "False", "0"},
        {"insura_financial_ceiling", "1", "-1"},
        {"family", "", "0"},
        {"amount", "1,500,000", "1500000"},
        {"p_person", "12/5", "12.5"},
        {"p_insura2", "7/5", "7.5"},
        {"p_insura1", "30", "30"},
        {"fday", "1402/01/01", "1402/01/01"},
        {"descr", "a/b, c", "a/b, c"},
        {"multi_cs", "3,7", "3,7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed);
        EXPECT_EQ(restrictionValue(QLatin1String(c.field), QString::fromUtf8(c.typed)),
                  QString::fromUtf8(c.sent));
    }
}

// startInsert after startUpdate switches the save request from 4705 to 4703, so the latest start
// decides the operation; done() ends editing.
TEST(RestrictionRules, AnInsertAfterAnUpdateInserts) {
    RestrictionEditing e;
    e.startUpdate();
    EXPECT_EQ(e.saveOperation(), 4705);
    e.startInsert();
    EXPECT_EQ(e.saveOperation(), 4703);
    EXPECT_TRUE(e.editing);
    e.done();
    EXPECT_FALSE(e.editing);
}

TEST(RestrictionRules, TheLayoutsOfTheRuleOperations) {
    LoginSession session;
    session.sessionPrefix = prefix;
    DataSet rule;
    // Builds a one-record rule with every key field followed by every data field, valued 1, 2, 3
    // and so on, so each place in the output can be traced to its field.
    for (const QStringList* fields : {&restrictionKeyFields(), &restrictionDataFields()})
        for (const QString& field : *fields)
            rule.addField(field);
    rule.open();
    QStringList values;
    for (int i = 0; i < rule.fieldCount(); ++i)
        values << QString::number(i + 1);
    rule.appendRecord(values);
    // Counts comma-separated values; the numeric values here hold no commas, so the count equals
    // the number of parameters.
    auto count = [](const QString& param) { return param.split(QLatin1Char(',')).size(); };
    // 34 = 7 prefix + 12 key + 15 data; the delete's 19 = 7 + 12 key; the list's 21 = 7 + 2 dates
    // + 12 key.
    EXPECT_EQ(count(restrictionWriteParam(rule, session)), 34);
    EXPECT_EQ(count(restrictionDeleteParam(rule, session)), 19);
    EXPECT_EQ(count(restrictionListParam("1402/05/10", rule, session)), 21);
    // The person and usage requests share the list layout with only the person code set: two dates
    // or two empty places, then 9, then eleven empties.
    EXPECT_EQ(restrictionPersonParam("1402/05/10", 9, session),
              prefix + ",'1402/05/10','1402/05/10','9'" + elevenEmpty);
    EXPECT_EQ(restrictionUsageParam(9, session), prefix + ",'','','9'" + elevenEmpty);
    EXPECT_EQ(count(restrictionUsageParam(9, session)), 21);
    // The delete key is exactly the first twelve fields, the key fields, in their order.
    EXPECT_EQ(restrictionDeleteParam(rule, session),
              prefix + ",'1','2','3','4','5','6','7','8','9','10','11','12'");
}

class SerRestriction : public test::CatalogueFormTest {
protected:
    void SetUp() override {
        CatalogueFormTest::SetUp();
        ProgramState& s = programState();
        // Person 1001 named Ali; the caption and every person-based request below use these
        // values.
        s.selected_cp = 1001;
        s.selected_np = QStringLiteral("Ali");
        s.service_select_codes.clear();
        s.service_select_names.clear();
        server.answerRows(1536, {{{"c_insura", "1"}, {"n_insura", "Azad"}},
                                 {{"c_insura", "2"}, {"n_insura", "Tamin"}},
                                 {{"c_insura", "3"}, {"n_insura", "Bank"}}});
        // Requests 4709 and 4701 both answer one rule for person 1001, insurer 2, sub-insurer 21,
        // with family True and the percentage typed as 12/5.
        server.answerRows(4709, {rule("1001", "2", "21", "True", "12/5")});
        server.answerRows(4701, {rule("1001", "2", "21", "True", "12/5")});
    }
    void TearDown() override {
        // Puts back the picker factory saved in m_picker, because one test replaces it and the
        // registry outlives each test.
        formRegistry().replace(QStringLiteral("Tservice_select_f"), m_picker);
        CatalogueFormTest::TearDown();
    }
    static Row rule(const QString& cp, const QString& insurer, const QString& sub, const QString& family,
                    const QString& percent) {
        return {{"cp", cp},
                {"c_insura", insurer},
                {"c_insura_sub", sub},
                {"cc", "1"},
                {"ccs", "11"},
                {"cg", "1"},
                {"cgs", "11"},
                {"cs", "101"},
                {"c_kind", "1"},
                {"multi_cs", "101,201"},
                {"lnum", "UL1"},
                {"effective_year", "1402"},
                {"family", family},
                {"day_count", "30"},
                {"ser_count", "2"},
                {"insura_number_ceiling", "False"},
                {"insura_financial_ceiling", "True"},
                {"amount", "1500000"},
                {"num", "L-9"},
                {"fday", "1402/01/01"},
                {"tday", "1402/12/29"},
                {"p_person", percent},
                {"p_insura", "70"},
                {"p_insura1", "0"},
                {"p_insura2", "0"},
                {"c_ceiling", "1"},
                {"descr", "note"},
                {"np", "Ali"}};
    }
    std::unique_ptr<Tser_restriction_f> open() {
        auto window = std::make_unique<Tser_restriction_f>();
        window->show();
        server.clearRequests();
        ui.clear();
        return window;
    }
    static QPushButton* button(QWidget& w, const char* name) { return child<QPushButton>(w, name); }
    static void type(QWidget& w, const char* name, const QString& text) {
        QLineEdit* box = child(w, name);
        box->setText(text);
        // setText alone does not emit textEdited, so the signal is raised by hand to reach the
        // form's handlers for user typing.
        emit box->textEdited(text);
    }
    // Chooses a row of a drop-down with a click on its open list.
    static void choose(QWidget& w, const char* name, int row) {
        ASSERT_TRUE(kv::test::clickListRow(child<KeyCombo>(w, name), row)) << name << row;
    }
    // Captured when the fixture object is built, before SetUp runs, so it holds the registry's
    // picker as it was before any test replaced it.
    FormFactory m_picker = formRegistry().factory(QStringLiteral("Tservice_select_f"));
};

// The listed rule's twelve key values: cp, c_insura, c_insura_sub, cc, ccs, cg, cgs, cs, c_kind,
// multi_cs, lnum and effective_year, in that order.
const QString listedKey =
    QStringLiteral("'1001','2','21','1','11','1','11','101','1','101,201','UL1','1402'");

TEST_F(SerRestriction, OpeningListsTheInsurersAndThePersonsRules) {
    Tser_restriction_f window;
    window.show();
    // Opening sends the insurer list with only the prefix, then the person's rule list with the
    // same date twice and 1001 in the person place.
    EXPECT_EQ(sent(), (QList<P>{P{"1536", prefix},
                                P{"4709", prefix + ",'1402/05/10','1402/05/10','1001'" + elevenEmpty}}));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("  محدودیت سرویس   1001  Ali"));
    // Save stays off until an insert or update starts; the grid holds the one listed rule, and the
    // insurer combo holds all three insurers.
    EXPECT_FALSE(button(window, "BB_Save")->isEnabled());
    EXPECT_EQ(child<DataGrid>(window, "DBG_4701")->table()->recordCount(), 1);
    EXPECT_EQ(child<KeyCombo>(window, "DBLCB_n_insura")->count(), 3);
}

TEST_F(SerRestriction, WithoutAPersonTheCaptionStaysAndPersonZerosRulesAreListed) {
    programState().selected_cp = 0;
    Tser_restriction_f window;
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("محدودیت سرویس ها"));
    // With person 0 the caption leaves out the person, and the list request carries '0' in the
    // person place.
    EXPECT_EQ(sent().last(), (P{"4709", prefix + ",'1402/05/10','1402/05/10','0'" + elevenEmpty}));
}

TEST_F(SerRestriction, ANewRuleKeepsTheClassificationAndSendsThirtyFourValues) {
    auto window = open();
    // A listed rule fills the record; a new rule keeps its key but starts the rest afresh.
    child<DataGrid>(*window, "DBG_4701")->activated();
    // Changed after the rule was activated: the insert takes the person from programState at that
    // moment, 1002, while c_insura 2 stays from the listed rule.
    programState().selected_cp = 1002;
    button(*window, "BB_Insert")->click();
    EXPECT_TRUE(button(*window, "BB_Save")->isEnabled());
    EXPECT_FALSE(button(*window, "BB_Insert")->isEnabled());
    EXPECT_FALSE(button(*window, "BB_update")->isEnabled());
    EXPECT_EQ(child(*window, "DBE_c_insura")->text(), "2");
    EXPECT_EQ(child(*window, "DBE_cp")->text(), "1002");
    // The listed rule had family True, but a new rule's data starts afresh, so its check box is
    // clear.
    EXPECT_FALSE(child<QCheckBox>(*window, "DBCheckBox1")->isChecked());
    child<QCheckBox>(*window, "DBCheckBox3")->setChecked(true);
    type(*window, "DBEdit9", "12/5");
    type(*window, "DBEdit5", "2,000,000");
    type(*window, "DBE_descr", "it's new");
    server.answerStatus(4703, "5");
    ui.answers.enqueue(Interaction::Answer::Yes);
    button(*window, "BB_Save")->click();
    EXPECT_EQ(ui.of("ask"), QStringList{"  ثبت جدید ?  "});
    // After the key come four zeros for family, day count, service count and the number ceiling.
    // Then -1 from DBCheckBox3, 2000000 without separators, three empties, 12.5 from 12/5 and four
    // zeros. Last is the description with its quote doubled.
    const QString key = QStringLiteral("'1002','2','21','1','11','1','11','101','1','101,201','UL1','1402'");
    EXPECT_EQ(sent(),
              (QList<P>{P{"4703", prefix + "," + key +
                                      ",'0','0','0','0','-1','2000000','','','','12.5','0','0','0','0',"
                                      "'it''s new'"},
                        P{"4701", prefix + ",'1402/05/10','1402/05/10'," + key}}));
    // A successful insert is followed by the rule list for the new key, and the buttons go back to
    // browsing.
    EXPECT_EQ(ui.messages(), QStringList{"ثبت موفق"});
    EXPECT_FALSE(button(*window, "BB_Save")->isEnabled());
    EXPECT_TRUE(button(*window, "BB_Insert")->isEnabled());
    EXPECT_TRUE(button(*window, "BB_update")->isEnabled());
}

TEST_F(SerRestriction, AnEditedRuleIsSentAsListed) {
    auto window = open();
    button(*window, "BB_update")->click();
    // Update starts from the listed rule, so its description is already in the edit.
    EXPECT_TRUE(window->editing().updateMode);
    EXPECT_EQ(child(*window, "DBE_descr")->text(), "note");
    server.answerStatus(4705, "1");
    ui.answers.enqueue(Interaction::Answer::Yes);
    button(*window, "BB_Save")->click();
    EXPECT_EQ(ui.of("ask"), QStringList{" ویرایش انجام  شود ؟ "});
    // The listed row goes out converted: family and insura_financial_ceiling True as -1, 12/5 as
    // 12.5, and the key unchanged.
    EXPECT_EQ(sent().first(),
              (P{"4705",
                 prefix + "," + listedKey +
                     ",'-1','30','2','0','-1','1500000','L-9','1402/01/01','1402/12/29','12.5','70','0','0',"
                     "'1','note'"}));
    EXPECT_EQ(ui.messages(), QStringList{"ویرایش موفق"});
}

TEST_F(SerRestriction, ARefusedOrUnconfirmedSaveChangesNothing) {
    auto window = open();
    button(*window, "BB_Insert")->click();
    // A No sends nothing. A Yes answered with status 0 sends the insert once but neither reloads
    // nor leaves editing, so Save stays on.
    ui.answers.enqueue(Interaction::Answer::No);
    button(*window, "BB_Save")->click();
    EXPECT_TRUE(sent().isEmpty());
    server.answerStatus(4703, "0", "refused");
    ui.answers.enqueue(Interaction::Answer::Yes);
    button(*window, "BB_Save")->click();
    EXPECT_EQ(sentIds(), QStringList{"4703"});
    EXPECT_TRUE(button(*window, "BB_Save")->isEnabled());
    EXPECT_FALSE(button(*window, "BB_Insert")->isEnabled());
}

TEST_F(SerRestriction, DeleteSendsTheListedKeyAndListsByTheEditedOne) {
    auto window = open();
    server.answerStatus(4707, "1");
    ui.answers.enqueue(Interaction::Answer::Yes);
    button(*window, "BB_Delete")->click();
    EXPECT_EQ(ui.of("ask"), QStringList{" حذف رکورد انجام شود ؟ "});
    // The delete key comes from the listed row. The reload lists by the edit fields, which are all
    // empty here since no rule was activated, so it sends twelve empty key values.
    EXPECT_EQ(sent(), (QList<P>{P{"4707", prefix + "," + listedKey},
                                P{"4701", prefix + ",'1402/05/10','1402/05/10'" + elevenEmpty + ",''"}}));
    EXPECT_EQ(ui.messages(), QStringList{" حذف موفق "});
}

TEST_F(SerRestriction, UpdateAndDeleteNeedAListedRule) {
    // An empty rule list leaves update and delete with no row, so neither asks nor sends.
    server.answerRows(4709, {});
    auto window = open();
    button(*window, "BB_update")->click();
    button(*window, "BB_Delete")->click();
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_TRUE(ui.of("ask").isEmpty());
    EXPECT_FALSE(button(*window, "BB_Save")->isEnabled());
}

TEST_F(SerRestriction, TheUsageTabListsThePersonsUse) {
    server.answerRows(4711, {{{"cs", "101"}, {"used", "1"}}});
    auto window = open();
    // Showing the usage tab sends 4711 with two empty places, the person 1001, then eleven
    // empties.
    child<QTabWidget>(*window, "PageControl1")->setCurrentIndex(1);
    EXPECT_EQ(sent(), (QList<P>{P{"4711", prefix + ",'','','1001'" + elevenEmpty}}));
    EXPECT_EQ(child<DataGrid>(*window, "DBG_4711")->table()->recordCount(), 1);
}

TEST_F(SerRestriction, ChoosingAnInsurerTakesItsFirstSubInsurerAndSearches) {
    auto window = open();
    choose(*window, "DBLCB_n_insura", 1); // Tamin
    // Tamin has two sub-insurers. Choosing it sets the first, 21, and searches with an empty
    // person place, since no rule fills the edit.
    EXPECT_EQ(child<KeyCombo>(*window, "DBLCB_n_insura_sub")->count(), 2);
    EXPECT_EQ(sent(), (QList<P>{P{"4709", prefix + ",'1402/05/10','1402/05/10','','2','21'" +
                                              ",'','','','','','','','',''"}}));
    choose(*window, "DBLCB_n_insura", 2); // Bank: no sub-insurers
    // Bank has no sub-insurer, so the sub-insurer place becomes 0.
    EXPECT_EQ(sent().last().second,
              prefix + ",'1402/05/10','1402/05/10','','3','0','','','','','','','','',''");
    // The shared list is never narrowed.
    EXPECT_FALSE(mainTables().CDS_insura_sub.filtered());
}

TEST_F(SerRestriction, ChoosingAGroupResetsItsSubGroupWithoutASearch) {
    auto window = open();
    child<DataGrid>(*window, "DBG_4701")->activated();
    EXPECT_EQ(child(*window, "DBE_cg")->text(), "1");
    choose(*window, "DBLCB_ng", 0);
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(child<KeyCombo>(*window, "DBLCB_ngs")->count(), 1);
    choose(*window, "DBLCB_nc", 1); // Dental, sub-category 21
    EXPECT_EQ(sentIds(), QStringList{"4709"});
    // The search key reads 1001, 2, 21, then category 2 with its sub-category 21, group 1 with
    // sub-group 0 after the reset, then service 101.
    EXPECT_TRUE(sent().last().second.contains("'1001','2','21','2','21','1','0','101'"));
}

TEST_F(SerRestriction, SeveralServicesComeFromThePicker) {
    QString handedIn;
    // The replacement factory records the codes the form hands over, writes new codes and names to
    // programState and returns no widget.
    formRegistry().replace(QStringLiteral("Tservice_select_f"), [&handedIn](QWidget*) -> QWidget* {
        handedIn = programState().service_select_codes;
        programState().service_select_codes = QStringLiteral("101,201");
        programState().service_select_names = QStringLiteral("Visit GP\n\rFilling");
        return nullptr;
    });
    auto window = open();
    type(*window, "DBE_multi_cs", " 7 ");
    button(*window, "BB_multi_select_ser")->click();
    // The typed text reaches the picker trimmed.
    EXPECT_EQ(handedIn, "7");
    EXPECT_EQ(child(*window, "DBE_multi_cs")->text(), "101,201");
    EXPECT_EQ(button(*window, "BB_multi_select_ser")->toolTip(), "Visit GP\n\rFilling");

    formRegistry().replace(QStringLiteral("Tservice_select_f"), [](QWidget*) -> QWidget* {
        programState().service_select_codes.clear();
        return nullptr;
    });
    // A picker that leaves no codes empties the tooltip and the names but keeps the edit's
    // previous codes.
    button(*window, "BB_multi_select_ser")->click();
    EXPECT_TRUE(button(*window, "BB_multi_select_ser")->toolTip().isEmpty());
    EXPECT_TRUE(programState().service_select_names.isEmpty());
    EXPECT_EQ(child(*window, "DBE_multi_cs")->text(), "101,201");
}

TEST_F(SerRestriction, DatesStartAtTheServerDateAndTheAmountPreviewFollowsTyping) {
    auto window = open();
    // Entering an empty date edit fills it with the same date the list requests use.
    focusIn(child(*window, "DBEdit7"));
    EXPECT_EQ(child(*window, "DBEdit7")->text(), "1402/05/10");
    QLineEdit* amount = child(*window, "DBEdit5");
    QLineEdit* preview = child(*window, "ME_Mablagh_0");
    QApplication::setActiveWindow(window.get());
    amount->setFocus();
    // Focus can fail on an offscreen platform; the preview then has nothing to react to, so the
    // test is skipped.
    if (!amount->hasFocus())
        GTEST_SKIP() << "no focus offscreen";
    type(*window, "DBEdit5", "123");
    EXPECT_TRUE(preview->isHidden());
    // Three digits keep the preview hidden. Seven show it with thousands separators and a width of
    // 200, and losing focus hides it again.
    type(*window, "DBEdit5", "1234567");
    EXPECT_FALSE(preview->isHidden());
    EXPECT_EQ(preview->text(), "1,234,567");
    EXPECT_EQ(preview->width(), 200);
    focusOut(amount);
    EXPECT_TRUE(preview->isHidden());
}

TEST_F(SerRestriction, CancelStartsAnEmptyRecord) {
    auto window = open();
    child<DataGrid>(*window, "DBG_4701")->activated();
    // BitBtn1 empties the record, so the next search sends twelve empty key values after the
    // dates.
    button(*window, "BitBtn1")->click();
    EXPECT_TRUE(child(*window, "DBE_c_insura")->text().isEmpty());
    button(*window, "BB_Search")->click();
    EXPECT_EQ(sent().last(), (P{"4709", prefix + ",'1402/05/10','1402/05/10',''" + elevenEmpty}));
}

} // namespace

namespace {

TEST_F(SerRestriction, ThePlaceAndSizeAreKeptInTheOptionFile) {
    const QString path = dir.path() + "/Temp/ser_restriction_f/ser_restriction_f_option.ini";
    {
        auto window = open();
        window->resize(1100, 700);
        // done(0) writes the option file with the last size; a new window reads the width back
        // even before it is shown.
        window->done(0);
    }
    IniFile ini(path);
    EXPECT_EQ(ini.readString("Form", "Width"), "1100");
    EXPECT_EQ(ini.readString("Form", "Height"), "700");
    Tser_restriction_f again;
    EXPECT_EQ(again.width(), 1100);
}

} // namespace

namespace {

// Qt closes the lists of the boxes a tab switch or a close hides: that is no choice of the user's.
TEST_F(SerRestriction, ATabSwitchOrACloseKeepsTheChosenSubInsurerAndPostsNothing) {
    server.answerRows(4711, {});
    auto window = open();
    // Insert first, so the chosen insurer and sub-insurer become the new rule's key.
    button(*window, "BB_Insert")->click();
    choose(*window, "DBLCB_n_insura", 1); // Tamin: its first sub-insurer, 21
    auto* subs = child<KeyCombo>(*window, "DBLCB_n_insura_sub");
    choose(*window, "DBLCB_n_insura_sub", 1); // Pensioner, 22
    EXPECT_EQ(subs->key(), 22);
    server.clearRequests();

    auto* pages = child<QTabWidget>(*window, "PageControl1");
    pages->setCurrentIndex(1);
    pages->setCurrentIndex(0);
    EXPECT_EQ(sentIds(), QStringList{"4711"}) << "only the usage tab's own list";
    EXPECT_EQ(subs->key(), 22);

    server.answerStatus(4703, "5");
    ui.answers.enqueue(Interaction::Answer::Yes);
    server.clearRequests();
    button(*window, "BB_Save")->click();
    ASSERT_FALSE(sent().isEmpty());
    EXPECT_EQ(sent().first().first, "4703");
    // The insert key carries person 1001, insurer 2 and sub-insurer 22, the one chosen before the
    // tab switch.
    EXPECT_TRUE(sent().first().second.startsWith(prefix + ",'1001','2','22',"))
        << sent().first().second.toStdString();

    server.clearRequests();
    ui.clear();
    // Closing must neither search nor show a message, although the form is still mid-insert.
    window->close();
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_TRUE(ui.messages().isEmpty());
}

} // namespace
