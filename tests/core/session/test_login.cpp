/*
 * Tests the login path and what surrounds it. performLogin posts request 1112 with trimmed
 * credentials and fills the global LoginSession. Passwords and tokens are masked in the log, and
 * failure messages go through RecordingInteraction. Load_Client_Config_And_Login opens the modal
 * Tlogin_f, which whenLoginFormOpens drives from a queued timer. The file also covers switching
 * servers, remembered and automatic-login credentials kept in MemoryCredentialStore instead of
 * files, the session parameter strings, support words, and the ticketing and relay remote logins
 * that must always put Port_01 back. clientConfig(), programState(), Login_Session() and
 * autoLoginOptions() are globals shared across tests, so several tests reset them at the end.
 */
#include "core/base/clientconfig.h"
#include "core/base/errors.h"
#include "core/base/proglog.h"
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/net/gateway.h"
#include "core/net/httpclient.h"
#include "core/net/wirecoding.h"
#include "core/session/login.h"
#include "core/session/remotesessions.h"
#include "core/session/session.h"
#include "core/shell/loginform.h"
#include "core/shell/startup.h"
#include "core/ui/application.h"
#include "tests/support/fixtureserver.h"
#include "tests/support/memorycredentialstore.h"
#include "tests/support/modalwindows.h"
#include "tests/support/recordinginteraction.h"

#include "tests/support/testfiles.h"
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace kv;
using kv::test::FixtureServer;
using kv::test::NameValue;
using kv::test::Reply;
using kv::test::runClosingModal;
using kv::test::writeFile;

namespace {

// Messages in this program separate lines with LF then CR, the reverse of the usual order, so
// expected texts are built with this constant.
const QString LfCr = QStringLiteral("\n\r");

// One JSON row with the four columns performLogin reads. The code column becomes the returned
// number ("12" gives 12), and "0" is a refusal whose message is shown.
QString loginAnswer(const QString& code, const QString& token, const QString& name, const QString& message) {
    return kv::test::rowsJson({{{"user_login_cp", code},
                                {"user_login_token", token},
                                {"user_login_np", name},
                                {"user_login_message", message}}});
}

// A program folder with a configuration pointing at the fixture server.
class Startup : public ::testing::Test {
protected:
    // The default server answers only request 1112: demo/secret is accepted as user 12 with
    // TOKEN-1, and any other pair is refused with code 0 and a message.
    void SetUp() override {
        folder = dir.path() + "/";
        clientConfig().programFolder = folder;
        writeConfig(0);
        server.setHandler([this](const kv::test::Request& r) -> std::optional<Reply> {
            if (r.id() != "1112")
                return std::nullopt;
            if (r.field("username") == "demo" && r.field("password") == "secret")
                return Reply::json(loginAnswer("12", "TOKEN-1", "Dr. Demo", "welcome"));
            return Reply::json(loginAnswer("0", "", "", QStringLiteral("نام کاربری یا رمز اشتباه است")));
        });
    }
    // Writes a complete Client_Config.ini with the coding mode, Port_01 at the fixture server and
    // ticketing before login off. extra is appended as is, so it must carry its own line endings.
    void writeConfig(int mode, const QByteArray& extra = {}) {
        writeFile(folder + "Config/Client_Config.ini",
                  "[config]\nProgram_Name=Clinic\nCoding_Mode=" + QByteArray::number(mode) +
                      "\nPort_01=" + server.url().toUtf8() + "\nact_ticketing_befor_login=false\n" + extra);
    }
    // Runs `steps` against the login form once it is open.
    void whenLoginFormOpens(std::function<void(Tlogin_f*)> steps) {
        // singleShot(0) runs the steps once the event loop turns, which happens inside the form's
        // modal loop, so activeModalWidget is the form. ASSERT_NE here only leaves the lambda.
        QTimer::singleShot(0, [steps] {
            auto* form = qobject_cast<Tlogin_f*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            steps(form);
        });
    }
    // Finds the widgets by object name and clicks BB_Login; a refused login leaves the form open
    // for another try.
    static void typeLogin(Tlogin_f* form, const QString& user, const QString& password) {
        form->findChild<QLineEdit*>("E_UserName")->setText(user);
        form->findChild<QLineEdit*>("E_Password")->setText(password);
        QTest::mouseClick(form->findChild<QPushButton*>("BB_Login"), Qt::LeftButton);
    }

    QTemporaryDir dir;
    QString folder;
    FixtureServer server;
    kv::test::RecordingInteraction ui;
    kv::test::MemoryCredentialStore store;
};

} // namespace

// Both sides use coding mode 2. Leading and trailing spaces and tabs are trimmed from name and
// password before posting. The whole three-line request text is coded as one value and sent as the
// only form field. The session then holds code 12, the same token in sessionToken and loginToken,
// the name and the message, while loginRequestText never contains the password.
TEST_F(Startup, LoginPostsTrimmedNameAndPasswordCodedByteForByteAndReadsTheAnswer) {
    server.setCodingMode(2);
    writeConfig(2);
    ASSERT_TRUE(loadClientConfig(folder).ok());
    EXPECT_EQ(performLogin("  demo ", "\tsecret  "), 12);
    const auto request = server.requests().constLast();
    EXPECT_EQ(request.fields,
              (QList<NameValue>{{"id", "1112"}, {"username", "demo"}, {"password", "secret"}}));
    const QString coded = Code_Wire_Text("id=1112\nusername=demo\npassword=secret", 2);
    EXPECT_EQ(request.body, HttpClient::formBody({coded}));
    const LoginSession& s = Login_Session();
    EXPECT_EQ(s.userCodeText, "12");
    EXPECT_EQ(s.sessionToken, "TOKEN-1");
    EXPECT_EQ(s.loginToken, "TOKEN-1");
    EXPECT_EQ(s.displayName, "Dr. Demo");
    EXPECT_EQ(s.loginMessage, "welcome");
    EXPECT_EQ(s.loginUserName, "demo");
    EXPECT_FALSE(s.loginRequestText.contains("secret"));
}

