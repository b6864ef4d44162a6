/*
 * Exercises a loopback HTTP test server that decodes and records posted requests and answers them
 * with registered, queued, routed, folder-based or default replies, coded in one of three modes.
 * Clients reach it in three ways: libcurl helpers that build the form body as the client program
 * does (formBody, then postBody or post), send for web-service methods, and raw connections for
 * requests cut short. Answers are read back with Decode_Wire_Text in the server's mode, so a test
 * sets the mode before posting. Other groups measure heap use with recording on and off, check the
 * demo answer files, and run the demo server process when it is built.
 */
#include "core/net/wirecoding.h"
#include "tests/support/fixtureserver.h"
#include "tests/support/rawconnection.h"

#include <QCalendar>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include <malloc.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
// GCC marks an AddressSanitizer build with __SANITIZE_ADDRESS__, while Clang reports it through
// __has_feature, so both checks are needed to set KV_ASAN.
#define KV_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Reached only on compilers that have __has_feature, which keeps the nested #if from being a
// syntax error elsewhere.
#define KV_ASAN 1
#endif
#endif
#ifndef KV_ASAN
// Any build that is not sanitized gets 0, so the #if KV_ASAN tests below always see a defined
// value.
#define KV_ASAN 0
#endif
#if KV_ASAN
// The sanitizer's allocator interface (GCC ships no header for it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

using namespace kv;
using namespace kv::test;

namespace {

// ---- a client that posts the way the program does -------------------------------------------------------

// The form body of a request text: coded, split at line breaks, each line
// percent-encoded as name '=' value (split at the first '=').
QByteArray formBody(const QString& text, int mode) {
    // Static, so the pattern is compiled once for all calls. "\r\n" comes first in the alternation
    // so a CRLF counts as one break: "a\r\nb" splits into "a","b", where trying "\r" first would
    // give "a","","b".
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QByteArrayList parts;
    // The whole text is coded before it is split, so the coding in modes other than plain form
    // decides what the lines are. The server decodes the body the same way before it reads fields.
    for (const QString& line : Code_Wire_Text(text, mode).split(lineBreak)) {
        // Only the first '=' separates, so a value keeps its own '=' signs.
        // "Login_User_Token=T/k+n==" gives name "Login_User_Token" and value "T/k+n==", sent as
        // "T%2Fk%2Bn%3D%3D". A line with no '=' is sent as a bare encoded name, which the server
        // records as a field with an empty value.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            parts.append(line.toUtf8().toPercentEncoding());
        else
            parts.append(line.left(eq).toUtf8().toPercentEncoding() + '=' +
                         line.mid(eq + 1).toUtf8().toPercentEncoding());
    }
    // Fields are joined with '&' in line order. The server keeps that order in Request::fields,
    // which the tests compare as a list.
    return parts.join('&');
}

// The outcome of one request. result is libcurl's code, and httpStatus stays 0 when no status line
// arrived. body holds whatever bytes came back, and elapsedMs is set only by postBody.
struct Posted {
    CURLcode result = CURLE_OK;
    long httpStatus = 0;
    QByteArray body;
    qint64 elapsedMs = 0;
};

// libcurl write callback. Returning the full size*count tells libcurl every byte was taken, and
// any smaller number would make it abort the transfer with a write error.
size_t collect(char* data, size_t size, size_t count, void* target) {
    static_cast<QByteArray*>(target)->append(data, qsizetype(size * count));
    return size * count;
}

// Posts an already encoded form body with libcurl and waits for the answer. timeoutMs bounds the
// whole transfer, and a timeout comes back as CURLE_OPERATION_TIMEDOUT in result rather than as an
// exception.
Posted postBody(const QString& url, const QByteArray& body, long timeoutMs = 10000) {
    Posted posted;
    CURL* curl = curl_easy_init();
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded");
    const QByteArray address = url.toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, address.constData());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    // libcurl does not copy CURLOPT_POSTFIELDS, so body must stay alive until curl_easy_perform
    // returns, which the const reference held by the caller ensures.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.constData());
    // Giving the size stops libcurl from measuring the body with strlen, so the bytes are sent
    // exactly as given.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, long(body.size()));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &posted.body);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    // Keeps libcurl from using signals for its timeouts, which matters because several tests post
    // from many threads at once.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    QElapsedTimer timer;
    timer.start();
    posted.result = curl_easy_perform(curl);
    posted.elapsedMs = timer.elapsed();
    // Asked after the transfer so the status of the received answer is read. When the server
    // dropped the connection it stays 0.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &posted.httpStatus);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return posted;
}

// Codes the text in the server's own mode so that the server can decode it back into fields.
Posted post(const FixtureServer& server, const QString& text, long timeoutMs = 10000) {
    return postBody(server.url(), formBody(text, server.codingMode()), timeoutMs);
}

// A request of any method, with an optional body, as a web-service client sends it.
Posted send(const QString& method, const QString& url, const QByteArray& body = {},
            const char* contentType = "application/json") {
    // Like postBody but for any method. Every request carries the Content-Type header, GET
    // included.
    Posted posted;
    CURL* curl = curl_easy_init();
    curl_slist* headers =
        curl_slist_append(nullptr, (QByteArray("Content-Type: ") + contentType).constData());
    const QByteArray address = url.toUtf8();
    const QByteArray verb = method.toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, address.constData());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    // GET goes as a plain GET with no body, and any body passed with it is ignored.
    if (method == QLatin1String("GET")) {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    } else {
        // Other methods keep their name as given through CURLOPT_CUSTOMREQUEST. With an empty body
        // nothing is attached, as for the DELETE requests below.
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, verb.constData());
        if (!body.isEmpty()) {
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.constData());
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, long(body.size()));
        }
    }
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &posted.body);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 10000L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    posted.result = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &posted.httpStatus);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return posted;
}

// Server root without the "/kv" path that url() carries, so that route tests can append their own
// paths.
QString base(const FixtureServer& server) {
    return QStringLiteral("http://127.0.0.1:%1").arg(server.port());
}

// Decodes an answer body in the given mode. That mode must match the server's, since each mode
// codes answers differently.
QString decodedAnswer(const Posted& posted, int mode) {
    return Decode_Wire_Text(QString::fromUtf8(posted.body), mode);
}

// Turns a brace list of name/value pairs into the list type of Request::fields and Request::query,
// so the two compare with EXPECT_EQ.
QList<NameValue> fieldsOf(std::initializer_list<NameValue> list) {
    return QList<NameValue>(list);
}

