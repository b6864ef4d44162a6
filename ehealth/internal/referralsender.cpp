/*
 * Hands a referral document to an outside sender program and waits for its signal without blocking
 * the window. start writes the document beside the program, removes any old answer, opens a local
 * server that only the same user may reach, starts the program with the server's name and arms a
 * one-shot timer. The first of a connection (signalled) or the timer calls finish, which takes the
 * callback out, tears everything down through cancel and then calls the callback, so it runs at
 * most once. readSenderAnswer evens out the answer's encoding and line breaks before the caller
 * parses it.
 */
#include "ehealth/internal/referralsender.h"

#include "core/base/errors.h"
#include "core/base/inifile.h"
#include "core/base/interaction.h"
#include "core/base/clientconfig.h"
#include "ehealth/internal/referralxml.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTimer>

namespace kv {

namespace {
// Shared by every hand-off and read only when start arms its timer, so a change reaches only
// hand-offs started afterwards.
int timeoutMs = 60000;
}

QString referralSenderProgram() {
    // The configuration is read on each call, so an edited ini file counts from the next send;
    // trimming keeps stray blanks out of the path.
    const IniFile ini(clientConfig().configFilePath);
    return ini.readString(QStringLiteral("ReferralSender"), QStringLiteral("Program")).trimmed();
}

int referralSenderTimeoutMs() {
    return timeoutMs;
}

void setReferralSenderTimeoutMs(int ms) {
    timeoutMs = ms;
}

QString readSenderAnswer(const QByteArray& bytes) {
    QString text;
    // encodingForData only recognises a byte-order mark; text without one is decoded with the
    // system's encoding.
    if (const auto encoding = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decode(*encoding);
        text = decode(bytes);
    } else {
        QStringDecoder decode(QStringConverter::System);
        text = decode(bytes);
    }
    // CR LF, a lone CR and a lone LF all count as one break. Example: "a\nb\r\n" splits into "a",
    // "b", "", the empty last part is dropped, and the answer is "a\r\nb\r\n"; empty bytes give an
    // empty answer.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(lineBreak);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QString answer;
    for (const QString& line : lines)
        answer += line + QStringLiteral("\r\n");
    return answer;
}

ReferralHandOff::ReferralHandOff(QObject* parent) : QObject(parent) {}

ReferralHandOff::~ReferralHandOff() {
    cancel();
}

QString ReferralHandOff::serverName() const {
    return m_server ? m_server->fullServerName() : QString();
}

void ReferralHandOff::start(const QString& program, const QString& document, Done done) {
    // A second start ends the earlier sender and drops its callback without calling it.
    cancel();
    // signalled later reads XML/Result.txt relative to this folder.
    m_folder = QFileInfo(program).absolutePath();
    const QString xmlFolder = m_folder + QStringLiteral("/XML");
    if (!QDir().mkpath(xmlFolder))
        throw Error(QStringLiteral("پوشه %1 ساخته نشد").arg(xmlFolder));
    // An answer left by an earlier send must never be taken for this one's.
    const QString resultPath = xmlFolder + QStringLiteral("/Result.txt");
    if (QFile::exists(resultPath) && !QFile::remove(resultPath))
        throw Error(QStringLiteral("فایل %1 پاک نشد").arg(resultPath));
    QFile file(xmlFolder + QStringLiteral("/ReferralCaseMessage.xml"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(xmlFileBytes(document)) < 0)
        throw Error(QStringLiteral("فایل %1 نوشته نشد: %2").arg(file.fileName(), file.errorString()));
    file.close();

    // The callback is stored only after both file steps succeeded, so a thrown error leaves
    // nothing pending.
    m_done = std::move(done);
    m_server = new QLocalServer(this);
    // Only a program of the same user may give the signal.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // The process id plus a random 64-bit hex number keeps two hand-offs, or two running clients,
    // from sharing a name.
    const QString name = QStringLiteral("kv-referral-%1-%2")
                             .arg(QCoreApplication::applicationPid())
                             .arg(QRandomGenerator::global()->generate64(), 0, 16);
    if (!m_server->listen(name)) {
        const QString reason = m_server->errorString();
        finish({}, QStringLiteral("Local socket: ") + reason);
        return;
    }
    // Connected before the program starts, so a sender that signals at once is not missed.
    connect(m_server, &QLocalServer::newConnection, this, &ReferralHandOff::signalled);
    m_processId = interaction().startProcess(program, {m_server->fullServerName()}, m_folder);
    if (m_processId == 0) {
        // The start was refused with its own message: no sense waiting for the limit.
        QTimer::singleShot(0, this, [this] { finish({}, QStringLiteral("TimeOut")); });
        return;
    }
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] { finish({}, QStringLiteral("TimeOut")); });
    m_timer->start(timeoutMs);
}

// A connection noticed after the hand-off has ended does nothing.
void ReferralHandOff::signalled() {
    if (!m_server)
        return;
    // A connection is only the signal; nothing is read from it.
    while (QLocalSocket* socket = m_server->nextPendingConnection())
        socket->deleteLater();
    QFile file(m_folder + QStringLiteral("/XML/Result.txt"));
    if (!file.open(QIODevice::ReadOnly)) {
        finish({}, QStringLiteral("Result.txt: ") + file.errorString());
        return;
    }
    finish(readSenderAnswer(file.readAll()), QString());
}

void ReferralHandOff::finish(const QString& answer, const QString& error) {
    // Taken out first because cancel clears m_done; calling it last lets the callback find
    // running() false and start a new hand-off.
    Done done = std::move(m_done);
    m_done = nullptr;
    cancel();
    if (done)
        done(answer, error);
}

// Each part is released only when present, so cancel may run any number of times, as the
// destructor, start and finish do.
void ReferralHandOff::cancel() {
    if (m_timer) {
        m_timer->stop();
        // deleteLater, because cancel can run from inside this timer's or this server's own
        // signal.
        m_timer->deleteLater();
        m_timer = nullptr;
    }
    if (m_server) {
        m_server->close();
        m_server->deleteLater();
        m_server = nullptr;
    }
    if (m_processId != 0) {
        // Only the sender this hand-off started, never other programs of that name.
        interaction().endProcess(m_processId);
        m_processId = 0;
    }
    m_done = nullptr;
}

} // namespace kv
