/*
 * Drives the Ttest_f form against a local request server by clicking its buttons. Each test checks
 * which stored-procedure ids and HTTP routes were called, with what parameters, and what the form
 * then shows. Stored-procedure calls arrive on the /kv path and are named by their id, while other
 * routes are named by path, so one list gives the order of both kinds. The fixture fills the login
 * session, clears insurer state and points the insurer links at the local server before each form
 * opens. BenchRules checks the form's helpers for dates, tokens and JSON bodies without opening a
 * form.
 */
#include "core/session/maintables.h"
#include "core/data/dataset.h"
#include "eprescription/internal/benchrules.h"
#include "eprescription/internal/insurerclients.h"
#include "eprescription/internal/test_f.h"
#include "tests/support/formtest.h"
#include "tests/support/memorycredentialstore.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace kv;

namespace {

class Bench : public test::FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        // These session values reach the gateway save as its '1', '2' and 'mid' parameters.
        Login_Session().shiftCodeText = QStringLiteral("1");
        Login_Session().branchCodeText = QStringLiteral("2");
        Login_Session().machineId = QStringLiteral("mid");
        // Insurer state is shared between tests, so it is cleared before each one.
        bsiState() = {};
        auto& links = mainTables().insurerLinks.values;
        links.clear();
        // The generate link points at the local server so the insurer call in the Samad lookup is
        // answered there.
        links["BSI_link_service_samad_electronic_generate"] = QStringLiteral("http://127.0.0.1:%1/samad").arg(server.port());
        // The citizen id is the first parameter of both the 3403 lookup and the 3401 save.
        links["BSI_citizen_id_1"] = QStringLiteral("0012345678");
    }
    // Returns the form as an owning pointer, so it is destroyed when the test ends.
    std::unique_ptr<Ttest_f> open() {
        auto w = std::make_unique<Ttest_f>();
        w->show();
        ui.shown.clear(); // the missing option file is said on opening
        return w;
    }
    QStringList ids() const {
        QStringList out;
        for (const auto& r : server.requests())
            out << (r.path == QLatin1String("/kv") ? r.id() : r.path);
        return out;
    }

    test::MemoryCredentialStore store; // the accounting password is looked up there
};

} // namespace

TEST_F(Bench, SamadCodeIsLookedUpBeforeTheInsurerIsAsked) {
    auto w = open();
    server.answerRows(3403, {{{"gcode", "G-1"}}});
    // 3403 answers with a row whose gcode is G-1, so the stored code is used and the insurer is
    // not asked.
    child<QPushButton>(*w, "BB_BSI_SamadCode")->click();
    EXPECT_EQ(ids(), QStringList{"3403"});
    EXPECT_EQ(server.requests()[0].spParam(), QStringLiteral("'0012345678','12'"));
    EXPECT_EQ(child<QLineEdit>(*w, "E_BSI_samadCode")->text(), QStringLiteral("G-1"));

    // Requests are cleared so that index 2 below is the save of this second round.
    server.clearRequests();
    // An empty 3403 result sends the form to the insurer; resCode 1 gives samadCode S-9, which
    // 3401 saves with the citizen id and the form shows.
    server.answerRows(3403, {});
    server.answerRoute("POST", "/samad", test::Reply::raw(R"({"resCode":1,"info":{"samadCode":"S-9"}})"));
    server.answerStatus(3401, "1");
    child<QPushButton>(*w, "BB_BSI_SamadCode")->click();
    EXPECT_EQ(ids(), (QStringList{"3403", "/samad", "3401"}));
    EXPECT_EQ(server.requests()[2].spParam(), QStringLiteral("'0012345678','S-9','12'"));
    EXPECT_EQ(child<QLineEdit>(*w, "E_BSI_samadCode")->text(), QStringLiteral("S-9"));
}

