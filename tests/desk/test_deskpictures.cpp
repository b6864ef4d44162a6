/*
 * Tests the reception desk's picture page with Google Test. The first tests check the rules with
 * no form: reading upload answers, naming sheets and their picture objects, counting day pages,
 * and turning scanner frames into images. The `DeskPictures` fixture opens the desk form against a
 * fixture server and drives it through buttons, actions and keys. `FakeCapture` and `Sheets` each
 * take the place of the global picture capture or report output for as long as they live, then put
 * the previous one back. Answers to questions and picked files are queued in `ui` before the step
 * that needs them.
 */
#include "core/base/clientconfig.h"
#include "core/base/helpers.h"
#include "core/base/inifile.h"
#include "core/base/interaction.h"
#include "core/base/proglog.h"
#include "core/data/dataset.h"
#include "core/report/reportengine.h"
#include "core/session/credentialstore.h"
#include "core/ui/reportprint.h"
#include "desk/internal/deskimages.h"
#include "desk/internal/imagerules.h"
#include "desk/internal/picturecapture.h"
#include "desk/internal/reception_0_f.h"
#include "tests/desk/deskimagefixture.h"
#include "tests/support/memorycredentialstore.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QUrl>

using namespace kv;
using namespace kv::test;

namespace {

// The scanner and webcam of the tests: each call is noted and, when told to,
// leaves a small picture where the device would.
class FakeCapture : public PictureCapture {
public:
    // Installs itself when built and keeps the capture it replaced, so the destructor can restore
    // it. Two of these must be destroyed in reverse order of creation, or the older one's restore
    // would be lost.
    FakeCapture() : m_previous(setPictureCapture(this)) {}
    ~FakeCapture() override { setPictureCapture(m_previous); }
    void OpenScanner(const QString& scanner, const QString& target, const QString& format, bool exit) override {
        // Joins the scanner, the target (the path without extension), the format and the exit flag
        // ("1"/"0") with '|', so a test can compare a whole call as one string.
        calls << QStringLiteral("scanner|%1|%2|%3|%4").arg(scanner, target, format, exit ? "1" : "0");
        leave(target, format);
    }
    void OpenWebCam(const QString& target, const QString& format, bool exit) override {
        calls << QStringLiteral("webcam|%1|%2|%3").arg(target, format, exit ? "1" : "0");
        leave(target, format);
    }
    QStringList calls;
    bool leavesFile = true;

private:
    // Writes a 12x8 green image through the program's own `savePicture`, so the desk finds a file
    // at target plus format just as after a real capture. With `leavesFile` false nothing is
    // written, which acts like a device window closed without a picture.
    void leave(const QString& target, const QString& format) {
        if (!leavesFile)
            return;
        QImage image(12, 8, QImage::Format_RGB32);
        image.fill(Qt::green);
        savePicture(image, target, format);
    }
    PictureCapture* m_previous;
};

// Keeps, for every prepared sheet, the width of the picture in each named
// object and the text of each memo.
class Sheets : public ReportOutput {
public:
    Sheets() : m_previous(setReportOutput(this)) {}
    ~Sheets() override { setReportOutput(m_previous); }
    // Preview and print are both recorded the same way, so a test sees a prepared sheet whichever
    // path the desk takes.
    void preview(Report& report) override { keep(report); }
    void print(Report& report, bool) override { keep(report); }
    // Only the template's file name is kept, not its folder.
    void design(const QString& path) override { designed << QFileInfo(path).fileName(); }

    struct Sheet {
        QString file;
        QMap<QString, int> widths;
        QMap<QString, QString> memos;
    };
    QList<Sheet> sheets;
    QStringList designed;

private:
    // Prepares the report and walks every page and item, keeping each non-null picture's pixel
    // width and each memo's text, keyed by object name. A report with several pages gives one
    // `Sheet`, and a name repeated on a later page overwrites the earlier value.
    void keep(Report& report) {
        Sheet sheet;
        sheet.file = QFileInfo(report.fileName()).fileName();
        const PreparedReport& prepared = report.prepare();
        for (const PreparedPage& page : prepared.pages)
            for (const PreparedItem& item : page.items) {
                if (item.kind == PreparedItem::Kind::Picture && !item.image.isNull())
                    sheet.widths[item.name] = item.image.width();
                else if (item.kind == PreparedItem::Kind::Text && item.name.startsWith(u"Memo"))
                    sheet.memos[item.name] = item.text;
            }
        sheets << sheet;
    }
    ReportOutput* m_previous;
};

class DeskPictures : public DeskImageTest {
protected:
    // Grants the rights codes the page's actions need and fixes the session's shift "1", branch
    // "2", computer, address placeholder and machine id. These appear as fields three to seven of
    // every expected parameter string below. `Port_06` points at the fixture server's "/upload"
    // route, so uploads arrive on the same server and are told apart only by `uploadPath`.
    void SetUp() override {
        DeskImageTest::SetUp();
        grant({"2533", "2834", "1091"});
        programState().rights = RunRights{};
        LoginSession& s = Login_Session();
        s.shiftCodeText = QStringLiteral("1");
        s.branchCodeText = QStringLiteral("2");
        s.computerName = QStringLiteral("PC");
        s.machineIpPlaceholder = QStringLiteral("Machine#IP");
        s.machineId = QStringLiteral("mid");
        clientConfig().setPort(QStringLiteral("Port_06"), server.url() + QStringLiteral("/upload"));
        uploadPath = QUrl(server.url() + QStringLiteral("/upload")).path();
    }
    // Turns logging off, forgets log secrets and resets rights before the base teardown, so a test
    // that switched logging on leaves nothing for the next one.
    void TearDown() override {
        programState().logOn = false;
        clearLogSecrets();
        programState().rights = RunRights{};
        DeskImageTest::TearDown();
    }

    // Builds `count` picture rows numbered 101 upward, all for person 500 "Ali", with files
    // p1.png, p2.png, … and line numbers L1, L2, …. The field order matters: tests reach the file
    // name as `[3]`, the reception row as `[5]` and the mark as `.last()`. For example,
    // `imageRows(2)` gives ids 101 and 102.
    static QList<Row> imageRows(int count, const QString& selected = QStringLiteral("0")) {
        QList<Row> rows;
        for (int i = 1; i <= count; ++i)
            rows.append({{"id_images", QString::number(100 + i)}, {"cp", "500"}, {"np", "Ali"},
                         {"nfile", QStringLiteral("p%1.png").arg(i)}, {"LNUM", QStringLiteral("L%1").arg(i)},
                         {"ref_row", "0"}, {"selected", selected}});
        return rows;
    }

    // Requests to the application server (the upload service shares its port).
    QStringList operations() const {
        // Keeps arrival order, so tests can check both which requests were sent and in what
        // sequence.
        QStringList out;
        for (const Request& r : server.requests())
            out << (r.path == uploadPath ? QStringLiteral("upload") : r.id());
        return out;
    }
    // Returns the first upload. When there is none, the test is marked failed but goes on with an
    // empty request.
    Request upload() const {
        for (const Request& r : server.requests())
            if (r.path == uploadPath)
                return r;
        ADD_FAILURE() << "no upload";
        return {};
    }
    void answerUpload(const QString& json) { server.answerRoute(QStringLiteral("POST"), uploadPath, Reply::json(json)); }

