/*
 * Tests MultiRowSave, which posts one request per row to the fixture server, stops at the first
 * row the server refuses or whose answer cannot be read, and keeps each written row's key. A later
 * post() therefore sends only the rows still missing. post() returns the index of the row it
 * stopped at, or -1 when every row is written. The fixture server records requests, and posted()
 * drains them so each check sees only what the latest post() sent. RecordingInteraction collects
 * the messages shown to the user, one per stop.
 */
#include "core/net/multirowsave.h"

#include "core/base/clientconfig.h"
#include "core/net/spparam.h"
#include "tests/support/fixtureserver.h"
#include "tests/support/recordinginteraction.h"

#include <gtest/gtest.h>

using namespace kv;
using kv::test::FixtureServer;
using kv::test::Reply;
using kv::test::Row;

namespace {

// The operation id sent with each row insert; it appears as "2591" in the posted pairs.
constexpr int rowInsert = 2591;

class MultiRowSaveTest : public ::testing::Test {
protected:
    // Points the client config's "Port_01" at the fixture server before each test.
    void SetUp() override { clientConfig().setPort("Port_01", server.url()); }

    // The ids and sp_params posted since the last call, in order.
    QList<std::pair<QString, QString>> posted() {
        QList<std::pair<QString, QString>> out;
        for (const auto& request : server.requests())
            out.append({request.id(), request.spParam()});
        // Clearing here makes each call return only the requests made since the previous call.
        server.clearRequests();
        return out;
    }

    // A one-row answer whose id_reception column carries the key and whose message is ok.
    static Reply keyAnswer(const QString& key) {
        return Reply::json(kv::test::rowsJson({Row{{"id_reception", key}, {"s_message", "ok"}}}));
    }

    FixtureServer server;
    kv::test::RecordingInteraction ui;
    // Row i's service code. The parameter builder below turns row 0 into "'77','11','12'".
    const QStringList services{"11", "12", "13"};
    // One operation for all rows, a row-to-parameter builder, and the name of the answer column
    // read as the row's key.
    MultiRowSave save{rowInsert,
                      [this](int row) {
                          return spParam({"77", services[row], "12"});
                      },
                      QStringLiteral("id_reception")};
};

} // namespace

// Answers are taken in queue order: rows 0 and 1 get keys 501 and 502, row 2 gets a status "0"
// refusal, and the fourth answer (503) waits for the retry.
TEST_F(MultiRowSaveTest, ARefusedRowStopsTheSaveAndARetryPostsOnlyTheRowsNotYetWritten) {
    server.queueAnswer(rowInsert, keyAnswer("501"));
    server.queueAnswer(rowInsert, keyAnswer("502"));
    server.queueAnswer(rowInsert, Reply::json(kv::test::statusJson("0", "sold out")));
    server.queueAnswer(rowInsert, keyAnswer("503"));

    // 2 is the index of the refused row; the message below counts from one and names it row 3.
    EXPECT_EQ(save.post(3, "T", "12"), 2);
    EXPECT_EQ(save.refusedRow(), 2);
    EXPECT_EQ(save.keys(), (QStringList{"501", "502", ""}));
    EXPECT_FALSE(save.isWritten(2));
    // The row is named with the server's message, once.
    EXPECT_EQ(ui.messages(), QStringList{" سرور ردیف 3 را ثبت نکرد : sold out"});
    EXPECT_EQ(posted(),
              (QList<std::pair<QString, QString>>{
                  {"2591", "'77','11','12'"}, {"2591", "'77','12','12'"}, {"2591", "'77','13','12'"}}));

    // The retry posts only row 2, which takes key 503. -1 means no row is left unwritten.
    EXPECT_EQ(save.post(3, "T", "12"), -1);
    EXPECT_EQ(save.refusedRow(), -1);
    EXPECT_EQ(save.keys(), (QStringList{"501", "502", "503"}));
    EXPECT_EQ(posted(), (QList<std::pair<QString, QString>>{{"2591", "'77','13','12'"}}));

    // Once every row is written, posting again sends nothing.
    EXPECT_EQ(save.post(3, "T", "12"), -1);
    EXPECT_TRUE(posted().isEmpty());
}

