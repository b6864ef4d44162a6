/*
 * Drives the button launcher window Tbutton_f inside an MDI area that each test builds. Every test
 * gets a temporary program folder, a fixture server on Port_01, a logged-in user and a one-column
 * permission set installed as the program's permission source. Tests write the launcher's option
 * file with optionFile and open the window through Show_button_f. They then click its fifteen
 * numbered and thirty-two fixed buttons, and read what the recording interaction captured, which
 * forms opened and what the file holds after the window closes. hold swaps the held codes before
 * opening or between clicks, since a click checks the set as it then stands.
 */
#include "core/base/clientconfig.h"
#include "core/base/errors.h"
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/session/session.h"
#include "core/session/maintables.h"
#include "core/shell/buttonlauncher.h"
#include "core/ui/openers.h"
#include "tests/support/fixtureserver.h"
#include "tests/support/modalwindows.h"
#include "tests/support/recordinginteraction.h"

#include "tests/support/testfiles.h"
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <set>

using namespace kv;
using kv::test::FixtureServer;
using kv::test::flushDeletes;
using kv::test::readFile;
using kv::test::writeFile;

namespace {

// The name of the first modal window that `action` brings up (it is then closed).
QString runClosingModal(const std::function<void()>& action) {
    // Only the object name of the modal is kept. An empty result means no modal appeared while the
    // action ran.
    QString seen;
    test::runClosingModal(action, [&](QWidget* modal) { seen = modal->objectName(); });
    return seen;
}

// The defaults describe a button in a file the launcher writes itself: visible, with the default
// tag and no caption or glyph. An empty hint is filled in by optionFile as B plus the button
// number.
struct ButtonText {
    bool visible = true;
    QString tag = "919191";
    QString caption;
    QString hint;
    QString glyph;
};

// An option file as the launcher writes it.
QByteArray optionFile(int top, int left, int height, int width, const QString& changeSize,
                      const QString& strip, const std::map<int, ButtonText>& buttons = {}) {
    // Builds the file text section by section in the exact order and spelling the launcher writes.
    // The written file can then be compared byte for byte, and a file fed to the launcher looks
    // like one it wrote.
    QString text = QStringLiteral("[Form]\nTop=%1\nLeft=%2\nHeight=%3\nWidth=%4\n")
                       .arg(top)
                       .arg(left)
                       .arg(height)
                       .arg(width);
    text += "[Change_Form_Size_button_f]\nEnabled=" + changeSize + "\n";
    text += "[ScrollBox_Buttons]\nVisible=" + strip + "\n";
    // All fifteen button sections are always written, whether or not the caller gave one. For
    // example, buttons {2, ceiling} makes sections 1 and 3 to 15 from the defaults.
    for (int n = 1; n <= 15; ++n) {
        const auto it = buttons.find(n);
        ButtonText b = it == buttons.end() ? ButtonText{} : it->second;
        if (b.hint.isEmpty())
            b.hint = QStringLiteral("B%1").arg(n);
        // Visible is written as -1 or 0. The last key of each section is the button number itself,
        // whose value is a line of fifty-one dashes. Because of the second arg call with several
        // strings, the tag, caption and other strings are substituted in one pass, so a value
        // containing %n is not reread.
        text += QStringLiteral(
                    "[BitBtn_%1]\nVisible=%2\nTag=%3\nCaption=%4\nHint=%5\nGlyph_File_Name=%6\n%1=%7\n")
                    .arg(n)
                    .arg(b.visible ? "-1" : "0", b.tag, b.caption, b.hint, b.glyph, QString(51, '-'));
    }
    return text.toUtf8();
}

// Members are built in declaration order, so the temporary folder exists before SetUp points the
// program folder at it. The fixture server is up before its URL is stored as Port_01, and the main
// widget outlives nothing that refers to it.
class LauncherTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A trailing slash is added because the code that uses programFolder appends relative
        // paths such as Temp/button_f directly to it.
        clientConfig().programFolder = dir.path() + QLatin1Char('/');
        clientConfig().setPort(QStringLiteral("Port_01"), server.url());
        // The deposit window opens only with its config file; the laboratory says when it lacks its own.
        test::writeFile(dir.path() + "/Temp/deposit_f/_1012_deposit_f_Config.ini", "[Form]\r\n");
        // Both config files are written before any window can open, so opening the deposit or
        // laboratory window finds its file. Without them, those windows report the missing file
        // and the message checks would see it.
        test::writeFile(dir.path() + "/Temp/den_lab_f/_1021_den_lab_f_Config.ini", "[Form]\r\n");
        // User code 12 with text and token gives a logged-in session. The no-permission messages
        // that tests compare still show no user text after "for user".
        LoginSession& s = Login_Session();
        s.userCode = 12;
        s.userCodeText = QStringLiteral("12");
        s.sessionToken = QStringLiteral("TOKEN-12");

