/*
 * Exercises Print_Report's modes against a temporary report folder: per these tests, mode 1
 * previews, 2 opens the designer, 3 prints, 4 opens the folder and names the file, and any other
 * mode does nothing. RecordingOutput installs itself as the report output for its lifetime, so
 * preview, print and design requests become strings in its calls list. RecordingInteraction
 * collects the messages shown and the folders opened. The fixture resets report state around each
 * test and installs an in-memory permission table, which grant fills before Print_Report runs. The
 * last test checks the request Reception_Print_Allowed sends to a fixture server.
 */
#include "core/base/clientconfig.h"
#include "core/base/helpers.h"
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/report/reportengine.h"
#include "core/report/reportsources.h"
#include "core/session/session.h"
#include "core/ui/reportprint.h"
#include "tests/support/fixtureserver.h"
#include "tests/support/recordinginteraction.h"

#include "tests/support/testfiles.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <memory>

using namespace kv;
using kv::test::readFile;
using kv::test::writeFile;

namespace {

// A minimal one-page report with a title band. Written as Empty.fr3 it is the blank that
// Print_Report copies into a missing template, and the preview test expects it to prepare to
// exactly one page.
const QByteArray blankTemplate = R"(<?xml version="1.0" encoding="utf-8" standalone="no"?>
<TfrxReport Version="6.9">
  <TfrxDataPage Name="Data" Height="1000" Width="1000"/>
  <TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" PaperSize="9" LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10">
    <TfrxReportTitle Name="ReportTitle1" Height="40" Top="20" Width="718">
      <TfrxMemoView Name="Memo1" Width="300" Height="20" Text="[Date]"/>
    </TfrxReportTitle>
  </TfrxReportPage>
</TfrxReport>
)";

// Keeps what Print_Report asked of the preview, the printer and the designer.
class RecordingOutput : public ReportOutput {
public:
    // Installs this object as the report output and keeps the one it replaced so the destructor
    // can restore it, so nested instances must be destroyed in reverse order of creation.
    RecordingOutput() : m_previous(setReportOutput(this)) {}
    ~RecordingOutput() override { setReportOutput(m_previous); }

    // Prepares the report as a real preview would, so pages holds the count that would be shown.
    void preview(Report& report) override {
        calls.append(QStringLiteral("preview"));
        pages = int(report.prepare().pages.size());
    }
    // The two strings let the tests see whether reportSettings().allowSelectPrinter reached the
    // printer call.
    void print(Report& report, bool selectPrinter) override {
        calls.append(selectPrinter ? QStringLiteral("print with dialog") : QStringLiteral("print"));
        pages = int(report.prepare().pages.size());
    }
    void design(const QString& templatePath) override {
        calls.append(QStringLiteral("design ") + templatePath);
    }

    // One entry per request, in call order; design entries carry the full template path.
    QStringList calls;
    // Page count of the last prepared report; stays 0 when nothing was previewed or printed.
    int pages = 0;

private:
    ReportOutput* m_previous;
};

class PrintReport : public ::testing::Test {
protected:
    // resetReportState runs first so rights cached by an earlier test's first check do not carry
    // over. The permission table gets its single field c_permission before it is opened and
    // installed.
    void SetUp() override {
        resetReportState();
        output = std::make_unique<RecordingOutput>();
        ASSERT_TRUE(dir.isValid());
        root = dir.path() + QLatin1Char('/');
        folder = root + QStringLiteral("FR/warehouses_f");
        permissions.addField(QStringLiteral("c_permission"));
        permissions.open();
        programState().permissionSet = &permissions;
    }
    void TearDown() override {
        // Destroying the output restores the previous report output before the report state is
        // reset again.
        output.reset();
        resetReportState();
    }

    // Each code becomes one permission record. Codes are compared whole, so 10910 does not grant
    // 1091.
    void grant(std::initializer_list<const char*> codes) {
        for (const char* c : codes)
            permissions.appendRecord({QString::fromLatin1(c)});
    }
    // Every call names the same root, FR and warehouses_f, so the template path is always folder
    // plus /warehouses_f_1.fr3 unless another file is given.
    void call(int mode, const QString& file = QStringLiteral("warehouses_f_1.fr3")) {
        Print_Report(root, QStringLiteral("FR"), QStringLiteral("warehouses_f"), mode, file);
    }

