#pragma once

#include <QByteArray>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace kv::test {

// A connection to a loopback server that sends a request in pieces, as no HTTP
// client would: a body cut short, or one left half-sent.
class RawConnection {
public:
    explicit RawConnection(int port) : m_fd(::socket(AF_INET, SOCK_STREAM, 0)) {
        // Only a bound for a broken test: no assertion waits on it.
        const timeval guard{30, 0};
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &guard, sizeof guard);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(uint16_t(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_connected = ::connect(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawConnection() { ::close(m_fd); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    // The head of a form post to /kv that announces a body of `contentLength` bytes.
    static QByteArray formPostHead(qsizetype contentLength) {
        return QByteArrayLiteral("POST /kv HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                 "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: ") +
               QByteArray::number(contentLength) + QByteArrayLiteral("\r\n\r\n");
    }

    bool send(const QByteArray& bytes) {
        return m_connected &&
               ::send(m_fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) == ssize_t(bytes.size());
    }
    // The client has nothing more to send: the server reads the end of the stream.
    void closeSending() { ::shutdown(m_fd, SHUT_WR); }
    // The status code of the answer, read to the end of its headers; 0 when the server
    // closed the connection without one.
    int answerStatus() {
        QByteArray answer;
        char buffer[512];
        while (!answer.contains("\r\n\r\n")) {
            const ssize_t got = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            answer.append(buffer, qsizetype(got));
        }
        return answer.startsWith("HTTP/1.1 ") ? answer.mid(9, 3).toInt() : 0;
    }
    // The server has neither answered nor closed the connection yet.
    bool held() {
        char byte = 0;
        return ::recv(m_fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) < 0 &&
               (errno == EAGAIN || errno == EWOULDBLOCK);
    }

private:
    int m_fd;
    bool m_connected = false;
};

} // namespace kv::test
