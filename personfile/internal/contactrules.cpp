/*
 * Implements the window-free rules of the contact windows. These read typed periods, call rows and
 * search boxes, and build the positional parameter texts the server procedures take. They decode
 * attendance device files and join their lines. They also form the fingerprint agent's request and
 * read its answers, and read identity-card scans, turning their pictures into JPEG data. A last
 * rule checks picture folders sent by the server.
 */
#include "personfile/internal/contactrules.h"

#include "core/base/orderedjson.h"
#include "core/base/proglog.h"
#include "core/net/spparam.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>

namespace kv {

// " 30 " gives 30000, and "0" or "-5" give 0 (no refresh). Any text that is not a whole number
// gives fallbackMs. Large values are capped at the int maximum in 64-bit arithmetic.
int refreshIntervalMs(const QString& typedSeconds, int fallbackMs) {
    const QString text = typedSeconds.trimmed();
    if (!IsInteger(text))
        return fallbackMs;
    const qint64 ms = text.toLongLong() * 1000;
    return ms <= 0 ? 0 : int(qMin<qint64>(ms, std::numeric_limits<int>::max()));
}

bool isOutgoingCall(const QString& out) {
    return out.trimmed() == QLatin1String("True");
}

// " 42 " gives 42. "null", "" and "-3" all give 0, because toInt fails on the first two and max
// clamps the third.
int callerCode(const QString& cp) {
    return std::max(cp.trimmed().toInt(), 0);
}

// "12345" filters cp equal to 12345. A ten-digit number such as "1234567890" counts as name text
// and filters np containing it.
Filter messengerUserFilter(const QString& typed) {
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return {};
    if (IsInteger(text) && text.size() < 10)
        return Filter::eq(QStringLiteral("cp"), text);
    return Filter::contains(QStringLiteral("np"), text);
}

// The text is trimmed first, so the first blank is always past position 0. "ab  cd" needs np to
// contain both "ab" and "cd", in any order.
Filter staffFilter(const QString& typed) {
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return {};
    if (IsInteger(text))
        return Filter::contains(QStringLiteral("cp"), text);
    const qsizetype blank = text.indexOf(u' ');
    if (blank > 0) {
        return Filter::contains(QStringLiteral("np"), text.left(blank).trimmed()) &&
               Filter::contains(QStringLiteral("np"), text.mid(blank + 1).trimmed());
    }
    return Filter::contains(QStringLiteral("np"), text);
}

// "a\r\nb\n" splits into "a\r", "b" and "". The \r is chopped, giving "a b  ", which trims to "a
// b".
QString smsMessageText(const QString& memo) {
    QString text;
    const QStringList lines = memo.split(u'\n');
    for (QString line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        text += line + u' ';
    }
    return text.trimmed();
}

QString smsQueueParam(int cp, const QString& mobile, const QString& text, const QString& userCode) {
    return spParam({QString::number(cp), mobile.trimmed(), text, userCode});
}

// Only the first ten characters of the server date are sent, and the time is sent with seconds.
QString smsSendNowParam(const QString& serverDate, const QTime& now, const QString& queueKey) {
    return spParam({serverDate.left(10), now.toString(QStringLiteral("HH:mm:ss")), QStringLiteral("1"), queueKey});
}

// A byte-order mark wins first. Then a stateless UTF-8 decode is kept only when it reports no
// error. Windows-1256 is used when the platform offers it, and Latin-1 is the last resort.
QString deviceFileText(const QByteArray& bytes) {
    if (auto bom = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*bom);
        return decoder.decode(bytes);
    }
    {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8.decode(bytes);
        if (!utf8.hasError())
            return text;
    }
    QStringDecoder arabic("windows-1256");
    if (arabic.isValid())
        return arabic.decode(bytes);
    return QString::fromLatin1(bytes);
}

// "\n x \n\ny\n" splits into "", " x ", "", "y", "". The final "" is dropped and the leading empty
// line is skipped, giving "x&&y".
QString attendanceImportText(const QString& fileText) {
    QString text;
    bool started = false;
    QStringList lines = fileText.split(u'\n');
    // A final line break ends the last line; it starts no empty one.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (!started) {
            if (line.isEmpty())
                continue;
            started = true;
            text = line;
        } else {
            text += u'&' + line;
        }
    }
    return text;
}

