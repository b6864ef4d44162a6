/*
 * Checks the rules behind the reception-all form: the order of the lookup lists and the search
 * parameters, pricing a row from a tariff times the count, capping the insurance share at a kept
 * ceiling and labelling it, the money recompute, the positions in the row check and save lists,
 * the row completeness checks, detail-list shading and the reload after a partial write. The Rows
 * fixture opens a header and an editor dataset, each with one appended record to write into.
 * setTariff builds the one-record tariff that priceFromTariff reads, and pricing runs before
 * capToCeiling so the editor already holds the multiplied amounts.
 */
#include "core/data/dataset.h"
#include "core/net/spparam.h"
#include "receptionforms/internal/receptionallrules.h"

#include <gtest/gtest.h>

using namespace kv;

namespace {

// Turns a quoted parameter back into its values by splitting on the quote-comma-quote separator
// and then dropping the leftover quotes, so a value holding a comma stays whole:
// "'0','1,000','12'" gives 0, 1,000 and 12.
QStringList split(const QString& param) {
    QStringList out;
    for (QString v : param.split(QStringLiteral("','"))) {
        v.remove(u'\'');
        out << v;
    }
    return out;
}

// Fixture with one open record each in header and editor; tariff has no fields until setTariff is
// called.
struct Rows {
    DataSet header, editor, tariff;
    // Field layouts are added before open, and the append gives each dataset a current record for
    // the tests' fieldByName writes.
    Rows() {
        addReceptionAllHeaderFields(header);
        addReceptionAllRowFields(editor);
        header.open();
        header.append();
        editor.open();
        editor.append();
    }
    // Clears any earlier layout, then adds the fields and the single record from the same pairs in
    // the same order, so each value lines up with its name.
    void setTariff(const QList<QPair<QString, QString>>& values) {
        tariff.clearFields();
        for (const auto& v : values)
            tariff.addField(v.first);
        tariff.open();
        QStringList row;
        for (const auto& v : values)
            row << v.second;
        tariff.appendRecord(row);
    }
    QString e(const char* f) { return editor.value(QString::fromLatin1(f)); }
};

} // namespace

// receptionAllLookups yields ten operation-and-parameter pairs in a fixed order, each parameter
// ending with the user value; one operation is asked three times with a different leading value.
TEST(ReceptionAllRules, TheListsAreAskedInTheirOrder) {
    QStringList got;
    for (const ReceptionAllList& l : receptionAllLookups(QStringLiteral("12")))
        got << QString::number(l.operation) + QLatin1Char(' ') + l.param;
    EXPECT_EQ(got, (QStringList{"4328 '12'", "4329 '12'", "4321 '12'", "4322 '12'", "4323 '12'", "4324 '12'",
                                "4327 '14','12'", "4327 '6','12'", "4327 '10','12'",
                                "4325 '0','0','0','0','0','0','12'"}));
    // The typed name is trimmed and followed by a fixed 100 before the user.
    EXPECT_EQ(personSearchParam(QStringLiteral("  ali  "), QStringLiteral("12")),
              QStringLiteral("'ali','100','12'"));
    // The list parameter carries the header id, four empty values and the user; an id of 0 is sent
    // as it is.
    EXPECT_EQ(receptionListParam(0, QStringLiteral("12")), QStringLiteral("'0','','','','','12'"));
    EXPECT_EQ(receptionListParam(77, QStringLiteral("12")), QStringLiteral("'77','','','','','12'"));
}