// Non-ASCII letters, used to check that UTF-8 text survives coding, percent-encoding and JSON
// escaping.
const QString persian = QStringLiteral("سلام دنیا");
// What the server answers when no handler, registered answer, queue, route or file matches the
// request.
const QString emptyData = QStringLiteral("{\"Data\":[]}");

} // namespace

// ---- requests -------------------------------------------------------------------------------------------

TEST(FixtureServerRequests, FieldsArriveDecodedAndInOrderInEveryMode) {
    // Values with the characters that the form and Base64 make special.
    const QString text =
        QStringLiteral("id=2465\nsp_param='%1','a=b&c','x+y','50%%',''\nLogin_User_Token=T/k+n==\n"
                       "Login_User_cp=12")
            .arg(persian);
    // The four fields in posted order, with the values exactly as written: '=', '&', '+', '%' and
    // the non-ASCII letters must all come back unchanged after form and wire decoding.
    const QList<NameValue> expected =
        fieldsOf({{"id", "2465"},
                  {"sp_param", QStringLiteral("'%1','a=b&c','x+y','50%%',''").arg(persian)},
                  {"Login_User_Token", "T/k+n=="},
                  {"Login_User_cp", "12"}});
    // A new server for each mode, because the mode has to be set before the post that is coded
    // with it.
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        FixtureServer server;
        server.setCodingMode(mode);
        ASSERT_EQ(post(server, text).result, CURLE_OK);
        const QList<Request> requests = server.requests();
        ASSERT_EQ(requests.size(), 1);
        EXPECT_EQ(requests[0].fields, expected);
        EXPECT_EQ(requests[0].id(), QStringLiteral("2465"));
        EXPECT_EQ(requests[0].spParam(), expected[1].second);
        EXPECT_EQ(requests[0].field(QStringLiteral("Login_User_cp")), QStringLiteral("12"));
        // Field names are compared case-sensitively: the field was posted as "Login_User_cp", so
        // the lower-case name is not found.
        EXPECT_FALSE(requests[0].hasField(QStringLiteral("login_user_cp")));
        EXPECT_EQ(requests[0].path, QStringLiteral("/kv"));
        // The server keeps the Content-Type header as sent, without any parameters added.
        EXPECT_EQ(requests[0].contentType, QByteArray("application/x-www-form-urlencoded"));
    }
}

TEST(FixtureServerRequests, ModeTwoBodyIsTheCodedLineByteForByte) {
    FixtureServer server;
    server.setCodingMode(2);
    // The coded text is a single line with no '=', so formBody percent-encodes it whole. Since the
    // expected bytes contain no reserved characters, the body on the wire is the coded line
    // itself.
    ASSERT_EQ(postBody(server.url(), formBody(QStringLiteral("abc"), 2)).result, CURLE_OK);
    const Request request = server.requests().value(0);
    EXPECT_EQ(request.body, QByteArray("jJWY"));
    // After decoding, the server finds "abc" with no '=', which gives one field named "abc" with
    // an empty value.
    EXPECT_EQ(request.fields, fieldsOf({{"abc", ""}}));
}

TEST(FixtureServerRequests, ModeZeroBodyKeepsOneFormFieldPerLine) {
    FixtureServer server;
    // Posted in the server's default coding mode. The expected body below shows that the leading
    // blanks and the final line break do not reach the wire after coding.
    ASSERT_EQ(post(server, QStringLiteral("  id=1001\nsp_param=a b/c\n")).result, CURLE_OK);
    const Request request = server.requests().value(0);
    // toPercentEncoding writes a blank as %20 and '/' as %2F, and joins the two lines with '&'.
    EXPECT_EQ(request.body, QByteArray("id=1001&sp_param=a%20b%2Fc"));
    // A form encoder that writes blanks as '+' is read the same way.
    ASSERT_EQ(postBody(server.url(), "id=1001&sp_param=a+b%2Fc").result, CURLE_OK);
    // The second post is this server's second record. Its fields must match the first, so '+' is
    // read as a blank.
    EXPECT_EQ(server.requests().value(1).fields, request.fields);
}

TEST(FixtureServerRequests, BodyThatDoesNotDecodeIsRecordedAndAnsweredWithError) {
    FixtureServer server;
    // In mode 1 the server expects a coded body, so a plain form cannot be decoded.
    server.setCodingMode(1);
    const Posted posted = postBody(server.url(), "id=1001");
    EXPECT_EQ(posted.body, QByteArray("error"));
    const Request request = server.requests().value(0);
    // The raw body is still recorded, so a test can see what was sent even when decoding failed.
    EXPECT_EQ(request.body, QByteArray("id=1001"));
    EXPECT_TRUE(request.fields.isEmpty());
}

// Six clients post ten requests each on their own threads, which gives sixty in all. Within one
// thread the posts are sequential, so each client's requests must appear in their sending order
// even though the threads interleave.
TEST(FixtureServerRequests, RecordsEveryRequestOfParallelClientsAndClears) {
    FixtureServer server;
    std::vector<std::thread> clients;
    for (int c = 0; c < 6; ++c)
        clients.emplace_back([&server, c] {
            for (int i = 0; i < 10; ++i)
                post(server, QStringLiteral("id=%1\nsp_param=%2").arg(1000 + c).arg(i));
        });
    for (std::thread& t : clients)
        t.join();
    // Each client is picked out by its id 1000+c, and the order of its sp_param values is checked.
    const QList<Request> requests = server.requests();
    ASSERT_EQ(requests.size(), 60);
    for (int c = 0; c < 6; ++c) {
        QStringList order;
        for (const Request& r : requests)
            if (r.id() == QString::number(1000 + c))
                order.append(r.spParam());
        EXPECT_EQ(order.join(QLatin1Char(',')), QStringLiteral("0,1,2,3,4,5,6,7,8,9"));
    }
    // Clearing empties the record without stopping the server.
    server.clearRequests();
    EXPECT_TRUE(server.requests().isEmpty());
}

// ---- what the server keeps -------------------------------------------------------------------------------

