/*
 * Checks the rules behind the service catalogue and insurance-ceiling windows: the payable and
 * rounding arithmetic on TariffAmounts, the franchise split, the quoted comma-separated parameters
 * built for server calls, the service search filter, and the questions shown before saving. Each
 * test feeds plain values or a small in-memory DataSet and compares the result exactly. Parameter
 * builders read the user code from the LoginSession that session() prepares, which is why most
 * expected strings end in '12'. Decimal inputs are written with a slash, an Arabic separator or
 * grouping commas to show that all of them reach the server as plain point decimals.
 */
#include "catalogue/internal/ceilingrules.h"
#include "catalogue/internal/servicerules.h"
#include "core/session/session.h"

#include <gtest/gtest.h>

using namespace kv;

namespace {

// Parses a decimal text into Money, so each case table can stay as C strings.
Money m(const char* text) {
    return Money::fromText(QString::fromLatin1(text));
}

// Writes user code 12 and a fixed prefix into the object Login_Session returns and hands it back;
// every call sets both again, so the tests do not depend on their order.
LoginSession& session() {
    LoginSession& s = Login_Session();
    s.userCode = 12;
    s.sessionPrefix = QStringLiteral("'TOK','12','1','2','PC','Machine#IP','mid'");
    return s;
}

int valueCount(const QString& param) {
    // Every value is quoted and none of these holds a comma.
    return int(param.count(QLatin1Char(',')) + 1);
}

} // namespace

