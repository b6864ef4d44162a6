/*
 * Tests runReceptionSave and the parameter builders it uses. The save sends a header check and one
 * check per row, writes the header and then each row, sends 2542 and 2543, and reloads through a
 * hook. The fixture keeps header and rows datasets and tells the fake server how to answer each
 * request id. The tests then read back the ids sent and their parameter values. They pin the
 * request order and that a refused check writes nothing. They also pin that keys the server
 * returns are stored back so a retry updates instead of inserting, that 64-bit keys survive, and
 * that the loaded mark is back at its value after each save tested.
 */
#include "reception/internal/receptionmodel.h"
#include "reception/internal/receptionsave.h"
#include "tests/reception/receptionfixture.h"

using namespace kv;
using namespace kv::test;

namespace {

class ReceptionSave : public ReceptionTest {
protected:
    void SetUp() override {
        ReceptionTest::SetUp();
        defineHeaderFields(header);
        header.open();
        defineRowFields(rows, false);
        rows.open();
        // Rows posted without vo are numbered from the record count, so rows added one after
        // another get rising numbers.
        rows.beforePost = [](DataSet& ds) {
            if (ds.fieldByName(u"vo").isNull())
                ds.fieldByName(u"vo").setAsInteger(ds.recordCount() + 1);
        };
    }

    // An empty idHdr means a reception the server does not hold yet. descr carries a quote so
    // quoting can be checked in the write parameters.
    void setHeader(const QString& idHdr) {
        header.append();
        const QList<QPair<const char*, QString>> values = {
            {"id_hdr", idHdr}, {"sdate", "1402/05/10"}, {"cp", "500"}, {"cp_expert", "7"},
            {"cp_exp_2", "7"}, {"cp_technician", "0"}, {"cc", "0"}, {"ccs", "0"},
            {"date_1", "1402/05/10"}, {"descr", "it's"}, {"c_shift", "1"}, {"c_branch", "2"}};
        for (const auto& [field, value] : values)
            header.fieldByName(QString::fromLatin1(field)).setAsString(value);
        header.post();
    }

    // An empty idReception marks a row not yet stored. insura_p_person "12/5" is written with a
    // slash so the "/" to "." change shows in the write.
    void addRow(const QString& idReception, const QString& cs, const QString& discount2 = "0") {
        rows.append();
        const QList<QPair<const char*, QString>> values = {
            {"id_reception", idReception}, {"c_insura", "1"}, {"c_insura_sub", "11"}, {"cs", cs},
            {"onum", "2"},          {"a_cost", "200000"},  {"a_insura", "140000"}, {"a_person", "60000"},
            {"a_discount2", discount2}, {"cost", "60000"}, {"payment", "0"},   {"finished", "True"},
            {"insura_p_person", "12/5"}};
        for (const auto& [field, value] : values)
            rows.fieldByName(QString::fromLatin1(field)).setAsString(value);
        rows.post();
    }

    // The hooks let the test see where the loaded mark ends up. They also record the id the save
    // reloads with, while still loading the stored reception. reloadedWith stays 0 when no reload
    // happens.
    bool save() {
        ReceptionSaveHooks hooks;
        hooks.loadedMark = &mark;
        hooks.reload = [this](qint64 id) {
            reloadedWith = id;
            loadStoredReception(id, loadedHeader, loadedRows);
        };
        return runReceptionSave(header, rows, hooks);
    }

    // Only the first request with the id is read, so for repeated ids such as 3627 this gives the
    // first row's values.
    QStringList valuesOf(const QString& id) const {
        for (const auto& r : server.requests())
            if (r.id() == id)
                return paramValues(r.spParam());
        return {};
    }

    DataSet header, rows, loadedHeader, loadedRows;
    int mark = receptionLoadedMark;
    qint64 reloadedWith = 0;
};

} // namespace