    // Writes a minimal report template with one picture view per place, named by
    // `imageSheetPictureObject` and spaced 60 apart, and optionally a "MemoN" under each. For
    // example, `pictures` 2 gives Picture1 at Left 60 and Picture2 at 120. If the file can't be
    // opened, `ASSERT_TRUE` leaves this helper early without writing.
    void writeSheet(const QString& name, int pictures, bool memos = false) {
        const QString folder = dir.path() + QStringLiteral("/FR/reception_0_f_Images");
        QDir().mkpath(folder);
        QFile file(folder + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray objects;
        for (int i = 1; i <= pictures; ++i) {
            objects += "      <TfrxPictureView Name=\"" + imageSheetPictureObject(i).toLatin1() + "\" Left=\"" +
                       QByteArray::number(i * 60) + "\" Top=\"0\" Width=\"50\" Height=\"40\"/>\n";
            if (memos)
                objects += "      <TfrxMemoView Name=\"Memo" + QByteArray::number(i) + "\" Left=\"" +
                           QByteArray::number(i * 60) + "\" Top=\"42\" Width=\"50\" Height=\"12\" Text=\"\"/>\n";
        }
        file.write("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TfrxReport Version=\"6.9\">\n"
                   "  <TfrxReportPage Name=\"Page1\" PaperWidth=\"297\" PaperHeight=\"210\" PaperSize=\"9\">\n"
                   "    <TfrxReportTitle Name=\"Title\" Height=\"60\" Top=\"0\" Width=\"1000\">\n" +
                   objects + "    </TfrxReportTitle>\n  </TfrxReportPage>\n</TfrxReport>\n");
    }

    // A missing action is reported with its name and a null pointer comes back.
    QAction* act(QWidget& form, const char* name) {
        auto* a = form.findChild<QAction*>(QLatin1String(name));
        EXPECT_TRUE(a) << name;
        return a;
    }

    QString uploadPath;
};

// ---- rules

TEST(ImageRules, UploadAnswersAndTheirMessages) {
    // Every answer that gives no single usable id yields this same message.
    const QString failure = QStringLiteral(
        " ارسال تکراری \n\r یا \n\r خطا در ارسال \n\radd 1401,1412,1413  permission to Other_Server user\n\ract Ole "
        "Automation Procedures to triggers");
    struct Case {
        const char* answer;
        qint64 id;
        QString message;
    };
    // The id may arrive as a number or a numeric string. More than one element, an empty or
    // non-numeric id, an empty "Data" array and text that isn't JSON all give id 0.
    const QList<Case> cases{
        {R"({"Data":[{"id_images":55,"cp":500,"guid_images":"g-1"}]})", 55,
         QStringLiteral(" ارسال موفق\n\r\n\rکد\n\r55\n\rلینک\n\rg-1")},
        {R"({"Data":[{"id_images":"56","cp":"500","guid_images":"g-2"}]})", 56,
         QStringLiteral(" ارسال موفق\n\r\n\rکد\n\r56\n\rلینک\n\rg-2")},
        {R"({"Data":[{"id_images":55},{"id_images":56}]})", 0, failure},
        {R"({"Data":[{"id_images":""}]})", 0, failure},
        {R"({"Data":[{"id_images":"5x"}]})", 0, failure},
        {R"({"Data":[]})", 0, failure},
        {"not json", 0, failure},
    };
    for (const Case& c : cases) {
        const UploadAnswer a = readUploadAnswer(QString::fromUtf8(c.answer));
        EXPECT_EQ(uploadedPictureId(a), c.id) << c.answer;
        EXPECT_EQ(uploadResultMessage(a), c.message) << c.answer;
    }
}

TEST(ImageRules, SheetsObjectsAndPages) {
    // The selection template's name carries the count, here 10.
    EXPECT_EQ(selectionSheetTemplate(10), "_10_Images_1_.fr3");
    EXPECT_EQ(imageSheetPictureObject(9), "Picture9");
    // Place 10 uses the shorter object name "Pictur10", while places 9 and 11 use the full prefix.
    // `writeSheet` uses the same function, so test templates match what the desk fills.
    EXPECT_EQ(imageSheetPictureObject(10), "Pictur10");
    EXPECT_EQ(imageSheetPictureObject(11), "Picture11");
    // Eight pictures fit a page, so the count rounds up: 8 gives 1 page, 9 gives 2, 16 gives 2 and
    // 17 gives 3.
    const QList<std::pair<int, int>> pages{{1, 1}, {8, 1}, {9, 2}, {16, 2}, {17, 3}};
    for (const auto& [pictures, count] : pages)
        EXPECT_EQ(dayPageCount(pictures), count) << pictures;
    EXPECT_EQ(dayPrintQuestion(16),
              QStringLiteral("  چاپ  \n\r\n\r   تعداد عکس\n\r16\n\r\n\rتعدا د صفحه \n\r2\n\r\n\r انجام شود  ? "));
}

TEST(PictureCapture, AScannedPageBecomesAPicture) {
    QString error;
    // Grey, 8 bits, two lines of three pixels with a padded stride; the
    // height left to the data.
    const QImage grey = scannedFrameImage({false, 8, 3, 0, 4, QByteArray("\x00\x80\xff\x00\x10\x20\x30\x00", 8)}, error);
    ASSERT_FALSE(grey.isNull()) << error.toStdString();
    EXPECT_EQ(grey.size(), QSize(3, 2));
    EXPECT_EQ(qGray(grey.pixel(1, 0)), 0x80);
    EXPECT_EQ(qGray(grey.pixel(2, 1)), 0x30);

    // Colour, 16 bits a sample in this computer's order: the high byte counts.
    QByteArray wide(6, '\0');
    // One pixel of three 16-bit samples spans 6 bytes. Only each sample's high byte is kept:
    // 0xff00 gives 0xff, 0x1200 gives 0x12 and 0x00ff gives 0x00.
    const quint16 samples[3] = {0xff00, 0x1200, 0x00ff};
    memcpy(wide.data(), samples, 6);
    const QImage colour = scannedFrameImage({true, 16, 1, 1, 6, wide}, error);
    ASSERT_FALSE(colour.isNull()) << error.toStdString();
    EXPECT_EQ(colour.pixel(0, 0), qRgb(0xff, 0x12, 0x00));

    // One bit: a set bit is black.
    const QImage lineArt = scannedFrameImage({false, 1, 8, 1, 1, QByteArray("\x80", 1)}, error);
    ASSERT_FALSE(lineArt.isNull()) << error.toStdString();
    EXPECT_EQ(lineArt.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(lineArt.pixel(1, 0), qRgb(255, 255, 255));

    // No picture from a short page or an unknown depth.
    EXPECT_TRUE(scannedFrameImage({false, 8, 3, 2, 3, QByteArray(4, '\0')}, error).isNull());
    EXPECT_EQ(error, "the scanner sent no whole page");
    // A 1-bit colour frame and a 12-bit grey frame are both refused.
    EXPECT_TRUE(scannedFrameImage({true, 1, 8, 1, 3, QByteArray(3, '\0')}, error).isNull());
    EXPECT_TRUE(scannedFrameImage({false, 12, 1, 1, 2, QByteArray(2, '\0')}, error).isNull());
}

// ---- capture

TEST_F(DeskPictures, TheScannerRecordsItsPictureAndTheWebcamSendsTheNewOneOn) {
    // "scanner_exit_after_save" True becomes the exit flag "1" in the recorded call. The two
    // "Enabeld" switches make the desk reload the list and show pictures straight from the folder.
    writeConfig({{"Form", "MyImage_Path", root},
                 {"Form", "scanner_default", "HP 1"},
                 {"Form", "scanner_format_save", "JPG"},
                 {"Form", "scanner_exit_after_save", "True"},
                 {"Form", "webcam_format_save", "png"},
                 {"Load_Images_Direct_From_Folder", "Enabeld", "1"},
                 {"Show_Images_AfterScroll_CDS_images", "Enabeld", "1"}});
    FakeCapture capture;
    auto form = open();
    deskState().desk_ref_row = 0;
    server.answerRows(4212, {{{"new_file_name", "S500_1"}}});
    server.answerStatus(4213, "1");
    server.answerRows(2537, imageRows(1));
    server.answerStatus(2547, "1");
    // The scanner button asks before capturing, so the Yes must be queued before the click.
    ui.answers.enqueue(Interaction::Answer::Yes);
    child<QPushButton>(*form, "BB_Scanner")->click();

    // The capture is given the person's folder plus the server-issued name without extension; the
    // capture adds ".JPG" itself.
    const QString base = Person_Folder_Path(root, 500) + QStringLiteral("/S500_1");
    EXPECT_EQ(capture.calls, QStringList{QStringLiteral("scanner|HP 1|%1|JPG|1").arg(base)});
    EXPECT_TRUE(QFile::exists(base + QStringLiteral(".JPG")));
    EXPECT_EQ(ui.of("ask"), QStringList{QStringLiteral(" تصویر جدید از اسکنر \n\r\n\r\n\rAli Rezaei\n\r\n\r500")});
    // Switch off: recorded and reloaded, nothing uploaded.
    EXPECT_EQ(operations(), (QStringList{"4212", "4213", "2537", "2547"}));
    // Field 21 of the second request's parameters carries the recorded file name with its
    // extension.
    EXPECT_EQ(paramValues(sent()[1].second)[20], "S500_1.JPG");

    // With the second-server switch the webcam's new picture is sent once, by
    // its own name, although the reloaded list starts with another picture.
    deskSettings().Act_Other_Server_to_Recive_File_With_Port_06P = true;
    deskSettings().Other_Server_UserName = QStringLiteral("other");
    MemoryCredentialStore store;
    server.clearRequests();
    ui.clear();
    FixtureServer second;
    clientConfig().setPort(QStringLiteral("Port_06P"), second.url());
    {
        IniFile ini(deskConfigPath());
        IniFile::Update update(ini);
        ini.writeString(QStringLiteral("Form"), QStringLiteral("Other_Server_Password"), QStringLiteral("pw-2"));
        update.commit();
    }
    // The second server's login answer provides the token and code that the later upload must
    // carry.
    second.answerRows(1401, {{{"user_login_token", "SECONDTOKEN42"}, {"user_login_cp", "77"},
                              {"user_login_np", "x"}, {"user_login_message", ""}}});
    second.answerStatus(1417, "1");
    server.answerRows(1416, {{{"cp", "500"}, {"np", "Ali"}}});
    server.answerRows(4214, {{{"new_file_name", "W500_2"}}});
    answerUpload(R"({"Data":[{"id_images":91,"cp":500,"guid_images":"g"}]})");
    // A file under this name already exists before the capture writes over it, so the test also
    // covers replacing an existing picture.
    picture("W500_2.png"); // replaced by the capture
    ui.answers.enqueue(Interaction::Answer::Yes);
    child<QPushButton>(*form, "BB_Web_Cam")->click();
    // The webcam's exit setting isn't configured, so its flag is "0".
    EXPECT_EQ(capture.calls.last(), QStringLiteral("webcam|%1/W500_2|png|0").arg(Person_Folder_Path(root, 500)));
    // Requests to the second server are not in this list, since `operations` reads only the
    // application server.
    EXPECT_EQ(operations(), (QStringList{"4214", "4213", "2537", "2547", "1416", "upload"}));
    // `section(',', 7)` keeps everything from the eighth field on: the person code, a fixed field
    // and the new file's own name.
    EXPECT_EQ(upload().field(QStringLiteral("Sp_params")).section(',', 7), "'500','789','W500_2.png'");
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('|').toStdString(); // a capture's send is only logged
}

// The tooth-number form is stubbed to close without a choice. Because a dental number is required,
// the scanner step returns false before any capture is made.
TEST_F(DeskPictures, ACaptureWithoutTeethOrWithoutAFileRecordsNothing) {
    writeConfig({{"Form", "MyImage_Path", root},
                 {"Form", "scanner_format_save", "JPG"},
                 {"Form", "scanner_need_dental_number", "True"},
                 {"Form", "webcam_format_save", "JPG"}});
    FakeCapture capture;
    stub(QStringLiteral("Ttooth_number_f"), [] {}); // closed without a choice
    auto form = open();
    server.answerRows(4212, {{{"new_file_name", "S500_3"}}});
    server.answerRows(4214, {{{"new_file_name", "W500_4"}}});
    ui.answers.enqueue(Interaction::Answer::Yes);
    EXPECT_FALSE(form->imagePage()->Add_Image_From_Scanner());
    EXPECT_TRUE(capture.calls.isEmpty());
    EXPECT_EQ(ui.messages(), QStringList{"No valid scanner_need_dental_nemuber"});

    // The webcam window closed without a picture.
    ui.clear();
    // The webcam is called once but leaves no file. The desk names the missing file and records
    // nothing, so only the two name requests reach the server.
    capture.leavesFile = false;
    ui.answers.enqueue(Interaction::Answer::Yes);
    EXPECT_FALSE(form->imagePage()->Add_Image_From_WebCam());
    EXPECT_EQ(capture.calls.size(), 1);
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("FILE NOT EXIT   \n\rW500_4")});
    EXPECT_EQ(operations(), (QStringList{"4212", "4214"}));
    EXPECT_TRUE(QDir(Person_Folder_Path(root, 500)).entryList(QDir::Files).isEmpty());
}

// A picked file is copied under the server-issued name with the source's extension kept (".JPEG").
// It is then recorded, reloaded and uploaded exactly once.
TEST_F(DeskPictures, APictureFromAFileIsUploadedOnceByItsOwnName) {
    const QString source = dir.path() + QStringLiteral("/scan.JPEG");
    {
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("picture");
    }
    auto form = open();
    server.answerRows(4215, {{{"new_file_name", "N500_5"}}});
    server.answerStatus(4213, "1");
    server.answerRows(2537, imageRows(2));
    server.answerStatus(2547, "2");
    answerUpload(R"({"Data":[{"id_images":92,"cp":500,"guid_images":"g"}]})");
    ui.answers.enqueue(Interaction::Answer::Yes);
    ui.files.enqueue(source);
    child<QPushButton>(*form, "BB_add_Image")->click();
    EXPECT_EQ(operations(), (QStringList{"4215", "4213", "2537", "2547", "upload"}));
    EXPECT_EQ(upload().field(QStringLiteral("Sp_params")).section(',', 7), "'500','789','N500_5.JPEG'");
    EXPECT_EQ(upload().field(QStringLiteral("Login_User_Token")), "TOK");
}

TEST_F(DeskPictures, PicturesAreSavedOnlyInAFormatThisProgramWrites) {
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString target = dir.path() + QStringLiteral("/shot");
    // An unknown format is refused without creating a file, as is a null image. A known format is
    // written by appending the given extension to the target.
    EXPECT_FALSE(savePicture(image, target, QStringLiteral("abc")));
    EXPECT_FALSE(QFile::exists(target + QStringLiteral(".abc")));
    EXPECT_FALSE(savePicture(QImage(), target, QStringLiteral("png")));
    EXPECT_TRUE(savePicture(image, target, QStringLiteral("JPG")));
    EXPECT_FALSE(QImage(target + QStringLiteral(".JPG")).isNull());
}

// No `FakeCapture` is installed here, so this exercises the real capture. It is skipped on a
// computer with a camera, since the file-dialog fallback would not run.
TEST_F(DeskPictures, WithoutACameraTheWebcamTakesAPictureFile) {
    if (cameraAvailable())
        GTEST_SKIP() << "this computer has a camera";
    QImage image(9, 5, QImage::Format_RGB32);
    image.fill(Qt::yellow);
    const QString source = dir.path() + QStringLiteral("/from-disk.png");
    ASSERT_TRUE(image.save(source));
    const QString target = dir.path() + QStringLiteral("/W1");
    ui.files.enqueue(source);
    pictureCapture().OpenWebCam(target, QStringLiteral("jpg"), true);
    EXPECT_EQ(QImage(target + QStringLiteral(".jpg")).width(), 9);
    // Nothing picked: no file.
    ui.files.enqueue(QString());
    pictureCapture().OpenWebCam(dir.path() + QStringLiteral("/W2"), QStringLiteral("jpg"), true);
    EXPECT_FALSE(QFile::exists(dir.path() + QStringLiteral("/W2.jpg")));
}

// ---- sending

TEST_F(DeskPictures, SendingOnePictureWithTheSwitchOffPostsOneUploadAndTellsTheResult) {
    server.answerRows(2537, imageRows(2));
    server.answerStatus(2547, "2");
    picture("p1.png");
    auto form = open();
    // Loading first fills the list; clearing the requests afterwards leaves only the send itself
    // to count.
    form->imagePage()->Load_Reception_Images();
    server.clearRequests();
    answerUpload(R"({"Data":[{"id_images":55,"cp":500,"guid_images":"g-55"}]})");
    ui.answers.enqueue(Interaction::Answer::Yes);
    act(*form, "MN_Send_one_image_to_the_cloud")->trigger();

    EXPECT_EQ(ui.of("ask"), QStringList{QStringLiteral("  ارسال انجام شود ؟  ")});
    ASSERT_EQ(operations(), QStringList{"upload"});
    const Request r = upload();
    QStringList names;
    for (const FormPart& p : r.parts)
        names << p.name;
    // The multipart form must carry exactly these parts, in this order.
    EXPECT_EQ(names, (QStringList{"File_Data", "API", "File_Name", "Sp_params", "Login_User_Token", "Login_User_cp"}));
    const QString file = Person_Folder_Path(root, 500) + QStringLiteral("/p1.png");
    QFile picked(file);
    ASSERT_TRUE(picked.open(QIODevice::ReadOnly));
    // The file's bytes are sent unchanged.
    EXPECT_EQ(r.parts[0].data, picked.readAll());
    EXPECT_EQ(r.field(QStringLiteral("API")), "1412");
    EXPECT_EQ(r.field(QStringLiteral("File_Name")), file);
    EXPECT_EQ(r.field(QStringLiteral("Sp_params")),
              "'TOK','12','1','2','PC','Machine#IP','mid','500','789','p1.png'");
    EXPECT_EQ(r.field(QStringLiteral("Login_User_Token")), "TOK");
    EXPECT_EQ(r.field(QStringLiteral("Login_User_cp")), "12");
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(" ارسال موفق\n\r\n\rکد\n\r55\n\rلینک\n\rg-55")});

    // Two elements in "Data": the failure text.
    ui.clear();
    answerUpload(R"({"Data":[{"id_images":55},{"id_images":56}]})");
    ui.answers.enqueue(Interaction::Answer::Yes);
    act(*form, "MN_Send_one_image_to_the_cloud")->trigger();
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages()[0].startsWith(QStringLiteral(" ارسال تکراری \n\r"))) << ui.messages()[0].toStdString();

    // Declined: nothing goes out.
    server.clearRequests();
    ui.answers.enqueue(Interaction::Answer::No);
    act(*form, "MN_Send_one_image_to_the_cloud")->trigger();
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(DeskPictures, WithTheSwitchOnThePersonGoesToTheSecondServerAndNoSecretReachesTheLog) {
    // The password is written into the config file here; the desk is expected to move it into the
    // credential store on open.
    writeConfig({{"Form", "MyImage_Path", root},
                 {"Form", "Act_Other_Server_to_Recive_File_With_Port_06P", "True"},
                 {"Form", "Other_Server_UserName", "other-user"},
                 {"Form", "Other_Server_Password", "pw-secret-9"},
                 {"Load_Images_Direct_From_Folder", "Enabeld", "1"},
                 {"Show_Images_AfterScroll_CDS_images", "Enabeld", "1"}});
    MemoryCredentialStore store;
    FixtureServer second;
    clientConfig().setPort(QStringLiteral("Port_06P"), second.url());
    // The `Port_01` address is kept now, so the test can later prove the second-server login
    // didn't move it.
    const QString port01 = clientConfig().port(QStringLiteral("Port_01"));
    programState().logOn = true;
    // The session token is registered as a log secret, so the checks on the log files at the end
    // show it is masked.
    addLogSecret(Login_Session().sessionToken); // as the login does
    server.answerRows(2537, imageRows(1));
    server.answerStatus(2547, "1");
    picture("p1.png");
    auto form = open();
    // The password left the config file for the credential store when the desk opened.
    EXPECT_EQ(IniFile(deskConfigPath())
                  .readString(QStringLiteral("Form"), QStringLiteral("Other_Server_Password"), QStringLiteral("?")),
              "");
    EXPECT_TRUE(store.secrets.values().contains(QStringLiteral("pw-secret-9")));
    form->imagePage()->Load_Reception_Images();
    server.clearRequests();
    // The person's 13 fields, in this order, become fields 8 to 20 of the copy sent to the second
    // server.
    QList<Row> person{{{"cp", "500"}, {"np", "Ali R"}, {"fname", "Ali"}, {"lname", "R"}, {"father", "F"},
                       {"nid", "1"}, {"unid", "2"}, {"rnid", "3"}, {"mobil", "0912"}, {"sdate", "1402/01/01"},
                       {"bdate", "1360/01/01"}, {"descr", "d"}, {"alarm_text", "a"}}};
    server.answerRows(1416, person);
    second.answerRows(1401, {{{"user_login_token", "SECONDTOKEN42"}, {"user_login_cp", "77"},
                              {"user_login_np", "x"}, {"user_login_message", ""}}});
    second.answerStatus(1417, "1");
    answerUpload(R"({"Data":[{"id_images":57,"cp":500,"guid_images":"g"}]})");
    ui.answers.enqueue(Interaction::Answer::Yes);
    act(*form, "MN_Send_one_image_to_the_cloud")->trigger();

    EXPECT_EQ(operations(), (QStringList{"1416", "upload"}));
    // The first request on the application server is 1416, carrying the session fields and the
    // person code.
    EXPECT_EQ(sent()[0].second, "'TOK','12','1','2','PC','Machine#IP','mid','500'");
    const QList<Request> onSecond = second.requests();
    // The second server gets a login (1401) and then the person copy (1417), in that order.
    ASSERT_EQ(onSecond.size(), 2);
    EXPECT_EQ(onSecond[0].id(), "1401");
    EXPECT_EQ(paramValues(onSecond[0].spParam()),
              (QStringList{"2", "PC", "Machine#IP", "mid", "other-user", "pw-secret-9"}));
    // The login is sent with token and code "0", because no second-server session exists yet.
    EXPECT_EQ(onSecond[0].field(QStringLiteral("Login_User_Token")), "0");
    EXPECT_EQ(onSecond[0].field(QStringLiteral("Login_User_cp")), "0");
    EXPECT_EQ(onSecond[1].id(), "1417");
    const QStringList copy = paramValues(onSecond[1].spParam());
    ASSERT_EQ(copy.size(), 20);
    // The copy opens with the second server's token and code, followed by the local shift, branch
    // and machine fields.
    EXPECT_EQ(copy.mid(0, 7), (QStringList{"SECONDTOKEN42", "77", "1", "2", "PC", "Machine#IP", "mid"}));
    EXPECT_EQ(copy.mid(7), (QStringList{"500", "Ali R", "Ali", "R", "F", "1", "2", "3", "0912", "1402/01/01",
                                         "1360/01/01", "d", "a"}));
    EXPECT_EQ(onSecond[1].field(QStringLiteral("Login_User_Token")), "SECONDTOKEN42");
    // The upload itself carries the second server's token and code, not the local ones.
    EXPECT_EQ(upload().field(QStringLiteral("Login_User_Token")), "SECONDTOKEN42");
    EXPECT_EQ(upload().field(QStringLiteral("Login_User_cp")), "77");
    EXPECT_EQ(ui.messages().size(), 1);

    // Port_01 never moved: the next request goes to the application server.
    EXPECT_EQ(clientConfig().port(QStringLiteral("Port_01")), port01);
    server.clearRequests();
    child<QPushButton>(*form, "BB_refresh_image")->click();
    EXPECT_EQ(operations(), (QStringList{"2537", "2547"}));
    EXPECT_EQ(second.requests().size(), 2);


    // Every "P_Log_*" file under Temp is read, so a secret in any one of them would be found.
    QString log;
    for (const QString& name : QDir(dir.path() + QStringLiteral("/Temp")).entryList({"P_Log_*"}, QDir::Files)) {
        QFile f(dir.path() + QStringLiteral("/Temp/") + name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        log += QString::fromUtf8(f.readAll());
    }
    EXPECT_TRUE(log.contains(QStringLiteral("Take token from  Other_Server with user other-user")));
    EXPECT_FALSE(log.contains(QStringLiteral("pw-secret-9")));
    EXPECT_FALSE(log.contains(QStringLiteral("SECONDTOKEN42")));
    EXPECT_FALSE(log.contains(QStringLiteral("'TOK'")));
}

// Each case opens a fresh desk with its own config. The desk sends 1416 first, then stops before
// any upload and returns 0.
TEST_F(DeskPictures, ASecondServerSendStopsWithoutCredentialsOrLogin) {
    MemoryCredentialStore store;
    FixtureServer second;
    clientConfig().setPort(QStringLiteral("Port_06P"), second.url());
    server.answerRows(2537, imageRows(1));
    server.answerStatus(2547, "1");
    picture("p1.png");
    server.answerRows(1416, {{{"cp", "500"}}});
    struct Case {
        QString user, password;
        QList<Row> login;
        int secondRequests;
        QString message;
    };
    const QList<Case> cases{
        {"", "pw", {}, 0, QStringLiteral(" نام کاربر یا رمز سرور دوم تنظیم نشده است  \n\rOther_Server_UserName  Other_Server_Password")},
        {"u", "", {}, 0, QStringLiteral(" نام کاربر یا رمز سرور دوم تنظیم نشده است  \n\rOther_Server_UserName  Other_Server_Password")},
        // A refused login: only the status row comes back.
        {"u", "pw", {}, 1, QStringLiteral(" ورود به سرور دوم انجام نشد  \n\rOther_Server 1401")},
    };
    for (const Case& c : cases) {
        writeConfig({{"Form", "MyImage_Path", root},
                     {"Form", "Act_Other_Server_to_Recive_File_With_Port_06P", "True"},
                     {"Form", "Other_Server_UserName", c.user},
                     {"Form", "Other_Server_Password", c.password},
                     {"Load_Images_Direct_From_Folder", "Enabeld", "1"}});
        // The stored secrets are cleared, so a password from the previous case can't fill in for
        // an empty one.
        store.secrets.clear();
        second.clearRequests();
        second.answerStatus(1401, "0", "not allowed");
        auto form = open();
        form->imagePage()->Load_Reception_Images();
        server.clearRequests();
        ui.clear();
        EXPECT_EQ(form->imagePage()->send_one_image_to_cloud_server(QStringLiteral("p1.png"), true), 0);
        EXPECT_EQ(operations(), QStringList{"1416"}) << c.user.toStdString();
        EXPECT_EQ(second.requests().size(), c.secondRequests) << c.user.toStdString();
        ASSERT_FALSE(ui.messages().isEmpty());
        EXPECT_EQ(ui.messages().last(), c.message) << c.user.toStdString();
    }
}

TEST_F(DeskPictures, AFileNameThatLeavesThePersonsFolderIsNeitherReadNorSent) {
    auto form = open();
    // A name that climbs out of the person's folder is refused before any file is read or any
    // request is made, and is echoed back in the message.
    EXPECT_EQ(form->imagePage()->send_one_image_to_cloud_server(QStringLiteral("../../etc/passwd"), true), 0);
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(" نام فایل تصویر نامعتبر است  \n\r../../etc/passwd")});
}

