/*
 * Tests the start-up loading of session tables against a fixture server that records each posted
 * operation and answers by operation id. Before each test the fixture resets the main tables,
 * points the port at the server and fills in the logged-in user's credentials. Each test then
 * scripts answers, runs loadSessionTables through loadTables, and checks the posted ids, the
 * recorded interactions, the permissions and the rights. Looping tests clear recorded requests and
 * interactions at the top of each pass so cases do not leak into one another.
 */
#include "core/base/clientconfig.h"
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/net/gateway.h"
#include "core/session/login.h"
#include "core/session/mainstartup.h"
#include "core/session/maintables.h"
#include "core/session/permissions.h"
#include "core/session/session.h"
#include "core/ui/openers.h"
#include "tests/support/fixtureserver.h"
#include "tests/support/recordinginteraction.h"

#include <QDialog>
#include <QScopeGuard>
#include <QTimer>
#include <gtest/gtest.h>

using namespace kv;
using kv::test::FixtureServer;
using kv::test::permissionRows;
using kv::test::Reply;
using kv::test::Row;

namespace {

// A logged-in session on the fixture server, before the start-up loading.
class MainStartup : public ::testing::Test {
protected:
    void SetUp() override {
        resetMainTables();
        clientConfig().setPort("Port_01", server.url());
        // The restart test answers with this same status code.
        clientConfig().restartCode = "-1111";
        LoginSession& s = Login_Session();
        s.userCode = 12;
        s.userCodeText = "12";
        s.sessionToken = "TOK";
        s.machineId = "mid";
    }
    void TearDown() override { resetMainTables(); }

    // Runs the start-up loading; returns how often the menus were set from the permissions.
    int loadTables() {
        int menuUpdates = 0;
        // The first hook is left empty; the second runs each time the menus are set from the
        // permissions, so the returned count can be 0 or 1 per load.
        loadSessionTables(mainTables(), StartupHooks{{}, [&menuUpdates] { ++menuUpdates; }});
        return menuUpdates;
    }
    QStringList postedIds() const {
        QStringList ids;
        for (const auto& r : server.requests())
            ids << r.id();
        return ids;
    }

    FixtureServer server;
    kv::test::RecordingInteraction ui;
};

} // namespace

TEST_F(MainStartup, TheSecondPasswordOfTheLoggedInUserIsAskedBeforeTheReportOpens) {
    // Starting from an empty session makes performLogin fill user code and token from the 1112
    // answer.
    Login_Session() = LoginSession{};
    server.answerRows(1112, {{{"user_login_cp", "12"},
                              {"user_login_token", "TOK"},
                              {"user_login_np", "Dr. Demo"},
                              {"user_login_message", ""}}});
    // The stored second password differs from the "wrong" the dialog types, so the check must
    // fail.
    server.answerRows(1791, {{{"second_password", "s3cret"}}});
    ASSERT_EQ(performLogin("demo", "secret"), 12);
    loadTables();

    int prompts = 0;
    const FormFactory previous =
        formRegistry().replace("Tsecond_password_f", [&prompts](QWidget* parent) -> QWidget* {
            auto* dialog = new QDialog(parent);
            // A zero-delay timer fires only once the dialog's modal loop processes events, so the
            // answer is typed and accepted after the report code has shown the form.
            QTimer::singleShot(0, dialog, [&prompts, dialog] {
                ++prompts;
                programState().typed_second_password = "wrong";
                dialog->accept();
            });
            return dialog;
        });
    // Puts the real form factory back when the test's scope ends, so later tests do not get the
    // scripted dialog.
    const auto restore = qScopeGuard([&previous] { formRegistry().replace("Tsecond_password_f", previous); });

    Show_Report_1_F();
    EXPECT_EQ(prompts, 1);
    EXPECT_FALSE(isFormOpen("TReport_1_F")); // a wrong answer opens nothing
}

