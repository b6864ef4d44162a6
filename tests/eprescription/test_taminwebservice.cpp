/*
 * Tests the HTTP side of a Tamin send against a loopback server. It covers the JSON body and
 * bearer header that sendTaminPrescription posts, how it reads or rejects the reply, the request
 * and reply files it writes under Temp only while logging is on, and the threaded runTaminSend.
 * runTaminSend shows its verdict or error while the wait window is still open. Configuration goes
 * through the shared clientConfig, mainTables and programState objects, and the prescription
 * through current_prescription_request(), so SetUp and TearDown reset them for each test.
 */
#include "core/base/clientconfig.h"
#include "core/base/programstate.h"
#include "core/base/proglog.h"
#include "core/session/maintables.h"
#include "core/ui/progresswindows.h"
#include "eprescription/internal/taminthreads.h"
#include "tests/support/fixtureserver.h"
#include "tests/support/recordinginteraction.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace kv;

namespace {

const QString path = QStringLiteral("/api/v2/epresc");

// Notes whether the wait window was still up when each message was shown.
class WaitWatchingInteraction : public test::RecordingInteraction {
public:
    // Records the wait window's visibility before passing the message on, so a test can tell
    // whether the message came before the window closed.
    void showMessage(const QString& text, Icon icon) override {
        waitShown << F_PW().isVisible();
        RecordingInteraction::showMessage(text, icon);
    }
    QList<bool> waitShown;
};

class TaminWeb : public ::testing::Test {
protected:
    void SetUp() override {
        clientConfig().programFolder = dir.path() + QLatin1Char('/');
        // Points the send at the loopback server: the post goes to URLMain followed by PostQuery.
        mainTables().settings.URLMain = QStringLiteral("http://127.0.0.1:%1").arg(server.port());
        mainTables().settings.PostQuery = path;
        programState().logOn = false;
        PrescriptionRequest& r = current_prescription_request();
        // Resets the shared request so that nothing set by an earlier test reaches the body.
        r = {};
        r.patient = QStringLiteral("0012345678");
        r.prescTypeId = 3;
        r.creatorType = QStringLiteral("4");
    }
    // Logging is a shared setting, so it is switched off again for the tests that follow.
    void TearDown() override { programState().logOn = false; }

    static test::Reply raw(const QByteArray& body, int status = 200) {
        test::Reply reply = test::Reply::raw(body);
        reply.httpStatus = status;
        return reply;
    }

    QTemporaryDir dir;
    test::FixtureServer server;
    WaitWatchingInteraction ui;
};

// The verdict is nested under data.data.result. head_EPRSC_ID is a number too large for 32 bits,
// and the answer must keep it as the full text "98765432101".
const QByteArray verdict =
    R"({"data":{"data":{"result":{"error_Msg":"","error_Code":0,"complemantary_Msg":"ok","head_EPRSC_ID":98765432101}}}})";

} // namespace

TEST_F(TaminWeb, PostsTheDocumentWithOneBearerLineAndReadsTheVerdict) {
    server.answerRoute("POST", path, raw(verdict));
    // Even with an empty token, exactly one Authorization header starting with Bearer is sent.
    taminWebServiceToken() = QString();
    const TaminWebCall call = taminWebCall(TaminDocument::Visit, {});
    QString error;
    TOutPutWebServie answer;
    sendTaminPrescription(call, error, answer);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(answer.error_Code, QStringLiteral("0"));
    EXPECT_EQ(answer.complemantary_Msg, QStringLiteral("ok"));
    EXPECT_EQ(answer.head_EPRSC_ID, QStringLiteral("98765432101"));
    ASSERT_EQ(server.requests().size(), 1);
    const test::Request sent = server.requests().first();
    EXPECT_EQ(sent.path, path);
    EXPECT_EQ(sent.contentType, QByteArray("application/json"));
    EXPECT_EQ(sent.headerValues("Authorization").size(), 1);
    EXPECT_TRUE(sent.headerValues("Authorization").first().startsWith(QStringLiteral("Bearer")));
    // The body is exactly what makeTaminJson gives for the current request, so the send adds
    // nothing to the document.
    EXPECT_EQ(sent.body, makeTaminJson(TaminDocument::Visit, current_prescription_request(), {}));
}

TEST_F(TaminWeb, AnHtmlErrorPageOrAMissingResultFailsAndKeepsTheAnswer) {
    struct Case {
        QByteArray body;
        int status;
    };
    // Three failures: an HTML page with status 502, HTML with status 200, and JSON without a
    // result. Each one sets error and leaves the earlier answer fields untouched.
    for (const Case& c : {Case{"<html><body>Bad Gateway</body></html>", 502}, Case{"<html>ok</html>", 200},
                          Case{R"({"data":{"data":{}}})", 200}}) {
        server.answerRoute("POST", path, raw(c.body, c.status));
        QString error;
        TOutPutWebServie answer;
        answer.error_Msg = QStringLiteral("before");
        sendTaminPrescription(taminWebCall(TaminDocument::Visit, {}), error, answer);
        EXPECT_FALSE(error.isEmpty()) << c.body.constData();
        EXPECT_EQ(answer.error_Msg, QStringLiteral("before"));
    }
}