TEST_F(DeskPictures, AListNameThatLeavesThePersonsFolderIsToldOnceAndNeverRead) {
    QList<Row> rows = imageRows(2);
    // The first row's file name points outside the person's folder. A real picture is placed where
    // it could be found, so any read of it would show up.
    rows[0][3].second = QStringLiteral("../../p1.png");
    server.answerRows(2537, rows);
    server.answerStatus(2547, "2");
    picture("p2.png");
    QImage outside(30, 10, QImage::Format_RGB32);
    outside.fill(Qt::red);
    ASSERT_TRUE(outside.save(root + QStringLiteral("/0-9999/p1.png"), "PNG"));
    auto form = open();
    form->imagePage()->Load_Reception_Images();
    // The refused name is reported once, however many times the list is shown.
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(" نام فایل تصویر نامعتبر است  \n\r../../p1.png")});
    // Only the refused row's thumbnail stays hidden; the main picture is hidden too.
    EXPECT_TRUE(child<QLabel>(*form, "Img_1")->isHidden());
    EXPECT_FALSE(child<QLabel>(*form, "Img_2")->isHidden());
    EXPECT_TRUE(child<QLabel>(*form, "Img")->isHidden());
}

// ---- gathering for the day

TEST_F(DeskPictures, TheDaysGatheringSkipsCodeZeroAndSumsTheCounts) {
    auto form = open();
    // Three people are returned for the day. The one with code 0 is skipped, so 2840 is sent
    // twice, for 500 and 600.
    server.answerRows(2828, {{{"cp", "500"}}, {{"cp", "0"}}, {{"cp", "600"}}});
    server.answerStatus(2827, "1");
    server.answerStatus(2840, "2");
    ui.answers.enqueue(Interaction::Answer::Yes);
    act(*form, "MN_Refresh_All_image_for_all_person_for_one_date")->trigger();
    EXPECT_EQ(sent()[0], qMakePair(QStringLiteral("2828"),
                                   QStringLiteral("'TOK','12','1','2','PC','Machine#IP','mid','1402/05/10'")));
    QStringList gathered;
    for (const auto& [id, param] : sent())
        if (id == u"2840")
            gathered << paramValues(param).first();
    EXPECT_EQ(gathered, (QStringList{"500", "600"}));
    // Each 2840 answers status 2, and the message shows their sum: 2+2 = 4.
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(" Count  Record   \n\r\n\r4\n\r\n\r2840")});
}

