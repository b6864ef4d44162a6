/*
 * Checks the free functions behind the contact windows. These cover refresh periods, call
 * direction, caller codes, staff and messenger filters, SMS and attendance parameters, device-file
 * decoding and joining, finger-agent requests and answers, and card-scan answers and pictures.
 * Request parameters are compared as quoted, comma-separated text, with a quote inside a value
 * doubled. Filters are checked by applying them to a small DataSet and reading back the names that
 * remain.
 */
#include "core/net/spparam.h"
#include "demo/server/devicestandins.h"
#include "personfile/internal/contactrules.h"

#include <QBuffer>
#include <QImage>
#include <QStringEncoder>
#include <gtest/gtest.h>

using namespace kv;

// Trimmed whole seconds become milliseconds, so " 30 " gives 30000. Zero and negatives give 0,
// which stops the timer. Text that is not a whole number, such as "2.5" or an empty box, gives the
// fallback.
TEST(RefreshPeriod, WholeSecondsOtherwiseTheFallbackAndZeroStops) {
    struct Case {
        const char* typed;
        int fallback;
        int ms;
    };
    const Case cases[] = {{"abc", 10000, 10000}, {"5", 10000, 5000}, {" 30 ", 10000, 30000},
                          {"0", 10000, 0},       {"-3", 1000, 0},    {"2.5", 1000, 1000},
                          {"", 1000, 1000}};
    for (const Case& c : cases)
        EXPECT_EQ(refreshIntervalMs(QString::fromLatin1(c.typed), c.fallback), c.ms) << c.typed;
}

// Only "True" after trimming counts; any other letter case does not.
TEST(CallDirection, OnlyTrueWithBlanksAroundMarksAnOutgoingCall) {
    EXPECT_TRUE(isOutgoingCall(QStringLiteral(" True ")));
    EXPECT_TRUE(isOutgoingCall(QStringLiteral("True")));
    EXPECT_FALSE(isOutgoingCall(QStringLiteral("true")));
    EXPECT_FALSE(isOutgoingCall(QStringLiteral("TRUE")));
    EXPECT_FALSE(isOutgoingCall(QString()));
}

// Only a trimmed integer above zero is a code. The text "null", empty text, 0, negatives and
// non-numbers all give 0.
TEST(CallLogCaller, OnlyAPersonCodeAboveZeroIsACaller) {
    const std::pair<const char*, int> cases[] = {{"6", 6}, {" 42 ", 42}, {"null", 0}, {"", 0},
                                                 {"0", 0}, {"-3", 0},    {"abc", 0}};
    for (const auto& [text, code] : cases)
        EXPECT_EQ(callerCode(QString::fromLatin1(text)), code) << text;
}

namespace {

// The filter is switched on only when it is not empty. The count and valueAt are read after
// filtering, so the result lists the names of the rows that pass.
QStringList passing(const Filter& filter, const QList<QStringList>& rows) {
    DataSet table;
    table.addField(QStringLiteral("cp"));
    table.addField(QStringLiteral("np"));
    table.open();
    for (const QStringList& r : rows)
        table.appendRecord(r);
    table.setFilter(filter);
    table.setFiltered(!filter.isEmpty());
    QStringList out;
    for (int i = 0; i < table.recordCount(); ++i)
        out << table.valueAt(i, 1);
    return out;
}

// Codes 12 and 125 both start with 12, which lets a typed number match more than one person.
const QList<QStringList> staff = {{"12", "ali reza karimi"}, {"125", "reza ali"}, {"3", "ali mohammadi"},
                                  {"4", "hamid rezaei"}};

} // namespace

TEST(StaffFilter, AFirstAndALastNameNeedBothInTheName) {
    // Both words must appear in the name in any order, so "reza ali" passes. "ali mohammadi" lacks
    // one of the words and fails.
    EXPECT_EQ(passing(staffFilter(QStringLiteral("ali reza")), staff),
              (QStringList{"ali reza karimi", "reza ali"}));
    EXPECT_EQ(passing(staffFilter(QStringLiteral("  ali   reza ")), staff),
              (QStringList{"ali reza karimi", "reza ali"}));
    // A number matches codes 12 and 125 but not 3 or 4.
    EXPECT_EQ(passing(staffFilter(QStringLiteral("12")), staff), (QStringList{"ali reza karimi", "reza ali"}));
    EXPECT_EQ(passing(staffFilter(QStringLiteral("hamid")), staff), QStringList{"hamid rezaei"});
    // Blank input gives an empty filter, which the helper leaves switched off.
    EXPECT_TRUE(staffFilter(QStringLiteral("  ")).isEmpty());
    // A typed quote or percent sign is only text.
    EXPECT_TRUE(passing(staffFilter(QStringLiteral("a'%")), staff).isEmpty());
}