        // The shared tables link their own permission set when they are first
        // made (a window opened here may make them): make them before ours is put in place.
        mainTables();
        // The single field c_permission holds one code per record. hold fills it with one record
        // per code.
        permissions.addField(QStringLiteral("c_permission"));
        permissions.open();
        programState().permissionSet = &permissions;

        // The size of 1300 by 700 leaves room for the launcher's 1152-wide default and the 1160 to
        // 1180 widths used in option files. setFormHost then makes every opened form a subwindow
        // of this area.
        main.resize(1300, 700);
        area = new QMdiArea(&main);
        auto* layout = new QVBoxLayout(&main);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(area);
        main.show();
        setFormHost(area);
    }

    // terminating is reset for the next test, which shares programState. Closing all subwindows
    // and flushing deferred deletes lets the launcher write its option file and frees every form
    // before the host is cleared.
    void TearDown() override {
        programState().terminating = false; // the launcher's file stays as the test left it
        area->closeAllSubWindows();
        flushDeletes();
        setFormHost(nullptr);
    }

    // Replaces rather than adds to the held codes. For example, hold({"1022"}) after
    // hold({"1042"}) leaves only 1022, which is how AConfiguredButtonOpensItsFormOnlyForAHolder
    // withdraws a permission.
    void hold(std::initializer_list<const char*> codes) {
        permissions.emptyDataSet();
        for (const char* code : codes)
            permissions.appendRecord({QString::fromLatin1(code)});
    }

    // Show_button_f either creates the launcher or brings the open one forward. The instance is
    // then looked up by class name, and null means the window did not open.
    Tbutton_f* open() {
        Show_button_f();
        return launcher();
    }
    Tbutton_f* launcher() const {
        return qobject_cast<Tbutton_f*>(formInstance(QStringLiteral("Tbutton_f")));
    }
    // The launcher's parent widget is the MDI subwindow frame. Position, geometry and window flags
    // are read from that frame, not from the launcher itself.
    static QMdiSubWindow* frameOf(QWidget* w) { return qobject_cast<QMdiSubWindow*>(w->parentWidget()); }
    static QPushButton* button(QWidget* w, const QString& name) { return w->findChild<QPushButton*>(name); }
    // The menu action closes the window. Flushing deferred deletes is needed before the option
    // file or isFormOpen is checked, since the window goes away only once those deletes run.
    void exit(Tbutton_f* w) {
        w->findChild<QAction*>(QStringLiteral("MN_Exit"))->trigger();
        flushDeletes();
    }

    QTemporaryDir dir;
    FixtureServer server;
    kv::test::RecordingInteraction ui;
    DataSet permissions;
    QWidget main;
    QMdiArea* area = nullptr;
};

} // namespace