    QTemporaryDir dir;
    QString root;
    QString folder;
    DataSet permissions;
    test::RecordingInteraction ui;
    std::unique_ptr<RecordingOutput> output;
};

} // namespace

// The first call only copies Empty.fr3 into the missing template, with no output and no message.
// Only the second call previews, and FR_All then names the copied file.
TEST_F(PrintReport, FirstCallMakesTheTemplateFromTheBlankOneAndShowsNothing) {
    grant({"1091"});
    writeFile(folder + QStringLiteral("/Empty.fr3"), blankTemplate);
    call(1);
    EXPECT_TRUE(ui.shown.isEmpty());
    EXPECT_TRUE(output->calls.isEmpty());
    EXPECT_EQ(readFile(folder + QStringLiteral("/warehouses_f_1.fr3")), blankTemplate);
    // Exactly these two files exist, hidden ones included, so the copy wrote nothing else.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("Empty.fr3"), QStringLiteral("warehouses_f_1.fr3")}));

    call(1);
    EXPECT_TRUE(ui.shown.isEmpty());
    EXPECT_EQ(output->calls, QStringList{QStringLiteral("preview")});
    EXPECT_EQ(output->pages, 1);
    EXPECT_EQ(FR_All().fileName(), folder + QStringLiteral("/warehouses_f_1.fr3"));
}

// With neither the template nor the blank present, the user is given the missing path and the file
// name to use, and the folder is opened. The folders are created, but the file is not.
TEST_F(PrintReport, WithoutABlankTemplateTheUserIsToldWhereToPutIt) {
    grant({"1091", "1092"});
    call(1);
    const QString path = folder + QStringLiteral("/warehouses_f_1.fr3");
    EXPECT_EQ(ui.messages(),
              (QStringList{QStringLiteral(" No File : ") + path,
                           QStringLiteral(" Use Print File : \n\r\n\rwarehouses_f_1.fr3\n\r")}));
    EXPECT_EQ(ui.of(QStringLiteral("open")), QStringList{folder});
    EXPECT_TRUE(QFileInfo(folder).isDir()); // the folders were made
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(output->calls.isEmpty());
}

// Modes 1 and 3 each show the same refusal, so three calls give one design request and two
// messages.
TEST_F(PrintReport, ADesignOnlyUserMayDesignButNotPreviewOrPrint) {
    grant({"1092", "10910"}); // a longer code does not grant 1091
    writeFile(folder + QStringLiteral("/warehouses_f_1.fr3"), blankTemplate);
    call(2);
    call(1);
    call(3);
    EXPECT_EQ(output->calls,
              QStringList{QStringLiteral("design ") + folder + QStringLiteral("/warehouses_f_1.fr3")});
    EXPECT_EQ(ui.messages(),
              (QStringList{QStringLiteral("No Print_Permission "), QStringLiteral("No Print_Permission ")}));
}

TEST_F(PrintReport, APrintOnlyUserMayNotDesign) {
    grant({"1091"});
    writeFile(folder + QStringLiteral("/warehouses_f_1.fr3"), blankTemplate);
    call(2);
    EXPECT_TRUE(output->calls.isEmpty());
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("No Desgin_Print_Permission ")});
}

// The rights read at the first call hold for the run. After the table is emptied and refilled with
// only 1092, printing still works and designing is still refused.
TEST_F(PrintReport, TheRightsOfTheFirstCheckHoldForTheRunDespiteAReload) {
    grant({"1091"});
    writeFile(folder + QStringLiteral("/warehouses_f_1.fr3"), blankTemplate);
    call(1);
    // The users' rights are reloaded mid-session: design granted, print taken away.
    permissions.emptyDataSet();
    grant({"1092"});
    call(3);
    call(2);
    EXPECT_EQ(output->calls, (QStringList{QStringLiteral("preview"), QStringLiteral("print with dialog")}));
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("No Desgin_Print_Permission ")});
}

