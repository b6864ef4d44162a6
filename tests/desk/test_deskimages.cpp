/*
 * Tests the desk's picture page at two levels. The image rules are plain functions called directly
 * with made-up names and values. The DeskImages fixture opens the whole desk form with a scripted
 * server, a picture root folder and queues of user answers and chosen files. Each form test
 * scripts replies for the request ids it expects, acts through buttons, mouse clicks, tab changes
 * or the image page's own methods, and then checks the ids and parameters sent, the files copied
 * or fetched under the person's folder, and the messages shown.
 */
#include "core/base/clientconfig.h"
#include "core/base/helpers.h"
#include "core/base/interaction.h"
#include "core/data/dataset.h"
#include "core/ui/datagrid.h"
#include "desk/internal/deskimages.h"
#include "desk/internal/imagerules.h"
#include "desk/internal/reception_0_f.h"
#include "tests/desk/deskimagefixture.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

using namespace kv;
using namespace kv::test;

namespace {

// planThumbnails keeps each name at its row's index, so a rejected name leaves a gap instead of
// shifting later names; with 20 names, index 14 still holds p15.jpg and moreThanShown is set.
TEST(ImageRules, ThumbnailsTakeTheirRowsPlaceAndStopAtFifteen) {
    const QStringList names{"a.jpg", "b.jpg", "c.jpg", "abc", "e.png"};
    // The existence check reports only b.jpg as missing.
    const ThumbnailPlan plan = planThumbnails(names, [](const QString& n) { return n != u"b.jpg"; });
    EXPECT_EQ(plan.names[0], "a.jpg");
    EXPECT_EQ(plan.names[1], ""); // missing file: the place stays empty
    EXPECT_EQ(plan.names[2], "c.jpg");
    EXPECT_EQ(plan.names[3], ""); // a name of 3 characters is no picture
    EXPECT_EQ(plan.names[4], "e.png");
    EXPECT_FALSE(plan.moreThanShown);

    QStringList twenty;
    for (int i = 1; i <= 20; ++i)
        twenty << QStringLiteral("p%1.jpg").arg(i);
    const ThumbnailPlan many = planThumbnails(twenty, [](const QString&) { return true; });
    EXPECT_TRUE(many.moreThanShown);
    EXPECT_EQ(many.names[14], "p15.jpg");
}

// Only the file's last suffix counts: a dot in a folder name is ignored, two.tar.gz gives gz,
// x.abcde is cut to its first four characters, and case is kept.
TEST(ImageRules, ExtensionIsThePickedFilesOwnSuffixOfAtMostFourCharacters) {
    const QList<std::pair<QString, QString>> cases{
        {"a.b/scan.JPEG", "JPEG"}, {"x.abcde", "abcd"}, {"/tmp/p.png", "png"}, {"/tmp/noext", ""},
        {"/tmp/two.tar.gz", "gz"}};
    for (const auto& [path, ext] : cases)
        EXPECT_EQ(pickedFileExtension(path), ext) << path.toStdString();
}

// A new name needs at least three characters. newPictureValues spreads its nine inputs over 17
// values: 0 at index 0, the date at 1, cp at 2, the third input at 6, the five tooth values at 7
// to 11 in the order given, and the file name at 13.
TEST(ImageRules, NewPictureNameAndTheRegisterValues) {
    EXPECT_FALSE(validNewPictureName("ab"));
    EXPECT_TRUE(validNewPictureName("abc"));
    const QStringList v = newPictureValues({"1402/05/10", "500", "7", "1ç", "UR", "UL", "LL", "LR", "n1.JPEG"});
    ASSERT_EQ(v.size(), 17);
    EXPECT_EQ(v[0], "0");
    EXPECT_EQ(v[1], "1402/05/10");
    EXPECT_EQ(v[2], "500");
    EXPECT_EQ(v[6], "7");
    EXPECT_EQ(v.mid(7, 5), (QStringList{"1ç", "UR", "UL", "LL", "LR"}));
    EXPECT_EQ(v[13], "n1.JPEG");
    // toggledMark turns "1" into "0" and an empty mark into "1".
    EXPECT_EQ(toggledMark("1"), "0");
    EXPECT_EQ(toggledMark(""), "1");
}

class DeskImages : public DeskImageTest {
protected:
    using Rows = QList<QList<std::pair<QString, QString>>>;
    // Builds count unmarked rows for person 500 with ids from 101 and files from p1.png, all with
    // reception refRow; ref_row is the sixth pair, which the filter test edits through index 5.
    static Rows imageRows(int count, const QString& refRow = QStringLiteral("3")) {
        Rows rows;
        for (int i = 1; i <= count; ++i)
            rows.append({{"id_images", QString::number(100 + i)}, {"cp", "500"}, {"nfile", QStringLiteral("p%1.png").arg(i)},
                         {"sdate", "1402/05/10"}, {"ins_t", "10:00"}, {"ref_row", refRow}, {"selected", "0"}});
        return rows;
    }

