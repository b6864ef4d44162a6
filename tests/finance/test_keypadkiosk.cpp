/*
 * Tests the full-screen kiosk Tself_select_payment_f. The tests cover how a code typed on its
 * keypad is classified and looked up, how an appointment is cancelled locally or through the
 * national appointment service, how a card payment posted to the POS route is recorded, and that
 * leaving needs the login password. SetUp sets that password, clears the shared exchange values
 * and queues answers for the POS address, the owing-persons list, the service list and the status
 * replies. The fake national service records each call's fields, and ofId filters the sent
 * requests by id.
 */
#include "finance/internal/self_select_payment_f.h"

#include "ehealth/ehealth.h"
#include "tests/finance/cardpayfixture.h"
#include "tests/support/fakenationalservice.h"

#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <memory>

using namespace kv;
using kv::test::Reply;
using kv::test::Row;

namespace {

TEST(KioskCodes, WhatATypedCodeStandsFor) {
    // Ten digits count as a national code and "1365" as a birth year; 1299 and 1300 are classed as
    // Other, as are a five-digit, a non-digit, an empty and a three-digit code.
    EXPECT_EQ(kioskCodeKind("0012345678"), KioskCode::NationalCode);
    EXPECT_EQ(kioskCodeKind("1365"), KioskCode::BirthYear);
    for (const char* other : {"1299", "1300", "13650", "12a4", "", "452"})
        EXPECT_EQ(kioskCodeKind(other), KioskCode::Other) << other;
}

class KeypadKiosk : public test::CardPayTest {
protected:
    void SetUp() override {
        CardPayTest::SetUp();
        Login_Session().loginPassword = "secret";
        exchangeValues() = ExchangeValues();
        // The POS address points at the fake server's /pos route, and its code 11 is the value
        // written to settings on leaving.
        server.answerRows(1727, {{{"l_pos", route("/pos")}, {"c_pos", "11"}}});
        server.answerRows(1720, {{{"cp", "41"}, {"np", "Reza"}, {"remain", "150,000"}}});
        server.answerRows(1726, {{{"ns", "Visit"}, {"remain", "150,000"}}});
        server.answerStatus(1725, "1");
        server.answerStatus(1728, "1");
        server.answerStatus(5511, "1");
    }
    void national(bool on) {
        // "-1" turns the national-service cancel on, matching the flag encoding used elsewhere.
        writeIni("Temp/self_select_payment_f/self_select_payment_f.ini", "Form",
                 {{"Act_Sepas_Timeing_Cansel", on ? "-1" : "0"}});
    }
    std::unique_ptr<Tself_select_payment_f> open() {
        auto w = std::make_unique<Tself_select_payment_f>();
        w->show();
        QCoreApplication::processEvents();
        server.clearRequests();
        return w;
    }
    void typeAndOk(Tself_select_payment_f& w, const QString& code) {
        child(w, "E_Search_Code")->setText(code);
        button(w, "BB_OK")->click();
    }
    // The lookups of a national code and of the appointment's number.
    void findAppointment(Tself_select_payment_f& w, const QString& nidOfAppointment) {
        // The first answer ties the national code to person 41, and the second gives the
        // appointment's owner nid, timing id 900 and queue id TQ9.
        server.answerRows(1724, {{{"cp", "41"}, {"nid", "0012345678"}}});
        typeAndOk(w, "0012345678");
        server.answerRows(1724, {{{"cp", "41"}, {"nid", nidOfAppointment}, {"id_timeing", "900"}, {"TQ_ID", "TQ9"}}});
        typeAndOk(w, "452");
        server.clearRequests();
    }
    QList<QPair<QString, QString>> ofId(const QString& id) const {
        QList<QPair<QString, QString>> out;
        for (const auto& r : sent())
            if (r.first == id)
                out << r;
        return out;
    }
    void closeWithPassword(Tself_select_payment_f& w) {
        ui.inputs.enqueue("secret");
        w.close();
    }
};

TEST_F(KeypadKiosk, ABirthYearIsKeptAndStillLookedUp) {
    auto w = open();
    EXPECT_TRUE(w->windowState() & Qt::WindowFullScreen);
    typeAndOk(*w, "1365");
    EXPECT_EQ(exchangeValues().patient_birth_year, 1365);
    ASSERT_EQ(ofId("1724").size(), 1);
    // A birth year is stored and still sent to 1724 after the session prefix; the later "1299" is
    // classed as Other, so the stored year stays 1365.
    EXPECT_EQ(ofId("1724")[0].second, Login_Session().withPrefix({"1365"}));
    typeAndOk(*w, "1299");
    EXPECT_EQ(exchangeValues().patient_birth_year, 1365);
}

TEST_F(KeypadKiosk, ANationalCodeAnsweredByAStatusRowKeepsTheText) {
    server.answerStatus(1724, "0", "not found");
    auto w = open();
    typeAndOk(*w, "0012345678");
    // Even when the lookup answers with a failing status row, the national code is kept and the
    // typed text stays in the box.
    EXPECT_EQ(exchangeValues().patient_nid, "0012345678");
    EXPECT_EQ(child(*w, "E_Search_Code")->text(), "0012345678");
}

TEST_F(KeypadKiosk, ANationalCancelNeedsStatus3AndSendsReason301) {
    national(true);
    test::FakeNationalService fake;
    // Status 3 lets the cancel go on: the removal carries reason 301 and the person's code, 1725
    // records the reason, 5511 is sent and the queue id is cleared.
    fake.answer<RDO_CODED_TEXT>("CIS_GetAppointmentStatus", [](RDO_CODED_TEXT& r) { setCodedText(r, "3", "HQS", "3"); });
    fake.answer<bool>("CIS_RemoveAppointment", [](bool& r) { r = true; });
    auto w = open();
    findAppointment(*w, "0012345678");
    ui.answers.enqueue(Interaction::Answer::Yes);
    button(*w, "BB_Cansel_Time")->click();
    const QStringList names = fake.names();
    ASSERT_TRUE(names.contains("CIS_RemoveAppointment"));
    const auto removal = fake.calls[names.lastIndexOf("CIS_RemoveAppointment")];
    EXPECT_EQ(removal.value("Reason.Coded_string"), "301");
    EXPECT_EQ(removal.value("Reason.Value"), "عدم امکان حضور بیمار");
    EXPECT_EQ(removal.value("PersonID.ID"), "0012345678");
    ASSERT_EQ(ofId("1725").size(), 1);
    EXPECT_TRUE(ofId("1725")[0].second.endsWith("'301'"));
    EXPECT_EQ(ofId("5511").size(), 1);
    EXPECT_EQ(ui.messages().last(), " وقت کنسل شد ");
    EXPECT_TRUE(exchangeValues().selected_TQ_ID.isEmpty());
}

TEST_F(KeypadKiosk, AnotherStatusCancelsNothing) {
    national(true);
    test::FakeNationalService fake;
    // With status 5, neither the national removal nor the local record 1725 happens.
    fake.answer<RDO_CODED_TEXT>("CIS_GetAppointmentStatus", [](RDO_CODED_TEXT& r) { setCodedText(r, "5", "HQS", "5"); });
    auto w = open();
    findAppointment(*w, "0012345678");
    ui.answers.enqueue(Interaction::Answer::Yes);
    button(*w, "BB_Cansel_Time")->click();
    EXPECT_FALSE(fake.names().contains("CIS_RemoveAppointment"));
    EXPECT_TRUE(ofId("1725").isEmpty());
}

TEST_F(KeypadKiosk, AnothersAppointmentIsRefused) {
    auto w = open();
    // The appointment belongs to another national code, so the cancel is refused before any
    // question, nothing is sent and timing 900 stays selected.
    findAppointment(*w, "0099999999");
    button(*w, "BB_Cansel_Time")->click();
    EXPECT_TRUE(ui.of("ask").isEmpty());
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(exchangeValues().selected_id_timeing, 900);
}

TEST_F(KeypadKiosk, ALocalCancelRecordsIt) {
    auto w = open();
    findAppointment(*w, "0012345678");
    ui.answers.enqueue(Interaction::Answer::Yes);
    // With the national service off, the local record 1725 starts with the code and timing id, and
    // the selected timing resets to 0.
    button(*w, "BB_Cansel_Time")->click();
    ASSERT_EQ(ofId("1725").size(), 1);
    EXPECT_TRUE(ofId("1725")[0].second.startsWith(Login_Session().withPrefix({"0012345678", "900"})));
    EXPECT_EQ(exchangeValues().selected_id_timeing, 0);
}

TEST_F(KeypadKiosk, APaidPersonIsRecordedWith1728) {
    // The fake POS answers ReturnCode 100, which the form records as paid; ReturnCode 51 below is
    // shown as a payment error.
    server.answerRoute("POST", "/pos", Reply::raw(R"({"ReturnCode":"100"})"));
    auto w = open();
    button(*w, "BB_Ok_0")->click();
    EXPECT_TRUE(child<QWidget>(*w, "Panel_Show_Person_Payment_Right")->isVisible());
    button(*w, "BB_Payment")->click();
    // The amount goes without group marks, taken from the "150,000" remainder.
    EXPECT_EQ(routed("/pos").value(0).body, R"({"ServiceCode":"1","Amount":"150000","PcID":"PC7"})");
    ASSERT_EQ(ofId("1728").size(), 1);
    EXPECT_EQ(ofId("1728")[0].second,
              Login_Session().withPrefix({"big_str", "41", "150000", "transact_payment_ok_details"}));
    EXPECT_TRUE(child<QWidget>(*w, "Panel_Select_Person_Right")->isVisible());
}

TEST_F(KeypadKiosk, ARefusalRecordsNothing) {
    server.answerRoute("POST", "/pos", Reply::raw(R"({"ReturnCode":"51"})"));
    auto w = open();
    button(*w, "BB_Ok_0")->click();
    button(*w, "BB_Payment")->click();
    EXPECT_TRUE(ofId("1728").isEmpty());
    EXPECT_EQ(ui.messages(), QStringList{"خطا در پرداخت"});
}

TEST_F(KeypadKiosk, TheListOfPersonsWhoOweNamesTheKioskNotTheWorkstation) {
    writeIni("Temp/self_select_payment_f/self_select_payment_f.ini", "Form",
             {{"Show_PageControl_0_TabSheet_P0_1", "-1"}});
    // The queued replies are used in order: the first payment succeeds and the second is refused.
    server.queueRoute("POST", "/pos", Reply::raw(R"({"ReturnCode":"100"})"));
    server.queueRoute("POST", "/pos", Reply::raw(R"({"ReturnCode":"51"})"));
    auto w = std::make_unique<Tself_select_payment_f>();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    QTabBar* tabs = child<QTabWidget>(*w, "PageControl_0")->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    ASSERT_TRUE(button(*w, "BB_Ok_0")->isVisible());
    // A paid person, then a refused payment: each goes back to the list.
    for (int attempt = 0; attempt < 2; ++attempt) {
        QTest::mouseClick(button(*w, "BB_Ok_0"), Qt::LeftButton);
        ASSERT_TRUE(button(*w, "BB_Payment")->isVisible());
        QTest::mouseClick(button(*w, "BB_Payment"), Qt::LeftButton);
    }
    EXPECT_EQ(ofId("1728").size(), 1);
    EXPECT_EQ(ui.messages(), QStringList{"خطا در پرداخت"});
    // At opening, after the payment and after the refusal.
    const QPair<QString, QString> kioskList{"1720", "'TOK','12','1','2','Machine_NUM','Machine_IP','mid'"};
    // 1720 is sent three times: on opening, after the payment and after the refusal.
    EXPECT_EQ(ofId("1720"), (QList<QPair<QString, QString>>(3, kioskList)));
    closeWithPassword(*w);
}

TEST_F(KeypadKiosk, LeavingNeedsThePasswordAndSendsNothing) {
    auto w = open();
    w->close();
    // A plain close is refused while no password has been given.
    EXPECT_TRUE(w->isVisible());
    closeWithPassword(*w);
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(server.requests().isEmpty());
    // Leaving writes the POS code 11 into the kiosk's settings file.
    EXPECT_EQ(IniFile(Tself_select_payment_f::settingsPath()).readString("Form", "c_pos"), "11");
}

} // namespace