namespace {

// Joins every log file under Temp in the iterator's order, with no sorting, so checks use contains
// only.
QString logText(const QString& folder) {
    QString text;
    QDirIterator logs(folder + "Temp", {"P_Log_*"}, QDir::Files);
    while (logs.hasNext()) {
        QFile f(logs.next());
        if (f.open(QIODevice::ReadOnly))
            text += QString::fromUtf8(f.readAll());
    }
    return text;
}

} // namespace

// With the password "1", masking may not replace every "1" in the log. The catalogue line and a
// later sp_param keep their 1s, the login request shows password=***, and the session token
// TOKEN-77 is masked in any later line.
TEST_F(Startup, AShortPasswordLeavesTheLogReadableAndNeverReachesIt) {
    ASSERT_TRUE(loadClientConfig(folder).ok());
    programState().logOn = true;
    // A one-row permission catalogue lets the log name request 1112. It is detached before
    // catalogue goes out of scope.
    DataSet catalogue;
    catalogue.addField("c_permission");
    catalogue.addField("n_permission");
    catalogue.open();
    catalogue.appendRecord({"1112", "id=1112 Login_User_cp=12"});
    programState().permissionCatalogue = &catalogue;
    server.setHandler([](const kv::test::Request& r) -> std::optional<Reply> {
        if (r.id() == "1112" && r.field("password") == "1")
            return Reply::json(loginAnswer("12", "TOKEN-77", "Dr. Demo", "welcome"));
        return std::nullopt;
    });
    EXPECT_EQ(performLogin("demo", " 1 "), 12);
    EXPECT_EQ(server.requests().constLast().field("password"), "1");
    Write_Prog_Log("after login: sp_param='1','12' Login_User_cp=12 token TOKEN-77");
    programState().permissionCatalogue = nullptr;

    const QString text = logText(folder);
    // The catalogue entry is logged as code, two spaces, then its name.
    EXPECT_TRUE(text.contains("  1112  id=1112 Login_User_cp=12\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("&username=demo&password=***")) << text.toStdString();
    EXPECT_FALSE(text.contains("password=1"));
    EXPECT_TRUE(text.contains("after login: sp_param='1','12' Login_User_cp=12 token ***"))
        << text.toStdString();

    // A remote login's short password is masked in its own request only.
    FixtureServer relay;
    // The relay fixture answers request 1401 with a token and user code for the remote login.
    relay.answerRows(1401, {{{"user_login_token", "R-TOKEN-9"}, {"user_login_cp", "44"}}});
    LoginSession& s = Login_Session();
    s.actInsuranceTamin = true;
    s.relayServer = relay.url();
    s.relayUserName = "relay-user";
    s.relayPassword = "9";
    s.branchCodeText = "1";
    take_token_tamin_remot_server();
    // On the wire the relay password is sent as is, as the last quoted value.
    EXPECT_EQ(relay.requests().constLast().spParam().right(4), ",'9'");
    Write_Prog_Log("branch '9' of 19");
    const QString after = logText(folder);
    // In the log only the request's own '9' turns into '***'; a later line "branch '9' of 19"
    // keeps its 9s.
    EXPECT_FALSE(after.contains("'relay-user','9'"));
    EXPECT_TRUE(after.contains("'relay-user','***'")) << after.toStdString();
    EXPECT_TRUE(after.contains("branch '9' of 19"));
}

// Each case fails the login for a different reason. The reason must appear in both messages (the
// automatic login, then the form's attempt), and neither may carry the "Default " account text
// that only a refusal adds.
TEST_F(Startup, ALoginThatFailedForAReasonShowsTheReasonWithoutTheDefaultAccount) {
    struct Case {
        const char* what;
        int codingMode;
        Reply reply;
        const char* reason; // a part of the message
    };
    const QList<Case> cases = {
        {"error answer", 0, Reply::error(), "\"error\""},
        {"no login columns", 0, Reply::json(R"({"Data":[{"x":"1"}]})"), "could not be read"},
        {"not JSON", 0, Reply::raw("garbage"), "could not be read"},
        {"HTTP 500", 0, Reply::status(500), "500"},
        {"bad Base64", 1, Reply::raw("@@not base64@@"), "Base64"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeConfig(c.codingMode);
        ASSERT_TRUE(loadClientConfig(folder).ok());
        server.setCodingMode(c.codingMode);
        server.setHandler([&c](const kv::test::Request& r) -> std::optional<Reply> {
            return r.id() == "1112" ? std::optional<Reply>(c.reply) : std::nullopt;
        });
        ui.clear();
        // Cleared each pass so every run of Load_Client_Config_And_Login starts with terminating
        // false.
        programState().terminating = false;
        // Automatic login is on with correct credentials, so the first attempt is the automatic
        // one and fails only because of the reply.
        autoLoginOptions() = AutoLoginOptions{true, "demo", "secret"};
        whenLoginFormOpens([](Tlogin_f* form) {
            typeLogin(form, "demo", "secret");
            // Rejecting the form after its attempt also fails leaves no user, so
            // Load_Client_Config_And_Login returns false.
            form->reject();
        });
        EXPECT_FALSE(Load_Client_Config_And_Login());
        // Once for the automatic login, once from the form: the reason each time.
        ASSERT_EQ(ui.messages().size(), 2);
        for (const QString& shown : ui.messages()) {
            EXPECT_TRUE(shown.contains(QLatin1String(c.reason))) << shown.toStdString();
            EXPECT_FALSE(shown.contains("Default ")) << shown.toStdString();
        }
        EXPECT_EQ(Login_Session().userCode, 0);
    }
    autoLoginOptions() = AutoLoginOptions{};

    // A refusal by the server clears the reason of an earlier failure.
    server.setCodingMode(0);
    writeConfig(0);
    ASSERT_TRUE(loadClientConfig(folder).ok());
    // The handler is removed and a fixed answer for 1112 is set: a refusal with message "no".
    server.setHandler({});
    server.answerJson(1112, loginAnswer("0", "", "", "no"));
    EXPECT_EQ(performLogin("demo", "bad"), 0);
    // A refusal clears loginFailure left by the earlier failures, so the refusal text and not a
    // stale reason is shown.
    EXPECT_TRUE(Login_Session().loginFailure.isEmpty());
    EXPECT_TRUE(refusedLoginMessage("no", 1).startsWith("no" + LfCr + LfCr + "Default "));
}

// The wrong password produces exactly one message: the server's refusal, then the default account
// block ending in admin and admin. The right password then logs in as user 12 and sets restartCode
// to "-1111", and the form saves its size and place under Temp/login_f.
TEST_F(Startup, RefusedThenAcceptedLoginThroughTheForm) {
    whenLoginFormOpens([](Tlogin_f* form) {
        typeLogin(form, "demo", "wrong");
        EXPECT_TRUE(form->isVisible()); // a refusal keeps the form open
        typeLogin(form, "demo", "secret");
    });
    EXPECT_TRUE(Load_Client_Config_And_Login());
    const QString refused = QStringLiteral("نام کاربری یا رمز اشتباه است") + LfCr + LfCr + "Default " + LfCr +
                            "Username" + LfCr + "Password" + LfCr + LfCr + LfCr + "admin" + LfCr + "admin" +
                            LfCr;
    EXPECT_EQ(ui.messages(), QStringList{refused});
    EXPECT_EQ(Login_Session().userCode, 12);
    EXPECT_EQ(clientConfig().restartCode, "-1111");
    EXPECT_FALSE(programState().terminating);
    // The form kept its size and place.
    EXPECT_TRUE(QFile::exists(folder + "Temp/login_f/login_f_option.ini"));
}

// Port 1 on the local host is unreachable. The single message opens with the network checklist
// text, names the address and carries no default account; the program is told to terminate once.
TEST_F(Startup, AFailedConnectionShowsTheChecklistAndWhatFailedButNoRefusal) {
    writeFile(folder + "Config/Client_Config.ini",
              "[config]\nCoding_Mode=0\nPort_01=http://127.0.0.1:1/kv\nact_ticketing_befor_login=0\n");
    whenLoginFormOpens([](Tlogin_f* form) {
        typeLogin(form, "demo", "secret");
        form->reject();
    });
    EXPECT_FALSE(Load_Client_Config_And_Login());
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages()[0].startsWith(QStringLiteral("  عدم دسترسی به سرور شبکه و یا سرور اینترنتی") +
                                            LfCr + LfCr));
    EXPECT_TRUE(ui.messages()[0].contains("127.0.0.1:1")) << ui.messages()[0].toStdString();
    EXPECT_FALSE(ui.messages()[0].contains("Default "));
    EXPECT_EQ(ui.of("terminate").size(), 1);
}

// performLogin gives 0. The message built from loginMessage names TLS, leaves out the network
// checklist, and carries no default account.
TEST_F(Startup, AFailedSecureConnectionSaysSoInsteadOfTheNetworkChecklist) {
    // TLS spoken to a plain HTTP server: the handshake fails.
    QString address = server.url();
    address.replace("http://", "https://");
    writeFile(folder + "Config/Client_Config.ini",
              "[config]\nCoding_Mode=0\nPort_01=" + address.toUtf8() + "\nact_ticketing_befor_login=0\n");
    ASSERT_TRUE(loadClientConfig(folder).ok());
    EXPECT_EQ(performLogin("demo", "secret"), 0);
    const QString shown = refusedLoginMessage(Login_Session().loginMessage, 3);
    EXPECT_TRUE(shown.contains("TLS")) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("عدم دسترسی به سرور شبکه")));
    EXPECT_FALSE(shown.contains("Default "));
}