// ---- sheets

TEST_F(DeskPictures, TheSelectionSheetNeedsOneToTwelveMarkedPictures) {
    Sheets sheets;
    auto form = open();
    // Zero marks and thirteen marks are both refused, each with its own message, and no sheet is
    // prepared.
    const QList<std::pair<int, QString>> cases{
        {0, QStringLiteral("No record selected press Alt+S  to select  ")},
        {13, QStringLiteral(" Selected record up to 12 number  ")}};
    for (const auto& [marked, message] : cases) {
        QList<Row> rows = imageRows(13);
        for (int i = 0; i < marked; ++i)
            rows[i].last().second = QStringLiteral("1");
        server.answerRows(2537, rows);
        server.answerStatus(2547, "13");
        form->imagePage()->Load_Reception_Images();
        ui.clear();
        act(*form, "MN_Multi_print_Print")->trigger();
        EXPECT_EQ(ui.messages(), QStringList{message});
        // The mark filter used to find the chosen rows must be lifted again after a refusal.
        EXPECT_FALSE(form->imagePage()->images().filtered());
    }
    EXPECT_TRUE(sheets.sheets.isEmpty());
}

TEST_F(DeskPictures, TenMarkedPicturesFillPictureOneToNineAndPicturTen) {
    Sheets sheets;
    writeSheet(QStringLiteral("_10_Images_1_.fr3"), 10);
    // Eleven rows, all marked except p5, and picture i is 10+i pixels wide.
    QList<Row> rows = imageRows(11, QStringLiteral("1"));
    rows[4].last().second = QStringLiteral("0"); // p5 is not marked
    server.answerRows(2537, rows);
    server.answerStatus(2547, "11");
    for (int i = 1; i <= 11; ++i)
        picture(QStringLiteral("p%1.png").arg(i), 10 + i);
    auto form = open();
    form->imagePage()->Load_Reception_Images();
    act(*form, "MN_Multi_print_Print")->trigger();
    ASSERT_EQ(sheets.sheets.size(), 1);
    EXPECT_EQ(sheets.sheets[0].file, "_10_Images_1_.fr3");
    QMap<QString, int> expected;
    const QList<int> marked{1, 2, 3, 4, 6, 7, 8, 9, 10, 11};
    for (int place = 1; place <= 10; ++place)
        expected[imageSheetPictureObject(place)] = 10 + marked[place - 1];
    EXPECT_EQ(sheets.sheets[0].widths, expected);
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('|').toStdString();
    EXPECT_FALSE(form->imagePage()->images().filtered());
}