TEST_F(LauncherTest, AFreshInstallationShowsFifteenEmptyButtonsAndWritesACompleteFileOnClose) {
    // 1022 opens no fixed button, so it gives a user with no extra buttons. The same holding is
    // used wherever the held codes do not matter.
    hold({"1022"});
    Tbutton_f* window = open();
    ASSERT_TRUE(window);
    QMdiSubWindow* frame = frameOf(window);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->pos(), QPoint(0, 0));
    // With no option file, the frame sits at the origin and the launcher takes its design size of
    // 1152 by 282.
    EXPECT_EQ(window->size(), QSize(1152, 282));
    // No border icons; a sizeable border.
    const Qt::WindowFlags flags = frame->windowFlags();
    EXPECT_FALSE(flags & (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowMaximizeButtonHint | Qt::WindowSystemMenuHint));
    // The absence of the fixed-size hint is what marks a sizeable border.
    // TheBorderFollowsChangeFormSize checks the opposite case.
    EXPECT_FALSE(flags & Qt::MSWindowsFixedSizeDialogHint);

    auto* strip = window->findChild<QScrollArea*>(QStringLiteral("ScrollBox_Buttons"));
    ASSERT_TRUE(strip);
    EXPECT_TRUE(strip->isVisible());
    EXPECT_EQ(strip->geometry(), QRect(0, 0, 1152, 63));
    for (int n = 1; n <= 15; ++n) {
        QPushButton* b = button(window, QStringLiteral("BitBtn_%1").arg(n));
        ASSERT_TRUE(b) << n;
        EXPECT_TRUE(b->isVisibleTo(window)) << n;
        EXPECT_EQ(b->text(), QString()) << n;
        EXPECT_EQ(b->toolTip(), QStringLiteral("B%1").arg(n));
        // Each button is 150 wide and starts 149 further right than the one before. For example,
        // button 3 lies at x = 2 + 149 × 2 = 300 and button 15 at x = 2 + 149 × 14 = 2088, past
        // the 1152-wide strip, so the strip has to scroll.
        EXPECT_EQ(b->geometry(), QRect(2 + 149 * (n - 1), 2, 150, 40)) << n;
        EXPECT_TRUE(b->icon().isNull()) << n;
    }
    EXPECT_EQ(button(window, "BB_1035")->geometry(), QRect(841, 68, 163, 30));
    EXPECT_EQ(button(window, "BB_Exit")->geometry(), QRect(174, 244, 163, 30));

    // The default tag is not held, so the click only reports the missing permission with that tag
    // and opens no window besides the launcher.
    QTest::mouseClick(button(window, "BitBtn_1"), Qt::LeftButton);
    EXPECT_EQ(ui.messages(), QStringList{" no permission    919191  for user  "});
    EXPECT_TRUE(area->subWindowList().size() == 1);

    // The bounds are taken before exit because the frame is deleted when the window closes. The
    // written Height and Width must match the frame's size.
    const QRect bounds = frame->geometry();
    exit(window);
    EXPECT_FALSE(isFormOpen(QStringLiteral("Tbutton_f")));
    EXPECT_TRUE(area->subWindowList().isEmpty());
    // The file written on close must equal optionFile with the defaults: position 0,0, a sizeable
    // border, a visible strip and fifteen default button sections.
    EXPECT_EQ(QString::fromUtf8(readFile(launcherOptionFilePath())),
              QString::fromUtf8(optionFile(0, 0, bounds.height(), bounds.width(), "-1", "-1")));
}

TEST_F(LauncherTest, FixedButtonsShowForExactCodesOnly) {
    // These five are visible whatever codes are held. Each case lists only the buttons that depend
    // on a held code.
    const std::set<QString> alwaysShown = {"BB_1027", "BB_1035", "BB_1036", "BB_2021", "BB_Exit"};
    const struct {
        std::initializer_list<const char*> held;
        std::set<QString> shown; // besides the five always shown
    } cases[] = {
        {{}, {}},
        {{"10021", "100", "1030"}, {"BB_1030"}},
        {{"1002", "1003", "1008", "1029", "1011", "1034", "1022"},
         {"BB_1002", "BB_1003", "BB_1008", "BB_1029", "BB_1011", "BB_1034"}},
        {{"1004", "1005", "1006", "1007", "1010", "1012", "1013", "1014", "1015", "1016",
          "1017", "1018", "1019", "1020", "1024", "1026", "1028", "1031", "1032", "1033"},
         {"BB_1004", "BB_1005", "BB_1006", "BB_1007", "BB_1010", "BB_1012", "BB_1013",
          "BB_1014", "BB_1015", "BB_1016", "BB_1017", "BB_1018", "BB_1019", "BB_1020",
          "BB_1024", "BB_1026", "BB_1028", "BB_1031", "BB_1032", "BB_1033"}},
    };
    for (const auto& c : cases) {
        hold(c.held);
        Tbutton_f* window = open();
        ASSERT_TRUE(window);
        std::set<QString> visible;
        int fixed = 0;
        // Counts every fixed button whether visible or hidden, so the total of thirty-two also
        // confirms that no button is missing.
        for (QPushButton* b : window->findChildren<QPushButton*>())
            if (b->objectName().startsWith("BB_")) {
                ++fixed;
                if (b->isVisibleTo(window))
                    visible.insert(b->objectName());
            }
        EXPECT_EQ(fixed, 32);
        std::set<QString> expected = c.shown;
        expected.insert(alwaysShown.begin(), alwaysShown.end());
        EXPECT_EQ(visible, expected);
        // Each case opens a fresh launcher after closing the last, so visibility is decided again
        // from the held codes at opening.
        exit(window);
    }
}

