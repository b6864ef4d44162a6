/*
 * Checks the single-line reception rules: applying a tariff to a line, the money rule,
 * whole-number percentages, when a payment is proposed, the value layouts of the insert, update,
 * check and tariff parameters, the configuration read from an ini file, and the service search
 * filters. lineRow and tariff each build a dataset with one appended record and hand it back as a
 * raw pointer that every test wraps in a unique_ptr.
 */
#include "core/base/inifile.h"
#include "core/data/dataset.h"
#include "receptionforms/internal/singlelinerules.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kv;

namespace {

DataSet* lineRow() {
    auto* row = new DataSet(QStringLiteral("CDS_Reception"));
    addSingleLineFields(*row);
    row->open();
    row->append();
    return row;
}

void put(DataSet& row, const QList<QPair<const char*, const char*>>& values) {
    for (const auto& [f, v] : values)
        row.fieldByName(QString::fromLatin1(f)).setAsString(QString::fromUtf8(v));
}

QString get(DataSet& row, const char* f) {
    return row.fieldByName(QString::fromLatin1(f)).asString();
}

// Fields and values come from the same pairs in the same order, so each value sits under its name.
DataSet* tariff(const QList<QPair<const char*, const char*>>& values) {
    auto* t = new DataSet(QStringLiteral("CDS_Ser_Cost"));
    for (const auto& [f, v] : values)
        t->addField(QLatin1String(f));
    t->open();
    QStringList row;
    for (const auto& [f, v] : values)
        row << QLatin1String(v);
    t->appendRecord(row);
    return t;
}

// Splits on every comma, so it reads correctly only those parameters whose values hold no comma.
QStringList values(const QString& param) {
    QStringList out;
    for (QString v : param.split(u','))
        out << v.remove(u'\'');
    return out;
}

} // namespace

// applyTariff takes the tariff's grouped a_cost as the unit price 1250000 and multiplies it and
// the other amounts by the count of 2. It resets a_discount2 to 0 instead of copying the tariff's
// 9, leaves payment at 5 and copies expert_perc.
TEST(SingleLineRules, TariffTimesTheCountAndNeverTheJointDiscount) {
    std::unique_ptr<DataSet> row(lineRow());
    put(*row, {{"onum", "2"}, {"a_discount2", "77"}, {"payment", "5"}});
    std::unique_ptr<DataSet> t(tariff({{"a_cost", "1,250,000"}, {"a_insura", "1000"}, {"a_discount2", "9"},
                                       {"cost", "10"}, {"expert_perc", "30"}}));
    ASSERT_TRUE(applyTariff(*row, *t));
    EXPECT_EQ(get(*row, "a_price"), "1250000");
    EXPECT_EQ(get(*row, "a_cost"), "2500000");
    EXPECT_EQ(get(*row, "a_insura"), "2000");
    EXPECT_EQ(get(*row, "a_discount2"), "0");
    EXPECT_EQ(get(*row, "cost"), "20");
    EXPECT_EQ(get(*row, "payment"), "5");
    EXPECT_EQ(get(*row, "expert_perc"), "30");
}

// A tariff cost of 0 keeps the line's 400 but still copies the percentage and returns true. A
// dataset laid out as a status row is no tariff, so the call returns false.
TEST(SingleLineRules, TariffWithoutCostKeepsTheAmountsAndAStatusRowIsNoTariff) {
    std::unique_ptr<DataSet> row(lineRow());
    put(*row, {{"onum", "1"}, {"a_price", "400"}, {"a_cost", "400"}});
    std::unique_ptr<DataSet> zero(tariff({{"a_cost", "0"}, {"a_insura", "5"}, {"cost", "1"}, {"expert_perc", "12"}}));
    EXPECT_TRUE(applyTariff(*row, *zero));
    EXPECT_EQ(get(*row, "a_cost"), "400");
    EXPECT_EQ(get(*row, "a_price"), "400");
    EXPECT_EQ(get(*row, "expert_perc"), "12");
    std::unique_ptr<DataSet> status(tariff({{"s_result", "0"}, {"s_message", "x"}, {"s_param", ""}}));
    EXPECT_FALSE(applyTariff(*row, *status));
}