// A server lost after the login: the error box of the failed request says what the login form
// says for the same case, not the network library's wording alone.
TEST_F(Startup, AServerLostMidSessionShowsWhatTheLoginShows) {
    ASSERT_TRUE(loadClientConfig(folder).ok());
    ASSERT_EQ(performLogin("demo", "secret"), 12);
    // After a good login Port_01 is repointed at an unreachable address, so the next data request
    // throws HttpError.
    clientConfig().setPort("Port_01", "http://127.0.0.1:1/kv");

    DataSet table;
    try {
        Server_Open_DataSet(table, 1500, "'1'", Login_Session().sessionToken, "12");
        FAIL() << "a request to a lost server must fail";
    } catch (const HttpError&) {
        // showEscapedException formats the caught HttpError with the same checklist text and
        // address the login form uses.
        showEscapedException(std::current_exception());
    }
    ASSERT_EQ(ui.of("error").size(), 1);
    const QString shown = ui.of("error")[0];
    EXPECT_TRUE(
        shown.startsWith(QStringLiteral("  عدم دسترسی به سرور شبکه و یا سرور اینترنتی") + LfCr + LfCr))
        << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("سرویس های سرور")));
    EXPECT_TRUE(shown.contains("127.0.0.1:1")) << shown.toStdString();

    // A new login fails at the same dead address. Its loginFailure must equal the box text once
    // "after N ms" is normalised.
    EXPECT_EQ(performLogin("demo", "secret"), 0);
    // The network library names how long each attempt waited, which differs between the two.
    const auto withoutWait = [](QString text) {
        return text.replace(QRegularExpression(QStringLiteral("after \\d+ ms")),
                            QStringLiteral("after … ms"));
    };
    EXPECT_EQ(withoutWait(Login_Session().loginFailure), withoutWait(shown));
}