// priceFromTariff multiplies the tariff's a_cost, a_insura and a_person by the count and rounds at
// the fourth decimal with halves going to the even digit: 0.0001 × 0.5 = 0.00005 becomes 0, while
// 0.0003 × 0.5 = 0.00015 becomes 0.0002. Grouped text such as 1,000 is read as 1000.
TEST(ReceptionAllRules, TheTariffTimesTheCountRoundsHalfToEven) {
    struct Case {
        const char* name;
        double q;
        const char* cost;
        const char* insura;
        const char* person;
        const char* wantCost;
        const char* wantInsura;
        const char* wantPerson;
    };
    const Case cases[] = {{"three", 3, "1000", "800", "200", "3000", "2400", "600"},
                          {"half of one unit", 0.5, "0.0001", "0", "0", "0", "0", "0"},
                          {"half of three units", 0.5, "0.0003", "0", "0", "0.0002", "0", "0"},
                          {"grouped text", 2, "1,000", "0", "0", "2000", "0", "0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rows r;
        // Preset values show which editor fields pricing overwrites: a_discount2 is reset to 0
        // while payment keeps its 9, and expert_perc is copied from the tariff.
        r.editor.fieldByName(u"a_discount2").setAsString(QStringLiteral("55"));
        r.editor.fieldByName(u"payment").setAsString(QStringLiteral("9"));
        r.setTariff(
            {{"a_cost", c.cost}, {"a_insura", c.insura}, {"a_person", c.person}, {"expert_perc", "30"}});
        priceFromTariff(r.editor, r.tariff, c.q);
        EXPECT_EQ(r.e("a_cost"), QLatin1String(c.wantCost));
        EXPECT_EQ(r.e("a_insura"), QLatin1String(c.wantInsura));
        EXPECT_EQ(r.e("a_person"), QLatin1String(c.wantPerson));
        EXPECT_EQ(r.e("a_discount2"), QStringLiteral("0"));
        EXPECT_EQ(r.e("payment"), QStringLiteral("9"));
        EXPECT_EQ(r.e("expert_perc"), QStringLiteral("30"));
    }
}

// A negative tariff cost leaves the editor's amounts alone, so a_cost keeps its 5 and a_insura
// stays empty, while the percentage fields are still copied.
TEST(ReceptionAllRules, ANegativeTariffCopiesOnlyThePercentages) {
    Rows r;
    r.editor.fieldByName(u"a_cost").setAsString(QStringLiteral("5"));
    r.setTariff({{"a_cost", "-1"}, {"a_insura", "800"}, {"expert_perc", "30"}, {"technician_ser_perc", "4"}});
    priceFromTariff(r.editor, r.tariff, 3);
    EXPECT_EQ(r.e("a_cost"), QStringLiteral("5"));
    EXPECT_EQ(r.e("a_insura"), QString());
    EXPECT_EQ(r.e("expert_perc"), QStringLiteral("30"));
    EXPECT_EQ(r.e("technician_ser_perc"), QStringLiteral("4"));
}

// At a count of 3 the editor holds a_cost 3000 and a_insura 2400. With 1500 kept for share kind 0,
// capToCeiling lowers a_insura to 1500, recomputes a_person and cost as 3000 − 1500 = 1500, and
// returns 0 as the box text.
TEST(ReceptionAllRules, TheCeilingCapsItsShareAndTheRowIsRecomputed) {
    Rows r;
    r.setTariff({{"a_cost", "1000"}, {"a_insura", "800"}, {"a_person", "200"}, {"cost", "200"}});
    priceFromTariff(r.editor, r.tariff, 3);
    KeptCeiling kept{true, 0, 0, Money::fromWhole(1500)};
    EXPECT_EQ(capToCeiling(r.editor, kept), QStringLiteral("0"));
    EXPECT_EQ(r.e("a_insura"), QStringLiteral("1500"));
    EXPECT_EQ(r.e("a_person"), QStringLiteral("1500"));
    EXPECT_EQ(r.e("cost"), QStringLiteral("1500"));

    // Under the ceiling nothing is capped; the box shows what remains.
    Rows below;
    below.setTariff({{"a_cost", "1000"}, {"a_insura", "800"}, {"a_person", "200"}});
    // At a count of 1 a_insura is 800, under the 1500 kept, so it stays and the returned box is
    // 1500 − 800 = 700.
    priceFromTariff(below.editor, below.tariff, 1);
    EXPECT_EQ(capToCeiling(below.editor, kept), QStringLiteral("700"));
    EXPECT_EQ(below.e("a_insura"), QStringLiteral("800"));

    // Without a ceiling, or for another share kind, nothing is capped.
    for (const KeptCeiling& none :
         {KeptCeiling{false, 0, 0, Money::fromWhole(10)}, KeptCeiling{true, 3, 0, Money()}}) {
        Rows r2;
        r2.setTariff({{"a_cost", "1000"}, {"a_insura", "800"}});
        priceFromTariff(r2.editor, r2.tariff, 3);
        // capToCeiling returns an empty string and leaves the multiplied a_insura of 2400 as it
        // was.
        EXPECT_EQ(capToCeiling(r2.editor, none), QString());
        EXPECT_EQ(r2.e("a_insura"), QStringLiteral("2400"));
    }
}

// ceilingDisplay picks a label for share kinds 0 to 2 and shows the kept remain grouped as 1,500.
// Kind 3 gets the red label and a box of 0, and the call also clears kept.remain.
TEST(ReceptionAllRules, TheCeilingLabelNamesTheShareOrSaysThereIsNone) {
    struct Case {
        int share;
        const char* label;
        bool red;
        const char* box;
    };
    const Case cases[] = {{0, " دارای مانده سقف از بیمه اصلی ", false, "1,500"},
                          {1, "دارای مانده سقف از بیمه 1 ", false, "1,500"},
                          {2, " دارای مانده سقف از بیمه 2 ", false, "1,500"},
                          {3, " عدم وجود سقف بیمه ", true, "0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.share);
        KeptCeiling kept{true, c.share, 0, Money::fromWhole(1500)};
        const CeilingDisplay d = ceilingDisplay(kept);
        EXPECT_EQ(d.label, QString::fromUtf8(c.label));
        EXPECT_EQ(d.red, c.red);
        EXPECT_EQ(d.box, QLatin1String(c.box));
        EXPECT_EQ(kept.remain, c.share == 3 ? Money() : Money::fromWhole(1500));
    }
    // mayAskCeiling refuses a date written with a one-digit month, and it refuses a first argument
    // of 0; only the zero-padded date with a nonzero first argument passes.
    EXPECT_FALSE(mayAskCeiling(77, 2, 21, QStringLiteral("1402/5/10")));
    EXPECT_FALSE(mayAskCeiling(0, 2, 21, QStringLiteral("1402/05/10")));
    EXPECT_TRUE(mayAskCeiling(77, 2, 21, QStringLiteral("1402/05/10")));
}

// The sum behind the expected cost: a_person = 1000 − 300 = 700, then 700 − 100 − 50 − 10 − 20 −
// 30 + 5 + 90 + 0.5 = 585.5. The extra insurances and the discounts come off, a_differ, a_tax and
// a_round are added, and a_expert's 999 plays no part.
TEST(ReceptionAllRules, CalcUiMoneyAddsTheTaxAndTheRounding) {
    Rows r;
    const QList<QPair<const char*, const char*>> values{
        {"a_cost", "1000"},   {"a_insura", "300"},   {"a_insura1", "100"},  {"a_insura2", "50"},
        {"a_discount", "10"}, {"a_discount1", "20"}, {"a_discount2", "30"}, {"a_differ", "5"},
        {"a_tax", "90"},      {"a_round", "0.5"},    {"a_expert", "999"}};
    for (const auto& v : values)
        r.editor.fieldByName(QString::fromLatin1(v.first)).setAsString(QLatin1String(v.second));
    Calc_UI_Money(r.editor);
    EXPECT_EQ(r.e("a_person"), QStringLiteral("700"));
    EXPECT_EQ(r.e("cost"), QStringLiteral("585.5"));
}

// insertItemParam yields 58 values: header id_hdr, sdate and cp first, editor fields from index 16
// and the user last. A slash decimal in an amount becomes a point, a count keeps its slash, and a
// ticked finished goes as -1.
TEST(ReceptionAllRules, TheRowCheckCarriesFiftyEightValues) {
    Rows r;
    r.header.fieldByName(u"id_hdr").setAsString(QStringLiteral("0"));
    r.header.fieldByName(u"sdate").setAsString(QStringLiteral("1402/05/10"));
    r.header.fieldByName(u"cp").setAsString(QStringLiteral("77"));
    r.editor.fieldByName(u"cs").setAsString(QStringLiteral("5"));
    r.editor.fieldByName(u"onum").setAsString(QStringLiteral("1/5"));
    r.editor.fieldByName(u"a_cost").setAsString(QStringLiteral("1000/5"));
    r.editor.fieldByName(u"a_discount2").setAsString(QStringLiteral("77"));
    r.editor.fieldByName(u"finished").setAsString(QStringLiteral("True"));
    const QStringList v = split(insertItemParam(r.header, r.editor, QStringLiteral("12")));
    ASSERT_EQ(v.size(), 58);
    EXPECT_EQ(v.mid(0, 3), (QStringList{"0", "1402/05/10", "77"}));
    EXPECT_EQ(v[16 + 4], QStringLiteral("5"));
    EXPECT_EQ(v[16 + 6], QStringLiteral("1/5")); // a count goes as typed
    EXPECT_EQ(v[16 + 12], QStringLiteral("1000.5"));
    // 77 appears only at index 2 as cp, so the editor's a_discount2 of 77 is carried nowhere after
    // it.
    EXPECT_FALSE(v.contains(QStringLiteral("77")) && v.indexOf(QStringLiteral("77"), 3) >= 0);
    // The True typed into finished arrives as -1; the next flag, left unset, is 0.
    EXPECT_EQ(v[16 + 31], QStringLiteral("-1"));
    EXPECT_EQ(v[16 + 32], QStringLiteral("0"));
    EXPECT_EQ(v.last(), QStringLiteral("12"));
}

// headerValues gives 23 values with sdate at 3 and cp at 4, the flag argument as 1 or 0 at 21, and
// the user last.
TEST(ReceptionAllRules, TheSaveListsHoldTheirValuesInOrder) {
    Rows r;
    r.header.fieldByName(u"sdate").setAsString(QStringLiteral("1402/05/10"));
    r.header.fieldByName(u"cp").setAsString(QStringLiteral("77"));
    const QStringList h = headerValues(r.header, true, QStringLiteral("12"));
    ASSERT_EQ(h.size(), 23);
    EXPECT_EQ(h[3], QStringLiteral("1402/05/10"));
    EXPECT_EQ(h[4], QStringLiteral("77"));
    EXPECT_EQ(h.mid(21), (QStringList{"1", "12"}));
    EXPECT_EQ(headerValues(r.header, false, QStringLiteral("12"))[21], QStringLiteral("0"));

    // rowValues gives 47 values starting with the key passed in. a_discount2 has its slash turned
    // into a point while expert_perc keeps 2/5 as typed, and expert_settle 1 is sent as -1.
    r.editor.fieldByName(u"a_discount2").setAsString(QStringLiteral("3/5"));
    r.editor.fieldByName(u"expert_perc").setAsString(QStringLiteral("2/5"));
    r.editor.fieldByName(u"expert_settle").setAsString(QStringLiteral("1"));
    const QStringList row = rowValues(r.editor, QStringLiteral("300"), false, QStringLiteral("12"));
    ASSERT_EQ(row.size(), 47);
    EXPECT_EQ(row[0], QStringLiteral("300"));
    EXPECT_EQ(row[18], QStringLiteral("3.5"));
    EXPECT_EQ(row[29], QStringLiteral("2/5"));
    EXPECT_EQ(row[39], QStringLiteral("-1"));
    EXPECT_EQ(row.mid(45), (QStringList{"0", "12"}));
}

// rowsComplete needs at least one row, and every row needs a nonzero cs and a count that rounds to
// 1 or more. 0.6 rounds to 1 but 0.5 rounds to 0, and one failing row fails the whole set even
// when later rows are fine.
TEST(ReceptionAllRules, EveryRowNeedsAServiceAndACountThatDoesNotRoundToNothing) {
    struct Case {
        const char* name;
        QList<QPair<const char*, const char*>> rows; // cs, onum
        bool complete;
    };
    const Case cases[] = {{"whole counts", {{"5", "1"}, {"6", "2"}}, true},
                          {"0.6 rounds to one", {{"5", "0.6"}}, true},
                          {"0.5 rounds to nothing", {{"5", "0.5"}}, false},
                          {"an earlier row at 0.4", {{"5", "0.4"}, {"6", "1"}}, false},
                          {"a row without service", {{"5", "1"}, {"0", "1"}}, false},
                          {"no rows", {}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataSet rows;
        addReceptionAllRowFields(rows);
        rows.open();
        // Each row is appended, filled and posted, so the dataset holds it before the next append.
        for (const auto& [cs, onum] : c.rows) {
            rows.append();
            rows.fieldByName(u"cs").setAsString(QLatin1String(cs));
            rows.fieldByName(u"onum").setAsString(QLatin1String(onum));
            rows.post();
        }
        EXPECT_EQ(rowsComplete(rows), c.complete);
    }
}

// In the four-row list both rows of header 7 are shaded and both rows of header 8 are not. A lone
// header 7 row is not shaded, so shading does not follow from the id value alone.
TEST(ReceptionAllRules, TheDetailListShadesTheRowsOfOddHeaders) {
    DataSet list;
    list.addField(QStringLiteral("id_hdr"));
    list.open();
    for (const char* id : {"7", "7", "8", "8"})
        list.appendRecord({QLatin1String(id)});
    EXPECT_TRUE(shadedDetailRow(list, 0));
    EXPECT_TRUE(shadedDetailRow(list, 1));
    EXPECT_FALSE(shadedDetailRow(list, 2));
    EXPECT_FALSE(shadedDetailRow(list, 3));
    DataSet one;
    one.addField(QStringLiteral("id_hdr"));
    one.open();
    one.appendRecord({QStringLiteral("7")});
    EXPECT_FALSE(shadedDetailRow(one, 0));
}

// editorRowReady wants a non-empty cs and a count that reads as a number above zero. Unlike
// rowsComplete it accepts 0.5, and it rejects an empty, zero or non-numeric count.
TEST(ReceptionAllRules, ARowIsAddedOnlyWithAServiceAndACount) {
    struct Case {
        const char* cs;
        const char* onum;
        bool ready;
    };
    for (const Case& c : {Case{"5", "1", true}, Case{"5", "0.5", true}, Case{"5", "", false},
                          Case{"5", "0", false}, Case{"5", "x", false}, Case{"", "1", false}}) {
        SCOPED_TRACE(std::string(c.cs) + "/" + c.onum);
        DataSet editor;
        addReceptionAllRowFields(editor);
        editor.open();
        editor.append();
        editor.fieldByName(u"cs").setAsString(QLatin1String(c.cs));
        editor.fieldByName(u"onum").setAsString(QLatin1String(c.onum));
        EXPECT_EQ(editorRowReady(editor), c.ready);
    }
}

// When the answer has keyed rows, reloadStoredRows puts the server's row in place of stored row
// 501, keeps the key-0 row after it and returns true. An answer with no rows, or with a row whose
// key is empty, gives false and changes nothing.
TEST(ReceptionAllRules, AReloadAfterAPartialWriteKeepsTheRowsNotStoredYet) {
    struct Case {
        const char* name;
        QList<QStringList> answer; // id_reception, cs, descr
        bool reloaded;
        QStringList after; // id_reception, cs and descr of each row
    };
    const Case cases[] = {
        {"the stored row as the server holds it, then the unstored one",
         {{"501", "5", "as stored"}},
         true,
         {"501 5 as stored", "0 6 typed"}},
        {"no rows: all as they were", {}, false, {"501 5 typed", "0 6 typed"}},
        {"a row without key: all as they were", {{"", "5", "?"}}, false, {"501 5 typed", "0 6 typed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataSet rows;
        addReceptionAllRowFields(rows);
        rows.open();
        // Row 501 stands for a row already written and row 0 for one not yet stored; both start
        // with descr set to typed.
        for (const char* key : {"501", "0"}) {
            rows.append();
            rows.fieldByName(u"id_reception").setAsString(QLatin1String(key));
            rows.fieldByName(u"cs").setAsString(QLatin1String(key == QLatin1String("0") ? "6" : "5"));
            rows.fieldByName(u"descr").setAsString(QStringLiteral("typed"));
            rows.post();
        }
        DataSet loaded;
        for (const char* f : {"id_reception", "cs", "descr"})
            loaded.addField(QLatin1String(f));
        loaded.open();
        for (const QStringList& row : c.answer)
            loaded.appendRecord(row);
        // An empty answer is also closed, so that case passes a dataset that is not open.
        if (c.answer.isEmpty())
            loaded.close();
        EXPECT_EQ(reloadStoredRows(loaded, rows), c.reloaded);
        QStringList after;
        // Each row is read back in record order as key, cs and descr joined by spaces.
        for (int row = 0; row < rows.recordCount(); ++row)
            after << rows.valueAt(row, rows.fieldIndex(u"id_reception")) + QLatin1Char(' ') +
                         rows.valueAt(row, rows.fieldIndex(u"cs")) + QLatin1Char(' ') +
                         rows.valueAt(row, rows.fieldIndex(u"descr"));
        EXPECT_EQ(after, c.after);
    }
}
