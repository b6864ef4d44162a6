#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace kv::loopback {

// One name=value line of a request or one column of an answer row, in order.
using NameValue = std::pair<QString, QString>;
using Row = QList<NameValue>;

// One part of a multipart/form-data request.
struct FormPart {
    QString name;
    QString fileName; // empty for a plain field
    QByteArray contentType;
    QByteArray data;
};

// A request as the server received it, with the wire coding undone.
struct Request {
    QString method = QStringLiteral("POST"); // as sent: "GET", "POST", "PUT", "DELETE", "PATCH"
    QString path;
    QList<NameValue> query; // the query string's items, decoded, in order
    QByteArray contentType;
    QByteArray body; // the raw form body (empty for multipart requests)
    // In the order they were posted. For a multipart request: one per part,
    // the part's text, or the file name for a file part.
    QList<NameValue> fields;
    QList<FormPart> parts;    // multipart requests only, in the order posted
    QList<NameValue> headers; // every header line as received

    // The value of the first field of that name (exact case), empty when absent.
    QString field(const QString& name) const;
    bool hasField(const QString& name) const;
    // The value of the first query item of that name, empty when absent.
    QString queryItem(const QString& name) const;
    // The value of the first header of that name (any letter case), empty when absent.
    QString header(const QString& name) const;
    // The values of every header line of that name (any letter case), in the order received.
    QStringList headerValues(const QString& name) const;
    QString id() const { return field(QStringLiteral("id")); }
    QString spParam() const { return field(QStringLiteral("sp_param")); }
};

// What the server sends back for one request.
struct Reply {
    enum class Kind {
        Coded, // text coded with the server's coding mode when it is sent
        Raw,   // bytes sent exactly as given
        Drop,  // the connection is closed without an answer
    };
    Kind kind = Kind::Coded;
    QString plain;    // Coded: the text before coding
    QByteArray bytes; // Raw: the bytes to send
    int httpStatus = 200;
    int delayMs = 0;

    static Reply json(const QString& jsonText);
    static Reply text(const QString& plainText);
    // The server's "no answer": never coded.
    static Reply error();
    static Reply raw(const QByteArray& bytes);
    static Reply status(int code);
    static Reply drop();

    // The same reply, sent only after the given time.
    Reply after(int milliseconds) const;
};

// {"Data":[…]} with every value as a JSON string. Characters outside ASCII are
// written as \u escapes, as the application server does, since the client's
// loader keeps only ASCII of what it reads.
QString rowsJson(const QList<Row>& rows);
// A one-row status answer: exactly the columns s_result, s_message and s_param.
QString statusJson(const QString& sResult, const QString& sMessage = {}, const QString& sParam = {});

// The rows of a permission set (operation 1001): one c_permission per code.
inline QList<Row> permissionRows(const QStringList& codes) {
    QList<Row> rows;
    for (const QString& code : codes)
        rows << Row{{"c_permission", code}};
    return rows;
}
// Escapes one text as the body of a JSON string (without the quotes).
QString jsonStringBody(const QString& text);

// The loopback application server that tests and the demo stand on. It accepts
// a POST on any path, undoes the wire coding of the form, records the request
// and answers per operation number (the `id` field). Web services are stood in
// for by routes: a method and a path with their answers, for GET, PUT, DELETE
// and PATCH as for POST. Listening starts in the constructor on its own thread
// and stops in the destructor.
//
// A server keeps no request unless recording is switched on (the test fixture
// does): a demo that runs for days must not grow with every post. A body over
// the set size is not kept either; it is read to its end and answered with a
// refusal row that says so. A body that does not arrive whole (the client
// closed the connection or stopped sending before its announced length) is
// neither recorded nor handled; a client still listening is answered 400.
//
// A reply is chosen in this order: the handler, the route of the method and
// path, then for a POST the answers registered for the id, the answer folder
// and the default answer ({"Data":[]} at first); another method without a
// route is answered 405. Routed bodies are recorded as sent, without decoding.
class LoopbackServer {
public:
    // Returns a reply, or nothing to let the registered answers decide.
    using Handler = std::function<std::optional<Reply>(const Request&)>;

    // Listens on 127.0.0.1 at a free port.
    LoopbackServer();
    // Listens on 127.0.0.1 at the given port; 0 picks a free one. Throws
    // std::runtime_error when the port cannot be bound. A request that sends
    // nothing for `readTimeoutMs` while it is read is refused with 400.
    explicit LoopbackServer(int port, int readTimeoutMs = defaultReadTimeoutMs);
    ~LoopbackServer();

    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const;
    // http://127.0.0.1:PORT/kv
    QString url() const;

    void setCodingMode(int mode);
    int codingMode() const;

    // Replaces whatever the id answered so far.
    void answer(int id, const Reply& reply);
    // Adds to the id's queue: queued replies are served in order, the last one
    // repeating for every later request.
    void queueAnswer(int id, const Reply& reply);
    void answerJson(int id, const QString& jsonText);
    void answerRows(int id, const QList<Row>& rows);
    void answerStatus(int id, const QString& sResult, const QString& sMessage = {},
                      const QString& sParam = {});
    void answerText(int id, const QString& text);
    void answerError(int id);
    void answerHttpStatus(int id, int code);
    void answerSlow(int id, int milliseconds, const QString& jsonText);
    void answerDrop(int id);
    void clearAnswers();

    // Answers requests of the method ("GET", "POST", "PUT", "DELETE", "PATCH")
    // on the exact path (without the query), replacing what it answered so far.
    void answerRoute(const QString& method, const QString& path, const Reply& reply);
    // Adds to the route's queue, served in order, the last one repeating.
    void queueRoute(const QString& method, const QString& path, const Reply& reply);
    void clearRoutes();

    void setHandler(Handler handler);
    void setDefaultAnswer(const Reply& reply);

    // Answers an id from <folder>/<id>.json when that file exists. When the
    // first value of sp_param is a number and <folder>/<id>_<number>.json
    // exists, that file is preferred: one list operation serves several lists.
    // An empty folder switches this off.
    void setAnswerFolder(const QString& folder);

    // Keeps every request for requests() from now on; off at first.
    void setRecording(bool on);
    bool isRecording() const;
    // A client sends its whole request at once, so a short pause is enough to
    // tell a stalled one; it must not hold a worker for long.
    static constexpr int defaultReadTimeoutMs = 2000;
    // Requests are answered on this many threads: more than the connections
    // one desk holds open at a time, so a few half-sent requests do not keep
    // the others waiting.
    static constexpr int workerCount = 32;

    // The largest body accepted, in bytes (defaultBodyLimit at first); a
    // larger one is answered with bodyTooLargeJson(limit).
    void setBodyLimit(qint64 bytes);
    qint64 bodyLimit() const;
    static constexpr qint64 defaultBodyLimit = 64LL * 1024 * 1024;
    // The refusal row sent for a body over the limit.
    static QString bodyTooLargeJson(qint64 limit);

    // The requests received while recording was on.
    QList<Request> requests() const;
    void clearRequests();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace kv::loopback