// A missing Client_Config.ini gives one message naming its path and one terminate. An unreadable
// Coding_Mode value ("two") gives one message naming the key and one terminate, and no request is
// sent.
TEST_F(Startup, MissingOrUnreadableConfigurationEndsTheProgram) {
    QFile::remove(folder + "Config/Client_Config.ini");
    EXPECT_FALSE(Load_Client_Config_And_Login());
    EXPECT_EQ(ui.messages(), QStringList{"Not FileExists " + LfCr + folder + "Config/Client_Config.ini"});
    EXPECT_EQ(ui.of("terminate").size(), 1);

    ui.clear();
    writeFile(folder + "Config/Client_Config.ini",
              "[config]\nCoding_Mode=two\nact_ticketing_befor_login=0\n");
    EXPECT_FALSE(Load_Client_Config_And_Login());
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages()[0].contains("Coding_Mode"));
    EXPECT_EQ(ui.of("terminate").size(), 1);
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(Startup, NobodyLoggedInEndsTheProgram) {
    // Closing the form without a login leaves userCode 0 and ends the program.
    whenLoginFormOpens([](Tlogin_f* form) { form->close(); });
    EXPECT_FALSE(Load_Client_Config_And_Login());
    EXPECT_EQ(ui.of("terminate").size(), 1);
    EXPECT_EQ(Login_Session().userCode, 0);
}

// The automatic user name " demo " is trimmed before posting. Its wrong password shows the
// refusal, whose text ends with the default account block, and then the form opens.
TEST_F(Startup, AutomaticLoginWithAWrongPasswordShowsTheMessageThenTheForm) {
    autoLoginOptions() = AutoLoginOptions{true, " demo ", "bad"};
    whenLoginFormOpens([](Tlogin_f* form) { typeLogin(form, "demo", "secret"); });
    EXPECT_TRUE(Load_Client_Config_And_Login());
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages()[0].endsWith("Password" + LfCr + "admin" + LfCr + "admin" + LfCr));
    EXPECT_EQ(server.requests()[0].field("username"), "demo");

    // With the right stored password no form opens.
    ui.clear();
    server.clearRequests();
    // With the right password the automatic login needs only one request and opens no form. It
    // fills machineId and sets the IP placeholder to "Machine#IP".
    autoLoginOptions() = AutoLoginOptions{true, "demo", "secret"};
    EXPECT_TRUE(Load_Client_Config_And_Login());
    EXPECT_TRUE(ui.shown.isEmpty());
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_FALSE(Login_Session().machineId.isEmpty());
    EXPECT_EQ(Login_Session().machineIpPlaceholder, "Machine#IP");
    autoLoginOptions() = AutoLoginOptions{};
}

// Choosing branch-2.ini replaces Client_Config.ini with that file as a whole. After a Yes the user
// is told to log in again and a restart is requested, so Load_Client_Config_And_Login returns
// false. Reloading shows coding mode 1 and no Port_01.
TEST_F(Startup, AServerFileReplacesTheWholeConfigurationAndRestarts) {
    writeFile(folder + "Config/server_list/branch-2.ini",
              "[config]\nCoding_Mode=1\nact_ticketing_befor_login=0\n");
    // This queued Yes answers the "Selected server ... OK?" question.
    ui.answers.enqueue(Interaction::Answer::Yes);
    whenLoginFormOpens([](Tlogin_f* form) {
        form->SelectServer();
        auto* list = form->findChild<QListWidget*>("LB_Server_List");
        ASSERT_TRUE(list->isVisible());
        ASSERT_EQ(list->count(), 1);
        // Return takes the list's only entry.
        QTest::keyClick(list, Qt::Key_Return);
    });
    EXPECT_FALSE(Load_Client_Config_And_Login());
    EXPECT_EQ(ui.of("ask"),
              QStringList{"Selected server" + LfCr + LfCr + "branch-2.ini" + LfCr + LfCr + "OK?"});
    EXPECT_TRUE(ui.messages().contains("Please login again "));
    EXPECT_EQ(ui.of("start").size(), 1);
    ASSERT_TRUE(loadClientConfig(folder).ok());
    EXPECT_EQ(clientConfig().codingMode, 1);
    EXPECT_EQ(clientConfig().port("Port_01"), QString()); // nothing survives from the old file
}