TEST_F(DeskPictures, TheDaySheetAnnouncesAndPrintsOnePagePerEightPictures) {
    Sheets sheets;
    writeSheet(QStringLiteral("_All_8_Images.fr3"), 8, true);
    for (int i = 1; i <= 16; ++i)
        picture(QStringLiteral("p%1.png").arg(i), 10 + i);
    auto form = open();
    // With 9 or 16 pictures the day sheet prints two pages of up to eight each. The first page's
    // Picture1 is p1 (11 wide) and the second page's is p9 (19 wide).
    for (const int pictures : {9, 16}) {
        sheets.sheets.clear();
        server.clearRequests();
        ui.clear();
        server.answerRows(2546, imageRows(pictures));
        ui.answers.enqueue(Interaction::Answer::Yes);
        act(*form, "Print10")->trigger();
        EXPECT_EQ(sent()[0], qMakePair(QStringLiteral("2546"),
                                       QStringLiteral("'TOK','12','1','2','PC','Machine#IP','mid','1402/05/10'")));
        EXPECT_EQ(ui.of("ask"), QStringList{dayPrintQuestion(pictures)});
        ASSERT_EQ(sheets.sheets.size(), 2) << pictures;
        EXPECT_EQ(sheets.sheets[0].widths.size(), 8);
        EXPECT_EQ(sheets.sheets[0].widths.value("Picture1"), 11);
        // Each memo is made from id, person code, name and line number, joined by '_'.
        EXPECT_EQ(sheets.sheets[0].memos.value("Memo1"), "101_500_Ali_L1");
        EXPECT_EQ(sheets.sheets[1].widths.value("Picture1"), 19);
        EXPECT_EQ(sheets.sheets[1].memos.value("Memo1"), "109_500_Ali_L9");
        // With 9 pictures the second page's second slot is left empty; with 16 it holds p10.
        EXPECT_EQ(sheets.sheets[1].memos.value("Memo2"), pictures == 9 ? "" : "110_500_Ali_L10");
    }
    // Declined: nothing printed.
    sheets.sheets.clear();
    ui.answers.enqueue(Interaction::Answer::No);
    act(*form, "Print10")->trigger();
    EXPECT_TRUE(sheets.sheets.isEmpty());
}

