/*
 * Tests the image-server functions against a FixtureServer that records every request: multipart
 * upload, showing and downloading pictures sent as lines of Base64, copying picture files filtered
 * by kind and minimum size, sending file names with request 2827, cloud upload, and the check that
 * server file names are plain. The fixture points the program folder at a temporary directory,
 * sets Port_01 to the fixture server and turns logging on. logLines can then read back the P_Log_*
 * files under Temp and check both what the functions log and that tokens are kept out of it.
 */
#include "core/base/clientconfig.h"
#include "core/base/errors.h"
#include "core/base/proglog.h"
#include "core/base/programstate.h"
#include "core/session/imageserver.h"
#include "core/session/session.h"
#include "core/ui/imageview.h"
#include "tests/support/fixtureserver.h"
#include "tests/support/recordinginteraction.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kv;
using test::FixtureServer;
using test::Reply;
using test::Request;

namespace {

// Encodes an 8x6 single-colour image as JPEG in memory. The upload test compares the sent part
// with a second call, so it relies on the encoder giving the same bytes for the same image.
QByteArray jpegBytes(QColor color = Qt::red) {
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(color);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return out;
}

// Base64 in lines of 76 characters, as the archive sends it.
QByteArray base64Lines(const QByteArray& bytes) {
    // Example: 100 Base64 characters become a line of 76 and a line of 24, each ending in CRLF,
    // including the last.
    const QByteArray b64 = bytes.toBase64();
    QByteArray out;
    for (qsizetype i = 0; i < b64.size(); i += 76)
        out += b64.mid(i, 76) + "\r\n";
    return out;
}

// ASSERT_TRUE inside this void helper only returns from the helper, so the calling test carries on
// after a failed open.
void writeFile(const QString& path, qint64 size) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(size, 'x'));
}

// Reads every log file in name order and strips the time prefix and CRs. Example: "12:00:01  Size
// = 100\r" becomes "Size = 100". Empty lines are dropped, so tests can compare exact line lists.
QStringList logLines(const QString& programFolder) {
    QStringList out;
    QDir temp(programFolder + QStringLiteral("Temp"));
    for (const QString& name : temp.entryList({QStringLiteral("P_Log_*")}, QDir::Files, QDir::Name)) {
        QFile f(temp.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            for (const QString& line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n')))
                if (!line.isEmpty())
                    out.append(line.mid(10).remove(QLatin1Char('\r'))); // without "HH:mm:ss  "
    }
    return out;
}

// Shared setup: a temporary program folder for logs and files, coding mode 0, Port_01 at the
// fixture server, logging on. ui records what the code would show to the user.
class ImageServer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        clientConfig().programFolder = dir.path() + QLatin1Char('/');
        clientConfig().codingMode = 0;
        clientConfig().setPort(QStringLiteral("Port_01"), server.url());
        programState().logOn = true;
    }

    QTemporaryDir dir;
    FixtureServer server;
    test::RecordingInteraction ui;
};

} // namespace