// With no server files the form names the folder in a Windows-style relative path and asks to open
// the real one.
TEST_F(Startup, EmptyServerListOpensTheFolder) {
    ASSERT_TRUE(loadClientConfig(folder).ok());
    Tlogin_f form;
    form.SelectServer();
    EXPECT_EQ(ui.messages(), QStringList{"please copy server config file to ..\\Config\\server_list"});
    EXPECT_EQ(ui.of("open"), QStringList{folder + "Config/server_list"});
}

// Saving refuses a name or password that is blank after trimming and writes no file in that case.
// After a good save, no file anywhere under the program folder may hold either password, yet a new
// form and readAutoLoginOptions get both back from the store.
TEST_F(Startup, RememberedCredentialsSurviveARestartWithoutThePasswordInAnyFile) {
    ASSERT_TRUE(loadClientConfig(folder).ok());
    EXPECT_EQ(saveRememberedCredentials("  demo ", " "), "No condition  user or  pass lenghth is =0");
    EXPECT_EQ(saveRememberedCredentials(" ", "secret"), "No condition  user or  pass lenghth is =0");
    EXPECT_FALSE(QFile::exists(folder + "Temp/username_password.txt"));
    EXPECT_EQ(saveRememberedCredentials("  demo ", " secret-pass "), ":) Save done");
    writeAutoLoginOptions(AutoLoginOptions{true, "demo", "auto-pass"});

    QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile f(files.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray content = f.readAll();
        EXPECT_FALSE(content.contains("secret-pass")) << f.fileName().toStdString();
        EXPECT_FALSE(content.contains("auto-pass")) << f.fileName().toStdString();
    }

    // "Restart": a new form reads them back.
    Tlogin_f form;
    form.show();
    EXPECT_EQ(form.findChild<QLineEdit*>("E_UserName")->text(), "demo");
    EXPECT_EQ(form.findChild<QLineEdit*>("E_Password")->text(), "secret-pass");
    const AutoLoginOptions automatic = readAutoLoginOptions();
    EXPECT_TRUE(automatic.enabled);
    EXPECT_EQ(automatic.password, "auto-pass");

    EXPECT_EQ(deleteRememberedCredentials(), ":) Delete done");
    EXPECT_FALSE(readRememberedCredentials().exists);
    EXPECT_TRUE(readRememberedCredentials().password.isEmpty());
}

// Passwords found in plain text in the old files are returned, and both files are rewritten
// without them; the store accepts writes by default.
TEST_F(Startup, PlainPasswordsLeftInFilesMoveToTheStore) {
    writeFile(folder + "Temp/username_password.txt", "demo\r\nold-pass\r\n0\r\n");
    writeFile(
        folder + "Temp/mf/mf_option.ini",
        "[Hide_Login_Form_On_Start]\nEnabled=-1\nAuto_Login_Username=demo\nAuto_Login_Password=old-auto\n");
    EXPECT_EQ(readRememberedCredentials().password, "old-pass");
    EXPECT_EQ(readAutoLoginOptions().password, "old-auto");
    for (const QString& name : {"Temp/username_password.txt", "Temp/mf/mf_option.ini"}) {
        QFile f(folder + name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_FALSE(f.readAll().contains("old-"));
    }
}

// With a store that refuses writes, the automatic password stays in mf_option.ini, and two starts
// both log in with it. The remembered password read twice is still there, so a refused store
// leaves it in its file.
TEST_F(Startup, WithoutAStoreTheAutomaticLoginKeepsItsPasswordOrOpensTheForm) {
    ASSERT_TRUE(loadClientConfig(folder).ok());
    store.acceptsWrites = false; // no desktop store
    writeFile(
        folder + "Temp/mf/mf_option.ini",
        "[Hide_Login_Form_On_Start]\nEnabled=-1\nAuto_Login_Username=demo\nAuto_Login_Password=secret\n");
    // The store refused it: it stays in the file and the next start still logs in.
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        autoLoginOptions() = readAutoLoginOptions();
        EXPECT_EQ(autoLoginOptions().password, "secret");
        server.clearRequests();
        EXPECT_TRUE(Load_Client_Config_And_Login());
        ASSERT_EQ(server.requests().size(), 1);
        EXPECT_EQ(server.requests()[0].field("password"), "secret");
    }
    writeFile(folder + "Temp/username_password.txt", "demo\r\nold-pass\r\n0\r\n");
    EXPECT_EQ(readRememberedCredentials().password, "old-pass");
    EXPECT_EQ(readRememberedCredentials().password, "old-pass");

    // No password to be read at all: the form opens and nothing is posted with an empty password.
    writeAutoLoginOptions(AutoLoginOptions{true, "demo", "secret"}); // the store refuses it again
    autoLoginOptions() = readAutoLoginOptions();
    EXPECT_TRUE(autoLoginOptions().enabled);
    EXPECT_TRUE(autoLoginOptions().password.isEmpty());
    server.clearRequests();
    whenLoginFormOpens([](Tlogin_f* form) { typeLogin(form, "demo", "secret"); });
    EXPECT_TRUE(Load_Client_Config_And_Login());
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].field("password"), "secret");
    EXPECT_TRUE(ui.messages().isEmpty());
    autoLoginOptions() = AutoLoginOptions{};
}