// Each row traces payableAmount: a_person is a_cost minus a_insura, and with a usable base the
// remainder against it decides the rounding. For example, 37460 against 100 leaves 60, above half,
// so a_round is 40 and cost is 37500, while 37450 leaves exactly 50 and goes down to 37400 with
// a_round -50.
TEST(ServiceRules, PayableAndRounding) {
    struct Case {
        const char* name;
        const char* a_cost;
        const char* a_insura;
        const char* a_round;
        const char* base;
        const char* a_person;
        const char* expectRound;
        const char* cost;
    };
    // When the base rounds nothing (0, 25, 12.5 or empty), the a_round given on input is still
    // added, as in 37460 + 5 = 37465. With a usable base, the old a_round is recomputed: 1000
    // clears 20 to 0, while 1060 gets 40 again because 60 is above half.
    const Case cases[] = {
        {"remainder above half rounds up", "125000", "87540", "0", "100", "37460", "40", "37500"},
        {"exactly half rounds down", "87450", "50000", "0", "100", "37450", "-50", "37400"},
        {"just above half rounds up", "87451", "50000", "0", "100", "37451", "49", "37500"},
        {"a negative remainder is removed", "0", "1234", "0", "100", "-1234", "34", "-1200"},
        {"a rounding no longer needed is cleared", "1000", "0", "20", "100", "1000", "0", "1000"},
        {"a rounding still fitting is kept", "1060", "0", "40", "100", "1060", "40", "1100"},
        {"base 0 rounds nothing", "37460", "0", "0", "0", "37460", "0", "37460"},
        {"base 25 rounds nothing", "37460", "0", "0", "25", "37460", "0", "37460"},
        {"a base that is no whole number rounds nothing", "37460", "0", "5", "12.5", "37460", "5", "37465"},
        {"an empty base rounds nothing", "37460", "0", "0", "", "37460", "0", "37460"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TariffAmounts a;
        a.a_cost = m(c.a_cost);
        a.a_insura = m(c.a_insura);
        a.a_round = m(c.a_round);
        // The base arrives as the raw box text, so the parsing of empty or fractional bases is
        // part of what each case checks.
        const Payable p = payableAmount(a, QString::fromLatin1(c.base));
        EXPECT_EQ(p.a_person, m(c.a_person));
        EXPECT_EQ(p.a_round, m(c.expectRound));
        EXPECT_EQ(p.cost, m(c.cost));
    }
}

// a_person stays at 100000, and cost ends 14000 lower, the net of the second and third insurer
// shares, the discount and the difference. The expert, lab and help shares are left at their
// defaults.
TEST(ServiceRules, PayableLeavesExpertLabAndHelpSharesOut) {
    TariffAmounts a;
    a.a_cost = m("200000");
    a.a_insura = m("100000");
    a.a_insura1 = m("10000");
    a.a_insura2 = m("5000");
    a.a_discount = m("1000");
    a.a_differ = m("2000");
    const Payable p = payableAmount(a, QStringLiteral("0"));
    EXPECT_EQ(p.a_person, m("100000"));
    EXPECT_EQ(p.cost, m("86000"));
}

// checkRoundingBase trims the text and maps empty to "0" without refusal. 25 and non-numbers are
// refused and come back as "0", while 1000 passes unchanged.
TEST(ServiceRules, RoundingBaseBox) {
    EXPECT_EQ(checkRoundingBase(QString()).text, "0");
    EXPECT_FALSE(checkRoundingBase(QString()).refused);
    EXPECT_EQ(checkRoundingBase(QStringLiteral("25")).text, "0");
    EXPECT_TRUE(checkRoundingBase(QStringLiteral("25")).refused);
    EXPECT_TRUE(checkRoundingBase(QStringLiteral("abc")).refused);
    EXPECT_EQ(checkRoundingBase(QStringLiteral(" 1000 ")).text, "1000");
    EXPECT_FALSE(checkRoundingBase(QStringLiteral("1000")).refused);
    EXPECT_EQ(roundingBaseMessage, QStringLiteral(" مبنای  روند باید ضریبی از 10 باشد "));
}

// franchiseSplit gives the person the whole percentage of the amount and the insurer the rest, so
// 30% of 100000 is 30000 and 70000. A fractional or blank percentage, or a false third argument,
// yields nothing.
TEST(ServiceRules, FranchiseSplit) {
    const auto split = franchiseSplit(QStringLiteral("30"), m("100000"), true);
    ASSERT_TRUE(split);
    EXPECT_EQ(split->a_person, m("30000"));
    EXPECT_EQ(split->a_insura, m("70000"));
    EXPECT_FALSE(franchiseSplit(QStringLiteral("12.5"), m("100000"), true));
    EXPECT_FALSE(franchiseSplit(QStringLiteral("30"), m("100000"), false));
    EXPECT_FALSE(franchiseSplit(QStringLiteral(" "), m("100000"), true));
    // Halves go to the even neighbour at the fourth decimal.
    const auto halves = franchiseSplit(QStringLiteral("50"), Money::fromUnits(5), true);
    ASSERT_TRUE(halves);
    // Five units at 50% is 2.5 units on each side, and both sides land on 2, so the two halves
    // need not add back up to the amount.
    EXPECT_EQ(halves->a_person.units(), 2);
    EXPECT_EQ(halves->a_insura.units(), 2);
}

// serviceWriteParam appends 29 quoted values to the session prefix. Grouping commas leave cost,
// the slash in cost_a becomes a point, the three flags set here reach the string as '-1','-1','0',
// and unset fields are empty.
TEST(ServiceRules, ServiceWriteValues) {
    ServiceValues v;
    v.ns = QStringLiteral("ویزیت");
    v.cost = QStringLiteral("1,250,000");
    v.cost_a = QStringLiteral("12/5");
    v.act = QStringLiteral("1");
    v.iss = QStringLiteral("True");
    v.lab = QStringLiteral("0");
    v.nf = QString();
    const QString prefix = session().sessionPrefix;
    const QString tail = QStringLiteral(",'','','','','','','','','','',");
    struct Case {
        const char* noCalculation;
        const char* sent;
    };
    // no_calculation is not turned into -1 or 0 like the other flags: True, False and empty pass
    // through as text, and "1" is sent as True.
    for (const Case c : {Case{"True", "True"}, Case{"False", "False"}, Case{"", ""}, Case{"1", "True"}}) {
        SCOPED_TRACE(c.noCalculation);
        v.no_calculation = QString::fromLatin1(c.noCalculation);
        const QString param = serviceWriteParam(v, session());
        EXPECT_EQ(param, prefix + QStringLiteral(",'','ویزیت','1250000','12.5'") + tail +
                             QStringLiteral("'-1','-1','0','") + QString::fromLatin1(c.sent) +
                             QStringLiteral("','','','','','','','','0','','',''"));
        EXPECT_EQ(valueCount(param) - valueCount(prefix), 29);
    }
}

// serviceSearchFilter builds a DataSet filter in which text is matched against the name, code,
// barcode and rc columns. A nonzero cc or cgs narrows the rows further, and the lab value applies
// only when labSearch is set.
TEST(ServiceRules, ServiceSearch) {
    DataSet list;
    for (const char* f : {"cs", "ns", "bc", "rc", "cc", "ccs", "cg", "cgs", "lab"})
        list.addField(QString::fromLatin1(f));
    list.open();
    list.appendRecord({"101", "Visit", "", "9001", "1", "11", "1", "11", "False"});
    list.appendRecord({"202", "Filling", "V55", "", "2", "21", "1", "12", "True"});
    list.appendRecord({"303", "Lab test", "", "", "2", "22", "2", "21", "True"});
    struct Case {
        const char* name;
        QString text;
        int cc, ccs, cg, cgs;
        bool labSearch, lab;
        QStringList codes;
    };
    // 'V' finds 101 by its name and 202 by its barcode V55, but not 303. '30' reaches 303 through
    // its code, and text that is only blanks filters nothing.
    const Case cases[] = {
        {"one letter on name, code, barcode and rc", "V", 0, 0, 0, 0, false, false, {"101", "202"}},
        {"digits find the code", "30", 0, 0, 0, 0, false, false, {"303"}},
        {"digits find the rc", "900", 0, 0, 0, 0, false, false, {"101"}},
        {"category alone", "", 2, 0, 0, 0, false, false, {"202", "303"}},
        {"text and category", "v", 2, 0, 0, 0, false, false, {"202"}},
        {"sub-group", "", 0, 0, 0, 12, false, false, {"202"}},
        {"laboratory ticked", "", 0, 0, 0, 0, true, true, {"202", "303"}},
        {"laboratory cleared", "", 0, 0, 0, 0, true, false, {"101"}},
        {"nothing given", " ", 0, 0, 0, 0, false, false, {"101", "202", "303"}},
    };
    // Case-insensitive matching is switched on for the DataSet, and the lowercase 'v' case relies
    // on it.
    list.setFilterCaseInsensitive(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list.setFilter(serviceSearchFilter(c.text, c.cc, c.ccs, c.cg, c.cgs, c.labSearch, c.lab));
        list.setFiltered(true);
        QStringList codes;
        for (int row = 0; row < list.recordCount(); ++row)
            codes << list.valueAt(row, 0);
        EXPECT_EQ(codes, c.codes);
    }
}

// quadrantCode keeps the first two characters, then adds the quadrant digit, then the trimmed
// one-character tooth, then the third character, and drops anything after it; "ABC123" with
// TopRight and "3" gives "AB23C". A code under three characters or a two-character tooth gives
// nothing.
TEST(ServiceRules, QuadrantCode) {
    EXPECT_EQ(
        quadrantCode(QStringLiteral("ABC123"), quadrantDigit(true, Quadrant::TopRight), QStringLiteral("3")),
        QStringLiteral("AB23C"));
    EXPECT_EQ(quadrantCode(QStringLiteral("ABC"), quadrantDigit(false, Quadrant::BottomLeft),
                           QStringLiteral(" 7 ")),
              QStringLiteral("AB87C"));
    EXPECT_FALSE(quadrantCode(QStringLiteral("AB"), 1, QStringLiteral("3")));
    EXPECT_FALSE(quadrantCode(QStringLiteral("ABC"), 1, QStringLiteral("34")));
    // TopLeft is 1 when the first argument is true and 5 when it is false; the 8 in "AB87C" above
    // comes from false with BottomLeft.
    EXPECT_EQ(quadrantDigit(true, Quadrant::TopLeft), 1);
    EXPECT_EQ(quadrantDigit(true, Quadrant::BottomRight), 3);
    EXPECT_EQ(quadrantDigit(false, Quadrant::TopLeft), 5);
}

// The key carries 101, 2, 21 and 1 with two empty values. tariffWriteParam puts two empty fields
// before the 1, strips grouping and turns 30/5 into 30.5, giving 21 values. The list and delete
// forms put the 1 right after 21, and the add-all and delete-all forms leave 101 out.
TEST(ServiceRules, TariffParameters) {
    TariffKey key{QStringLiteral("101"), QStringLiteral("2"), QStringLiteral("21"),
                  QStringLiteral("1"),   QString(),           QString()};
    TariffRowAmounts a;
    a.cost = QStringLiteral("37500");
    a.a_cost = QStringLiteral("125,000");
    a.person_perc = QStringLiteral("30/5");
    const QString write = tariffWriteParam(key, a, QStringLiteral("True"), session());
    EXPECT_EQ(
        write,
        QStringLiteral(
            "'101','2','21','','','1','37500','125000','','','','','','','','','','','30.5','-1','12'"));
    EXPECT_EQ(valueCount(write), 21);
    EXPECT_EQ(tariffListParam(key, QStringLiteral("-1"), session()),
              QStringLiteral("'101','2','21','1','','','-1','12'"));
    EXPECT_EQ(tariffDeleteParam(key, session()), QStringLiteral("'101','2','21','1','','','12'"));
    // The add-all form trims " 70 " before quoting it.
    EXPECT_EQ(tariffAddAllParam(key, QStringLiteral("1"), QString(), QStringLiteral(" 70 "),
                                QStringLiteral("0"), session()),
              QStringLiteral("'2','21','1','1','','','','70','0','12'"));
    EXPECT_EQ(tariffDeleteAllParam(key, session()), QStringLiteral("'2','21','1','','','12'"));
}

// tariffLoadAllowed refuses a key with only the fourth value set and treats "0" in the first two
// as unset. A second, fifth or sixth value allows the load.
TEST(ServiceRules, TariffLoadNeedsMoreThanAKind) {
    EXPECT_FALSE(
        tariffLoadAllowed({QString(), QString(), QString(), QStringLiteral("3"), QString(), QString()}));
    EXPECT_FALSE(tariffLoadAllowed({QStringLiteral("0"), QStringLiteral("0"), {}, {}, {}, {}}));
    EXPECT_TRUE(tariffLoadAllowed({{}, {}, {}, {}, QStringLiteral("7"), {}}));
    EXPECT_TRUE(tariffLoadAllowed({{}, {}, {}, {}, {}, QStringLiteral("31")}));
    EXPECT_TRUE(tariffLoadAllowed({{}, QStringLiteral("2"), {}, {}, {}, {}}));
}

// The price form sends cs, cost, cost_a, the five coefficients and their five values, normalised
// like the other parameters. The code form sends cs, rc, rc1 and bc, and neither form uses ns.
TEST(ServiceRules, BulkRowValues) {
    DataSet services;
    for (const char* f :
         {"cs", "ns", "cost", "cost_a", "coef1", "coef2", "coef3", "coef4", "coef5", "coef1_value",
          "coef2_value", "coef3_value", "coef4_value", "coef5_value", "rc", "rc1", "bc"})
        services.addField(QString::fromLatin1(f));
    services.open();
    services.appendRecord({"101", "x", "1,250,000", "900,000", "1/5", "2", "", "", "", "10,000", "", "", "",
                           "", "R1", "R2", "B"});
    EXPECT_EQ(bulkServicePricesParam(services, session()),
              QStringLiteral("'101','1250000','900000','1.5','2','','','','10000','','','','','12'"));
    EXPECT_EQ(bulkServiceCodesParam(services, session()), QStringLiteral("'101','R1','R2','B','12'"));

    DataSet tariffs;
    for (const char* f : {"cs", "c_insura", "c_insura_sub", "c_kind", "cp_expert", "cp_den_lab", "a_cost",
                          "a_insura", "a_person", "a_insura1", "a_insura2", "a_discount", "a_differ",
                          "a_expert", "a_lab", "a_help", "a_round", "person_perc", "rc"})
        tariffs.addField(QString::fromLatin1(f));
    tariffs.open();
    tariffs.appendRecord({"101", "2", "21", "1", "7", "", "125,000", "87,540", "37,460", "", "", "", "", "",
                          "", "", "40", "30/5", "R9"});
    // bulkTariffRowParam reorders the record so that cp_expert and cp_den_lab come before c_kind,
    // leaves rc out and turns 30/5 into 30.5. That gives 6 keys, 11 amounts, the percentage and
    // the user code, 19 values in all.
    const QString row = bulkTariffRowParam(tariffs, session());
    EXPECT_EQ(
        row, QStringLiteral(
                 "'101','2','21','7','','1','125000','87540','37460','','','','','','','','40','30.5','12'"));
    EXPECT_EQ(valueCount(row), 19);
    // The code form instead starts with the full session prefix and adds only cs and rc.
    EXPECT_EQ(bulkTariffCodeParam(tariffs, session()),
              session().sessionPrefix + QStringLiteral(",'101','R9'"));
    // The refusal text ends with the operation number after a line-break pair.
    EXPECT_EQ(bulkUpdate(3911).refusal, QStringLiteral(" عدم مجوز \n\r3911"));
}

// operationRunParam sends 25 criteria values and then the user code, so an empty OperationCriteria
// gives 25 empty values.
TEST(ServiceRules, OperationRunValues) {
    OperationCriteria empty;
    const QString param = operationRunParam(empty, session());
    EXPECT_EQ(valueCount(param), 26);
    EXPECT_EQ(param, QStringLiteral(
                         "'','','','','','','','','','','','','','','','','','','','','','','','','','12'"));

    OperationCriteria c;
    // fdate is the first value, from.c_insura the fifth, to.cs_str the twenty-second, coefficient
    // the twenty-third and increase_percent the twenty-fifth. The coefficient is sent as 1.5, but
    // the summary shows 1/5 as typed.
    c.fdate = QStringLiteral("1402/01/01");
    c.from.c_insura = QStringLiteral("2");
    c.to.cs_str = QStringLiteral("101,102");
    c.coefficient = QStringLiteral("1/5");
    c.increase_percent = QStringLiteral("10");
    EXPECT_EQ(
        operationRunParam(c, session()),
        QStringLiteral(
            "'1402/01/"
            "01','','','','2','','','','','','','','','','','','','','','','','101,102','1.5','','10','12'"));
    const QString summary = operationSummary(c);
    EXPECT_TRUE(summary.startsWith(QStringLiteral("1402/01/01\n\r\n\r\n\r\n\r\n\rاز\n\r\n\r")));
    EXPECT_TRUE(summary.endsWith(QStringLiteral("ضرایب\n\r\n\r1/5\n\r\n\r10\n\r")));
}

// decimalParamText trims, drops grouping commas and writes a slash or the Arabic decimal separator
// as a point; empty stays empty.
TEST(ServiceRules, DecimalsAlwaysTravelWithAPoint) {
    EXPECT_EQ(decimalParamText(QStringLiteral("1.5")), "1.5");
    EXPECT_EQ(decimalParamText(QStringLiteral("1/5")), "1.5");
    EXPECT_EQ(decimalParamText(QString::fromUtf8("1٫5")), "1.5");
    EXPECT_EQ(decimalParamText(QStringLiteral(" 1,250,000 ")), "1250000");
    EXPECT_EQ(decimalParamText(QString()), "");
}

// ceilingInsertParam sends 17 values. family and insura_ceiling go out as -1 and 0, c_ceiling
// stays 0, 25/5 becomes 25.5, the two unset values after p_insura are empty, and act ends as -1
// before the user code.
TEST(CeilingRules, WriteValues) {
    CeilingValues v;
    v.cp = QStringLiteral("1001");
    v.c_insura = QStringLiteral("2");
    v.c_insura_sub = QStringLiteral("21");
    v.fday = QStringLiteral("1402/01/01");
    v.tday = QStringLiteral("1402/12/29");
    v.family = QStringLiteral("True");
    v.c_ceiling = QStringLiteral("0");
    v.insura_ceiling = QStringLiteral("False");
    v.p_person = QStringLiteral("25/5");
    v.p_insura = QStringLiteral("74.5");
    v.amount = QStringLiteral("1500000");
    v.num = QStringLiteral("1234");
    v.descr = QStringLiteral("letter");
    v.act = QStringLiteral("1");
    const QString insert = ceilingInsertParam(v, session());
    EXPECT_EQ(insert,
              QStringLiteral("'1001','2','21','1402/01/01','1402/12/"
                             "29','-1','0','0','25.5','74.5','','','1500000','1234','letter','-1','12'"));
    EXPECT_EQ(valueCount(insert), 17);
    // The update form puts the record key 55 first, making 18 values.
    const QString update = ceilingUpdateParam(v, QStringLiteral("55"), session());
    EXPECT_TRUE(update.startsWith(QStringLiteral("'55','1001','2','21',")));
    EXPECT_EQ(valueCount(update), 18);
}

// The insert question joins its parts with double line-break pairs, puts both dates on one line
// and groups the amount with commas.
TEST(CeilingRules, QuestionsAndPercentages) {
    EXPECT_EQ(
        ceilingInsertQuestion(QStringLiteral("Insert Record"), QStringLiteral("Ali"), QStringLiteral("Azad"),
                              QStringLiteral("1402/01/01"), QStringLiteral("1402/12/29"),
                              QStringLiteral("1500000")),
        QStringLiteral("Insert Record\n\r\n\rAli\n\r\n\rAzad\n\r\n\r1402/01/01 1402/12/29\n\r\n\r1,500,000"));
    // mainInsurerPercent returns 100 minus a whole percentage up to 100, and nothing for 101 or a
    // fraction.
    EXPECT_EQ(mainInsurerPercent(QStringLiteral("75")), 25);
    EXPECT_EQ(mainInsurerPercent(QStringLiteral("100")), 0);
    EXPECT_FALSE(mainInsurerPercent(QStringLiteral("101")));
    EXPECT_FALSE(mainInsurerPercent(QStringLiteral("7.5")));
    // searchTextIsDate takes four, two and two digits split by slashes or backslashes. A one-digit
    // day or a plain run of digits is not a date.
    EXPECT_TRUE(searchTextIsDate(QStringLiteral("1399/12/12")));
    EXPECT_TRUE(searchTextIsDate(QStringLiteral("1399\\12\\12")));
    EXPECT_FALSE(searchTextIsDate(QStringLiteral("1399/12/1")));
    EXPECT_FALSE(searchTextIsDate(QStringLiteral("0012345678")));
    EXPECT_EQ(quickInsertQuestion(QStringLiteral("Ali Ahmadi")),
              QStringLiteral(" شخص جدید  ثبت شود  \n\r\n\rAli        Ahmadi\n\r\n\r   ? "));
}