    // Find the n-th thumbnail label and its mark box by object name, counting from 1.
    QLabel* thumb(QWidget& form, int n) { return child<QLabel>(form, qPrintable(QStringLiteral("Img_%1").arg(n))); }
    QCheckBox* mark(QWidget& form, int n) {
        return child<QCheckBox>(form, qPrintable(QStringLiteral("CB_Img_%1").arg(n)));
    }
};

TEST_F(DeskImages, ShowingTheTabLoadsThePersonsPicturesWithTheMarkAndLeavesGaps) {
    // Three rows are listed but only p1.png and p3.png exist on disk, so the second thumbnail
    // stays hidden.
    server.answerRows(2537, imageRows(3));
    server.answerStatus(2547, "3");
    picture("p1.png");
    picture("p3.png");
    auto form = open();
    child<QTabWidget>(*form, "PageControl")->setCurrentIndex(1);
    // Showing the page sends the list and the count with the same parameters; the count's reply of
    // 3 becomes the page's count mark.
    EXPECT_EQ(sent(), (QList<QPair<QString, QString>>{{"2537", "'500','','0','12'"}, {"2547", "'500','','0','12'"}}));
    EXPECT_EQ(form->imagePage()->imageCountMark(), 3);
    EXPECT_TRUE(thumb(*form, 1)->isVisibleTo(form.get()));
    EXPECT_FALSE(thumb(*form, 2)->isVisibleTo(form.get()));
    EXPECT_TRUE(thumb(*form, 3)->isVisibleTo(form.get()));
    EXPECT_TRUE(mark(*form, 3)->isVisibleTo(form.get()));
    EXPECT_EQ(thumb(*form, 3)->toolTip(), "p3.png");
    // The first row is shown big, with its description.
    EXPECT_TRUE(child<QLabel>(*form, "Img")->isVisibleTo(form.get()));
    EXPECT_TRUE(child<QLabel>(*form, "L_Img_descr")->text().endsWith("      Database : 1402/05/10   10:00   p1.png"))
        << child<QLabel>(*form, "L_Img_descr")->text().toStdString();
    EXPECT_TRUE(form->imagePage()->currentImageFile().endsWith("/500/p1.png"));
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('|').toStdString();

    // A click on the third thumbnail finds its row, ticking its box marks it.
    QTest::mouseClick(thumb(*form, 3), Qt::LeftButton);
    EXPECT_EQ(form->imagePage()->images().value(u"id_images"), "103");
    mark(*form, 3)->click();
    EXPECT_EQ(form->imagePage()->images().value(u"selected"), "1");
    // The marked third row, index 2 in the grid, is painted moneyGreen.
    EXPECT_EQ(child<DataGrid>(*form, "DBG_images")->backgroundAt(2, 0), moneyGreen);
    // Two double-clicks on the first thumbnail leave it unmarked.
    QTest::mouseDClick(thumb(*form, 1), Qt::LeftButton);
    EXPECT_TRUE(mark(*form, 1)->isChecked());
    QTest::mouseDClick(thumb(*form, 1), Qt::LeftButton);
    EXPECT_FALSE(mark(*form, 1)->isChecked());
    EXPECT_EQ(form->imagePage()->images().value(u"selected"), "0");
    EXPECT_EQ(sent().size(), 2); // marks stay on this computer

    // The first page is shown again and the requests are cleared, so the last check covers only
    // what closing the form sends.
    child<QTabWidget>(*form, "PageControl")->setCurrentIndex(0);
    server.clearRequests();
    form->close();
    EXPECT_TRUE(server.requests().isEmpty()) << sentIds().join(',').toStdString();
}

TEST_F(DeskImages, TheReceptionFilterIsDroppedWhenItLeavesNothing) {
    auto form = open();
    // The desk row has ref_row 3 and only the second picture row carries reception 3, so the
    // filter keeps that row alone, id 102.
    DeskTest::fill(form->detailTable(), {"id_hdr", "ref_row"}, {{"120", "3"}});
    auto rows = imageRows(2, "9");
    rows[1][5].second = QStringLiteral("3");
    server.answerRows(2537, rows);
    server.answerStatus(2547, "2");
    form->imagePage()->Load_Reception_Images();
    EXPECT_EQ(deskState().desk_ref_row, 3);
    EXPECT_EQ(form->imagePage()->images().recordCount(), 1);
    EXPECT_EQ(form->imagePage()->images().value(u"id_images"), "102");

    DeskTest::fill(form->detailTable(), {"id_hdr", "ref_row"}, {{"120", "4"}});
    form->imagePage()->Load_Reception_Images();
    EXPECT_EQ(form->imagePage()->images().recordCount(), 2); // nothing of reception 4: all pictures
}

// All 15 thumbnails show, a single message reports the limit, and the cursor stays on the first
// row, id 101.
TEST_F(DeskImages, TwentyRowsShowFifteenThumbnailsAndSaySo) {
    server.answerRows(2537, imageRows(20));
    server.answerStatus(2547, "20");
    for (int i = 1; i <= 20; ++i)
        picture(QStringLiteral("p%1.png").arg(i));
    auto form = open();
    form->imagePage()->Load_Reception_Images();
    for (int n = 1; n <= 15; ++n)
        EXPECT_FALSE(thumb(*form, n)->isHidden()) << n;
    EXPECT_EQ(ui.messages(),
              QStringList{QStringLiteral(" فقط 15 مورد عکس کوچک شده نمایش داده شد و بقیه موارد اسکرول نمایید ")});
    EXPECT_EQ(form->imagePage()->images().value(u"id_images"), "101");
}

// With desk_cp 0 the load stops before any request and shows one message.
TEST_F(DeskImages, NobodyOnTheDeskAsksForAPersonAndSendsNothing) {
    auto form = open();
    deskState().desk_cp = 0;
    form->imagePage()->Load_Reception_Images();
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(" لطفا شخص انتخاب  شود  ")});
}