namespace {

// The heap this process uses, in bytes: blocks in use in every allocator arena and
// the mapped large blocks. (The resident size would also count what the arenas of
// the server's threads keep free for their next request.) Under AddressSanitizer its own
// allocator serves every block and the C library's counts stay 0: ask it instead.
qint64 heapInUse() {
#if KV_ASAN
    return qint64(__sanitizer_get_current_allocated_bytes());
#else
    // mallinfo2 reports its counts in size_t, so the totals do not wrap past 2 GB the way the int
    // fields of mallinfo can. uordblks counts bytes allocated in the arenas and hblkhd counts
    // bytes in mmapped blocks.
    const struct mallinfo2 m = mallinfo2();
    return qint64(m.uordblks + m.hblkhd);
#endif
}

// A stored picture travels as a long hexadecimal text: 5 MB a post.
QByteArray largePost() {
    // 5 MiB of 'a'. 'a' is left alone by percent-encoding, so the posted body stays close to 5 MiB
    // plus the short prefix.
    const QString picture(5 * 1024 * 1024, QLatin1Char('a'));
    return formBody(QStringLiteral("id=3771\nsp_param='1001','") + picture + QLatin1Char('\''), 0);
}

} // namespace

TEST(LoopbackServerKeeping, WithoutRecordingManyLargePostsLeaveMemoryFlat) {
    // A bare LoopbackServer starts with recording off, which the first assertion confirms.
    kv::loopback::LoopbackServer server; // as the demo runs it: recording off
    ASSERT_FALSE(server.isRecording());
    const QByteArray body = largePost();
    // One post before measuring lets the server's one-time allocations happen first, so they are
    // not counted as growth.
    ASSERT_EQ(postBody(server.url(), body).httpStatus, 200);
    const qint64 settled = heapInUse();
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(postBody(server.url(), body).result, CURLE_OK);
    // Twenty kept posts would be 300 MB and more (the body and its decoded text).
    EXPECT_LT(heapInUse() - settled, 16LL * 1024 * 1024);
    // With recording off, requests() stays empty however many posts were served.
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST(LoopbackServerKeeping, RecordingKeepsEveryPostAndTheMeasureSeesIt) {
    // A FixtureServer records by default, so every 5 MiB body is kept.
    FixtureServer server;
    const QByteArray body = largePost();
    const qint64 before = heapInUse();
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(postBody(server.url(), body).result, CURLE_OK);
    EXPECT_EQ(server.requests().size(), 4);
    // Four kept bodies are at least 20 MiB. This proves that heapInUse can see kept posts, so the
    // flat result of the test above is a real measurement.
    EXPECT_GT(heapInUse() - before, 4LL * 5 * 1024 * 1024);
}

TEST(LoopbackServerKeeping, TheFixtureRecordsAndTheSwitchTurnsItOff) {
    FixtureServer server;
    EXPECT_TRUE(server.isRecording());
    post(server, QStringLiteral("id=1001"));
    // Turning recording off keeps what was already recorded and stops new records, so only id 1001
    // is left.
    server.setRecording(false);
    post(server, QStringLiteral("id=1002"));
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().first().id(), QStringLiteral("1001"));
}

TEST(LoopbackServerKeeping, ABodyOverTheLimitIsRefusedWithARowThatSaysSoInEveryMode) {
    for (int mode : {0, 1, 2}) {
        FixtureServer server;
        server.setCodingMode(mode);
        // The limit is 1 MiB: the small post, with about 1000 characters, is under it, and the
        // large one, with 2 Mi characters before coding, is over it.
        server.setBodyLimit(1024 * 1024);
        server.answerStatus(3771, QStringLiteral("1"));
        const QString small = QStringLiteral("id=3771\nsp_param='") + QString(1000, QLatin1Char('b')) + "'";
        const QString large =
            QStringLiteral("id=3771\nsp_param='") + QString(2 * 1024 * 1024, QLatin1Char('b')) + "'";
        EXPECT_EQ(decodedAnswer(post(server, small), mode), statusJson(QStringLiteral("1")));
        // The refusal is a normal HTTP 200 with a JSON row, coded like any answer in the server's
        // mode, and not an HTTP error.
        const Posted refused = post(server, large);
        EXPECT_EQ(refused.result, CURLE_OK);
        EXPECT_EQ(refused.httpStatus, 200);
        const QString answer = decodedAnswer(refused, mode);
        EXPECT_EQ(answer, kv::loopback::LoopbackServer::bodyTooLargeJson(1024 * 1024));
        EXPECT_TRUE(answer.contains(QStringLiteral("\"s_result\":\"0\""))) << qPrintable(answer);
        // The refused body is not kept; the server goes on answering.
        EXPECT_EQ(server.requests().size(), 1);
        EXPECT_EQ(decodedAnswer(post(server, small), mode), statusJson(QStringLiteral("1")));
    }
}

// ---- answers --------------------------------------------------------------------------------------------

TEST(FixtureServerAnswers, AnswersAreCodedPerModeAndKeepPersianText) {
    const QString escaped = QStringLiteral("{\"Data\":[{\"np\":\"\\u0633\\u0644\\u0627\\u0645\"}]}");
    const QString raw = QStringLiteral("{\"Data\":[{\"np\":\"%1\"}]}").arg(persian);
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        FixtureServer server;
        server.setCodingMode(mode);
        server.answerJson(1001, escaped);
        server.answerJson(1002, raw);
        server.answerText(1010, QStringLiteral("1402/10/08"));
        const Posted first = post(server, QStringLiteral("id=1001"));
        const Posted second = post(server, QStringLiteral("id=1002"));
        const Posted date = post(server, QStringLiteral("id=1010"));
        // The answer body is the registered text coded in the server's mode, byte for byte.
        EXPECT_EQ(first.body, Code_Wire_Text(escaped, mode).toUtf8());
        EXPECT_EQ(decodedAnswer(first, mode), escaped);
        EXPECT_EQ(decodedAnswer(second, mode), raw);
        EXPECT_EQ(decodedAnswer(date, mode), QStringLiteral("1402/10/08"));
        if (mode > 0) {
            // In the coded modes the body carries no surrounding whitespace: it equals its own
            // trimmedText.
            EXPECT_EQ(QString::fromUtf8(second.body), trimmedText(QString::fromUtf8(second.body)));
        }
    }
    FixtureServer server;
    server.setCodingMode(2);
    server.answerText(1011, QStringLiteral("abc"));
    // The same bytes that the request test expects for "abc" in mode 2, so answers and requests
    // are coded alike.
    EXPECT_EQ(post(server, QStringLiteral("id=1011")).body, QByteArray("jJWY"));
}