TEST_F(DeskPictures, AMissingDayTemplateIsReportedAndNotMade) {
    auto form = open();
    server.answerRows(2546, imageRows(3));
    // With no template, the desk shows the missing path, names the file to use and opens the
    // folder, but never creates the template.
    act(*form, "Print10")->trigger();
    const QString folder = dir.path() + QStringLiteral("/FR/reception_0_f_Images");
    EXPECT_EQ(ui.messages(), (QStringList{QStringLiteral("فایل پرینت موجود نیست \n\r") + folder +
                                              QStringLiteral("/_All_8_Images.fr3"),
                                          QStringLiteral(" Use Print File : \n\r\n\r_All_8_Images.fr3\n\r")}));
    EXPECT_EQ(ui.of("open"), QStringList{folder});
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/_All_8_Images.fr3")));
}

// ---- the page's other controls

TEST_F(DeskPictures, SavingWritesThePictureUnderTheServersPlainName) {
    const QString saveTo = dir.path() + QStringLiteral("/saved");
    QDir().mkpath(saveTo);
    deskSettings().Save_Images_Path = saveTo;
    server.answerRows(2537, imageRows(1));
    server.answerStatus(2547, "1");
    picture("p1.png", 33);
    auto form = open();
    form->imagePage()->Load_Reception_Images();
    // A refused name keeps the default; the server's plain name replaces it; one that leaves the folder is refused.
    programState().selected_cp = 500;
    programState().selected_np = QStringLiteral("Ali");
    const QList<std::pair<QList<Row>, QString>> cases{
        {{{{"SavePicture_File_Name", "x_500"}}}, QStringLiteral("x_500.jpg")},
        {{{{"SavePicture_File_Name", "../x"}}}, QString()},
    };
    for (const auto& [answer, file] : cases) {
        server.clearRequests();
        ui.clear();
        server.answerRows(2538, answer);
        child<QPushButton>(*form, "BB_Save_Image")->click();
        EXPECT_EQ(sent(), (QList<QPair<QString, QString>>{{"2538", "'500','','101','12'"}}));
        if (file.isEmpty()) {
            EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(" نام فایل نامعتبر است  \n\r../x")});
            EXPECT_FALSE(QFile::exists(dir.path() + QStringLiteral("/x.jpg")));
        } else {
            // The saved picture keeps its 33-pixel width, and the save folder is then opened.
            EXPECT_EQ(QImage(saveTo + QLatin1Char('/') + file).width(), 33);
            EXPECT_EQ(ui.of("open"), QStringList{saveTo});
        }
    }
}