TEST_F(LauncherTest, AConfiguredButtonOpensItsFormOnlyForAHolder) {
    ButtonText ceiling;
    ceiling.tag = "1042";
    ceiling.caption = QStringLiteral("سقف بیمه");
    // Only button 2 is configured, and its tag is the permission code the click needs. The other
    // fourteen buttons keep the default sections.
    writeFile(launcherOptionFilePath(), optionFile(0, 0, 330, 1160, "-1", "-1", {{2, ceiling}}));

    hold({"1042"});
    Tbutton_f* window = open();
    ASSERT_TRUE(window);
    QPushButton* b = button(window, "BitBtn_2");
    EXPECT_EQ(b->text(), QStringLiteral("سقف بیمه"));
    // The built dialog carries its form's name.
    EXPECT_EQ(runClosingModal([&] { QTest::mouseClick(b, Qt::LeftButton); }), "insura_ceiling_f");
    EXPECT_TRUE(ui.messages().isEmpty());

    // The code is checked on each click against the set as it is then.
    hold({"1022"});
    // The same button, clicked after the set no longer holds 1042, opens nothing and reports the
    // tag.
    EXPECT_EQ(runClosingModal([&] { QTest::mouseClick(b, Qt::LeftButton); }), QString());
    EXPECT_EQ(ui.messages(), QStringList{" no permission    1042  for user  "});
}

TEST_F(LauncherTest, AHeldCodeOutsideTheTableDoesNothingThoughItsFixedButtonOpensTheForm) {
    ButtonText exam;
    exam.tag = "1006";
    writeFile(launcherOptionFilePath(), optionFile(0, 0, 330, 1160, "-1", "-1", {{1, exam}}));
    hold({"1006", "1022"});
    Tbutton_f* window = open();
    ASSERT_TRUE(window);

    // 1006 is held, but a numbered button tagged with it opens nothing and shows nothing. The
    // subwindow count stays at the launcher alone.
    QTest::mouseClick(button(window, "BitBtn_1"), Qt::LeftButton);
    EXPECT_TRUE(ui.shown.isEmpty());
    EXPECT_EQ(area->subWindowList().size(), 1);

    // The fixed button for the same code opens its form as a second subwindow.
    QTest::mouseClick(button(window, "BB_1006"), Qt::LeftButton);
    EXPECT_TRUE(isFormOpen(QStringLiteral("TExaminiation_1_F")));
    EXPECT_EQ(area->subWindowList().size(), 2);
}

// Buttons shown to every user check the code of the window they open.
TEST_F(LauncherTest, AlwaysShownButtonsCheckTheCodeOfTheWindowTheyOpen) {
    hold({"1022"});
    Tbutton_f* window = open();
    ASSERT_TRUE(window);
    const struct {
        const char* button;
        int code;
        const char* formClass;
    } cases[] = {
        {"BB_1027", 1027, "Tinstallments_f"},
        {"BB_1035", 1035, "Treception_0_ui_f"},
        {"BB_2021", 1021, "Tden_lab_f"},
        {"BB_1036", 1036, "Tdashboard_f"},
    };
    // Without this setting the reception editor shows a warning, which would break the
    // empty-message check after each granted click.
    mainTables().settings.act_use_reception_hdr = true; // the reception editor warns without it
    // The reception desk names its config file when it is missing.
    QDir().mkpath(dir.path() + "/Temp/reception_0_f");
    QFile config(dir.path() + "/Temp/reception_0_f/_1033_reception_0_f_Config.ini");
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write("[Form]\nTimer=600\n");
    config.close();
    // Each button is clicked twice. The first time only 1022 is held, so the click is refused with
    // the code of the window it opens, for example 1021 for BB_2021. The second time that code is
    // added and the click opens the window.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        QPushButton* b = button(window, c.button);
        ASSERT_TRUE(b->isVisibleTo(window));
        // Resetting the held codes and the recording before each button keeps the previous
        // button's granted code from letting this first click through.
        hold({"1022"});
        ui.clear();
        EXPECT_EQ(runClosingModal([&] { QTest::mouseClick(b, Qt::LeftButton); }), QString());
        EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(" no permission    %1  for user  ").arg(c.code)});
        EXPECT_FALSE(isFormOpen(c.formClass));

        permissions.appendRecord({QString::number(c.code)});
        ui.clear();
        bool openedAsModule = false;
        const QString modal = runClosingModal([&] {
            QTest::mouseClick(b, Qt::LeftButton);
            openedAsModule = isFormOpen(c.formClass);
        });
        // A built window carries its class name without the leading T.
        EXPECT_TRUE(modal == c.formClass || modal == QString::fromLatin1(c.formClass).mid(1) || openedAsModule);
        EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('|').toStdString();
    }
    // The dashboard loaded its table as it opened.
    EXPECT_EQ(server.requests().last().id(), "3101");
}