TEST_F(ImageServer, UploadSendsTheFourFieldsInOrder) {
    const QString file = dir.filePath(QStringLiteral("p1.jpg"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(jpegBytes());
    }
    // Only the /upload path gets an answer; the test then checks that exactly one request reached
    // the server.
    server.setHandler([](const Request& r) -> std::optional<Reply> {
        if (r.path == QLatin1String("/upload"))
            return Reply::raw("stored");
        return std::nullopt;
    });
    const QString result = Send_Image_To_Web_Service(
        QStringLiteral("http://127.0.0.1:%1/upload").arg(server.port()), file, QStringLiteral("1234"),
        QStringLiteral("secret-token"), QStringLiteral("5"));
    // The expected result includes the two trailing spaces the function returns on success.
    EXPECT_EQ(result, QStringLiteral("file name saved to server  "));
    const QList<Request> requests = server.requests();
    ASSERT_EQ(requests.size(), 1);
    // The file travels as part 0 (name File_Name, base name p1.jpg, the JPEG bytes). Positions 1
    // to 3 hold CP, the fixed MyFolder=MyPicture pair and Param3, checked by index, so order
    // matters.
    ASSERT_EQ(requests[0].parts.size(), 4);
    EXPECT_EQ(requests[0].parts[0].name, QStringLiteral("File_Name"));
    EXPECT_EQ(requests[0].parts[0].fileName, QStringLiteral("p1.jpg"));
    EXPECT_EQ(requests[0].parts[0].data, jpegBytes());
    EXPECT_EQ(requests[0].fields[1], (test::NameValue{QStringLiteral("CP"), QStringLiteral("1234")}));
    EXPECT_EQ(requests[0].fields[2],
              (test::NameValue{QStringLiteral("MyFolder"), QStringLiteral("MyPicture")}));
    EXPECT_EQ(requests[0].fields[3].first, QStringLiteral("Param3"));
    EXPECT_EQ(requests[0].fields[3].second, imageArchiveParam3());
    // Param3 must equal imageArchiveParam3() and be six characters long, yet neither it nor the
    // token may appear in the log.
    EXPECT_EQ(requests[0].fields[3].second.size(), 6);
    const QString log = logLines(clientConfig().programFolder).join(QLatin1Char('\n'));
    EXPECT_TRUE(log.contains(QStringLiteral(" ارسال تصویر ")));
    EXPECT_FALSE(log.contains(imageArchiveParam3()));
    EXPECT_FALSE(log.contains(QStringLiteral("secret-token")));
}

// Only an HTTP success counts: a 500 status and a dropped connection both throw HttpError, and a
// file that does not exist throws Error.
TEST_F(ImageServer, UploadCountsOnlyAnHttpSuccess) {
    const QString file = dir.filePath(QStringLiteral("p1.jpg"));
    writeFile(file, 10);
    server.setHandler([](const Request&) -> std::optional<Reply> { return Reply::status(500); });
    EXPECT_THROW(Send_Image_To_Web_Service(server.url(), file, QStringLiteral("1"), {}, {}), HttpError);
    server.setHandler([](const Request&) -> std::optional<Reply> { return Reply::drop(); });
    EXPECT_THROW(Send_Image_To_Web_Service(server.url(), file, QStringLiteral("1"), {}, {}), HttpError);
    EXPECT_THROW(Send_Image_To_Web_Service(server.url(), dir.filePath(QStringLiteral("none.jpg")),
                                           QStringLiteral("1"), {}, {}),
                 Error);
}

// Both calls post the same five fields in the order id, cp, id_images, token, lucp. The server
// answers the picture as lines of Base64, which both calls must join and decode into the 8x6
// image. The token is logged as token=*** and nothing is shown to the user on success.
TEST_F(ImageServer, ShowAndDownloadPostTheFiveFieldsAndDecodeLinesOfBase64) {
    const QByteArray picture = jpegBytes(Qt::blue);
    server.setHandler(
        [&](const Request&) -> std::optional<Reply> { return Reply::raw(base64Lines(picture)); });
    QLabel img;
    img.hide();
    ASSERT_TRUE(Show_Image_From_Web_Service(server.url(), QStringLiteral("1"), QStringLiteral("1234"),
                                            QStringLiteral("77"), QStringLiteral("secret-token"),
                                            QStringLiteral("5"), &img));
    // Passes if the label was made visible to its top level or is no longer hidden, since it has
    // no window of its own.
    EXPECT_TRUE(img.isVisibleTo(nullptr) || !img.isHidden());
    EXPECT_EQ(img.pixmap().size(), QSize(8, 6));

    const QString target = dir.filePath(QStringLiteral("down.jpg"));
    ASSERT_TRUE(download_Image_From_Web_Service(server.url(), QStringLiteral("1"), QStringLiteral("1234"),
                                                QStringLiteral("77"), QStringLiteral("secret-token"),
                                                QStringLiteral("5"), target));
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), picture);

    const QList<Request> requests = server.requests();
    ASSERT_EQ(requests.size(), 2);
    for (const Request& r : requests) {
        QStringList names;
        for (const auto& field : r.fields)
            names.append(field.first);
        EXPECT_EQ(names, (QStringList{"id", "cp", "id_images", "token", "lucp"}));
        EXPECT_EQ(r.field(QStringLiteral("id_images")), QStringLiteral("77"));
        EXPECT_EQ(r.field(QStringLiteral("token")), QStringLiteral("secret-token"));
        EXPECT_EQ(r.field(QStringLiteral("lucp")), QStringLiteral("5"));
    }
    const QStringList log = logLines(clientConfig().programFolder);
    EXPECT_TRUE(log.contains(QStringLiteral("Please DecodeStream iamge with base64")));
    EXPECT_TRUE(log.contains(QStringLiteral("token=***")));
    EXPECT_FALSE(log.join(QLatin1Char('\n')).contains(QStringLiteral("secret-token")));
    EXPECT_TRUE(ui.shown.isEmpty());
}