// A text of ten characters or more goes in the second slot, and a shorter whole number in the
// first. A short non-number such as "12a" returns nullopt.
std::optional<QString> attendanceSearchParam(const QString& typed, const QString& userCode) {
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    if (text.size() >= 10)
        return spParam({QString(), text, QString(), userCode});
    if (IsInteger(text))
        return spParam({text, QString(), QString(), userCode});
    return std::nullopt;
}

QString attendanceTimeText(const QTime& now) {
    return now.toString(QStringLiteral("HH:mm"));
}

// The order is the order the values are sent in after the key, so it must not change.
QStringList referralFields() {
    return {QStringLiteral("sdate"),  QStringLiteral("cp"),           QStringLiteral("cp_exp_f"),
            QStringLiteral("cp_exp_t"), QStringLiteral("c_rfr"),      QStringLiteral("descr"),
            QStringLiteral("descr_result"), QStringLiteral("ext_id"), QStringLiteral("onum"),
            QStringLiteral("LNUM"),   QStringLiteral("UR"),           QStringLiteral("UL"),
            QStringLiteral("LL"),     QStringLiteral("LR")};
}

FingerAgentLinks defaultFingerAgentLinks() {
    return {QStringLiteral("http://127.0.0.1:3001/api/finger/ScanFingerTemplate"),
            QStringLiteral("http://127.0.0.1:12365/api/Database/InsertFingerTemplateIntoDuruVodorSQLserverDB"
                           "?ForceIdentify=True&securityLevel=7&fastMode=True")};
}

// A path "/x" becomes "/x/api/items". setQuery replaces the whole query, so the insert link's own
// query items are dropped.
QString fingerMatchUrl(const QString& insertLink) {
    QUrl url(insertLink.trimmed());
    QString path = url.path();
    if (!path.endsWith(u'/'))
        path += u'/';
    url.setPath(path + QStringLiteral("api/items"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("ForceIdentify"), QStringLiteral("TRUE"));
    query.addQueryItem(QStringLiteral("securityLevel"), QStringLiteral("1"));
    query.addQueryItem(QStringLiteral("fastMode"), QStringLiteral("TRUE"));
    url.setQuery(query);
    return url.toString();
}

// Members are written in the order they are added. Every value is a JSON string, including "null"
// for image and masterID.
QByteArray fingerMatchBody(const QString& fingerTemplate) {
    OrderedJson body = OrderedJson::object();
    body.add(QStringLiteral("id"), "00000000-0000-0000-0000-000000000000")
        .add(QStringLiteral("fingerID"), "0")
        .add(QStringLiteral("personId"), "6")
        .add(QStringLiteral("index"), "0")
        .add(QStringLiteral("type"), "0")
        .add(QStringLiteral("template"), fingerTemplate)
        .add(QStringLiteral("image"), "null")
        .add(QStringLiteral("masterID"), "null");
    return body.compact();
}

// The bytes are decoded as Windows-1256 when available, otherwise as Latin-1, and re-encoded as
// UTF-8 for the JSON parser. A Template that is missing or not a string gives an empty text.
QString templateOfScanAnswer(const QByteArray& body) {
    QStringDecoder ansi("windows-1256");
    const QString text = ansi.isValid() ? QString(ansi.decode(body)) : QString::fromLatin1(body);
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    const QJsonValue value = doc.object().value(QStringLiteral("Template"));
    return value.isString() ? value.toString() : QString();
}

// Any status other than 200 or 302 gives 0 without parsing. A numeric valor is truncated to a
// whole number.
qint64 fingerIdOfAnswer(int status, const QByteArray& body) {
    if (status != 200 && status != 302)
        return 0;
    const QJsonValue valor = QJsonDocument::fromJson(body).object().value(QStringLiteral("valor"));
    return valor.isDouble() ? qint64(valor.toDouble()) : 0;
}

bool isTemplateLongEnough(const QString& fingerTemplate) {
    return fingerTemplate.trimmed().size() > 10;
}

// Every text is trimmed, and the user code goes last.
QString fingerPersonSearchParam(const QStringList& texts, const QString& userCode) {
    QStringList values;
    for (const QString& t : texts)
        values << t.trimmed();
    values << userCode;
    return spParam(values);
}

// The empty texts hold the fixed positions between the id and the user code.
QString fingerOwnerParam(qint64 fingerId, const QString& userCode) {
    return spParam({QString::number(fingerId), {}, {}, {}, {}, {}, userCode});
}

QString fingerLinkParam(int cp, qint64 fingerId, const QString& userCode) {
    return spParam({QString::number(cp), QString::number(fingerId), {}, {}, {}, {}, {}, userCode});
}

// A numeric field is printed with no decimals, so 1234567890 stays "1234567890" instead of taking
// an exponent form.
CardScan cardScanOfAnswer(const QByteArray& body) {
    const QJsonObject o = QJsonDocument::fromJson(body).object();
    auto text = [&o](const char* key) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isString())
            return v.toString();
        if (v.isDouble())
            return QString::number(v.toDouble(), 'f', 0);
        return QString();
    };
    CardScan card;
    card.faceImage = text("FaceImageData");
    card.cardImage = text("ScannedImageData");
    card.fullName = text("FullName").trimmed();
    card.fname = text("NameEx").trimmed();
    card.lname = text("SurnameEx").trimmed();
    card.father = text("FatherNameEx").trimmed();
    card.nid = text("NationalNumber").trimmed();
    card.birthday = text("DateOfBirthEx").trimmed();
    card.validity = text("DateOfExpiryEx").trimmed();
    return card;
}

