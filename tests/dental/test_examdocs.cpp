/*
 * Tests the examination documents window TExaminiation_1_F. The window copies a .docx template
 * from Temp/Exam into its TP subfolder, opens that working copy, and uploads the copy's bytes as
 * uppercase hex for one person. SetUp fills the shared person table with four people, writes two
 * .docx templates and one text file, and makes 2705 list a single stored document: id 7 of person
 * 125. Requests are checked by id and by named field. 2701 uploads a new document, 2703 updates a
 * stored one, 2702 deletes, 2706 fetches stored content and 2705 lists a person's documents.
 */
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/data/tableview.h"
#include "core/session/maintables.h"
#include "core/session/optionfiles.h"
#include "core/ui/datagrid.h"
#include "dental/internal/examiniation_1_f.h"
#include "tests/dental/dentalfixture.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>

using namespace kv;
using P = QPair<QString, QString>;
using kv::test::Reply;
using kv::test::Row;

namespace {

// Written into each template file; the upload test expects the upload's cfile to be exactly these
// six bytes as uppercase hex.
const QByteArray templateBytes("PK\x03\x04\x00\xff", 6);

class ExamDocuments : public test::DentalTest {
protected:
    void SetUp() override {
        DentalTest::SetUp();
        // Chosen so that search 123 matches code 123 and person 6 through file number 123, and
        // search ali matches person 6 by name and person 7 by father.
        fill(mainTables().CDS_per, {"cp", "np", "father", "nid", "unid", "mobil", "num"},
             {{"125", "Sara Ahmadi", "", "", "", "", "9"},
              {"123", "Reza", "", "", "", "", "1"},
              {"6", "Ali Karimi", "", "", "", "", "123"},
              {"7", "Mina", "Ali", "", "", "", ""}});
        // The templates sit in the fixture's temporary folder; notes.txt is there so the template
        // list can be seen to leave out files that are not .docx.
        examFolder = dir.path() + QStringLiteral("/Temp/Exam");
        QDir().mkpath(examFolder);
        for (const char* name : {"Intake.docx", "ABCform.docx", "notes.txt"}) {
            QFile f(examFolder + "/" + name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(templateBytes);
        }
        server.answerRows(2705, {stored("7", "125", "Intake.docx")});
    }
    // A stored document row of the 2705 list, always dated 1402/01/02.
    static Row stored(const char* id, const char* cp, const char* nfile) {
        return Row{{"id_file", id}, {"nfile", nfile}, {"cp", cp}, {"sdate", "1402/01/02"}};
    }
    // The selected person is set first because the window lists that person's documents as it
    // opens.
    std::unique_ptr<TExaminiation_1_F> openFor(int cp) {
        programState().selected_cp = cp;
        auto w = std::make_unique<TExaminiation_1_F>();
        w->show();
        return w;
    }
    // The name must match exactly one list item, and making it current is what Insert copies.
    static void pickTemplate(QWidget& w, const QString& name) {
        auto* list = w.findChild<QListWidget*>("FileListBox_Temp");
        const auto found = list->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        list->setCurrentItem(found.first());
    }
    // Keeps every recorded request with the given id in sending order, so its named fields can be
    // read, which the id and text pairs of sent() do not give.
    QList<kv::test::Request> requestsOf(const char* id) const {
        QList<kv::test::Request> out;
        for (const auto& r : server.requests())
            if (r.id() == QLatin1String(id))
                out << r;
        return out;
    }
    QString examFolder;
};

} // namespace

TEST_F(ExamDocuments, ShowingListsTheTemplatesAndThePersonsDocuments) {
    // TP is removed first to show that opening creates it again.
    QDir(examFolder + "/TP").removeRecursively();
    auto w = openFor(125);
    // The person code is sent alone, without session prefix or quotes.
    EXPECT_EQ(sent(), (QList<P>{P{"2705", "125"}})); // the code goes bare
    EXPECT_TRUE(QFileInfo(examFolder + "/TP").isDir());
    // Templates come sorted and notes.txt is left out; the filter abc matches ABCform regardless
    // of letter case, and clearing it lists both again.
    EXPECT_EQ(w->templateNames(), (QStringList{"ABCform.docx", "Intake.docx"}));
    auto* filter = w->findChild<QLineEdit*>("E_Search_File_Name");
    QTest::keyClicks(filter, "abc");
    EXPECT_EQ(w->templateNames(), QStringList{"ABCform.docx"});
    filter->clear();
    EXPECT_EQ(w->templateNames(), (QStringList{"ABCform.docx", "Intake.docx"}));
    EXPECT_EQ(w->documents()->recordCount(), 1);

    // Switching tabs and closing sends nothing and shows nothing, keeps the person, and writes the
    // window's location and size file.
    server.clearRequests();
    auto* pages = w->findChild<QTabWidget*>("PC");
    pages->setCurrentIndex(1);
    pages->setCurrentIndex(0);
    w->close();
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_TRUE(ui.shown.isEmpty());
    EXPECT_EQ(programState().selected_cp, 125);
    EXPECT_TRUE(QFileInfo::exists(windowLocationSizePath("Examiniation_1_F")));
}

TEST_F(ExamDocuments, ANewDocumentIsOpenedAndUploadedForItsOwnPerson) {
    auto w = openFor(125);
    pickTemplate(*w, "Intake.docx");
    ui.answers.enqueue(Interaction::Answer::Yes);
    click(*w, "BB_Insert");
    // The confirmation names the picked template.
    EXPECT_EQ(ui.of("ask"), QStringList{"    Add New file ?    Intake.docx"});
    const QString path = w->workingCopy().path;
    // The working copy is named TP/<person>_<digits>_<template>, here 125_…_Intake.docx.
    EXPECT_TRUE(QRegularExpression("^" + QRegularExpression::escape(examFolder) + "/TP/125_\\d+_Intake\\.docx$")
                    .match(path)
                    .hasMatch())
        << path.toStdString();
    EXPECT_EQ(ui.of("open"), QStringList{path});
    EXPECT_TRUE(w->findChild<QPushButton*>("BB_Save")->isEnabled());

    // Another person is picked before the upload: the document stays the first one's.
    auto* search = w->findChild<QLineEdit*>("E_Search_Per");
    QTest::keyClicks(search, "Mina");
    auto* grid = w->findChild<DataGrid*>("DBG_Per");
    ASSERT_TRUE(grid->isVisible());
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(programState().selected_cp, 7);

    server.clearRequests();
    server.answerStatus(2701, "8");
    ui.answers.enqueue(Interaction::Answer::Yes);
    click(*w, "BB_Save");
    // Exactly one upload goes out, and it carries cp 125, the person the copy was made for, not
    // the newly selected 7.
    const auto uploads = requestsOf("2701");
    ASSERT_EQ(uploads.size(), 1);
    EXPECT_EQ(uploads[0].field("cp"), "125");
    // The content is the file's bytes as uppercase hex; nfile is the template name and pfile the
    // working copy's path.
    EXPECT_EQ(uploads[0].field("cfile"), QString::fromLatin1(templateBytes.toHex().toUpper()));
    EXPECT_EQ(uploads[0].field("nfile"), "Intake.docx");
    EXPECT_EQ(uploads[0].field("pfile"), path);
    EXPECT_EQ(ui.messages().last(), "(: Saved Successfully ");
    // After success the working copy is forgotten, Save is disabled, and the list is fetched for
    // the person now selected, 7.
    EXPECT_TRUE(w->workingCopy().path.isEmpty());
    EXPECT_FALSE(w->findChild<QPushButton*>("BB_Save")->isEnabled());
    EXPECT_EQ(sent().last(), (P{"2705", "7"}));
}

TEST_F(ExamDocuments, AStoredDocumentComesBackByteForByteAndGoesUpUnderItsKey) {
    auto w = openFor(125);
    // The fetched content arrives as hex text and is written to the working copy as the bytes it
    // encodes, then opened.
    server.answerText(2706, "504B03040AFF");
    ui.answers.enqueue(Interaction::Answer::Yes);
    click(*w, "BB_update");
    EXPECT_EQ(ui.of("ask"), QStringList{"  Update Record :  7  ?     Please Wait...."});
    const auto fetches = requestsOf("2706");
    ASSERT_EQ(fetches.size(), 1);
    EXPECT_EQ(fetches[0].field("id_file"), "7");
    const QString path = w->workingCopy().path;
    ASSERT_EQ(ui.of("open"), QStringList{path});
    QFile copy(path);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray::fromHex("504B03040AFF"));
    copy.close();
    EXPECT_EQ(w->workingCopy().id_file, 7);
    // The wait label is cleared once the fetch is done.
    EXPECT_EQ(w->findChild<QLabel*>("L_Wait")->text(), "");

