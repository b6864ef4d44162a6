/*
 * Blocking HTTP requests are made with libcurl, each on a fresh easy handle that is torn down
 * before the reply is returned. perform sets the timeouts, certificate checks and body and header
 * callbacks, and lets a function from the caller add the request body and headers. It then turns a
 * transport failure, and when asked a status of 400 or above, into HttpError. The public calls
 * differ only in what that function adds: form posts, raw posts, GET, a general call with its own
 * method and headers, and multipart forms. connectionFailureText builds the user's text for
 * transport failures.
 */
#include "core/net/httpclient.h"

#include "core/base/clientconfig.h"
#include "core/base/errors.h"

#include <cstring>
#include <curl/curl.h>
#include <functional>
#include <mutex>
#include <strings.h>

namespace kv {

namespace {

const QString LfCr = QStringLiteral("\n\r");

// Fixed lines of the network checklist, with two line-break pairs between each pair of lines.
QString networkChecklist() {
    return QStringList{QStringLiteral("  عدم دسترسی به سرور شبکه و یا سرور اینترنتی"),
                       QStringLiteral(" موارد ذیل بررسی و چک شود "),
                       QStringLiteral("   سخت افزار شبکه , کابل شبکه , هاب سوئیچ و مودم اینترنتی   "),
                       QStringLiteral("  اتصال به اینترنت   "), QStringLiteral("  سرویس های سرور   ")}
        .join(LfCr + LfCr);
}

// Matched case-insensitively anywhere in libcurl's text, so "SSL certificate problem" counts as a
// secure-channel failure.
bool isSecureChannelFailure(const QString& text) {
    for (const char* word : {"certificate", "SSL", "TLS"})
        if (text.contains(QLatin1String(word), Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace

QString connectionFailureText(const QString& url, const QString& detail) {
    // The technical line always comes last, below either the TLS hint or the network checklist.
    const QString failed = QStringLiteral("Connection to %1 failed: %2").arg(url, detail);
    if (isSecureChannelFailure(detail))
        return QStringLiteral(
                   "The secure (TLS) connection to the server failed: check the server's certificate "
                   "and the address in Port_01.") +
               LfCr + LfCr + failed;
    return networkChecklist() + LfCr + LfCr + failed;
}

namespace {

// call_once runs the global libcurl setup once, even when requests start on several threads.
void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Collects one response: the body, the last status line received and the Content-Type value.
struct Transfer {
    QByteArray body;
    QByteArray statusLine;
    QByteArray contentType;
};

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    // Grows by at least doubling, so a large answer is reallocated only a few times, and
    // answerPadding spare bytes always stay free after the data.
    if (t->body.capacity() < t->body.size() + qsizetype(n) + HttpClient::answerPadding)
        t->body.reserve(
            std::max(t->body.capacity() * 2, t->body.size() + qsizetype(n) + HttpClient::answerPadding));
    t->body.append(data, qsizetype(n));
    // Returning anything other than the byte count would make libcurl abort the transfer.
    return n;
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    // Only two headers matter; the others pass without a copy.
    if (n >= 5 && std::memcmp(data, "HTTP/", 5) == 0)
        t->statusLine =
            QByteArray(data, qsizetype(n)).trimmed(); // the last one wins (redirects, 100 Continue)
    else if (n >= 13 && strncasecmp(data, "content-type:", 13) == 0)
        t->contentType = QByteArray(data + 13, qsizetype(n - 13)).trimmed();
    return n;
}

// One transfer on a fresh handle. `prepare` adds the request's body and
// headers to the handle; whatever it allocates is freed by `release` once the
// handle is gone.
HttpClient::Reply perform(const QString& url, const std::function<void(CURL*, curl_slist*&)>& prepare,
                          const std::function<void()>& release = {}, bool raiseHttpStatus = true) {
    initCurlOnce();
    CURL* curl = curl_easy_init();
    if (!curl)
        throw HttpError(QStringLiteral("Could not start an HTTP request."));
    Transfer t;
    // Zeroed so that an empty buffer can later be told apart from one that libcurl filled.
    char errorText[CURL_ERROR_SIZE] = {0};
    // Held in a local that outlives curl_easy_perform.
    const QByteArray urlBytes = url.toUtf8();
    curl_slist* headers = nullptr;
    curl_easy_setopt(curl, CURLOPT_URL, urlBytes.constData());
    // Keeps libcurl from using signals, which matters because requests run on threads other than
    // the main one.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, HttpClient::connectTimeoutSeconds);
    // A server that accepts and then stalls, or trickles its answer, must not hold the window for ever.
    const ClientConfig& config = clientConfig();
    // A setting of zero or below leaves that limit off.
    if (config.requestTimeoutSeconds > 0)
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, long(config.requestTimeoutSeconds));
    if (config.requestStallSeconds > 0) {
        // The transfer is aborted when it stays below stallBytesPerSecond for the configured
        // number of seconds.
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, HttpClient::stallBytesPerSecond);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, long(config.requestStallSeconds));
    }
    // The server's certificate is verified, and the host name must match it.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // The connection is closed after the transfer rather than kept for reuse.
    curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &t);
    if (prepare)
        prepare(curl, headers);
    if (headers)
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    // Blocks until the transfer ends, fails or times out.
    const CURLcode rc = curl_easy_perform(curl);
    long status = 0;
    // Stays 0 when no response arrived.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // The header list must outlive the transfer, so it is freed only after curl_easy_perform;
    // release runs after cleanup, once the handle no longer uses what prepare allocated.
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    if (release)
        release();