TEST_F(DeskImages, AddingFromAFileCopiesItWithItsTeethAndRegistersIt) {
    // Tooth numbers are required for local pictures, and the tooth picker is stubbed to return
    // five values; the source sits under a folder with a dot in its name, so the extension must
    // come from the file alone.
    writeConfig({{"Form", "MyImage_Path", root},
                 {"Form", "image_local_need_dental_number", "True"},
                 {"Load_Images_Direct_From_Folder", "Enabeld", "1"},
                 {"Show_Images_AfterScroll_CDS_images", "Enabeld", "1"}});
    stub(QStringLiteral("Ttooth_number_f"),
         [] { openerResults().toothNumbers = ToothNumbers{"1ç", "UL", "UR", "LR", "LL"}; });
    const QString source = dir.path() + QStringLiteral("/in.dir/scan.JPEG");
    QDir().mkpath(dir.path() + QStringLiteral("/in.dir"));
    {
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("picture");
    }
    auto form = open();
    DeskTest::fill(form->detailTable(), {"id_hdr", "ref_row"}, {{"120", "7"}});
    deskState().desk_ref_row = 7;
    // 4215 supplies the new name N500_1, 4213 registers it, then the list and count reload and the
    // upload route answers a new id.
    server.answerRows(4215, {{{"new_file_name", "N500_1"}}});
    server.answerStatus(4213, "1");
    server.answerRows(2537, imageRows(1, "7"));
    server.answerStatus(2547, "1");
    clientConfig().setPort(QStringLiteral("Port_06"), server.url() + QStringLiteral("/upload"));
    server.answerRoute(QStringLiteral("POST"), QUrl(server.url() + QStringLiteral("/upload")).path(),
                       Reply::json(QStringLiteral(R"({"Data":[{"id_images":9}]})")));
    // One Yes for the confirmation and the source path for the file dialog are queued before the
    // click.
    ui.answers.enqueue(Interaction::Answer::Yes);
    ui.files.enqueue(source);
    child<QPushButton>(*form, "BB_add_Image")->click();

    // The copy takes the new name with the source's own extension, JPEG.
    const QString target = Person_Folder_Path(root, 500) + QStringLiteral("/N500_1.JPEG");
    EXPECT_TRUE(QFile::exists(target));
    ASSERT_GE(sent().size(), 2);
    // The name request carries the session values and cp 500.
    EXPECT_EQ(sent()[0], qMakePair(QStringLiteral("4215"), QStringLiteral("'TOK','12','1','2','PC','Machine#IP','mid','500'")));
    EXPECT_EQ(sent()[1].first, "4213");
    const QStringList v = paramValues(sent()[1].second);
    // Registration values start at index 7. The tooth values arrive as UR, UL, LL, LR although the
    // picker returned UL, UR, LR, LL, and reception 7 comes just before them.
    ASSERT_EQ(v.size(), 24);
    EXPECT_EQ(v.mid(7), (QStringList{"0", "1402/05/10", "500", "", "", "", "7", "1ç", "UR", "UL", "LL", "LR", "",
                                     "N500_1.JPEG", "", "", ""}));
    // Reloaded, then the new picture goes on to the image service.
    EXPECT_EQ(sentIds().mid(2), (QStringList{"2537", "2547", ""}));
    // The upload comes last with an empty id, as the list above shows; Sp_params from its tenth
    // comma-separated field onward is the quoted new file name.
    EXPECT_EQ(server.requests().last().path, QUrl(server.url() + QStringLiteral("/upload")).path());
    EXPECT_EQ(server.requests().last().field(QStringLiteral("Sp_params")).section(',', 9), "'N500_1.JPEG'");
    // The extension used is kept in the desk settings, and exactly one question is asked.
    EXPECT_EQ(deskSettings().image_local_format_save, "JPEG");
    EXPECT_EQ(ui.of("ask").size(), 1);
}