TEST(FixtureServerAnswers, ErrorIsSentUncodedInEveryMode) {
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        FixtureServer server;
        server.setCodingMode(mode);
        server.answerError(1001);
        const Posted posted = post(server, QStringLiteral("id=1001"));
        // An error answer keeps HTTP 200 and the literal "error" body whatever the mode, which is
        // why demoAnswer checks for it before decoding.
        EXPECT_EQ(posted.httpStatus, 200);
        EXPECT_EQ(posted.body, QByteArray("error"));
    }
}

TEST(FixtureServerAnswers, RowsAndStatusRowsKeepColumnOrderAndEscapePersian) {
    FixtureServer server;
    server.answerRows(1514,
                      {{{"cp", "11"}, {"name_expert", QStringLiteral("دکتر \"الف\"")}}, {{"cp", "12"}}});
    server.answerStatus(3721, QStringLiteral("25"), QStringLiteral("ثبت شد"), QStringLiteral("p"));
    EXPECT_EQ(
        post(server, QStringLiteral("id=1514")).body,
        QByteArray(R"({"Data":[{"cp":"11","name_expert":"\u062f\u06a9\u062a\u0631 \"\u0627\u0644\u0641\""},)"
                   R"({"cp":"12"}]})"));
    // A status row is always written as s_result, s_message, s_param, in that order.
    EXPECT_EQ(
        post(server, QStringLiteral("id=3721")).body,
        QByteArray(
            R"({"Data":[{"s_result":"25","s_message":"\u062b\u0628\u062a \u0634\u062f","s_param":"p"}]})"));
    // Parsing the escaped answer gives back the original letters, so the escaping loses nothing.
    const QJsonObject row =
        QJsonDocument::fromJson(post(server, QStringLiteral("id=3721")).body)["Data"].toArray()[0].toObject();
    EXPECT_EQ(row["s_message"].toString(), QStringLiteral("ثبت شد"));
}

TEST(FixtureServerAnswers, HttpStatusIsSent) {
    FixtureServer server;
    // The registered HTTP status is what the client receives.
    server.answerHttpStatus(1001, 500);
    server.answerHttpStatus(1002, 404);
    EXPECT_EQ(post(server, QStringLiteral("id=1001")).httpStatus, 500);
    EXPECT_EQ(post(server, QStringLiteral("id=1002")).httpStatus, 404);
}

TEST(FixtureServerAnswers, DropClosesTheConnectionWithoutAnAnswer) {
    FixtureServer server;
    server.answerDrop(1001);
    const Posted posted = post(server, QStringLiteral("id=1001"));
    // CURLE_GOT_NOTHING means the server closed the connection without sending a byte.
    EXPECT_EQ(posted.result, CURLE_GOT_NOTHING);
    EXPECT_TRUE(posted.body.isEmpty());
    // A dropped request is still recorded before the connection is closed.
    EXPECT_EQ(server.requests().size(), 1);
    // The server goes on answering.
    EXPECT_EQ(post(server, QStringLiteral("id=1002")).body, emptyData.toUtf8());
}

TEST(FixtureServerAnswers, SlowAnswerArrivesLateOrTimesOut) {
    FixtureServer server;
    // The answer is held for 400 ms before it is sent.
    server.answerSlow(1001, 400, QStringLiteral("{\"Data\":[{\"a\":\"1\"}]}"));
    const Posted late = post(server, QStringLiteral("id=1001"));
    EXPECT_EQ(late.result, CURLE_OK);
    EXPECT_GE(late.elapsedMs, 400);
    EXPECT_EQ(late.body, QByteArray("{\"Data\":[{\"a\":\"1\"}]}"));
    // With a 100 ms client timeout, the same slow answer makes the transfer time out.
    EXPECT_EQ(post(server, QStringLiteral("id=1001"), 100).result, CURLE_OPERATION_TIMEDOUT);
}

TEST(FixtureServerAnswers, QueuedAnswersAreServedInOrderAndTheLastRepeats) {
    FixtureServer server;
    // Three answers queued for one id are served one per request. Once the queue is down to its
    // last answer, that answer is repeated.
    server.queueAnswer(1112, Reply::drop());
    server.queueAnswer(1112, Reply::error());
    server.queueAnswer(1112, Reply::json(QStringLiteral("{\"Data\":[{\"user_login_cp\":\"2\"}]}")));
    EXPECT_EQ(post(server, QStringLiteral("id=1112")).result, CURLE_GOT_NOTHING);
    EXPECT_EQ(post(server, QStringLiteral("id=1112")).body, QByteArray("error"));
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(post(server, QStringLiteral("id=1112")).body,
                  QByteArray("{\"Data\":[{\"user_login_cp\":\"2\"}]}"));
    // Registering an answer replaces the queue.
    server.answerError(1112);
    EXPECT_EQ(post(server, QStringLiteral("id=1112")).body, QByteArray("error"));
}

TEST(FixtureServerAnswers, DefaultAnswerServesEveryOtherRequest) {
    FixtureServer server;
    server.setCodingMode(1);
    EXPECT_EQ(decodedAnswer(post(server, QStringLiteral("id=2331")), 1), emptyData);
    // An empty text posts an empty body with no fields at all, and it is still served the default
    // answer.
    EXPECT_EQ(decodedAnswer(post(server, QString()), 1), emptyData);
    // The default can be replaced. Here it is replaced with a status row whose message and param
    // are empty.
    server.setDefaultAnswer(Reply::json(statusJson(QStringLiteral("1"))));
    EXPECT_EQ(decodedAnswer(post(server, QStringLiteral("id=2331")), 1),
              QStringLiteral(R"({"Data":[{"s_result":"1","s_message":"","s_param":""}]})"));
}

TEST(FixtureServerAnswers, HandlerIsAskedFirstAndCanLeaveTheRequestToTheAnswers) {
    FixtureServer server;
    server.answerText(1010, QStringLiteral("registered"));
    server.answerText(1011, QStringLiteral("registered"));
    // The handler captures the server by reference and reads its record. When it runs, the current
    // request is already recorded, so the first request sees a count of 1.
    server.setHandler([&server](const Request& request) -> std::optional<Reply> {
        if (request.id() == QLatin1String("1010"))
            return Reply::text(QStringLiteral("handled %1").arg(server.requests().size()));
        // Returning nullopt hands the request on to the registered answers, so id 1011 gets its
        // own text.
        return std::nullopt;
    });
    EXPECT_EQ(post(server, QStringLiteral("id=1010")).body, QByteArray("handled 1"));
    EXPECT_EQ(post(server, QStringLiteral("id=1011")).body, QByteArray("registered"));
}