TEST_F(DeskPictures, SelectAllZoomAndF12) {
    server.answerRows(2537, imageRows(3));
    server.answerStatus(2547, "3");
    for (int i = 1; i <= 3; ++i)
        picture(QStringLiteral("p%1.png").arg(i));
    auto form = open();
    auto* tabs = child<QTabWidget>(*form, "PageControl");
    // The page actions need the picture tab, index 1, to be current.
    tabs->setCurrentIndex(1);
    DataSet& images = form->imagePage()->images();

    auto* all = child<QPushButton>(*form, "BB_Select_Un_Select_All");
    // The first click marks every row and relabels the button "Un"; the second clears the marks
    // and returns the current row to record 1.
    all->click();
    EXPECT_EQ(all->text(), "Un");
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(images.valueAt(r, images.fieldIndex(u"selected")), "1");
    EXPECT_TRUE(child<QCheckBox>(*form, "CB_Img_2")->isChecked());
    all->click();
    EXPECT_EQ(all->text(), "All");
    EXPECT_EQ(images.valueAt(2, images.fieldIndex(u"selected")), "0");
    EXPECT_EQ(images.recNo(), 1);

    auto* zoom = child<QPushButton>(*form, "BB_zoom");
    // Zooming in hides the thumbnail box and relabels the button "-"; zooming out shows it again.
    zoom->click();
    EXPECT_EQ(zoom->text(), "-");
    EXPECT_TRUE(child<QWidget>(*form, "ScrollBox_Mini_Image")->isHidden());
    zoom->click();
    EXPECT_EQ(zoom->text(), "+");
    EXPECT_FALSE(child<QWidget>(*form, "ScrollBox_Mini_Image")->isHidden());
    EXPECT_TRUE(child<QLabel>(*form, "Img_3")->isVisibleTo(form.get()));

    // The navigator moves in the list.
    child<QPushButton>(*form, "last")->click();
    EXPECT_EQ(images.value(u"id_images"), "103");
    child<QPushButton>(*form, "prior")->click();
    EXPECT_EQ(images.value(u"id_images"), "102");

    // F12 on the picture page reloads the pictures, not the receptions.
    server.clearRequests();
    // A key click reaches the form only while its window is active, hence the wait before sending
    // F12.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    child<QWidget>(*form, "BB_zoom")->setFocus();
    // F12 on the picture page reloads only the picture list (2537, 2547). The reception refresh
    // action stays disabled until tab 0 is current again.
    QTest::keyClick(child<QWidget>(*form, "BB_zoom"), Qt::Key_F12);
    EXPECT_EQ(operations(), (QStringList{"2537", "2547"}));
    EXPECT_FALSE(act(*form, "MN_Refresh_reception")->isEnabled());
    tabs->setCurrentIndex(0);
    EXPECT_TRUE(act(*form, "MN_Refresh_reception")->isEnabled());

    // Leaving the page and closing post nothing further and change no mark.
    server.clearRequests();
    // Moving to another tab and closing the form must send nothing and leave every mark at "0".
    tabs->setCurrentIndex(3);
    server.clearRequests();
    form->close();
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(images.valueAt(0, images.fieldIndex(u"selected")), "0");
}

TEST_F(DeskPictures, ZoomMaximisesTheDesksOwnWindowInsideTheMainWindow) {
    QMdiArea area;
    area.resize(1000, 700);
    area.show();
    auto form = open();
    // `release` hands the desk to the MDI area, which becomes its owner, so the test no longer
    // deletes it.
    Treception_0_f* desk = form.release();
    QMdiSubWindow* frame = area.addSubWindow(desk);
    frame->showNormal();
    auto* zoom = child<QPushButton>(*desk, "BB_zoom");
    // Zoom maximises the desk's own subwindow, not the area around it.
    zoom->click();
    EXPECT_TRUE(frame->isMaximized());
    EXPECT_FALSE(area.isMaximized());
    zoom->click();
    EXPECT_FALSE(frame->isMaximized());
    // A left click on the picture zooms too; the right one only opens the menu.
    server.answerRows(2537, imageRows(1));
    server.answerStatus(2547, "1");
    picture("p1.png");
    child<QTabWidget>(*desk, "PageControl")->setCurrentIndex(1);
    auto* img = child<QLabel>(*desk, "Img");
    ASSERT_TRUE(img->isVisible());
    QTest::mouseClick(img, Qt::LeftButton);
    EXPECT_EQ(zoom->text(), "-");
    // A right click opens the picture menu without zooming. The menu is closed before the next
    // left click, otherwise the open popup would take that click.
    QTest::mouseClick(img, Qt::RightButton);
    EXPECT_EQ(zoom->text(), "-");
    desk->imagePage()->imageMenu()->close();
    QTest::mouseClick(img, Qt::LeftButton);
    EXPECT_EQ(zoom->text(), "+");

    // Scrolling shows the picture at its own size; without it the picture fills the box.
    child<QCheckBox>(*desk, "CB_Scroll_Img")->click();
    EXPECT_EQ(img->pixmap().size(), QSize(20, 10));
    child<QCheckBox>(*desk, "CB_Scroll_Img")->click();
    EXPECT_GT(img->pixmap().width(), 20);
}

