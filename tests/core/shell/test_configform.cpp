/*
 * Exercises the client configuration editor Tconfig_f on a Client_Config.ini written into a
 * temporary program folder. It covers which keys the boxes show, how saving rewrites the file
 * while leaving unknown and ticketing keys as they were, when boxes accept typing, how the mode
 * box is clamped, and the two-box coding bench. It also tests Shift_Text alone and the ways the
 * editor is opened, which end the program when the file is missing. Modal runs are driven from
 * zero-delay timers that fire inside the dialog's event loop.
 */
#include "core/base/clientconfig.h"
#include "core/base/inifile.h"
#include "core/base/programstate.h"
#include "core/net/wirecoding.h"
#include "core/shell/configform.h"
#include "core/shell/loginform.h"
#include "core/shell/startup.h"
#include "core/ui/openers.h"
#include "tests/support/memorycredentialstore.h"
#include "tests/support/recordinginteraction.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace kv;

namespace {

// Blanks around some values, a comment, a key the editor does not know and
// the ticketing keys that it must leave alone; Port_09 … Port_12 missing.
const QByteArray sampleConfig = "; clinic server\r\n"
                                "[config]\r\n"
                                "Program_Name=  کلینیک نمونه  \r\n"
                                "Coding_Mode=1\r\n"
                                "Port_01=http://127.0.0.1:8080/api\r\n"
                                "Port_02 =   http://h/2\t\r\n"
                                "Port_03=http://h/3\r\n"
                                "Port_04=http://h/4\r\n"
                                "Port_05=\r\n"
                                "Port_06=http://h/6\r\n"
                                "Port_06P=http://h/6p\r\n"
                                "Port_07=http://h/7\r\n"
                                "Port_08=http://h/8\r\n"
                                "act_ticketing_befor_login=True\r\n"
                                "ticketing_remot_server_ip_port=http://ticket/\r\n"
                                "ticketing_remot_server_username=support\r\n"
                                "ticketing_remot_server_password=s3cret\r\n"
                                "Extra_Key=kept\r\n";

class ConfigFormTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    test::RecordingInteraction ui;
    // The store is a member so that every test starts with an empty one that the start-up code can
    // query.
    test::MemoryCredentialStore store; // the start-up looks for the ticketing password there

    // The folder ends with a slash so that configFilePath and the openers resolve
    // Config/Client_Config.ini inside the temporary folder.
    void SetUp() override { clientConfig().programFolder = dir.path() + QLatin1Char('/'); }

    QString configPath() const { return dir.path() + QStringLiteral("/Config/Client_Config.ini"); }

