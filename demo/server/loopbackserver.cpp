#include "demo/server/loopbackserver.h"

#include "core/net/wirecoding.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

#include <httplib.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace kv::loopback {

// ---- requests and replies ------------------------------------------------------------------------------

QString Request::field(const QString& name) const {
    // A linear scan in posted order: the first field of that name wins and later duplicates are
    // never seen.
    for (const NameValue& f : fields)
        if (f.first == name)
            return f.second;
    // A null string, so an absent field and an empty one look alike here; hasField tells them
    // apart.
    return {};
}

QString Request::queryItem(const QString& name) const {
    for (const auto& [n, v] : query)
        if (n == name)
            return v;
    return {};
}

QString Request::header(const QString& name) const {
    for (const auto& [n, v] : headers)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    return {};
}

QStringList Request::headerValues(const QString& name) const {
    QStringList values;
    for (const auto& [n, v] : headers)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            values << v;
    return values;
}

bool Request::hasField(const QString& name) const {
    for (const NameValue& f : fields)
        if (f.first == name)
            return true;
    return false;
}

// The default kind is Coded, so the text is coded in the server's mode only when it is sent, with
// status 200.
Reply Reply::json(const QString& jsonText) {
    Reply r;
    r.plain = jsonText;
    return r;
}

// Sent exactly like a JSON reply; the two differ only in the name the caller uses.
Reply Reply::text(const QString& plainText) {
    return json(plainText);
}

// Raw, so these bytes go out uncoded whatever the coding mode.
Reply Reply::error() {
    return raw(QByteArrayLiteral("error"));
}

Reply Reply::raw(const QByteArray& bytes) {
    Reply r;
    r.kind = Kind::Raw;
    r.bytes = bytes;
    return r;
}

// An empty Raw body carrying only the status code.
Reply Reply::status(int code) {
    Reply r = raw({});
    r.httpStatus = code;
    return r;
}

Reply Reply::drop() {
    Reply r;
    r.kind = Kind::Drop;
    return r;
}

// Returns a copy; serve does the waiting, and a stop during the wait cuts the connection instead
// of answering.
Reply Reply::after(int milliseconds) const {
    Reply r = *this;
    r.delayMs = milliseconds;
    return r;
}