TEST(FixtureServerAnswers, AnswerFolderServesFilesByOperationAndListNumber) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Each QFile closes when the lambda returns, so the content is on disk before the server reads
    // it.
    const auto write = [&dir](const QString& name, const QByteArray& content) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    };
    // "1539.json" answers every list of operation 1539, and "1539_22.json" answers list 22 only.
    // Both end with a line break that does not appear in the decoded answers below.
    write(QStringLiteral("1539.json"), "{\"Data\":[{\"list\":\"any\"}]}\n");
    write(QStringLiteral("1539_22.json"), "{\"Data\":[{\"list\":\"22\"}]}\n");
    write(QStringLiteral("1001.json"), "{\"Data\":[{\"c_permission\":\"1050\"}]}");
    // A file whose name is not a number, used to show that a non-numeric id never reaches it.
    write(QStringLiteral("secret.json"), "{\"Data\":[{\"secret\":\"1\"}]}");
    FixtureServer server;
    server.setCodingMode(2);
    server.setAnswerFolder(dir.path());
    // A registered answer takes precedence over the folder's 1001.json.
    server.answerJson(1001, QStringLiteral("{\"Data\":[{\"registered\":\"1\"}]}"));
    const auto answer = [&server](const QString& text) { return decodedAnswer(post(server, text), 2); };
    // The list number is the first sp_param value, '22' here, so the more specific file is chosen.
    EXPECT_EQ(answer(QStringLiteral("id=1539\nsp_param='22','5'")),
              QStringLiteral("{\"Data\":[{\"list\":\"22\"}]}"));
    // No 1539_27.json exists, so the answer falls back to the file for the operation as a whole.
    EXPECT_EQ(answer(QStringLiteral("id=1539\nsp_param='27','5'")),
              QStringLiteral("{\"Data\":[{\"list\":\"any\"}]}"));
    EXPECT_EQ(answer(QStringLiteral("id=1001")), QStringLiteral("{\"Data\":[{\"registered\":\"1\"}]}"));
    // Only a plain number names a file.
    EXPECT_EQ(answer(QStringLiteral("id=secret")), emptyData);
    // An id that climbs out of the folder and back into it is not a plain number, so no file is
    // read and the default answer is sent.
    EXPECT_EQ(answer(QStringLiteral("id=../%1/1001").arg(QFileInfo(dir.path()).fileName())), emptyData);
    // A list number that is not a plain number is ignored, and the operation's general file
    // answers.
    EXPECT_EQ(answer(QStringLiteral("id=1539\nsp_param='../1539_22','5'")),
              QStringLiteral("{\"Data\":[{\"list\":\"any\"}]}"));
}

// ---- listening ------------------------------------------------------------------------------------------

TEST(FixtureServerListening, FixedPortIsUsedAndAPortInUseIsRefused) {
    // Port 0 asks the server to pick a free port, which port() then reports.
    int port = 0;
    {
        FixtureServer first;
        port = first.port();
        EXPECT_GT(port, 0);
        EXPECT_EQ(first.url(), QStringLiteral("http://127.0.0.1:%1/kv").arg(port));
        // A second server on a port that is still in use throws std::runtime_error instead of
        // sharing the port.
        EXPECT_THROW(FixtureServer second(port), std::runtime_error);
    }
    // The inner block has ended and the first server is destroyed, so its port can be taken again.
    FixtureServer again(port);
    EXPECT_EQ(again.port(), port);
    EXPECT_EQ(post(again, QStringLiteral("id=1001")).body, emptyData.toUtf8());
}

TEST(FixtureServerListening, AcceptsAPostOnAnyPath) {
    FixtureServer server;
    // Only the path changes. The form post is served with the default answer, and the actual path
    // is recorded.
    const QString other = server.url().replace(QLatin1String("/kv"), QLatin1String("/other/path"));
    EXPECT_EQ(postBody(other, "id=1001").body, emptyData.toUtf8());
    EXPECT_EQ(server.requests().value(0).path, QStringLiteral("/other/path"));
}

// ---- the demo -------------------------------------------------------------------------------------------

namespace {

QDir demoAnswersFolder() {
    // KV_SOURCE_DIR is a string literal given at build time. It is joined to the folder name by
    // literal concatenation, so the files are read from the source tree.
    return QDir(QStringLiteral(KV_SOURCE_DIR "/demo/answers"));
}

// One answer file to check: file is its base name without ".json", and columns are the names every
// row must carry as strings.
struct DemoTable {
    const char* file;
    QStringList columns;
};

// The start-up tables the main window loads after login, and the login itself.
const QList<DemoTable>& demoTables() {
    // Built once and shared by every call. Names such as "1539_22" follow the operation_list
    // naming that the answer folder uses for list numbers.
    static const QList<DemoTable> tables = {
        {"1112", {"user_login_cp", "user_login_token", "user_login_np", "user_login_message"}},
        {"1000", {"c_permission", "n_permission", "descr"}},
        {"1001", {"c_permission"}},
        {"1512", {"txt", "t_txt"}},
        {"1511", {"cp", "np"}},
        {"1514", {"cp", "name_expert"}},
        {"1510", {"cp", "n_technician"}},
        {"1513", {"c_week", "n_week"}},
        {"1604", {"c_combo", "n_combo"}},
        {"1605", {"c_combo", "n_combo"}},
        {"1606", {"c_pos", "l_pos"}},
        {"1500",
         {"center_name", "act_timer_exit_minutes", "exit_time_1", "exit_time_2", "exit_time_3",
          "alram_exit_time_1", "alram_exit_time_2", "alram_exit_time_3", "act_alarm_after_login",
          "act_insurance_tamin", "act_ticketing_remot_server", "lan_backup_path", "users_log_record_count"}},
        {"1791", {"second_password"}},
        {"1553",
         {"act_use_reception_hdr", "act_auto_cash", "code_cheque_c_pay", "code_cs_for_reception",
          "act_ser_restriction", "deposit_insert_for_prepayment_when_settlement_finished",
          "act_control_and_prevent_client_side_for_reception_insert_or_update"}},
        {"1502", {"cc", "nc"}},
        {"1503", {"ccs", "ncs"}},
        {"1504", {"cg"}},
        {"1505", {"cgs"}},
        {"1506", {"cs", "ns"}},
        {"1507", {"c_insura", "n_insura"}},
        {"1508", {"c_insura_sub", "n_insura_sub"}},
        {"1601", {"c_combo", "n_combo"}},
        {"1602", {"c_combo", "n_combo"}},
        {"1603", {"c_combo", "n_combo"}},
        {"1520", {"cp", "n_den_lab"}},
        {"1521", {"c_combo", "n_combo"}},
        {"1523", {"c_branch", "n_branch"}},
        {"1524", {"c_shift", "n_shift", "from_time"}},
        {"1525", {"c_combo", "n_combo", "rc"}},
        {"1539_22", {"c_combo", "n_combo"}},
        {"1539_27", {"c_combo", "n_combo"}},
        {"1539_28", {"c_combo", "n_combo"}},
        {"1539_29", {"c_combo", "n_combo"}},
        {"1539_30", {"c_combo", "n_combo"}},
        {"1539_31", {"c_combo", "n_combo"}},
    };
    return tables;
}

// The "Data" array of a JSON answer. If the text does not parse or has no such array, the result
// is an empty array, which the callers' isEmpty checks catch.
QJsonArray dataOf(const QByteArray& json) {
    return QJsonDocument::fromJson(json).object()["Data"].toArray();
}

} // namespace

