/*
 * Tests reading and writing window places and single option keys. readFormBounds takes Top, Left,
 * Height and Width from the Form section of an option file, each key falling back on its own to
 * the design place, and the result is kept on the screen. fittedInto moves a rectangle into the
 * screens' available areas, and writeFormBounds adds the four keys in one replacement of the file.
 * optionInteger, optionBoolean and optionText return a fallback for an unusable key and log it
 * through programState's sink; every test that logs sets the sink and then clears it.
 * Location-size files keep a window's bounds as four lines.
 */
#include "core/ui/formoptions.h"

#include "core/base/clientconfig.h"
#include "core/base/inifile.h"
#include "core/base/programstate.h"
#include "tests/support/filereplacements.h"
#include "tests/support/recordinginteraction.h"
#include "tests/support/testfiles.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

using namespace kv;

namespace {

// Fields run top, left, height, width, as the AllKeys case shows: Top=1 Left=2 Height=3 Width=4
// gives {1, 2, 3, 4}. The design place is therefore top 10, left 20, height 300, width 400.
const FormBounds designPlace{10, 20, 300, 400};

struct BoundsCase {
    const char* name;
    QByteArray file;
    FormBounds expected;
};

class FormBoundsTest : public ::testing::TestWithParam<BoundsCase> {
protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("Temp/w/w_option.ini")); }
};

} // namespace

// The main window and the login form keep their current place for any key they cannot use.
TEST_P(FormBoundsTest, KeysThatCannotBeUsedTakeTheirDefault) {
    test::writeFile(path(), GetParam().file);
    EXPECT_EQ(readFormBounds(IniFile(path()), designPlace), GetParam().expected);
}

// Hexadecimal 0x10 reads as 16, while x, 1.5 and an empty value do not convert and keep their
// design value. A file without a Form section keeps all four.
INSTANTIATE_TEST_SUITE_P(
    Files, FormBoundsTest,
    ::testing::Values(
        BoundsCase{"AllKeys", "[Form]\r\nTop=1\r\nLeft=2\r\nHeight=3\r\nWidth=4\r\n", {1, 2, 3, 4}},
        BoundsCase{"NoSection", "[Other]\r\nTop=1\r\n", designPlace},
        BoundsCase{"SomeKeysMissing", "[Form]\r\nLeft=5\r\nWidth=0x10\r\n", {10, 5, 300, 16}},
        BoundsCase{"ValuesThatDoNotConvert",
                   "[Form]\r\nTop=x\r\nLeft=2\r\nHeight=1.5\r\nWidth=\r\n",
                   {10, 2, 300, 400}}),
    [](const ::testing::TestParamInfo<BoundsCase>& info) { return std::string(info.param.name); });

// Bounds kept on a larger or a lost screen come back inside the screens' available area.
TEST(FormBounds, SavedBoundsOutsideTheScreenAreMovedIn) {
    // 1366 by 768 less a 40-pixel panel leaves 728 rows available.
    const QRect small(0, 0, 1366, 728); // 1366x768 less a panel
    const QRect large(0, 0, 1920, 1040);
    struct Case {
        const char* name;
        QList<QRect> areas;
        QRect saved, expected;
    };
    // Worked moves: a left of -64 becomes 0 with the width kept, and a width of 1664 shrinks to
    // 1366. A height of 1000 becomes 728 with top 0. A rectangle left at 2000 on a lost screen is
    // pulled back until its right edge meets 1366, giving 1366 - 800 = 566. With no areas, the
    // rectangle comes back as saved.
    const Case cases[] = {
        {"inside stays", {small}, QRect(20, 30, 900, 600), QRect(20, 30, 900, 600)},
        {"left of the screen", {small}, QRect(-64, 10, 1200, 600), QRect(0, 10, 1200, 600)},
        {"wider than the screen", {small}, QRect(-64, 10, 1664, 600), QRect(0, 10, 1366, 600)},
        {"taller and below", {small}, QRect(100, 500, 800, 1000), QRect(100, 0, 800, 728)},
        {"kept on a second screen now gone", {small}, QRect(2000, 100, 800, 600), QRect(566, 100, 800, 600)},
        {"on the second of two screens", {small, QRect(1366, 0, 1920, 1040)}, QRect(2000, 100, 800, 600),
         QRect(2000, 100, 800, 600)},
        {"the large screen takes it as it is", {large}, QRect(-64, 10, 1664, 900), QRect(0, 10, 1664, 900)},
        {"no screen known", {}, QRect(-64, 10, 1664, 900), QRect(-64, 10, 1664, 900)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fittedInto(c.saved, c.areas), c.expected);
    }
}

// The suites run on the screen size KV_TEST_SCREEN names (1366x768 unless named).
TEST(FormBounds, TheTestScreenIsTheNamedOneOnTheScreen) {
    // An unset or empty variable means 1366x768.
    const QByteArray named = qEnvironmentVariableIsEmpty("KV_TEST_SCREEN") ? QByteArray("1366x768")
                                                                           : qgetenv("KV_TEST_SCREEN");
    const QSize size = QGuiApplication::primaryScreen()->size();
    EXPECT_EQ(QByteArray::number(size.width()) + "x" + QByteArray::number(size.height()), named);
}