// Each case opens a fresh form and varies only the 4215 reply, the tooth stub and the chosen file.
// Each case must fail after that single request with exactly its own message, so nothing is
// registered.
TEST_F(DeskImages, AddingFromAFileStopsWithoutNameTeethOrFile) {
    writeConfig({{"Form", "MyImage_Path", root}, {"Form", "image_local_need_dental_number", "True"}});
    struct Case {
        QString name;
        bool teeth;
        QString file;
        QString message;
    };
    const QString source = dir.path() + QStringLiteral("/x.png");
    QFile(source).open(QIODevice::WriteOnly);
    // The cases are a name that is too short, a name with .. parts, a picker that returns no
    // teeth, and an empty chosen path.
    const QList<Case> cases{
        {"ab", true, source, "No valid name scanner_filename_to_save"},
        {"../../evil", true, source, QStringLiteral(" نام فایل نامعتبر است  \n\r../../evil")},
        {"N500_2", false, source, "No valid image_local_need_dental_number"},
        {"N500_3", true, QString(), "No File Copy"},
    };
    for (const Case& c : cases) {
        stub(QStringLiteral("Ttooth_number_f"), [teeth = c.teeth] {
            if (teeth)
                openerResults().toothNumbers = ToothNumbers{"1ç", "", "", "", ""};
        });
        auto form = open();
        server.clearRequests();
        ui.clear();
        server.answerRows(4215, {{{"new_file_name", c.name}}});
        ui.answers.enqueue(Interaction::Answer::Yes);
        ui.files.enqueue(c.file);
        EXPECT_FALSE(form->imagePage()->Add_Image_From_File()) << c.name.toStdString();
        EXPECT_EQ(sentIds(), QStringList{"4215"}) << c.name.toStdString();
        EXPECT_EQ(ui.messages(), QStringList{c.message}) << c.name.toStdString();
        ui.files.clear();
    }
    // The no-teeth case leaves no copy of x.png under its new name.
    EXPECT_FALSE(QFile::exists(Person_Folder_Path(root, 500) + QStringLiteral("/N500_2.png")));
}