TEST_F(LauncherTest, OpenFormByPermissionCodeOpensTheFormOfEachCode) {
    const struct {
        int code;
        const char* formClass;
    } forms[] = {
        {1003, "TPer_F"},
        {1004, "Ttimeing_f"},
        {1005, "TReception_1_F"},
        {1007, "TReport_1_F"},
        {1010, "Texam_2_f"},
        {1012, "Tdeposit_f"},
        {1013, "Tcheque_f"},
        {1014, "Tcalls_f"},
        {1015, "Tattendance_f"},
        {1017, "Treception_2_f"},
        {1021, "Tden_lab_f"},
        {1024, "Tdental_chart_f"},
        {1026, "Twallet_f"},
        {1027, "Tinstallments_f"},
        {1028, "Timages_f"},
        {1030, "Tperson_file_f"},
        {1031, "Tcheckup_f"},
        {1032, "Treferences_f"},
        {1033, "Treception_0_f"},
        {1034, "Tfinancial_f"},
        {1035, "Treception_0_ui_f"},
        {1039, "TPerson_Register_F"},
        {1040, "Tper_ui_fast_f"},
        {1041, "Twarehouses_f"},
        {1042, "Tinsura_ceiling_f"},
        {1043, "Tdo_operation_f"},
        {1044, "Treception_all_f"},
        {1046, "Tself_select_payment_f"},
        {1047, "Tself_button_select_payment_f"},
        {1060, "T_1060_tamin_f"},
        {1061, "Texam_a_f"},
        {1062, "Ttplan_f"},
        {1063, "T_1063_behdasht_f"},
    };
    // Codes are appended in the table's order. permissionFormCodes must return exactly the held
    // codes that open a form, in that order.
    QList<int> codes;
    for (const auto& f : forms) {
        codes << f.code;
        permissions.appendRecord({QString::number(f.code)});
    }
    EXPECT_EQ(permissionFormCodes(), codes);

    mainTables().settings.act_use_reception_hdr = true; // the reception editor warns without it
    // The reception desk names its config file when it is missing.
    QDir().mkpath(dir.path() + "/Temp/reception_0_f");
    QFile config(dir.path() + "/Temp/reception_0_f/_1033_reception_0_f_Config.ini");
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write("[Form]\nTimer=600\n");
    config.close();
    // The keypad kiosk says so when the server names no card terminal for this workstation.
    server.answerRows(1727, {{{"l_pos", "http://127.0.0.1:1/pos"}, {"c_pos", "11"}}});
    // Every form is opened by its code through the opener table. Modal ones are closed as they
    // appear, and module ones are checked as open while the modal runner is still active.
    for (const auto& f : forms) {
        SCOPED_TRACE(f.code);
        const OpenerEntry* entry = findOpenerOfForm(f.formClass);
        ASSERT_TRUE(entry);
        bool moduleOpen = false;
        const QString modal = runClosingModal([&] {
            Open_Form_By_Permission_Code(f.code);
            moduleOpen = isFormOpen(f.formClass);
        });
        if (entry->kind == FormKind::Dialog) // a built window carries its form's name, a stand-in its class
            EXPECT_EQ(modal, isFormRegistered(entry->formClass) ? entry->formClass.mid(1) : entry->formClass);
        else
            EXPECT_TRUE(moduleOpen && modal.isEmpty());
    }
    // A window whose settings file is missing says so when it opens; nothing else is shown.
    ui.shown.removeIf([](const test::RecordingInteraction::Shown& s) {
        return s.kind == QStringLiteral("message") && (s.text.startsWith(QStringLiteral(" File Not Found ")) ||
                                                       s.text.startsWith(QStringLiteral("FILE NOT FOUND\n\r")));
    });
    EXPECT_TRUE(ui.shown.isEmpty());

    // Held codes that open nothing from here.
    const int before = area->subWindowList().size();
    // These codes are held but open nothing through Open_Form_By_Permission_Code: no modal, no new
    // subwindow, no message.
    for (int code : {1002, 1006, 1008, 1011, 1016, 1018, 1019, 1020, 1029, 1036}) {
        permissions.appendRecord({QString::number(code)});
        EXPECT_EQ(runClosingModal([&] { Open_Form_By_Permission_Code(code); }), QString()) << code;
    }
    EXPECT_EQ(area->subWindowList().size(), before);
    EXPECT_TRUE(ui.shown.isEmpty());
}

