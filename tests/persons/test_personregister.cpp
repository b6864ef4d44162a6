/*
 * Tests the person register in two parts. The first covers pure rules that build the quoted insert
 * and update parameters, propose names, read flags and the insert answer, and choose where Enter
 * moves focus. The second drives the TPerson_Register_F window against a fixture server. The
 * fixture points the client at the server, logs user 12 in with token TOK, turns the program log
 * on and queues the reads the window sends on opening. Tests then check each request's exact text,
 * the program state handed back and the option file written on close.
 */
#include "core/base/clientconfig.h"
#include "core/base/inifile.h"
#include "core/base/proglog.h"
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/session/session.h"
#include "core/ui/datagrid.h"
#include "core/ui/lookupcombo.h"
#include "core/ui/openers.h"
#include "persons/internal/personregister_f.h"
#include "persons/internal/personregisterrules.h"
#include "tests/support/combochoice.h"
#include "tests/support/fixtureserver.h"
#include "tests/support/focus.h"
#include "tests/support/modalwindows.h"
#include "tests/support/recordinginteraction.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace kv;
using kv::test::Row;

namespace {

// Every value of a person distinct, so that a golden trace shows each one's place.
PersonRegisterValues samplePerson() {
    // Checkboxes are bools, so foreigners true and legal false appear as '-1' and '0' in the
    // expected lists.
    PersonRegisterValues v;
    v.np = QStringLiteral("np");
    v.nid = QStringLiteral("nid");
    v.unid = QStringLiteral("unid");
    v.rnid = QStringLiteral("rnid");
    v.fnid = QStringLiteral("fnid");
    v.eid = QStringLiteral("eid");
    v.fname = QStringLiteral("fn");
    v.lname = QStringLiteral("ln");
    v.father = QStringLiteral("fa");
    v.mobil = QStringLiteral("mo");
    v.tel = QStringLiteral("te");
    v.fax = QStringLiteral("fx");
    v.email = QStringLiteral("em");
    v.web = QStringLiteral("we");
    v.addr1 = QStringLiteral("a1");
    v.pocd1 = QStringLiteral("p1");
    v.addr2 = QStringLiteral("a2");
    v.pocd2 = QStringLiteral("p2");
    // The account values are padded on purpose, because the insert list carries them trimmed.
    v.nu = QStringLiteral(" user ");
    v.pw1 = QStringLiteral(" pw ");
    v.pw2 = QStringLiteral(" pw2 ");
    v.ccountry = QStringLiteral("1");
    v.cprovince = QStringLiteral("0");
    v.ccity = QStringLiteral("0");
    v.sdate = QStringLiteral("sd");
    v.edate = QStringLiteral("ed");
    v.bdate = QStringLiteral("bd");
    v.mdate = QStringLiteral("md");
    v.c_sex = QStringLiteral("2");
    // Empty codes travel as empty quotes in these lists.
    v.c_edu = QString();
    v.c_mar = QStringLiteral("3");
    v.c_job = QString();
    v.c_rel = QString();
    v.c_ser_loc = QString();
    v.c_rff = QString();
    v.c_bnk = QString();
    v.c_intro = QStringLiteral("4");
    v.foreigners = true;
    v.legal = false;
    v.cg = QStringLiteral("5");
    v.cgs = QStringLiteral("0");
    v.c_insura = QString();
    v.c_insura_sub = QString();
    v.insura_num = QStringLiteral("in");
    v.bank_acc = QStringLiteral("ba");
    // The single quote is doubled in the parameter text, giving o''neil, and the split on commas
    // in later tests is unaffected.
    v.descr = QStringLiteral("o'neil");
    return v;
}

} // namespace

TEST(PersonRegisterRules, InsertCarriesFortySevenValuesWithTheAccount) {
    // The user code that closes each list comes from Login_Session().userCode, here 12.
    Login_Session().userCode = 12;
    // 47 values in all: 18 contact fields, the three trimmed account fields, 24 codes, dates and
    // flags, descr, then the user code. Counting from 0, values 21 to 23 are country, province and
    // city, and value 28 is the sex code.
    const QString expected = QStringLiteral(
        "'np','nid','unid','rnid','fnid','eid','fn','ln','fa','mo','te','fx','em','we','a1','p1','a2','p2',"
        "'user','pw','pw2',"
        "'1','0','0','sd','ed','bd','md','2','','3','','','','','','4','-1','0','5','0','','','in','ba',"
        "'o''neil','12'");
    EXPECT_EQ(personInsertParam(samplePerson()), expected);
}