TEST_F(MainStartup, ARestartAskedByTheServerStopsTheLoadingAndStartsOneCopy) {
    // The operation whose answer asks for the restart; nothing is posted after it.
    for (const char* restartAt : {"1001", "1514", "1791", "1502", "1539"}) {
        SCOPED_TRACE(restartAt);
        resetMainTables();
        programState() = ProgramState{};
        server.clearRequests();
        server.clearAnswers();
        ui.clear();
        // Only the operation under test gets the restart status; constLast then proves nothing
        // after it was posted.
        server.answerStatus(QString::fromLatin1(restartAt).toInt(), "-1111", "Please start again");

        loadTables();
        EXPECT_EQ(postedIds().constLast(), restartAt);
        EXPECT_EQ(postedIds().count(restartAt), 1);
        EXPECT_EQ(ui.of("start").size(), 1);
        EXPECT_EQ(ui.of("terminate").size(), 1);

        // What the main window asks next is not posted either.
        const int posted = int(server.requests().size());
        // After a restart, this call returns an empty date without posting anything.
        EXPECT_EQ(Server_Date(), QString());
        DataSet alarm;
        // The alarm query also stays unposted and starts no second copy.
        Server_Open_DataSet(alarm, 1589, "", "TOK", "12");
        EXPECT_EQ(server.requests().size(), posted);
        EXPECT_EQ(ui.of("start").size(), 1);
    }
}

TEST_F(MainStartup, WithoutAReadablePermissionSetTheUserHoldsNothingAndIsTold) {
    struct Case {
        const char* what;
        Reply reply;
    };
    const QList<Case> cases = {
        {"not JSON", Reply::raw("garbage")},
        {"HTTP 500", Reply::status(500)},
        {"no c_permission column", Reply::json(R"({"Data":[{"x":"1091"}]})")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetMainTables();
        programState() = ProgramState{};
        server.clearRequests();
        ui.clear();
        // Each broken reply is given to the permission operation 1001 alone.
        server.answer(1001, c.reply);

        int menuUpdates = 0;
        EXPECT_NO_THROW(menuUpdates = loadTables());
        // A broken set still sets the menus once, as if no code were held.
        EXPECT_EQ(menuUpdates, 1); // the menus follow the codes, of which none is held
        ASSERT_EQ(ui.messages().size(), 1);
        EXPECT_TRUE(ui.messages()[0].contains("1001")) << ui.messages()[0].toStdString();
        EXPECT_FALSE(hasPermission(1091));
        EXPECT_FALSE(runRights().print);
        EXPECT_FALSE(mainTables().printRight);
        // Operation 1512 is posted after 1001, so loading continued past the failure.
        EXPECT_TRUE(postedIds().contains("1512")); // the rest of the loading goes on
    }

    // A readable empty set, or the server's "error" (no rows), keeps the menus' design and says nothing.
    for (const Reply& empty : {Reply::json(R"({"Data":[]})"), Reply::error()}) {
        resetMainTables();
        ui.clear();
        server.answer(1001, empty);
        EXPECT_EQ(loadTables(), 0);
        EXPECT_TRUE(ui.messages().isEmpty());
    }
}

TEST_F(MainStartup, TheRunsRightsAreFixedWhenThePermissionSetFirstArrives) {
    server.answerRows(1001, permissionRows({"1091", "1093", "1112"}));
    loadTables();
    EXPECT_TRUE(mainTables().printRight);
    EXPECT_TRUE(mainTables().exportRight);
    EXPECT_TRUE(mainTables().show_person_notes_auto);

    // A reload of the users' rights mid-session changes none of them.
    server.answerRows(1001, permissionRows({"1092"}));
    const LoginSession& s = Login_Session();
    // Reloads the permission table directly, outside loadTables, as a mid-session refresh would.
    Server_Open_DataSet(mainTables().CDS_users_permission, 1001, "12", s.sessionToken, s.userCodeText);
    ASSERT_TRUE(hasPermission(1092));
    ASSERT_FALSE(hasPermission(1091));
    const RunRights& rights = runRights();
    // The rights keep the values fixed by the first set, although 1091 is no longer held.
    EXPECT_TRUE(rights.print);
    EXPECT_FALSE(rights.design);
    EXPECT_TRUE(rights.exportData);
    EXPECT_TRUE(rights.showPersonNotesAuto);
}
