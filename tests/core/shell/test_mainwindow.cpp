/*
 * Drives the main window through start-up, menus, guarded commands, closing and the exit schedule,
 * against a fixture server that answers numbered requests with canned rows, text or a status.
 * SetUp resets the shared main tables, points the client configuration at a temporary program
 * folder and at the fixture server, and fills the login session with user 12 and token TOK. It
 * also turns off the start-up forms and registers default answers for permissions, settings,
 * experts, the second password, and the server date and time. Tests then build the window, call
 * FormShow or log in through the real login form, and check the recorded requests, the shared
 * tables and session, and the files left in the folder. Configuration, session, program state and
 * main tables are reached through global accessors, so tests that start the window twice reset the
 * state between runs.
 */
#include "core/base/clientconfig.h"
#include "core/base/inifile.h"
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/report/reportsources.h"
#include "core/session/login.h"
#include "core/session/maintables.h"
#include "core/session/permissions.h"
#include "core/session/session.h"
#include "core/session/sessionrecords.h"
#include "core/shell/loginform.h"
#include "core/shell/mainmenu.h"
#include "core/shell/mainwindow.h"
#include "core/ui/openers.h"
#include "tests/support/filereplacements.h"
#include "tests/support/fixtureserver.h"
#include "tests/support/memorycredentialstore.h"
#include "tests/support/modalwindows.h"
#include "tests/support/recordinginteraction.h"
#include "tests/support/testfiles.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace kv;
using kv::test::FixtureServer;
using kv::test::permissionRows;
using kv::test::Row;
using kv::test::writeFile;

namespace {

// Each test gets its own temporary folder and fixture server, but SetUp only overwrites the listed
// fields of the global configuration, session and options, so a test that sets any other global
// field has to set it itself.
class MainWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // Resets before the options below are written, so those options land in the fresh tables
        // instead of being wiped by the reset.
        resetMainTables();
        // The trailing slash lets every path in the tests be built by plain concatenation, as in
        // folder + "Temp/mf/mf_option.ini".
        folder = dir.path() + "/";
        clientConfig().programFolder = folder;
        clientConfig().setPort("Port_01", server.url());
        clientConfig().restartCode = "-1111";
        clientConfig().programName = "Clinic";
        LoginSession& s = Login_Session();
        s.userCode = 12;
        s.userCodeText = "12";
        s.sessionToken = "TOK";
        s.loginToken = "TOK";
        s.displayName = "Dr. Demo";
        s.machineId = "mid";
        s.computerName = "PC-7";
        // The placeholder is kept verbatim: it reappears unchanged as the sixth field of the
        // expected session prefix.
        s.machineIpPlaceholder = "Machine#IP";
        MainOptions& o = mainTables().options;
        o.showBranchAndShiftOnStart = false; // the picker is modal
        o.showButtonFormOnStart = false;
        o.showDashboardOnStart = false;
        // The default set holds 1050, which keeps the main menu bar (the test without 1050 loses
        // it), and 10021, which the visibility cases show is not read as 1002.
        server.answerRows(1001, permissionRows({"1050", "10021", "1003", "1008"}));
        // Only the first row feeds the settings, so the start-up test expects 0 and 17, never 9
        // and 99; the padded centre name checks that answers arrive trimmed.
        server.answerRows(1500, {{{"act_timer_exit_minutes", "0"},
                                  {"exit_time_1", "23:00"},
                                  {"lan_backup_path", ""},
                                  {"users_log_record_count", "17"},
                                  {"center_name", "  Clinic Centre  "}},
                                 {{"act_timer_exit_minutes", "9"}, {"users_log_record_count", "99"}}});
        // Two experts are answered, and the start-up test expects selected_cp_expert to equal 12,
        // the session's user code.
        server.answerRows(1514, {{{"cp", "7"}, {"name_expert", "A"}}, {{"cp", "12"}, {"name_expert", "Me"}}});
        server.answerRows(1791, {{{"second_password", "s3cret"}}});
        // Date and time are asked last at start-up; together they give status panel 0 "1402/10/08
        // 10:15:00" and lu_time "10:15".
        server.answerText(1010, "1402/10/08");
        server.answerText(1011, "10:15:00");
    }
    // A program folder whose configuration points at the fixture server, which lets "demo" in.
    void prepareLogin() {
        // Port_01 is written from server.url(), so requests made after the login reads this file
        // still reach this fixture.
        writeFile(folder + "Config/Client_Config.ini",
                  "[config]\nProgram_Name=Clinic\nCoding_Mode=0\nPort_01=" + server.url().toUtf8() +
                      "\nact_ticketing_befor_login=false\n");
        // The login answer repeats the cp and token that SetUp put in the session, so later
        // expectations hold whether or not the login overwrites them.
        server.answerRows(1112, {{{"user_login_cp", "12"},
                                  {"user_login_token", "TOK"},
                                  {"user_login_np", "Dr. Demo"},
                                  {"user_login_message", ""}}});
    }
    // Creates the main window, logging in through the login form.
    static bool logIn(Tmf& mf) {
        // A zero-delay timer queues the lambda until FormCreate's modal login form is running its
        // event loop; called directly, no modal widget would exist yet. ASSERT_NE inside the
        // lambda only leaves the lambda, so a missing form makes FormCreate's own result the
        // failing check.
        QTimer::singleShot(0, [] {
            auto* form = qobject_cast<Tlogin_f*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            form->findChild<QLineEdit*>("E_UserName")->setText("demo");
            form->findChild<QLineEdit*>("E_Password")->setText("demo");
            form->findChild<QPushButton*>("BB_Login")->click();
        });
        return mf.FormCreate();
    }
    // Flattens the recorded requests into (id, spParam) pairs in arrival order, so a whole request
    // sequence can be compared in one EXPECT_EQ.
    QList<QPair<QString, QString>> sent() const {
        QList<QPair<QString, QString>> out;
        for (const auto& r : server.requests())
            out << qMakePair(r.id(), r.spParam());
        return out;
    }

    QTemporaryDir dir;
    QString folder;
    FixtureServer server;
    kv::test::RecordingInteraction ui;
    kv::test::MemoryCredentialStore store;
};

} // namespace

