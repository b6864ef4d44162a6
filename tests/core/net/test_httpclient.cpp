/*
 * Tests HttpClient's failure paths against local servers: a loopback server that stalls or
 * trickles, a refused port, a TLS request to a plain HTTP server, and a fixture server that
 * answers with status 500. clientConfig() is shared and its values stay set for later tests, so
 * each test sets the request limits it relies on before calling. StallingServer runs serve() on
 * its own thread for its whole lifetime, and only its destructor ends the connection. Each server
 * must therefore outlive the request it serves, which the per-iteration scope guarantees.
 */
#include "core/base/clientconfig.h"
#include "core/base/errors.h"
#include "core/net/httpclient.h"
#include "tests/support/fixtureserver.h"

#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace kv;

namespace {

// A server on 127.0.0.1 that accepts a request and then either says nothing
// or trickles an answer a byte at a time, until it is destroyed.
class StallingServer {
public:
    // The address is zeroed, so its port is 0 and the system picks a free port on bind;
    // getsockname then reads the chosen port back into m_port, which url() uses.
    explicit StallingServer(bool trickle) : m_trickle(trickle) {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_listener, 4);
        socklen_t length = sizeof address;
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        // Started last, so serve() already sees m_listener and m_trickle set.
        m_thread = std::thread([this] { serve(); });
    }

    // Order matters. m_stop ends the send loop within one 250 ms sleep, and shutting the listener
    // down wakes an accept() that never got a client, so join() cannot hang.
    ~StallingServer() {
        m_stop = true;
        ::shutdown(m_listener, SHUT_RDWR);
        ::close(m_listener);
        m_thread.join();
    }

    QString url() const { return QStringLiteral("http://127.0.0.1:%1/kv").arg(m_port); }

private:
    void serve() {
        // Only one connection is ever accepted; a second request to the same server would get no
        // answer.
        const int client = ::accept(m_listener, nullptr, nullptr);
        if (client < 0)
            return;
        char buffer[4096];
        (void)::recv(client, buffer, sizeof buffer, 0);
        if (m_trickle) {
            // Content-Length 1000 promises far more body than one byte per 250 ms can deliver
            // during a test, so the answer never completes. sizeof head - 1 leaves out the
            // terminating zero.
            const char head[] = "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n";
            (void)::send(client, head, sizeof head - 1, MSG_NOSIGNAL);
        }
        while (!m_stop) {
            // MSG_NOSIGNAL keeps a send to a client that has already gone from raising SIGPIPE,
            // which would end the test process.
            if (m_trickle)
                (void)::send(client, "x", 1, MSG_NOSIGNAL);
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
        ::close(client);
    }

    bool m_trickle;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace

// Each case sets one limit and leaves the other at 0. The trickling stall-limit case still expects
// a failure, even though a byte arrives every 250 ms against a 1-second stall limit.
TEST(HttpClient, AStalledServerEndsTheRequestWithAFailure) {
    struct Case {
        const char* what;
        bool trickle;
        int timeoutSeconds;
        int stallSeconds;
    };
    const Case cases[] = {
        {"silent server, overall limit", false, 1, 0},
        {"silent server, stall limit", false, 0, 1},
        {"trickling server, stall limit", true, 0, 1},
        {"trickling server, overall limit", true, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clientConfig().requestTimeoutSeconds = c.timeoutSeconds;
        clientConfig().requestStallSeconds = c.stallSeconds;
        // A new server for each case; it is destroyed at the end of the iteration, after the
        // request has thrown.
        StallingServer server(c.trickle);
        EXPECT_THROW(HttpClient::postForm(server.url(), {"id=1"}), HttpError);
    }
}

// A request that gets no answer says what failed and what to check, then the failure itself.
TEST(HttpClient, ARequestWithoutAnAnswerSaysWhatFailedAndWhatToCheck) {
    // Both limits are set here rather than inherited from the previous test's last case.
    clientConfig().requestTimeoutSeconds = 2;
    clientConfig().requestStallSeconds = 0;
    StallingServer plain(true); // answers HTTP where TLS is spoken
    QString tlsUrl = plain.url();
    // The same loopback port over https, so the client attempts TLS with a server that only writes
    // plain HTTP.
    tlsUrl.replace(QStringLiteral("http://"), QStringLiteral("https://"));
    const struct {
        const char* what;
        QString url;
        QString opening;
        bool checklist;
    } cases[] = {
        {"refused", QStringLiteral("http://127.0.0.1:1/kv"),
         QStringLiteral("  عدم دسترسی به سرور شبکه و یا سرور اینترنتی"), true},
        {"secure channel", tlsUrl, QStringLiteral("The secure (TLS) connection to the server failed"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            HttpClient::postForm(c.url, {"id=1"});
            ADD_FAILURE() << "no failure";
        } catch (const HttpError& e) {
            // Every failure message must start with the case's opening text and carry the check
            // list only for the refused case. It must also name the exact URL in the connection
            // line and report status 0, since no HTTP answer arrived.
            EXPECT_TRUE(e.message().startsWith(c.opening)) << e.message().toStdString();
            EXPECT_EQ(e.message().contains(QStringLiteral(" موارد ذیل بررسی و چک شود ")), c.checklist);
            EXPECT_TRUE(
                e.message().contains(QStringLiteral("Connection to ") + c.url + QStringLiteral(" failed: ")))
                << e.message().toStdString();
            EXPECT_EQ(e.status(), 0);
        }
    }
}

// The fixture route answers POST /svc with status 500 and a small JSON body.
TEST(HttpClient, AWebServiceCallSendsItsHeaderLinesAndCanTakeAnErrorStatusBack) {
    kv::test::FixtureServer server;
    kv::test::Reply refused = kv::test::Reply::raw(R"({"ok":false})");
    refused.httpStatus = 500;
    server.answerRoute("POST", "/svc", refused);
    kv::HttpClient::Call call;
    // The fixture's URL ends in /kv, so it is rewritten to reach the /svc route.
    call.url = server.url().replace("/kv", "/svc");
    call.body = "{}";
    call.contentType = "application/json";
    // One entry holds a CR LF followed by what looks like a second header. The checks below show
    // the line break is dropped and the rest stays inside the Authorization value.
    call.headerLines = {"Authorization: bearer T\r\nX-Injected: 1"};
    // With raiseHttpStatus false, the 500 comes back as an ordinary Reply; the same call with it
    // true throws HttpError instead.
    call.raiseHttpStatus = false;
    const kv::HttpClient::Reply reply = kv::HttpClient::send(call);
    EXPECT_EQ(reply.status, 500);
    EXPECT_EQ(reply.body, R"({"ok":false})");
    const kv::test::Request sent = server.requests().value(0);
    // A line break inside a value cannot start a header of its own.
    EXPECT_EQ(sent.header("Authorization"), "bearer TX-Injected: 1");
    EXPECT_EQ(sent.header("X-Injected"), "");
    EXPECT_EQ(sent.contentType, "application/json");
    call.raiseHttpStatus = true;
    EXPECT_THROW(kv::HttpClient::send(call), kv::HttpError);
}
