/*
 * Tests the card-terminal clients: first the plain helpers that build request text, check amounts,
 * find codes in answers and build the start-payment body, then each acquirer's client against the
 * fixture's local server. Each client test writes the client's ini file, sets the server's answer
 * per route, calls the client through a fresh PcPosClients, and checks the outcome, the requests
 * the server recorded and the messages in ui. Some state outlives one PcPosClients object: Iran
 * Kish initiation and the Sadad device query run once across two fresh objects. A failed
 * initiation does not count, so the next payment initiates again.
 */
#include "finance/internal/pcposclients.h"

#include "tests/finance/cardpayfixture.h"

#include <QDir>
#include <QFileInfo>

using namespace kv;
using kv::test::Reply;
using kv::test::Request;

namespace {

class PcPos : public test::CardPayTest {
protected:
    // Each call builds a new client rooted at the fixture's temporary folder with a trailing
    // slash, so two calls in one test share only what the clients keep outside the object; "PC7"
    // is the PcID expected in request bodies.
    PcPosClients clients() const { return PcPosClients(dir.path() + "/", "PC7"); }
};

TEST(PcPosRules, TerminalServiceRequestKeepsItsMemberOrder) {
    // The comparison is exact text, so member order, and the amount sent as a quoted string, are
    // part of what is checked.
    EXPECT_EQ(terminalServiceRequestText("150000", "PC7"), R"({"ServiceCode":"1","Amount":"150000","PcID":"PC7"})");
}

TEST(PcPosRules, AnAmountIsAWholeNumberAboveZero) {
    // Each refused value is streamed into the failure message; the set covers zero, empty, a
    // thousands separator, a sign, a decimal point and letters.
    for (const char* bad : {"0", "", "12,000", "-5", "12.5", "abc"})
        EXPECT_FALSE(pcPosAmountIsValid(bad)) << bad;
    EXPECT_TRUE(pcPosAmountIsValid("150000"));
}

TEST(PcPosRules, ACodeIsFoundInsideAnswersThatCarryJsonAsText) {
    // The three hits show the three shapes read: an answer that is a JSON string holding JSON,
    // JSON held as text inside a member, and a plain nested object.
    EXPECT_EQ(findJsonValue(R"("{\"RespCode\":\"00\",\"Pan\":\"6037\"}")", "RespCode"), "00");
    EXPECT_EQ(findJsonValue(R"({"d":"{\"RespCode\":\"51\"}"})", "RespCode"), "51");
    EXPECT_EQ(findJsonValue(R"({"Data":{"ResponseCode":"00"}})", "ResponseCode"), "00");
    // A look-alike inside some other text is no code.
    EXPECT_EQ(findJsonValue(R"({"Note":"was \"ResponseCode\":\"00\" before"})", "ResponseCode"), "");
    // An answer that is not JSON yields an empty string rather than an error.
    EXPECT_EQ(findJsonValue("<html>down</html>", "ResponseCode"), "");
}

// Six values go in the order terminal, amount, account type, ResNum, identifier, transaction type,
// and a fixed print-item block follows them.
TEST(PcPosRules, StartPaymentBodyKeepsTheAcquirersOrder) {
    EXPECT_EQ(samanKishPaymentBody({"T9", "150000", "0", "123", "ID5", "0"}),
              R"({"TerminalID":"T9","Amount":"150000","AccountType":"0","ResNum":"123","Identifier":"ID5",)"
              R"("TransactionType":"0","userNotifiable":{"FooterMessage":"","PrintItems":[{"Item":"Item1",)"
              R"("Value":"Value1","Alignment":"0","ReceiptType":"2"}]}})");
}

TEST_F(PcPos, TerminalServicePaysOnReturnCode100) {
    server.answerRoute("POST", "/pos", Reply::raw(R"({"ReturnCode":"100","TraceNumber":"77","PAN":"6037***1"})"));
    const TerminalServiceAnswer a = clients().FN_Send_Amount_To_Pc_Pos_Fields(route("/pos"), "150000", "PC7");
    EXPECT_EQ(a.Status, "100");
    EXPECT_EQ(a.TraceNumber, "77");
    const auto sent = routed("/pos");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].body, R"({"ServiceCode":"1","Amount":"150000","PcID":"PC7"})");
    EXPECT_TRUE(sent[0].contentType.startsWith("application/json"));
    // RequestAndAnswer is the sent body followed directly by the raw answer, with no separator
    // between them.
    EXPECT_TRUE(a.RequestAndAnswer.startsWith(R"({"ServiceCode":"1","Amount":"150000","PcID":"PC7"}{)"));
}

// ui is cleared on each pass, so each amount's single message is checked on its own.
TEST_F(PcPos, TerminalServiceRefusesABadAmountWithoutARequest) {
    for (const char* amount : {"0", "", "12,000"}) {
        ui.clear();
        const TerminalServiceAnswer a = clients().FN_Send_Amount_To_Pc_Pos_Fields(route("/pos"), amount, "PC7");
        EXPECT_NE(a.Status, "100");
        EXPECT_EQ(ui.messages(), QStringList{"مبلغ دریافتی کمتر از حد مجاز می باشد"}) << amount;
    }
    // Checked after the loop, so none of the three amounts reached the server.
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(PcPos, TerminalServiceAnswersThatAreNotPaid) {
    struct Case {
        Reply reply;
        bool unanswered;
    };
    // Only the HTTP 500 is unanswered; an answer that is a JSON string is not unwrapped here,
    // though findJsonValue reads inside such strings.
    const QList<Case> cases = {
        {Reply::raw(R"({"ReturnCode":"101"})"), false},
        {Reply::raw("<html><body>Service Unavailable</body></html>"), false},
        {Reply::raw(R"("{\"ReturnCode\":\"100\"}")"), false}, // no object: nothing is read
        {Reply::status(500), true},
    };
    for (const Case& c : cases) {
        server.answerRoute("POST", "/pos", c.reply);
        const TerminalServiceAnswer a = clients().FN_Send_Amount_To_Pc_Pos_Fields(route("/pos"), "150000", "PC7");
        EXPECT_NE(a.Status, "100");
        EXPECT_EQ(a.unanswered, c.unanswered);
    }
    // A closed port gives no connection at all: unanswered, with a message that starts with the
    // request-error prefix.
    const TerminalServiceAnswer closed = clients().FN_Send_Amount_To_Pc_Pos_Fields(
        QStringLiteral("http://127.0.0.1:%1/pos").arg(closedPort()), "150000", "PC7");
    EXPECT_TRUE(closed.unanswered);
    EXPECT_TRUE(ui.messages().last().startsWith("Error on request: \r\n"));
}

TEST_F(PcPos, SamanKishRunsTokenIdentifierAndPayment) {
    samanKishConfig();
    server.answerRoute("POST", "/sk/pay",
                       Reply::raw(R"({"ResponseCode":"00","RRN":"555","CardHashNumber":"H1"})"));
    // Only /sk/pay is answered in this test; the token "T" and identifier "ID5" seen below come
    // from the answers set up with samanKishConfig.
    const PcPosOutcome out = clients().FN_Main_Send_To_Saman_Kish_Pc_Pos("150000");
    EXPECT_EQ(out.status, "100");
    // The acquirer's "00" becomes status "100"; the message joins RRN and CardHashNumber from the
    // answer, with two spaces before each.
    EXPECT_EQ(out.message, "OK Payment Saman Kish  RRN=555  CardHashNumber=H1");
    const Request token = routed("/sk/token").value(0);
    EXPECT_EQ(token.header("Authorization"), "Basic CRED");
    // The account's values are form-coded.
    EXPECT_EQ(token.body, "grant_type=password&username=clinic&password=p%26ss%20word&scope=SepCentralPcPos%20openid");
    EXPECT_EQ(routed("/sk/id").value(0).header("authorization"), "bearer T");
    const Request pay = routed("/sk/pay").value(0);
    EXPECT_EQ(pay.header("authorization"), "bearer T");
    EXPECT_TRUE(pay.body.startsWith(R"({"TerminalID":"T900","Amount":"150000","AccountType":"0","ResNum":"123","Identifier":"ID5")"));
    EXPECT_TRUE(ui.messages().isEmpty());
    // The password left the file for the credential store.
    EXPECT_EQ(IniFile(dir.path() + "/Config_Pc_Pos/samankish_config.ini").readString("Token", "password"), "");
}

TEST_F(PcPos, SamanKishRefusalsAreNotPaid) {
    samanKishConfig();
    Reply failed = Reply::raw(R"({"ResponseCode":"00","IsSuccess":false})");
    failed.httpStatus = 500;
    server.answerRoute("POST", "/sk/pay", failed);
    // A "00" code alone is not a payment when the reply is an HTTP 500 carrying IsSuccess false.
    EXPECT_FALSE(clients().FN_Main_Send_To_Saman_Kish_Pc_Pos("150000").paid());
    server.answerRoute("POST", "/sk/pay", Reply::raw(R"({"ResponseCode":"51"})"));
    const PcPosOutcome refused = clients().FN_Main_Send_To_Saman_Kish_Pc_Pos("150000");
    // A refusal gives status "0" and a message with two trailing spaces and no RRN.
    EXPECT_EQ(refused.status, "0");
    EXPECT_EQ(refused.message, "NOK Payment Saman Kish  ");
}

TEST_F(PcPos, IranKishInitiatesOncePerRunAndReadsTheCodeInsideAString) {
    writeIni("Config_Pc_Pos/irankish_config.ini", "Initiate",
             {{"Iran_Kish_Initiate_URL", route("/ik/init")}, {"Iran_Kish_Initiate_SerialNo", "S1"}});
    writeIni("Config_Pc_Pos/irankish_config.ini", "Payment", {{"Iran_Kish_Payment_URL", route("/ik/pay")}});
    server.answerRoute("POST", "/ik/init", Reply::raw("OK"));
    server.answerRoute("POST", "/ik/pay", Reply::raw(R"("{\"RespCode\":\"00\",\"SerialNo\":\"9\"}")"));
    EXPECT_TRUE(clients().FN_Main_Send_To_Iran_Kish_Pc_Pos("150000").paid());
    EXPECT_TRUE(clients().FN_Main_Send_To_Iran_Kish_Pc_Pos("150000").paid());
    // Two fresh clients but one initiation request: the successful initiation is remembered beyond
    // one PcPosClients object.
    EXPECT_EQ(routed("/ik/init").size(), 1);
    EXPECT_EQ(routed("/ik/init")[0].body,
              R"({"SerialNo": "S1","AcceptorId": "","TerminalId":"","IPAddress":"","Port": "", "IsTCP": "" })");
    EXPECT_EQ(routed("/ik/pay").size(), 2);
    EXPECT_EQ(routed("/ik/pay")[0].body, R"({ "Amount":"150000" })");
}

TEST_F(PcPos, IranKishInitiationNeedsAnHttpSuccess) {
    writeIni("Config_Pc_Pos/irankish_config.ini", "Initiate", {{"Iran_Kish_Initiate_URL", route("/ik/init")}});
    writeIni("Config_Pc_Pos/irankish_config.ini", "Payment", {{"Iran_Kish_Payment_URL", route("/ik/pay")}});
    server.answerRoute("POST", "/ik/init", Reply::status(500));
    EXPECT_FALSE(clients().FN_Main_Send_To_Iran_Kish_Pc_Pos("150000").paid());
    // A 500 on initiation stops before any payment request and asks the user to press the pay
    // button again.
    EXPECT_TRUE(routed("/ik/pay").isEmpty());
    EXPECT_TRUE(ui.messages().last().contains("دوباره دکمه پرداخت را بزنید"));
    // The next payment tries again.
    server.answerRoute("POST", "/ik/init", Reply::raw("OK"));
    server.answerRoute("POST", "/ik/pay", Reply::raw(R"({"RespCode":"00"})"));
    EXPECT_TRUE(clients().FN_Main_Send_To_Iran_Kish_Pc_Pos("150000").paid());
    // The failed initiation was not kept as done, so this payment initiates a second time.
    EXPECT_EQ(routed("/ik/init").size(), 2);
}

TEST_F(PcPos, ParsianSendsItsValuesInTheQuery) {
    writeIni("Config_Pc_Pos/Parsian_config.ini", "parsian",
             {{"BaseURL", route("/parsian")}, {"ip", "192.168.1.20"}, {"portlan", "8888"}});
    server.answerRoute("POST", "/parsian", Reply::raw(R"({"TRXnRes":"00","TRXnRRN":"42"})"));
    const PcPosOutcome out = clients().FN_Main_Send_To_Parsian_Pc_Pos("150000");
    EXPECT_TRUE(out.paid());
    EXPECT_TRUE(out.message.contains(R"("TRXnRRN":"42")"));
    const Request r = routed("/parsian").value(0);
    // The values travel as query items in this order: amount first, then ip and portlan from the
    // ini.
    EXPECT_EQ(r.query, (QList<test::NameValue>{{"amount", "150000"}, {"ip", "192.168.1.20"}, {"portlan", "8888"}}));
}

TEST_F(PcPos, AMissingFileNamesTheCodeAndMakesTheFolder) {
    // No Parsian ini was written: status and message are both "0", one message ends with code 55,
    // the folder is created and nothing is sent.
    const PcPosOutcome out = clients().FN_Main_Send_To_Parsian_Pc_Pos("150000");
    EXPECT_EQ(out.status, "0");
    EXPECT_EQ(out.message, "0");
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages()[0].endsWith(" انتخاب کد 55 "));
    EXPECT_TRUE(QFileInfo(dir.path() + "/Config_Pc_Pos").isDir());
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(PcPos, SadadQueriesTheDeviceOnceAndPaysOn00) {
    writeIni("Config_Pc_Pos/meli_sadad_config.ini", "getdevices", {{"meli_sadad_getdevices_URL", route("/sadad/dev")}});
    writeIni("Config_Pc_Pos/meli_sadad_config.ini", "sale",
             {{"meli_sadad_sale_URL", route("/sadad/sale")}, {"meli_sadad_DeviceIp", "10.0.0.5"}});
    server.answerRoute("GET", "/sadad/dev", Reply::raw("[]"));
    server.answerRoute("POST", "/sadad/sale", Reply::raw(R"({"ResponseCode":"00"})"));
    EXPECT_TRUE(clients().FN_Main_Send_To_Meli_Sadad_Pc_Pos("150000").paid());
    EXPECT_TRUE(clients().FN_Main_Send_To_Meli_Sadad_Pc_Pos("150000").paid());
    // Two payments but one device query; an empty list answer is enough to go on.
    EXPECT_EQ(routed("/sadad/dev").size(), 1);
    // The sale body starts with DeviceIp from the ini and an empty DevicePort.
    EXPECT_TRUE(routed("/sadad/sale")[0].body.startsWith(R"({"DeviceIp":"10.0.0.5","DevicePort":"")"));
}

} // namespace