TEST(MessengerFilter, ShortNumbersAreCodesEverythingElseAName) {
    const QList<QStringList> users = {{"12", "sara"}, {"125", "user 12"}, {"1234567890", "n 1234567890"}};
    // "12" matches code 12 but not 125, so a short number is compared as a whole code. The
    // ten-digit number is matched as name text instead.
    EXPECT_EQ(passing(messengerUserFilter(QStringLiteral("12")), users), QStringList{"sara"});
    EXPECT_EQ(passing(messengerUserFilter(QStringLiteral("1234567890")), users), QStringList{"n 1234567890"});
    EXPECT_EQ(passing(messengerUserFilter(QStringLiteral("user")), users), QStringList{"user 12"});
    EXPECT_TRUE(messengerUserFilter(QString()).isEmpty());
}

TEST(SmsText, LinesAreJoinedByBlanksAndTheSendNowRequestCarriesTheQueueKey) {
    // Each line is trimmed and the lines are joined by single blanks, with CRLF treated like LF.
    EXPECT_EQ(smsMessageText(QStringLiteral("a\nb\nc")), QStringLiteral("a b c"));
    EXPECT_EQ(smsMessageText(QStringLiteral("  a\r\nb  \n")), QStringLiteral("a b"));
    EXPECT_EQ(smsMessageText(QString()), QString());
    // The queue parameter trims the number and doubles the quote in the text.
    EXPECT_EQ(smsQueueParam(7, QStringLiteral(" 0912 "), QStringLiteral("it's"), QStringLiteral("12")),
              QStringLiteral("'7','0912','it''s','12'"));
    // Only the date's first word is kept, and the time keeps its seconds.
    EXPECT_EQ(smsSendNowParam(QStringLiteral("1402/05/09 extra"), QTime(9, 7, 3), QStringLiteral("88")),
              QStringLiteral("'1402/05/09','09:07:03','1','88'"));
}