    // Creates the Config folder first, since QFile does not make missing folders. The file closes
    // when f goes out of scope, before the form reads it.
    void writeConfig(const QByteArray& body) const {
        QDir().mkpath(dir.path() + QStringLiteral("/Config"));
        QFile f(configPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(body);
    }

    // A missing file reads as empty bytes instead of failing, so tests can compare files directly.
    QByteArray fileBytes() const {
        QFile f(configPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    static QLineEdit* box(const QWidget& form, const char* name) {
        auto* edit = form.findChild<QLineEdit*>(QLatin1String(name));
        EXPECT_TRUE(edit) << name;
        return edit;
    }

    // Key clicks and Tab need an active window with focus. Waiting for activation keeps typing
    // from going nowhere.
    static void showActive(QWidget& form) {
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }
};

// These fifteen boxes hold file values. They stay read-only until double-clicked, unlike the two
// bench boxes E_str and E_str_code.
const char* const editedBoxes[] = {"E_Program_Name", "E_Codeing_Mode", "E_Port_01", "E_Port_02",
                                   "E_Port_03",      "E_Port_04",      "E_Port_05", "E_Port_06",
                                   "E_Port_06P",     "E_Port_07",      "E_Port_08", "E_Port_09",
                                   "E_Port_10",      "E_Port_11",      "E_Port_12"};

} // namespace

TEST_F(ConfigFormTest, TheBoxesShowEveryKeyOfTheFile) {
    writeConfig(sampleConfig);
    Tconfig_f form(Tconfig_f::configFilePath());
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Config"));
    EXPECT_EQ(form.filePath(), configPath());

    const QList<std::pair<const char*, QString>> expected = {
        {"E_Program_Name", QStringLiteral("کلینیک نمونه")},
        {"E_Codeing_Mode", QStringLiteral("1")},
        {"E_Port_01", QStringLiteral("http://127.0.0.1:8080/api")},
        {"E_Port_02", QStringLiteral("http://h/2")},
        {"E_Port_05", QString()},
        {"E_Port_06", QStringLiteral("http://h/6")},
        {"E_Port_06P", QStringLiteral("http://h/6p")},
        {"E_Port_07", QStringLiteral("http://h/7")},
        {"E_Port_08", QStringLiteral("http://h/8")},
        {"E_Port_12", QString()},
    };
    for (const auto& [name, text] : expected)
        EXPECT_EQ(box(form, name)->text(), text) << name;

    EXPECT_EQ(box(form, "E_Codeing_Mode")->toolTip(), QStringLiteral("Codeing Mode 0 or 1 or 2"));
    EXPECT_EQ(box(form, "E_Port_06P")->toolTip(),
              QStringLiteral("prerequisite Second server to transfer images base api"));
    EXPECT_EQ(box(form, "E_Port_10")->toolTip(), QStringLiteral("URL 10"));
    EXPECT_EQ(box(form, "E_Program_Name")->palette().color(QPalette::Base), QColor(255, 255, 0));
    EXPECT_EQ(box(form, "E_Port_06")->palette().color(QPalette::Base), QColor(255, 0, 255));

    // Nothing in the window shows the ticketing account.
    for (const QLineEdit* edit : form.findChildren<QLineEdit*>())
        EXPECT_NE(edit->text(), QStringLiteral("s3cret")) << edit->objectName().toStdString();
    // Focus starts on the plain-text bench box, not on the first file value.
    EXPECT_EQ(form.focusWidget(), box(form, "E_str"));
}

TEST_F(ConfigFormTest, SavingUnchangedRewritesTheTrimmedValuesAndKeepsTheOtherKeys) {
    writeConfig(sampleConfig);
    // The running configuration is given values different from the file, so the test can show that
    // saving does not copy them back.
    clientConfig().codingMode = 2;
    clientConfig().setPort(QStringLiteral("Port_01"), QStringLiteral("http://running/"));

    Tconfig_f form(Tconfig_f::configFilePath());
    form.show();
    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("BB_Save")), Qt::LeftButton);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_FALSE(form.isVisible());

    // Unchanged lines keep their spelling; the missing ports are added, in the order the editor writes them.
    EXPECT_EQ(QString::fromUtf8(fileBytes()),
              QString::fromUtf8(sampleConfig + "Port_09=\r\nPort_10=\r\nPort_11=\r\nPort_12=\r\n"));
    const IniFile ini(configPath());
    const QString section = QStringLiteral("config");
    EXPECT_EQ(ini.readString(section, QStringLiteral("Program_Name")), QStringLiteral("کلینیک نمونه"));
    EXPECT_EQ(ini.readString(section, QStringLiteral("Port_02")), QStringLiteral("http://h/2"));

    // The running program keeps the configuration it started with.
    EXPECT_EQ(clientConfig().codingMode, 2);
    EXPECT_EQ(clientConfig().port(QStringLiteral("Port_01")), QStringLiteral("http://running/"));
}

