/*
 * Tests the reception rules that turn a user's permission codes into read-only flags for money and
 * header controls, decide when a row may be taken back, and run the client-side row checks. The
 * free tests give each rule function a HoldsCode predicate built from a fixed code list. RowChecks
 * builds three tables: an editor row, one insurance card record and a services table. It also
 * answers server checks 3615 and 3618 with status "1", so the default row passes and each test
 * changes only the piece it is about. Every row check goes through clientRowChecks, which returns
 * one outcome whose message gathers every failure.
 */
#include "core/session/permissions.h"
#include "reception/internal/receptionmodel.h"
#include "reception/internal/receptionrules.h"
#include "tests/reception/receptionfixture.h"

using namespace kv;
using namespace kv::test;

namespace {

// The predicate answers true only for the listed codes. The list is captured by value, so the
// predicate stays usable after the initializer list is gone.
HoldsCode holding(std::initializer_list<int> codes) {
    QList<int> held(codes);
    return [held](int code) { return held.contains(code); };
}

class RowChecks : public ReceptionTest {
protected:
    void SetUp() override {
        ReceptionTest::SetUp();
        defineRowFields(editor, true);
        editor.open();
        editor.append();
        set(editor, {{"c_insura", "1"}, {"c_insura_sub", "11"}, {"cs", "101"}, {"a_cost", "200000"},
                     {"a_insura", "140000"}, {"cost", "60000"}, {"cp_den_lab", "0"}});
        // The card's tday equals context.serverDate. The ceiling-day test depends on that: moving
        // tday one day earlier makes the 1558 condition fail.
        for (const char* f : {"c_insura", "c_insura_sub", "n_insura", "insura_ceiling",
                              "continue_when_insura_ceiling_finished", "tday"})
            card.addField(QString::fromLatin1(f));
        card.open();
        card.appendRecord({"1", "11", "Azad", "True", "False", "1402/05/10"});
        // Service 101, the one the editor uses, is marked lab False. That is why a nonzero
        // cp_den_lab on this row is cleared in EveryFailureIsGatheredInOneMessage.
        services.addField("cs");
        services.addField("lab");
        services.open();
        services.appendRecord({"101", "False"});
        services.appendRecord({"201", "True"});
        // Both checks pass by default. A test that overrides one of them gets a message naming
        // both ids, as "3615 OR 3618".
        for (int id : {3615, 3618})
            server.answerStatus(id, "1");
        context.serverDate = "1402/05/10";
    }

    // A dataset in Browse is put into edit first so the values land on its current record.
    // Datasets already being edited or inserted are written as they are. Posting is left to the
    // caller, as the card test does after changing tday.
    static void set(DataSet& ds, const QList<QPair<QString, QString>>& values) {
        if (ds.state() == DataSet::State::Browse)
            ds.edit();
        for (const auto& [f, v] : values)
            ds.fieldByName(f).setAsString(v);
    }

    // The default typed code matches the editor's cs of 101. The 'h' and 'r' arguments are fixed,
    // and each test's changes to context reach the checks through this call.
    RowCheckOutcome check(const QString& typedCs = "101") {
        return clientRowChecks(editor, card, services, typedCs, "'h'", "'r'", context);
    }

    DataSet editor, card, services;
    RowCheckContext context;
};

} // namespace

// With 8203 and 8314, only a_cost among the listed money fields is editable. With only 8315,
// payment, insura_p_person and a_insura open up while a_cost and the tax percent stay read-only.
TEST(ReceptionRights, MoneyFieldsFollowTheirOwnCodesAfterTheReadOnlyRestriction) {
    const auto readOnly = moneyFieldReadOnly(holding({8203, 8314}));
    EXPECT_FALSE(readOnly.value("DBE_a_cost"));
    EXPECT_TRUE(readOnly.value("DBE_a_insura"));
    EXPECT_TRUE(readOnly.value("DBE_payment"));
    EXPECT_TRUE(readOnly.value("DBE_a_person"));

    const auto open = moneyFieldReadOnly(holding({8315}));
    EXPECT_FALSE(open.value("DBE_payment"));
    EXPECT_FALSE(open.value("DBE_insura_p_person"));
    EXPECT_FALSE(open.value("DBE_a_insura"));
    EXPECT_TRUE(open.value("DBE_a_cost"));
    EXPECT_TRUE(open.value("E_a_tax_perc")); // 8386 decides it after 8203
}