    server.answerStatus(2703, "7");
    ui.answers.enqueue(Interaction::Answer::Yes);
    // The update goes out as 2703 under key 7 with the file's bytes hex-encoded again, so an
    // unchanged copy sends back the fetched text, and no new upload is made.
    w->findChild<QAction*>("Edit1")->trigger(); // "Update" uploads like "Save"
    const auto updates = requestsOf("2703");
    ASSERT_EQ(updates.size(), 1);
    EXPECT_EQ(updates[0].field("id_file"), "7");
    EXPECT_EQ(updates[0].field("cfile"), "504B03040AFF");
    EXPECT_TRUE(requestsOf("2701").isEmpty());
}

TEST_F(ExamDocuments, AFetchThatBringsNoFileOrAnUnsafeNameWritesNothing) {
    const struct {
        const char* nfile;
        const char* answer;
        bool fetched;
    } cases[] = {{"Intake.docx", "0", true}, {"Intake.docx", "ABC", true}, {"../run.sh", "504B", false}};
    for (const auto& c : cases) {
        server.answerRows(2705, {stored("7", "125", c.nfile)});
        server.answerText(2706, c.answer);
        // Each case opens a fresh window after its answers are set, since opening loads the list.
        auto w = openFor(125);
        server.clearRequests();
        ui.clear();
        ui.answers.enqueue(Interaction::Answer::Yes);
        click(*w, "BB_update");
        // Each case ends with one message, nothing opened, nothing written in TP or beside the
        // folder, and Save still off.
        EXPECT_EQ(requestsOf("2706").size(), c.fetched ? 1 : 0) << c.nfile;
        EXPECT_EQ(ui.messages().size(), 1) << c.answer;
        EXPECT_TRUE(ui.of("open").isEmpty());
        EXPECT_TRUE(w->workingCopy().path.isEmpty());
        EXPECT_FALSE(w->findChild<QPushButton*>("BB_Save")->isEnabled());
        EXPECT_TRUE(QDir(examFolder + "/TP").entryList(QDir::Files).isEmpty());
        EXPECT_FALSE(QFileInfo::exists(examFolder + "/run.sh"));
        w->close();
    }
}