// The format comes from the Base64 prefix, not from guessing on the decoded bytes. Conversion to
// RGB32 before saving drops any alpha, and a failed decode returns an empty array.
QByteArray cardPictureAsJpeg(const QString& base64) {
    const QString text = base64.trimmed();
    const char* format = nullptr;
    if (text.startsWith(QLatin1String("/9j/")))
        format = "JPG";
    else if (text.startsWith(QLatin1String("iVBO")))
        format = "PNG";
    // Every bitmap file begins "BM", which is "Qk" in Base64; what follows depends on its size.
    else if (text.startsWith(QLatin1String("Qk")))
        format = "BMP";
    if (!format)
        return {};
    const QImage image = QImage::fromData(QByteArray::fromBase64(text.toLatin1()), format);
    if (image.isNull())
        return {};
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPG");
    return jpeg;
}

// Eleven positional values. The empty texts and the fixed last text hold their places in 4242's
// order.
QStringList cardRegisterValues(const CardScan& card) {
    return {card.fullName, card.fname, card.lname,     card.father, card.nid, QString(),
            QString(),     card.birthday, card.validity, QString(), QStringLiteral("insert from scan  4242")};
}

QString cardRegisterQuestion(const CardScan& card) {
    const QString lfcr = QStringLiteral("\n\r");
    return QStringList{QStringLiteral(" ثبت شخص جدید  "),
                       card.fullName,
                       card.fname,
                       card.lname,
                       QStringLiteral("پدر") + lfcr + card.father,
                       QStringLiteral("کد ملی") + lfcr + card.nid,
                       card.nid,
                       QStringLiteral("تولد") + lfcr + card.birthday,
                       QStringLiteral("اعتبار") + lfcr + card.validity,
                       QStringLiteral(" تایید است ؟ ")}
        .join(lfcr + lfcr);
}

bool isScannedCodeUsable(const QString& nid) {
    return nid.trimmed().size() == 10;
}

// Unlike the scanned check, every character must be an ASCII digit 0 to 9.
bool isTypedCodeSearchable(const QString& nid) {
    const QString text = nid.trimmed();
    if (text.size() != 10)
        return false;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// Backslashes become slashes before the checks. A leading "/", a drive letter in the second
// character, an absolute path or any ".." part gives an empty text. For example, root "C:/pics/"
// and sub "a\\b" give "C:/pics/a/b", and an empty sub gives "C:/pics".
QString pictureFolderUnder(const QString& root, const QString& sub) {
    QString rel = sub.trimmed();
    rel.replace(u'\\', u'/');
    if (rel.startsWith(u'/') || (rel.size() > 1 && rel[1] == u':') || QDir::isAbsolutePath(rel))
        return {};
    const QStringList parts = rel.split(u'/', Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        if (part == QLatin1String(".."))
            return {};
    }
    QString folder = root;
    while (folder.endsWith(u'/') || folder.endsWith(u'\\'))
        folder.chop(1);
    return parts.isEmpty() ? folder : folder + u'/' + parts.join(u'/');
}

// Two leading values, nine empty texts and four more make fifteen values in 4243's order.
QStringList cardPictureRecordValues(const QString& cp, const QString& fileName) {
    QStringList values{QString(), cp};
    for (int i = 0; i < 9; ++i)
        values << QString();
    values << QStringLiteral("_4243_") << QString() << fileName << QString();
    return values;
}

} // namespace kv
