/*
 * Drives the self-service payment kiosk form against a scripted server and a card-payment route,
 * with no real terminal involved. SetUp answers request 1730 with thirty persons, and answers 1731
 * through 1735 with the rows and statuses that the payment path reads. It also points the
 * card-payment config at the "/pos" route. A typical test writes the form's ini, opens the form,
 * clicks a person button and then BB_payment. It then checks the ids sent, the body posted to
 * "/pos", the messages shown and the current tab. Closing the form always needs the session
 * password to be queued as input.
 */
#include "finance/internal/self_button_select_payment_f.h"

#include "tests/finance/cardpayfixture.h"

#include <QLabel>
#include <QScreen>
#include <QTabWidget>
#include <memory>

using namespace kv;
using kv::test::Reply;
using kv::test::Row;

namespace {

class ButtonKiosk : public test::CardPayTest {
protected:
    void SetUp() override {
        CardPayTest::SetUp();
        Login_Session().loginPassword = "secret";
        QList<Row> rows;
        // Row 2 is the only one whose remain is "0", and APersonWithNothingToPayIsNotTaken relies
        // on that. The other rows carry the grouped text "1,500,000", which the payment tests
        // expect to see posted ungrouped as "1500000".
        for (int n = 1; n <= 30; ++n)
            rows << Row{{"row_num", QString::number(n)}, {"cp", QString::number(100 + n)},
                        {"np", QStringLiteral("Person %1").arg(n)}, {"remain", n == 2 ? "0" : "1,500,000"}};
        server.answerRows(1730, rows);
        server.answerRows(1731, {{{"ns", "Visit"}, {"remain", "1,500,000"}}});
        server.answerStatus(1732, "77");
        server.answerRows(1733, {{{"cp", "101"}, {"amount", "1500000"}}});
        server.answerRows(1735, {{{"cp", "101"}}});
        // Card payments go to the "/pos" route. Each payment test answers that route itself and
        // then reads what the form posted through routed().
        behpardakhtConfig(route("/pos"));
    }
    // Every test that uses this calls it before open(). The keys are therefore on disk before the
    // form is built.
    void settings(const QList<QPair<QString, QString>>& keys) {
        writeIni("Temp/self_button_select_payment_f/self_button_select_payment_f.ini", "Form", keys);
    }
    std::unique_ptr<Tself_button_select_payment_f> open() {
        auto w = std::make_unique<Tself_button_select_payment_f>();
        w->show();
        // Handling the events queued by show() before returning lets a test read the buttons and
        // the ids already sent, with nothing left pending.
        QCoreApplication::processEvents();
        return w;
    }
    // The zero-padded format gives names from BB_01 to BB_24; for example, 3 becomes "BB_03". Each
    // bool from isVisibleTo adds 0 or 1, so the result cannot exceed 24, however many persons were
    // listed.
    static int shownButtons(const QWidget& w) {
        int n = 0;
        for (int i = 1; i <= 24; ++i)
            n += child<QPushButton>(w, QStringLiteral("BB_%1").arg(i, 2, 10, QLatin1Char('0')).toLatin1())->isVisibleTo(&w);
        return n;
    }
    // Lists the ids of sent requests in the order they were sent, skipping entries whose id is
    // empty.
    QStringList ids() const {
        QStringList out;
        for (const auto& r : sent())
            if (!r.first.isEmpty())
                out << r.first;
        return out;
    }
    // "secret" matches the loginPassword set in SetUp, so the password prompt on close accepts it.
    // A wrong entry keeps the window open, as LeavingNeedsThePassword shows.
    void closeWithPassword(Tself_button_select_payment_f& w) {
        ui.inputs.enqueue("secret");
        w.close();
    }
};

// No ini is written before opening. After the form closes, its settings file holds the values it
// ran with: Code_Pc_Pos "53" and Timer_Time "15", which matches timerSeconds().
TEST_F(ButtonKiosk, WithoutSettingsItServesSamanKishInTahoma12AndReloadsEvery15Seconds) {
    auto w = open();
    EXPECT_TRUE(w->windowState() & Qt::WindowFullScreen);
    EXPECT_EQ(w->font().family(), "Tahoma");
    EXPECT_EQ(w->font().pointSize(), 12);
    EXPECT_EQ(w->timerSeconds(), 15);
    EXPECT_TRUE(ui.messages().isEmpty());
    closeWithPassword(*w);
    const IniFile ini(Tself_button_select_payment_f::settingsPath());
    EXPECT_EQ(ini.readString("Form", "Code_Pc_Pos"), "53");
    EXPECT_EQ(ini.readString("Form", "Timer_Time"), "15");
}

// Thirty rows come back but only twenty-four buttons exist, so BB_24 shows "Person 24" and persons
// 25 to 30 get no button. Opening sends 1730 and nothing else.
TEST_F(ButtonKiosk, ThirtyPersonsGiveTwentyFourButtons) {
    auto w = open();
    EXPECT_EQ(shownButtons(*w), 24);
    EXPECT_EQ(child<QPushButton>(*w, "BB_24")->text(), "Person 24");
    EXPECT_EQ(ids(), QStringList{"1730"});
}

TEST_F(ButtonKiosk, APersonWithNothingToPayIsNotTaken) {
    auto w = open();
    server.clearRequests();
    child<QPushButton>(*w, "BB_02")->click();
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(w->findChild<QTabWidget*>()->currentIndex(), 0);
}

// Test_Mode "-1" is set and the loop runs outside and then inside support mode. Outside support
// mode, "/pos" is called once, 1732 is recorded and the form returns to tab 0. In support mode
// nothing is posted, 1732 is not sent and the form stays on tab 1.
TEST_F(ButtonKiosk, TestModeOnlyInSupportModeAndNeverRecorded) {
    settings({{"Test_Mode", "-1"}, {"Code_Pc_Pos", "51"}});
    server.answerRoute("POST", "/pos", Reply::raw(R"({"ReturnCode":"100"})"));
    for (bool support : {false, true}) {
        Login_Session().supportMode = support;
        // Requests and ui are reset and a fresh form is opened on each pass, so the counts checked
        // belong to that pass alone.
        server.clearRequests();
        ui.clear();
        auto w = open();
        child<QPushButton>(*w, "BB_01")->click();
        button(*w, "BB_payment")->click();
        EXPECT_EQ(routed("/pos").size(), support ? 0 : 1);
        EXPECT_EQ(ids().contains("1732"), !support);
        // A test payment stays on the paying page.
        EXPECT_EQ(w->findChild<QTabWidget*>()->currentIndex(), support ? 1 : 0);
        closeWithPassword(*w);
    }
}

// ReturnCode "100" counts as paid. The label shows "1,500,000", but the posted Amount is
// "1500000". After 1732, request 1733 carries "big_str", cp 101, the amount and the raw reply.
// Request 1735 then carries cp 101 and "77", which is the status SetUp gives 1732.
TEST_F(ButtonKiosk, APaidResultIsRecordedAndItsReceiptRead) {
    settings({{"Code_Pc_Pos", "51"}, {"Print_after_ok_payment", "-1"}});
    server.answerRoute("POST", "/pos", Reply::raw(R"({"ReturnCode":"100"})"));
    auto w = open();
    child<QPushButton>(*w, "BB_01")->click();
    EXPECT_EQ(child<QLabel>(*w, "Label_transact_payment")->text(), "1,500,000");
    EXPECT_EQ(w->findChild<QTabWidget*>()->currentIndex(), 1);
    server.clearRequests();
    button(*w, "BB_payment")->click();
    EXPECT_EQ(routed("/pos")[0].body, R"({"ServiceCode":"1","Amount":"1500000","PcID":"PC7"})");
    const QStringList order = ids();
    ASSERT_GE(order.size(), 3);
    EXPECT_EQ(order.mid(0, 3), (QStringList{"1732", "1733", "1735"}));
    EXPECT_EQ(sent()[1].second, Login_Session().withPrefix({"big_str", "101", "1500000", R"({"ReturnCode":"100"})"}));
    EXPECT_EQ(sent()[2].second, Login_Session().withPrefix({"101", "77"}));
    EXPECT_EQ(w->findChild<QTabWidget*>()->currentIndex(), 0);
}

// Here 1733 answers with no rows. The same three ids still go out in the same order, but one
// message is shown instead of a silent return to the buttons.
TEST_F(ButtonKiosk, AnEmptyReceiptSaysThePaymentWentThroughButNothingPrinted) {
    settings({{"Code_Pc_Pos", "51"}, {"Print_after_ok_payment", "-1"}});
    server.answerRoute("POST", "/pos", Reply::raw(R"({"ReturnCode":"100"})"));
    server.answerRows(1733, {});
    auto w = open();
    QTest::mouseClick(child<QPushButton>(*w, "BB_01"), Qt::LeftButton);
    server.clearRequests();
    QTest::mouseClick(button(*w, "BB_payment"), Qt::LeftButton);
    EXPECT_EQ(ids().mid(0, 3), (QStringList{"1732", "1733", "1735"}));
    EXPECT_EQ(ui.messages(), QStringList{" پرداخت موفق و عدم موفق چاپ "});
    EXPECT_EQ(w->findChild<QTabWidget*>()->currentIndex(), 0);
    closeWithPassword(*w);
}

// ReturnCode "12" is not "100", so 1732 is never sent, one error message is shown and the form
// goes back to tab 0.
TEST_F(ButtonKiosk, ARefusalRecordsNothingAndGoesBackToTheButtons) {
    settings({{"Code_Pc_Pos", "51"}});
    server.answerRoute("POST", "/pos", Reply::raw(R"({"ReturnCode":"12"})"));
    auto w = open();
    child<QPushButton>(*w, "BB_01")->click();
    button(*w, "BB_payment")->click();
    EXPECT_FALSE(ids().contains("1732"));
    EXPECT_EQ(ui.messages(), QStringList{"خطا در پرداخت"});
    EXPECT_EQ(w->findChild<QTabWidget*>()->currentIndex(), 0);
}

// With the wrong entry the form stays visible and shows one message. The right entry then closes
// it. Neither attempt sends any request.
TEST_F(ButtonKiosk, LeavingNeedsThePassword) {
    auto w = open();
    server.clearRequests();
    ui.inputs.enqueue("wrong");
    w->close();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(ui.messages(), QStringList{"رمز عبور اشتباه است"});
    closeWithPassword(*w);
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(server.requests().isEmpty());
}

} // namespace
