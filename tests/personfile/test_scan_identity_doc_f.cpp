#include "core/base/inifile.h"
#include "core/ui/datagrid.h"
#include "demo/server/devicestandins.h"
#include "personfile/internal/scan_identity_doc_f.h"
#include "tests/personfile/personfilefixture.h"

#include <QDirIterator>
#include <QImage>
#include <QPushButton>

using namespace kv;
using namespace kv::test;
using kv::loopback::cardScanPath;

namespace {

const QString prefix = QStringLiteral("'TOK','12','1','2','PC','Machine#IP','mid'");

class CardScanning : public PersonFileTest {
protected:
    void SetUp() override {
        PersonFileTest::SetUp();
        Login_Session().sessionPrefix = prefix;
        root = dir.path() + QStringLiteral("/img");
        QDir().mkpath(root);
        // The temp folder must exist for the size file checked after closing the window.
        QDir().mkpath(dir.path() + QStringLiteral("/Temp/_1066_scan_identity_doc_f"));
        IniFile setting(T_1066_scan_identity_doc_f::settingFilePath());
        setting.writeString("Form", "scan_web_service_link",
                            QStringLiteral("http://127.0.0.1:%1").arg(server.port()) + QLatin1String(cardScanPath));
        setting.writeString("Form", "MyImage_Path", root);
        // The switches use three spellings, "0", "True" and "-1"; the tests below rely on new
        // copies being off and copies to the main root being on.
        setting.writeString("Form", "CB_New_Copy_Profile", "0");
        setting.writeString("Form", "CB_New_Copy_Doc", "0");
        setting.writeString("Form", "CB_Copy_Profile_To_main_root", "True");
        setting.writeString("Form", "CB_Copy_Doc_To_main_root", "-1");
        server.setHandler(kv::loopback::deviceStandIn);
    }
    void TearDown() override {
        Login_Session().sessionPrefix.clear();
        programState().patient_nid.clear();
        PersonFileTest::TearDown();
    }
    // pp_path varies per test, the document picture has its own folder, and sub_path names the
    // shared folder that copies go to.
    static Row found(const char* ppPath) {
        return Row{{"cp", "6"},           {"np", "Maryam"},      {"pp_path", ppPath},  {"pp_filename", "pp.jpg"},
                   {"pd_path", "0-9999/0-99/6/doc"},  {"pd_filename", "pd.jpg"}, {"next_filename", "_2.jpg"},
                   {"sub_path", "all"}};
    }
    QList<P> operations() const {
        QList<P> out;
        // Requests without an id are the device calls, not server operations.
        for (const auto& r : server.requests())
            if (!r.id().isEmpty())
                out << P{r.id(), r.spParam()};
        return out;
    }
    QStringList filesUnder(const QString& folder) const {
        QStringList out;
        QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            out << it.next().mid(folder.size() + 1);
        out.sort();
        return out;
    }
    static QString withPrefix(const QString& values) { return prefix + u',' + values; }
    QString root;
};

} // namespace

// A found person gets one record per picture, each naming its file, and four files: one per person
// folder and one per picture in "all".
TEST_F(CardScanning, ARegisteredPersonGetsBothPicturesFiledAsJpeg) {
    server.answerRows(4241, {found("0-9999/0-99/6")});
    server.answerStatus(4243, "1");
    T_1066_scan_identity_doc_f window;
    window.show();
    child<QPushButton>(window, "BB_Scan")->click();
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join(u'|').toStdString();
    EXPECT_EQ(box(window, "E_nid")->text(), QStringLiteral("0012345678"));
    EXPECT_EQ(programState().patient_nid, QStringLiteral("0012345678"));
    EXPECT_EQ(programState().selected_cp, 6);
    EXPECT_EQ(operations(),
              (QList<P>{P{"4241", withPrefix("'0012345678','1'")},
                        P{"4243", withPrefix("'','6','','','','','','','','','','_4243_','','pp.jpg',''")},
                        P{"4243", withPrefix("'','6','','','','','','','','','','_4243_','','pd.jpg',''")}}));
    const QStringList files = filesUnder(root);
    for (const char* f : {"0-9999/0-99/6/pp.jpg", "0-9999/0-99/6/doc/pd.jpg", "all/pp.jpg", "all/pd.jpg"}) {
        ASSERT_TRUE(files.contains(QLatin1String(f))) << f;
        QFile in(root + u'/' + QLatin1String(f));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        // FF D8 are the JPEG start bytes, showing the pictures were written as JPEG.
        EXPECT_TRUE(in.readAll().startsWith("\xFF\xD8")) << f;
    }
    // The national code must not reach the log.
    EXPECT_FALSE(logText().contains(QStringLiteral("0012345678")));

    // A second scan leaves the folder as it was without the new-copy switch.
    server.clearRequests();
    // Only the search is sent again; no picture is recorded or rewritten.
    child<QPushButton>(window, "BB_Scan")->click();
    EXPECT_EQ(filesUnder(root), files);
    EXPECT_EQ(operations().size(), 1);
}