QString jsonStringBody(const QString& text) {
    QString out;
    out.reserve(text.size() + 8);
    for (QChar c : text) {
        const char16_t u = c.unicode();
        switch (u) {
        case u'"':
            out += QLatin1String("\\\"");
            break;
        case u'\\':
            out += QLatin1String("\\\\");
            break;
        case u'\n':
            out += QLatin1String("\\n");
            break;
        case u'\r':
            out += QLatin1String("\\r");
            break;
        case u'\t':
            out += QLatin1String("\\t");
            break;
        default:
            if (u < 0x20 || u >= 0x7F)
                out += QStringLiteral("\\u%1").arg(unsigned(u), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out;
}

// Every name and value is escaped and quoted: {{"a","1"}} gives {"Data":[{"a":"1"}]}, and an empty
// list gives {"Data":[]}, the same text as the server's first default answer.
QString rowsJson(const QList<Row>& rows) {
    QString out = QStringLiteral("{\"Data\":[");
    for (qsizetype r = 0; r < rows.size(); ++r) {
        if (r > 0)
            out += QLatin1Char(',');
        out += QLatin1Char('{');
        const Row& row = rows[r];
        for (qsizetype c = 0; c < row.size(); ++c) {
            if (c > 0)
                out += QLatin1Char(',');
            out += QLatin1Char('"') + jsonStringBody(row[c].first) + QLatin1String("\":\"") +
                   jsonStringBody(row[c].second) + QLatin1Char('"');
        }
        out += QLatin1Char('}');
    }
    out += QLatin1String("]}");
    return out;
}

QString statusJson(const QString& sResult, const QString& sMessage, const QString& sParam) {
    return rowsJson({{{QStringLiteral("s_result"), sResult},
                      {QStringLiteral("s_message"), sMessage},
                      {QStringLiteral("s_param"), sParam}}});
}

// ---- the server ----------------------------------------------------------------------------------------

namespace {

// One to nine digits only, so toInt cannot overflow (999999999 fits in an int), and signs, spaces
// or an empty id never match.
bool isOperationNumber(const QString& text) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    return digits.match(text).hasMatch();
}

// A form piece: '+' stands for a blank, %XX for one byte of UTF-8.
QString percentDecoded(QByteArray piece) {
    // '+' is turned into a blank before the percent decoding, so that %2B still yields a literal
    // plus instead of a blank.
    piece.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(piece));
}

// Undoes what the client did: the form lines are the coded text split at its
// line breaks, so joining them again gives the coded text back.
bool decodeForm(const QByteArray& body, int mode, QList<NameValue>& fields) {
    // Each &-separated piece is decoded on its own and the pieces are joined with '\n' before the
    // wire decoding; the fields are appended to whatever the list already holds, and only when
    // decoding succeeds.
    QStringList pieces;
    for (const QByteArray& piece : body.split('&'))
        pieces.append(percentDecoded(piece));
    QString text;
    try {
        text = Decode_Wire_Text(pieces.join(QLatin1Char('\n')), mode);
    } catch (const std::exception&) {
        // Any exception from the wire decoding counts as a body that does not decode in this mode.
        return false;
    }
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    for (const QString& line : text.split(lineBreak)) {
        if (line.isEmpty())
            continue;
        // Splits at the first '=', so "sp_param=a=b" gives ("sp_param", "a=b"), and a line without
        // '=' becomes a name with an empty value.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            fields.append({line, QString()});
        else
            fields.append({line.left(eq), line.mid(eq + 1)});
    }
    return true;
}

// Ports come back in host byte order; any other address family gives -1, which never equals a real
// port.
int portOf(const sockaddr_storage& address) {
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    return -1;
}

// The HTTP library gives a handler no socket, so the connection being served
// is found among the process's descriptors by its two ports and shut down;
// the library's attempt to answer then fails and it closes the connection.
void shutDownConnection(int localPort, int remotePort) {
    DIR* dir = ::opendir("/proc/self/fd");
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        char* end = nullptr;
        // Names that are not whole numbers, such as "." and "..", are skipped.
        const long fd = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0')
            continue;
        sockaddr_storage local{};
        sockaddr_storage peer{};
        socklen_t localLength = sizeof local;
        socklen_t peerLength = sizeof peer;
        // Descriptors that are not connected sockets, the listening one included, fail one of
        // these calls and are skipped.
        if (::getsockname(int(fd), reinterpret_cast<sockaddr*>(&local), &localLength) != 0 ||
            ::getpeername(int(fd), reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0)
            continue;
        // Matching both the local and the peer port picks the server's end of the connection, not
        // the client's socket when the client lives in the same process, since its ports are the
        // other way round.
        if (portOf(local) == localPort && portOf(peer) == remotePort) {
            ::shutdown(int(fd), SHUT_RDWR);
            break;
        }
    }
    ::closedir(dir);
}

// SO_REUSEADDR only: the library's default also sets SO_REUSEPORT, which would
// let a second server share a fixed port and take half of its requests.
void reuseAddressOnly(socket_t sock) {
    int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}

} // namespace

// answers and routes hold a queue each whose front is served and whose last reply is kept;
// requests grows only while recording is on; stopping and stopped let delayed replies end early.
struct LoopbackServer::Impl {
    httplib::Server http;
    std::thread thread;
    int port = 0;
    // Read once at the start of serve, so a request is decoded and answered in the same mode even
    // if the mode changes meanwhile.
    std::atomic<int> codingMode{0};
    std::atomic<bool> recording{false};
    std::atomic<qint64> bodyLimit{LoopbackServer::defaultBodyLimit};

    mutable std::mutex mutex;
    std::map<int, std::deque<Reply>> answers;
    std::map<std::pair<QString, QString>, std::deque<Reply>> routes; // (method, path)
    Handler handler;
    Reply defaultReply = Reply::json(QStringLiteral("{\"Data\":[]}"));
    QString answerFolder;
    QList<Request> requests;

    // Guarded by mutex, and set under it, so that waitFor's predicate cannot miss the change.
    bool stopping = false;
    std::condition_variable stopped;

    void start(int wantedPort, int readTimeoutMs);
    void stop();
    void serve(const QString& method, const httplib::Request& in, const httplib::ContentReader* reader,
               httplib::Response& out);
    std::optional<Reply> routed(const Request& request);
    Reply choose(const Request& request);
    std::optional<Reply> fromFolder(const Request& request);
    bool waitFor(int milliseconds);
};

void LoopbackServer::Impl::start(int wantedPort, int readTimeoutMs) {
    // Writing to a connection that the client has already closed must not end the process.
    static std::once_flag ignorePipe;
    // Ignoring SIGPIPE affects the whole process, and it happens only once however many servers
    // start.
    std::call_once(ignorePipe, [] { std::signal(SIGPIPE, SIG_IGN); });

    http.set_socket_options(reuseAddressOnly);
    http.set_keep_alive_timeout(1);
    http.set_read_timeout(std::chrono::milliseconds(readTimeoutMs));
    // The library builds its worker pool from this factory, giving workerCount threads for
    // requests.
    http.new_task_queue = [] { return new httplib::ThreadPool(LoopbackServer::workerCount); };
    // The body is read here rather than by the library so that the parts of
    // a multipart post keep the order in which they were sent.
    http.Post(".*", [this](const httplib::Request& in, httplib::Response& out,
                           const httplib::ContentReader& reader) {
        serve(QStringLiteral("POST"), in, &reader, out);
    });
    http.Put(".*", [this](const httplib::Request& in, httplib::Response& out,
                          const httplib::ContentReader& reader) {
        serve(QStringLiteral("PUT"), in, &reader, out);
    });
    http.Patch(".*", [this](const httplib::Request& in, httplib::Response& out,
                            const httplib::ContentReader& reader) {
        serve(QStringLiteral("PATCH"), in, &reader, out);
    });
    // GET and DELETE take no reader: the library has read any body into in.body already.
    http.Delete(".*", [this](const httplib::Request& in, httplib::Response& out) {
        serve(QStringLiteral("DELETE"), in, nullptr, out);
    });
    http.Get(".*", [this](const httplib::Request& in, httplib::Response& out) {
        serve(QStringLiteral("GET"), in, nullptr, out);
    });

    const std::string host = "127.0.0.1";
    // Port 0 lets the library pick a free port and report it; a fixed port that cannot be bound
    // throws, and the constructor throws with it.
    if (wantedPort == 0) {
        port = http.bind_to_any_port(host);
        if (port <= 0)
            throw std::runtime_error("The fixture server found no free port on 127.0.0.1.");
    } else {
        if (!http.bind_to_port(host, wantedPort))
            throw std::runtime_error(
                "The fixture server cannot listen on 127.0.0.1:" + std::to_string(wantedPort) + ".");
        port = wantedPort;
    }
    // The thread uses this Impl, which lives until stop has joined it.
    thread = std::thread([this] { http.listen_after_bind(); });
    // Stopping before the loop runs would leave it running for ever.
    while (!http.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Waking every reply waiting in waitFor first lets those workers end at once instead of sitting
// out their delays while the server stops.
void LoopbackServer::Impl::stop() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    stopped.notify_all();
    http.stop();
    if (thread.joinable())
        thread.join();
}

// True when the whole time passed, false as soon as stopping is set, at once if it already is; a
// 500 ms delay with a stop at 100 ms returns false at about 100 ms.
bool LoopbackServer::Impl::waitFor(int milliseconds) {
    std::unique_lock lock(mutex);
    return !stopped.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return stopping; });
}

