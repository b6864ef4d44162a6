#include "core/base/proglog.h"

#include "core/base/clientconfig.h"
#include "core/base/interaction.h"
#include "core/base/programstate.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QStringList>
#include <QThread>
#include <algorithm>
#include <limits>

namespace kv {

namespace {

// One lock for the secrets and the file: lines written at the same moment
// from several threads go to the file one whole line at a time.
QMutex& logMutex() {
    static QMutex mutex;
    return mutex;
}

QStringList& logSecrets() {
    static QStringList secrets;
    return secrets;
}

// Secrets of the exchanges under way (one entry per ScopedLogSecret alive).
QStringList& scopedSecrets() {
    static QStringList secrets;
    return secrets;
}

bool isWordCharacter(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Masks the secret only where it stands whole: a secret that begins or ends
// with a letter or digit is not part of a longer word there, so a password
// "1" leaves operation 1112 and user code 12 alone.
QString maskWhole(const QString& text, const QString& secret) {
    const bool checkStart = isWordCharacter(secret.front());
    const bool checkEnd = isWordCharacter(secret.back());
    QString out;
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(secret); at >= 0; at = text.indexOf(secret, from)) {
        const qsizetype end = at + secret.size();
        const bool whole = (!checkStart || at == 0 || !isWordCharacter(text[at - 1])) &&
                           (!checkEnd || end == text.size() || !isWordCharacter(text[end]));
        if (whole) {
            out += QStringView(text).mid(from, at - from);
            out += QStringLiteral("***");
            from = end;
        } else {
            out += QStringView(text).mid(from, at + 1 - from);
            from = at + 1;
        }
    }
    out += QStringView(text).mid(from);
    return out;
}

QString maskedText(QString text) {
    // The value of any field named like a password or a token (password=,
    // Login_User_Token=, token=, …), whatever it is.
    static const QRegularExpression field(QStringLiteral("\\b([A-Za-z_]*(?:password|token))=([^&\\s]+)"),
                                          QRegularExpression::CaseInsensitiveOption);
    text.replace(field, QStringLiteral("\\1=***"));
    // Longest first, so a secret inside another never leaves part of it.
    QStringList secrets = logSecrets() + scopedSecrets();
    std::stable_sort(secrets.begin(), secrets.end(),
                     [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& secret : secrets)
        text = maskWhole(text, secret);
    return text;
}

// Whether the failure to write the log has been reported since the last line
// that reached the file (guarded by logMutex()).
bool& writeFailureReported() {
    static bool reported = false;
    return reported;
}

// Appends one line to the log file; the reason when it could not.
QString appendLine(const QString& path, const QString& line) {
    const QString folder = clientConfig().programFolder + QStringLiteral("Temp");
    if (!QDir().mkpath(folder))
        return QStringLiteral("Cannot create the folder %1").arg(folder);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return QStringLiteral("Cannot write the program log %1: %2").arg(path, file.errorString());
    const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
    if (file.write(bytes) != bytes.size())
        return QStringLiteral("Cannot write the program log %1: %2").arg(path, file.errorString());
    return {};
}

// Messages belong to the main thread; a worker's report waits for its event loop.
void reportWriteFailure(const QString& reason) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        interaction().showMessage(reason);
        return;
    }
    QMetaObject::invokeMethod(
        app, [reason] { interaction().showMessage(reason); }, Qt::QueuedConnection);
}

void showInLogWindow(const QString& line) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    auto deliver = [line] {
        // Read at delivery time: the window may have closed while the call waited.
        const auto sink = programState().logWindowSink;
        if (sink)
            sink(line);
    };
    if (QThread::currentThread() == app->thread())
        deliver();
    else
        QMetaObject::invokeMethod(app, deliver, Qt::QueuedConnection);
}

} // namespace

QString progLogFilePath(const QDateTime& at) {
    return clientConfig().programFolder + QStringLiteral("Temp/P_Log_") + Date_Stamp_Text(at.date()) +
           QLatin1Char('_') + QString::number(at.time().hour()) + QStringLiteral(".txt");
}

void Write_Prog_Log(const QString& text) {
    Write_Prog_Log(text, QDateTime::currentDateTime());
}

void Write_Prog_Log(const QString& text, const QDateTime& now) {
    if (!programState().logOn)
        return;
    const QString path = progLogFilePath(now);
    QString line;
    QString failure;
    {
        QMutexLocker lock(&logMutex());
        line = now.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral("  ") + maskedText(text);
        const QString reason = appendLine(path, line);
        // The log is called from everywhere, worker threads included: it never
        // raises, and a log that stays unwritable is reported once, not per line.
        if (reason.isEmpty()) {
            writeFailureReported() = false;
        } else if (!writeFailureReported()) {
            writeFailureReported() = true;
            failure = reason;
        }
    }
    if (!failure.isEmpty())
        reportWriteFailure(failure);
    showInLogWindow(line);
}

void addLogSecret(const QString& secret) {
    if (secret.isEmpty())
        return;
    QMutexLocker lock(&logMutex());
    if (!logSecrets().contains(secret))
        logSecrets() << secret;
}

void clearLogSecrets() {
    QMutexLocker lock(&logMutex());
    logSecrets().clear();
}

ScopedLogSecret::ScopedLogSecret(const QString& secret) : m_secret(secret) {
    if (m_secret.isEmpty())
        return;
    QMutexLocker lock(&logMutex());
    scopedSecrets() << m_secret;
}

ScopedLogSecret::~ScopedLogSecret() {
    if (m_secret.isEmpty())
        return;
    QMutexLocker lock(&logMutex());
    scopedSecrets().removeOne(m_secret);
}

QString Date_Stamp_Text(const QDate& day) {
    return QString::number(day.year()) + QString::number(day.month()) + QString::number(day.day());
}

QString Date_Stamp_Text(const QDateTime& at) {
    return Date_Stamp_Text(at.date());
}

QString Date_Stamp_Text() {
    return Date_Stamp_Text(QDate::currentDate());
}

QString Time_Stamp_Text(const QDateTime& at) {
    const QTime t = at.time();
    return Date_Stamp_Text(at.date()) + QString::number(t.hour()) + QString::number(t.minute()) +
           QString::number(t.second()) + QString::number(t.msec());
}

QString Time_Stamp_Text() {
    return Time_Stamp_Text(QDateTime::currentDateTime());
}

QString Server_Date_Digits() {
    QString digits = programState().serverDate;
    digits.remove(QLatin1Char('/'));
    return digits.size() == 8 ? digits : QString();
}

bool IsInteger(const QString& text) {
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
    if (!integer.match(text).hasMatch())
        return false;
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok, 10);
    return ok && value >= std::numeric_limits<qint32>::min() && value <= std::numeric_limits<qint32>::max();
}

} // namespace kv