// The new header gets key 120 from 3621. The rows get 9001 and 9002 from the queued 3627 answers,
// used one per request in order.
TEST_F(ReceptionSave, NewReceptionChecksThenWritesHeaderAndRowsThenReloads) {
    setHeader("");
    addRow("", "101");
    addRow("", "102");
    for (int id : {3611, 3613})
        server.answerStatus(id, "1");
    server.answerStatus(3621, "120");
    server.queueAnswer(3627, Reply::json(statusJson("9001")));
    server.queueAnswer(3627, Reply::json(statusJson("9002")));

    EXPECT_TRUE(save());
    EXPECT_EQ(sentIds(), (QStringList{"3611", "3613", "3613", "3621", "3627", "3627", "2542", "2543"}));
    EXPECT_EQ(reloadedWith, 120);
    // A new row's write has no row key, so index 7, just after the seven-value prefix, holds the
    // new header key 120.
    EXPECT_EQ(valuesOf("3627").at(7), "120");
    EXPECT_EQ(valuesOf("2542"), (QStringList{"120", "", "12"}));
    EXPECT_EQ(valuesOf("2543"), (QStringList{"120", "12"}));
    EXPECT_EQ(mark, receptionLoadedMark);
    EXPECT_TRUE(ui.messages().isEmpty());
}

// With a stored header, the ids change: 3612 checks the header and 3614 checks each row. 3622
// updates the header, 3628 updates each stored row and 3627 inserts the new one.
TEST_F(ReceptionSave, StoredReceptionUpdatesStoredRowsAndInsertsTheNewOne) {
    setHeader("120");
    addRow("501", "101");
    addRow("502", "102");
    addRow("", "103");
    for (int id : {3612, 3614, 3628, 3627})
        server.answerStatus(id, "1");
    server.answerStatus(3622, "120");

    EXPECT_TRUE(save());
    EXPECT_EQ(sentIds(), (QStringList{"3612", "3614", "3614", "3614", "3622", "3628", "3628", "3627", "2542",
                                      "2543"}));
    // The new row's check carries its empty key; the stored rows their own.
    QStringList firstValues;
    QList<QStringList> rowChecks;
    for (const auto& r : server.requests())
        if (r.id() == "3614")
            rowChecks << paramValues(r.spParam());
    ASSERT_EQ(rowChecks.size(), 3);
    EXPECT_EQ(rowChecks[0].at(0), "501");
    EXPECT_EQ(rowChecks[2].at(0), "");
    // An update carries the row's own key at index 7 and the header key at 8.
    EXPECT_EQ(valuesOf("3628").mid(7, 2), (QStringList{"501", "120"}));
}

TEST_F(ReceptionSave, EveryParameterTextHasItsValueCount) {
    setHeader("");
    addRow("", "101", "5000");
    EXPECT_EQ(paramValues(headerCheckParam(header)).size(), 16);
    rows.first();
    EXPECT_EQ(paramValues(rowCheckParam(header, rows)).size(), 44);
    EXPECT_EQ(paramValues(headerWriteParam(header)).size(), 26);
    EXPECT_EQ(paramValues(rowWriteParam(rows, 120)).size(), 53);

    // Stored keys change every count. The header check goes 16 to 17, the row check 44 to 42, the
    // header write 26 to 29 and the row write 53 to 54, so each builder has a distinct layout for
    // stored records.
    header.edit();
    header.fieldByName(u"id_hdr").setAsInteger(120);
    header.post();
    rows.edit();
    rows.fieldByName(u"id_reception").setAsInteger(501);
    rows.post();
    EXPECT_EQ(paramValues(headerCheckParam(header)).size(), 17);
    EXPECT_EQ(paramValues(rowCheckParam(header, rows)).size(), 42);
    EXPECT_EQ(paramValues(headerWriteParam(header)).size(), 29);
    const QStringList write = paramValues(rowWriteParam(rows, 120));
    EXPECT_EQ(write.size(), 54);

    // The write carries a_discount2 as its eighth amount, the checks do not;
    // "/" is sent as "."; flags go as -1 and 0; a quote stays inside its value.
    const int amounts = 9 + 10; // prefix, keys, then the ten row values
    EXPECT_EQ(write.at(amounts + 7), "5000");
    EXPECT_FALSE(paramValues(rowCheckParam(header, rows)).contains("5000"));
    EXPECT_TRUE(write.contains("12.5"));
    EXPECT_EQ(write.at(54 - 10), "-1"); // finished
    // Index 26 of the header write is descr; the quote in it is still there.
    EXPECT_EQ(paramValues(headerWriteParam(header)).at(7 + 19), "it's");
}