TEST(PersonRegisterRules, UpdateCarriesFortyFiveValuesWithoutTheAccount) {
    Login_Session().userCode = 12;
    // 45 values in all: the cp first, the same fields without nu, pw1 and pw2, then the user code.
    // The account fields are not part of an update.
    const QString expected = QStringLiteral(
        "'25','np','nid','unid','rnid','fnid','eid','fn','ln','fa','mo','te','fx','em','we','a1','p1','a2','"
        "p2',"
        "'1','0','0','sd','ed','bd','md','2','','3','','','','','','4','-1','0','5','0','','','in','ba',"
        "'o''neil','12'");
    EXPECT_EQ(personUpdateParam(25, samplePerson()), expected);
}

TEST(PersonRegisterRules, Proposals) {
    // A display name is proposed only when first and last names are both nonblank and no display
    // name exists. It is the two trimmed names joined by one space.
    EXPECT_EQ(proposedDisplayName(QStringLiteral(" Ali "), QStringLiteral("Rezaei "), QString()),
              QStringLiteral("Ali Rezaei"));
    EXPECT_FALSE(proposedDisplayName(QStringLiteral("Ali"), QStringLiteral(" "), QString()));
    EXPECT_FALSE(proposedDisplayName(QStringLiteral("Ali"), QStringLiteral("R"), QStringLiteral("x")));
    // The user name proposed is the trimmed national code. A nine-character code proposes nothing,
    // and a typed user name is kept.
    EXPECT_EQ(proposedUserName(QStringLiteral(" 0012345678 "), QString()), QStringLiteral("0012345678"));
    EXPECT_FALSE(proposedUserName(QStringLiteral("001234567"), QString()));             // nine characters
    EXPECT_FALSE(proposedUserName(QStringLiteral("0012345678"), QStringLiteral("me"))); // typed: kept
    // The hand-off name joins the first and last names with two spaces. This is the selected_np
    // the form leaves behind after a save.
    EXPECT_EQ(handOffName(QStringLiteral("Ali"), QStringLiteral("Rezaei")), QStringLiteral("Ali  Rezaei"));
}

TEST(PersonRegisterRules, FlagsAndInsertAnswer) {
    // These spellings all read as set, so a loaded 'True' ticks its box. The clear list includes
    // the empty string.
    for (const char* set : {"True", "true", "Yes", "y", "-1", "1"})
        EXPECT_TRUE(personFlag(QString::fromLatin1(set))) << set;
    for (const char* clear : {"False", "0", "", "no", "x"})
        EXPECT_FALSE(personFlag(QString::fromLatin1(clear))) << clear;

    // The answer is read from its cp, id_user and s_message_insert fields, and the extra field is
    // ignored. The alarm text joins those three values with \n\r.
    DataSet answer;
    for (const char* f : {"cp", "id_user", "s_message_insert", "extra"})
        answer.addField(QString::fromLatin1(f));
    answer.open();
    answer.appendRecord({"77", "9", "saved", "x"});
    const auto read = readPersonInsertAnswer(answer);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->cp, 77);
    EXPECT_EQ(insertAlarmText(*read), QStringLiteral("77\n\r9\n\rsaved"));

    // A status-only reply, as a refused save may send, has none of those fields and reads as no
    // answer.
    DataSet status;
    for (const char* f : {"s_result", "s_message", "s_param"})
        status.addField(QString::fromLatin1(f));
    status.open();
    status.appendRecord({"0", "no", ""});
    EXPECT_FALSE(readPersonInsertAnswer(status));
}

TEST(PersonRegisterRules, EnterWalksToTheFirstShownTarget) {
    // Each predicate says whether a named target is shown. Enter walks a fixed chain to the first
    // shown target; from E_rnid that is the grid DBG_Per_rnid, or E_bdate when grids are hidden.
    const auto all = [](const QString&) { return true; };
    const auto noGrids = [](const QString& name) { return !name.startsWith(QLatin1String("DBG_")); };
    const auto noInsurer = [](const QString& name) { return !name.contains(QLatin1String("insura")); };
    EXPECT_EQ(enterTarget(QStringLiteral("E_fname"), all), QStringLiteral("E_lname"));
    EXPECT_EQ(enterTarget(QStringLiteral("E_rnid"), all), QStringLiteral("DBG_Per_rnid"));
    EXPECT_EQ(enterTarget(QStringLiteral("E_rnid"), noGrids), QStringLiteral("E_bdate"));
    EXPECT_EQ(enterTarget(QStringLiteral("E_unid"), noGrids), QStringLiteral("E_rnid"));
    // With the insurer targets hidden, Enter from E_fnid skips them and lands on the sex lookup.
    EXPECT_EQ(enterTarget(QStringLiteral("E_fnid"), noInsurer), QStringLiteral("DBLCB_n_sex"));
    EXPECT_EQ(enterTarget(QStringLiteral("E_mdate"), all), QStringLiteral("DBLCB_ng"));
    // The second password's Enter goes to Save, while the accept checkbox has no Enter target.
    EXPECT_EQ(enterTarget(QStringLiteral("E_pw_2"), all), QStringLiteral("BB_Save"));
    EXPECT_FALSE(hasEnterTarget(QStringLiteral("CB_Accept")));
}