TEST_F(DeskImages, GatheringCopiesOnlyMissingFilesAboveTheirMinimumAndRegistersThem) {
    const QString camera = dir.path() + QStringLiteral("/camera");
    // The camera's jpg minimum is 5000 bytes and its png minimum is 0. The 5000-byte small.jpg
    // stays behind, while the 5001-byte big.jpg and the three-byte a.png are copied. same.png
    // already exists in the target and is skipped.
    writeConfig({{"Form", "MyImage_Path", root},
                 {"Form", "MyImage_Path_all_jpg", "True"},
                 {"Form", "MyImage_Path_all_png", "True"},
                 {"Form", "quenzoscanora_path_a", camera},
                 {"Form", "quenzoscanora_path_a_all_jpg", "True"},
                 {"Form", "quenzoscanora_path_a_all_jpg_size", "5000"},
                 {"Form", "quenzoscanora_path_a_all_png", "True"},
                 {"Form", "quenzoscanora_path_a_all_png_size", "0"},
                 {"Form", "quenzoscanora_path_b", "c:"}});
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    QDir().mkpath(camera);
    const QString from = Person_Folder_Path(camera, 500);
    const QString to = Person_Folder_Path(root, 500);
    ASSERT_FALSE(from.isEmpty());
    ASSERT_FALSE(to.isEmpty());
    write(from + QStringLiteral("/small.jpg"), QByteArray(5000, 'x'));
    write(from + QStringLiteral("/big.jpg"), QByteArray(5001, 'x'));
    write(from + QStringLiteral("/a.png"), "png");
    write(from + QStringLiteral("/same.png"), "new");
    write(to + QStringLiteral("/same.png"), "old");
    auto form = open();
    DeskTest::fill(form->detailTable(), {"id_hdr", "ref_row"}, {{"120", "3"}});
    deskState().desk_ref_row = 3;
    // 2840 answers the count 3 that the message reports; its parameters carry cp 500 and ref_row
    // 3, and 2827's values hold the same pair at index 7.
    server.answerStatus(2827, "1");
    server.answerStatus(2840, "3");
    server.answerRows(2537, imageRows(1));
    server.answerStatus(2547, "1");
    child<QPushButton>(*form, "BB_Refresh_Images")->click();

    EXPECT_TRUE(QFile::exists(to + QStringLiteral("/big.jpg")));
    EXPECT_TRUE(QFile::exists(to + QStringLiteral("/a.png")));
    EXPECT_FALSE(QFile::exists(to + QStringLiteral("/small.jpg"))); // not above its minimum
    QFile same(to + QStringLiteral("/same.png"));
    ASSERT_TRUE(same.open(QIODevice::ReadOnly));
    EXPECT_EQ(same.readAll(), "old"); // never replaced
    EXPECT_EQ(sentIds(), (QStringList{"2827", "2840", "2537", "2547"}));
    EXPECT_EQ(sent()[1].second, "'500','3','0','0','12'");
    EXPECT_EQ(paramValues(sent()[0].second).mid(7, 2), (QStringList{"500", "3"}));
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(" Count  Record  \n\r3\n\r\n\r2840")});

    // Nothing gathered: no count shown, the list reloaded all the same.
    server.clearRequests();
    ui.clear();
    // With 2840 answering 0, the same four requests go out but no count message is shown.
    server.answerStatus(2840, "0");
    child<QPushButton>(*form, "BB_Refresh_Images")->click();
    EXPECT_EQ(sentIds(), (QStringList{"2827", "2840", "2537", "2547"}));
    // (a result of 0 is the server's refusal, which the gateway reports itself)
    EXPECT_FALSE(ui.messages().join('|').contains(QStringLiteral("Count")));
}