TEST(DemoAnswers, EveryFileIsAnAsciiJsonObjectWithADataArrayOfRows) {
    const QDir dir = demoAnswersFolder();
    // Only regular files ending in .json are checked, so the folder must contain at least one of
    // them.
    const QStringList files = dir.entryList({QStringLiteral("*.json")}, QDir::Files);
    ASSERT_FALSE(files.isEmpty()) << qPrintable(dir.absolutePath());
    for (const QString& name : files) {
        SCOPED_TRACE(qPrintable(name));
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        // The client's loader keeps only ASCII; other letters must be \u escapes.
        EXPECT_TRUE(std::all_of(content.begin(), content.end(), [](char c) { return uchar(c) < 0x80; }));
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(content, &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << qPrintable(error.errorString());
        ASSERT_TRUE(document.isObject());
        ASSERT_TRUE(document.object()["Data"].isArray());
        for (const QJsonValue& row : document.object()["Data"].toArray())
            EXPECT_TRUE(row.isObject());
    }
}

TEST(DemoAnswers, StartUpTablesHaveRowsWithTheirColumns) {
    const QDir dir = demoAnswersFolder();
    for (const DemoTable& table : demoTables()) {
        SCOPED_TRACE(table.file);
        // Each table's file must exist and have at least one row, and every row must hold each
        // listed column as a string.
        QFile file(dir.filePath(QString::fromLatin1(table.file) + ".json"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QJsonArray rows = dataOf(file.readAll());
        ASSERT_FALSE(rows.isEmpty());
        for (const QJsonValue& row : rows)
            for (const QString& column : table.columns)
                EXPECT_TRUE(row.toObject().value(column).isString()) << qPrintable(column);
    }
    // The permission list must include 1050, the code also used in the folder test above.
    QFile permissions(dir.filePath(QStringLiteral("1001.json")));
    ASSERT_TRUE(permissions.open(QIODevice::ReadOnly));
    QStringList codes;
    for (const QJsonValue& row : dataOf(permissions.readAll()))
        codes.append(row.toObject()["c_permission"].toString());
    EXPECT_TRUE(codes.contains(QStringLiteral("1050")));
}

namespace {

// The demo server built beside the tests, started on a free port.
class DemoServerProcess {
public:
    explicit DemoServerProcess(int mode) {
        // The demo server binary is looked for next to the test binary. When it is missing, the
        // constructor returns with an empty url, which the tests use to skip.
        const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/kv_demo_server");
        if (!QFileInfo::exists(program))
            return;
        // Port 0 lets the demo pick a free port. The answers come from the source tree, and the
        // database file goes in this object's own temporary folder.
        m_process.start(program,
                        {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--mode"),
                         QString::number(mode), QStringLiteral("--answers"), demoAnswersFolder().path(),
                         QStringLiteral("--data"), m_data.filePath(QStringLiteral("clinic.sqlite"))});
        // The demo must start and print something within five seconds each. Otherwise url stays
        // empty.
        if (!m_process.waitForStarted(5000) || !m_process.waitForReadyRead(5000))
            return;
        static const QRegularExpression address(QStringLiteral("http://127\\.0\\.0\\.1:\\d+/kv"));
        // The first output line must contain the listening address. If the pattern is not found,
        // captured() gives an empty string and the tests skip.
        m_url = address.match(QString::fromUtf8(m_process.readLine())).captured();
    }
    ~DemoServerProcess() {
        // Stops the demo before m_data, declared earlier and so destroyed later, removes its
        // temporary folder.
        m_process.terminate();
        m_process.waitForFinished(5000);
    }
    QString url() const { return m_url; }
    // Ends the process first so that everything it wrote is available. The first line, already
    // consumed by readLine in the constructor, is not part of the result.
    QString output() {
        m_process.terminate();
        m_process.waitForFinished(5000);
        return QString::fromUtf8(m_process.readAllStandardOutput());
    }

private:
    // Created before the process is started, so its path is valid for the --data argument.
    QTemporaryDir m_data; // each run its own clinic, so parallel tests never share one
    QProcess m_process;
    QString m_url;
};

QString demoAnswer(const DemoServerProcess& demo, const QString& text, int mode) {
    const Posted posted = postBody(demo.url(), formBody(text, mode));
    // An error answer is sent uncoded, so it is detected before decoding and reported as "error"
    // instead of being passed to Decode_Wire_Text.
    return isErrorAnswer(posted.body) ? QStringLiteral("error")
                                      : Decode_Wire_Text(QString::fromUtf8(posted.body), mode);
}

QJsonObject firstRow(const QString& json) {
    return dataOf(json.toUtf8()).at(0).toObject();
}

} // namespace

TEST(DemoServer, LogsInOnlyTheDemoAccountAndNeverLogsThePassword) {
    // Mode 2, so the login form travels coded.
    DemoServerProcess demo(2);
    if (demo.url().isEmpty())
        GTEST_SKIP() << "kv_demo_server is not built beside the tests";
    const QJsonObject accepted =
        firstRow(demoAnswer(demo, QStringLiteral("id=1112\nusername=demo\npassword=demo"), 2));
    // An accepted login returns a positive user code and a non-empty token.
    EXPECT_GT(accepted["user_login_cp"].toString().toInt(), 0);
    EXPECT_FALSE(accepted["user_login_token"].toString().isEmpty());
    const QJsonObject refused =
        firstRow(demoAnswer(demo, QStringLiteral("id=1112\nusername=demo\npassword=Wrong-Pass-7"), 2));
    // A refused login is still a row, with user code "0" and a message that explains why.
    EXPECT_EQ(refused["user_login_cp"].toString(), QStringLiteral("0"));
    EXPECT_FALSE(refused["user_login_message"].toString().isEmpty());
    // The log must name the operation but carry neither the wrong password nor the accepted one.
    const QString output = demo.output();
    EXPECT_TRUE(output.contains(QStringLiteral("id=1112")));
    EXPECT_FALSE(output.contains(QStringLiteral("Wrong-Pass-7")));
    EXPECT_FALSE(output.contains(QStringLiteral("password=demo")));
}

TEST(DemoServer, AnswersDateTimeListsAndWrites) {
    DemoServerProcess demo(1);
    if (demo.url().isEmpty())
        GTEST_SKIP() << "kv_demo_server is not built beside the tests";
    const QCalendar jalali(QCalendar::System::Jalali);
    // The date is taken both before and after the request, so a day change during the call still
    // matches one of the two.
    const QString before = QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"), jalali);
    const QString date = demoAnswer(demo, QStringLiteral("id=1010"), 1);
    const QString after = QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"), jalali);
    EXPECT_TRUE(date == before || date == after) << qPrintable(date);
    // The date is checked as four digits, then two and two, separated by '/'.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}/\\d\\d/\\d\\d$")).match(date).hasMatch());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$"))
                    .match(demoAnswer(demo, QStringLiteral("id=1011"), 1))
                    .hasMatch());

    // The first sp_param value picks the list, so lists 22 and 27 must give different rows.
    const QString appointmentKinds = demoAnswer(demo, QStringLiteral("id=1539\nsp_param='22','2'"), 1);
    const QString serviceKinds = demoAnswer(demo, QStringLiteral("id=1539\nsp_param='27','2'"), 1);
    EXPECT_FALSE(dataOf(appointmentKinds.toUtf8()).isEmpty());
    EXPECT_NE(appointmentKinds, serviceKinds);

    // A write the demo does not keep succeeds.
    EXPECT_EQ(demoAnswer(demo, QStringLiteral("id=3758\nsp_param='1403/01/05','11','1001'"), 1),
              QStringLiteral(R"({"Data":[{"s_result":"1","s_message":"","s_param":""}]})"));
}

// ---- web-service routes ---------------------------------------------------------------------------------

TEST(FixtureServerRoutes, AGetRouteAnswersAndIsRecordedWithItsPathAndQuery) {
    FixtureServer server;
    // The method name is given in lower case here, and the GET request below still matches it.
    server.answerRoute(QStringLiteral("get"), QStringLiteral("/api/terminal/status"),
                       Reply::raw(R"({"state":"ready"})"));
    const Posted got =
        send(QStringLiteral("GET"),
             base(server) + QStringLiteral("/api/terminal/status?z=1&a=%D8%B3%D9%84%D8%A7%D9%85"));
    EXPECT_EQ(got.httpStatus, 200);
    EXPECT_EQ(got.body, QByteArray(R"({"state":"ready"})"));
    ASSERT_EQ(server.requests().size(), 1);
    const Request r = server.requests().first();
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.path, "/api/terminal/status");
    // Query items are kept in the order sent, not sorted, so "z" comes before "a".
    EXPECT_EQ(r.query, fieldsOf({{"z", "1"}, {"a", QStringLiteral("سلام")}})); // in the order sent
    EXPECT_EQ(r.queryItem(QStringLiteral("a")), QStringLiteral("سلام"));
}

TEST(FixtureServerRoutes, PutAndDeleteRoutesKeepTheBodyAsSentAndQueueTheirAnswers) {
    FixtureServer server;
    // Two queued answers for one route: the first is served once, and the last repeats after that,
    // as with queued operation answers.
    server.queueRoute(QStringLiteral("PUT"), QStringLiteral("/pay"), Reply::raw("first"));
    server.queueRoute(QStringLiteral("PUT"), QStringLiteral("/pay"), Reply::raw("then"));
    server.answerRoute(QStringLiteral("DELETE"), QStringLiteral("/pay/7"), Reply::status(204));
    server.answerRoute(QStringLiteral("POST"), QStringLiteral("/token"), Reply::raw(R"({"token":"T"})"));
    const QByteArray json = R"({"amount":120000})";
    EXPECT_EQ(send(QStringLiteral("PUT"), base(server) + QStringLiteral("/pay"), json).body,
              QByteArray("first"));
    EXPECT_EQ(send(QStringLiteral("PUT"), base(server) + QStringLiteral("/pay"), json).body,
              QByteArray("then"));
    EXPECT_EQ(send(QStringLiteral("PUT"), base(server) + QStringLiteral("/pay"), json).body,
              QByteArray("then"));
    // The route's answer is only a status: 204 with no body.
    EXPECT_EQ(send(QStringLiteral("DELETE"), base(server) + QStringLiteral("/pay/7")).httpStatus, 204);
    // A routed POST is a web service's too: its JSON body is not taken for a coded form.
    const Posted token = send(QStringLiteral("POST"), base(server) + QStringLiteral("/token"), json);
    EXPECT_EQ(token.body, QByteArray(R"({"token":"T"})"));
    const QList<Request> requests = server.requests();
    // Three PUTs, one DELETE and one POST are recorded, in the order they were sent.
    ASSERT_EQ(requests.size(), 5);
    EXPECT_EQ(requests[0].method, "PUT");
    EXPECT_EQ(requests[0].body, json);
    EXPECT_EQ(requests[3].method, "DELETE");
    EXPECT_EQ(requests[4].body, json);
    // The routed POST keeps its raw JSON body and gets no form fields.
    EXPECT_TRUE(requests[4].fields.isEmpty());
}

TEST(FixtureServerRoutes, AMethodWithoutARouteIs405AndTheApplicationServerPostsGoOn) {
    FixtureServer server;
    server.answerRoute(QStringLiteral("GET"), QStringLiteral("/only/get"), Reply::raw("ok"));
    // A GET to a path with no route is refused with 405.
    EXPECT_EQ(send(QStringLiteral("GET"), base(server) + QStringLiteral("/elsewhere")).httpStatus, 405);
    // The path is routed for GET only, so PUT and DELETE on it are also refused with 405.
    EXPECT_EQ(send(QStringLiteral("PUT"), base(server) + QStringLiteral("/only/get"), "x").httpStatus, 405);
    EXPECT_EQ(send(QStringLiteral("DELETE"), base(server) + QStringLiteral("/only/get")).httpStatus, 405);
    EXPECT_EQ(server.requests().size(), 3); // still recorded, for the test to see
    // A form POST with no route still gets the operation answers, so routes and operation posts
    // can be used together.
    EXPECT_EQ(post(server, QStringLiteral("id=1001")).body, emptyData.toUtf8());
    server.clearRoutes();
    // After clearRoutes the route that answered before is gone, and its path is refused like any
    // other.
    EXPECT_EQ(send(QStringLiteral("GET"), base(server) + QStringLiteral("/only/get")).httpStatus, 405);
}

// ---- requests that do not arrive whole -------------------------------------------------------------------

namespace {

// A reception header write whose announced length is the whole body, of which only the
// part up to the person's value is sent.
QByteArray cutReceptionHeader() {
    // Coded in mode 0, so the body is a plain percent-encoded form.
    const QByteArray body =
        formBody(QStringLiteral(
                     "id=3621\nsp_param='TOK','12','1','2','PC','Machine#IP','mid','0','1','0','1403/01/05',"
                     "'1001','11','11','0','','','0','0','','','','','','','descr'"),
                 0);
    // The head announces the full body length, but only the bytes up to and including the first
    // "1001" are sent (+4 is its length). The server therefore waits for bytes that never come.
    return RawConnection::formPostHead(body.size()) + body.left(body.indexOf("1001") + 4);
}

// The server answers every request it runs with the status "502 OK" and counts them.
void countRuns(FixtureServer& server, std::atomic<int>& runs) {
    server.setHandler([&runs](const Request&) -> std::optional<Reply> {
        // Atomic, because the handler runs on the server's threads while the test thread reads the
        // count.
        ++runs;
        // "502" is the s_result inside the JSON, not the HTTP status, which stays 200.
        return Reply::json(statusJson(QStringLiteral("502"), QStringLiteral("OK")));
    });
}

} // namespace

TEST(LoopbackServerCutRequests, ABodyCutShortOrStalledIsRefusedAndNothingIsHandledOrKept) {
    // A client that has closed its side can no longer be answered: the server closes too.
    const struct {
        const char* what;
        bool closeSending;
        int status;
    } cases[] = {{"the client closes the connection", true, 0}, {"the client stops sending", false, 400}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A short read timeout so that the stalled request is given up on soon.
        FixtureServer server(0, 200);
        std::atomic<int> handled{0};
        countRuns(server, handled);
        RawConnection connection(server.port());
        ASSERT_TRUE(connection.send(cutReceptionHeader()));
        if (c.closeSending)
            connection.closeSending();
        EXPECT_EQ(connection.answerStatus(), c.status);
        // Neither the handler nor the record may see a request that never arrived whole.
        EXPECT_EQ(handled.load(), 0);
        EXPECT_TRUE(server.requests().isEmpty());
        // The server goes on answering whole requests.
        EXPECT_EQ(decodedAnswer(post(server, QStringLiteral("id=1001")), 0),
                  statusJson(QStringLiteral("502"), QStringLiteral("OK")));
        // The whole request that follows is handled, which shows the server kept running.
        EXPECT_EQ(handled.load(), 1);
    }
}

TEST(LoopbackServerCutRequests, AWholeRequestIsAnsweredWhileHalfSentOnesAreHeld) {
    // A read timeout longer than the test, so that the half-sent requests stay held by the
    // server until the test lets them go.
    FixtureServer server(0, 120000);
    server.answerStatus(1001, QStringLiteral("1"));
    std::vector<std::unique_ptr<RawConnection>> stalled;
    // Sixteen connections each send a cut request and then wait. With the 120 s timeout the server
    // keeps all of them open.
    for (int i = 0; i < 16; ++i) {
        stalled.push_back(std::make_unique<RawConnection>(server.port()));
        ASSERT_TRUE(stalled.back()->send(cutReceptionHeader()));
    }
    // A whole request must still be answered within 20 s while the sixteen are held, so a waiting
    // connection does not block the others.
    const Posted answered = post(server, QStringLiteral("id=1001"), 20000);
    ASSERT_EQ(answered.result, CURLE_OK);
    EXPECT_EQ(decodedAnswer(answered, 0), statusJson(QStringLiteral("1")));
    for (const auto& connection : stalled)
        EXPECT_TRUE(connection->held());
    // Let go, they are closed unanswered and nothing of them is kept.
    for (const auto& connection : stalled) {
        connection->closeSending();
        // Once the client closes its side, the server closes too without answering, so the status
        // read is 0.
        EXPECT_EQ(connection->answerStatus(), 0);
    }
    // Only the whole request is recorded. None of the sixteen cut ones is kept.
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().first().id(), QStringLiteral("1001"));
}