namespace {

// The date the fixture answers for operation 1010. The form shows it in E_sdate and E_edate, and a
// new person sends it as both dates.
const QString serverDate = QStringLiteral("1403/05/06");

// A logged-in user 12 against the fixture server, with the program log on.
class PersonRegister : public ::testing::Test {
protected:
    void SetUp() override {
        // Option and log files go under the temporary dir, which QTemporaryDir removes when the
        // fixture is destroyed.
        clientConfig().programFolder = dir.path() + QLatin1Char('/');
        // Port_01 points at the fixture server, so every request the form sends lands there.
        clientConfig().setPort(QStringLiteral("Port_01"), server.url());
        LoginSession& s = Login_Session();
        s.userCode = 12;
        s.userCodeText = QStringLiteral("12");
        s.sessionToken = QStringLiteral("TOK");
        s.loginToken = QStringLiteral("TOK");
        // logOn writes requests to the program log, which logText() reads back.
        programState().logOn = true;
        programState().selected_cp = 0;
        // A stale name is set here so tests can see the form clear it on opening.
        programState().selected_np = QStringLiteral("before");
        programState().person_cp_to_edit = 0;
        // -5 marks the insurer ceiling codes as untouched. Tests that expect no ceiling window
        // check that both are still -5.
        programState().ceiling_c_insura = -5;
        programState().ceiling_c_insura_sub = -5;
        // Replies to the reads the form sends while opening: the server date, countries,
        // provinces, cities, and the combo rows from which the sex lookup shows M and F.
        server.answerText(1010, serverDate + QStringLiteral(" 10:00"));
        server.answerRows(2371,
                          {{{"ccountry", "1"}, {"ncountry", "A"}}, {{"ccountry", "2"}, {"ncountry", "B"}}});
        server.answerRows(2372, {{{"cprovince", "11"}, {"nprovince", "P"}}});
        server.answerRows(2373, {{{"ccity", "111"}, {"ncity", "C"}}});
        server.answerRows(2374, {{{"c_combo", "1"}, {"n_combo", "M"}}, {{"c_combo", "2"}, {"n_combo", "F"}}});
        // The permission set starts empty, so the form has no 2421 search right until a test
        // appends it.
        permissions.addField(QStringLiteral("c_permission"));
        permissions.open();
        programState().permissionSet = &permissions;
    }
    // These globals outlive the fixture, so they are reset before the next test's SetUp.
    void TearDown() override {
        programState().logOn = false;
        programState().permissionSet = nullptr;
    }