TEST_F(Bench, GatewayCode100IsRecordedAndAnyOtherRefused) {
    auto w = open();
    // The token link is read from this field at click time, so the test points it at the local
    // server.
    child<QLineEdit>(*w, "E_Link_Zarinpal_take_token")->setText(QStringLiteral("http://127.0.0.1:%1/pay").arg(server.port()));
    server.answerRoute("POST", "/pay", test::Reply::raw(R"({"data":{"code":101,"authority":"A0001"}})"));
    child<QPushButton>(*w, "BB_Take_authority")->click();
    // Code 101 is refused with a message and nothing is saved; only the /pay request is made.
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("NOK not valid code and  authority ")});
    EXPECT_EQ(ids(), QStringList{"/pay"});

    ui.shown.clear();
    server.answerRoute("POST", "/pay", test::Reply::raw(R"({"data":{"code":100,"authority":"A0001"}})"));
    // With code 100, 1752 saves the authority A0001 as its last parameter, and the returned status
    // 345 fills the transaction field and is shown.
    server.answerStatus(1752, "345");
    child<QPushButton>(*w, "BB_Take_authority")->click();
    ASSERT_EQ(ids().last(), QStringLiteral("1752"));
    EXPECT_EQ(server.requests().last().spParam(),
              QStringLiteral("'TOK','12','1','2','machine_nm','machine_ip','mid','10000','A0001'"));
    EXPECT_EQ(child<QLineEdit>(*w, "E_transact_id")->text(), QStringLiteral("345"));
    EXPECT_EQ(ui.messages().last(), QStringLiteral("transact_id : 345"));
}

TEST_F(Bench, TabsAndCloseSendNothingAndAccountingNeedsItsSettings) {
    auto w = open();
    auto* tabs = child<QTabWidget>(*w, "PageControl1");
    // Tab 6 stays disabled while the accounting settings file is missing.
    EXPECT_FALSE(tabs->isTabEnabled(6));
    // Visiting every tab and then closing must not call the server or show anything.
    for (int i = 0; i < tabs->count(); ++i)
        tabs->setCurrentIndex(i);
    EXPECT_TRUE(child<QPlainTextEdit>(*w, "Memo_Tamin_Config")->toPlainText().startsWith(QStringLiteral("URLMain : ")));
    w->close();
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST(BenchRules, VoucherDateTokenLengthAndBodies) {
    // Slashes or backslashes become dashes, a space before the time becomes T, and Z is appended
    // with or without a time.
    EXPECT_EQ(voucherDate(QStringLiteral("1402/05/07 10:20:30")), QStringLiteral("1402-05-07T10:20:30Z"));
    EXPECT_EQ(voucherDate(QStringLiteral("1402\\05\\07")), QStringLiteral("1402-05-07Z"));
    // A token is accepted from six characters on: 12345 fails and 123456 passes.
    EXPECT_FALSE(accountingTokenValid(QStringLiteral("12345")));
    EXPECT_TRUE(accountingTokenValid(QStringLiteral("123456")));
    // The quote in the authority is escaped inside the body.
    EXPECT_EQ(gatewayVerifyBody("m", "10", "A\""),
              QByteArray(R"( {  "merchant_id": "m",  "amount": "10",  "authority": "A\""}  )"));
    // An answer without a code reads as code 0, and code 100 is still refused when the authority
    // is blank.
    EXPECT_EQ(readGatewayAnswer("{}").code, 0);
    EXPECT_FALSE(gatewayAccepted({100, QStringLiteral("  ")}));

    DataSet rows;
    rows.addField(QStringLiteral("acc"));
    rows.addField(QStringLiteral("amount"));
    rows.open();
    rows.appendRecord({QStringLiteral("ب"), QString()});
    EXPECT_EQ(DataSet_To_Json_Data(rows), QByteArray(R"({"Data":[{"acc":"\u0628","amount":" "}]})"));
    EXPECT_EQ(accountingVoucher(rows, "1402-05-07T10:20:30Z", "1", "d"),
              QByteArray(R"([{"number":"0","date":"1402-05-07T10:20:30Z","type":"1","description":"d",)"
                         R"("items":[{"acc":"\u0628","amount":" "}]}])"));
}

TEST_F(Bench, AccountingSendNeedsASixCharacterTokenAndCarriesIt) {
    // The settings file is written before opening, since tab 6 is enabled only when the file is
    // present at open.
    QDir().mkpath(dir.path() + "/Temp/test_f");
    QFile ini(dir.path() + "/Temp/test_f/sepidar_api_config.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("[sepidar_api_config]\r\nuserName=u\r\nPostVoucher_link=http://127.0.0.1:%1/voucher\r\n")
                  .arg(server.port())
                  .toUtf8());
    ini.close();
    auto w = open();
    auto* tabs = child<QTabWidget>(*w, "PageControl1");
    ASSERT_TRUE(tabs->isTabEnabled(6));
    tabs->setCurrentIndex(6);
    child<QPlainTextEdit>(*w, "Memo_JSON")->setPlainText(QString(60, QLatin1Char('x')));
    server.answerRoute("POST", "/voucher", test::Reply::raw("{\"ok\":1}"));
    // The accounting token is static; a five-character token is refused with a message and no
    // request.
    Ttest_f::accountingToken().token = QStringLiteral("12345");
    child<QPushButton>(*w, "BB_Send_Sepidar")->click();
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(" توکن معتبر نیست  ")});
    EXPECT_TRUE(server.requests().isEmpty());
    Ttest_f::accountingToken().token = QStringLiteral("123456");
    child<QPushButton>(*w, "BB_Send_Sepidar")->click();
    ASSERT_EQ(server.requests().size(), 1);
    // The six-character token is sent as a Bearer header, and the reply replaces the memo's text.
    EXPECT_EQ(server.requests()[0].headerValues("Authorization"), QStringList{QStringLiteral("Bearer 123456")});
    EXPECT_EQ(child<QPlainTextEdit>(*w, "Memo_JSON")->toPlainText(), QStringLiteral("{\"ok\":1}"));
    // The static token is reset so it does not reach later tests.
    Ttest_f::accountingToken() = {};
}