std::optional<Reply> LoopbackServer::Impl::fromFolder(const Request& request) {
    QString folder;
    {
        std::lock_guard lock(mutex);
        // The folder is copied under the lock and the files are read without it, so slow disk
        // access holds up no other request.
        folder = answerFolder;
    }
    // The id names a file, so only a plain number is looked up.
    const QString id = request.id();
    if (folder.isEmpty() || !isOperationNumber(id))
        return std::nullopt;
    const QDir dir(folder);
    QStringList names;
    // The first comma-separated value of sp_param, without surrounding single quotes: id 1005 with
    // sp_param "'12',x" tries 1005_12.json, then 1005.json.
    QString first = request.spParam().section(QLatin1Char(','), 0, 0);
    if (first.size() >= 2 && first.startsWith(QLatin1Char('\'')) && first.endsWith(QLatin1Char('\'')))
        first = first.mid(1, first.size() - 2);
    if (isOperationNumber(first))
        names.append(id + QLatin1Char('_') + first + QLatin1String(".json"));
    names.append(id + QLatin1String(".json"));
    for (const QString& name : names) {
        QFile file(dir.filePath(name));
        // The file is read again for every request; its text is treated as plain and coded when it
        // is sent.
        if (file.open(QIODevice::ReadOnly))
            return Reply::json(QString::fromUtf8(file.readAll()));
    }
    return std::nullopt;
}