    // Returns the parameter text of each request with that operation id, in send order.
    QStringList sentOf(const QString& id) const {
        QStringList out;
        for (const auto& r : server.requests())
            if (r.id() == id)
                out << r.spParam();
        return out;
    }
    // Reads the program log file for the current time, or returns an empty string when no such
    // file exists.
    QString logText() const {
        QFile log(progLogFilePath(QDateTime::currentDateTime()));
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }
    // Writes the option file before the form is built, since a form built earlier would not see
    // these options.
    void writeOptions(const QString& text) {
        QDir().mkpath(personRegisterFolder());
        QFile f(personRegisterOptionPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }

    static QLineEdit* edit(QWidget& form, const char* name) {
        auto* e = form.findChild<QLineEdit*>(QLatin1String(name));
        EXPECT_TRUE(e) << name;
        return e;
    }
    static LookupCombo* lookup(QWidget& form, const char* name) {
        auto* b = form.findChild<LookupCombo*>(QLatin1String(name));
        EXPECT_TRUE(b) << name;
        return b;
    }
    static void type(QWidget& form, const char* name, const QString& text) {
        edit(form, name)->setText(text);
    }
    static void save(QWidget& form) {
        QTest::mouseClick(form.findChild<QWidget*>(QStringLiteral("BB_Save")), Qt::LeftButton);
    }
    // Builds one row of the insert answer. A cp of 0 is refused, as
    // RefusedInsertKeepsTheFormAndNoPerson shows.
    static Row insertAnswer(const char* cp, const char* idUser, const char* message) {
        return Row{{"cp", cp}, {"id_user", idUser}, {"s_message_insert", message}};
    }

    QTemporaryDir dir;
    test::FixtureServer server;
    test::RecordingInteraction ui;
    DataSet permissions;
};

} // namespace

TEST_F(PersonRegister, OpensEmptyWithTheServerDateAndCaptions) {
    // A stale selected_cp is cleared on opening, so closing without saving hands back no person.
    programState().selected_cp = 40;
    TPerson_Register_F form;
    form.show();
    EXPECT_EQ(form.objectName(), QStringLiteral("Person_Register_F"));
    EXPECT_TRUE(form.windowTitle().startsWith(QStringLiteral(" ثبت مشخصات ")));
    EXPECT_EQ(programState().selected_cp, 0);
    EXPECT_TRUE(programState().selected_np.isEmpty()); // a cancel hands back no stale person
    EXPECT_EQ(edit(form, "E_sdate")->text(), serverDate);
    EXPECT_EQ(edit(form, "E_edate")->text(), serverDate);
    EXPECT_EQ(edit(form, "E_pw_1")->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(edit(form, "E_pw_1")->text().isEmpty()); // nothing proposed as a password
    EXPECT_EQ(edit(form, "E_rnid")->placeholderText(), QStringLiteral("کد ملی معرف"));
    EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("L_rnid"))->text(), QStringLiteral("معرف"));
    EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("L_n_ser_loc"))->text(), QStringLiteral("م خدمت"));
    EXPECT_FALSE(form.findChild<QCheckBox*>(QStringLiteral("CB_Accept"))->isVisible());
    // The first country's provinces and the first province's cities.
    EXPECT_EQ(sentOf(QStringLiteral("2372")).size(), 1);
    EXPECT_EQ(sentOf(QStringLiteral("2373")).size(), 1);
    EXPECT_EQ(server.requests().front().id(), QStringLiteral("2371"));
    EXPECT_TRUE(sentOf(QStringLiteral("2474")).isEmpty());
    EXPECT_TRUE(lookup(form, "DBLCB_n_insura")->isVisible()); // the default without an option file

    // Closing writes the option file with its defaults: both searches and the ceiling window off
    // as 0, insurer fields and form resizing on as -1, and the form width.
    form.close();
    EXPECT_EQ(programState().selected_cp, 0);
    EXPECT_EQ(programState().person_cp_to_edit, 0);
    IniFile ini(personRegisterOptionPath());
    for (const char* section : {"Search_For_rnid", "Search_For_unid", "Show_Insura_Ceiling_Form_After_Save"})
        EXPECT_EQ(ini.readString(QString::fromLatin1(section), QStringLiteral("Enabled")),
                  QStringLiteral("0"));
    EXPECT_EQ(ini.readString(QStringLiteral("Show_Insura_Fields"), QStringLiteral("Visible")),
              QStringLiteral("-1"));
    EXPECT_EQ(ini.readString(QStringLiteral("Change_Form_Size_Person_Register_F"), QStringLiteral("Enabled")),
              QStringLiteral("-1"));
    EXPECT_TRUE(ini.valueExists(QStringLiteral("Form"), QStringLiteral("Width")));
}

TEST_F(PersonRegister, NewPersonGoldenTraceAndHandOff) {
    server.answerRows(2470, {insertAnswer("77", "0", "saved")});
    TPerson_Register_F form;
    form.show();
    type(form, "E_fname", QStringLiteral("Ali"));
    type(form, "E_lname", QStringLiteral("Rezaei"));
    type(form, "E_np", QStringLiteral("Ali Rezaei"));
    type(form, "E_pw_1", QStringLiteral("s3cr'etZ"));
    type(form, "E_pw_2", QStringLiteral("s3cr'etZ"));
    // activated(1) picks the second sex entry, whose code is 2.
    lookup(form, "DBLCB_n_sex")->activated(1);
    form.findChild<QCheckBox*>(QStringLiteral("CB_foreigners"))->setChecked(true);
    save(form);

    const QStringList sent = sentOf(QStringLiteral("2470"));
    ASSERT_EQ(sent.size(), 1);
    // Untouched fields travel as empty quotes, the password's quote is doubled and nu is empty
    // because none was typed. The start and end dates default to the server date, and the user
    // code 12 closes the list.
    EXPECT_EQ(sent.front(),
              QStringLiteral("'Ali Rezaei','','','','','','Ali','Rezaei','','','','','','','','','','',"
                             "'','s3cr''etZ','s3cr''etZ',"
                             "'','','','") +
                  serverDate + QStringLiteral("','") + serverDate +
                  QStringLiteral("','','','2','','','','','','','','','-1','0','','','','','','','','12'"));
    // The log holds the request text, but the password never appears in it.
    EXPECT_TRUE(logText().contains(QStringLiteral("Rezaei"))); // the request is in the log
    EXPECT_FALSE(logText().contains(QStringLiteral("s3cr")));
    // A successful insert hands back the new cp 77 and the two-space name. It then closes the form
    // and shows the answer's message.
    EXPECT_EQ(programState().selected_cp, 77);
    EXPECT_EQ(programState().selected_np, QStringLiteral("Ali  Rezaei"));
    EXPECT_EQ(programState().person_cp_to_edit, 0);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("saved")});
    EXPECT_EQ(programState().ceiling_c_insura, -5); // no insurer-ceiling window without its option
}