// After resetReportState the option allows choosing a printer, so the first print shows the dialog
// and the second, with the option off, does not.
TEST_F(PrintReport, PrintingShowsThePrinterDialogOnlyWhenTheOptionSaysSo) {
    grant({"1091"});
    writeFile(folder + QStringLiteral("/warehouses_f_1.fr3"), blankTemplate);
    call(3);
    reportSettings().allowSelectPrinter = false;
    call(3);
    EXPECT_EQ(output->calls, (QStringList{QStringLiteral("print with dialog"), QStringLiteral("print")}));
    EXPECT_TRUE(ui.shown.isEmpty());
}

// No code is granted, yet the folder opens, so mode 4 needs no permission.
TEST_F(PrintReport, ModeFourOpensTheFolderAndNamesTheFile) {
    writeFile(folder + QStringLiteral("/warehouses_f_1.fr3"), blankTemplate);
    call(4);
    call(7); // any other mode: nothing
    EXPECT_EQ(ui.of(QStringLiteral("open")), QStringList{folder});
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(" Use Print File : \n\r\n\rwarehouses_f_1.fr3\n\r")});
    EXPECT_TRUE(output->calls.isEmpty());
}

// The existing template stays byte for byte, and copyFileNoReplace itself refuses to overwrite it.
TEST_F(PrintReport, AnExistingTemplateIsNeverReplacedByTheBlank) {
    grant({"1091"});
    writeFile(folder + QStringLiteral("/Empty.fr3"), "<TfrxReport/>");
    writeFile(folder + QStringLiteral("/warehouses_f_1.fr3"), blankTemplate);
    call(1);
    EXPECT_EQ(readFile(folder + QStringLiteral("/warehouses_f_1.fr3")), blankTemplate);
    EXPECT_FALSE(copyFileNoReplace(folder + QStringLiteral("/Empty.fr3"),
                                   folder + QStringLiteral("/warehouses_f_1.fr3")));
}

// A template with unclosed tags gives exactly one error naming the file, and nothing is previewed.
TEST_F(PrintReport, ATemplateThatCannotBeReadIsShownAsAnError) {
    grant({"1091"});
    writeFile(folder + QStringLiteral("/warehouses_f_1.fr3"), "<TfrxReport><TfrxReportPage></TfrxReport>");
    call(1);
    EXPECT_TRUE(output->calls.isEmpty());
    ASSERT_EQ(ui.of(QStringLiteral("error")).size(), 1);
    EXPECT_TRUE(ui.of(QStringLiteral("error"))[0].contains(QStringLiteral("warehouses_f_1.fr3")));
}

// Status 1 from operation 2647 means allowed. On a refusal, the server's message is shown to the
// user.
TEST(ReceptionPrintAllowed, AsksOperation2647WithTheSessionPrefix) {
    test::FixtureServer server;
    test::RecordingInteraction ui;
    clientConfig().codingMode = 0;
    clientConfig().setPort(QStringLiteral("Port_01"), server.url());
    LoginSession& session = Login_Session();
    session.sessionToken = QStringLiteral("tok");
    session.userCode = 5;
    session.userCodeText = QStringLiteral("5");
    session.sessionPrefix = QStringLiteral("'tok','5','1','2','PC','Machine#IP','m1'");

    server.answerStatus(2647, QStringLiteral("1"));
    EXPECT_TRUE(Reception_Print_Allowed(15, 0, QStringLiteral("Reception_1_1.fr3")));
    server.answerStatus(2647, QStringLiteral("0"), QStringLiteral("چاپ مجاز نیست"));
    EXPECT_FALSE(Reception_Print_Allowed(16, 0, QStringLiteral("Reception_1_1.fr3")));

    const QList<test::Request> requests = server.requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].id(), QStringLiteral("2647"));
    // The three arguments are appended to the session prefix as quoted values: 15, 0 and the file
    // name give ...'m1','15','0','Reception_1_1.fr3'.
    EXPECT_EQ(requests[0].spParam(),
              QStringLiteral("'tok','5','1','2','PC','Machine#IP','m1','15','0','Reception_1_1.fr3'"));
    EXPECT_EQ(requests[0].field(QStringLiteral("Login_User_Token")), QStringLiteral("tok"));
    EXPECT_EQ(requests[0].field(QStringLiteral("Login_User_cp")), QStringLiteral("5"));
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("چاپ مجاز نیست")});
}
