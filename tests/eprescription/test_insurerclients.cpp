/*
 * Tests the insurer client calls that fetch a token, a session id and a citizen session id from
 * URLs in the insurer links table. Each call sends a JSON body built from those links and stores
 * its result in bsiState. The fixture points every link at a local request server and sets the
 * program folder to a temporary directory, so log files land there. Once a token has been fetched,
 * the session request gains header lines. at() filters the recorded requests by path so each
 * call's requests can be checked in order.
 */
#include "core/base/clientconfig.h"
#include "core/base/programstate.h"
#include "core/session/maintables.h"
#include "eprescription/internal/insurerclients.h"
#include "tests/support/fixtureserver.h"
#include "tests/support/recordinginteraction.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kv;

namespace {

class Insurer : public ::testing::Test {
protected:
    void SetUp() override {
        // Log files go under this folder's Temp directory, where the first test reads them back.
        clientConfig().programFolder = dir.path() + QLatin1Char('/');
        bsiState() = {};
        auto& links = mainTables().insurerLinks.values;
        links.clear();
        const QString base = QStringLiteral("http://127.0.0.1:%1").arg(server.port());
        links["BSI_link_auth_token_fetch"] = base + "/token";
        links["BSI_link_session_cparty_open"] = base + "/session";
        links["BSI_link_session_citizen_open"] = base + "/citizen";
        links["BSI_terminalId"] = "12";
        links["BSI_userName"] = "u";
        links["BSI_password"] = "pw-Secret-9";
        links["BSI_clientIPAddress"] = "10.0.0.1";
        links["BSI_clientAgentInfo"] = "kv";
        links["BSI_center_id_1"] = "C1";
        links["BSI_center_id_2"] = "C2";
        links["BSI_citizen_id_1"] = "0012345678";
        links["BSI_citizen_id_2"] = "0912";
    }
    // One test turns logging on, so it is switched off here and later tests write no logs.
    void TearDown() override { programState().logOn = false; }
    static test::Reply raw(const QByteArray& body) { return test::Reply::raw(body); }
    QList<test::Request> at(const QString& path) const {
        QList<test::Request> out;
        for (const auto& r : server.requests())
            if (r.path == path)
                out << r;
        return out;
    }

    QTemporaryDir dir;
    test::FixtureServer server;
    test::RecordingInteraction ui;
};

} // namespace

TEST_F(Insurer, TokenBodyAndHeaderLinesOnlyAfterAToken) {
    // terminalId is sent as a JSON number, and the user name and password as strings.
    EXPECT_EQ(bsiTokenBody(12, "u", "p"), QByteArray(R"({"terminalId":12,"userName":"u","password":"p"})"));
    server.answerRoute("POST", "/session", raw(R"({"resCode":1,"info":{"sessionId":"S-1"}})"));
    BSI_Take_sessionId();
    ASSERT_EQ(at("/session").size(), 1);
    // Before any token exists, the session request carries no token header.
    EXPECT_TRUE(at("/session")[0].headerValues("token").isEmpty());
    // Each center id becomes an identifier: C1 with type _UN and C2 with type _PW.
    EXPECT_EQ(at("/session")[0].body,
              QByteArray(R"({"identifiers": [{"id":"C1", "issuer":"IHIO", "type":"PC_ContractingParty_UN"}, )"
                         R"({"id":"C2", "issuer":"IHIO", "type":"PC_ContractingParty_PW"}]})"));
    // resCode 1 stores info.sessionId.
    EXPECT_EQ(bsiState().sessionId, QStringLiteral("S-1"));

    // Logging is turned on before the token call so that its log can be checked.
    programState().logOn = true;
    server.answerRoute("POST", "/token", raw(R"({"resCode":1,"info":{"token":"T-77"}})"));
    BSI_Take_token();
    ASSERT_EQ(at("/token").size(), 1);
    EXPECT_EQ(at("/token")[0].body, QByteArray(R"({"terminalId":12,"userName":"u","password":"pw-Secret-9"})"));
    EXPECT_EQ(bsiState().token, QStringLiteral("T-77"));
    BSI_Take_sessionId();
    const test::Request second = at("/session")[1];
    // Once a token is held, the session request carries the terminal id, token, client address and
    // agent as header lines.
    EXPECT_EQ(second.headerValues("terminalId"), QStringList{"12"});
    EXPECT_EQ(second.headerValues("token"), QStringList{"T-77"});
    EXPECT_EQ(second.headerValues("clientIPAddress"), QStringList{"10.0.0.1"});
    EXPECT_EQ(second.headerValues("clientAgentInfo"), QStringList{"kv"});

    QString log;
    // Every P_Log_* file is read, since the log file name is not fixed in this test.
    for (const QString& name : QDir(dir.path() + "/Temp").entryList({"P_Log_*"}, QDir::Files)) {
        QFile f(dir.path() + "/Temp/" + name);
        f.open(QIODevice::ReadOnly);
        log += QString::fromUtf8(f.readAll());
    }
    EXPECT_TRUE(log.contains("BSI_Take_token"));
    // The log names the call but holds neither the password nor the token.
    EXPECT_FALSE(log.contains("pw-Secret-9"));
    EXPECT_FALSE(log.contains("T-77"));
}

TEST_F(Insurer, ARefusalShowsItsMessageAndKeepsNothing) {
    bsiState().sessionId = QStringLiteral("old");
    // A resCode other than 1 shows resMessage and keeps the old session id, even though info
    // carries a new one.
    server.answerRoute("POST", "/session", raw(R"({"resCode":2,"resMessage":"مرکز نامعتبر","info":{"sessionId":"new"}})"));
    BSI_Take_sessionId();
    EXPECT_EQ(bsiState().sessionId, QStringLiteral("old"));
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("مرکز نامعتبر")});
}

TEST_F(Insurer, ValuesGoAsEscapedStringsAndABadTerminalIdSendsNothing) {
    // Quotes in a value are escaped, so it stays one JSON string and adds no field.
    mainTables().insurerLinks.values["BSI_citizen_id_1"] = QStringLiteral("a\",\"x\":\"");
    bsiState().sessionId = QStringLiteral("S");
    server.answerRoute("POST", "/citizen", raw(R"({"resCode":1,"info":{"citizenSessionId":"CS"}})"));
    BSI_Take_citizenSessionId();
    ASSERT_EQ(at("/citizen").size(), 1);
    EXPECT_TRUE(at("/citizen")[0].body.startsWith(R"({"cpartySessionId":"S", "identifiers": [ { "id":"a\",\"x\":\"", )"));
    EXPECT_EQ(bsiState().citizenSessionId, QStringLiteral("CS"));

    // A terminal id that is not a plain number stops the token call before anything is sent, and
    // one message is shown.
    mainTables().insurerLinks.values["BSI_terminalId"] = QStringLiteral("12,\"x\":1");
    BSI_Take_token();
    EXPECT_TRUE(at("/token").isEmpty());
    EXPECT_EQ(ui.messages().size(), 1);
}
