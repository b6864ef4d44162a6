/*
 * Tests the Tsend_pos_f payment window. SetUp selects client code 51, points it at /pos, answers
 * record call 1732 with "1" and fills two terminal rows. open() sets the opener amount before
 * building the window and runs one event pass, so an amount handed in pays at once. A paid answer
 * is recorded through 1732 with the raw answer as its message, the edit is cleared, and the opener
 * amount is reset to zero after paid and refused answers alike. Other tests cover refusals,
 * missing answers, bad amounts, an unknown code, resending a refused record, the terminal grid and
 * the saved options.
 */
#include "finance/internal/send_pos_f.h"

#include "core/data/dataset.h"
#include "core/session/maintables.h"
#include "tests/finance/cardpayfixture.h"

#include <QFileInfo>
#include <QLabel>
#include <QTabWidget>
#include <memory>

using namespace kv;
using kv::test::Reply;

namespace {

class SendPos : public test::CardPayTest {
protected:
    void SetUp() override {
        CardPayTest::SetUp();
        // Code 51 selects the client that posts the terminal-service body checked below.
        setCode("51");
        behpardakhtConfig(route("/pos"));
        server.answerStatus(1732, "1");
        // Row 1 pays through its l_pos URL when activated; row 21 only shows the choice.
        fill(mainTables().CDS_bank_pos, {"c_pos", "n_pos", "l_pos"},
             {{"1", "Desk", route("/desk")}, {"21", "Other", route("/other")}});
    }
    void setCode(const QString& code) {
        writeIni("Temp/send_pos_f/send_pos_f_option.ini", "Form", {{"Code_Pc_Pos", code}});
    }
    std::unique_ptr<Tsend_pos_f> open(qint64 amount) {
        openerArguments().sendPosAmount = Money::fromWhole(amount);
        auto w = std::make_unique<Tsend_pos_f>();
        w->show();
        // One event pass lets the payment started by opening finish before the window is returned.
        QCoreApplication::processEvents();
        return w;
    }
    void paidAnswer() {
        server.answerRoute("POST", "/pos", Reply::raw(R"({"ReturnCode":"100","TraceNumber":"77"})"));
    }
    QString recordParam(const QString& amount, const QString& message) const {
        return Login_Session().withPrefix({"big_str", "-101010", amount, message});
    }
    QList<QPair<QString, QString>> records() const {
        QList<QPair<QString, QString>> out;
        for (const auto& r : sent())
            if (r.first == "1732")
                out << r;
        return out;
    }
};

TEST_F(SendPos, OneCharacterWaitsAndAHandedAmountPaysAtOnce) {
    paidAnswer();
    {
        // An amount of 5, one character long, is only placed in the edit; nothing is sent.
        auto w = open(5);
        EXPECT_TRUE(server.requests().isEmpty());
        EXPECT_EQ(child(*w, "E_amount_sent_pos")->text(), "5");
    }
    auto w = open(150000);
    ASSERT_EQ(routed("/pos").size(), 1);
    EXPECT_EQ(routed("/pos")[0].body, R"({"ServiceCode":"1","Amount":"150000","PcID":"PC7"})");
    const auto recorded = records();
    ASSERT_EQ(recorded.size(), 1);
    EXPECT_EQ(recorded[0].second, recordParam("150000", R"({"ReturnCode":"100","TraceNumber":"77"})"));
    // After a payment the edit is empty, the button is enabled again and the opener amount is
    // zero.
    EXPECT_EQ(child(*w, "E_amount_sent_pos")->text(), "");
    EXPECT_TRUE(button(*w, "BB_payment")->isEnabled());
    EXPECT_EQ(openerArguments().sendPosAmount.units(), 0);
}

TEST_F(SendPos, ARefusalRecordsNothing) {
    server.answerRoute("POST", "/pos", Reply::raw(R"({"ReturnCode":"51"})"));
    auto w = open(150000);
    EXPECT_TRUE(records().isEmpty());
    EXPECT_EQ(ui.messages(), QStringList{" خطا در پرداخت"});
    // A refusal keeps the amount in the edit for another try.
    EXPECT_EQ(child(*w, "E_amount_sent_pos")->text(), "150000");
    EXPECT_TRUE(button(*w, "BB_payment")->isEnabled());
    EXPECT_EQ(openerArguments().sendPosAmount.units(), 0);
}

TEST_F(SendPos, NoAnswerIsAnUnknownOutcomeAndTheButtonComesBack) {
    behpardakhtConfig(QStringLiteral("http://127.0.0.1:%1/pos").arg(closedPort()));
    auto w = open(150000);
    EXPECT_TRUE(records().isEmpty());
    ASSERT_EQ(ui.messages().size(), 2);
    EXPECT_TRUE(ui.messages()[0].startsWith("Error on request: \r\n"));
    // No answer gives two messages, the request error and then pcPosUnknownOutcome, and no record.
    EXPECT_EQ(ui.messages()[1], pcPosUnknownOutcome);
    EXPECT_TRUE(button(*w, "BB_payment")->isEnabled());
}

TEST_F(SendPos, BadAmountsAreRefusedBeforeAnyRequest) {
    paidAnswer();
    auto w = open(0);
    // open(0) sends nothing; each typed bad amount is refused on the button before any request.
    for (const char* amount : {"0", "12,000", "abc"}) {
        ui.clear();
        child(*w, "E_amount_sent_pos")->setText(amount);
        button(*w, "BB_payment")->click();
        EXPECT_EQ(ui.messages(), QStringList{"مبلغ دریافتی کمتر از حد مجاز می باشد"}) << amount;
    }
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(SendPos, AnUnknownCodeRunsNoClient) {
    setCode("0");
    paidAnswer();
    auto w = open(150000);
    // Code "0" matches no client: an invalid-code message, then the payment error, and no request.
    EXPECT_EQ(ui.messages(), (QStringList{"Code_Pc_Pos\n\r نامعتبر است ", " خطا در پرداخت"}));
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(SendPos, ARefusedRecordCanBeSentAgain) {
    paidAnswer();
    // The first record answer is status "0" with "busy", the queued one "1"; the single Yes answer
    // to the question resends the same parameter.
    server.answer(1732, Reply::json(test::statusJson("0", "busy")));
    server.queueAnswer(1732, Reply::json(test::statusJson("1")));
    ui.answers.enqueue(Interaction::Answer::Yes);
    auto w = open(150000);
    EXPECT_EQ(records().size(), 2);
    EXPECT_EQ(records()[1].second, records()[0].second);
    EXPECT_EQ(ui.of("ask").size(), 1);
}

TEST_F(SendPos, TheTerminalListPaysThroughTheRowsServiceAndRecordsIt) {
    server.answerRoute("POST", "/desk", Reply::raw(R"({"ReturnCode":"100"})"));
    auto w = open(0);
    child(*w, "E_amount_sent_pos")->setText("150000");
    auto* grid = child<QWidget>(*w, "DBG_bank_pos");
    mainTables().CDS_bank_pos.first();
    pressEnter(grid);
    EXPECT_EQ(routed("/desk").size(), 1);
    EXPECT_EQ(ui.messages(), QStringList{"تراکنش موفق"});
    ASSERT_EQ(records().size(), 1);
    // Only the start is compared: two characters are chopped off the expected string, so its empty
    // message part is not checked.
    EXPECT_TRUE(records()[0].second.startsWith(recordParam("150000", "").chopped(2)));
}

TEST_F(SendPos, ARowOfKind21OnlyShowsTheChoice) {
    auto w = open(0);
    child(*w, "E_amount_sent_pos")->setText("150000");
    mainTables().CDS_bank_pos.last();
    // Activating row 21 sends nothing; the label shows the row's URL, the amount and the PcID,
    // each joined by two spaces.
    QMetaObject::invokeMethod(child<QWidget>(*w, "DBG_bank_pos"), "activated");
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(child<QLabel>(*w, "L_send_to_web")->text(), route("/other") + "  150000  PC7");
}

TEST_F(SendPos, SwitchingTabsAndClosingSendsNothingAndWritesTheOptions) {
    auto w = open(0);
    auto* pages = w->findChild<QTabWidget*>();
    pages->setCurrentIndex(1);
    pages->setCurrentIndex(0);
    w->close();
    EXPECT_TRUE(server.requests().isEmpty());
    const IniFile ini(Tsend_pos_f::optionPath());
    // Closing writes the options: code 51 kept, "54" for Meli Sadad, and "0" for closing after a
    // payment.
    EXPECT_EQ(ini.readString("Form", "Code_Pc_Pos"), "51");
    EXPECT_EQ(ini.readString("Form", "Code_Pc_Pos_Meli_Sadad"), "54");
    EXPECT_EQ(ini.readString("Form", "Close_Form_After_ok_payment"), "0");
}

TEST_F(SendPos, ClosesAfterAPaymentWhenAsked) {
    // "-1" here makes the window hide after a paid answer.
    writeIni("Temp/send_pos_f/send_pos_f_option.ini", "Form", {{"Close_Form_After_ok_payment", "-1"}});
    paidAnswer();
    auto w = open(150000);
    EXPECT_EQ(records().size(), 1);
    EXPECT_FALSE(w->isVisible());
}

} // namespace