// buildSessionPrefix quotes seven values in order: token, user code, shift, branch, computer name,
// IP placeholder, machine id. withPrefix appends quoted values after sessionPrefix and doubles
// single quotes (O'Neil gives 'O''Neil'). userLast puts the user code after the given values, and
// lookupList orders machine id, shift, branch, user code. Empty values become ''.
TEST(Session, ParameterLayouts) {
    LoginSession s;
    s.sessionToken = "T";
    s.userCode = 12;
    s.userCodeText = "12";
    s.shiftCodeText = "3";
    s.branchCodeText = "1";
    s.computerName = "PC-7";
    s.machineIpPlaceholder = "Machine#IP";
    s.machineId = "abc123";
    EXPECT_EQ(s.buildSessionPrefix(), "'T','12','3','1','PC-7','Machine#IP','abc123'");
    // withPrefix reads the stored sessionPrefix, so it is set before the next check.
    s.sessionPrefix = s.buildSessionPrefix();
    EXPECT_EQ(s.withPrefix({"5", "O'Neil"}), "'T','12','3','1','PC-7','Machine#IP','abc123','5','O''Neil'");
    EXPECT_EQ(s.userLast({"1402/10/08", "7"}), "'1402/10/08','7','12'");
    EXPECT_EQ(s.userLast({}), "'12'");
    EXPECT_EQ(s.lookupList(), "'abc123','3','1','12'");
    s.shiftCodeText.clear();
    s.branchCodeText.clear();
    EXPECT_EQ(s.buildSessionPrefix(), "'T','12','','','PC-7','Machine#IP','abc123'");
    EXPECT_EQ(s.lookupList(), "'abc123','','','12'");
}

TEST(Session, SupportModeAndSupportCommands) {
    struct Case {
        int code;
        const char* user;
        const char* password;
        bool support;
    };
    for (const Case& c : {Case{1, "korvalin", "xkorvalinx", true}, Case{1, "korvalin", "other", false},
                          Case{2, "korvalin", "korvalin", false}, Case{1, "velqa", "velqa", false},
                          Case{1, "admin", "korvalin", false}})
        EXPECT_EQ(supportModeFor(c.code, c.user, c.password), c.support) << c.user << "/" << c.password;
    EXPECT_TRUE(revealsSupportCommands("my-velqa"));
    EXPECT_TRUE(revealsSupportCommands("korvalin"));
    EXPECT_FALSE(revealsSupportCommands("admin"));
    // The words are settings; an empty word never matches.
    clientConfig().logWord.clear();
    EXPECT_FALSE(revealsSupportCommands("velqa"));
}

// With "admin", ActiveLog only says "no permission ... " and a double click leaves BB_Config
// hidden. With "velqa" the double click shows BB_Config, and ActiveLog turns logging on and
// relabels L_Version.
TEST_F(Startup, SupportWordsRevealConfigAndTheLogBeforeAnyLogin) {
    ASSERT_TRUE(loadClientConfig(folder).ok());
    Tlogin_f form;
    form.show();
    auto* user = form.findChild<QLineEdit*>("E_UserName");
    auto* config = form.findChild<QPushButton*>("BB_Config");
    user->setText("admin");
    form.ActiveLog();
    EXPECT_EQ(ui.messages(), QStringList{"no permission ... "});
    QTest::mouseDClick(user, Qt::LeftButton);
    EXPECT_FALSE(config->isVisible());
    user->setText("velqa");
    QTest::mouseDClick(user, Qt::LeftButton);
    EXPECT_TRUE(config->isVisible());
    form.ActiveLog();
    EXPECT_TRUE(programState().logOn);
    EXPECT_EQ(form.findChild<QLabel*>("L_Version")->text(), "  Active  Log  ");
}

// Return in the name field moves focus to the password, and Return there logs in and accepts the
// dialog as user 12.
TEST_F(Startup, EnterMovesFromTheNameToThePasswordAndLogsIn) {
    ASSERT_TRUE(loadClientConfig(folder).ok());
    Tlogin_f form;
    form.show();
    auto* user = form.findChild<QLineEdit*>("E_UserName");
    auto* password = form.findChild<QLineEdit*>("E_Password");
    QTest::keyClicks(user, "demo");
    QTest::keyClick(user, Qt::Key_Return);
    EXPECT_EQ(form.focusWidget(), password);
    QTest::keyClicks(password, "secret");
    QTest::keyClick(password, Qt::Key_Return);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(Login_Session().userCode, 12);
}

// A missing user_list.txt gives one message with its path. Once the file exists, its lines are
// shown trimmed; picking row 1 and pressing Return hides the grid and puts "maryam" without spaces
// into the name field.
TEST_F(Startup, RememberedUserList) {
    ASSERT_TRUE(loadClientConfig(folder).ok());
    Tlogin_f form;
    form.show();
    form.ShowUserList();
    EXPECT_EQ(ui.messages(), QStringList{folder + "Temp/login_f/user_list.txt" + LfCr + " Not Found "});
    writeFile(folder + "Temp/login_f/user_list.txt", "reza\n  maryam  \n");
    form.ShowUserList();
    auto* grid = form.findChild<QTableView*>("DBG_User_List");
    ASSERT_TRUE(grid->isVisible());
    grid->setCurrentIndex(grid->model()->index(1, 0));
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_FALSE(grid->isVisible());
    EXPECT_EQ(form.findChild<QLineEdit*>("E_UserName")->text(), "maryam");
}