std::optional<Reply> LoopbackServer::Impl::routed(const Request& request) {
    std::lock_guard lock(mutex);
    const auto it = routes.find({request.method, request.path});
    if (it == routes.end() || it->second.empty())
        return std::nullopt;
    // The front is served and popped only while another follows it: a queue [A, B] answers A once,
    // then B for every later request.
    Reply reply = it->second.front();
    if (it->second.size() > 1)
        it->second.pop_front();
    return reply;
}

Reply LoopbackServer::Impl::choose(const Request& request) {
    Handler first;
    {
        std::lock_guard lock(mutex);
        first = handler;
    }
    // Called without the lock: a handler may ask the server for its requests.
    if (first)
        if (std::optional<Reply> reply = first(request))
            return *reply;
    // A route is looked up for POST too, so a route beats the answers registered for an id.
    if (std::optional<Reply> reply = routed(request))
        return *reply;
    // Any other method without a route ends here with an empty 405.
    if (request.method != QLatin1String("POST"))
        return Reply::status(405);
    if (isOperationNumber(request.id())) {
        std::lock_guard lock(mutex);
        // The id was checked to be one to nine digits, so toInt cannot overflow here.
        const auto it = answers.find(request.id().toInt());
        if (it != answers.end() && !it->second.empty()) {
            Reply reply = it->second.front();
            if (it->second.size() > 1)
                it->second.pop_front();
            return reply;
        }
    }
    if (std::optional<Reply> reply = fromFolder(request))
        return *reply;
    std::lock_guard lock(mutex);
    return defaultReply;
}

