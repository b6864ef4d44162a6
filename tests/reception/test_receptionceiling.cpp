/*
 * Checks how a person's remaining insurance ceiling is read, how rows already in the reception
 * list use it up, and how pricing a new row caps the insurer share in the ceiling's slot. Each
 * test reads a one-record ceiling answer into a CeilingState through windowShown and then
 * applyRemainingCeiling. applySlotUsage then subtracts what the server already holds for each row.
 * priceRow prices a tariff against that state through a PricingContext that points at it. The
 * state stays bound to the person number it was read for, so pricing for another person ignores
 * it, and a new window either resets usage or clears the whole read.
 */
#include "reception/internal/receptionceiling.h"
#include "reception/internal/receptionpricing.h"

#include "core/session/session.h"
#include "tests/reception/receptiondatasets.h"

#include <QMap>
#include <gtest/gtest.h>

using namespace kv;
using namespace kv::test;

namespace {

// Turns a literal into Money so each expectation reads as the plain number.
Money m(const char* text) {
    return Money::fromText(QString::fromLatin1(text));
}

// A 2671 answer of one record.
std::unique_ptr<DataSet> ceilingAnswer(const QString& remain, const QString& slot, const QString& inForce,
                                       const QString& percent = QStringLiteral("0")) {
    // The record below lists the percent before the in-force flag, which follows this field order
    // rather than the order of the function's parameters.
    auto ds = tableOf({"remain_insura_ceiling", "c_insura_ceiling", "insura_p_person", "has_insura_ceiling"});
    ds->appendRecord({remain, slot, percent, inForce});
    return ds;
}

// windowShown must run first so the state is bound to cp before the answer is applied; addContext
// prices for person 7, which is the default here.
CeilingState readCeiling(const QString& remain, const QString& slot, const QString& inForce, int cp = 7) {
    CeilingState s;
    s.windowShown(cp);
    EXPECT_TRUE(applyRemainingCeiling(s, *ceilingAnswer(remain, slot, inForce), cp));
    return s;
}

using Held = QMap<QString, HeldShares>;

// Adapts a QMap to the per-row lookup that applySlotUsage expects. An id absent from the map
// yields nullopt, and the tests show such a row counts its shares whole.
void usage(CeilingState& s, const DataSet& rows, const Held& held) {
    applySlotUsage(s, rows, [&](const QString& id) -> std::optional<HeldShares> {
        if (held.contains(id))
            return held.value(id);
        return std::nullopt;
    });
}

// Derives the person's share as a_cost less the main share, and the payable as that less
// a_insura1. For example, tariffOf("1000000", "900000") gives a_person and cost of 100,000.
UnitTariff tariffOf(const char* a_cost, const char* a_insura, const char* a_insura1 = "0") {
    UnitTariff t;
    t.amounts.a_cost = m(a_cost);
    t.amounts.a_insura = m(a_insura);
    t.amounts.a_insura1 = m(a_insura1);
    t.amounts.a_person = t.amounts.a_cost - t.amounts.a_insura;
    t.amounts.cost = t.amounts.a_person - t.amounts.a_insura1;
    return t;
}

// With addMode true, the cap is the read remainder less usage; EditModeCapsAtTheEditRemainder
// turns it off so the cap is editRemainder instead.
PricingContext addContext(const CeilingState& s) {
    PricingContext c;
    c.ceiling = &s;
    c.personCp = 7;
    c.addMode = true;
    return c;
}

} // namespace

