/*
 * Tests the Saman Kish web payment window and the text helpers it uses. SetUp writes the Saman
 * Kish config and answers call 1732 with "1"; open() sets the opener amount and then builds and
 * shows the window. The token, identifier and payment steps each start from a button and run in a
 * TWebStepThread; waitForSteps blocks until none runs, then lets events through before the widgets
 * are checked. records() keeps only the 1732 calls, the payment records.
 */
#include "finance/internal/samankishweb_f.h"

#include "tests/finance/cardpayfixture.h"

#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <memory>

using namespace kv;
using kv::test::Reply;

namespace {

class SamanKishWeb : public test::CardPayTest {
protected:
    void SetUp() override {
        CardPayTest::SetUp();
        samanKishConfig();
        server.answerStatus(1732, "1");
    }
    std::unique_ptr<TSaman_Kish_Send_To_Web_MyKV_F> open() {
        // Set before construction: the window takes its amount when built, as E_Amount's "150000"
        // shows.
        openerArguments().sendPosAmount = Money::fromWhole(150000);
        auto w = std::make_unique<TSaman_Kish_Send_To_Web_MyKV_F>();
        w->show();
        return w;
    }
    static void waitForSteps() {
        // Waits up to ten seconds for every step thread to finish, then runs five event-loop
        // passes before checks.
        QTRY_COMPARE_WITH_TIMEOUT(TWebStepThread::running(), 0, 10000);
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    QList<QPair<QString, QString>> records() const {
        QList<QPair<QString, QString>> out;
        // sent() holds (code, parameter) pairs; only code 1732 is kept.
        for (const auto& r : sent())
            if (r.first == "1732")
                out << r;
        return out;
    }
    static QString memo(const QWidget& w, const char* name) {
        return child<QPlainTextEdit>(w, name)->toPlainText();
    }
};

TEST(WebServiceTexts, JsonIsIndentedInItsOwnOrderAndOtherTextStays) {
    // Four-space indentation, members in their own order ("b" before "a"), and the comma inside a
    // string value left alone.
    EXPECT_EQ(Format_Response_Text("JSON", R"({"b":1,"a":[{"x":"y, z"}]})"),
              "{\n    \"b\": 1,\n    \"a\": [\n        {\n            \"x\": \"y, z\"\n        }\n    ]\n}");
    EXPECT_EQ(Format_Response_Text("JSON", "not json"), "not json");
    // The format name is matched case-sensitively: "json" leaves the text unformatted.
    EXPECT_EQ(Format_Response_Text("json", R"({"a":1})"), R"({"a":1})");
    // Tags are dropped, the heading ends a line, and spaces are trimmed.
    EXPECT_EQ(Html_Error_Page_To_Text("<html><body><h1>502</h1> Bad <b>Gateway</b></body></html>"), "502\nBad Gateway");
}

TEST(WebServiceTexts, StartPaymentBodyKeepsTheApisTypesAndOrder) {
    const QString body = Build_Start_Payment_Body("T9", "ID5", "150000");
    QString flat = body;
    // Indentation is stripped so only content and order are compared; AccountType,
    // TransactionType, Alignment and ReceiptType are numbers, FooterMessage is null and ResNum is
    // fixed at "1234".
    flat.remove('\n').remove("    ").replace(": ", ":");
    EXPECT_EQ(flat, R"({"TerminalID":"T9","AccountType":0,"TransactionType":0,"ResNum":"1234","Identifier":"ID5",)"
                    R"("Amount":"150000","userNotifiable":{"FooterMessage":null,"PrintItems":[{"Item":"Item1",)"
                    R"("Value":"Value1","Alignment":1,"ReceiptType":2}]}})");
}

TEST_F(SamanKishWeb, TheThreeStepsFillTheEditsAndAPaidResultIsRecorded) {
    server.answerRoute("POST", "/sk/pay",
                       Reply::raw(R"({"Data":{"ResponseCode":"00","ResponseDescription":"done","RRN":"9"}})"));
    auto w = open();
    EXPECT_EQ(child(*w, "E_Amount")->text(), "150000");
    EXPECT_EQ(child(*w, "E_Username")->text(), "clinic");
    button(*w, "Btn_Token")->click();
    waitForSteps();
    EXPECT_EQ(child(*w, "E_Token")->text(), "T");
    // A token moves the window to the second tab.
    EXPECT_EQ(w->findChild<QTabWidget*>()->currentIndex(), 1);
    EXPECT_EQ(routed("/sk/token").value(0).header("Authorization"), "Basic CRED");
    button(*w, "Btn_ReciveIdentifier")->click();
    waitForSteps();
    EXPECT_EQ(child(*w, "E_Identifier")->text(), "ID5");
    EXPECT_EQ(routed("/sk/id").value(0).header("Authorization"), "bearer T");
    button(*w, "Btn_StartPayment")->click();
    waitForSteps();
    EXPECT_TRUE(memo(*w, "Mem_Param").contains("\"Identifier\": \"ID5\""));
    EXPECT_TRUE(memo(*w, "Mem_Respons_Pay").startsWith("منتظر بمانید"));
    EXPECT_EQ(ui.messages(), QStringList{"done"});
    const auto recorded = records();
    ASSERT_EQ(recorded.size(), 1);
    // The record parameter is the session prefix, then "big_str", "-101010", the amount and the
    // message; CardHashNumber is empty because the answer has none.
    EXPECT_EQ(recorded[0].second, Login_Session().withPrefix({"big_str", "-101010", "150000",
                                                             "OK Payment Saman Kish  RRN=9  CardHashNumber="}));
}

TEST_F(SamanKishWeb, AnswersThatGiveNoValue) {
    server.answerRoute("POST", "/sk/token", Reply::raw(R"({"error":"invalid_client"})"));
    server.answerRoute("POST", "/sk/id", Reply::raw("<html><body><p>Bad</p> Gateway</body></html>"));
    server.answerRoute("POST", "/sk/pay", Reply::raw(R"({"IsSuccess":false,"Data":{"ResponseDescription":"x"}})"));
    auto w = open();
    child(*w, "E_Token")->setText("old");
    button(*w, "Btn_Token")->click();
    waitForSteps();
    // An answer without a token keeps the old token and shows the error text in the memo.
    EXPECT_EQ(child(*w, "E_Token")->text(), "old");
    EXPECT_TRUE(memo(*w, "Mem_Respons_Token").contains("invalid_client"));
    button(*w, "Btn_ReciveIdentifier")->click();
    waitForSteps();
    EXPECT_EQ(memo(*w, "Mem_Respons_Identifier"), "Bad\nGateway");
    button(*w, "Btn_StartPayment")->click();
    waitForSteps();
    EXPECT_TRUE(memo(*w, "Mem_Respons_Pay").contains("false"));
    EXPECT_TRUE(ui.messages().isEmpty());
    // IsSuccess false shows no message and records nothing.
    EXPECT_TRUE(records().isEmpty());
}

TEST_F(SamanKishWeb, ClosingTheWindowMidRequestIsSafe) {
    // The token answer comes 400 ms late, so the window is closed and destroyed while both
    // requests are still running.
    server.answerRoute("POST", "/sk/token", Reply::raw(R"({"access_token":"T"})").after(400));
    auto w = open();
    button(*w, "Btn_Token")->click();
    button(*w, "Btn_Token")->click(); // two steps at once
    w->findChild<QTabWidget*>()->setCurrentIndex(0);
    w->close();
    w.reset();
    waitForSteps();
    // Both requests still reach the server after the window is gone, yet nothing is shown or
    // recorded.
    EXPECT_EQ(routed("/sk/token").size(), 2);
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_TRUE(records().isEmpty());
    // The password never reaches the window's settings file.
    const IniFile settings(TSaman_Kish_Send_To_Web_MyKV_F::settingsPath());
    EXPECT_EQ(settings.readString("Form", "Username"), "clinic");
    // The username is saved in the settings file and the password is stored empty.
    EXPECT_EQ(settings.readString("Form", "Password"), "");
}

TEST_F(SamanKishWeb, ARequestWithoutAnAnswerSaysTheOutcomeIsUnknown) {
    writeIni("Config_Pc_Pos/samankish_config.ini", "Payment",
             {{"BaseURL", QStringLiteral("http://127.0.0.1:%1/pay").arg(closedPort())}});
    auto w = open();
    button(*w, "Btn_StartPayment")->click();
    waitForSteps();
    // A payment request with no answer reports an unknown outcome and records nothing.
    EXPECT_TRUE(memo(*w, "Mem_Respons_Pay").contains("نتیجه پرداخت نامعلوم است"));
    EXPECT_TRUE(records().isEmpty());
}

} // namespace