// Each case builds a fresh one-row save, so no key from an earlier case carries over.
TEST_F(MultiRowSaveTest, AnAnswerWithoutAKeyAboveZeroIsARefusal) {
    struct Case {
        const char* what;
        Reply reply;
    };
    const QList<Case> cases{
        {"no rows", Reply::json(kv::test::rowsJson({}))},
        {"key zero", keyAnswer("0")},
        {"key not a number", keyAnswer("x")},
        {"server error", Reply::error()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MultiRowSave one{rowInsert, [](int) { return spParam({"1"}); }, QStringLiteral("id_reception")};
        server.answer(rowInsert, c.reply);
        // 0 is the index of the only row, the one where the save stopped.
        EXPECT_EQ(one.post(1, "T", "12"), 0);
        EXPECT_FALSE(one.isWritten(0));
    }
}

// Row 0 gets key 501 and row 1 gets the case's answer. The save stops at row 1, so the queued 503
// is never requested and row 2 is never posted.
TEST_F(MultiRowSaveTest, AnAnswerThatCannotBeReadNamesTheRowAndSaysTheRowsAfterItWereNotWritten) {
    struct Case {
        const char* what;
        Reply reply;
    };
    const QList<Case> cases{
        {"empty table", Reply::json(kv::test::rowsJson({}))},
        {"no s_result", Reply::json(kv::test::rowsJson({Row{{"s_message", "ok"}, {"s_param", ""}}}))},
        {"status not a number", Reply::json(kv::test::statusJson("abc", "ok"))},
        {"bad UTF-8 in the status",
         Reply::raw(QByteArray("{\"Data\":[{\"s_result\":\"50\xff\",\"s_message\":\"ok\",\"s_param\":\"\"}]}"))},
        {"key not a number", keyAnswer("x")},
        {"not JSON", Reply::text("<html>")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MultiRowSave one{rowInsert, [](int row) { return spParam({QString::number(row)}); },
                         QStringLiteral("id_reception")};
        server.answer(rowInsert, keyAnswer("501"));
        server.queueAnswer(rowInsert, c.reply);
        server.queueAnswer(rowInsert, keyAnswer("503"));
        // Messages are cleared here and posted() drains the requests at the end, so every case
        // starts with no messages and no recorded requests.
        ui.clear();
        EXPECT_EQ(one.post(3, "T", "12"), 1);
        // The stop comes from an answer that could not be read, not from a readable refusal.
        EXPECT_TRUE(one.answerUnreadable());
        EXPECT_EQ(one.keys(), (QStringList{"501", "", ""}));
        EXPECT_EQ(ui.messages(), QStringList{" پاسخ سرور به ردیف 2 خوانده نشد \n\r ردیف های بعد از آن ثبت نشد "});
        EXPECT_EQ(posted().size(), 2); // nothing after it is sent
    }
}

// Neither a 500 status nor a dropped connection may throw out of post(). Both stop at row 1 and
// mark it refused and unreadable, and the message is checked by prefix since more text may follow
// it.
TEST_F(MultiRowSaveTest, AnErrorStatusOrALostConnectionNamesTheRowAndSaysTheRowsAfterItWereNotWritten) {
    const QString after = QStringLiteral("\n\r ردیف های بعد از آن ثبت نشد ");
    struct Case {
        const char* what;
        Reply reply;
        QString said; // the message begins with it
    };
    const QList<Case> cases{
        {"error status", Reply::status(500),
         QStringLiteral(" سرور به ردیف 2 با خطا پاسخ داد : HTTP/1.1 500 Internal Server Error") + after},
        {"lost connection", Reply::drop(),
         QStringLiteral(" پاسخی از سرور برای ردیف 2 نرسید ") + after + "\n\r\n\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MultiRowSave one{rowInsert, [](int row) { return spParam({QString::number(row)}); },
                         QStringLiteral("id_reception")};
        server.answer(rowInsert, keyAnswer("501"));
        server.queueAnswer(rowInsert, c.reply);
        server.queueAnswer(rowInsert, keyAnswer("503"));
        ui.clear();
        // -2 is neither a row index nor -1, so a throw that leaves it unset fails the next check.
        int stopped = -2;
        EXPECT_NO_THROW(stopped = one.post(3, "T", "12"));
        EXPECT_EQ(stopped, 1);
        EXPECT_EQ(one.refusedRow(), 1);
        EXPECT_TRUE(one.answerUnreadable()); // whether the server wrote it is not known
        EXPECT_EQ(one.keys(), (QStringList{"501", "", ""}));
        ASSERT_EQ(ui.messages().size(), 1);
        EXPECT_TRUE(ui.messages()[0].startsWith(c.said)) << ui.messages()[0].toStdString();
        EXPECT_EQ(posted().size(), 2); // nothing after it is sent
    }
}

// Row 1 goes as operation 3234 and rows 0 and 2 as 3233. The answer's s_result column serves as
// the key here, so status "1" counts as a key above zero and "-2" as a refusal.
TEST_F(MultiRowSaveTest, RowsGoByTheirOwnOperationAndRowsWrittenBeforeAreNotPostedAgain) {
    MultiRowSave mixed{[](int row) { return OpNumber(row == 1 ? 3234 : 3233); },
                       [](int row) { return spParam({QString::number(row)}); }, QStringLiteral("s_result")};
    // Row 0 already holds key 900, so it is skipped; only rows 1 and 2 appear in posted().
    mixed.keepKey(0, QStringLiteral("900"));
    // The row name replaces the plain numbering in messages; row index 2 is named with 2 + 1 = 3.
    mixed.setRowName([](int row) { return QStringLiteral("ردیف %1 (خدمت 12)").arg(row + 1); });
    server.answer(3234, Reply::json(kv::test::statusJson("1")));
    server.answer(3233, Reply::json(kv::test::statusJson("-2", " موجودی کافی نیست ")));
    // The save stops at row 2, a readable refusal, so answerUnreadable() stays false.
    EXPECT_EQ(mixed.post(3, "T", "12"), 2);
    EXPECT_FALSE(mixed.answerUnreadable());
    EXPECT_EQ(posted(), (QList<std::pair<QString, QString>>{{"3234", "'1'"}, {"3233", "'2'"}}));
    // The last row: no line about rows after it.
    EXPECT_EQ(ui.messages(), QStringList{" سرور ردیف 3 (خدمت 12) را ثبت نکرد : موجودی کافی نیست"});
}