TEST_F(PersonRegister, RefusedInsertKeepsTheFormAndNoPerson) {
    server.answerRows(2470, {insertAnswer("0", "0", "duplicate")});
    TPerson_Register_F form;
    form.show();
    type(form, "E_fname", QStringLiteral("Ali"));
    save(form);
    EXPECT_EQ(programState().selected_cp, 0);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(edit(form, "E_fname")->text(), QStringLiteral("Ali"));
    // A refused answer with cp 0 keeps the form and its typed values. L_alarm shows the answer's
    // three fields.
    EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("L_alarm"))->text(),
              QStringLiteral("0\n\r0\n\rduplicate"));

    // A status-only refusal is also read as no answer, so no person is handed back.
    server.answerStatus(2470, QStringLiteral("0"), QStringLiteral("refused"));
    save(form);
    EXPECT_EQ(programState().selected_cp, 0);
    EXPECT_TRUE(form.isVisible());
}

TEST_F(PersonRegister, CountryCascadeResetsProvinceAndCity) {
    server.answerRows(2470, {insertAnswer("0", "0", "x")});
    TPerson_Register_F form;
    form.show();
    // A province and a city are picked first, so the reset that follows is visible.
    lookup(form, "DBLCB_nprovince")->activated(0);
    lookup(form, "DBLCB_ncity")->activated(0);
    server.clearRequests();
    // Changing the country rereads provinces and cities and clears both choices, which then go out
    // as '0'.
    lookup(form, "DBLCB_ncountry")->activated(1);
    EXPECT_EQ(sentOf(QStringLiteral("2372")).size(), 1);
    EXPECT_EQ(sentOf(QStringLiteral("2373")).size(), 1);
    EXPECT_EQ(lookup(form, "DBLCB_nprovince")->currentIndex(), -1);
    EXPECT_EQ(lookup(form, "DBLCB_ncity")->currentIndex(), -1);
    save(form);
    const QStringList values = sentOf(QStringLiteral("2470")).front().split(QLatin1Char(','));
    ASSERT_EQ(values.size(), 47);
    EXPECT_EQ(values.mid(21, 3), (QStringList{"'2'", "'0'", "'0'"}));

    // A country without provinces resets them as well.
    server.answerRows(2372, {});
    // An empty province list still clears the chosen province and city.
    lookup(form, "DBLCB_nprovince")->activated(0);
    lookup(form, "DBLCB_ncountry")->activated(0);
    save(form);
    EXPECT_EQ(sentOf(QStringLiteral("2470")).last().split(QLatin1Char(',')).mid(21, 3),
              (QStringList{"'1'", "'0'", "'0'"}));
}

TEST_F(PersonRegister, TypedReferrerCodeSearchesEachChange) {
    // -1 turns the referrer search on, but the 2421 right is needed too, as the next test shows.
    writeOptions(QStringLiteral("[Search_For_rnid]\nEnabled=-1\n"));
    permissions.appendRecord({"2421"});
    TPerson_Register_F form;
    form.show();
    server.answerRows(2421, {{{"np", "Reza"}, {"nid", "0012345678"}}});
    edit(form, "E_rnid")->setFocus();
    // Each typed character sends one search with the whole text so far, followed by '20' and the
    // user code.
    QTest::keyClicks(edit(form, "E_rnid"), QStringLiteral("0012"));
    EXPECT_EQ(sentOf(QStringLiteral("2421")),
              (QStringList{"'0','20','12'", "'00','20','12'", "'001','20','12'", "'0012','20','12'"}));
    auto* grid = form.findChild<DataGrid*>(QStringLiteral("DBG_Per_rnid"));
    EXPECT_TRUE(grid->isVisible());
    EXPECT_EQ(grid->width(), 600);

    // Picking the row asks before it replaces the code; the hand-off is not touched.
    ui.answers.enqueue(Interaction::Answer::Yes);
    // Activating a row asks first. On Yes it writes the row's nid into E_rnid and hides the grid,
    // and selected_cp stays 0 after closing.
    grid->activated();
    EXPECT_EQ(edit(form, "E_rnid")->text(), QStringLiteral("0012345678"));
    EXPECT_FALSE(grid->isVisible());
    ASSERT_EQ(ui.of(QStringLiteral("ask")).size(), 1);
    EXPECT_EQ(ui.of(QStringLiteral("ask")).front(),
              nidReplaceQuestion(QStringLiteral("Reza"), QStringLiteral("0012345678")));
    form.close();
    EXPECT_EQ(programState().selected_cp, 0);
}