// Bounds far off the screen: the width of 900 fits and stays, the height of 4000 is cut to the
// available height, and the place moves so the whole rectangle lies inside.
TEST(FormBounds, ReadBoundsLieOnTheScreen) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("w_option.ini"));
    test::writeFile(path, "[Form]\r\nTop=-3000\r\nLeft=5000\r\nHeight=4000\r\nWidth=900\r\n");
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const FormBounds read = readFormBounds(IniFile(path), designPlace);
    EXPECT_TRUE(screen.contains(read.rect())) << read.left << "," << read.top;
    EXPECT_EQ(read.width, 900);
    EXPECT_EQ(read.height, screen.height());
}

// The existing key stays first, and the four bounds keys are appended after it in Top, Left,
// Height, Width order.
TEST(FormBounds, WrittenAsTopLeftHeightWidthAfterTheKeysAlreadyThere) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("w_option.ini"));
    test::writeFile(path, "[Form]\nallow_select_printer=1\n");
    IniFile ini(path);
    test::FileReplacements replacements(path);
    writeFormBounds(ini, {1, 2, 3, 4});
    EXPECT_EQ(test::readFile(path),
              QByteArray("[Form]\nallow_select_printer=1\nTop=1\nLeft=2\nHeight=3\nWidth=4\n"));
    EXPECT_EQ(replacements.count(), 1); // the four keys land together
}

// ---------------------------------------------------------------- single keys

namespace {

// A null file means the path is left without a file; read chooses the reader and its fallback.
struct KeyCase {
    const char* name;
    const char* file; // nullptr: no file
    std::function<QVariant(const IniFile&)> read;
    QVariant expected;
    int logged; // lines naming the key
};

QVariant integerKey(const IniFile& ini) {
    return optionInteger(ini, QStringLiteral("S"), QStringLiteral("K"), 7);
}
// The fallback is passed per case so that a parsed boolean shows it differs from it; BooleanZero,
// for one, reads false against a fallback of true.
QVariant booleanKey(const IniFile& ini, bool fallback) {
    return optionBoolean(ini, QStringLiteral("S"), QStringLiteral("K"), fallback);
}
QVariant textKey(const IniFile& ini) {
    return optionText(ini, QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("design"));
}

class OptionKeyTest : public ::testing::TestWithParam<KeyCase> {
protected:
    // The sink captures a list local to the test body by reference, so logging must be switched
    // off and the sink cleared before that list is gone.
    void TearDown() override {
        programState().logOn = false;
        programState().logWindowSink = nullptr;
    }
    QTemporaryDir dir;
};

} // namespace

TEST_P(OptionKeyTest, AKeyThatCannotBeUsedTakesItsDefaultAndIsLoggedOnce) {
    clientConfig().programFolder = dir.path() + QLatin1Char('/');
    QStringList logged;
    programState().logOn = true;
    programState().logWindowSink = [&logged](const QString& line) { logged << line; };
    const QString path = dir.filePath(QStringLiteral("Temp/w/w_option.ini"));
    if (GetParam().file)
        test::writeFile(path, GetParam().file);
    EXPECT_EQ(GetParam().read(IniFile(path)), GetParam().expected);
    // Only lines naming this section and key are counted, and each must name the file it came
    // from.
    const QStringList lines = logged.filter(QStringLiteral("[S] K:"));
    EXPECT_EQ(lines.size(), GetParam().logged) << logged.join('\n').toStdString();
    for (const QString& line : lines)
        EXPECT_TRUE(line.contains(path)) << line.toStdString();
}

