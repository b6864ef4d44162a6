#pragma once

// Decisions of the identity-card, fingerprint, referral, call log, messenger, SMS and
// attendance windows that need no window.

#include "core/data/dataset.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTime>
#include <optional>

namespace kv {

// ---- Timers

// A refresh period typed in seconds: a whole number gives that many seconds (0 or less: no
// refresh, 0 back), anything else `fallbackMs`.
int refreshIntervalMs(const QString& typedSeconds, int fallbackMs);

// ---- Call log

// A call is outgoing when its _out, trimmed, is exactly "True".
bool isOutgoingCall(const QString& out);
// The caller of a call row: its cp when that is a person code above 0; 0 for a row without a
// person (a JSON null, which the table holds as the text "null", an empty text or 0).
int callerCode(const QString& cp);

// ---- Messenger and staff lists

// The messenger's user filter: a whole number of fewer than ten characters is a code,
// anything else a part of the name; a blank text filters nothing.
Filter messengerUserFilter(const QString& typed);
// The attendance staff filter: a whole number is a part of the code; a text with a blank
// needs both its first word and the rest in the name; any other text a part of the name.
Filter staffFilter(const QString& typed);

// ---- SMS

// The lines of the memo joined by single blanks, the whole trimmed.
QString smsMessageText(const QString& memo);
// 9005: 'person','mobile','text','user'.
QString smsQueueParam(int cp, const QString& mobile, const QString& text, const QString& userCode);
// 8901: 'date','HH:mm:ss','1','queue key' (the date cut to its first ten characters).
QString smsSendNowParam(const QString& serverDate, const QTime& now, const QString& queueKey);

// ---- Attendance

// A device file's bytes as text: a byte-order mark decides, else UTF-8 when the bytes are
// valid UTF-8, else Windows-1256.
QString deviceFileText(const QByteArray& bytes);
// The lines of the file joined for 2498: trimmed; the first non-empty line starts the text
// and every later one (empty ones too) follows a "&".
QString attendanceImportText(const QString& fileText);
// 2493 for the key-or-date box: ten characters or more are a date, a shorter whole number a
// key; anything else (and a blank text) searches nothing.
std::optional<QString> attendanceSearchParam(const QString& typed, const QString& userCode);
// The time a new entry starts with: hours and minutes, "09:07".
QString attendanceTimeText(const QTime& now);

// ---- Referrals

// The fourteen values 2851 and 2852 send after the key, from sdate to LR.
QStringList referralFields();

// ---- Fingerprint agent

struct FingerAgentLinks {
    QString scan;
    QString insert;
};
FingerAgentLinks defaultFingerAgentLinks();
// The match-or-insert request: the insert address's path with "/api/items" behind it, and
// the request's own parameters as its query.
QString fingerMatchUrl(const QString& insertLink);
// Its body, every member a text, in the agent's order.
QByteArray fingerMatchBody(const QString& fingerTemplate);
// The template of a scan answer (read in the Windows code page); empty without one.
QString templateOfScanAnswer(const QByteArray& body);
// The finger id of a match answer: `valor` when the status is 200 or 302 and it is a JSON
// number, else 0.
qint64 fingerIdOfAnswer(int status, const QByteArray& body);
// A template is taken when its trimmed text is longer than ten characters.
bool isTemplateLongEnough(const QString& fingerTemplate);
// 4601: the six search texts, trimmed, then the user.
QString fingerPersonSearchParam(const QStringList& texts, const QString& userCode);
// 4611: 'finger id','','','','','','user'.
QString fingerOwnerParam(qint64 fingerId, const QString& userCode);
// 4616: 'person','finger id','','','','','','user'.
QString fingerLinkParam(int cp, qint64 fingerId, const QString& userCode);

// ---- Identity card

struct CardScan {
    QString faceImage; // Base64
    QString cardImage; // Base64
    QString fullName, fname, lname, father, nid, birthday, validity;
};
// The answer's keys (missing ones and a text that is not a JSON object give empty texts),
// the text fields trimmed.
CardScan cardScanOfAnswer(const QByteArray& body);
// A Base64 picture that begins as a JPEG ("/9j/"), PNG ("iVBO") or bitmap ("Qk": "Qk2" and any
// other size), stored as JPEG data; empty for any other beginning or data that is no picture.
QByteArray cardPictureAsJpeg(const QString& base64);
// The values of 4242 after the session prefix.
QStringList cardRegisterValues(const CardScan& card);
// The question before 4242.
QString cardRegisterQuestion(const CardScan& card);
// A national code the scan goes on with: exactly ten characters.
bool isScannedCodeUsable(const QString& nid);
// A national code typed in the box that searches: exactly ten digits.
bool isTypedCodeSearchable(const QString& nid);
// root + "/" + sub: a folder of a server row, accepted only relative and without "..";
// empty otherwise.
QString pictureFolderUnder(const QString& root, const QString& sub);
// 4243 for a filed picture: '','cp','','','','','','','','','','_4243_','','file','' behind the prefix.
QStringList cardPictureRecordValues(const QString& cp, const QString& fileName);

} // namespace kv
