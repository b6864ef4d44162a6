/*
 * Checks the single-line desk helpers: the value layouts of the cash, deposit, settlement,
 * shortcut, package, quick-payment and row-menu parameters, the deposit walk that settles rows
 * from a running remainder, the deposit shift when a row is marked, the POS amount and the debt
 * offer, and reading a visit prescription answer. Builders that take the shared prefix start their
 * own values at index 7. fillLine fills text fields with their own names, so a value's position
 * shows which field it came from.
 */
#include "receptionforms/internal/singlelinedeskrules.h"
#include "receptionforms/internal/singlelinerules.h"
#include "tests/support/formtest.h"

#include <gtest/gtest.h>

using namespace kv;
using kv::test::FormTest;

namespace {

// Seven values that the prefix-taking builders copy in front of their own.
const QString prefix = QStringLiteral("'TOK','12','1','2','PC','Machine#IP','mid'");
// Workstation values are sent in this same order by every builder here that takes ws.
const Workstation ws{QStringLiteral("mid"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("12")};

QStringList values(const QString& param) {
    return FormTest::paramValues(param);
}

// A line with every value told apart by its text.
void fillLine(DataSet& row) {
    addSingleLineFields(row);
    row.open();
    row.append();
    // Only Text fields get the bracketed name; the other fields are set below.
    for (int i = 0; i < row.fieldCount(); ++i) {
        const QString name = row.fieldDef(i).name;
        if (row.fieldDef(i).type == FieldType::Text)
            row.fieldByName(name).setAsString(QStringLiteral("<") + name + QStringLiteral(">"));
    }
    // These key fields all get 3, so a 3 in a layout marks one of them.
    for (const char* f : {"c_insura", "c_insura_sub", "cp_expert", "cp_technician", "cc", "ccs", "cs", "c_kind",
                          "c_pay", "c_bnk"})
        row.fieldByName(QString::fromLatin1(f)).setAsString(QStringLiteral("3"));
    // a_cost keeps a decimal part, so the tests can check that it reaches the parameter with a
    // point.
    row.fieldByName(u"a_cost").setAsString(QStringLiteral("1500.5"));
    row.fieldByName(u"cost").setAsString(QStringLiteral("1200"));
    row.fieldByName(u"payment").setAsString(QStringLiteral("700"));
    row.fieldByName(u"expert_perc").setAsString(QStringLiteral("12.5"));
    row.fieldByName(u"onum").setAsString(QStringLiteral("2"));
}

} // namespace

// Each cash builder has its own layout. personBoxesParam trims every box, deposits and deposit
// links put the key first with four empties, reception links put it third, and settleRowParam adds
// a fixed 0 after its first value.
TEST(SingleLineDeskRules, CashParametersKeepTheirOwnLayouts) {
    struct Case {
        QString param;
        QStringList expected;
    };
    const QString user = QStringLiteral("12");
    const Case cases[] = {
        {personBoxesParam(QStringLiteral(" 0012 "), QStringLiteral(" Ali"), QStringLiteral("Rezaei "), QString(), user),
         {"0012", "Ali", "Rezaei", "", "12"}},
        {depositsParam(77, user), {"77", "", "", "", "12"}},
        {depositLinksParam(QStringLiteral("9"), user), {"9", "", "", "", "12"}},
        {receptionLinksParam(QStringLiteral("511"), user), {"", "", "511", "", "12"}},
        {cashRowsParam(77, user), {"77", "", "12"}},
        {settleRowParam(77, QStringLiteral("511"), QStringLiteral("9"), QStringLiteral("1402/05/10"), user),
         {"77", "0", "511", "9", "1402/05/10", "12"}},
        {settleAutomaticallyParam(77, QStringLiteral("1402/05/09"), user), {"77", "1402/05/09", "12"}},
        {depositDeleteParam(QStringLiteral("9"), user), {"9", "12"}},
        {settlementDeleteParam(QStringLiteral("9"), QStringLiteral("4"), QStringLiteral("511"),
                               QStringLiteral("1402/05/10"), user),
         {"9", "4", "511", "1402/05/10", "12"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(values(c.param), c.expected) << c.param.toStdString();

    // depositInsertParam adds 8 values after the prefix, with an empty slot before the user.
    // settleAmountParam adds 6 after it, with a fixed 0 second, and ends without the user.
    const QStringList deposit = values(depositInsertParam(prefix, 77, QStringLiteral("5000"), QStringLiteral("1402/05/10"),
                                                          QStringLiteral("10:20:30"), QStringLiteral("1"),
                                                          QStringLiteral("2"), user));
    ASSERT_EQ(deposit.size(), 15);
    EXPECT_EQ(deposit.mid(7), (QStringList{"77", "5000", "1402/05/10", "10:20:30", "1", "2", "", "12"}));
    const QStringList partial = values(settleAmountParam(prefix, 77, QStringLiteral("511"), QStringLiteral("9"),
                                                         QStringLiteral("300"), QStringLiteral("1402/05/10")));
    ASSERT_EQ(partial.size(), 13);
    EXPECT_EQ(partial.first(), QStringLiteral("TOK"));
    EXPECT_EQ(partial.mid(7), (QStringList{"77", "0", "511", "9", "300", "1402/05/10"}));
}

// walkDeposit goes through the rows in order, settles each one whose cost fits in what remains,
// subtracts it, and lists the rest as uncovered. With 1000 and costs 600, 500 and 400: 600 fits
// and leaves 400, 500 does not fit, 400 fits and leaves 0. Grouped text like 1,100 is read as a
// number, and an unreadable remain or cost gives only the unreadable flag.
TEST(SingleLineDeskRules, TheDepositWalkKeepsARunningRemainder) {
    struct Case {
        const char* remain;
        QList<MarkedRow> rows;
        QStringList settle;
        QStringList uncovered;
        bool unreadable;
    };
    auto row = [](const char* id, const char* cost, const char* paid = "0") {
        return MarkedRow{QLatin1String(id), QLatin1String(cost), QLatin1String(paid)};
    };
    const Case cases[] = {
        {"1000", {row("1", "600"), row("2", "500")}, {"1"}, {"2"}, false},
        {"1,100", {row("1", "600"), row("2", "500")}, {"1", "2"}, {}, false},
        {"1000", {row("1", "600"), row("2", "500"), row("3", "400")}, {"1", "3"}, {"2"}, false},
        // Partly paid rows and rows without a cost are passed over without a word.
        {"1000", {row("1", "600", "100"), row("2", "0"), row("3", "1,000")}, {"3"}, {}, false},
        {"x", {row("1", "600")}, {}, {}, true},
        {"1000", {row("1", "6o0")}, {}, {}, true},
    };
    for (const Case& c : cases) {
        const DepositWalk w = walkDeposit(QLatin1String(c.remain), c.rows);
        EXPECT_EQ(w.settle, c.settle) << c.remain;
        EXPECT_EQ(w.uncovered, c.uncovered) << c.remain;
        EXPECT_EQ(w.unreadable, c.unreadable) << c.remain;
    }
    // The last uncovered id follows a \n\r pair at the end of the message.
    EXPECT_TRUE(uncoveredRowsMessage({"2"}).endsWith(QStringLiteral("\n\r2")));
}

// Marking adds the remain to the deposit and unmarking subtracts it: 100 + 1200 = 1300 and 100 −
// 1200 = −1100. A zero remain leaves the deposit as it was, and unreadable text gives no value.
TEST(SingleLineDeskRules, MarkingMovesTheDepositByTheRemain) {
    const Money start = Money::fromWhole(100);
    EXPECT_EQ(depositAfterMark(start, true, QStringLiteral("1,200")), Money::fromWhole(1300));
    EXPECT_EQ(depositAfterMark(start, false, QStringLiteral("1,200")), Money::fromWhole(-1100));
    EXPECT_EQ(depositAfterMark(start, true, QStringLiteral("0")), start);
    EXPECT_EQ(depositAfterMark(start, false, QStringLiteral("0")), start);
    EXPECT_FALSE(depositAfterMark(start, true, QStringLiteral("abc")).has_value());
}

// rapidPaymentParam gives 38 values: the id first, the five bracketed text fields at 11 to 15,
// a_cost at 16, and cost and payment at 29 and 30. Then come sdate, two key fields, descr, the two
// passed values and the user.
TEST(SingleLineDeskRules, QuickPaymentCarriesTheLineAsItStands) {
    DataSet row;
    fillLine(row);
    const QStringList v = values(rapidPaymentParam(77, row, QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("12")));
    ASSERT_EQ(v.size(), 38);
    EXPECT_EQ(v[0], QStringLiteral("77"));
    EXPECT_EQ(v.mid(11, 5), (QStringList{"<LNUM>", "<UR>", "<UL>", "<LL>", "<LR>"}));
    EXPECT_EQ(v[16], QStringLiteral("1500.5"));
    EXPECT_EQ(v[29], QStringLiteral("1200"));
    EXPECT_EQ(v[30], QStringLiteral("700"));
    EXPECT_EQ(v.mid(31), (QStringList{"<sdate>", "3", "3", "<descr>", "1", "2", "12"}));

    struct Pos {
        const char* payment;
        const char* cost;
        qint64 expected;
    };
    // posAmount uses the typed payment when it reads as 1 or more, grouping included, so 2,500
    // gives 2500. A payment of 0.5, 0 or nothing falls back to the cost of 1800.
    for (const Pos& p : {Pos{"0.5", "1800", 1800}, Pos{"1", "1800", 1}, Pos{"2,500", "1800", 2500},
                         Pos{"0", "1800", 1800}, Pos{"", "1800", 1800}})
        EXPECT_EQ(posAmount(QLatin1String(p.payment), QLatin1String(p.cost)), Money::fromWhole(p.expected)) << p.payment;

    // payableWithDebt adds the payable 180 and the earlier debt 1,000 into 1180 and asks with the
    // three amounts grouped; unreadable debt text gives no offer.
    const std::optional<DebtOffer> offer = payableWithDebt(QStringLiteral("180"), QStringLiteral("1,000"));
    ASSERT_TRUE(offer);
    EXPECT_EQ(offer->total, Money::fromWhole(1180));
    EXPECT_EQ(offer->question, QStringLiteral("  مبلغ قابل پرداخت  \n\r\n\r180\n\r\n\r بدهی از قبل  \n\r\n\r1,000\n\r\n\r"
                                              " مانده \n\r\n\r1,180\n\r\n\r جایگزین شود ؟ "));
    EXPECT_FALSE(payableWithDebt(QStringLiteral("180"), QStringLiteral("1.000.0")).has_value());
}

TEST(SingleLineDeskRules, ReadyMadeLinesAndTheSelectableInsert) {
    DataSet row;
    fillLine(row);
    row.fieldByName(u"a_cost").setAsString(QStringLiteral("1500.5"));
    // lineSummary trims the note and joins the parts with fixed spacing, keeping a slot for the
    // empty part.
    const QString summary = lineSummary(QStringLiteral(" note "), QStringLiteral("Visit"), QStringLiteral("Dr"),
                                        QStringLiteral("Tamin"), QStringLiteral("Main"), QString(),
                                        QStringLiteral("Cash"), QStringLiteral("Bank"));
    EXPECT_EQ(summary, QStringLiteral("note  -  Visit  -  Dr  -   Tamin   -   Main   -     -    Cash  -   Bank"));

    // addShortcutParam gives 38 values, starting with a key field and ending with the summary and
    // the four workstation values. addToPackageParam is the package id followed by exactly those
    // values.
    const QStringList shortcut = values(addShortcutParam(row, summary, ws));
    ASSERT_EQ(shortcut.size(), 38);
    EXPECT_EQ(shortcut[0], QStringLiteral("3"));
    EXPECT_EQ(shortcut.mid(33), (QStringList{summary, "mid", "1", "2", "12"}));
    const QStringList package = values(addToPackageParam(QStringLiteral("40"), row, summary, ws));
    ASSERT_EQ(package.size(), 39);
    EXPECT_EQ(package[0], QStringLiteral("40"));
    EXPECT_EQ(package.mid(1, 38), shortcut);

    // insertShortcutParam appends three values after the prefix, and insertPackageParam and
    // keyWithWorkstationParam put the workstation values after their keys.
    EXPECT_EQ(values(insertShortcutParam(prefix, QStringLiteral("5"), 77, QStringLiteral("3"))),
              (QStringList{"TOK", "12", "1", "2", "PC", "Machine#IP", "mid", "5", "77", "3"}));
    EXPECT_EQ(values(insertPackageParam(QStringLiteral("40"), 77, ws)), (QStringList{"40", "77", "mid", "1", "2", "12"}));
    EXPECT_EQ(values(keyWithWorkstationParam(QStringLiteral("5"), ws)), (QStringList{"5", "mid", "1", "2", "12"}));

    // Amounts and percentages a locale wrote with "/" go with ".".
    row.fieldByName(u"a_insura").setAsString(QStringLiteral("10"));
    // selectableInsertParam gives 42 values: the id first, the two passed values at 7 and 10,
    // a_cost at 16, expert_perc with its point at 34, and descr followed by the workstation's last
    // three values.
    const QStringList selectable = values(selectableInsertParam(77, row, QStringLiteral("9"), QStringLiteral("2"), ws));
    ASSERT_EQ(selectable.size(), 42);
    EXPECT_EQ(selectable[0], QStringLiteral("77"));
    EXPECT_EQ(selectable[7], QStringLiteral("9"));
    EXPECT_EQ(selectable[10], QStringLiteral("2"));
    EXPECT_EQ(selectable[16], QStringLiteral("1500.5"));
    EXPECT_EQ(selectable[34], QStringLiteral("12.5"));
    EXPECT_EQ(selectable.mid(38), (QStringList{"<descr>", "1", "2", "12"}));

    // shortcutCount keeps a whole number as typed and falls back to 1 for text, an empty box or a
    // fraction.
    for (auto [typed, kept] : {std::pair{"3", "3"}, std::pair{"x", "1"}, std::pair{"", "1"}, std::pair{"2.5", "1"}})
        EXPECT_EQ(shortcutCount(QLatin1String(typed)), QLatin1String(kept)) << typed;
}

// The row holds only the fields listed, so the layout is checked without the rest of the line.
// Slash decimals in a_cost and technician_perc become points, while sdate keeps its slashes.
TEST(SingleLineDeskRules, SlashDecimalsOfTheSelectableInsertBecomeDots) {
    DataSet row;
    row.addField(QStringLiteral("descr"));
    for (const char* f : {"c_insura", "c_insura_sub", "cp_expert", "cp_technician", "cc", "ccs", "c_kind", "inum",
                          "LNUM", "UR", "UL", "LL", "LR", "a_cost", "a_insura", "a_person", "a_insura1",
                          "a_insura2", "a_discount", "a_discount1", "a_discount2", "a_differ", "a_tax", "a_expert",
                          "a_lab", "a_help", "cost", "payment", "sdate", "c_pay", "c_bnk", "expert_perc",
                          "expert_ser_perc", "technician_perc", "technician_ser_perc"})
        row.addField(QLatin1String(f));
    row.open();
    row.append();
    row.fieldByName(u"a_cost").setAsString(QStringLiteral("12/5"));
    row.fieldByName(u"technician_perc").setAsString(QStringLiteral("7/5"));
    row.fieldByName(u"sdate").setAsString(QStringLiteral("1402/05/10"));
    const QStringList v = values(selectableInsertParam(77, row, QStringLiteral("9"), QStringLiteral("1"), ws));
    EXPECT_EQ(v[16], QStringLiteral("12.5"));
    EXPECT_EQ(v[36], QStringLiteral("7.5"));
    EXPECT_EQ(v[31], QStringLiteral("1402/05/10"));
}

// specialPrintParam places its two ids third and eleventh among empties. visitParam sends the
// reception, a fixed 0, the person and the last value, and returnParam puts a fixed marker between
// the reception and the user.
TEST(SingleLineDeskRules, RowMenuParametersAndTheVisitPrescription) {
    EXPECT_EQ(values(specialPrintParam(prefix, QStringLiteral("77"), QStringLiteral("511"))).mid(7),
              (QStringList{"", "", "77", "", "", "", "", "", "", "", "511"}));
    EXPECT_EQ(values(visitParam(prefix, QStringLiteral("511"), QStringLiteral("77"), QStringLiteral("7"))).mid(7),
              (QStringList{"511", "0", "77", "7"}));
    EXPECT_EQ(values(cancelParam(prefix, QStringLiteral("511"))).mid(7), QStringList{"511"});
    EXPECT_EQ(values(returnParam(QStringLiteral("511"), QStringLiteral("12"))),
              (QStringList{"511", "--RETERUN--", "12"}));
    // receptionId trims and reads a whole number; empty or mixed text gives no value.
    EXPECT_EQ(receptionId(QStringLiteral(" 511 ")), 511);
    EXPECT_FALSE(receptionId(QString()).has_value());
    EXPECT_FALSE(receptionId(QStringLiteral("5a")).has_value());

    // An answer laid out as a status row gives no visit values.
    DataSet refused;
    FormTest::fill(refused, {"s_result", "s_message", "s_param"}, {{"0", "no", ""}});
    EXPECT_FALSE(readVisitValues(refused).has_value());
    // A full answer is read with prescTypeId as an integer. The question lists the patient values
    // one per line and shows the dates with their slashes removed.
    DataSet answer;
    FormTest::fill(answer,
                   {"patient", "mobil", "prescTypeId", "prescDate", "expireDate", "docId", "docMobileNo",
                    "docNationalCode", "comments", "screatorType"},
                   {{"0012345678", "0912", "1", "1399/12/12", "1400/01/12", "D1", "0935", "0011", "c", "4"}});
    const std::optional<VisitValues> v = readVisitValues(answer);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->prescTypeId, 1);
    EXPECT_TRUE(visitQuestion(*v).contains(QStringLiteral(" تاریخ نسخه \n\r13991212\n\rاعتبار\n\r14000112\n\r")));
    EXPECT_TRUE(visitQuestion(*v).startsWith(
        QStringLiteral("  ثبت نسخه ویزیت در سامانه تامین اجتماعی     \n\r\n\r شخص \n\r\n\r0012345678\n\r0912\n\r1\n\r")));
}