TEST_F(ConfigFormTest, BoxesAreReadOnlyUntilDoubleClicked) {
    writeConfig(sampleConfig);
    Tconfig_f form(Tconfig_f::configFilePath());
    showActive(form);

    // Typing into each file box is swallowed while it is read-only.
    for (const char* name : editedBoxes) {
        QLineEdit* edit = box(form, name);
        const QString before = edit->text();
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("x"));
        EXPECT_EQ(edit->text(), before) << name;
        EXPECT_TRUE(edit->isReadOnly()) << name;
    }

    QLineEdit* port = box(form, "E_Port_03");
    // The double-click unlocks only this box. The others stay read-only, as the loop below
    // confirms.
    QTest::mouseDClick(port, Qt::LeftButton);
    EXPECT_FALSE(port->isReadOnly());
    port->selectAll();
    QTest::keyClicks(port, QStringLiteral("  http://new/3 "));
    EXPECT_EQ(port->text(), QStringLiteral("  http://new/3 "));
    for (const char* name : editedBoxes) {
        if (QLatin1String(name) != QLatin1String("E_Port_03")) {
            EXPECT_TRUE(box(form, name)->isReadOnly()) << name;
        }
    }

    // The test bench takes typing at once.
    for (const char* name : {"E_str", "E_str_code"})
        EXPECT_FALSE(box(form, name)->isReadOnly()) << name;

    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("BB_Save")), Qt::LeftButton);
    // The typed value is saved trimmed, replacing only the Port_03 line, and the missing ports are
    // appended as before.
    EXPECT_EQ(
        QString::fromUtf8(fileBytes()),
        QString::fromUtf8(QByteArray(sampleConfig).replace("Port_03=http://h/3", "Port_03=http://new/3") +
                          "Port_09=\r\nPort_10=\r\nPort_11=\r\nPort_12=\r\n"));
}

TEST_F(ConfigFormTest, LeavingTheModeBoxWithAnythingButZeroOneOrTwoShowsZero) {
    // Any text other than 0, 1 or 2 becomes 0 when focus leaves the box. " 2 " is left as typed,
    // so the check is not made on the bare text.
    const QList<std::pair<QString, QString>> cases = {
        {QStringLiteral("5"), QStringLiteral("0")},
        {QStringLiteral("-1"), QStringLiteral("0")},
        {QStringLiteral("12"), QStringLiteral("0")},
        {QStringLiteral("x"), QStringLiteral("0")},
        {QString(), QStringLiteral("0")},
        {QStringLiteral("1"), QStringLiteral("1")},
        {QStringLiteral("2"), QStringLiteral("2")},
        {QStringLiteral(" 2 "), QStringLiteral(" 2 ")},
    };
    writeConfig(sampleConfig);
    for (const auto& [typed, shown] : cases) {
        SCOPED_TRACE(typed.toStdString());
        Tconfig_f form(Tconfig_f::configFilePath());
        showActive(form);
        QLineEdit* mode = box(form, "E_Codeing_Mode");
        QTest::mouseDClick(mode, Qt::LeftButton);
        mode->setFocus();
        mode->selectAll();
        mode->del();
        QTest::keyClicks(mode, typed);
        EXPECT_EQ(mode->text(), typed);
        // Tab moves focus away, and leaving the box is what applies the clamp.
        QTest::keyClick(mode, Qt::Key_Tab);
        EXPECT_NE(form.focusWidget(), mode);
        EXPECT_EQ(mode->text(), shown);
    }
}

TEST_F(ConfigFormTest, AModeOutsideZeroToTwoIsNeverSaved) {
    // Typed and saved straight away, and a bad value that came with the file.
    for (const QByteArray& fileMode : {QByteArray("1"), QByteArray("7")}) {
        SCOPED_TRACE(fileMode.toStdString());
        writeConfig(QByteArray(sampleConfig).replace("Coding_Mode=1", "Coding_Mode=" + fileMode));
        Tconfig_f form(Tconfig_f::configFilePath());
        showActive(form);
        if (fileMode == "1") {
            QLineEdit* mode = box(form, "E_Codeing_Mode");
            QTest::mouseDClick(mode, Qt::LeftButton);
            mode->setFocus();
            mode->selectAll();
            QTest::keyClicks(mode, QStringLiteral("5"));
        }
        auto* save = form.findChild<QPushButton*>(QStringLiteral("BB_Save"));
        // Save is clicked while focus is still in the box, so the leave check never runs. Both the
        // typed 5 and the 7 read from the file must still be written as 0.
        save->click(); // without leaving the box first
        EXPECT_EQ(IniFile(configPath()).readString(QStringLiteral("config"), QStringLiteral("Coding_Mode")),
                  QStringLiteral("0"));
    }
}

