#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace kv {

// The program log: one file per hour of the local clock,
// <program folder>Temp/P_Log_<Date_Stamp_Text>_<hour>.txt, each line the
// local time ("HH:mm:ss"), two blanks and the text, in UTF-8. Written only
// while programState().logOn; safe to call from any thread. Before a line is
// written or shown, the value of every field named like a password or a token
// (password=…, Login_User_Token=…) and every registered secret standing whole
// (not inside a longer word or number) is replaced by "***". While
// programState().logWindowSink is set it receives each line on the main
// thread. The log never raises: a file that cannot be written is reported
// once through interaction() on the main thread (a worker's report waits for
// the main thread's event loop), and again only after a line got through.
void Write_Prog_Log(const QString& text);
void Write_Prog_Log(const QString& text, const QDateTime& now);

// The log file that a line written at `at` goes to.
QString progLogFilePath(const QDateTime& at);

// Texts that must never reach the log for the rest of the run (the session
// token). Empty texts are ignored.
void addLogSecret(const QString& secret);
void clearLogSecrets();

// A secret masked only while the object lives: a typed password that the
// lines of one exchange carry. A short password registered for the whole run
// would mask every number it appears in.
class ScopedLogSecret {
public:
    explicit ScopedLogSecret(const QString& secret);
    ~ScopedLogSecret();
    ScopedLogSecret(const ScopedLogSecret&) = delete;
    ScopedLogSecret& operator=(const ScopedLogSecret&) = delete;

private:
    QString m_secret;
};

// Year, month, day, hour, minute, second and millisecond of the local clock,
// each without leading zeros, joined (21 May 2023 17:09:32.045 → 20235211793245).
QString Time_Stamp_Text();
QString Time_Stamp_Text(const QDateTime& at);
// Year, month and day the same way (21 May 2023 → 2023521).
QString Date_Stamp_Text();
QString Date_Stamp_Text(const QDate& day);
QString Date_Stamp_Text(const QDateTime& at);

// The server date without its "/" marks when that leaves exactly eight characters, else "".
QString Server_Date_Digits();

// Whether the text is a 32-bit signed decimal integer.
bool IsInteger(const QString& text);

} // namespace kv