// An insurer answer without a result code (an error page, a text that is no JSON object, nothing)
// says in the user's words that the answer could not be read, as an error status says what it is,
// and keeps nothing.
TEST_F(Bench, AnUnreadableInsurerAnswerIsSaidInTheUsersWords) {
    const QString url = QStringLiteral("http://127.0.0.1:%1/session").arg(server.port());
    mainTables().insurerLinks.values["BSI_link_session_cparty_open"] = url;
    auto w = open();
    // The window must be exposed before mouseClick can deliver the click.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    struct Case {
        const char* name;
        test::Reply reply;
        QString said;
    };
    // The messages separate their parts with \n followed by \r, in that order.
    const QString lfCr = QStringLiteral("\n\r");
    const QString unreadable = QStringLiteral(" پاسخ سرور خوانده نشد ") + lfCr + lfCr +
                               QStringLiteral("The insurer's answer from ") + url +
                               QStringLiteral(" could not be read: ");
    // Each unreadable answer gets a text naming the URL, while an HTTP 502 gets its own text
    // instead.
    for (const Case& c : {Case{"page", test::Reply::raw("<html><body>Bad Gateway</body></html>"), unreadable},
                          Case{"no resCode", test::Reply::raw(R"({"error":"busy"})"), unreadable},
                          Case{"nothing", test::Reply::raw(""), unreadable},
                          Case{"error status", test::Reply::status(502),
                               QStringLiteral(" سرور به درخواست با خطا پاسخ داد ") + lfCr + lfCr}}) {
        SCOPED_TRACE(c.name);
        // Shown items are cleared for each case, so exactly one error is counted per case.
        ui.shown.clear();
        server.answerRoute("POST", "/session", c.reply);
        QTest::mouseClick(child<QPushButton>(*w, "BB_BSI_sessionId"), Qt::LeftButton);
        ASSERT_EQ(ui.of("error").size(), 1);
        EXPECT_TRUE(ui.of("error")[0].startsWith(c.said)) << ui.of("error")[0].toStdString();
        EXPECT_TRUE(ui.of("message").isEmpty());
        // Nothing from a failed answer is kept, either in state or in the field.
        EXPECT_TRUE(bsiState().sessionId.isEmpty());
        EXPECT_TRUE(child<QLineEdit>(*w, "E_BSI_sessionId")->text().isEmpty());
    }
}