// With the default switches, checks the exact order and parameters of every start-up request, then
// the settings, session prefix, status panels and report records that the answers produce.
TEST_F(MainWindow, StartUpLoadsTheSessionTablesInOrderWithTheirParameters) {
    Tmf mf;
    mf.FormShow();
    // The key is machineId, then the shift and branch texts (both empty here), then the user code;
    // the refresh test shows the same layout as 'mid','3','1','12'.
    const QString key = "'mid','','','12'";
    using P = QPair<QString, QString>;
    // No 1000, 1511, 1699 or 1589 request appears because logOn, support mode and the other
    // switches are off; the optional-loads test shows them appearing.
    QList<P> expected = {P{"1001", "12"},       P{"1512", "'1','12'"}, P{"1514", "'12'"}, P{"1510", key},
                         P{"1513", "'1','12'"}, P{"1604", ""},         P{"1605", ""},     P{"1606", ""},
                         P{"1500", ""},         P{"1791", "'12'"},     P{"1553", ""}};
    // Seven consecutive requests, 1502 to 1508, each take the same key.
    for (const char* id : {"1502", "1503", "1504", "1505", "1506", "1507", "1508"})
        expected << P{id, key};
    expected << P{"1601", ""} << P{"1602", ""} << P{"1603", ""} << P{"1520", "'1'"} << P{"1521", "'1'"}
             << P{"1523", "'12'"} << P{"1524", "'12'"} << P{"1525", "'12'"};
    // 1539 goes out six times, once per list number, each paired with the user code, e.g.
    // '22','12'.
    for (const char* list : {"22", "27", "28", "29", "30", "31"})
        expected << P{"1539", QStringLiteral("'%1','12'").arg(list)};
    expected << P{"1010", ""} << P{"1011", ""};
    EXPECT_EQ(sent(), expected);
    // Any request carrying a login token field must carry the session token and the user code with
    // it.
    for (const auto& r : server.requests())
        if (r.hasField("Login_User_Token")) {
            EXPECT_EQ(r.field("Login_User_Token"), "TOK");
            EXPECT_EQ(r.field("Login_User_cp"), "12");
        }

    // Settings come from the first row; a setting whose record did not arrive keeps its start value.
    const MainSettings& s = mainTables().settings;
    // 17 comes from the first 1500 row; the second row's 99 is ignored.
    EXPECT_EQ(s.users_log_record_count, 17);
    EXPECT_EQ(s.exit_time_1, "23:00");
    // The first row's 0 minutes is why the exit timer is checked as inactive below.
    EXPECT_EQ(s.act_timer_exit_minutes, 0);
    // act_insurance_tamin is absent from the default 1500 answer, so it keeps its start value
    // false.
    EXPECT_FALSE(s.act_insurance_tamin);
    EXPECT_EQ(s.stored_second_password, "s3cret");
    EXPECT_EQ(s.selected_cp_expert, 12);
    EXPECT_FALSE(s.act_use_reception_hdr);
    EXPECT_EQ(programState().serverDate, "1402/10/08");

    // The prefix joins the token, the user code text, two empty fields, computerName, the
    // placeholder as is, and machineId, each quoted and comma-separated.
    EXPECT_EQ(Login_Session().sessionPrefix, "'TOK','12','','','PC-7','Machine#IP','mid'");
    EXPECT_EQ(mf.windowTitle(), "Clinic");
    EXPECT_EQ(mf.statusPanel(0)->text(), "1402/10/08 10:15:00");
    EXPECT_EQ(mf.statusPanel(1)->text(), "Dr. Demo 12");
    // "  Clinic Centre  " from the answer shows up trimmed.
    EXPECT_EQ(mf.statusPanel(4)->text(), "Clinic Centre");
    EXPECT_EQ(mf.statusPanel(5)->text(), "00:00");
    // Panel 6 shows users_log_record_count, 17 from the first settings row.
    EXPECT_EQ(mf.statusPanel(6)->text(), "17");
    EXPECT_FALSE(mf.exitTimer()->isActive());

    // The records every report can print.
    DataSet& filter = mainTables().CDS_Filter;
    // The filter record is left in Insert state, and without loadAllPerson it has no np field; the
    // optional-loads test adds it.
    EXPECT_EQ(filter.state(), DataSet::State::Insert);
    EXPECT_FALSE(filter.hasField(u"np"));
    EXPECT_TRUE(filter.hasField(u"n_special_insura"));
    DataSet& user = mainTables().CDS_login_user;
    EXPECT_EQ(user.value(u"lunp"), "Dr. Demo");
    EXPECT_EQ(user.value(u"lu_time"), "10:15");
    EXPECT_EQ(user.value(u"center_name"), "Clinic Centre"); // answers arrive trimmed
    // The report registry is compared by address, so reports print the same live records the
    // window fills, not copies.
    EXPECT_EQ(reportDataSets().find("login_user"), &user);
    EXPECT_EQ(reportDataSets().find("Filter"), &filter);
}