// Three answers that are not pictures: text that is not Base64, a well-formed Base64 line, and an
// empty body. Each one makes show and download return false and report one error. The existing
// 3-byte target file is never overwritten.
TEST_F(ImageServer, AnAnswerThatIsNoPictureIsAnErrorNotACrash) {
    const QString target = dir.filePath(QStringLiteral("down.jpg"));
    writeFile(target, 3);
    for (const QByteArray& answer :
         {QByteArray("not base64 at all!"), QByteArray("aGVsbG8gd29ybGQ=\r\n"), QByteArray()}) {
        server.setHandler([&](const Request&) -> std::optional<Reply> { return Reply::raw(answer); });
        ui.clear();
        QLabel img;
        EXPECT_FALSE(Show_Image_From_Web_Service(server.url(), "1", "1", "1", "t", "5", &img))
            << answer.constData();
        // ui is cleared only at the start of each pass, so the error count goes from 1 after show
        // to 2 after download.
        EXPECT_EQ(ui.of(QStringLiteral("error")).size(), 1);
        EXPECT_FALSE(download_Image_From_Web_Service(server.url(), "1", "1", "1", "t", "5", target));
        EXPECT_EQ(ui.of(QStringLiteral("error")).size(), 2);
        EXPECT_EQ(QFileInfo(target).size(), 3); // the old file is left as it was
    }
    // A failed post: the download says false and logs it; showing leaves it to the caller.
    server.setHandler([](const Request&) -> std::optional<Reply> { return Reply::status(404); });
    EXPECT_FALSE(download_Image_From_Web_Service(server.url(), "1", "1", "1", "t", "5", target));
    EXPECT_TRUE(
        logLines(clientConfig().programFolder).contains(QStringLiteral("no FileExists on server Exit ")));
    // Showing does not catch a failed post the way download does: with a 404 the HttpError reaches
    // the caller.
    EXPECT_THROW(Show_Image_From_Web_Service(server.url(), "1", "1", "1", "t", "5", nullptr), HttpError);
}

TEST_F(ImageServer, CopyTakesOnlyFilesAboveTheMinimumAndKeepsExistingTargets) {
    const QString source = dir.filePath(QStringLiteral("imaging"));
    const QString target = dir.filePath(QStringLiteral("mine"));
    // Creates a directory named sub.jpg, so the *.jpg pattern meets a folder that must not be
    // copied.
    QDir().mkpath(source + QStringLiteral("/sub.jpg"));
    QDir().mkpath(target);
    writeFile(source + QStringLiteral("/a.jpg"), 100); // exactly the minimum: not taken
    writeFile(source + QStringLiteral("/b.JPG"), 101);
    writeFile(source + QStringLiteral("/c.png"), 5);
    writeFile(source + QStringLiteral("/d.pdf"), 5);
    writeFile(source + QStringLiteral("/e.dcm"), 5);
    writeFile(source + QStringLiteral("/f.txt"), 500);
    writeFile(source + QStringLiteral("/g.png"), 7);
    writeFile(target + QStringLiteral("/g.png"), 1); // already there: kept, not counted

    PictureKinds kinds;
    kinds.jpg = {true, 100};
    kinds.pdf = {false, 0};
    EXPECT_EQ(Copy_All_Not_Exists_File(source, target, kinds), 3);
    // g.png appears because it was already in the target; its 1-byte size shows the 7-byte source
    // did not replace it.
    QStringList copied = QDir(target).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    EXPECT_EQ(copied, (QStringList{"b.JPG", "c.png", "e.dcm", "g.png"}));
    EXPECT_EQ(QFileInfo(target + QStringLiteral("/g.png")).size(), 1);
    EXPECT_EQ(QFileInfo(target + QStringLiteral("/b.JPG")).size(), 101);

    const QStringList log = logLines(clientConfig().programFolder);
    // The log first lists source and target, then each kind with its on/off state and minimum ("no
    // pdf" for a disabled kind), then per pattern each file path, its size and the verdict, as
    // shown for a.jpg.
    const QStringList expectedStart = {QStringLiteral(" کپی از یک مبدا دیگر به مقصد کونزو اصلی "),
                                       QStringLiteral("Copy_All_Not_Exists_File"),
                                       QStringLiteral("From : ") + source,
                                       QStringLiteral("To : ") + target,
                                       QStringLiteral("File Format   "),
                                       QStringLiteral("jpg"),
                                       QStringLiteral(" jpg size more then = 100"),
                                       QStringLiteral("png"),
                                       QStringLiteral(" png size more then = 0"),
                                       QStringLiteral("no  pdf"),
                                       QStringLiteral(" pdf size more then = 0"),
                                       QStringLiteral("dcm"),
                                       QStringLiteral(" dcm size more then = 0"),
                                       QStringLiteral("*.jpg"),
                                       source + QStringLiteral("/a.jpg"),
                                       QStringLiteral("Size = 100"),
                                       QStringLiteral(":( NOK small size")};
    ASSERT_GE(log.size(), expectedStart.size());
    EXPECT_EQ(log.mid(0, expectedStart.size()), expectedStart);
    // The *.pdf pattern is logged, but d.pdf is not, so a disabled kind lists no files.
    EXPECT_TRUE(log.contains(QStringLiteral("*.pdf")));
    EXPECT_FALSE(log.contains(source + QStringLiteral("/d.pdf")));
    EXPECT_EQ(log.last(), QStringLiteral("Copy Count : 3"));

    // A missing folder copies nothing.
    EXPECT_EQ(Copy_All_Not_Exists_File(dir.filePath(QStringLiteral("none")), target, kinds), 0);
}