// 82031 begins with the digits of 8203 but must not count as 8203. The permission table pointer is
// cleared at the end so later tests never read this table.
TEST(ReceptionRights, RightsAreHeldOnlyByTheirExactCode) {
    ReceptionTest::fill(mainTables().CDS_users_permission, {"c_permission"}, {{"82031"}, {"8204"}});
    programState().permissionSet = &mainTables().CDS_users_permission;
    const HoldsCode holds = [](int code) { return hasPermission(code); };
    EXPECT_FALSE(moneyFieldReadOnly(holds).value("DBE_payment"));
    EXPECT_TRUE(moneyColumnsHidden(holds));
    programState().permissionSet = nullptr;
}

// Equal reception and server days make cp_expert read-only under 8303. On another day it and its
// search edit stay editable while sdate is read-only. With 8306 and empty dates, the insurance sub
// combo stays editable.
TEST(ReceptionRights, HeaderControlsAfterEditFollowTheReceptionDay) {
    const auto today = headerEditReadOnly(holding({8303}), "1402/05/10", "1402/05/10");
    EXPECT_TRUE(today.value("DBE_cp_expert"));
    const auto otherDay = headerEditReadOnly(holding({8303}), "1402/05/09", "1402/05/10");
    EXPECT_FALSE(otherDay.value("DBE_cp_expert"));
    EXPECT_FALSE(otherDay.value("E_Search_Expert"));
    EXPECT_TRUE(otherDay.value("DBE_sdate"));
    EXPECT_FALSE(headerEditReadOnly(holding({8306}), "", "").value("DBLCB_n_insura_sub"));
}