TEST_F(ConfigFormTest, DoubleClicksCodeAndDecodeWithTheRunningProgramsMode) {
    writeConfig(sampleConfig); // the file says mode 1; the running program is in mode 2
    clientConfig().codingMode = 2;
    Tconfig_f form(Tconfig_f::configFilePath());
    showActive(form);
    QLineEdit* plain = box(form, "E_str");
    QLineEdit* coded = box(form, "E_str_code");

    plain->setText(QStringLiteral("  abc "));
    QTest::mouseDClick(plain, Qt::LeftButton);
    // Coding uses the running program's mode 2, not the mode 1 in the file.
    EXPECT_EQ(coded->text(), QStringLiteral("jJWY"));

    const QString request = QStringLiteral("id=1112\nusername=مدیر سیستم");
    plain->setText(request);
    QTest::mouseDClick(plain, Qt::LeftButton);
    EXPECT_EQ(coded->text(), Code_Wire_Text(request, 2));

    plain->clear();
    // Decoding the coded box brings back the multi-line request exactly, including its non-ASCII
    // user name.
    QTest::mouseDClick(coded, Qt::LeftButton);
    EXPECT_EQ(plain->text(), request);

    // An empty source box leaves the other alone.
    plain->setText(QStringLiteral(" \t"));
    // Blank text in the source box counts as empty, so the coded box keeps its last value.
    QTest::mouseDClick(plain, Qt::LeftButton);
    EXPECT_EQ(coded->text(), Code_Wire_Text(request, 2));

    // A text that is not coded is reported, and the plain box stays as it was.
    coded->setText(QStringLiteral("abc"));
    // Decoding text that is not coded reports one error, leaves the plain box unchanged and keeps
    // the editor open.
    QTest::mouseDClick(coded, Qt::LeftButton);
    EXPECT_EQ(ui.of("error").size(), 1);
    EXPECT_EQ(plain->text(), QStringLiteral(" \t"));
    EXPECT_TRUE(form.isVisible());
}

TEST_F(ConfigFormTest, EnterShiftsTheTestTextAndDoesNotSave) {
    writeConfig(sampleConfig);
    Tconfig_f form(Tconfig_f::configFilePath());
    showActive(form);
    QLineEdit* plain = box(form, "E_str");
    QLineEdit* coded = box(form, "E_str_code");

    plain->setFocus();
    QTest::keyClicks(plain, QStringLiteral(" abc "));
    // Return in the plain box trims the text and raises it with Shift_Text mode 1: "abc" becomes
    // "cce". Enter in the coded box lowers it, turning "ddf" into "bcd".
    QTest::keyClick(plain, Qt::Key_Return);
    EXPECT_EQ(coded->text(), QStringLiteral("cce"));

    coded->setFocus();
    coded->setText(QStringLiteral("ddf"));
    QTest::keyClick(coded, Qt::Key_Enter);
    EXPECT_EQ(plain->text(), QStringLiteral("bcd"));

    EXPECT_TRUE(form.isVisible());
    // Neither key saves: the editor stays open and the file is unchanged.
    EXPECT_EQ(fileBytes(), sampleConfig);
}

namespace {
// Builds a QString straight from UTF-16 code units, so values such as 0xFFFF and 0 can be written
// without going through text decoding.
QString codes(std::initializer_list<char16_t> units) {
    return QString(reinterpret_cast<const QChar*>(units.begin()), qsizetype(units.size()));
}
} // namespace