TEST_F(DeskImages, DownloadFetchesOnlyTheMissingPicturesWithPlainNames) {
    // A red 8x6 PNG, base64-encoded, is the show route's reply, so the fetched file must hold
    // exactly these bytes.
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    clientConfig().setPort(QStringLiteral("Port_04"), server.url() + QStringLiteral("/show"));
    const QString showPath = QUrl(server.url() + QStringLiteral("/show")).path();
    server.answerRoute(QStringLiteral("POST"), showPath, Reply::raw(png.toBase64()));
    // Of these rows only id 103 is fetched: p2.png is already on disk, and abcd and ../p4.png are
    // not requested.
    server.answerRows(2537, {{{"id_images", "101"}, {"cp", "500"}, {"nfile", "abcd"}},
                             {{"id_images", "102"}, {"cp", "500"}, {"nfile", "p2.png"}},
                             {{"id_images", "103"}, {"cp", "500"}, {"nfile", "p3.png"}},
                             {{"id_images", "104"}, {"cp", "500"}, {"nfile", "../p4.png"}}});
    server.answerStatus(2547, "4");
    picture("p2.png");
    QFile present(Person_Folder_Path(root, 500) + QStringLiteral("/p2.png"));
    // The size is noted to show that the file already present is not rewritten.
    const qint64 presentSize = present.size();
    auto form = open();
    ui.answers.enqueue(Interaction::Answer::Yes);
    child<QPushButton>(*form, "BB_DownLoad")->click();

    EXPECT_EQ(ui.of("ask"), QStringList{QStringLiteral(" مستندات شخص دانلود شود   \n\r\n\rAli Rezaei\n\r\n\r500\n\r\n\r   ? ")});
    const QList<Request> requests = server.requests();
    // Four requests: the list, one fetch, then the list and the count reloaded.
    ASSERT_EQ(requests.size(), 4) << sentIds().join(',').toStdString();
    EXPECT_EQ(requests[0].spParam(), "'500','','0','12'");
    EXPECT_EQ(requests[1].path, showPath);
    const QUrlQuery posted(QString::fromUtf8(requests[1].body));
    EXPECT_EQ(posted.queryItemValue(QStringLiteral("id_images")), "103");
    EXPECT_EQ(posted.queryItemValue(QStringLiteral("cp")), "500");
    EXPECT_EQ(requests[2].id(), "2537");
    EXPECT_EQ(requests[3].id(), "2547");
    QFile fetched(Person_Folder_Path(root, 500) + QStringLiteral("/p3.png"));
    ASSERT_TRUE(fetched.open(QIODevice::ReadOnly));
    EXPECT_EQ(fetched.readAll(), png);
    EXPECT_EQ(present.size(), presentSize);
    EXPECT_FALSE(QFile::exists(root + QStringLiteral("/0-9999/500-599/p4.png")));
    // Told by the download and again by the reloaded list.
    EXPECT_EQ(ui.messages(), QStringList(2, QStringLiteral(" نام فایل تصویر نامعتبر است  \n\r../p4.png")));

    // Answered No: nothing is fetched or reloaded.
    server.clearRequests();
    child<QPushButton>(*form, "BB_DownLoad")->click();
    EXPECT_TRUE(server.requests().isEmpty());
}