TEST_F(PersonRegister, WithoutTheSearchRightTypingDoesNotSearch) {
    // Both searches are enabled in the file, with True read as on, but the permissions hold no
    // 2421.
    writeOptions(QStringLiteral("[Search_For_rnid]\nEnabled=-1\n[Search_For_unid]\nEnabled=True\n"));
    TPerson_Register_F form;
    form.show();
    QTest::keyClicks(edit(form, "E_rnid"), QStringLiteral("12"));
    QTest::keyClicks(edit(form, "E_unid"), QStringLiteral("12"));
    EXPECT_TRUE(sentOf(QStringLiteral("2421")).isEmpty());
    // The menu item still searches.
    for (QAction* a : form.actions())
        if (a->objectName() == QLatin1String("MN_Search_Person_unid"))
            a->trigger();
    // The menu item sends one unid search even without the right.
    EXPECT_EQ(sentOf(QStringLiteral("2421")), QStringList{"'12','20','12'"});
    // Closing writes both searches back as 0 here, and the log records the 2421 permission check.
    form.close();
    IniFile ini(personRegisterOptionPath());
    EXPECT_EQ(ini.readString(QStringLiteral("Search_For_rnid"), QStringLiteral("Enabled")),
              QStringLiteral("0"));
    EXPECT_EQ(ini.readString(QStringLiteral("Search_For_unid"), QStringLiteral("Enabled")),
              QStringLiteral("0"));
    EXPECT_TRUE(logText().contains(
        QStringLiteral("check  c_permission=2421 _2421_per_select_top_n_row   for search ")));
}

TEST_F(PersonRegister, EditedPersonLoadsAndSavesLongNotesUnchanged) {
    // Over 300 characters with a non-Latin ending, to show that notes are neither cut nor changed.
    const QString notes = QString(300, QLatin1Char('n')) + QStringLiteral(" آخر");
    // ccity 999 is not in the city list, yet it goes back unchanged. The loaded empty cg goes back
    // as '0'.
    server.answerRows(2474, {{{"cp", "25"},
                              {"fname", "Ali"},
                              {"lname", "Rezaei"},
                              {"np", "Ali R"},
                              {"nid", "0012345678"},
                              {"descr", notes},
                              {"ccountry", "2"},
                              {"cprovince", "11"},
                              {"ccity", "999"},
                              {"c_sex", "2"},
                              {"cg", ""},
                              {"foreigners", "True"},
                              {"legal", "False"}}});
    // The update reply is queued up front, since the save sends 2471 for a form opened on person
    // 25.
    server.answerStatus(2471, QStringLiteral("1"));
    programState().person_cp_to_edit = 25;
    TPerson_Register_F form;
    form.show();
    EXPECT_EQ(sentOf(QStringLiteral("2474")), QStringList{"'25','12'"});
    EXPECT_EQ(edit(form, "E_descr")->text(), notes);
    EXPECT_TRUE(form.findChild<QCheckBox*>(QStringLiteral("CB_foreigners"))->isChecked());
    EXPECT_FALSE(form.findChild<QCheckBox*>(QStringLiteral("CB_legal"))->isChecked());
    EXPECT_EQ(lookup(form, "DBLCB_ncountry")->currentText(), QStringLiteral("B"));
    EXPECT_EQ(lookup(form, "DBLCB_n_sex")->currentText(), QStringLiteral("F"));
    // The user name is not loaded for an existing person.
    EXPECT_TRUE(edit(form, "E_nu")->text().isEmpty());
    type(form, "E_lname", QStringLiteral("Karimi"));
    // A user name typed while editing is left out, because an update carries no account fields.
    type(form, "E_nu", QStringLiteral("ignored"));
    form.findChild<QCheckBox*>(QStringLiteral("CB_Accept"))->setChecked(false); // not looked at
    save(form);

    const QStringList sent = sentOf(QStringLiteral("2471"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_FALSE(sent.front().contains(QStringLiteral("ignored")));
    // Unlike a new person, empty codes in an update go out as '0' and empty dates stay empty
    // rather than taking the server date.
    EXPECT_EQ(sent.front(),
              QStringLiteral("'25','Ali R','0012345678','','','','','Ali','Karimi','','','','','','',"
                             "'','','','','2','11','999','','','','','2','0','0','0','0','0','0','0',"
                             "'0','-1','0','0','0','0','0','','','") +
                  notes + QStringLiteral("','12'"));
    // The update hands back cp 25 and the new two-space name, clears person_cp_to_edit and closes
    // the form.
    EXPECT_EQ(programState().selected_cp, 25);
    EXPECT_EQ(programState().selected_np, QStringLiteral("Ali  Karimi"));
    EXPECT_EQ(programState().person_cp_to_edit, 0);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("(: Upadate successfully")});
}