namespace {

// Remote servers: one fixture plays the application server, another the ticket and relay servers.
class RemoteSessions : public ::testing::Test {
protected:
    // app stands for the application server on Port_01 and remote for the ticket and relay
    // servers. remote answers 1401 with token R-TOKEN and user code 44, and the session prefix is
    // built from the fields set here.
    void SetUp() override {
        clientConfig().setPort("Port_01", app.url());
        clientConfig().restartCode = "-1111";
        LoginSession& s = Login_Session();
        s.sessionToken = "T";
        s.userCodeText = "12";
        s.computerName = "PC-7";
        s.machineId = "mid";
        s.branchCodeText = "1";
        s.sessionPrefix = s.buildSessionPrefix();
        remote.answerRows(1401, {{{"user_login_token", "R-TOKEN"},
                                  {"user_login_cp", "44"},
                                  {"user_login_np", "remote"},
                                  {"user_login_message", ""}}});
    }
    // The application server answers request 1698 with the ticket server address, user and
    // password tpass, plus an extra column.
    void ticketSettingsFromServer(const QString& server, const QString& user) {
        app.answerRows(1698, {{{"ticketing_remot_server_ip_port", server},
                               {"ticketing_remot_server_username", user},
                               {"ticketing_remot_server_password", "tpass"},
                               {"extra", "x"}}});
    }
    // Counts the 1401 login requests that reached remote.
    int remoteLogins() const {
        int n = 0;
        for (const auto& r : remote.requests())
            n += r.id() == "1401";
        return n;
    }

    FixtureServer app;
    FixtureServer remote;
    kv::test::RecordingInteraction ui;
};

} // namespace

// The same server and user give one 1401 login, shared by the ticketing and relay sessions: both
// get R-TOKEN and the relay user code becomes 44. The login's sp param is branch, computer,
// placeholder, machine id, user, password, with "0" as token and user code. The 1698 request to
// app carries the session prefix, and Port_01 points at app again afterwards.
TEST_F(RemoteSessions, SameServerAndUserGiveOneLoginForBothSessions) {
    LoginSession& s = Login_Session();
    s.actTicketingRemoteServer = true;
    s.actInsuranceTamin = true;
    ticketSettingsFromServer(remote.url(), "clinic-user");
    s.relayServer = remote.url();
    s.relayUserName = "clinic-user";
    s.relayPassword = "tpass";
    take_token_ticketing_remot_server();
    take_token_tamin_remot_server();
    EXPECT_EQ(remoteLogins(), 1);
    EXPECT_EQ(s.ticketingToken, "R-TOKEN");
    EXPECT_EQ(s.relayToken, "R-TOKEN");
    EXPECT_EQ(s.relayUserCode, "44");
    const auto login = remote.requests().constLast();
    EXPECT_EQ(login.spParam(), "'1','PC-7','Machine#IP','mid','clinic-user','tpass'");
    EXPECT_EQ(login.field("Login_User_Token"), "0");
    EXPECT_EQ(login.field("Login_User_cp"), "0");
    EXPECT_EQ(app.requests()[0].spParam(), s.sessionPrefix);
    EXPECT_EQ(clientConfig().port("Port_01"), app.url());

    // Another user name on the same server logs in twice.
    s.ticketingToken.clear();
    s.relayToken.clear();
    // With tokens cleared and a different relay user, the two sessions log in separately, adding
    // two logins for a total of 3.
    s.relayUserName = "relay-user";
    take_token_ticketing_remot_server();
    take_token_tamin_remot_server();
    EXPECT_EQ(remoteLogins(), 3);
}

// An unreachable ticket server after login leaves the token empty and the user code "0" and shows
// nothing. It only logs an error line without the password, and Port_01 goes back to app, which
// the next request reaches.
TEST_F(RemoteSessions, Port01IsRestoredAfterAFailedConnectionAndTheLogHidesSecrets) {
    QTemporaryDir dir;
    clientConfig().programFolder = dir.path() + "/";
    programState().logOn = true;
    LoginSession& s = Login_Session();
    s.actTicketingRemoteServer = true;
    ticketSettingsFromServer("http://127.0.0.1:1/kv", "clinic-user");
    take_token_ticketing_remot_server();
    EXPECT_EQ(clientConfig().port("Port_01"), app.url());
    EXPECT_TRUE(s.ticketingToken.isEmpty());
    EXPECT_EQ(s.ticketingUserCode, "0");
    EXPECT_TRUE(ui.shown.isEmpty()); // after login a failure is only logged
    QDirIterator logs(dir.path() + "/Temp", {"P_Log_*"}, QDir::Files);
    ASSERT_TRUE(logs.hasNext());
    QFile log(logs.next());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.contains("Error take_token_ticketing_remot_server   "));
    EXPECT_FALSE(text.contains("tpass"));

    // The next request goes to the application server again.
    app.answerStatus(3000, "1");
    DataSet ds;
    Server_Open_DataSet(ds, 3000, "", "T", "12");
    EXPECT_EQ(app.requests().constLast().id(), "3000");
}