// BB_Open_Image does nothing until openImagesWithDefaultProgram is set, then opens the current
// file once. BB_open_with first reports the viewer's path in the program folder; once an empty
// file exists there, it starts one command naming both the viewer and the picture.
TEST_F(DeskImages, OpeningThePictureNeedsBothSwitchesAndTheViewerFile) {
    server.answerRows(2537, imageRows(1));
    server.answerStatus(2547, "1");
    picture("p1.png");
    auto form = open();
    form->imagePage()->Load_Reception_Images();
    const QString file = form->imagePage()->currentImageFile();
    ASSERT_TRUE(QFile::exists(file));

    child<QPushButton>(*form, "BB_Open_Image")->click(); // default-program switch off: nothing
    EXPECT_TRUE(ui.of("open").isEmpty());
    deskSettings().openImagesWithDefaultProgram = true;
    child<QPushButton>(*form, "BB_Open_Image")->click();
    EXPECT_EQ(ui.of("open"), QStringList{file});

    child<QPushButton>(*form, "BB_open_with")->click(); // the viewer is not in the program folder
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(" عدم وجود فایل باز کردن عکس در مسیر  \n\rspecial_program_to_open_Images\n\r") +
                                         clientConfig().programFolder + QStringLiteral("ApixiaViewer_cmd.exe")});
    QFile(clientConfig().programFolder + QStringLiteral("ApixiaViewer_cmd.exe")).open(QIODevice::WriteOnly);
    child<QPushButton>(*form, "BB_open_with")->click();
    ASSERT_EQ(ui.of("start").size(), 1);
    EXPECT_TRUE(ui.of("start")[0].contains(file)) << ui.of("start")[0].toStdString();
    EXPECT_TRUE(ui.of("start")[0].contains(QStringLiteral("ApixiaViewer_cmd.exe")));
}

// Waiting starts a 10-second timer and disables its button. Each tick sends only the count
// request: while the count stays at 1, as at load, the wait goes on. Once it answers 2, the list
// reloads, the count is sent again, the timer stops and the button is enabled.
TEST_F(DeskImages, WaitingReloadsOnceTheCountChangesAndEndsWithTheRefreshOrTheTab) {
    server.answerRows(2537, imageRows(1));
    server.answerStatus(2547, "1");
    auto form = open();
    QTabWidget* tabs = child<QTabWidget>(*form, "PageControl");
    tabs->setCurrentIndex(1);
    auto* wait = child<QPushButton>(*form, "BB_Wait_For_Image");
    auto* timer = form->findChild<QTimer*>(QStringLiteral("Timer_Wait_For_Image"));
    ASSERT_TRUE(timer);
    wait->click();
    EXPECT_TRUE(timer->isActive());
    EXPECT_FALSE(wait->isEnabled());
    EXPECT_EQ(timer->interval(), 10000);

    server.clearRequests();
    // Emitting timeout by name runs one tick without waiting ten seconds.
    QMetaObject::invokeMethod(timer, "timeout"); // same count: keep waiting
    EXPECT_EQ(sentIds(), QStringList{"2547"});
    EXPECT_TRUE(timer->isActive());
    server.clearRequests();
    server.answerStatus(2547, "2");
    server.answerRows(2537, imageRows(2));
    QMetaObject::invokeMethod(timer, "timeout");
    EXPECT_EQ(sentIds(), (QStringList{"2547", "2537", "2547"}));
    EXPECT_FALSE(timer->isActive());
    EXPECT_TRUE(wait->isEnabled());
    EXPECT_EQ(form->imagePage()->imageCountMark(), 2);

    // The refresh button and leaving the page end a wait.
    wait->click();
    child<QPushButton>(*form, "BB_refresh_image")->click();
    EXPECT_FALSE(timer->isActive());
    EXPECT_TRUE(wait->isEnabled());
    wait->click();
    server.clearRequests();
    // Moving to another page also stops the timer and enables the button again.
    tabs->setCurrentIndex(3);
    EXPECT_FALSE(timer->isActive());
    EXPECT_TRUE(wait->isEnabled());
}

} // namespace