// Codes of nine and eleven characters are refused before any search, yet the card's name and
// picture are still shown.
TEST_F(CardScanning, ACodeThatIsNotTenCharactersLongSearchesNothing) {
    server.setHandler({});
    for (const char* code : {"001234567", "00123456789"}) {
        // With the device handler cleared, this route supplies a card answer carrying the code
        // under test.
        server.answerRoute("GET", cardScanPath, Reply::raw(kv::loopback::standInCardAnswer(QLatin1String(code))));
        T_1066_scan_identity_doc_f window;
        window.show();
        server.clearRequests();
        ui.clear();
        child<QPushButton>(window, "BB_Scan")->click();
        EXPECT_TRUE(operations().isEmpty()) << code;
        ASSERT_EQ(ui.messages().size(), 1);
        EXPECT_TRUE(ui.messages()[0].endsWith(QStringLiteral("NationalNumber")));
        EXPECT_EQ(box(window, "E_Fname")->text(), QStringLiteral("مریم"));
        EXPECT_FALSE(window.pictureData(0).isEmpty());
        window.close();
    }
    EXPECT_TRUE(filesUnder(root).isEmpty());
}

TEST_F(CardScanning, AnUnknownPersonIsRegisteredOnlyAfterYes) {
    // The person form is stubbed, so opening it only records its name in opened.
    stubForm(QStringLiteral("Tper_ui_fast_f"));
    server.answerRows(4241, {});
    T_1066_scan_identity_doc_f window;
    window.show();
    child<QPushButton>(window, "BB_Scan")->click(); // answered No
    EXPECT_EQ(operations(), (QList<P>{P{"4241", withPrefix("'0012345678','1'")}}));
    EXPECT_TRUE(filesUnder(root).isEmpty());
    EXPECT_TRUE(opened.isEmpty());

    server.clearRequests();
    // The first search comes back empty and the one after registering finds person 6, as the
    // expected order below requires.
    server.answer(4241, Reply::json(rowsJson({})));
    server.queueAnswer(4241, Reply::json(rowsJson({found("0-9999/0-99/6")})));
    server.answerStatus(4242, "6");
    ui.answers.enqueue(Interaction::Answer::Yes);
    child<QPushButton>(window, "BB_Scan")->click();
    ASSERT_GE(operations().size(), 3);
    // Registration sends the card's full name, first and last name, the code, the two dates and a
    // fixed note.
    EXPECT_EQ(operations()[1],
              (P{"4242", withPrefix("'مریم احمدی','مریم','احمدی','علی','0012345678','','','1370/04/12','1408/04/12',"
                                    "'','insert from scan  4242'")}));
    EXPECT_EQ(operations()[2], (P{"4241", withPrefix("'0012345678','1'")}));
    EXPECT_EQ(opened, QStringList{"Tper_ui_fast_f"});
    EXPECT_EQ(programState().person_cp_to_edit, 6);
    EXPECT_TRUE(filesUnder(root).contains(QStringLiteral("0-9999/0-99/6/pp.jpg")));
}

// A person folder of "../x" lies outside the root: the card picture is neither written nor copied,
// while the document picture is still filed.
TEST_F(CardScanning, AFolderOutsideThePictureRootGetsNothingWritten) {
    server.answerRows(4241, {found("../x")});
    T_1066_scan_identity_doc_f window;
    window.show();
    child<QPushButton>(window, "BB_Scan")->click();
    EXPECT_FALSE(QFile::exists(dir.path() + QStringLiteral("/x/pp.jpg")));
    QStringList files = filesUnder(root);
    EXPECT_FALSE(files.contains(QStringLiteral("all/pp.jpg")));
    EXPECT_TRUE(files.contains(QStringLiteral("0-9999/0-99/6/doc/pd.jpg")));
    // Only the card picture was recorded.
    int recorded = 0;
    for (const P& p : operations())
        recorded += p.first == QLatin1String("4243");
    EXPECT_EQ(recorded, 1);
}

// Enter searches only when the box holds ten characters; a hit sets the person to edit, and
// closing writes the size file without another request.
TEST_F(CardScanning, EnterInTheCodeBoxSearchesOnlyTenDigits) {
    server.answerRows(4241, {found("0-9999/0-99/6")});
    T_1066_scan_identity_doc_f window;
    window.show();
    QLineEdit* nid = box(window, "E_nid");
    nid->setText(QStringLiteral("12345"));
    enter(nid);
    EXPECT_TRUE(operations().isEmpty());
    nid->setText(QStringLiteral("0000000001"));
    enter(nid);
    EXPECT_EQ(operations(), (QList<P>{P{"4241", withPrefix("'0000000001','1'")}}));
    EXPECT_EQ(programState().person_cp_to_edit, 6);
    EXPECT_FALSE(logText().contains(QStringLiteral("0000000001")));
    window.close();
    EXPECT_EQ(operations().size(), 1);
    EXPECT_TRUE(QFile::exists(dir.path() + QStringLiteral("/Temp/_1066_scan_identity_doc_f/_1066_scan_identity_doc_f_size.ini")));
}

// Without its setting file, create shows one message and returns no window.
TEST_F(CardScanning, WithoutItsSettingFileTheWindowIsNotMade) {
    QFile::remove(T_1066_scan_identity_doc_f::settingFilePath());
    EXPECT_EQ(T_1066_scan_identity_doc_f::create(nullptr), nullptr);
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages()[0].startsWith(QStringLiteral("No File \n\r")));
}

// An empty document file name stops after the card picture is filed, with a not-found message.
TEST_F(CardScanning, TheCardPictureNeedsItsOwnFileName) {
    Row row = found("0-9999/0-99/6");
    for (auto& [name, value] : row)
        if (name == QLatin1String("pd_filename"))
            value.clear();
    server.answerRows(4241, {row});
    T_1066_scan_identity_doc_f window;
    window.show();
    child<QPushButton>(window, "BB_Scan")->click();
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(" شخص پیدا نشده است ")});
    EXPECT_EQ(filesUnder(root), (QStringList{"0-9999/0-99/6/pp.jpg", "all/pp.jpg"}));
}