TEST_F(ExamDocuments, UploadNeedsAWorkingCopyAndDeleteReloadsTheRowsPerson) {
    auto w = openFor(125);
    // Save1 with no working copy only reports the empty file name.
    w->findChild<QAction*>("Save1")->trigger();
    EXPECT_EQ(ui.messages(), QStringList{" Exam_File_Name is Empty"});
    pickTemplate(*w, "ABCform.docx");
    ui.answers.enqueue(Interaction::Answer::Yes);
    click(*w, "BB_Insert");
    const QString path = w->workingCopy().path;
    // Removing the copy after Insert makes Save report the missing path and send nothing.
    QFile::remove(path);
    ui.clear();
    server.clearRequests();
    click(*w, "BB_Save");
    EXPECT_EQ(ui.messages(), QStringList{"Not Exit " + path});
    EXPECT_TRUE(sent().isEmpty());

    server.answerStatus(2702, "1");
    ui.answers.enqueue(Interaction::Answer::Yes);
    click(*w, "BB_Del");
    EXPECT_EQ(ui.of("ask").last(), "  Delete Record :  7  ?   ");
    // Deleting row 7 sends its key with '1' and '12', then lists person 125 again.
    EXPECT_EQ(sent(), (QList<P>{P{"2702", "'7','1','12'"}, P{"2705", "125"}}));
    EXPECT_EQ(ui.messages().last(), "(: Deleted Successfully ");
}