// A missing file gives the fallback silently, while a missing key or an unusable value is logged
// once; an empty text value counts as a value. Booleans take -1, 2 and True as true, and 0 and
// fALSE as false. The value yes is logged, so it is refused and the fallback true comes back.
INSTANTIATE_TEST_SUITE_P(
    Keys, OptionKeyTest,
    ::testing::Values(
        KeyCase{"MissingFileInteger", nullptr, integerKey, 7, 0},
        KeyCase{"MissingFileText", nullptr, textKey, QStringLiteral("design"), 0},
        KeyCase{"MissingKeyInteger", "[S]\nOther=1\n", integerKey, 7, 1},
        KeyCase{"MissingKeyText", "[S]\nOther=1\n", textKey, QStringLiteral("design"), 1},
        KeyCase{"EmptyTextIsAValue", "[S]\nK=\n", textKey, QString(""), 0},
        KeyCase{"IntegerAbc", "[S]\nK=abc\n", integerKey, 7, 1},
        KeyCase{"IntegerHexadecimal", "[S]\nK=0x10\n", integerKey, 16, 0},
        KeyCase{"BooleanMinusOne", "[S]\nK=-1\n", [](const IniFile& i) { return booleanKey(i, false); }, true,
                0},
        KeyCase{"BooleanZero", "[S]\nK=0\n", [](const IniFile& i) { return booleanKey(i, true); }, false, 0},
        KeyCase{"BooleanTrue", "[S]\nK=True\n", [](const IniFile& i) { return booleanKey(i, false); }, true,
                0},
        KeyCase{"BooleanFalseAnyCase", "[S]\nK=fALSE\n", [](const IniFile& i) { return booleanKey(i, true); },
                false, 0},
        KeyCase{"BooleanOtherNumber", "[S]\nK=2\n", [](const IniFile& i) { return booleanKey(i, false); },
                true, 0},
        KeyCase{"BooleanYes", "[S]\nK=yes\n", [](const IniFile& i) { return booleanKey(i, true); }, true, 1},
        KeyCase{"BooleanMissing", "[S]\n", [](const IniFile& i) { return booleanKey(i, false); }, false, 1}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// The file is read twice, each time through a new IniFile. The bad A costs its fallback of 1, but
// B still reads 5 and C true. The log grows by one line per read, so each read reports the bad key
// exactly once.
TEST(OptionKeys, ReadingGoesOnAfterABadKeyAndEachReadLogsItOnce) {
    QTemporaryDir dir;
    clientConfig().programFolder = dir.path() + QLatin1Char('/');
    QStringList logged;
    programState().logOn = true;
    programState().logWindowSink = [&logged](const QString& line) { logged << line; };
    const QString path = dir.filePath(QStringLiteral("w_option.ini"));
    test::writeFile(path, "[S]\nA=abc\nB=5\nC=True\n");
    for (int read = 1; read <= 2; ++read) {
        const IniFile ini(path);
        EXPECT_EQ(optionInteger(ini, QStringLiteral("S"), QStringLiteral("A"), 1), 1);
        EXPECT_EQ(optionInteger(ini, QStringLiteral("S"), QStringLiteral("B"), 1), 5);
        EXPECT_TRUE(optionBoolean(ini, QStringLiteral("S"), QStringLiteral("C"), false));
        EXPECT_EQ(logged.size(), read) << logged.join('\n').toStdString();
    }
    EXPECT_TRUE(logged.at(0).contains(QStringLiteral("[S] A: 'abc' is not a valid integer value; 1 is used")))
        << logged.at(0).toStdString();
    // Reset by hand, since this test has no fixture to do it.
    programState().logOn = false;
    programState().logWindowSink = nullptr;
}

// Far-off values come back on the screen, and the fourth line, 900, comes back as the width.
TEST(FormBounds, ALocationSizeFileLiesOnTheScreen) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("w_location_size.ini"));
    test::writeFile(path, "-3000\r\n5000\r\n4000\r\n900\r\n");
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const std::optional<FormBounds> read = readLocationSizeFile(path);
    ASSERT_TRUE(read);
    EXPECT_TRUE(screen.contains(read->rect())) << read->left << "," << read->top;
    EXPECT_EQ(read->width, 900);
}

// A window's place and size go to its location-size file as it closes and come back when the next
// one opens; a file that cannot be written is shown once and nothing is raised.
TEST(FormBounds, AWindowKeepsItsPlaceInItsLocationSizeFile) {
    // keepLocationSize writes closing's geometry and shows no error. restoreLocationSize then
    // gives opening the kept 420 by 310, and leaves fresh at 200 by 100 when its file is missing.
    QTemporaryDir dir;
    test::RecordingInteraction ui;
    const QString path = dir.filePath(QStringLiteral("w_location_size.ini"));
    QWidget closing;
    closing.setGeometry(120, 90, 420, 310);
    keepLocationSize(&closing, path);
    EXPECT_TRUE(ui.of(QStringLiteral("error")).isEmpty());

    QWidget opening;
    opening.resize(200, 100);
    restoreLocationSize(&opening, path);
    EXPECT_EQ(opening.size(), QSize(420, 310));

    QWidget fresh;
    fresh.resize(200, 100);
    restoreLocationSize(&fresh, dir.filePath(QStringLiteral("missing.ini")));
    EXPECT_EQ(fresh.size(), QSize(200, 100));

    // A plain file where the folder should be: the file cannot be written.
    test::writeFile(dir.filePath(QStringLiteral("blocked")), "");
    // Exactly one error is recorded and the call returns, since a throw would end the test.
    keepLocationSize(&closing, dir.filePath(QStringLiteral("blocked/w_location_size.ini")));
    EXPECT_EQ(ui.of(QStringLiteral("error")).size(), 1);
}

// The bounds go to the Form section of the option file, in a folder made for it.
TEST(FormBounds, AWindowsBoundsAreWrittenToItsOptionFileInANewFolder) {
    // The fallback {1, 2, 3, 4} differs from the window, so 420 and 310 can only come from the
    // written file; this also shows the missing Temp/w folders were made.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Temp/w/w_option.ini"));
    QWidget window;
    window.setGeometry(120, 90, 420, 310);
    writeWindowBounds(&window, path);
    const FormBounds read = readFormBounds(IniFile(path), FormBounds{1, 2, 3, 4});
    EXPECT_EQ(read.width, 420);
    EXPECT_EQ(read.height, 310);
}