// a_cost is price times count, and a_person is a_cost less a_insura. cost then subtracts discount
// and tax and adds differ: 300 − 50 + 20 − 90 = 180. A count written 1/5 reads as 1.5, and
// all-empty input gives 0s.
TEST(SingleLineRules, MoneyRuleSubtractsTheTax) {
    struct Case {
        const char* price;
        const char* onum;
        const char* insura;
        const char* discount;
        const char* differ;
        const char* tax;
        const char* aCost;
        const char* person;
        const char* cost;
    };
    const Case cases[] = {
        {"1000", "1", "700", "50", "20", "90", "1000", "300", "180"},
        {"1000", "1.5", "0", "", "", "", "1500", "1500", "1500"},
        {"1000", "1/5", "", "", "", "", "1500", "1500", "1500"},
        {"", "", "", "", "", "", "0", "0", "0"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<DataSet> row(lineRow());
        put(*row, {{"a_price", c.price}, {"onum", c.onum}, {"a_insura", c.insura}, {"a_discount", c.discount},
                   {"a_differ", c.differ}, {"a_tax", c.tax}});
        computeLineMoney(*row);
        EXPECT_EQ(get(*row, "a_cost"), c.aCost) << c.onum;
        EXPECT_EQ(get(*row, "a_person"), c.person) << c.onum;
        EXPECT_EQ(get(*row, "cost"), c.cost) << c.onum;
    }
}

// wholePercent accepts trimmed whole numbers only. applyPercent works from a_cost: a person share
// of 30 on 1000 sets a_insura to 700, a discount of 10 gives 100, and a tax of 9 gives 90. With
// a_cost at 0 the discount keeps its old 1.
TEST(SingleLineRules, PercentagesCountOnlyWholeNumbersAndNeedACost) {
    double p = 0;
    EXPECT_TRUE(wholePercent(QStringLiteral(" 30 "), &p));
    EXPECT_EQ(p, 30);
    EXPECT_FALSE(wholePercent(QStringLiteral("10.5"), &p));
    EXPECT_FALSE(wholePercent(QString(), &p));
    std::unique_ptr<DataSet> row(lineRow());
    put(*row, {{"a_price", "1000"}, {"onum", "1"}, {"a_cost", "1000"}});
    applyPercent(*row, PercentEdit::Person, 30);
    computeLineMoney(*row);
    EXPECT_EQ(get(*row, "a_insura"), "700");
    EXPECT_EQ(get(*row, "a_person"), "300");
    EXPECT_EQ(get(*row, "cost"), "300");
    applyPercent(*row, PercentEdit::Discount, 10);
    applyPercent(*row, PercentEdit::Tax, 9);
    EXPECT_EQ(get(*row, "a_discount"), "100");
    EXPECT_EQ(get(*row, "a_tax"), "90");
    put(*row, {{"a_cost", "0"}, {"a_discount", "1"}});
    applyPercent(*row, PercentEdit::Discount, 10);
    EXPECT_EQ(get(*row, "a_discount"), "1");
}

// proposesPayment holds only for a new line whose sdate equals the server date given and whose
// payment is 0. An earlier date, editing, or a payment already set each stop it.
TEST(SingleLineRules, PaymentIsProposedOnlyForANewLineOfTheServerDate) {
    struct Case {
        const char* sdate;
        const char* payment;
        bool editing;
        bool proposes;
    };
    const Case cases[] = {{"1402/05/10", "0", false, true},
                          {"1402/05/09", "0", false, false},
                          {"1402/05/10", "0", true, false},
                          {"1402/05/10", "50", false, false}};
    for (const Case& c : cases) {
        std::unique_ptr<DataSet> row(lineRow());
        put(*row, {{"sdate", c.sdate}, {"payment", c.payment}, {"cost", "180"}});
        EXPECT_EQ(proposesPayment(*row, c.editing, QStringLiteral("1402/05/10")), c.proposes) << c.sdate;
    }
}

// insertParam gives 48 values, with cp right after the prefix and the count 1/5 sent as 1.5 at 17,
// while sdate and descr keep their slashes. updateParam adds the key at 7 for 49 values.
// checkParam sends the count as typed, and tariffParam puts sdate and cp first, a 0 at 7 and the
// user last.
TEST(SingleLineRules, WritesCarryTheRowWithDotsOnlyInNumbers) {
    std::unique_ptr<DataSet> row(lineRow());
    put(*row, {{"cp", "77"}, {"onum", "1/5"}, {"sdate", "1402/05/10"}, {"descr", "a/b"}, {"a_price", "1000"}});
    const QString prefix = QStringLiteral("'TOK','12','1','2','PC','Machine#IP','mid'");
    const QStringList ins = values(insertParam(prefix, *row));
    ASSERT_EQ(ins.size(), 48);
    EXPECT_EQ(ins[7], "77");
    EXPECT_EQ(ins[17], "1.5");
    EXPECT_EQ(ins[39], "1402/05/10");
    EXPECT_EQ(ins[46], "a/b");
    const QStringList upd = values(updateParam(prefix, 512, *row));
    ASSERT_EQ(upd.size(), 49);
    EXPECT_EQ(upd[7], "512");
    const QStringList chk = values(checkParam(*row, 0, QStringLiteral("12")));
    ASSERT_EQ(chk.size(), 39);
    EXPECT_EQ(chk[0], "0");
    EXPECT_EQ(chk[11], "1/5");
    EXPECT_EQ(chk[38], "12");
    EXPECT_EQ(values(tariffParam(*row, QStringLiteral("12"))),
              (QStringList{"1402/05/10", "77", "", "", "", "", "", "0", "", "12"}));
}

// Without an ini the defaults apply, with the person-list default true and a timer of 0. From the
// ini, an empty caption for page 2 falls back to its default but page 5 keeps the empty text. A
// timer of 3 gives 0 while 4 gives 4000, a negative Default_c_pay becomes 0, and the dental chart
// panel is hidden with no key of its own.
TEST(SingleLineRules, ConfigurationDefaultsCaptionsAndTimer) {
    SingleLineConfig none = readSingleLineConfig(nullptr);
    EXPECT_EQ(none.pageCaption[2], QStringLiteral("[ لیست شخص ]"));
    EXPECT_EQ(none.pageCaption[5], QStringLiteral("5555"));
    EXPECT_TRUE(none.defaultPersonList);
    EXPECT_EQ(none.timerMs, 0);

    QTemporaryDir dir;
    IniFile ini(dir.filePath(QStringLiteral("_1005_config.ini")));
    ini.writeString(QStringLiteral("Form"), QStringLiteral("TabSheet_P0_2_Caption"), QString());
    ini.writeString(QStringLiteral("Form"), QStringLiteral("TabSheet_P0_5_Caption"), QString());
    ini.writeString(QStringLiteral("Form"), QStringLiteral("Reception_1_F_Timer"), QStringLiteral("3"));
    ini.writeString(QStringLiteral("Form"), QStringLiteral("Panel_Field_descr_Show"), QStringLiteral("False"));
    ini.writeString(QStringLiteral("Form"), QStringLiteral("Default_c_pay"), QStringLiteral("-4"));
    SingleLineConfig c = readSingleLineConfig(&ini);
    EXPECT_EQ(c.pageCaption[2], QStringLiteral("[ لیست شخص ]"));
    EXPECT_EQ(c.pageCaption[5], QString());
    EXPECT_EQ(c.timerMs, 0);
    EXPECT_EQ(c.defaultCPay, 0);
    EXPECT_TRUE(c.hiddenPanels.contains(QStringLiteral("Panel_Field_descr")));
    EXPECT_TRUE(c.hiddenPanels.contains(QStringLiteral("Panel_Field_Dental_Chart")));
    EXPECT_EQ(singleLineTimerMs(3), 0);
    EXPECT_EQ(singleLineTimerMs(4), 4000);
}

// A category alone gives the same search as none, and the search changes only when a subcategory
// is added. serviceComboFilter is empty with no category; with category 3 it equals the single cc
// filter.
TEST(SingleLineRules, SearchFilters) {
    const QString noCategory = serviceSearchFilter(QStringLiteral("vis"), 3, 0).toString();
    EXPECT_FALSE(noCategory.contains(QStringLiteral("cc")) && noCategory.contains(QStringLiteral("ccs")));
    EXPECT_EQ(noCategory, serviceSearchFilter(QStringLiteral("vis"), 0, 0).toString());
    EXPECT_NE(serviceSearchFilter(QStringLiteral("vis"), 3, 4).toString(), noCategory);
    EXPECT_TRUE(serviceComboFilter(0, 0).isEmpty());
    EXPECT_EQ(serviceComboFilter(3, 0).toString(), Filter::eq(QStringLiteral("cc"), 3).toString());
}

// When ticked, the typed name is joined with cc, and with ccs as well, whenever cc is set. A cc of
// 0 sets keep with an empty filter whatever ccs holds. Unticked, only the name filter applies, or
// none when nothing is typed.
TEST(SingleLineRules, SelectableServicesFilter) {
    const Filter name = Filter::contains(QStringLiteral("ns"), QStringLiteral("vis"));
    const Filter cc = Filter::eq(QStringLiteral("cc"), 3);
    const Filter both = cc && Filter::eq(QStringLiteral("ccs"), 4);
    struct Case {
        const char* typed;
        bool ticked;
        int cc, ccs;
        bool keep;
        Filter filter;
    };
    const Case cases[] = {
        {"vis", true, 3, 4, false, name && both}, {"vis", true, 3, 0, false, name && cc},
        {"vis", true, 0, 4, true, Filter()},      {"vis", false, 3, 4, false, name},
        {"", true, 3, 4, false, both},            {"", true, 3, 0, false, cc},
        {"", true, 0, 0, true, Filter()},         {"", false, 3, 4, false, Filter()},
    };
    for (const Case& c : cases) {
        const SelectableFilter f = selectableServicesFilter(QString::fromLatin1(c.typed), c.ticked, c.cc, c.ccs);
        EXPECT_EQ(f.keep, c.keep) << c.typed << c.ticked << c.cc << c.ccs;
        EXPECT_EQ(f.filter.toString(), c.filter.toString()) << c.typed << c.ticked << c.cc << c.ccs;
    }
}