TEST_F(ReceptionSave, ARefusedCheckWritesNothing) {
    setHeader("");
    addRow("", "101");
    addRow("", "102");
    server.answerStatus(3611, "1");
    server.queueAnswer(3613, Reply::json(statusJson("1")));
    // The second row check refuses, so no write request follows the three checks.
    server.queueAnswer(3613, Reply::json(statusJson("0", "refused")));

    EXPECT_FALSE(save());
    EXPECT_EQ(sentIds(), (QStringList{"3611", "3613", "3613"}));
    EXPECT_EQ(mark, receptionLoadedMark);
}

// First run: the header and the first row are written and get keys 120 and 9001, then the second
// row is refused. The run stops with no reload.
TEST_F(ReceptionSave, ARefusedRowStopsTheWritesAndARetryNeverInsertsTheHeaderOrARowTwice) {
    setHeader("");
    addRow("", "101");
    addRow("", "102");
    addRow("", "103");
    for (int id : {3611, 3613, 3612, 3614, 3628})
        server.answerStatus(id, "1");
    server.answerStatus(3621, "120");
    server.answerStatus(3622, "120");
    server.queueAnswer(3627, Reply::json(statusJson("9001")));
    server.queueAnswer(3627, Reply::json(statusJson("0", "row refused")));

    EXPECT_FALSE(save());
    EXPECT_EQ(sentIds(), (QStringList{"3611", "3613", "3613", "3613", "3621", "3627", "3627"}));
    EXPECT_EQ(reloadedWith, 0);
    EXPECT_EQ(mark, receptionLoadedMark);
    header.first();
    EXPECT_EQ(header.value(u"id_hdr"), "120");
    rows.first();
    EXPECT_EQ(rows.value(u"id_reception"), "9001");

    // The retry takes the stored-reception path because the keys were kept. It updates the header
    // and row 9001 and inserts only rows two and three.
    server.clearRequests();
    server.answerStatus(3627, "9003");
    EXPECT_TRUE(save());
    EXPECT_EQ(sentIds(), (QStringList{"3612", "3614", "3614", "3614", "3622", "3628", "3627", "3627", "2542",
                                      "2543"}));
}

// A header with no rows, and a row whose service is 0, are both refused locally with a message and
// no request.
TEST_F(ReceptionSave, AnEmptyReceptionIsRefusedWithoutAskingTheServer) {
    setHeader("");
    EXPECT_FALSE(save());
    addRow("", "0");
    EXPECT_FALSE(save());
    EXPECT_TRUE(sentIds().isEmpty());
    ASSERT_EQ(ui.messages().size(), 2);
    EXPECT_EQ(ui.messages().at(0), " قلمهای فاکتور خالی میباشد و یا تعداد و سرویس  انتخاب نشده  ");
}

TEST_F(ReceptionSave, APendingRowWithoutServiceIsDroppedAndTheRestSaved) {
    setHeader("");
    addRow("", "101");
    // The appended row is left pending with cs 0. The save drops it and saves only the posted row.
    rows.append();
    rows.fieldByName(u"cs").setAsInteger(0);
    for (int id : {3611, 3613})
        server.answerStatus(id, "1");
    server.answerStatus(3621, "120");
    server.answerStatus(3627, "9001");
    EXPECT_TRUE(save());
    EXPECT_EQ(rows.recordCount(), 1);
}

TEST_F(ReceptionSave, AFailedExchangeStillSetsTheLoadedMarkBack) {
    setHeader("");
    addRow("", "101");
    for (int id : {3611, 3613})
        server.answerStatus(id, "1");
    server.answerStatus(3621, "120");
    // A dropped reply to the first row write fails the save. The mark is still restored and no
    // reload happens.
    server.answerDrop(3627);
    EXPECT_FALSE(save());
    EXPECT_EQ(mark, receptionLoadedMark);
    EXPECT_EQ(reloadedWith, 0);
}