void LoopbackServer::Impl::serve(const QString& method, const httplib::Request& in,
                                 const httplib::ContentReader* reader, httplib::Response& out) {
    const int mode = codingMode.load();
    Request request;
    request.method = method;
    // The path is taken without the query; routes are matched against it exactly.
    request.path = QString::fromStdString(in.path);
    // From the target rather than the library's sorted map, to keep the order sent.
    const std::string::size_type question = in.target.find('?');
    if (question != std::string::npos) {
        const QUrlQuery items(QString::fromStdString(in.target.substr(question + 1)));
        for (const auto& [name, value] : items.queryItems(QUrl::FullyDecoded))
            request.query.append({name, value});
    }
    request.contentType = QByteArray::fromStdString(in.get_header_value("Content-Type"));
    for (const auto& [name, value] : in.headers)
        request.headers.append({QString::fromStdString(name), QString::fromStdString(value)});
    bool hasRoute = false;
    {
        std::lock_guard lock(mutex);
        // Checked before the body is read, because a routed POST keeps its body as sent and is not
        // decoded.
        hasRoute = routes.count({method, request.path}) > 0;
    }
    // A body over the limit is read to its end (the client is still sending it)
    // but not kept, so that memory does not grow with what is posted.
    const qint64 limit = bodyLimit.load();
    qint64 received = 0;
    bool tooLarge = false;
    if (in.has_header("Content-Length")) {
        bool ok = false;
        const qint64 announced =
            QByteArray::fromStdString(in.get_header_value("Content-Length")).toLongLong(&ok);
        // A Content-Length that announces more than the limit marks the body too large from the
        // start, so none of it is kept; an unreadable length leaves it to the counting below.
        tooLarge = ok && announced > limit;
    }
    // Returns false once the total passes the limit and drops what was kept: with a limit of 10
    // and chunks of 6 and 6 the second chunk brings the total to 12, clears body and parts, and
    // nothing more is kept.
    auto counted = [&](size_t length) {
        received += qint64(length);
        if (received > limit && !tooLarge) {
            tooLarge = true;
            request.body.clear();
            request.body.squeeze();
            request.parts.clear();
        }
        return !tooLarge;
    };
    bool decoded = true;
    // False when the body stopped short of its length: the client closed the
    // connection or stalled past the read timeout.
    bool whole = true;
    if (!reader) {
        counted(in.body.size());
        if (!tooLarge)
            request.body = QByteArray::fromStdString(in.body);
    } else if (in.is_multipart_form_data()) {
        // Every part header starts a new part and each data chunk goes to the last one, so the
        // parts keep their sent order.
        whole = (*reader)(
            [&](const httplib::MultipartFormData& header) {
                if (!tooLarge)
                    request.parts.append({QString::fromStdString(header.name),
                                          QString::fromStdString(header.filename),
                                          QByteArray::fromStdString(header.content_type), QByteArray()});
                return true;
            },
            [&](const char* data, size_t length) {
                if (counted(length) && !request.parts.isEmpty())
                    request.parts.last().data.append(data, qsizetype(length));
                return true;
            });
        // A form without parts is its closing line alone, which the library's parser
        // refuses. When that line is all that was announced it is served as a form
        // without fields: it carries no value that could be stored half.
        if (!whole && request.parts.isEmpty()) {
            std::string boundary;
            const std::string type = in.get_header_value("Content-Type");
            const std::string::size_type at = type.find("boundary=");
            if (at != std::string::npos)
                boundary = type.substr(at + 9, type.find(';', at) - at - 9);
            const std::string closing = "--" + boundary + "--";
            const std::string length = in.get_header_value("Content-Length");
            // For "boundary=XyZ" the closing line "--XyZ--" is 7 bytes, so a Content-Length of 7,
            // or 9 with its trailing CRLF, is served as a form without fields.
            whole = !boundary.empty() && (length == std::to_string(closing.size()) ||
                                          length == std::to_string(closing.size() + 2));
        }
        // A file part gives its file name as the field's value, a plain part its text.
        if (!tooLarge)
            for (const FormPart& part : request.parts)
                request.fields.append(
                    {part.name, part.fileName.isEmpty() ? QString::fromUtf8(part.data) : part.fileName});
    } else {
        whole = (*reader)([&](const char* data, size_t length) {
            if (counted(length))
                request.body.append(data, qsizetype(length));
            // Reading goes on past the limit, since the callback keeps returning true, so the
            // client can finish sending and get its answer.
            return true;
        });
        // A web service's body (JSON, XML) is kept as sent; only the application
        // server's own posts are coded forms.
        if (whole && method == QLatin1String("POST") && !hasRoute && !tooLarge)
            decoded = decodeForm(request.body, mode, request.fields);
    }
    // Half a request is never run: a write cut after its first values would
    // store a record with the rest empty.
    if (!whole) {
        // Nothing is recorded or handled for a body cut short.
        out.status = 400;
        return;
    }
    // Recording happens before the reply is chosen, so a handler that asks for the requests
    // already sees this one.
    if (recording.load() && !tooLarge) {
        std::lock_guard lock(mutex);
        requests.append(request);
    }

    if (tooLarge) {
        // The refusal is coded in the request's mode and sent with status 200; the request is
        // neither recorded nor handed to choose.
        out.set_content(Code_Wire_Text(LoopbackServer::bodyTooLargeJson(limit), mode).toUtf8().toStdString(),
                        "text/plain; charset=utf-8");
        out.status = 200;
        return;
    }
    // A body that does not decode in this mode gets the server's "no answer".
    const Reply reply = decoded ? choose(request) : Reply::error();
    // If the server stops during the delay the connection is cut without an answer.
    if (reply.delayMs > 0 && !waitFor(reply.delayMs)) {
        shutDownConnection(in.local_port, in.remote_port);
        return;
    }
    switch (reply.kind) {
    case Reply::Kind::Drop:
        shutDownConnection(in.local_port, in.remote_port);
        return;
    case Reply::Kind::Raw:
        out.set_content(reply.bytes.toStdString(), "text/plain; charset=utf-8");
        break;
    case Reply::Kind::Coded:
        out.set_content(Code_Wire_Text(reply.plain, mode).toUtf8().toStdString(),
                        "text/plain; charset=utf-8");
        break;
    }
    // Drop returned above, so this status is only set for an answer that is sent.
    out.status = reply.httpStatus;
}

LoopbackServer::LoopbackServer() : LoopbackServer(0) {}

// start may throw, and then no server object exists.
LoopbackServer::LoopbackServer(int port, int readTimeoutMs) : d(std::make_unique<Impl>()) {
    d->start(port, readTimeoutMs);
}

LoopbackServer::~LoopbackServer() {
    d->stop();
}

int LoopbackServer::port() const {
    return d->port;
}