TEST_F(LauncherTest, TheOptionFileIsReadAndWrittenBackInTableOrder) {
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // The first save fails if the glyph folder does not exist yet. In that case the folder is
    // created and the save retried.
    ASSERT_TRUE(picture.save(clientConfig().programFolder + "Temp/button_f/glyph.bmp", "BMP") ||
                (QDir().mkpath(clientConfig().programFolder + "Temp/button_f") &&
                 picture.save(clientConfig().programFolder + "Temp/button_f/glyph.bmp", "BMP")));
    // Button 1 has a glyph that exists and a hint, button 3 is hidden, and button 4 names a glyph
    // file that does not exist.
    std::map<int, ButtonText> buttons;
    buttons[1] = {true, "1003", QStringLiteral("اشخاص"), "old hint", "glyph.bmp"};
    buttons[3] = {false, "1004", QStringLiteral("نوبت"), "", ""};
    buttons[4] = {true, "1005", "R1", "", "missing.bmp"};
    writeFile(launcherOptionFilePath(), optionFile(10, 20, 320, 1180, "0", "-1", buttons));

    hold({"1022"});
    Tbutton_f* window = open();
    ASSERT_TRUE(window);
    QMdiSubWindow* frame = frameOf(window);
    // The frame takes Left and Top as its position and Width and Height as its size: (20, 10) and
    // 1180 by 320.
    EXPECT_EQ(frame->geometry(), QRect(20, 10, 1180, 320));
    // A change-size value of 0 gives a fixed border.
    EXPECT_TRUE(frame->windowFlags() & Qt::MSWindowsFixedSizeDialogHint);
    EXPECT_EQ(button(window, "BitBtn_1")->text(), QStringLiteral("اشخاص"));
    // The stored hint is ignored on reading, and the tooltip stays B1.
    EXPECT_EQ(button(window, "BitBtn_1")->toolTip(), "B1");
    EXPECT_FALSE(button(window, "BitBtn_1")->icon().isNull());
    EXPECT_FALSE(button(window, "BitBtn_3")->isVisibleTo(window));
    // A glyph that cannot be found leaves the button without an icon, and opening still succeeds.
    EXPECT_TRUE(button(window, "BitBtn_4")->icon().isNull());

    exit(window);
    // The written file differs from the read one only in button 1's hint, which is rewritten as
    // B1. Every other key, including hidden button 3, comes back unchanged.
    buttons[1].hint.clear(); // the hint is written, never read
    EXPECT_EQ(QString::fromUtf8(readFile(launcherOptionFilePath())),
              QString::fromUtf8(optionFile(10, 20, 320, 1180, "0", "-1", buttons)));
}

TEST_F(LauncherTest, TheBorderFollowsChangeFormSize) {
    hold({"1022"});
    // The numeric forms -1 and 0 and the words True and false are all accepted. Any true value
    // gives a sizeable border, and the strip is hidden in every case by its 0.
    for (const auto& [value, sizeable] :
         {std::pair{"0", false}, {"-1", true}, {"True", true}, {"false", false}}) {
        SCOPED_TRACE(value);
        writeFile(launcherOptionFilePath(), optionFile(0, 0, 330, 1160, value, "0"));
        Tbutton_f* window = open();
        ASSERT_TRUE(window);
        EXPECT_EQ(bool(frameOf(window)->windowFlags() & Qt::MSWindowsFixedSizeDialogHint), !sizeable);
        EXPECT_FALSE(window->findChild<QScrollArea*>("ScrollBox_Buttons")->isVisibleTo(window));
        exit(window);
    }
}