TEST_F(PersonRegister, SaveAndRegisterAnotherKeepsTheLastPerson) {
    // Two queued replies answer the two inserts in order.
    server.queueAnswer(2470, test::Reply::json(test::rowsJson({insertAnswer("81", "0", "one")})));
    server.queueAnswer(2470, test::Reply::json(test::rowsJson({insertAnswer("82", "5", "two")})));
    writeOptions(QStringLiteral("[Show_Insura_Ceiling_Form_After_Save]\nEnabled=-1\n"));
    TPerson_Register_F form;
    form.show();
    // Ticking this box keeps the form open after each save, cleared for another person, and no
    // ceiling window opens even with its option on.
    form.findChild<QCheckBox*>(QStringLiteral("CB_Exit_After_Save"))->setChecked(true);
    type(form, "E_fname", QStringLiteral("A"));
    type(form, "E_lname", QStringLiteral("B"));
    lookup(form, "DBLCB_n_sex")->activated(0);
    save(form);
    EXPECT_TRUE(form.isVisible());
    // The cleared form puts a prompt in E_fname, empties the other fields, restores the server
    // dates and drops the sex choice.
    EXPECT_EQ(edit(form, "E_fname")->text(), QStringLiteral(" نام جدید ؟ "));
    EXPECT_TRUE(edit(form, "E_lname")->text().isEmpty());
    EXPECT_EQ(edit(form, "E_sdate")->text(), serverDate);
    EXPECT_EQ(lookup(form, "DBLCB_n_sex")->currentIndex(), -1);
    type(form, "E_fname", QStringLiteral("C"));
    type(form, "E_lname", QStringLiteral("D"));
    save(form);
    const QStringList sent = sentOf(QStringLiteral("2470"));
    ASSERT_EQ(sent.size(), 2);
    // Value 28 is the sex code, now empty because the choice was cleared.
    EXPECT_EQ(sent.back().split(QLatin1Char(',')).at(28),
              QStringLiteral("''")); // the sex chosen before is gone
    EXPECT_EQ(programState().selected_cp, 82);
    EXPECT_EQ(programState().selected_np, QStringLiteral("C  D"));
    EXPECT_EQ(programState().ceiling_c_insura, -5); // no insurer-ceiling window while registering on
    form.close();
    // Closing afterwards keeps the last saved person.
    EXPECT_EQ(programState().selected_cp, 82);
}

TEST_F(PersonRegister, CeilingWindowFollowsANewPersonWhenAsked) {
    writeOptions(QStringLiteral("[Show_Insura_Ceiling_Form_After_Save]\nEnabled=-1\n"));
    server.answerRows(2470, {insertAnswer("90", "0", "ok")});
    TPerson_Register_F form;
    form.show();
    QString opened;
    // The save must open a window whose name ends in insura_ceiling_f. Both ceiling codes are set
    // to 0 for it, and the new cp 90 is kept.
    EXPECT_TRUE(test::runClosingModal([&] { save(form); }, [&](QWidget* w) { opened = w->objectName(); }));
    EXPECT_TRUE(opened.endsWith(QStringLiteral("insura_ceiling_f"))) << opened.toStdString();
    EXPECT_EQ(programState().ceiling_c_insura, 0);
    EXPECT_EQ(programState().ceiling_c_insura_sub, 0);
    EXPECT_EQ(programState().selected_cp, 90);
}

TEST_F(PersonRegister, UncheckedTermsStopTheInsert) {
    TPerson_Register_F form;
    form.show();
    // Though hidden for a new person, an unticked accept box stops the insert and shows its
    // message.
    form.findChild<QCheckBox*>(QStringLiteral("CB_Accept"))->setChecked(false);
    save(form);
    EXPECT_TRUE(sentOf(QStringLiteral("2470")).isEmpty());
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("  لطفا تیک توافق را انتخاب نمایید ")});
}