TEST_F(ExamDocuments, AFailedExchangeIsSaidInTheUsersWords) {
    const struct {
        const char* what;
        Reply reply;
        const char* said;
    } cases[] = {
        {"error status", Reply::status(500), " سرور به درخواست با خطا پاسخ داد \n\r\n\rHTTP/1.1 500"},
        {"not JSON", Reply::text("<html>"),
         " پاسخ سرور خوانده نشد \n\r\n\rThe server's answer cannot be read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ui.clear();
        // Each case makes both the list load on opening and the later upload fail, which is why
        // exactly two errors are expected.
        server.answer(2705, c.reply); // the list as the window opens
        auto w = openFor(125);
        server.answerRows(2705, {stored("7", "125", "Intake.docx")});
        pickTemplate(*w, "Intake.docx");
        ui.answers.enqueue(Interaction::Answer::Yes);
        click(*w, "BB_Insert");
        server.answer(2701, c.reply); // the upload
        ui.answers.enqueue(Interaction::Answer::Yes);
        click(*w, "BB_Save");
        ASSERT_EQ(requestsOf("2701").size(), 1);
        const QStringList errors = ui.of("error");
        ASSERT_EQ(errors.size(), 2) << errors.join(" | ").toStdString();
        for (const QString& error : errors)
            EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.said))) << error.toStdString();
        // A failed upload keeps the working copy so it can be uploaded again.
        EXPECT_FALSE(w->workingCopy().path.isEmpty()); // kept, to be uploaded again
        w->close();
        server.clearRequests();
    }
}

TEST_F(ExamDocuments, ThePersonFilterIsTheWindowsOwn) {
    // With no person, opening sends nothing, the document list is empty, and Insert shows nothing
    // at all.
    auto w = openFor(0);
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(w->documents()->recordCount(), 0);
    click(*w, "BB_Insert"); // no person: nothing at all
    EXPECT_TRUE(ui.shown.isEmpty());
    auto* search = w->findChild<QLineEdit*>("E_Search_Per");
    // Reads the person codes left after the window's own filter.
    auto codes = [&w] {
        QStringList out;
        const DataSet& t = w->persons()->table();
        for (int r = 0; r < t.recordCount(); ++r)
            out << t.valueAt(r, t.fieldIndex(u"cp"));
        return out;
    };
    QTest::keyClicks(search, "123");
    // Digits match the code 123 and the file number 123 of person 6.
    EXPECT_EQ(codes(), (QStringList{"123", "6"}));
    search->clear();
    QTest::keyClicks(search, "ali");
    // Letters match person 6 by name and person 7 by father, case-insensitively.
    EXPECT_EQ(codes(), (QStringList{"6", "7"}));
    EXPECT_TRUE(w->findChild<DataGrid*>("DBG_Per")->isVisible());
    // The filter is applied to the window's own copy, so the shared table keeps all four rows, and
    // clearing the search restores four and hides the grid.
    EXPECT_EQ(mainTables().CDS_per.recordCount(), 4); // the shared list is not filtered
    search->clear();
    EXPECT_EQ(codes().size(), 4);
    EXPECT_FALSE(w->findChild<DataGrid*>("DBG_Per")->isVisible());
}
