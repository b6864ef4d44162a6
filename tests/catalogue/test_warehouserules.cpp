/*
 * Checks the warehouse document rules: which server operation and parameter layout a header or
 * item row gets as a new or stored document, which rows can be saved, how a row amount is derived,
 * and the order of checks and writes. FakeServer is passed in as the StockExec callback; it
 * records each operation with its parameter and answers from a queue kept for each operation. The
 * remaining tests cover the parameter layouts of the browser views and the literal goods search.
 */
#include "catalogue/internal/warehouserules.h"
#include "core/data/dataset.h"
#include "core/session/session.h"

#include <QMap>
#include <QPair>
#include <gtest/gtest.h>

using namespace kv;

namespace {

// wh_hdr "0" marks a document that is not yet stored, which selects the new-document operations.
StockHeader newHeader() {
    StockHeader h;
    h.wh_hdr = "0";
    h.num = "7";
    h.cp = "1001";
    h.c_wh = "1";
    h.c_kind = "2";
    h.sdate = "1402/05/10";
    h.descr = "d";
    h.c_shift = "1";
    h.c_branch = "2";
    return h;
}

// An item with the given goods code and quantities, unit 1 and both amounts 1000.
StockItem item(const QString& cs, const QString& inum, const QString& onum = {}) {
    StockItem i;
    i.cs = cs;
    i.inum = inum;
    i.onum = onum;
    i.c_unit = "1";
    i.a_cost = "1000";
    i.cost = "1000";
    return i;
}

// Records every operation and answers from a script (1 when the script runs out).
struct FakeServer {
    // Each operation number with its parameter, in the order sent.
    QList<QPair<int, QString>> sent;
    // For each operation, answers are taken from the front; an empty or missing queue answers 1.
    QMap<int, QList<int>> answers;
    // The returned callback captures this, so the FakeServer must outlive it.
    StockExec exec() {
        return [this](int op, const QString& param) {
            sent << qMakePair(op, param);
            QList<int>& queue = answers[op];
            return queue.isEmpty() ? 1 : queue.takeFirst();
        };
    }
    QList<int> ops() const {
        QList<int> out;
        for (const auto& s : sent)
            out << s.first;
        return out;
    }
};

} // namespace

// A new document leaves the header key out of the header check and gives its item rows an empty
// key. Once wh_hdr and wh_itm are set, the stored operations and full keys appear. Quantities lose
// trailing zeros (2.50 becomes 2.5), and quotes in text are doubled.
TEST(WarehouseRules, HeaderAndItemLayoutsOfNewAndStoredDocuments) {
    StockHeader h = newHeader();
    StockItem row = item("501", "2.50");
    row.descr = "it's";
    EXPECT_EQ(headerCheckOperation(h), 3221);
    EXPECT_EQ(headerWriteOperation(h), 3223);
    EXPECT_EQ(headerCheckParam(h, "12"), "'7','1001','1','2','1402/05/10','d','1','2','12'");
    EXPECT_EQ(itemCheckOperation(h), 3231);
    EXPECT_EQ(itemCheckParam(h, row, "12"), "'','1','2','1402/05/10','501','2.5','','1','1000','1000','it''s','','12'");
    // itemWriteOperation follows the row's own wh_itm, while itemWriteParam takes the header key
    // as an argument, 77 here.
    EXPECT_EQ(itemWriteOperation(row), 3233);
    EXPECT_EQ(itemWriteParam(h, "77", row, "12"),
              "'77','1','2','1402/05/10','501','2.5','','1','1000','1000','it''s','','12'");

    h.wh_hdr = "40";
    row.wh_itm = "901";
    row.wh_hdr = "40";
    EXPECT_EQ(headerCheckOperation(h), 3222);
    EXPECT_EQ(headerWriteOperation(h), 3224);
    EXPECT_EQ(headerCheckParam(h, "12"), "'40','7','1001','1','2','1402/05/10','d','1','2','12'");
    EXPECT_EQ(itemCheckOperation(h), 3232);
    EXPECT_EQ(itemCheckParam(h, row, "12"),
              "'901','40','1','2','1402/05/10','501','2.5','','1','1000','1000','it''s','','12'");
    EXPECT_EQ(itemWriteOperation(row), 3234);
    EXPECT_EQ(itemWriteParam(h, "40", row, "12"),
              "'901','40','1','2','1402/05/10','501','2.5','','1','1000','1000','it''s','','12'");
    // A row added to a stored document is checked with empty keys.
    EXPECT_EQ(itemCheckParam(h, item("502", "1"), "12"),
              "'','','1','2','1402/05/10','502','1','','1','1000','1000','','','12'");
}

