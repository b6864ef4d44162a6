/*
 * Provides a fixture for card-payment tests. It writes each acquirer's INI configuration under
 * Config_Pc_Pos, with the base URLs pointed at routes of the loopback server, and it answers the
 * token and identifier routes for one acquirer. SetUp resets the shared PcPos client initiation
 * and the opener's pending POS amount, so no earlier test's state carries over. Tests then inspect
 * the requests per route with routed().
 */
#pragma once

#include "finance/internal/pcposclients.h"
#include "tests/finance/financefixture.h"
#include "tests/support/memorycredentialstore.h"

namespace kv::test {

// The acquirers and terminal services stood in for by routes of the loopback server; the
// workstation's files under Config_Pc_Pos are written by each test.
class CardPayTest : public FinanceFormTest {
protected:
    void SetUp() override {
        FinanceFormTest::SetUp();
        Login_Session().computerName = QStringLiteral("PC7");
        // The initiation state is reset so that each test starts the PcPos clients from scratch.
        PcPosClients::resetInitiation();
        openerArguments().sendPosAmount = Money();
    }

    QString route(const QString& path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(server.port()).arg(path); }

    // A port nothing listens on.
    static int closedPort() {
        // The server is destroyed on return, so the port it had is left with nothing listening.
        FixtureServer gone;
        return gone.port();
    }

    void samanKishConfig(const QString& paymentPath = QStringLiteral("/sk/pay")) {
        // The password contains "&" and a space, characters that must be escaped in the
        // form-urlencoded token body.
        writeIni("Config_Pc_Pos/samankish_config.ini", "Token",
                 {{"BaseURL", route("/sk/token")}, {"authorization", "Basic CRED"},
                  {"content_type", "application/x-www-form-urlencoded"}, {"username", "clinic"},
                  {"password", "p&ss word"}});
        writeIni("Config_Pc_Pos/samankish_config.ini", "Identifier",
                 {{"BaseURL", route("/sk/id")}, {"Accept", "application/json"}, {"authorization", "bearer"}});
        writeIni("Config_Pc_Pos/samankish_config.ini", "Payment",
                 {{"BaseURL", route(paymentPath)}, {"Accept", "application/json"}, {"AcceptCharset", "UTF-8"},
                  {"ContentType", "application/json"}, {"authorization", "bearer"}, {"TerminalID", "T900"},
                  {"AccountType", "0"}, {"ResNum", "123"}, {"TransactionType", "0"}});
        // Only the token and identifier steps are answered here. The payment route is left to each
        // test, which can also point it elsewhere through paymentPath.
        server.answerRoute("POST", "/sk/token", Reply::raw(R"({"access_token":"T","token_type":"Bearer"})"));
        server.answerRoute("POST", "/sk/id", Reply::raw(R"({"Data":{"Identifier":"ID5"}})"));
    }

    void behpardakhtConfig(const QString& url) {
        writeIni("Config_Pc_Pos/behpardakhtmellat_config.ini", "behpardakhtmellat", {{"BaseURL", url}});
    }

    // Filters by URL path rather than by request id, since these routes are plain HTTP calls.
    QList<Request> routed(const QString& path) const {
        QList<Request> out;
        for (const Request& r : server.requests())
            if (r.path == path)
                out << r;
        return out;
    }

    MemoryCredentialStore store;
};

} // namespace kv::test