TEST_F(TaminWeb, PostFilesAreKeptUnderTempOnlyWhileTheLogIsOn) {
    server.answerRoute("POST", path, raw(verdict));
    QString error;
    TOutPutWebServie answer;
    sendTaminPrescription(taminWebCall(TaminDocument::Visit, {}), error, answer);
    // With logging off, no post files are written.
    EXPECT_FALSE(QFile::exists(dir.path() + "/Temp/PostInput.txt"));
    programState().logOn = true;
    sendTaminPrescription(taminWebCall(TaminDocument::Visit, {}), error, answer);
    QFile input(dir.path() + "/Temp/PostInput.txt");
    ASSERT_TRUE(input.open(QIODevice::ReadOnly));
    // The request file holds the body pretty-printed with a four-space indent, not the compact
    // bytes that are posted.
    EXPECT_TRUE(input.readAll().startsWith("{\n    \"patient\": \"0012345678\",\n    \"mobile\": \"\",\n"));
    EXPECT_TRUE(QFile::exists(dir.path() + "/Temp/PostOutput.txt"));
}

TEST_F(TaminWeb, TheThreadShowsTheVerdictBeforeTheWaitWindowCloses) {
    // The reply is held back 150 ms, so the timer below fires while the send is still waiting.
    server.answerRoute("POST", path, raw(verdict).after(150));
    const QString patient = current_prescription_request().patient;
    // A change made after the start is not what goes.
    QTimer::singleShot(0, [] { current_prescription_request().patient = QStringLiteral("changed"); });
    runTaminSend(TaminDocument::Visit);
    EXPECT_FALSE(F_PW().isVisible());
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.messages().first(),
              QStringLiteral("error_Msg:\nerror_Code:0\ncomplemantary_Msg:ok\nhead_EPRSC_ID:98765432101"));
    // The one message appeared while the wait window was still visible, and the window is hidden
    // afterwards.
    EXPECT_EQ(ui.waitShown, QList<bool>{true});
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_TRUE(server.requests().first().body.contains(patient.toLatin1()));
}

TEST_F(TaminWeb, WithoutANetworkTheThreadShowsTheError) {
    int closedPort = 0;
    {
        // The server is destroyed at the end of this scope, which leaves its port with nothing
        // listening.
        test::FixtureServer gone;
        closedPort = gone.port();
    }
    mainTables().settings.URLMain = QStringLiteral("http://127.0.0.1:%1").arg(closedPort);
    runTaminSend(TaminDocument::DrugList, {TaminRow{QStringLiteral("A1"), 1}});
    EXPECT_FALSE(F_PW().isVisible());
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages().first().startsWith(QStringLiteral("error:"))) << ui.messages().first().toStdString();
    // "error:" is six characters long, so a longer message means a reason follows the prefix.
    EXPECT_GT(ui.messages().first().size(), 6);
    EXPECT_EQ(ui.waitShown, QList<bool>{true});
}

TEST_F(TaminWeb, TheTokenNeverReachesTheLog) {
    server.answerRoute("POST", path, raw(verdict));
    programState().logOn = true;
    taminWebServiceToken() = QStringLiteral("SECRET-BEARER-42");
    QString error;
    TOutPutWebServie answer;
    sendTaminPrescription(taminWebCall(TaminDocument::Visit, {}), error, answer);
    taminWebServiceToken().clear();
    // The token does reach the server in the header, while the log below holds the path but never
    // the token.
    EXPECT_EQ(server.requests().first().headerValues("Authorization"),
              QStringList{QStringLiteral("Bearer SECRET-BEARER-42")});
    QString all;
    for (const QString& name : QDir(dir.path() + "/Temp").entryList({"P_Log_*"}, QDir::Files)) {
        QFile f(dir.path() + "/Temp/" + name);
        f.open(QIODevice::ReadOnly);
        all += QString::fromUtf8(f.readAll());
    }
    EXPECT_TRUE(all.contains(path));
    EXPECT_FALSE(all.contains(QStringLiteral("SECRET-BEARER-42")));
}

TEST(TaminPretty, XmlAndOtherKinds) {
    // For the TEXT kind the input comes back unchanged. For XML, child elements are indented by
    // four spaces.
    EXPECT_EQ(Pretty_Print_Text(QStringLiteral("TEXT"), QStringLiteral("{ \"a\":1}")), QStringLiteral("{ \"a\":1}"));
    EXPECT_TRUE(Pretty_Print_Text(QStringLiteral("XML"), QStringLiteral("<a><b>1</b></a>")).contains(QStringLiteral("\n    <b>1</b>")));
}