// Title and icon are checked before FormShow, so they must be set when the window is constructed.
TEST_F(MainWindow, CarriesTheProgramNameAndIconFromTheStart) {
    Tmf mf;
    EXPECT_EQ(mf.windowTitle(), "Clinic");
    EXPECT_FALSE(mf.windowIcon().isNull());
}

TEST_F(MainWindow, PersianMenusReadFromTheRightAndThePopupShowsTwoColumns) {
    Tmf mf;
    mf.FormShow();
    QMenuBar* bar = mf.findChild<QMenuBar*>("Main_Menu");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->layoutDirection(), Qt::RightToLeft);
    // Each named submenu is checked on its own, because the bar's direction alone does not prove
    // its menus have it.
    for (const char* name : {"MN_File", "MN_Reception", "_1055_other_operation_MN"}) {
        SCOPED_TRACE(name);
        auto* menu = bar->findChild<QMenu*>(name);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->layoutDirection(), Qt::RightToLeft);
    }
    EXPECT_EQ(mf.popupMenu()->layoutDirection(), Qt::RightToLeft);
    // In a QMenu, the part after the tab is drawn as a second column, which is where the two
    // columns in the test name come from.
    const struct {
        const char* item;
        QString text;
    } cases[] = {
        {"Main_PM_Users", QStringLiteral("کاربران\tUsers")},
        {"_1049_Change_Password_PM", QStringLiteral("تغییر رمز\tChange password")},
        {"_Main_Form_Open_Config_PM", QStringLiteral("تنظیمات فرم اصلی\tMain form config")},
        {"Exit1", QStringLiteral("خروج\tExit")},
    };
    for (const auto& c : cases) {
        QAction* action = mf.popupMenu()->findChild<QAction*>(c.item);
        ASSERT_NE(action, nullptr) << c.item;
        EXPECT_EQ(action->text(), c.text) << c.item;
    }
}