TEST(ReceptionRights, TakingARowBack) {
    struct Case {
        const char* name;
        std::initializer_list<int> codes;
        bool cash;
        const char* date;
        const char* refusal; // start of the message; empty when allowed
    };
    const Case cases[] = {
        {"cash without 8323 wins over a missing day right", {}, true, "1402/05/10", " عدم مجوز ویرایش بعد از صندوق "},
        {"today needs 8321", {8322}, false, "1402/05/10", " عدم مجوز ویرایش در روز جاری "},
        {"another day needs 8322", {8321}, false, "1402/05/09", "  عدم مجوز ویرایش غیر روز جاری "},
        {"today with 8321", {8321}, false, "1402/05/10", ""},
        {"cash with 8323 and 8322", {8323, 8322}, true, "1402/05/09", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The server date is fixed at 1402/05/10, so a case with that date is on the current day
        // and any other date is not.
        const QString refusal = rowTakeBackRefusal(holding(c.codes), c.cash, c.date, "1402/05/10");
        // An empty refusal starts with the terminating zero, so the allowed branch runs.
        // startsWith is used because a refusal may go on past the listed text.
        if (*c.refusal)
            EXPECT_TRUE(refusal.startsWith(QString::fromUtf8(c.refusal))) << qPrintable(refusal);
        else
            EXPECT_TRUE(refusal.isEmpty()) << qPrintable(refusal);
    }
}

// Round one: 3616 fails softly and the user answers No, so the call returns false after one
// question and 3617 is never sent. Round two: 3616 passes and 3617 fails, so a Yes answer lets it
// pass with both ids sent.
TEST_F(RowChecks, ASoftCheckFailureAsksOnceAndTheSecondCheckIsSkipped) {
    server.answerStatus(3616, "0", "soft");
    ui.answers.enqueue(Interaction::Answer::No);
    EXPECT_FALSE(passSoftRowChecks("'h'", "'r'"));
    EXPECT_EQ(sentIds(), QStringList{"3616"});
    EXPECT_EQ(ui.of("ask").size(), 1);

    // Only the server's request log is cleared; the ui log keeps the first question, which is why
    // the ask count reaches 2.
    server.clearRequests();
    server.answerStatus(3616, "1");
    server.answerStatus(3617, "0", "soft row");
    ui.answers.enqueue(Interaction::Answer::Yes);
    EXPECT_TRUE(passSoftRowChecks("'h'", "'r'"));
    EXPECT_EQ(sentIds(), (QStringList{"3616", "3617"}));
    EXPECT_EQ(ui.of("ask").size(), 2);
}

TEST_F(RowChecks, ARowThatPassesRaisesNoMessage) {
    EXPECT_TRUE(check().passed()) << qPrintable(check().message);
    EXPECT_TRUE(ui.of("ask").isEmpty());
}

TEST_F(RowChecks, EveryFailureIsGatheredInOneMessage) {
    server.answerStatus(3615, "0", "server says no");
    set(editor, {{"cost", ""}, {"cp_den_lab", "31"}});
    // Slot 0 has 100000 left, below the editor's a_insura of 140000. That adds the ceiling failure
    // to the server refusal, the empty cost and the laboratory clash.
    context.ceiling = {true, 0, Money::fromWhole(100000)};
    const RowCheckOutcome out = check();
    EXPECT_FALSE(out.passed());
    EXPECT_TRUE(out.message.startsWith(" خطا از سمت مرکز کنترل سمت سرور \n\r3615 OR 3618"));
    EXPECT_TRUE(out.message.contains(" قابل پرداخت مقدار نگرفته است \n\r"));
    EXPECT_TRUE(out.message.contains("  مقدار بیمه اصلی بیشتر از مانده سقف است \n\r"));
    EXPECT_TRUE(out.message.endsWith(" لابراتوار خالی میشود "));
    // The laboratory a service must not have is cleared.
    EXPECT_EQ(editor.value(u"cp_den_lab"), "0");
    EXPECT_TRUE(out.focusLab);
}

// Slot 1 compares only a_insura1. 500 against 1000 passes even though the row's a_insura of 140000
// is far above the slot's remainder.
TEST_F(RowChecks, OnlyTheCeilingSlotShareIsLookedAt) {
    context.ceiling = {true, 1, Money::fromWhole(1000)};
    set(editor, {{"a_insura1", "500"}});
    EXPECT_TRUE(check().passed()) << qPrintable(check().message);
    // A slot share used up stops the row while the person may not go on without it.
    set(editor, {{"a_insura1", "0"}});
    EXPECT_TRUE(check().message.startsWith(" عدم امکان ادامه با این بیمه بعلت اتمام سقف \n\r"));
}

TEST_F(RowChecks, TheCeilingConditionHoldsUpToTheLastDayOfTheSettings) {
    // 1558 answers that a ceiling condition applies. The row still passes while the card's tday is
    // the server day. Once tday is a day earlier, the message names the request and field.
    // ceilingDayValid shows the same rule on its own.
    server.answerRows(1558, {{{"insura_ceiling_condition", "True"}}});
    EXPECT_TRUE(check().passed()) << qPrintable(check().message);
    set(card, {{"tday", "1402/05/09"}});
    card.post();
    const QString message = check().message;
    EXPECT_TRUE(message.contains("1558\rinsura_ceiling_condition")) << qPrintable(message);
    EXPECT_TRUE(ceilingDayValid("1402/05/10", "1402/05/10"));
    EXPECT_FALSE(ceilingDayValid("1402/05/09", "1402/05/10"));
}

TEST_F(RowChecks, ADifferentFileInsurerIsAskedAbout) {
    set(editor, {{"c_insura", "2"}, {"c_insura_sub", "21"}});
    ui.answers.enqueue(Interaction::Answer::No);
    const QString message = check().message;
    ASSERT_EQ(ui.of("ask").size(), 1);
    EXPECT_TRUE(ui.of("ask").at(0).startsWith("  بیمه پرونده  :  Azad\n\r"));
    EXPECT_EQ(message, "  بیمه پرونده شخص با بیمه انتخابی متفاوت است \n\r");
}