TEST_F(LauncherTest, AKeyThatDoesNotConvertKeepsItsDesignValueIsLoggedAndTheLauncherOpens) {
    const QByteArray good = optionFile(7, 9, 330, 1160, "-1", "-1", {{3, {true, "1003", "P", "", ""}}});
    QStringList logged;
    // With logging on, log lines go to this sink instead of a log window. Each case can then count
    // the lines about the file.
    programState().logOn = true;
    programState().logWindowSink = [&](const QString& line) { logged << line; };
    hold({"1022"});
    // Each case swaps one fragment of a valid file. A key that does not convert keeps its design
    // value and logs one line naming the section, key and bad text, while the rest of the file
    // still loads.
    const struct {
        QByteArray from, to;
        const char* log; // nullptr: nothing logged
        std::function<void(Tbutton_f*)> check;
    } cases[] = {
        {"Top=7", "Top=1.5", "[Form] Top: '1.5' is not a valid integer value",
         [](Tbutton_f* w) { EXPECT_EQ(frameOf(w)->geometry().topLeft(), QPoint(9, 0)); }},
        {"[BitBtn_7]\nVisible=-1\nTag=919191", "[BitBtn_7]\nVisible=-1\nTag=abc",
         "[BitBtn_7] Tag: 'abc' is not a valid integer value",
         [](Tbutton_f* w) { EXPECT_EQ(button(w, "BitBtn_7")->property("Tag").toInt(), 919191); }},
        {"[BitBtn_2]\nVisible=-1", "[BitBtn_2]\nVisible=yes",
         "[BitBtn_2] Visible: 'yes' is not a valid boolean value",
         [](Tbutton_f* w) { EXPECT_TRUE(button(w, "BitBtn_2")->isVisibleTo(w)); }},
        {"[ScrollBox_Buttons]\nVisible=-1\n", "[ScrollBox_Buttons]\n",
         "[ScrollBox_Buttons] Visible: '' is not a valid boolean value",
         [](Tbutton_f* w) { EXPECT_TRUE(w->findChild<QScrollArea*>("ScrollBox_Buttons")->isVisibleTo(w)); }},
        {"Caption=\nHint=B15\nGlyph_File_Name=\n", "Hint=B15\n", nullptr, // a missing caption is empty text
         [](Tbutton_f* w) { EXPECT_EQ(button(w, "BitBtn_15")->text(), QString()); }},
        {"[BitBtn_15]\nVisible=-1\nTag=919191\n", "[BitBtn_15]\nVisible=-1\n",
         "[BitBtn_15] Tag: '' is not a valid integer value",
         [](Tbutton_f* w) { EXPECT_EQ(button(w, "BitBtn_15")->property("Tag").toInt(), 919191); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to.toStdString());
        // The ASSERT makes sure the fragment exists, since a replace that matched nothing would
        // pass without testing anything.
        QByteArray file = good;
        ASSERT_TRUE(file.contains(c.from));
        file.replace(c.from, c.to);
        writeFile(launcherOptionFilePath(), file);
        logged.clear();
        Tbutton_f* window = open();
        ASSERT_TRUE(window);
        c.check(window);
        // The keys that convert are read as usual.
        EXPECT_EQ(button(window, "BitBtn_3")->text(), "P");
        EXPECT_EQ(button(window, "BitBtn_3")->property("Tag").toInt(), 1003);
        // A case with no expected log searches for any conversion message and requires none. Every
        // hit must name the option file's path.
        const QStringList hits = logged.filter(c.log ? c.log : "not a valid");
        EXPECT_EQ(hits.size(), c.log ? 1 : 0) << logged.join('\n').toStdString();
        for (const QString& line : hits)
            EXPECT_TRUE(line.contains(launcherOptionFilePath()));
        exit(window);
    }
}

TEST_F(LauncherTest, ClosedWhileMaximisedItSavesItsNormalBounds) {
    hold({"1022"});
    Tbutton_f* window = open();
    ASSERT_TRUE(window);
    QMdiSubWindow* frame = frameOf(window);
    // The normal geometry is set before maximising. The file must record those bounds, not the
    // maximised ones.
    frame->setGeometry(15, 25, 1170, 330);
    frame->showMaximized();
    ASSERT_TRUE(frame->isMaximized());
    exit(window);
    const QByteArray file = readFile(launcherOptionFilePath());
    EXPECT_TRUE(file.startsWith("[Form]\nTop=25\nLeft=15\nHeight=330\nWidth=1170\n"))
        << file.left(60).toStdString();
}

TEST_F(LauncherTest, OpeningItAgainBringsTheSameWindowToTheFront) {
    hold({"1022"});
    Tbutton_f* window = open();
    ASSERT_TRUE(window);
    // A plain widget opened afterwards becomes the active subwindow.
    area->addSubWindow(new QWidget)->show(); // another window in front
    EXPECT_NE(area->activeSubWindow(), frameOf(window));
    // Opening again returns the same instance and activates its frame, and the area still holds
    // one launcher.
    EXPECT_EQ(open(), window);
    EXPECT_EQ(area->activeSubWindow(), frameOf(window));
    EXPECT_EQ(area->findChildren<Tbutton_f*>().size(), 1);
}

TEST_F(LauncherTest, ConfigFileOpensTheFolderAndTheFileAfterClosing) {
    hold({"1022"});
    const QString folder = clientConfig().programFolder + "Temp/button_f";

    // Without a file only the folder opens, and the launcher stays.
    Tbutton_f* window = open();
    ASSERT_TRUE(window);
    // With no option file, only the folder is opened. The launcher stays and no file is written by
    // it.
    window->findChild<QAction*>("MN_ConfigFile")->trigger();
    flushDeletes();
    EXPECT_EQ(ui.of("open"), QStringList{folder});
    EXPECT_EQ(launcher(), window);
    EXPECT_FALSE(QFileInfo::exists(launcherOptionFilePath()));
    exit(window);

    // With one the launcher closes, writing it, and then the file opens.
    ui.clear();
    writeFile(launcherOptionFilePath(),
              optionFile(0, 0, 330, 1160, "-1", "-1", {{5, {true, "1003", "P", "", ""}}}));
    window = open();
    ASSERT_TRUE(window);
    // The move is made before the action, so the file written on closing shows the new position:
    // Top 9 and Left 7.
    frameOf(window)->move(7, 9);
    window->findChild<QAction*>("MN_ConfigFile")->trigger();
    flushDeletes();
    // The folder opens first and the file second, and by then the launcher has closed.
    EXPECT_EQ(ui.of("open"), (QStringList{folder, launcherOptionFilePath()}));
    EXPECT_FALSE(isFormOpen(QStringLiteral("Tbutton_f")));
    EXPECT_TRUE(readFile(launcherOptionFilePath()).startsWith("[Form]\nTop=9\nLeft=7\n"));
}

TEST_F(LauncherTest, ExitEndsTheProgramWithoutWritingTheOptionFile) {
    hold({"1022"});
    Tbutton_f* window = open();
    ASSERT_TRUE(window);
    EXPECT_TRUE(button(window, "BB_Exit")->isVisibleTo(window));
    EXPECT_EQ(button(window, "BB_Exit")->text(), QStringLiteral("خروج"));
    // Exit asks the interaction to terminate and marks the program as ending. While terminating is
    // set, closing the launcher writes no option file.
    QTest::mouseClick(button(window, "BB_Exit"), Qt::LeftButton);
    EXPECT_EQ(ui.of("terminate").size(), 1);
    EXPECT_TRUE(programState().terminating);
    area->closeAllSubWindows();
    flushDeletes();
    EXPECT_FALSE(QFileInfo::exists(launcherOptionFilePath()));
}

TEST_F(LauncherTest, TheCaptionIsTranslatedWhenShown) {
    DataSet translations;
    // The table has a source column txt and a translation column t_txt. The launcher's caption
    // Buttons is looked up there when the window is shown.
    translations.addField(QStringLiteral("txt"));
    translations.addField(QStringLiteral("t_txt"));
    translations.open();
    translations.appendRecord({QStringLiteral("Buttons"), QStringLiteral("دکمه ها")});
    programState().translationTable = &translations;
    hold({"1022"});
    Tbutton_f* window = open();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("دکمه ها"));
    exit(window);
}