TEST_F(ReceptionSave, ARefusedRowIsNamedByItsNumberAndServiceWithTheServersMessage) {
    setHeader("");
    addRow("", "101");
    addRow("", "102");
    addRow("", "103");
    for (int id : {3611, 3613})
        server.answerStatus(id, "1");
    server.answerStatus(3621, "120");
    server.answer(3627, Reply::json(statusJson("9001")));
    server.queueAnswer(3627, Reply::json(statusJson("0", "row refused")));
    ui.clear();
    EXPECT_FALSE(save());
    // The second row write is refused. The message names row 2 with its service 102 and the
    // server's text.
    EXPECT_EQ(ui.messages(),
              QStringList{" سرور ردیف 2 (خدمت 102) را ثبت نکرد : row refused\n\r ردیف های بعد از آن ثبت نشد "});
}

TEST_F(ReceptionSave, KeysAboveTheThirtyTwoBitRangeAreKeptSoARetryInsertsNothingTwice) {
    setHeader("");
    addRow("", "101");
    addRow("", "102");
    for (int id : {3611, 3613, 3612, 3614, 3628})
        server.answerStatus(id, "1");
    // 3000000001 is above 2147483647, the largest 32-bit signed value, so the key must be kept as
    // 64 bits.
    server.answerStatus(3621, "3000000001");
    server.answerStatus(3622, "3000000001");
    server.answer(3627, Reply::json(statusJson("3000000000")));
    server.queueAnswer(3627, Reply::json(statusJson("0", "row refused")));
    EXPECT_FALSE(save());
    header.first();
    EXPECT_EQ(header.value(u"id_hdr"), "3000000001");
    rows.first();
    EXPECT_EQ(rows.value(u"id_reception"), "3000000000");

    server.clearRequests();
    server.answerStatus(3627, "3000000002");
    EXPECT_TRUE(save());
    // Both stored keys are sent back unchanged at index 7 of the updates, so the retry inserts
    // only the second row.
    EXPECT_EQ(sentIds(), (QStringList{"3612", "3614", "3614", "3622", "3628", "3627", "2542", "2543"}));
    EXPECT_EQ(valuesOf("3622").value(7), "3000000001");
    EXPECT_EQ(valuesOf("3628").value(7), "3000000000");
    EXPECT_EQ(reloadedWith, 3000000001LL);
}

TEST_F(ReceptionSave, ARowWhoseAnswerCannotBeReadIsNamedAndNothingAfterItIsWritten) {
    struct Case {
        const char* what;
        Reply reply;
    };
    // Each case is an answer to the first row write that cannot be read as a status. The cases are
    // an empty table, a missing s_result, a status that is not a number, and a byte that is not
    // valid UTF-8.
    const QList<Case> cases{
        {"empty table", Reply::json(rowsJson({}))},
        {"no s_result", Reply::json(rowsJson({Row{{"s_message", "ok"}}}))},
        {"status not a number", Reply::json(statusJson("abc"))},
        {"bad UTF-8", Reply::raw(QByteArray("{\"Data\":[{\"s_result\":\"9\xff\",\"s_message\":\"\",\"s_param\":\"\"}]}"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Reopening both datasets clears the keys the last case stored, so each case starts from a
        // new reception.
        header.close();
        header.open();
        rows.close();
        rows.open();
        setHeader("");
        addRow("", "101");
        addRow("", "102");
        for (int id : {3611, 3613})
            server.answerStatus(id, "1");
        server.answerStatus(3621, "120");
        server.answer(3627, c.reply);
        // Only the request log is cleared; the answers set above stay in force.
        server.clearRequests();
        ui.clear();
        EXPECT_FALSE(save());
        EXPECT_EQ(sentIds(), (QStringList{"3611", "3613", "3613", "3621", "3627"}));
        EXPECT_EQ(ui.messages(),
                  QStringList{" پاسخ سرور به ردیف 1 (خدمت 101) خوانده نشد \n\r ردیف های بعد از آن ثبت نشد "});
        EXPECT_EQ(reloadedWith, 0);
    }
}