    if (rc != CURLE_OK) {
        // libcurl's own detailed text is preferred, with the generic text for the code as a
        // fallback.
        const QString detail =
            errorText[0] ? QString::fromUtf8(errorText) : QString::fromUtf8(curl_easy_strerror(rc));
        throw HttpError(connectionFailureText(url, detail));
    }
    // When raiseHttpStatus is false, an error status is returned in the Reply for the caller to
    // judge.
    if (status >= 400 && raiseHttpStatus) {
        const QString line = t.statusLine.isEmpty() ? QStringLiteral("HTTP %1").arg(status)
                                                    : QString::fromLatin1(t.statusLine);
        throw HttpError(line, int(status));
    }
    // Also pads a body that arrived empty or that never passed through onBody.
    if (t.body.capacity() < t.body.size() + HttpClient::answerPadding)
        t.body.reserve(t.body.size() + HttpClient::answerPadding);
    return HttpClient::Reply{int(status), std::move(t.body), std::move(t.contentType)};
}

HttpClient::Reply performPost(const QString& url, const QByteArray& body, const QByteArray& contentType) {
    // CURLOPT_POSTFIELDS does not copy the data, so body must stay alive until perform returns,
    // which it does as a reference into the caller.
    return perform(url, [&](CURL* curl, curl_slist*& headers) {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.constData());
        headers = curl_slist_append(headers, ("Content-Type: " + contentType).constData());
        headers = curl_slist_append(headers, "Expect:"); // no 100-continue round trip
    });
}

} // namespace

// For example, {"id=2461", "n=a b"} gives "id=2461&n=a%20b". An '=' inside a value becomes %3D,
// and a line without '=' is encoded whole.
QByteArray HttpClient::formBody(const QStringList& lines) {
    QByteArray out;
    for (const QString& line : lines) {
        if (!out.isEmpty())
            out.append('&');
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0) {
            out.append(line.toUtf8().toPercentEncoding());
        } else {
            out.append(line.left(eq).toUtf8().toPercentEncoding());
            out.append('=');
            out.append(line.mid(eq + 1).toUtf8().toPercentEncoding());
        }
    }
    return out;
}

QByteArray HttpClient::postForm(const QString& url, const QStringList& lines) {
    // Only the body is returned; the status and content type of the reply are dropped.
    return performPost(url, formBody(lines), "application/x-www-form-urlencoded").body;
}

HttpClient::Reply HttpClient::post(const QString& url, const QByteArray& body,
                                   const QByteArray& contentType) {
    return performPost(url, body, contentType);
}

HttpClient::Reply HttpClient::get(const QString& url) {
    // No prepare function, so libcurl sends its default GET without any extra headers.
    return perform(url, {});
}

HttpClient::Reply HttpClient::send(const Call& call) {
    return perform(
        call.url,
        [&](CURL* curl, curl_slist*& headers) {
            // "GET" sends no body. "POST" posts the body, and any other method, such as "PUT",
            // also sends the body under that method name.
            if (call.method == "GET") {
                curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
            } else {
                curl_easy_setopt(curl, CURLOPT_POST, 1L);
                curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(call.body.size()));
                curl_easy_setopt(curl, CURLOPT_POSTFIELDS, call.body.constData());
                if (call.method != "POST")
                    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, call.method.constData());
            }
            // Without a line of our own libcurl would name the form coding.
            const QByteArray type = "Content-Type: " + call.contentType;
            // An empty content type sends "Content-Type:" with no value, which makes libcurl drop
            // the header.
            headers = curl_slist_append(headers, call.contentType.isEmpty() ? "Content-Type:" : type.constData());
            headers = curl_slist_append(headers, "Expect:");
            // Each line is a copy, so removing the line breaks does not change the call.
            for (QByteArray line : call.headerLines) {
                // A value from a settings file must not start a header of its own.
                line.replace('\r', QByteArray()).replace('\n', QByteArray());
                headers = curl_slist_append(headers, line.constData());
            }
        },
        {}, call.raiseHttpStatus);
}

HttpClient::Reply HttpClient::postMultipart(const QString& url, const QList<FormPart>& parts) {
    // Created inside prepare and freed by release, after the handle is cleaned up, because the
    // handle points at it during the transfer.
    curl_mime* mime = nullptr;
    return perform(
        url,
        [&](CURL* curl, curl_slist*& headers) {
            headers = curl_slist_append(headers, "Expect:");
            mime = curl_mime_init(curl);
            for (const FormPart& part : parts) {
                curl_mimepart* field = curl_mime_addpart(mime);
                curl_mime_name(field, part.name.toUtf8().constData());
                curl_mime_data(field, part.data.constData(), size_t(part.data.size()));
                // A non-null file name, even an empty one, makes a file part, which defaults to
                // application/octet-stream.
                if (!part.fileName.isNull()) {
                    curl_mime_filename(field, part.fileName.toUtf8().constData());
                    curl_mime_type(field, part.contentType.isEmpty() ? "application/octet-stream"
                                                                     : part.contentType.constData());
                } else if (!part.contentType.isEmpty()) {
                    curl_mime_type(field, part.contentType.constData());
                }
            }
            curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime);
        },
        [&] { curl_mime_free(mime); });
}

} // namespace kv