TEST(LoopbackServerCutRequests, AnEmptyFormArrivesWholeAndACutFormDoesNot) {
    // A card reader's service is posted an empty form: its closing line only.
    const QByteArray head =
        QByteArrayLiteral("POST /kv HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                          "Content-Type: multipart/form-data; boundary=kvpos\r\nContent-Length: ");
    // A single form part. Its size is announced in full, but only its first 40 bytes are sent.
    const QByteArray part =
        "--kvpos\r\nContent-Disposition: form-data; name=\"id\"\r\n\r\n3621\r\n--kvpos--\r\n";
    const struct {
        const char* what;
        QByteArray request;
        bool closeSending;
        int handled;
    } cases[] = {
        {"an empty form", head + "11\r\n\r\n--kvpos--\r\n", false, 1},
        {"an empty form without its last line end", head + "9\r\n\r\n--kvpos--", false, 1},
        {"a form cut inside its part", head + QByteArray::number(part.size()) + "\r\n\r\n" + part.left(40),
         true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FixtureServer server(0, 200);
        std::atomic<int> handled{0};
        countRuns(server, handled);
        RawConnection connection(server.port());
        ASSERT_TRUE(connection.send(c.request));
        if (c.closeSending)
            connection.closeSending();
        // A handled case gets HTTP 200. A cut one gets no answer at all, which reads as status 0.
        EXPECT_EQ(connection.answerStatus(), c.handled ? 200 : 0);
        EXPECT_EQ(handled.load(), c.handled);
        // Exactly the handled requests are recorded: one for each whole empty form, none for the
        // cut form.
        EXPECT_EQ(server.requests().size(), c.handled);
    }
}