TEST_F(DeskPictures, TwoMarkedPicturesGoSideBySideAndOtherCountsAreRefused) {
    QStringList seen;
    // The side-by-side form is stubbed to record the paths the desk puts in program state before
    // opening it.
    stub(QStringLiteral("Timages_show_two_picture_f"), [&seen] {
        const ProgramState& s = programState();
        seen << s.two_picture_file_1 << s.two_picture_file_2 << s.two_picture_descr_2;
    });
    QList<Row> rows = imageRows(3);
    rows[0].last().second = QStringLiteral("1");
    rows[2].last().second = QStringLiteral("1");
    server.answerRows(2537, rows);
    server.answerStatus(2547, "3");
    for (int i = 1; i <= 3; ++i)
        picture(QStringLiteral("p%1.png").arg(i));
    auto form = open();
    form->imagePage()->Load_Reception_Images();
    act(*form, "MN_Show_2_Image")->trigger();
    const QString folder = Person_Folder_Path(root, 500);
    ASSERT_EQ(seen.size(), 3);
    // The first two marked rows, p1 and p3, fill the first and second slots. The second
    // description is checked only for ending in p3's file name.
    EXPECT_EQ(seen[0], folder + QStringLiteral("/p1.png"));
    EXPECT_EQ(seen[1], folder + QStringLiteral("/p3.png"));
    EXPECT_TRUE(seen[2].endsWith(QStringLiteral("p3.png"))) << seen[2].toStdString();
    EXPECT_FALSE(form->imagePage()->images().filtered());

    // One mark only.
    seen.clear();
    form->imagePage()->images().first();
    // Unmarking p1 leaves a single mark, which is refused with a message, and the filter is lifted
    // again.
    act(*form, "MN_select_for_print")->trigger(); // unmarks p1
    act(*form, "MN_Show_2_Image")->trigger();
    EXPECT_TRUE(seen.isEmpty());
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(" دو عدد تصویر باید انتخاب شده باشند ")});
    EXPECT_FALSE(form->imagePage()->images().filtered());
}

TEST_F(DeskPictures, ChangingTheTeethOfAPictureSendsTheNewTeethAndFindsItAgain) {
    server.answerRows(2537, imageRows(2));
    server.answerStatus(2547, "2");
    server.answerStatus(2829, "1");
    auto form = open();
    DeskTest::fill(form->detailTable(), {"id_hdr", "ref_row"}, {{"120", "0"}});
    form->imagePage()->Load_Reception_Images();
    form->imagePage()->images().last();
    stub(QStringLiteral("Ttooth_number_f"),
         [] { openerResults().toothNumbers = ToothNumbers{"1", "UL", "UR", "LR", "LL"}; });
    server.clearRequests();
    ui.answers.enqueue(Interaction::Answer::Yes);
    act(*form, "MN_change_Tooth_Number")->trigger();
    EXPECT_EQ(ui.of("ask"), QStringList{QStringLiteral("  تغییر شماره دندان انجام شود  \n\r کد تصویر \n\r\n\r102"
                                                       "\n\r\n\rUR : UR\n\r\n\rUL : UL\n\r\n\rLL : LL\n\r\n\rLR : LR"
                                                       "\n\r\n\r1\n\r\n\r")});
    // The change (2829) is sent first and the list is reloaded after it. The row that was current,
    // 102, is found again afterwards.
    ASSERT_EQ(operations(), (QStringList{"2829", "2537", "2547"}));
    const QStringList v = paramValues(sent()[0].second);
    ASSERT_EQ(v.size(), 24);
    // After the seven session fields come picture 102, the day, person 500, three empty fields,
    // "0" and "1", then the four quadrants in the order UR, UL, LL, LR, then five empty fields.
    EXPECT_EQ(v.mid(7), (QStringList{"102", "1402/05/10", "500", "", "", "", "0", "1", "UR", "UL", "LL", "LR", "", "",
                                     "", "", ""}));
    EXPECT_EQ(form->imagePage()->images().value(u"id_images"), "102");
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(" تغییر انجام شد    ")});

    // No teeth chosen: nothing asked or sent.
    stub(QStringLiteral("Ttooth_number_f"), [] {});
    server.clearRequests();
    ui.clear();
    act(*form, "MN_change_Tooth_Number")->trigger();
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(ui.of("ask").isEmpty());
}

TEST_F(DeskPictures, AllThePersonsPicturesShowWithoutTheReceptionFilter) {
    QList<Row> rows = imageRows(3);
    // Only p2 belongs to reception 4. With the detail row's `ref_row` set to 4, loading shows just
    // that one picture.
    rows[1][5].second = QStringLiteral("4"); // only p2 belongs to reception 4
    server.answerRows(2537, rows);
    server.answerStatus(2547, "3");
    auto form = open();
    DeskTest::fill(form->detailTable(), {"id_hdr", "ref_row"}, {{"120", "4"}});
    form->imagePage()->Load_Reception_Images();
    EXPECT_EQ(form->imagePage()->images().recordCount(), 1);
    server.clearRequests();
    act(*form, "MN_Show_all_Image")->trigger();
    // "Show all" asks again with reception "0" and doesn't send 2547. So the count mark keeps the
    // 3 from the earlier load.
    EXPECT_EQ(sent(), (QList<QPair<QString, QString>>{{"2537", "'500','','0','12'"}}));
    EXPECT_EQ(form->imagePage()->images().recordCount(), 3);
    EXPECT_EQ(form->imagePage()->imageCountMark(), 3); // no new count
}

TEST_F(DeskPictures, TheCameraProgramStartsForThePersonOnlyWithACode) {
    auto form = open();
    // The camera program is started once, with the person's code on its command line. With
    // `desk_cp` 0 it isn't started again.
    act(*form, "MN_Linke_Quenzo")->trigger();
    ASSERT_EQ(ui.of("start").size(), 1);
    EXPECT_TRUE(ui.of("start")[0].contains(QStringLiteral("quenzo.exe"))) << ui.of("start")[0].toStdString();
    EXPECT_TRUE(ui.of("start")[0].contains(QStringLiteral("500"))) << ui.of("start")[0].toStdString();
    deskState().desk_cp = 0;
    act(*form, "MN_Linke_Quenzo")->trigger();
    EXPECT_EQ(ui.of("start").size(), 1);
    act(*form, "MN_Linke_EsayDent_4")->trigger();
    EXPECT_EQ(ui.messages(), QStringList{"EsayDent4 Not configed "});
    // From the default person list: its current person, flag "0".
    DeskTest::fill(form->defaultPersonTable(), {"cp", "np"}, {{"700", "Sara"}});
    act(*form, "MN_Linke_Quenzo2")->trigger();
    ASSERT_EQ(ui.of("start").size(), 2);
    EXPECT_TRUE(ui.of("start")[1].contains(QStringLiteral("700"))) << ui.of("start")[1].toStdString();
}

} // namespace