// Turns on logOn, support mode and loadAllPerson, and answers the settings with tamin and the
// alarm after login, to bring in the requests and fields the plain start-up skips.
TEST_F(MainWindow, OptionalLoadsFollowTheirSwitches) {
    // The Temp folder is created up front so the P_Log_* files checked at the end have somewhere
    // to be written.
    QDir().mkpath(folder + "Temp");
    programState().logOn = true;
    Login_Session().supportMode = true;
    mainTables().options.loadAllPerson = true;
    server.answerRows(1500, {{{"act_insurance_tamin", "true"}, {"act_alarm_after_login", "1"}}});
    server.answerRows(1699, {});
    // A blank alarm with exit_program_after_alarm True drives the single terminate and the message
    // checked below.
    server.answerRows(1589, {{{"s_alarm", " "}, {"exit_program_after_alarm", "True"}}});
    Tmf mf;
    mf.FormShow();
    QStringList ids;
    for (const auto& r : sent())
        ids << r.first;
    // With logOn on, 1000 goes out before every other start-up request.
    EXPECT_EQ(ids.first(), "1000");
    EXPECT_TRUE(ids.contains("1511"));
    EXPECT_TRUE(ids.contains("1699"));
    EXPECT_TRUE(ids.contains("1589"));
    // loadAllPerson is what adds the np field that the plain start-up lacks.
    EXPECT_TRUE(mainTables().CDS_Filter.hasField(u"np"));
    // An empty 1699 answer leaves its table closed, so no settings message; the blank alarm shows its number.
    EXPECT_EQ(ui.messages(), QStringList{"1589"});
    // An alarm that asks for an exit ends the program; it is not restarted into the same alarm.
    EXPECT_EQ(ui.of("terminate").size(), 1);
    EXPECT_TRUE(ui.of("start").isEmpty());
    // The second password never reaches the log.
    QDir temp(folder + "Temp");
    for (const QString& name : temp.entryList({"P_Log_*"})) {
        QFile f(temp.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_FALSE(f.readAll().contains("s3cret"));
    }
}

// Calls menuItemVisible directly on each menu spec, rebuilding the permission set per case, so no
// window is needed.
TEST_F(MainWindow, MenuVisibilityFollowsExactCodes) {
    struct Case {
        const char* item;
        QStringList codes;
        bool support;
        bool visible;
    };
    // Cases by rule: a held set needs the item's exact code (1043 hides under {1002}), an empty
    // set keeps design visibility (1043 shows, MN_Timeing stays hidden), 1045 settings show under
    // {1002} only in support mode, MN_Prog_Log hides even then, and MN_Exit needs no code.
    const QList<Case> cases = {
        {"_1002_Profile_MN", {"10021"}, false, false}, // holding 10021 does not grant 1002
        {"_1002_Profile_MN", {"1002"}, false, true},
        {"_1002_Main_PM_Profile", {"1002"}, false, true}, // the twin follows the same code
        {"MN_1043_do_operation", {"1002"}, false, false},
        {"MN_1043_do_operation", {}, false, true}, // empty set: design visibility
        {"MN_Timeing", {}, false, false},
        {"MN_1045_Application_settings", {"1002"}, true, true},
        {"MN_1045_Application_settings", {"1002"}, false, false},
        {"MN_1045_Application_settings", {}, false, true},
        {"MN_Prog_Log", {"1002"}, true, false},
        {"MN_Exit", {"1002"}, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " " + c.codes.join(",").toStdString());
        // The loop does not stop at a match, so if two specs shared a name the last one would be
        // tested.
        const MenuItemSpec* spec = nullptr;
        for (const auto& s : mainMenuSpecs())
            if (s.name == QLatin1String(c.item))
                spec = &s;
        ASSERT_NE(spec, nullptr);
        DataSet& set = mainTables().CDS_users_permission;
        // Closing, clearing fields and reopening with only c_permission keeps one case's codes
        // from leaking into the next.
        set.close();
        set.clearFields();
        set.addField("c_permission");
        set.open();
        for (const QString& code : c.codes)
            set.appendRecord({code});
        // The second argument is whether any permission is held; this is what separates the
        // empty-set design visibility from a set that simply lacks the item's code.
        EXPECT_EQ(menuItemVisible(*spec, !set.isEmpty(), c.support), c.visible);
    }
}

// Without 1050 the menu bar object is gone along with its actions, while the popup's users item
// stays visible because 1008 is held.
TEST_F(MainWindow, WithoutCode1050TheMainMenuGoesAndThePopupStays) {
    server.answerRows(1001, permissionRows({"1002", "1008"}));
    Tmf mf;
    mf.FormShow();
    EXPECT_EQ(mf.findChild<QMenuBar*>("Main_Menu"), nullptr);
    EXPECT_EQ(mf.findChild<QAction*>("MN_Exit"), nullptr);
    QAction* users = mf.popupMenu()->findChild<QAction*>("Main_PM_Users");
    ASSERT_NE(users, nullptr);
    EXPECT_TRUE(users->isVisible());
}

TEST_F(MainWindow, MistypedLauncherAndDashboardFilesDoNotStopTheStartUp) {
    // Top=x, Tag=abc and Left=1.5 are not whole numbers; the start-up must still open both forms.
    writeFile(folder + "Temp/button_f/button_f_option.ini", "[Form]\nTop=x\n[BitBtn_1]\nTag=abc\n");
    writeFile(folder + "Temp/dashboard_f/dashboard_f_option.ini", "[Form]\nTop=1\nLeft=1.5\n");
    // The empty-set test, with the same start options on, opens neither form, so these held codes
    // are what let both forms open.
    server.answerRows(1001, permissionRows({"1022", "1036"}));
    MainOptions& o = mainTables().options;
    o.showButtonFormOnStart = o.showDashboardOnStart = true;
    Tmf mf;
    mf.FormShow();
    EXPECT_TRUE(isFormOpen("Tbutton_f"));
    EXPECT_TRUE(isFormOpen("Tdashboard_f"));
    EXPECT_EQ(mf.findChild<QMenuBar*>("Main_Menu"), nullptr); // 1050 is not held
    // A built session prefix shows the start-up ran to its end despite the bad files.
    EXPECT_EQ(Login_Session().sessionPrefix, "'TOK','12','','','PC-7','Machine#IP','mid'");
    EXPECT_TRUE(ui.shown.isEmpty());
    // Closes the two opened forms before the window goes out of scope.
    mf.mdiArea()->closeAllSubWindows();
}

// With no permission rows at all, neither start form opens even though both options are on,
// printing stays off and the menu bar is removed.
TEST_F(MainWindow, EmptyPermissionSetKeepsDesignVisibilityAndOpensNothing) {
    server.answerRows(1001, {});
    MainOptions& o = mainTables().options;
    o.showButtonFormOnStart = o.showDashboardOnStart = true;
    Tmf mf;
    // The MDI area is taken before FormShow so its subwindows can be checked afterwards.
    QMdiArea* area = mf.mdiArea();
    mf.FormShow();
    EXPECT_TRUE(area->subWindowList().isEmpty());
    EXPECT_FALSE(mainTables().printRight);
    EXPECT_EQ(mf.findChild<QMenuBar*>("Main_Menu"), nullptr); // 1050 is not held either
}

// Holding only 1050 and 1099, four commands are refused, each with a message naming the code it
// lacks, and then the backup runs twice with different backup paths.
TEST_F(MainWindow, GuardedCommandsAndBackup) {
    server.answerRows(1001, permissionRows({"1050", "1099"}));
    Tmf mf;
    mf.FormShow();
    ui.clear();
    mf.runCommand("Show_users_f");
    mf.runCommand("Show_1053_consumption_formula_f");
    mf.runCommand("change_password");
    mf.runCommand("main_refresh");
    // main_refresh names both 1098 and 2402; the refresh test shows it running when 1098 is held
    // and 2402 answers.
    EXPECT_EQ(ui.messages(), (QStringList{" no permission  1008 for user ", " no permission 1053 for user ",
                                          " no permission 1049 for user ", " no permission 1098 OR 2402 "}));
    ui.clear();
    server.answerStatus(2400, "1");
    mainTables().settings.lan_backup_path = "/bin/sh"; // not a folder: never opened or run
    // The queued Yes answers the backup's confirmation question; without it, the backup would not
    // be sent.
    ui.answers.enqueue(Interaction::Answer::Yes);
    mf.runCommand("backup");
    // The backup request, answered by status 1 on 2400, carries only the quoted user code.
    EXPECT_EQ(server.requests().constLast().spParam(), "'12'");
    EXPECT_TRUE(ui.of("open").isEmpty());
    EXPECT_EQ(ui.messages().first(), "(: OK Backup ");
    ui.clear();
    mainTables().settings.lan_backup_path = folder;
    ui.answers.enqueue(Interaction::Answer::Yes);
    mf.runCommand("backup");
    // With a real folder as the backup path, that folder is the one open request expected after
    // the backup.
    EXPECT_EQ(ui.of("open"), QStringList{folder});
}

// Logs in twice: the first run ends through the exit command and leaves no option file, and the
// second ends with a plain close and writes it.
TEST_F(MainWindow, ClosingWritesTheOptionFileAndExitDoesNot) {
    prepareLogin();
    const QString optionFile = folder + "Temp/mf/mf_option.ini";
    {
        Tmf mf;
        ASSERT_TRUE(logIn(mf));
        mf.runCommand("exit");
        EXPECT_EQ(ui.of("terminate").size(), 1);
        // Ending the program closes every window on its way out.
        mf.close();
    }
    EXPECT_FALSE(QFile::exists(optionFile));

    // The first run leaves the program marked as ending, which would stop the second start-up, as
    // the branch-and-shift test shows; tables are reset for the same reason.
    programState().terminating = false;
    resetMainTables();
    {
        Tmf mf;
        ASSERT_TRUE(logIn(mf));
        mf.close();
    }
    EXPECT_TRUE(QFile::exists(optionFile));
}

// A close puts the whole option file in place once: window keys and the automatic login together,
// so a kill can never leave keys from two saves. A start first clears what killed saves left.
TEST_F(MainWindow, ClosingReplacesTheOptionFileOnceAndAStartClearsStaleTemporaries) {
    prepareLogin();
    // The existing option file has only Top and auto-login disabled, so a Width key and Enabled
    // true after the close can only come from this close.
    writeFile(folder + "Temp/mf/mf_option.ini", "[Form]\nTop=10\n[Hide_Login_Form_On_Start]\nEnabled=0\n");
    const QStringList stale = {folder + "Config/Client_Config.ini.aB3dE9",
                               folder + "Temp/mf/mf_option.ini.Qw3rTy",
                               folder + "Temp/per_f/per_f_Location_Size.txt.Xy12Z9"};
    for (const QString& path : stale) {
        writeFile(path, "half a save");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // Each leftover is backdated by an hour before the start-up that is expected to remove it.
        ASSERT_TRUE(
            file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    const QString optionFile = folder + "Temp/mf/mf_option.ini";
    Tmf mf;
    ASSERT_TRUE(logIn(mf));
    for (const QString& path : stale)
        EXPECT_FALSE(QFile::exists(path)) << path.toStdString();

    // Auto-login is turned on with a password just before closing, so the close must write it into
    // the option file.
    autoLoginOptions() = AutoLoginOptions{true, "demo", "auto-pass"};
    kv::test::FileReplacements replacements(optionFile);
    mf.close();
    // Exactly one replacement means the window keys and the auto-login keys went into the file in
    // a single write.
    EXPECT_EQ(replacements.count(), 1);
    const IniFile ini(optionFile);
    EXPECT_TRUE(ini.valueExists("Form", "Width"));
    EXPECT_TRUE(ini.readBool("Hide_Login_Form_On_Start", "Enabled", false));
    EXPECT_EQ(ini.readString("Hide_Login_Form_On_Start", "Auto_Login_Username"), "demo");
    // The username is written, but the password key is left empty in the file.
    EXPECT_EQ(ini.readString("Hide_Login_Form_On_Start", "Auto_Login_Password"), "");
}

// The insurer's password and the ticketing password left in the start-up's files move to the
// credential store: each file keeps its key empty, the program the password, and the next start finds
// it again.
TEST_F(MainWindow, TheStartUpMovesThePasswordsOfItsFilesToTheCredentialStore) {
    prepareLogin();
    const QString configFile = folder + "Config/Client_Config.ini";
    QByteArray config = kv::test::readFile(configFile);
    // The ticketing keys are appended to the end of the config file, inside its [config] section.
    config += "ticketing_remot_server_username=clinic01\nticketing_remot_server_password=ticket-Secret-7\n";
    writeFile(configFile, config);
    const QString linksFile = folder + "Temp/mf/bimeh_salamat_iranian_option.ini";
    writeFile(linksFile, "[Bimeh_Salamat_Iranian]\r\nBSI_terminalId=12\r\nBSI_userName=clinic\r\n"
                         "BSI_password=pw-Secret-9\r\nBSI_center_id_1=C1\r\n");
    // The first pass moves the passwords out of the files; the second must find the same values
    // with both file keys already empty, so it proves they came from the credential store.
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        programState().terminating = false; // the first window's close ends the program
        resetMainTables();
        Tmf mf;
        ASSERT_TRUE(logIn(mf));
        const InsurerLinks& links = mainTables().insurerLinks;
        // In memory the links still carry the password, even though the file now holds it empty.
        EXPECT_EQ(links.value("BSI_password"), "pw-Secret-9");
        EXPECT_EQ(links.value("BSI_userName"), "clinic");
        EXPECT_EQ(links.value("BSI_center_id_1"), "C1");
        EXPECT_EQ(clientConfig().ticketingPassword, "ticket-Secret-7");
        EXPECT_EQ(Login_Session().ticketingPassword, "ticket-Secret-7");
        EXPECT_EQ(Login_Session().ticketingUserName, "clinic01");

        const IniFile linksIni(linksFile);
        // The key stays in the file with an empty value rather than being removed.
        EXPECT_TRUE(linksIni.valueExists("Bimeh_Salamat_Iranian", "BSI_password"));
        EXPECT_EQ(linksIni.readString("Bimeh_Salamat_Iranian", "BSI_password"), "");
        EXPECT_EQ(linksIni.readString("Bimeh_Salamat_Iranian", "BSI_userName"), "clinic");
        const IniFile configIni(configFile);
        EXPECT_EQ(configIni.readString("config", "ticketing_remot_server_password"), "");
        EXPECT_EQ(configIni.readString("config", "ticketing_remot_server_username"), "clinic01");
        for (const QString& file : {linksFile, configFile}) {
            const QByteArray text = kv::test::readFile(file);
            EXPECT_FALSE(text.contains("Secret")) << text.toStdString();
        }
        EXPECT_TRUE(store.secrets.values().contains("pw-Secret-9"));
        EXPECT_TRUE(store.secrets.values().contains("ticket-Secret-7"));
        mf.close();
    }
}

// Runs main_refresh with and without shift and branch texts, checking that the 2402 request
// carries them in place.
TEST_F(MainWindow, MainRefreshSendsTheSessionsShiftAndBranchTexts) {
    server.answerRows(1001, permissionRows({"1050", "1098"}));
    server.answerStatus(2402, "1");
    Tmf mf;
    mf.FormShow();
    const struct {
        const char* shift;
        const char* branch;
        const char* sent;
    } cases[] = {{"", "", "'mid','','','12'"}, {"3", "1", "'mid','3','1','12'"}};
    for (const auto& c : cases) {
        LoginSession& s = Login_Session();
        s.shiftCodeText = c.shift;
        s.branchCodeText = c.branch;
        // One Yes is queued per pass for the refresh's confirmation.
        ui.answers.enqueue(Interaction::Answer::Yes);
        mf.runCommand("main_refresh");
        ASSERT_EQ(server.requests().constLast().id(), "2402");
        EXPECT_EQ(server.requests().constLast().spParam(), c.sent);
    }
}

// The first list holds exit times and the second warnings; "" and "bad" never fire. A tick fires
// every time passed since the previous tick, once.
TEST(ExitSchedule, TimesReachedSinceTheLastTickFireOnce) {
    ExitSchedule schedule({"12:00", "", "bad"}, {"11:58", "12:00"});
    schedule.start("11:50:00");
    EXPECT_TRUE(schedule.tick("").messages.isEmpty()); // an empty server time never matches
    // 11:58 lies between 11:50:00 and 11:59:30, so one warning fires and there is no exit.
    auto t = schedule.tick("11:59:30");                // 11:58 passed between the ticks
    EXPECT_EQ(t.messages.size(), 1);
    EXPECT_FALSE(t.exitProgram);
    // 12:00 is both an exit and a warning time and passed before 12:04:00, so two messages: the
    // exit message, carrying the tick time, comes first.
    t = schedule.tick("12:04:00"); // exit and warning at once: exit message first
    ASSERT_EQ(t.messages.size(), 2);
    EXPECT_TRUE(t.messages[0].startsWith("   زمان خروج از برنامه    Exit time Program : 12:04:00"));
    EXPECT_TRUE(t.messages[1].startsWith("!\n\r   هشدار زمان خروج از برنامه"));
    EXPECT_TRUE(t.exitProgram);
    EXPECT_TRUE(schedule.tick("12:09:00").messages.isEmpty()); // once
    // Started at 23:55, a tick at 00:05 counts 00:01 as passed across midnight, so the program
    // exits.
    ExitSchedule overnight({"00:01"}, {});
    overnight.start("23:55");
    EXPECT_TRUE(overnight.tick("00:05").exitProgram);
}

// With one branch and one shift from 07:00:00, the server time 10:15:00 decides whether the
// picker's choice sets the session or ends the start-up.
TEST_F(MainWindow, TheBranchAndShiftChoiceSetsTheSessionOrEndsTheStartUp) {
    server.answerRows(1001, permissionRows({"1050", "1025"}));
    server.answerRows(1523, {{{"c_branch", "4"}, {"n_branch", "Centre"}}});
    mainTables().options.showBranchAndShiftOnStart = true;
    struct Case {
        const char* what;
        QString shiftEnd;
        bool pressOk;
        bool ends;
    };
    // A shift ending exactly at 10:15:00 still covers the server time; ending at 10:00:00 it does
    // not.
    const Case cases[] = {
        {"a shift ending at the server time, taken with OK", "10:15:00", true, false},
        {"closed without OK", "14:00:00", false, true},
        {"no shift covers the server time", "10:00:00", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetMainTables();
        // Replacing the options with MainOptions{} leaves the picker on, since every case expects
        // it shown; only the two other start forms are turned off.
        mainTables().options = MainOptions{};
        mainTables().options.showButtonFormOnStart = false;
        mainTables().options.showDashboardOnStart = false;
        programState().terminating = false;
        // Shift and prefix are cleared so each case's results come only from its own start-up.
        Login_Session().shiftCode = 0;
        Login_Session().sessionPrefix.clear();
        ui.clear();
        server.answerRows(
            1524,
            {{{"c_shift", "1"}, {"n_shift", "Morning"}, {"from_time", "07:00:00"}, {"to_time", c.shiftEnd}}});
        Tmf mf;
        const bool shown = test::runClosingModal([&] { mf.FormShow(); },
                                                 [&](QWidget* modal) {
                                                     EXPECT_EQ(modal->objectName(), "branch_shift_select_f");
                                                     if (c.pressOk)
                                                         modal->findChild<QPushButton*>("BB_OK")->click();
                                                 });
        EXPECT_TRUE(shown);
        EXPECT_EQ(programState().terminating, c.ends);
        // The start-up stops at once when the program ends: no session prefix is built.
        EXPECT_EQ(Login_Session().sessionPrefix.isEmpty(), c.ends);
        if (!c.ends) {
            EXPECT_EQ(Login_Session().shiftCode, 1);
            EXPECT_EQ(Login_Session().branchCode, 4);
        } else {
            // Both ending cases leave the same last message, whether the picker was closed without
            // OK or no shift covered the time.
            EXPECT_EQ(ui.messages().last(), QStringLiteral(" شیفت صحیح انتخاب نشده "));
        }
    }
}