TEST_F(PersonRegister, OpenerRegistersTheWindow) {
    QString opened;
    QString title;
    programState().selected_cp = 9;
    // The opener shows the form as a window named Person_Register_F. The selection and the edit cp
    // are both 0 once it has closed.
    EXPECT_TRUE(test::runClosingModal([] { Show_Person_Register_F(); },
                                      [&](QWidget* w) {
                                          opened = w->objectName();
                                          title = w->windowTitle();
                                      }));
    EXPECT_EQ(opened, QStringLiteral("Person_Register_F"));
    EXPECT_EQ(programState().selected_cp, 0);
    EXPECT_EQ(programState().person_cp_to_edit, 0);
}

TEST_F(PersonRegister, EnteringTheUserNameProposesTheNationalCodeButNoPassword) {
    TPerson_Register_F form;
    form.show();
    type(form, "E_nid", QStringLiteral("0012345678"));
    type(form, "E_mobil", QStringLiteral("09121234567"));
    // Sends a focus-in event with the tab reason, as tabbing into the field would.
    const auto enter = [&](const char* name) {
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(edit(form, name), &in);
    };
    // Entering an empty user-name field fills it with the national code and shows the proposal
    // remark in L_alarm; the mobile number is not used.
    enter("E_nu");
    EXPECT_EQ(edit(form, "E_nu")->text(), QStringLiteral("0012345678"));
    EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("L_alarm"))->text(),
              QStringLiteral("----\n\r") + userNameProposedRemark);
    // Entering the password field proposes no password in either box.
    enter("E_pw_1");
    EXPECT_TRUE(edit(form, "E_pw_1")->text().isEmpty());
    EXPECT_TRUE(edit(form, "E_pw_2")->text().isEmpty());

    // A typed user name is kept; a national code of nine characters proposes nothing.
    type(form, "E_nu", QStringLiteral("mine"));
    enter("E_nu");
    EXPECT_EQ(edit(form, "E_nu")->text(), QStringLiteral("mine"));
    type(form, "E_nu", QString());
    type(form, "E_nid", QStringLiteral("001234567"));
    enter("E_nu");
    EXPECT_TRUE(edit(form, "E_nu")->text().isEmpty());
}

TEST_F(PersonRegister, RefusedUpdateKeepsTheForm) {
    server.answerRows(2474, {{{"cp", "25"}, {"fname", "Ali"}, {"lname", "R"}, {"np", "Ali R"}}});
    server.answerStatus(2471, QStringLiteral("0"), QStringLiteral("no"));
    programState().person_cp_to_edit = 25;
    TPerson_Register_F form;
    form.show();
    // A refused update (status 0) keeps the form and hands back no person. Closing still resets
    // person_cp_to_edit.
    save(form);
    EXPECT_EQ(sentOf(QStringLiteral("2471")).size(), 1);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(programState().selected_cp, 0);
    form.close();
    EXPECT_EQ(programState().person_cp_to_edit, 0);
}

// A new user's Escape on an open list: the list closes, the form keeps what was
// typed; with the list closed, Escape leaves the form as its Exit item does.
TEST_F(PersonRegister, EscapeOnAnOpenListClosesOnlyTheList) {
    TPerson_Register_F form;
    form.show();
    // Real focus and key presses are used, so Escape takes the path a user's key would.
    ASSERT_TRUE(test::giveFocus(edit(form, "E_fname")));
    QTest::keyClicks(edit(form, "E_fname"), QStringLiteral("Ali"));
    LookupCombo* sex = lookup(form, "DBLCB_n_sex");
    server.clearRequests();

    // The first Escape only closes the open list. Nothing is chosen, the typed text is kept, and
    // no option file exists because the form has not closed.
    ASSERT_TRUE(test::openListByClick(sex));
    ASSERT_TRUE(test::pressKey(&form, Qt::Key_Escape));
    EXPECT_FALSE(sex->view()->isVisible());
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(edit(form, "E_fname")->text(), QStringLiteral("Ali"));
    EXPECT_EQ(sex->currentIndex(), -1);                      // nothing chosen
    EXPECT_FALSE(QFile::exists(personRegisterOptionPath())); // not closed: nothing written yet

    // The second Escape closes the form, which writes the option file as Exit does. Since
    // clearRequests, no request has been sent.
    ASSERT_TRUE(test::pressKey(&form, Qt::Key_Escape));
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(QFile::exists(personRegisterOptionPath())); // closed as the Exit item closes it
    EXPECT_TRUE(server.requests().isEmpty());
}