TEST(ReceptionCeiling, ReceptionRowsTakeTheirShareOfTheCeiling) {
    struct Case {
        const char* name;
        const char* storedId;   // id_reception of the row already in the list
        bool serverHoldsIt;     // 2673 answers 300,000 for it
        const char* usage;      // U0
        const char* a_cost;
        const char* tariffShare;
        const char* share;      // after the cap
        const char* a_person;
        const char* cost;
        bool capped;
    };
    // First case: usage of 300,000 leaves 700,000 of the 1,000,000, so the 900,000 share drops to
    // 700,000 and the person pays 300,000. Second case: the row's 300,000 less the server's
    // 300,000 is zero, so 900,000 fits under the whole ceiling. Third case: 1,200,000 is cut to
    // 1,000,000.
    const Case cases[] = {
        {"an unsaved row of 300,000 counts whole", "0", false, "300000", "1000000", "900000", "700000", "300000",
         "300000", true},
        {"a stored row the server holds at 300,000 counts nothing", "55", true, "0", "1000000", "900000",
         "900000", "100000", "100000", false},
        {"the cap is then the whole remainder", "55", true, "0", "1500000", "1200000", "1000000", "500000",
         "500000", true},
        {"a row the server answers nothing for counts whole", "56", false, "300000", "1000000", "900000",
         "700000", "300000", "300000", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CeilingState s = readCeiling(QStringLiteral("1000000"), QStringLiteral("0"), QStringLiteral("True"));
        auto rows = tableOf(receptionRowFields());
        addRow(*rows, {{"id_reception", c.storedId}, {"a_insura", "300000"}, {"vo", "1"}});
        Held held;
        if (c.serverHoldsIt)
            held.insert(QString::fromLatin1(c.storedId), HeldShares{m("300000"), Money(), Money()});
        usage(s, *rows, held);
        EXPECT_EQ(s.usage[0], m(c.usage));
        // The box shows the remainder less the usage of the ceiling's slot, so 700,000 or
        // 1,000,000 here.
        EXPECT_EQ(s.boxText, ceilingBoxText(m("1000000") - m(c.usage)));

        // With quantity 1 and an empty current row, the tariff amounts pass through unchanged, so
        // only the cap can alter them.
        const PricedRow p = priceRow(tariffOf(c.a_cost, c.tariffShare), 1, RowAmounts{}, addContext(s));
        EXPECT_EQ(p.amounts.a_insura, m(c.share));
        EXPECT_EQ(p.amounts.a_person, m(c.a_person));
        EXPECT_EQ(p.amounts.cost, m(c.cost));
        EXPECT_EQ(p.capped, c.capped);
    }
}

TEST(ReceptionCeiling, CeilingReadBySlot) {
    struct Case {
        const char* name;
        const char* slot;
        const char* inForce;
        QString label;
        bool red;
        const char* remaining;
        const char* box;
        bool caps;
    };
    // The in-force flag is accepted as True, Y or true. False still fills the label and amounts
    // but leaves capsShares false. An unknown slot such as 5 gives a red label and zero remaining.
    const Case cases[] = {
        {"main insurer", "0", "True", QStringLiteral(" دارای مانده سقف از بیمه اصلی "), false, "1000000",
         "1,000,000", true},
        {"second insurer", "1", "Y", QStringLiteral("دارای مانده سقف از بیمه 1 "), false, "1000000", "1,000,000",
         true},
        {"third insurer", "2", "true", QStringLiteral(" دارای مانده سقف از بیمه 2 "), false, "1000000",
         "1,000,000", true},
        {"not in force: shown, never capped", "0", "False", QStringLiteral(" دارای مانده سقف از بیمه اصلی "),
         false, "1000000", "1,000,000", false},
        {"no slot", "5", "True", QStringLiteral(" عدم وجود سقف بیمه "), true, "0", "0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CeilingState s =
            readCeiling(QStringLiteral("1,000,000"), QString::fromLatin1(c.slot), QString::fromLatin1(c.inForce));
        EXPECT_EQ(s.labelText, c.label);
        EXPECT_EQ(s.labelRed, c.red);
        EXPECT_EQ(s.remaining, m(c.remaining));
        EXPECT_EQ(s.editRemainder, m(c.remaining));
        EXPECT_EQ(s.boxText, QString::fromLatin1(c.box));
        EXPECT_EQ(s.capsShares(), c.caps);
        // Each slot share is 2,000,000, which is above the 1,000,000 remainder, so whichever slot
        // the ceiling names is capped whenever capsShares holds.
        UnitTariff t = tariffOf("9000000", "2000000", "2000000");
        t.amounts.a_insura2 = m("2000000");
        EXPECT_EQ(priceRow(t, 1, RowAmounts{}, addContext(s)).capped, c.caps);
    }
}

TEST(ReceptionCeiling, OnlyTheSlotsShareIsCapped) {
    const CeilingState s = readCeiling(QStringLiteral("1000000"), QStringLiteral("1"), QStringLiteral("True"));
    UnitTariff t = tariffOf("5000000", "2000000", "2000000");
    t.amounts.a_insura2 = m("2000000");
    const PricedRow p = priceRow(t, 1, RowAmounts{}, addContext(s));
    EXPECT_EQ(p.amounts.a_insura, m("2000000"));
    // Slot 1: a_insura1 falls from 2,000,000 to 1,000,000, while the main and third shares pass
    // untouched, which gives a cost of 5,000,000 − 2,000,000 − 1,000,000 − 2,000,000.
    EXPECT_EQ(p.amounts.a_insura1, m("1000000"));
    EXPECT_EQ(p.amounts.a_insura2, m("2000000"));
    EXPECT_EQ(p.amounts.a_person, m("3000000")); // a_cost − a_insura
    EXPECT_EQ(p.amounts.cost, Money()); // 5,000,000 less the three shares
    // The box: the edit-mode remainder less the capped share.
    EXPECT_EQ(p.boxText, QStringLiteral("0"));
}

TEST(ReceptionCeiling, EditModeCapsAtTheEditRemainder) {
    CeilingState s = readCeiling(QStringLiteral("1000000"), QStringLiteral("0"), QStringLiteral("True"));
    s.editRemainder = m("400000"); // set when a stored row was taken back
    PricingContext c = addContext(s);
    c.addMode = false;
    // Add mode is off, so the cap is editRemainder, 400,000, not the 1,000,000 read, and the box
    // shows 400,000 − 400,000.
    const PricedRow p = priceRow(tariffOf("1000000", "900000"), 1, RowAmounts{}, c);
    EXPECT_EQ(p.amounts.a_insura, m("400000"));
    EXPECT_EQ(p.boxText, QStringLiteral("0"));
}

TEST(ReceptionCeiling, AUsedUpCeilingLeavesTheInsurerNothingRatherThanANegativeShare) {
    CeilingState s = readCeiling(QStringLiteral("100000"), QStringLiteral("0"), QStringLiteral("True"));
    s.usage[0] = m("300000");
    // The remainder of 100,000 less usage of 300,000 would be −200,000. The share is clamped at
    // zero instead, and the person carries the whole 1,000,000.
    const PricedRow p = priceRow(tariffOf("1000000", "900000"), 1, RowAmounts{}, addContext(s));
    EXPECT_EQ(p.amounts.a_insura, Money());
    EXPECT_EQ(p.amounts.a_person, m("1000000"));
}

TEST(ReceptionCeiling, TheStateBelongsToThePersonItWasReadFor) {
    CeilingState s = readCeiling(QStringLiteral("1000000"), QStringLiteral("0"), QStringLiteral("True"), 7);
    s.usage[0] = m("1");
    // Pricing for another person never uses it.
    PricingContext other = addContext(s);
    other.personCp = 8;
    // personCp 8 differs from the 7 the state was read for, so the 2,000,000 share passes uncapped
    // even though usage is set.
    EXPECT_FALSE(priceRow(tariffOf("3000000", "2000000"), 1, RowAmounts{}, other).capped);

    // A window for the same person keeps the read but starts the usage anew.
    s.windowShown(7);
    // The read stays in force, but usage[0], which was set to 1, is cleared and the label goes
    // back to "--".
    EXPECT_TRUE(s.capsShares());
    EXPECT_EQ(s.usage[0], Money());
    EXPECT_EQ(s.labelText, QStringLiteral("--"));
    // A window for another person starts with no ceiling at all.
    s.windowShown(8);
    // A window for a new person clears the remainder and rebinds the state to that person.
    EXPECT_FALSE(s.capsShares());
    EXPECT_EQ(s.remaining, Money());
    EXPECT_EQ(s.personCp, 8);
}

TEST(ReceptionCeiling, ARefusedReadKeepsThePreviousState) {
    CeilingState s = readCeiling(QStringLiteral("1000000"), QStringLiteral("0"), QStringLiteral("True"));
    // A status table with s_result 0 arrives instead of a ceiling record, and both readers refuse
    // it.
    auto status = tableOf({"s_result", "s_message", "s_param"});
    status->appendRecord({"0", "refused", ""});
    EXPECT_FALSE(applyRemainingCeiling(s, *status, 7));
    EXPECT_EQ(s.remaining, m("1000000"));
    EXPECT_TRUE(s.capsShares());
    EXPECT_FALSE(heldSharesFromAnswer(*status));
}

TEST(ReceptionCeiling, ReadConditionsAndParameters) {
    struct Case {
        const char* name;
        CeilingRequest request;
        bool allowed;
    };
    // A request holds a person, an insurer, a sub-insurer and a date. A zero in any of the first
    // three, or a date without two-digit month and day, forbids the read.
    const Case cases[] = {
        {"all given", {7, 3, 4, QStringLiteral("1403/01/15")}, true},
        {"no person", {0, 3, 4, QStringLiteral("1403/01/15")}, false},
        {"no insurer", {7, 0, 4, QStringLiteral("1403/01/15")}, false},
        {"no sub-insurer", {7, 3, 0, QStringLiteral("1403/01/15")}, false},
        {"a short date", {7, 3, 4, QStringLiteral("1403/1/15")}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ceilingReadAllowed(c.request), c.allowed);
    }
    LoginSession session;
    session.userCode = 12;
    // The parameter text quotes each value: the four request fields, then four empty ones, then
    // the session's user code.
    EXPECT_EQ(remainingCeilingParam(cases[0].request, session), "'7','3','4','1403/01/15','','','','','12'");
    EXPECT_EQ(heldSharesParam(QStringLiteral("55"), session), "'55','12'");
}

TEST(ReceptionCeiling, ShareEdits) {
    CeilingState s = readCeiling(QStringLiteral("1000000"), QStringLiteral("0"), QStringLiteral("True"));
    s.usage[0] = m("300000");
    // With usage of 300,000, typing 200,000 into the ceiling's slot leaves 1,000,000 − 300,000 −
    // 200,000 = 500,000. A false flag, another slot or empty text each yield nullopt.
    EXPECT_EQ(ceilingBoxWhileTyping(s, 0, QStringLiteral("200,000"), true), QStringLiteral("500,000"));
    EXPECT_EQ(ceilingBoxWhileTyping(s, 0, QStringLiteral("200000"), false), std::nullopt);
    EXPECT_EQ(ceilingBoxWhileTyping(s, 1, QStringLiteral("200000"), true), std::nullopt);
    EXPECT_EQ(ceilingBoxWhileTyping(s, 0, QString(), true), std::nullopt);

    RowAmounts r;
    r.a_insura = m("800000");
    r.a_insura1 = m("800000");
    // Slot 1 is not the ceiling's slot, so its 800,000 is left alone. In slot 0, the 800,000
    // exceeds the 700,000 still free and is cut, returning true.
    EXPECT_FALSE(capShareOnLeave(r, s, 1));
    EXPECT_EQ(r.a_insura1, m("800000"));
    EXPECT_TRUE(capShareOnLeave(r, s, 0));
    EXPECT_EQ(r.a_insura, m("700000"));
    EXPECT_FALSE(capShareOnLeave(r, s, 0)); // at the limit it stays
}

TEST(ReceptionCeiling, SlotUsageCountsWhatTheEditorChangedOfAStoredRow) {
    CeilingState s = readCeiling(QStringLiteral("1000000"), QStringLiteral("1"), QStringLiteral("True"));
    s.editRemainder = m("123");
    auto rows = tableOf(receptionRowFields());
    addRow(*rows, {{"id_reception", "55"}, {"a_insura", "300000"}, {"a_insura1", "250000"}, {"vo", "1"}});
    addRow(*rows, {{"id_reception", "0"}, {"a_insura2", "10000"}, {"vo", "2"}});
    QStringList asked;
    // The lookup records each id it is asked for, so the test can check that every row is looked
    // up in list order, the unsaved one with id 0 included.
    applySlotUsage(s, *rows, [&](const QString& id) -> std::optional<HeldShares> {
        asked << id;
        if (id == "55")
            return HeldShares{m("100000"), m("50000"), Money()};
        return std::nullopt;
    });
    EXPECT_EQ(asked, (QStringList{"55", "0"})); // one 2673 per row, in list order
    // Row 55 counts only what exceeds its held shares: 300,000 − 100,000 and 250,000 − 50,000. The
    // unsaved row counts its 10,000 whole in slot 2.
    EXPECT_EQ(s.usage[0], m("200000"));
    EXPECT_EQ(s.usage[1], m("200000"));
    EXPECT_EQ(s.usage[2], m("10000"));
    EXPECT_EQ(s.boxText, "800,000");        // R less the slot's usage
    EXPECT_EQ(s.editRemainder, m("123"));   // L is left alone
    EXPECT_EQ(s.labelText, QStringLiteral("دارای مانده سقف از بیمه 1 "));

    // An empty row list changes nothing.
    auto none = tableOf(receptionRowFields());
    // A null lookup is passed here; with no rows it is never called, and the usage keeps its
    // earlier values.
    applySlotUsage(s, *none, nullptr);
    EXPECT_EQ(s.usage[1], m("200000"));
}
