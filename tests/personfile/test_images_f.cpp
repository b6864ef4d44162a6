/*
 * Tests the person image archive window against a loopback server that also serves pictures at
 * /img and takes uploads at /up, configured as Port_04 and Port_03. Each served picture is a red
 * JPEG 6 pixels high and 10 plus its id_images wide. That way a width seen in a label or on a
 * prepared report page shows which record's picture was used. SheetOutput takes over report output
 * for its lifetime and records preview, print and design calls. It also records the picture widths
 * found on the first prepared page. Fixture helpers split requests into operations and picture
 * fetches, write sheet templates, and change options in the window's ini file.
 */
#include "core/base/clientconfig.h"
#include "core/base/inifile.h"
#include "core/report/reportengine.h"
#include "core/session/imageserver.h"
#include "core/ui/datagrid.h"
#include "core/ui/reportprint.h"
#include "personfile/internal/images_f.h"
#include "personfile/internal/personfilerules.h"
#include "tests/personfile/personfilefixture.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

using namespace kv;
using namespace kv::test;

namespace {

// A picture whose width tells which record it belongs to.
QByteArray jpegOfWidth(int width) {
    // Only the width carries information. The height is a fixed 6 for every test picture.
    QImage image(width, 6, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    // Encodes to JPEG in memory through a QBuffer. The /img handler base64-encodes these bytes
    // before replying.
    image.save(&buffer, "JPG");
    return out;
}

// The preview prepares the sheet and keeps the width of each named picture.
class SheetOutput : public ReportOutput {
public:
    // Installs itself as the report output and keeps the one it replaced. The destructor puts that
    // one back, so nested instances must be destroyed in reverse order.
    SheetOutput() : m_previous(setReportOutput(this)) {}
    ~SheetOutput() override { setReportOutput(m_previous); }
    void preview(Report& report) override {
        calls << QStringLiteral("preview");
        const PreparedReport& prepared = report.prepare();
        // Looks up slots 1 to 10 by their sheetPictureObject names on page 0 only. When nothing
        // was prepared, value(0) gives an empty page and widths stays empty.
        for (int i = 1; i <= 10; ++i)
            for (const PreparedItem* item : prepared.pages.value(0).itemsNamed(sheetPictureObject(i)))
                widths << item->image.width();
    }
    void print(Report&, bool) override { calls << QStringLiteral("print"); }
    void design(const QString& path) override { calls << QStringLiteral("design ") + path; }
    QStringList calls;
    QList<int> widths;

private:
    ReportOutput* m_previous;
};

class ImageArchive : public PersonFileTest {
protected:
    void SetUp() override {
        PersonFileTest::SetUp();
        // Resets the window's static person, so no selection carries over between tests.
        Timages_f::imagesPerson() = Timages_f::Person{};
        clientConfig().setPort(QStringLiteral("Port_03"), QStringLiteral("http://127.0.0.1:%1/up").arg(server.port()));
        clientConfig().setPort(QStringLiteral("Port_04"), QStringLiteral("http://127.0.0.1:%1/img").arg(server.port()));
        // Each picture is 10 + its record's key wide.
        server.setHandler([](const Request& r) -> std::optional<Reply> {
            if (r.path == QLatin1String("/img"))
                return Reply::raw(jpegOfWidth(10 + r.field(QStringLiteral("id_images")).toInt()).toBase64());
            if (r.path == QLatin1String("/up"))
                return Reply::raw("stored");
            return std::nullopt;
        });
        programState().rights = RunRights{true, true, true, false, false};
    }
    void TearDown() override {
        // Restores the default rights before the base teardown, so later tests do not run with the
        // rights granted in SetUp.
        programState().rights = RunRights{};
        PersonFileTest::TearDown();
    }
    // Builds a complete image row for person 7 whose file name follows its id. mark fills
    // select_print, and "1" marks the row for the multi-picture sheet. The update test expects
    // these exact values back in its 2832 parameters.
    static Row picture(int id, const char* mark = "0") {
        return Row{{"id_images", QString::number(id)}, {"cp", "7"},       {"sdate", "1402/05/01"},
                   {"cp_expert", "3"},                 {"c_insura", "2"}, {"cc", "1"},
                   {"UR", "1"},                        {"UL", ""},        {"LL", ""},
                   {"LR", ""},                         {"ref_row", "9"},  {"ext_id", "40"},
                   {"descr", "x"},                     {"nfile", QStringLiteral("p%1.jpg").arg(id)},
                   {"c_shift", "1"},                   {"c_branch", "2"}, {"select_print", mark}};
    }
    void openOnPerson(Timages_f& window) {
        // The person is set before show because showing is what loads that person's pictures.
        programState().selected_cp = 7;
        programState().selected_np = QStringLiteral("Sara");
        window.show();
    }
    QList<P> serverOps() const {
        QList<P> out;
        for (const auto& r : server.requests())
            if (r.path != QLatin1String("/img") && r.path != QLatin1String("/up"))
                out << qMakePair(r.id(), r.spParam());
        return out;
    }
    QStringList pictureKeys() const {
        QStringList out;
        for (const auto& r : server.requests())
            if (r.path == QLatin1String("/img"))
                out << r.field(QStringLiteral("id_images"));
        return out;
    }
    void writeSheet(int pictures) {
        const QString folder = dir.path() + QStringLiteral("/FR/Images");
        QDir().mkpath(folder);
        // sheetTemplateName(pictures) gives the file name the window looks for when that many rows
        // are marked.
        QFile file(folder + QLatin1Char('/') + sheetTemplateName(pictures));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray objects;
        // One picture object per slot, each 60 units further right, named so both the window and
        // SheetOutput can find it after prepare.
        for (int i = 1; i <= pictures; ++i)
            objects += "      <TfrxPictureView Name=\"" + sheetPictureObject(i).toLatin1() + "\" Left=\"" +
                       QByteArray::number(i * 60) + "\" Top=\"0\" Width=\"50\" Height=\"40\"/>\n";
        file.write("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TfrxReport Version=\"6.9\">\n"
                   "  <TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\" PaperSize=\"9\">\n"
                   "    <TfrxReportTitle Name=\"Title\" Height=\"60\" Top=\"0\" Width=\"718\">\n" +
                   objects + "    </TfrxReportTitle>\n  </TfrxReportPage>\n</TfrxReport>\n");
    }
    // show-on-scroll off through the option file.
    void showOnScrollOff() {
        QDir().mkpath(dir.path() + QStringLiteral("/Temp/images_f"));
        IniFile ini(dir.path() + QStringLiteral("/Temp/images_f/images_f_option.ini"));
        // 0 switches picture loading on scroll off, so only explicit actions fetch from /img.
        ini.writeInteger("Show_Images_AfterScroll_CDS_images", "Enabeld", 0);
    }
};

} // namespace

// Showing runs 2834 and then 2835 for person 7. It then fetches the picture of the current row,
// which after loading is the last one.
TEST_F(ImageArchive, ShowingListsThePersonsPicturesAndShowsTheCurrentOne) {
    server.answerRows(2834, {picture(1), picture(2)});
    server.answerRows(2835, {Row{{"id_reception", "40"}, {"n_ser", "x"}}});
    Timages_f window;
    openOnPerson(window);
    EXPECT_EQ(serverOps(), (QList<P>{P{"2834", "'7','1402/05/09','0','12'"}, P{"2835", "'7','12'"}}));
    EXPECT_FALSE(pictureKeys().isEmpty());
    EXPECT_EQ(pictureKeys().last(), QStringLiteral("2"));
    auto* img = child<QLabel>(window, "Img");
    // 12 = 10 + id 2, so the label shows the last row's picture.
    EXPECT_EQ(img->pixmap().width(), 12);
    // The caption joins the record key, its sdate and its file name with single spaces.
    EXPECT_EQ(child<QLabel>(window, "L_id_img")->text(), QStringLiteral("2 1402/05/01 p2.jpg"));
    EXPECT_TRUE(child<QLabel>(window, "Label_wait")->isHidden());

    // Switching pages and closing posts nothing.
    server.clearRequests();
    auto* pages = child<QTabWidget>(window, "PageControl");
    pages->setCurrentIndex(1);
    pages->setCurrentIndex(0);
    window.close();
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(programState().selected_cp, 7);
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(ImageArchive, APictureThatCannotBeFetchedIsReportedAndTheWaitLabelHidden) {
    server.answerRows(2834, {picture(1)});
    // Replaces the fixture handler, so every picture fetch fails with 500 while the 2834 list is
    // still answered.
    server.setHandler([](const Request& r) -> std::optional<Reply> {
        if (r.path == QLatin1String("/img"))
            return Reply::status(500);
        return std::nullopt;
    });
    Timages_f window;
    openOnPerson(window);
    // The failed fetch gives exactly one error, and the wait label is hidden again afterwards.
    EXPECT_EQ(ui.of("error").size(), 1);
    EXPECT_TRUE(child<QLabel>(window, "Label_wait")->isHidden());
}

TEST_F(ImageArchive, InsertSendsEighteenValuesAndAnEditKeepsTheFileName) {
    server.answerRows(2834, {picture(5)});
    server.answerStatus(2831, "1");
    server.answerStatus(2832, "1");
    Timages_f window;
    openOnPerson(window);
    programState().selected_cp_expert = 3;
    child<QPushButton>(window, "BB_Insert")->click();
    EXPECT_FALSE(child<QPushButton>(window, "BB_Insert")->isEnabled());
    QTest::keyClicks(box(window, "DBE_descr"), QStringLiteral("x'y"));
    server.clearRequests();
    ui.answers.enqueue(Interaction::Answer::Yes);
    child<QPushButton>(window, "BB_Save")->click();
    ASSERT_EQ(ui.of("ask").size(), 1);
    EXPECT_EQ(ui.of("ask")[0], QStringLiteral("Insert Record\n\r\n\rSara\n\r\n\r?"));
    QList<P> ops = serverOps();
    ASSERT_GE(ops.size(), 1);
    // Eighteen values, most of them empty, with the typed apostrophe doubled as x''y inside the
    // quoted list. The person's name also appears in the confirmation above.
    EXPECT_EQ(ops[0], P("2831", "'1402/05/09','7','3','','','','','','','','','x''y','','','','','','12'"));
    // After a successful insert the list is reloaded with 2834.
    EXPECT_EQ(ops.value(1).first, QStringLiteral("2834"));
    EXPECT_TRUE(child<QPushButton>(window, "BB_Insert")->isEnabled());

    server.clearRequests();
    child<QPushButton>(window, "BB_update")->click();
    ui.answers.enqueue(Interaction::Answer::Yes);
    child<QPushButton>(window, "BB_Save")->click();
    EXPECT_EQ(ui.of("ask").last(), QStringLiteral("  update Record ? : "));
    ops = serverOps();
    ASSERT_GE(ops.size(), 1);
    // The update starts with the record key 5 and sends the row's stored values back, including
    // the file name p5.jpg, which the form's edit does not change.
    EXPECT_EQ(ops[0], P("2832", "'5','1402/05/01','7','3','2','1','1','','','','9','40','x','','p5.jpg','','1','2','12'"));
}

TEST_F(ImageArchive, UploadPostsTheFileThenListsAndAnEmptyListIsAnError) {
    server.answerRows(2834, {picture(1)});
    server.answerRows(2838, {});
    const QString file = dir.path() + QStringLiteral("/new.jpg");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(jpegOfWidth(4));
    }
    Timages_f window;
    window.show();
    // With no person selected, the upload action stops with a message.
    window.findChild<QAction*>("MN_Insert_Image")->trigger();
    EXPECT_EQ(ui.messages().last(), QStringLiteral(" لطفا شخص انتخاب شود "));
    window.close();

    Timages_f second;
    openOnPerson(second);
    server.clearRequests();
    // The queued path answers the window's file dialog.
    ui.files.enqueue(file);
    second.findChild<QAction*>("MN_Insert_Image")->trigger();
    const QList<Request> requests = server.requests();
    // Exactly two requests: the upload, then the 2838 listing. The empty listing turns into the
    // send-error message and triggers no reload.
    ASSERT_EQ(requests.size(), 2);
    QStringList names;
    for (const auto& part : requests[0].fields)
        names << part.first;
    // The multipart fields must arrive in this order. MyFolder is fixed to MyPicture and CP
    // carries the selected person.
    EXPECT_EQ(names, (QStringList{"File_Name", "CP", "MyFolder", "Param3"}));
    EXPECT_EQ(requests[0].field(QStringLiteral("MyFolder")), QStringLiteral("MyPicture"));
    EXPECT_EQ(requests[0].field(QStringLiteral("CP")), QStringLiteral("7"));
    EXPECT_EQ(requests[1].id(), QStringLiteral("2838"));
    EXPECT_EQ(requests[1].spParam(), QStringLiteral("'7','12'"));
    EXPECT_EQ(ui.messages().last(), QStringLiteral(" خطای ارسال فایل "));
}

TEST_F(ImageArchive, MarkedSheetsTakeEachRowsOwnPictureUpToTen) {
    showOnScrollOff();
    QList<Row> rows;
    for (int id = 1; id <= 11; ++id)
        rows << picture(id, "1");
    server.answerRows(2834, rows);
    Timages_f window;
    openOnPerson(window);
    EXPECT_TRUE(pictureKeys().isEmpty()); // nothing shown on scroll
    SheetOutput output;

    child<QPushButton>(window, "BB_multi_print")->click();
    // Eleven marked rows exceed the limit of ten, so the preview is refused.
    EXPECT_EQ(ui.messages().last(), QStringLiteral(" Selected record up to 10 number  "));
    auto* list = child<DataGrid>(window, "DBG_images");
    // The count is back to 11, which shows the filter the multi-print applies is lifted again
    // after a refusal.
    EXPECT_EQ(list->table()->recordCount(), 11); // the preview's filter is off again

    // Unmark the last: ten remain, the template of ten takes each its row's picture.
    list->table()->last();
    // selectprint1 toggles the mark of the current row, here the eleventh, which leaves ten marked
    // rows.
    window.findChild<QAction*>("selectprint1")->trigger();
    // Marked rows are sky blue, over the money green of every other row.
    EXPECT_EQ(list->backgroundAt(0, 0), skyBlue);
    EXPECT_EQ(list->backgroundAt(10, 0), moneyGreen);
    writeSheet(10);
    server.clearRequests();
    child<QPushButton>(window, "BB_multi_print")->click();
    EXPECT_EQ(output.calls, QStringList{"preview"});
    // Widths 11 to 20 are 10 plus ids 1 to 10, so each slot holds its own row's picture, fetched
    // in row order.
    EXPECT_EQ(output.widths, (QList<int>{11, 12, 13, 14, 15, 16, 17, 18, 19, 20}));
    EXPECT_EQ(pictureKeys(), (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));

    // None marked.
    for (int i = 0; i < 10; ++i) {
        list->table()->first();
        for (int k = 0; k < i; ++k)
            list->table()->next();
        window.findChild<QAction*>("selectprint1")->trigger();
    }
    child<QPushButton>(window, "BB_multi_print")->click();
    EXPECT_EQ(ui.messages().last(), QStringLiteral("No record selected press Alt+F1  to select  "));
}

TEST_F(ImageArchive, AMissingSheetIsMadeFromTheBlankAndNothingShown) {
    // Two marked rows with no template for two pictures. Only the blank Empty.fr3 is present to
    // copy from.
    server.answerRows(2834, {picture(1, "1"), picture(2, "1")});
    const QString folder = dir.path() + QStringLiteral("/FR/Images");
    QDir().mkpath(folder);
    QFile blank(folder + QStringLiteral("/Empty.fr3"));
    ASSERT_TRUE(blank.open(QIODevice::WriteOnly));
    blank.write("<TfrxReport/>");
    blank.close();
    Timages_f window;
    openOnPerson(window);
    SheetOutput output;
    const int before = ui.messages().size();
    child<QPushButton>(window, "BB_multi_print")->click();
    // The missing template is created from the blank under the name for two pictures. Nothing is
    // previewed and no message is added.
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/_2_Images_1_.fr3")));
    EXPECT_TRUE(output.calls.isEmpty());
    EXPECT_EQ(ui.messages().size(), before);
}

TEST_F(ImageArchive, FolderModeReadsOnlyPlainFileNamesInsideThePersonsFolder) {
    const QString root = dir.path() + QStringLiteral("/MyImage");
    const QString folder = root + QStringLiteral("/0-9999/0-99/7");
    QDir().mkpath(folder);
    QImage(14, 6, QImage::Format_RGB32).save(folder + QStringLiteral("/p1.jpg"), "JPG");
    // evil.jpg really exists one level above the person's folder. So the refusal comes from the
    // form of the name, not from a missing file.
    QImage(15, 6, QImage::Format_RGB32).save(root + QStringLiteral("/0-9999/0-99/evil.jpg"), "JPG");
    QDir().mkpath(dir.path() + QStringLiteral("/Temp/images_f"));
    {
        IniFile ini(dir.path() + QStringLiteral("/Temp/images_f/images_f_option.ini"));
        IniFile::Update update(ini);
        // -1 switches folder mode on, and MyImage_Path sets the root. Person 7's folder is then
        // 0-9999/0-99/7 under it.
        ini.writeInteger("Load_Images_Direct_From_Folder", "Enabeld", -1);
        ini.writeString("Load_Images_Direct_From_Folder", "MyImage_Path", root);
        update.commit();
    }
    Row outside = picture(2);
    for (auto& column : outside)
        if (column.first == QLatin1String("nfile"))
            column.second = QStringLiteral("../evil.jpg");
    Row inside = picture(1);
    for (auto& column : inside)
        if (column.first == QLatin1String("nfile"))
            column.second = QStringLiteral("p1.jpg");
    server.answerRows(2834, {inside, outside});
    Timages_f window;
    openOnPerson(window);
    // The last row is current: its name leaves the folder and is not read.
    EXPECT_EQ(ui.messages().last(), QStringLiteral("  عدم وجود فایل  \n\r../evil.jpg"));
    EXPECT_TRUE(child<QLabel>(window, "Img")->isHidden());
    child<DataGrid>(window, "DBG_images")->table()->first();
    // 14 is the width of p1.jpg saved straight into the folder. Together with the empty fetch list
    // below, this shows folder mode never asks /img.
    EXPECT_EQ(child<QLabel>(window, "Img")->pixmap().width(), 14);
    EXPECT_TRUE(pictureKeys().isEmpty());

    // Export writes the shown picture into the person's export folder and opens it.
    window.findChild<QAction*>("MN_Export_Image_1")->trigger();
    const QString exportFolder = dir.path() + QStringLiteral("/Temp/Export_Images/_7_");
    // The export lands in a folder named after the person's code under Temp/Export_Images, and
    // that folder is opened.
    EXPECT_EQ(ui.of("open").last(), exportFolder);
    EXPECT_EQ(QDir(exportFolder).entryList(QDir::Files).size(), 1);
}

TEST_F(ImageArchive, TargetOpensTheSheetFolderAndDesignKeepsTheMarkedRows) {
    showOnScrollOff();
    server.answerRows(2834, {picture(1, "1"), picture(2, "0"), picture(3, "1")});
    writeSheet(1);
    writeSheet(2);
    Timages_f window;
    openOnPerson(window);
    SheetOutput output;
    // With show-on-scroll off, Target fetches only picture 1. It opens the sheet folder and names
    // the one-picture template it will use.
    window.findChild<QAction*>("MN_Print_1_Target")->trigger();
    EXPECT_EQ(ui.of("open").last(), dir.path() + QStringLiteral("/FR/Images"));
    EXPECT_EQ(ui.messages().last(), QStringLiteral(" Use Print File : \n\r\n\r_1_Images_1_.fr3\n\r"));
    EXPECT_EQ(pictureKeys(), QStringList{"1"});

    window.findChild<QAction*>("MN_Print_1_Desgin")->trigger();
    // Design opens the template for the two marked rows.
    EXPECT_EQ(output.calls, QStringList{QStringLiteral("design ") + dir.path() + QStringLiteral("/FR/Images/_2_Images_1_.fr3")});
    // After design the list still shows only the two marked rows, unlike the preview test, where
    // the filter is lifted again.
    EXPECT_EQ(child<DataGrid>(window, "DBG_images")->table()->recordCount(), 2);
}