// A row can be saved only with a nonzero goods code and a quantity that rounds, half to even,
// above zero: 1.5 and 2.5 both give 2, and 0.5 gives 0.
TEST(WarehouseRules, EveryRowNeedsAGoodsCodeAndAWholeQuantity) {
    struct Case {
        const char* name;
        StockItem row;
        bool savable;
    } cases[] = {
        {"incoming 1", item("501", "1"), true},
        {"outgoing 1.5 rounds to 2", item("501", "", "1.5"), true},
        {"incoming 2.5 rounds to 2", item("501", "2.5"), true},
        {"outgoing 0.5 rounds to 0", item("501", "", "0.5"), false},
        {"no quantity", item("501", "", ""), false},
        {"zero goods code", item("0", "3"), false},
        {"no goods code", item("", "3"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(unsavableItemRows({c.row}).isEmpty(), c.savable);
    }
    // Every row counts, not only the last one; the rows are named 1-based.
    EXPECT_EQ(unsavableItemRows({item("", "1"), item("501", "1"), item("502", "0")}), (QList<int>{1, 3}));
    EXPECT_EQ(unsavableItemsMessage({1, 3}),
              QStringLiteral(" قلمهای فاکتور خالی میباشد - یا تعداد و نوع مشخص نشده  \n\r ردیف : 1, 3"));
}

// stockRowCost multiplies a_cost by the quantity, using onum when both quantities are above zero,
// and keeps cost as it is when neither is; 3 times 1,250.5 gives 3751.5. exceedsStock treats an
// empty stock as exceeded.
TEST(WarehouseRules, RowAmountTakesTheQuantityThatIsAboveZeroOutgoingLast) {
    StockItem row = item("501", "2.5");
    row.cost = "77";
    EXPECT_EQ(stockRowCost(row), "2500");
    row.onum = "3";
    EXPECT_EQ(stockRowCost(row), "3000");
    row.inum = row.onum = "0";
    EXPECT_EQ(stockRowCost(row), "77");
    row.inum = "3";
    row.a_cost = "1,250.5";
    EXPECT_EQ(stockRowCost(row), "3751.5");
    EXPECT_TRUE(exceedsStock("1", ""));
    EXPECT_FALSE(exceedsStock("1", "1"));
}

// The second item check answers 0, so refusedRow is 1, counted from zero, and the third row is
// never sent. A refused header stops before any item check.
TEST(WarehouseRules, CheckStopsAtTheFirstRefusedRow) {
    FakeServer server;
    server.answers[3231] = {1, 0};
    const StockCheckResult r =
        stockDocumentCheck(newHeader(), {item("501", "1"), item("502", "1"), item("503", "1")}, "12", server.exec());
    EXPECT_FALSE(r.passed);
    EXPECT_EQ(r.refusedRow, 1);
    EXPECT_EQ(server.ops(), (QList<int>{3221, 3231, 3231}));

    FakeServer refusedHeader;
    refusedHeader.answers[3221] = {0};
    EXPECT_TRUE(stockDocumentCheck(newHeader(), {item("501", "1")}, "12", refusedHeader.exec()).headerRefused);
    EXPECT_EQ(refusedHeader.ops(), QList<int>{3221});
}

// A header write that answers 0 is returned as headerResult, and no item write follows.
TEST(WarehouseRules, ARefusedHeaderWritesNoRow) {
    FakeServer refused;
    refused.answers[3223] = {0};
    EXPECT_EQ(stockDocumentCommit(newHeader(), {item("501", "1")}, "12", refused.exec()).headerResult, 0);
    EXPECT_EQ(refused.ops(), QList<int>{3223});
}

// issueNoteParam writes the literal machine_nm and machine_ip instead of the session's computer
// fields, then the date twice and seven empty values, 16 values in all. sessionDocumentParam uses
// the session's own fields.
TEST(WarehouseRules, BrowserLayouts) {
    LoginSession s;
    s.sessionToken = "TOK";
    s.userCodeText = "12";
    s.shiftCodeText = "1";
    s.branchCodeText = "2";
    s.computerName = "PC";
    s.machineIpPlaceholder = "Machine#IP";
    s.machineId = "mid";
    EXPECT_EQ(issueNoteParam(s, "1402/05/10"), "'TOK','12','1','2','machine_nm','machine_ip','mid','1402/05/10',"
                                               "'1402/05/10','','','','','','',''");
    EXPECT_EQ(issueNoteParam(s, "1402/05/10").count(QLatin1Char(',')), 15);
    EXPECT_EQ(sessionDocumentParam(s, "40"), "'TOK','12','1','2','PC','Machine#IP','mid','40'");
    EXPECT_EQ(kardexParam("501", "1402/05/10", "12"), "'501','','','1402/05/10','','','12'");
    EXPECT_EQ(listTabParam("1402/05/10", "12"), "'','','','1402/05/10','','','12'");
    EXPECT_EQ(lastTransactionsParam("'TOK','12','1','2','PC','Machine#IP','mid'", "1402/05/10"),
              "'TOK','12','1','2','PC','Machine#IP','mid','','','','1402/05/10'");
    // isOddDocument goes by the parity of the number.
    EXPECT_TRUE(isOddDocument("11"));
    EXPECT_FALSE(isOddDocument("10"));
}

// filterGoods matches the typed text as a literal substring of the code or name,
// case-insensitively, so % and _ match only themselves. Blank text clears the filter, returns
// false and shows every row.
TEST(WarehouseRules, GoodsSearchTakesTheTypedTextLiterally) {
    DataSet goods;
    goods.addField("cs");
    goods.addField("ns");
    goods.open();
    goods.appendRecord({"501", "Glove 10%"});
    goods.appendRecord({"502", "Mask"});
    goods.appendRecord({"5010", "Gauze_x"});
    goods.appendRecord({"77", "Glue"});
    auto shown = [&goods] {
        QStringList out;
        for (int row = 0; row < goods.recordCount(); ++row)
            out << goods.valueAt(row, 0);
        return out;
    };
    struct Case {
        const char* typed;
        QStringList codes;
    } cases[] = {
        {"%", {"501"}},
        {"_", {"5010"}},
        {"50", {"501", "502", "5010"}},
        {"gl", {"501", "77"}},
        {"G%x", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_TRUE(filterGoods(goods, c.typed));
        EXPECT_EQ(shown(), c.codes);
    }
    EXPECT_FALSE(filterGoods(goods, "  "));
    EXPECT_EQ(shown().size(), 4);
    // The helper field kv_found is added with visible set to false.
    EXPECT_FALSE(goods.fieldDef(goods.fieldIndex(u"kv_found")).visible);
}