TEST(ShiftText, RaisesOrLowersByPosition) {
    struct Case {
        QString text;
        int mode;
        QString expected;
    };
    // The shift alternates by position, +2 for the first character, +1 for the second, and so on.
    // For example, "abc" in mode 1 gives a+2, b+1, c+2 = "cce". Mode 1 raises, and every other
    // mode lowers by the same amounts.
    const QList<Case> cases = {
        {QStringLiteral("abc"), 1, QStringLiteral("cce")},
        {QStringLiteral("cce"), 0, QStringLiteral("abc")},
        {QStringLiteral("a"), 1, QStringLiteral("c")},
        {QStringLiteral("c"), 0, QStringLiteral("a")},
        {QStringLiteral("cce"), 7, QStringLiteral("abc")}, // any mode but 1 lowers
        {QStringLiteral("سلام"), 1, codes({0x633 + 2, 0x644 + 1, 0x627 + 2, 0x645 + 1})},
        {QString(), 1, QString()},
        {QString(), 0, QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Shift_Text(c.text, c.mode), c.expected) << c.text.toStdString() << " mode " << c.mode;

    // Mode 0 undoes mode 1 even at the ends of the character range.
    const QString edges = codes({0xFFFF, 0xFFFE, 0, 1, u'z'});
    EXPECT_EQ(Shift_Text(Shift_Text(edges, 1), 0), edges);
}

TEST_F(ConfigFormTest, AMissingFileIsReportedAndEndsTheProgramWithoutOpening) {
    // The file was never written, so the opener reports the missing path and then asks to
    // terminate. These are the only two items shown.
    Show_config_f();
    const QString path = dir.path() + QStringLiteral("/Config/Client_Config.ini");
    ASSERT_EQ(ui.shown.size(), 2);
    EXPECT_EQ(ui.shown[0].kind, QStringLiteral("message"));
    EXPECT_EQ(ui.shown[0].text, QStringLiteral("Not FileExists \n\r") + path);
    EXPECT_EQ(ui.shown[1].kind, QStringLiteral("terminate"));
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<Tconfig_f*>(w));
}

TEST_F(ConfigFormTest, AFileMissingWhenTheLoginFormOpensTheEditorEndsTheProgram) {
    writeConfig("[config]\nProgram_Name=Clinic\nCoding_Mode=0\nPort_01=http://127.0.0.1:1/"
                "\nact_ticketing_befor_login=false\n");
    bool stayed = true;
    // The timer fires inside the login dialog's modal loop. The file is deleted just before the
    // config button is pressed, so the editor's opener finds it missing.
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<Tlogin_f*>(QApplication::activeModalWidget());
        ASSERT_TRUE(form);
        QFile::remove(configPath());
        form->findChild<QPushButton*>(QStringLiteral("BB_Config"))->click();
        stayed = form->isVisible();
        if (stayed)
            form->reject(); // the test goes on either way
    });
    // The login flow returns false, the login form has closed, and the program is marked as
    // terminating, with only the missing-file message shown.
    EXPECT_FALSE(Load_Client_Config_And_Login());
    EXPECT_FALSE(stayed);
    EXPECT_TRUE(programState().terminating);
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("Not FileExists \n\r") + configPath()});
}

TEST_F(ConfigFormTest, TheOpenerShowsTheProgramFoldersFileModally) {
    writeConfig(sampleConfig);
    bool seen = false;
    // The timer runs inside the editor's modal loop. Double-clicking before setText unlocks the
    // box, and saving closes the dialog so Show_config_f returns.
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<Tconfig_f*>(QApplication::activeModalWidget());
        ASSERT_TRUE(form);
        seen = true;
        EXPECT_EQ(form->filePath(), configPath());
        QLineEdit* name = box(*form, "E_Program_Name");
        QTest::mouseDClick(name, Qt::LeftButton);
        name->setText(QStringLiteral("کلینیک دوم"));
        form->findChild<QPushButton*>(QStringLiteral("BB_Save"))->click();
    });
    Show_config_f();
    EXPECT_TRUE(seen);
    EXPECT_TRUE(ui.shown.isEmpty());
    EXPECT_EQ(IniFile(configPath()).readString(QStringLiteral("config"), QStringLiteral("Program_Name")),
              QStringLiteral("کلینیک دوم"));
    // The editor is gone by the time Show_config_f returns, and no Tconfig_f remains among the
    // top-level widgets.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<Tconfig_f*>(w));
}