// The names of picture files in the folder (a.jpg and b.png; c.doc left out) are joined with
// commas and appended after the session prefix, the two given values and two empty ones. The
// returned 3 comes from the server's answer to 2827, not from the two names sent (the log says
// insert_count=2). A missing folder still posts, with an empty list.
TEST_F(ImageServer, RegistrationSendsTheFileNamesWith2827) {
    const QString folder = dir.filePath(QStringLiteral("person"));
    QDir().mkpath(folder);
    writeFile(folder + QStringLiteral("/a.jpg"), 10);
    writeFile(folder + QStringLiteral("/b.png"), 10);
    writeFile(folder + QStringLiteral("/c.doc"), 10);
    LoginSession& session = Login_Session();
    session.sessionToken = QStringLiteral("tok");
    session.userCodeText = QStringLiteral("5");
    // The prefix is set by hand and sent exactly as stored, so the function uses sessionPrefix and
    // does not rebuild it.
    session.sessionPrefix = QStringLiteral("'tok','5','1','2','PC','Machine#IP','m1'");
    server.answerStatus(2827, QStringLiteral("3"));

    EXPECT_EQ(Insert_File_Name_Of_MyImage_Path_To_DB_If_Not_Exists(
                  folder, PictureKinds{}, QStringLiteral("1234"), QStringLiteral("88")),
              3);
    EXPECT_EQ(Insert_File_Name_Of_MyImage_Path_To_DB_If_Not_Exists(dir.filePath(QStringLiteral("none")),
                                                                   PictureKinds{}, QStringLiteral("1234"),
                                                                   QStringLiteral("88")),
              3);
    const QList<Request> requests = server.requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].id(), QStringLiteral("2827"));
    EXPECT_EQ(requests[0].spParam(),
              QStringLiteral("'tok','5','1','2','PC','Machine#IP','m1','1234','88','','','a.jpg,b.png'"));
    EXPECT_EQ(requests[1].spParam(),
              QStringLiteral("'tok','5','1','2','PC','Machine#IP','m1','1234','88','','',''"));
    const QStringList log = logLines(clientConfig().programFolder);
    EXPECT_TRUE(log.contains(QStringLiteral("a.jpg,b.png")));
    EXPECT_TRUE(log.contains(QStringLiteral("insert_count=2")));
}

// Six multipart parts go in the fixed order checked below. File_Data carries the file under its
// base name, File_Name carries the full path, and the server's answer text comes back unchanged.
TEST_F(ImageServer, CloudUploadSendsSixFieldsAndReturnsTheAnswer) {
    const QString file = dir.filePath(QStringLiteral("scan.pdf"));
    writeFile(file, 20);
    server.setHandler(
        [](const Request&) -> std::optional<Reply> { return Reply::raw(R"({"Data":[{"s_result":"1"}]})"); });
    EXPECT_EQ(Upload_File_To_Cloud(server.url(), file, QStringLiteral("1412"), QStringLiteral("'a','b'"),
                                   QStringLiteral("tok"), QStringLiteral("5")),
              QStringLiteral(R"({"Data":[{"s_result":"1"}]})"));
    const Request r = server.requests().value(0);
    QStringList names;
    for (const auto& part : r.parts)
        names.append(part.name);
    EXPECT_EQ(names, (QStringList{"File_Data", "API", "File_Name", "Sp_params", "Login_User_Token",
                                  "Login_User_cp"}));
    EXPECT_EQ(r.parts[0].fileName, QStringLiteral("scan.pdf"));
    EXPECT_EQ(r.field(QStringLiteral("File_Name")), file);
    EXPECT_EQ(r.field(QStringLiteral("Sp_params")), QStringLiteral("'a','b'"));
}

// isPlainFileName and childFilePath must agree: childFilePath returns empty exactly when the name
// is not plain. A non-ASCII name is accepted. Empty or blank names, any "..", either slash, a
// drive prefix and a newline are refused.
TEST(ServerFileNames, OnlyPlainNamesBecomePaths) {
    struct Case {
        const char* name;
        bool plain;
    };
    const Case cases[] = {{"a.jpg", true},     {"نام.png", true}, {"", false},        {"  ", false},
                          {"../a.jpg", false}, {"..", false},     {"a/b.jpg", false}, {"a\\b.jpg", false},
                          {"C:a.jpg", false},  {"x..y", false},   {"a\nb", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(isPlainFileName(QString::fromUtf8(c.name)), c.plain) << c.name;
        EXPECT_EQ(childFilePath(QStringLiteral("/pics"), QString::fromUtf8(c.name)).isEmpty(), !c.plain)
            << c.name;
    }
}