TEST_F(RemoteSessions, Port01IsRestoredWhateverEndsTheRemoteLogin) {
    // Showing the failure before login fails itself, with an exception that is not the gateway's own.
    struct ThrowingInteraction : kv::test::RecordingInteraction {
        void showMessage(const QString&, Icon) override { throw std::runtime_error("no screen"); }
        void showError(const QString&) override { throw std::runtime_error("no screen"); }
    } throwing;
    clientConfig().actTicketingBeforLogin = true;
    clientConfig().ticketingServer = "http://127.0.0.1:1/kv";
    clientConfig().ticketingUsername = "ticket-user";
    clientConfig().ticketingPassword = "tpass";
    // The runtime_error reaches the caller, yet Port_01 has been restored.
    EXPECT_THROW(take_token_ticketing_remot_server_befor_login(), std::runtime_error);
    EXPECT_EQ(clientConfig().port("Port_01"), app.url());
}

TEST_F(RemoteSessions, RelayOnlyAndBeforeLoginCases) {
    LoginSession& s = Login_Session();
    s.actInsuranceTamin = true;
    s.relayServer = remote.url();
    s.relayUserName = "relay";
    s.relayPassword = "rpass";
    // Ticketing is off, so app receives no settings request; only the relay logs in, once.
    take_token_ticketing_remot_server(); // switched off: nothing sent
    take_token_tamin_remot_server();
    EXPECT_TRUE(app.requests().isEmpty());
    EXPECT_EQ(remoteLogins(), 1);
    EXPECT_EQ(s.relayToken, "R-TOKEN");

    // Before login a failure is shown, and Port_01 comes back.
    clientConfig().actTicketingBeforLogin = true;
    clientConfig().ticketingServer = "http://127.0.0.1:1/kv";
    clientConfig().ticketingUsername = "ticket-user";
    clientConfig().ticketingPassword = "ticket-pass";
    take_token_ticketing_remot_server_befor_login();
    EXPECT_EQ(ui.messages(), QStringList{"Error   take_token_ticketing_remot_server_befor_login"});
    EXPECT_EQ(clientConfig().port("Port_01"), app.url());
}

// writeConfig always writes act_ticketing_befor_login=false, so the test writes the ticket
// settings and then flips that line in the file text. BB_Ticket shows only with the flag on.
TEST_F(Startup, TicketButtonLogsInToTheTicketServerBeforeTheUserLogsIn) {
    FixtureServer tickets;
    tickets.answerRows(1401, {{{"user_login_token", "TICKET-T"},
                               {"user_login_cp", "9"},
                               {"user_login_np", "support"},
                               {"user_login_message", ""}}});
    writeConfig(0,
                "ticketing_remot_server_ip_port=" + tickets.url().toUtf8() +
                    "\nticketing_remot_server_username=clinic01\nticketing_remot_server_password=secret01\n");
    QFile config(folder + "Config/Client_Config.ini");
    ASSERT_TRUE(config.open(QIODevice::ReadOnly));
    QByteArray text = config.readAll();
    config.close();
    text.replace("act_ticketing_befor_login=false", "act_ticketing_befor_login=true");
    writeFile(folder + "Config/Client_Config.ini", text);
    ASSERT_TRUE(loadClientConfig(folder).ok());

    Tlogin_f form;
    form.show();
    auto* ticket = form.findChild<QPushButton*>("BB_Ticket");
    ASSERT_TRUE(ticket->isVisible());

    // "No" stops before any request.
    form.TicketClick();
    EXPECT_TRUE(tickets.requests().isEmpty());

    ui.clear();
    ui.answers.enqueue(Interaction::Answer::Yes);
    // The ticket window opens after the login request's own wait: close it once it is up.
    EXPECT_TRUE(runClosingModal([&] { form.TicketClick(); }));
    // After Yes, one message reminds the user of the needed connection. Four requests reach the
    // ticket server: the 1401 login, then 4574 and the window's other lists carrying token
    // TICKET-T. The login's sp param starts with an empty branch, and Port_01 goes back to the
    // main server.
    EXPECT_EQ(ui.messages().first(), ". جهت ثبت تیکت باید  سیستم  به اینترنت متصل باشد ");
    // The login, then the ticket window's own lists, all on the ticket server.
    ASSERT_EQ(tickets.requests().size(), 4);
    EXPECT_EQ(tickets.requests()[0].id(), "1401");
    EXPECT_EQ(tickets.requests()[1].id(), "4574");
    EXPECT_EQ(tickets.requests()[1].field("Login_User_Token"), "TICKET-T");
    EXPECT_EQ(tickets.requests()[0].spParam(), "'','" + Login_Session().computerName + "','Machine#IP','" +
                                                   Login_Session().machineId + "','clinic01','secret01'");
    EXPECT_EQ(Login_Session().ticketingToken, "TICKET-T");
    EXPECT_EQ(clientConfig().port("Port_01"), server.url());

    // Settings of five characters or fewer are refused before anything is sent.
    clientConfig().ticketingUsername = "short";
    ui.clear();
    ui.answers.enqueue(Interaction::Answer::Yes);
    form.TicketClick();
    EXPECT_EQ(ui.messages().last(), "ip_port,username,password  Length should be > 5 char ");
    EXPECT_EQ(tickets.requests().size(), 4);
}