TEST(DeviceFile, LinesAreJoinedWithAmpersandsFromTheFirstFilledLine) {
    struct Case {
        const char* text;
        const char* joined;
    };
    // Leading blank lines are dropped. Each later line is trimmed and joined with '&', so an empty
    // middle line gives "&&". A final newline adds no empty line, so "a\n\n\n" gives "a&&".
    const Case cases[] = {{"a\n\nb", "a&&b"},         {"\n  \na\nb\n", "a&b"}, {"a\r\n b \r\n", "a&b"},
                          {"a\n\n\n", "a&&"},         {"", ""},                {"\n\n", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(attendanceImportText(QString::fromLatin1(c.text)), QString::fromLatin1(c.joined)) << c.text;
}

TEST(DeviceFile, MarkedUtf8AndWindows1256GiveTheSameText) {
    const QString text = QStringLiteral("1001\t1402/01/05 08:10 علي کاظم\n1002\t1402/01/05 08:12 رضا\n");
    const QByteArray utf8 = text.toUtf8();
    QStringEncoder arabic("windows-1256");
    ASSERT_TRUE(arabic.isValid());
    const QByteArray windows = arabic.encode(text);
    // The Windows-1256 bytes are checked to differ from UTF-8, so that case really tests the
    // second encoding.
    ASSERT_NE(windows, utf8);
    EXPECT_EQ(deviceFileText(QByteArray("\xEF\xBB\xBF") + utf8), text);
    EXPECT_EQ(deviceFileText(utf8), text);
    EXPECT_EQ(deviceFileText(windows), text);
    QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    // UTF-16LE with its byte order mark decodes to the same text.
    EXPECT_EQ(deviceFileText(utf16.encode(text)), text);
}

TEST(AttendanceSearch, DatesKeysAndNothingElse) {
    EXPECT_EQ(attendanceSearchParam(QStringLiteral("1402/01/05"), QStringLiteral("12")),
              QStringLiteral("'','1402/01/05','','12'"));
    EXPECT_EQ(attendanceSearchParam(QStringLiteral(" 123 "), QStringLiteral("12")), QStringLiteral("'123','','','12'"));
    // Text with a letter, and blank text, give no parameter at all. That is why the window sends
    // nothing for them.
    EXPECT_FALSE(attendanceSearchParam(QStringLiteral("12a"), QStringLiteral("12")));
    EXPECT_FALSE(attendanceSearchParam(QStringLiteral("   "), QStringLiteral("12")));
    // Seconds are dropped: 09:07:59 shows as 09:07.
    EXPECT_EQ(attendanceTimeText(QTime(9, 7, 59)), QStringLiteral("09:07"));
}

TEST(FingerAgent, TheBodyKeepsTheAgentsOrderAndEveryMemberIsText) {
    // The member order is fixed and every value is a JSON string, including the word null. A quote
    // in the template is escaped.
    EXPECT_EQ(fingerMatchBody(QStringLiteral("TPL\"x")),
              QByteArray(R"({"id":"00000000-0000-0000-0000-000000000000","fingerID":"0","personId":"6",)"
                         R"("index":"0","type":"0","template":"TPL\"x","image":"null","masterID":"null"})"));
    EXPECT_EQ(fingerMatchUrl(defaultFingerAgentLinks().insert),
              QStringLiteral("http://127.0.0.1:12365/api/Database/InsertFingerTemplateIntoDuruVodorSQLserverDB/"
                             "api/items?ForceIdentify=TRUE&securityLevel=1&fastMode=TRUE"));
}

TEST(FingerAgent, OnlyANumericValorOfAGoodAnswerIsAFingerId) {
    struct Case {
        int status;
        const char* body;
        qint64 id;
    };
    // Statuses 200 and 302 are accepted and 404 and 500 are not. valor must be a JSON number, so
    // the string "57" gives 0, as do non-JSON text and a missing member.
    const Case cases[] = {{200, R"({"valor":57})", 57}, {302, R"({"valor":57})", 57}, {200, R"({"valor":"57"})", 0},
                          {404, R"({"valor":57})", 0},  {500, R"({"valor":57})", 0},  {200, "not json", 0},
                          {200, R"({"other":1})", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(fingerIdOfAnswer(c.status, QByteArray(c.body)), c.id) << c.status << c.body;
    EXPECT_EQ(templateOfScanAnswer(R"({"Template":"ABCDEFGHIJK"})"), QStringLiteral("ABCDEFGHIJK"));
    // The template is read from the Template member, and text that is not JSON gives an empty
    // string.
    EXPECT_EQ(templateOfScanAnswer("<html>"), QString());
}

TEST(FingerAgent, TenCharactersAreTooFewElevenEnough) {
    // The length is taken after trimming: " 0123456789 " trims to 10 characters and fails, while
    // 11 passes.
    EXPECT_FALSE(isTemplateLongEnough(QStringLiteral(" 0123456789 ")));
    EXPECT_TRUE(isTemplateLongEnough(QStringLiteral("0123456789A")));
    EXPECT_EQ(fingerOwnerParam(57, QStringLiteral("12")), QStringLiteral("'57','','','','','','12'"));
    // The owner parameter is the finger id, five empty slots and the user. The link parameter puts
    // the person code first.
    EXPECT_EQ(fingerLinkParam(6, 57, QStringLiteral("12")), QStringLiteral("'6','57','','','','','','12'"));
}

namespace {

// Encodes an 8 by 6 red image in the given format and returns its bytes as base64 text.
QString base64Picture(const char* format) {
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return QString::fromLatin1(data.toBase64());
}

} // namespace

TEST(CardScan, EveryKnownPictureIsStoredAsJpeg) {
    const QString bitmap = QString::fromLatin1(kv::loopback::standInBitmap(66, 80).toBase64());
    const QString otherBitmap = QString::fromLatin1(kv::loopback::standInBitmap(128, 80).toBase64());
    // JPEG, PNG and bitmaps of two widths all come back as data that starts with the JPEG start
    // marker and decodes as JPEG.
    for (const QString& picture : {base64Picture("JPG"), base64Picture("PNG"), bitmap, otherBitmap}) {
        const QByteArray jpeg = cardPictureAsJpeg(picture);
        ASSERT_TRUE(jpeg.startsWith("\xFF\xD8")) << picture.left(4).toStdString();
        EXPECT_FALSE(QImage::fromData(jpeg, "JPG").isNull());
    }
    // The two bitmap widths begin with different base64 text, so both prefixes are exercised.
    EXPECT_TRUE(bitmap.startsWith(QLatin1String("Qk2")));
    EXPECT_TRUE(otherBitmap.startsWith(QLatin1String("Qk0")));
    // Picture text that cannot be turned into an image gives an empty array.
    EXPECT_TRUE(cardPictureAsJpeg(QStringLiteral("R0lGODlh")).isEmpty());
    EXPECT_TRUE(cardPictureAsJpeg(QStringLiteral("/9j/notapicture")).isEmpty());
}

TEST(CardScan, AnswerFieldsAreTrimmedAndMissingOnesEmpty) {
    // Values are trimmed. lname stays empty because the answer has no member for it, and an answer
    // that is not JSON leaves every field empty.
    const CardScan card = cardScanOfAnswer(R"({"FullName":" A B ","NameEx":"A","NationalNumber":"0012345678 "})");
    EXPECT_EQ(card.fullName, QStringLiteral("A B"));
    EXPECT_EQ(card.nid, QStringLiteral("0012345678"));
    EXPECT_TRUE(card.lname.isEmpty());
    EXPECT_TRUE(cardScanOfAnswer("oops").nid.isEmpty());
    // Ten scanned characters are usable even with letters in them, and nine are too few. A typed
    // code is searchable only as ten digits.
    EXPECT_TRUE(isScannedCodeUsable(QStringLiteral("00123456ab")));
    EXPECT_FALSE(isScannedCodeUsable(QStringLiteral("001234567")));
    EXPECT_TRUE(isTypedCodeSearchable(QStringLiteral("0012345678")));
    EXPECT_FALSE(isTypedCodeSearchable(QStringLiteral("00123456ab")));
    EXPECT_FALSE(isTypedCodeSearchable(QStringLiteral("12345")));
}

TEST(CardScan, PictureFoldersStayUnderTheRoot) {
    struct Case {
        const char* sub;
        const char* folder;
    };
    // A relative sub-path is joined under the root, and backslashes become slashes. An empty
    // sub-path gives the root without its trailing slash. Any parent step, absolute path, drive
    // path or network path gives an empty result.
    const Case cases[] = {{"1/2/3", "/r/1/2/3"}, {"a\\b", "/r/a/b"}, {"", "/r"},      {"../x", ""},
                          {"a/../../x", ""},     {"/etc", ""},       {"C:\\x", ""}, {"\\\\host\\x", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(pictureFolderUnder(QStringLiteral("/r/"), QString::fromLatin1(c.sub)), QString::fromLatin1(c.folder))
            << c.sub;
    // Of the fifteen values, the person code goes in the second and the file name in the
    // fourteenth.
    EXPECT_EQ(spParam(cardPictureRecordValues(QStringLiteral("6"), QStringLiteral("p.jpg"))),
              QStringLiteral("'','6','','','','','','','','','','_4243_','','p.jpg',''"));
}

TEST(CardScan, TheScannerStandInsAnswerGivesTwoPictures) {
    // The answer built by standInCardAnswer carries the given national number and two picture
    // texts, both of which convert to JPEG.
    const CardScan card = cardScanOfAnswer(kv::loopback::standInCardAnswer(QStringLiteral("0012345678")));
    EXPECT_EQ(card.nid, QStringLiteral("0012345678"));
    EXPECT_TRUE(card.faceImage.startsWith(QLatin1String("Qk2")));
    EXPECT_FALSE(cardPictureAsJpeg(card.faceImage).isEmpty());
    EXPECT_FALSE(cardPictureAsJpeg(card.cardImage).isEmpty());
}