// The /kv path is only the address given to clients; the server answers any path.
QString LoopbackServer::url() const {
    return QStringLiteral("http://127.0.0.1:%1/kv").arg(d->port);
}

void LoopbackServer::setCodingMode(int mode) {
    // Takes effect for requests that start after it, since serve reads the mode once.
    d->codingMode = mode;
}

int LoopbackServer::codingMode() const {
    return d->codingMode;
}

void LoopbackServer::answer(int id, const Reply& reply) {
    std::lock_guard lock(d->mutex);
    // Replaces the id's whole queue with this single reply.
    d->answers[id] = {reply};
}

void LoopbackServer::queueAnswer(int id, const Reply& reply) {
    std::lock_guard lock(d->mutex);
    // After answer(id, A) and queueAnswer(id, B), A is served once and B for every later request.
    d->answers[id].push_back(reply);
}

void LoopbackServer::answerJson(int id, const QString& jsonText) {
    answer(id, Reply::json(jsonText));
}

void LoopbackServer::answerRows(int id, const QList<Row>& rows) {
    answer(id, Reply::json(rowsJson(rows)));
}

void LoopbackServer::answerStatus(int id, const QString& sResult, const QString& sMessage,
                                  const QString& sParam) {
    answer(id, Reply::json(statusJson(sResult, sMessage, sParam)));
}

void LoopbackServer::answerText(int id, const QString& text) {
    answer(id, Reply::text(text));
}

void LoopbackServer::answerError(int id) {
    answer(id, Reply::error());
}

void LoopbackServer::answerHttpStatus(int id, int code) {
    answer(id, Reply::status(code));
}

void LoopbackServer::answerSlow(int id, int milliseconds, const QString& jsonText) {
    answer(id, Reply::json(jsonText).after(milliseconds));
}

void LoopbackServer::answerDrop(int id) {
    answer(id, Reply::drop());
}

void LoopbackServer::clearAnswers() {
    std::lock_guard lock(d->mutex);
    d->answers.clear();
}

void LoopbackServer::answerRoute(const QString& method, const QString& path, const Reply& reply) {
    std::lock_guard lock(d->mutex);
    // The method is uppercased to match the uppercase names serve uses; the path must match
    // exactly, in letter case too.
    d->routes[{method.toUpper(), path}] = {reply};
}

void LoopbackServer::queueRoute(const QString& method, const QString& path, const Reply& reply) {
    std::lock_guard lock(d->mutex);
    d->routes[{method.toUpper(), path}].push_back(reply);
}

void LoopbackServer::clearRoutes() {
    std::lock_guard lock(d->mutex);
    d->routes.clear();
}

void LoopbackServer::setHandler(Handler handler) {
    std::lock_guard lock(d->mutex);
    d->handler = std::move(handler);
}

void LoopbackServer::setDefaultAnswer(const Reply& reply) {
    std::lock_guard lock(d->mutex);
    d->defaultReply = reply;
}

void LoopbackServer::setAnswerFolder(const QString& folder) {
    std::lock_guard lock(d->mutex);
    d->answerFolder = folder;
}

void LoopbackServer::setRecording(bool on) {
    d->recording = on;
}

bool LoopbackServer::isRecording() const {
    return d->recording;
}

void LoopbackServer::setBodyLimit(qint64 bytes) {
    // Read once per request, so a body already being read keeps the limit it started with.
    d->bodyLimit = bytes;
}

qint64 LoopbackServer::bodyLimit() const {
    return d->bodyLimit;
}

QString LoopbackServer::bodyTooLargeJson(qint64 limit) {
    // Whole megabytes rounded down but at least 1: the default 64 MiB says 64, and a limit of
    // 500000 bytes says 1.
    const qint64 megabytes = std::max<qint64>(1, limit / (1024 * 1024));
    return statusJson(
        QStringLiteral("0"),
        QStringLiteral("حجم درخواست از حد مجاز سرور (%1 مگابایت) بیشتر است و پذیرفته نشد.").arg(megabytes));
}

QList<Request> LoopbackServer::requests() const {
    std::lock_guard lock(d->mutex);
    // Returns a copy, so the caller may keep it while the server goes on recording.
    return d->requests;
}

void LoopbackServer::clearRequests() {
    std::lock_guard lock(d->mutex);
    d->requests.clear();
}

} // namespace kv::loopback
