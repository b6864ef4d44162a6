/*
 * Checks shared window helpers. These cover opening a window's option file, writing a window's
 * place and its own keys to that file, restoring the place from it, and moving focus with Enter
 * along a chain of boxes. FormTest's ui records each path asked to be opened under "open".
 */
#include "core/base/inifile.h"
#include "core/session/optionfiles.h"
#include "personfile/internal/contactkit.h"
#include "tests/support/formtest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

using namespace kv;
using namespace kv::test;

namespace {

class WindowKit : public FormTest {};

} // namespace

// Without the file only the folder opens, and leave is not called. Once the file exists, the
// folder opens first, then leave runs, then the file opens. This is shown by openedBeforeLeaving
// being 1 and the open list being folder then file.
TEST_F(WindowKit, ConfigFileOpensTheFolderThenLeavesAndOpensOnlyAFileThatIsThere) {
    const QString folder = windowTempFolder(QStringLiteral("kit_f"));
    const QString file = folder + QStringLiteral("/kit_f_option.ini");
    int left = 0;
    int openedBeforeLeaving = -1;
    auto leave = [&] {
        ++left;
        openedBeforeLeaving = int(ui.of(QStringLiteral("open")).size());
    };

    openOptionFile(QStringLiteral("kit_f"), file, leave);
    EXPECT_EQ(ui.of(QStringLiteral("open")), QStringList{folder});
    EXPECT_EQ(left, 0);

    ui.clear();
    QDir().mkpath(folder);
    QFile(file).open(QIODevice::WriteOnly);
    // The name lives in the window that leaving deletes: the file opened is still the one named.
    QString heldByTheWindow = file;
    // leave clears the caller's string, yet the full path is still opened. openOptionFile
    // therefore keeps its own copy of the name across the call to leave.
    openOptionFile(QStringLiteral("kit_f"), heldByTheWindow, [&] {
        leave();
        heldByTheWindow.clear();
    });
    EXPECT_EQ(ui.of(QStringLiteral("open")), (QStringList{folder, file}));
    EXPECT_EQ(left, 1);
    EXPECT_EQ(openedBeforeLeaving, 1);
}

TEST_F(WindowKit, WindowOptionsKeepThePlaceAndTheWindowsOwnKeysInOneFile) {
    QWidget window;
    window.setGeometry(30, 40, 500, 300);
    const QString path = windowOptionFilePath(QStringLiteral("kit_f"));
    {
        IniFile option(path);
        writeWindowOptions(&window, QStringLiteral("kit_f"), option, [&] {
            option.writeString(QStringLiteral("Own"), QStringLiteral("Key"), QStringLiteral("v"));
        });
    }
    ASSERT_TRUE(QFileInfo::exists(path)); // the folder was made
    const IniFile written(path);
    EXPECT_EQ(written.readString(QStringLiteral("Own"), QStringLiteral("Key")), QStringLiteral("v"));
    // The place goes under the Form section; width and height match the 500 by 300 geometry.
    EXPECT_EQ(written.readString(QStringLiteral("Form"), QStringLiteral("Width")), QStringLiteral("500"));
    EXPECT_EQ(written.readString(QStringLiteral("Form"), QStringLiteral("Height")), QStringLiteral("300"));

    // A window with no keys of its own keeps its place only.
    const QString other = windowOptionFilePath(QStringLiteral("kit2_f"));
    {
        IniFile option(other);
        writeWindowOptions(&window, QStringLiteral("kit2_f"), option);
    }
    const IniFile placeOnly(other);
    EXPECT_EQ(placeOnly.readString(QStringLiteral("Form"), QStringLiteral("Width")), QStringLiteral("500"));
}

TEST_F(WindowKit, AWindowTakesItsPlaceFromItsOptionFileOnlyWhenThereIsOne) {
    QWidget saved;
    saved.setGeometry(30, 40, 500, 300);
    IniFile option(windowOptionFilePath(QStringLiteral("kit_f")));
    writeWindowOptions(&saved, QStringLiteral("kit_f"), option);

    QWidget reopened;
    reopened.resize(200, 100);
    // The saved size replaces the widget's own 200 by 100, and the call reports true.
    EXPECT_TRUE(placeFromOptionFile(&reopened, IniFile(windowOptionFilePath(QStringLiteral("kit_f")))));
    EXPECT_EQ(reopened.size(), QSize(500, 300));

    QWidget fresh;
    fresh.resize(200, 100);
    // For a name with no option file the call returns false and leaves the size alone.
    EXPECT_FALSE(placeFromOptionFile(&fresh, IniFile(windowOptionFilePath(QStringLiteral("none_f")))));
    EXPECT_EQ(fresh.size(), QSize(200, 100));
}

TEST_F(WindowKit, EnterMovesTheFocusAlongTheChainAndANullStepKeepsIt) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    QLineEdit* a = new QLineEdit(&window);
    QLineEdit* b = new QLineEdit(&window);
    QLineEdit* c = new QLineEdit(&window);
    QLineEdit* outside = new QLineEdit(&window);
    for (QLineEdit* e : {a, b, c, outside})
        layout->addWidget(e);
    window.show();
    window.activateWindow();
    // focusWidget() follows setFocus() only in the active window, so the test waits until the
    // window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    struct Case {
        QLineEdit* from;
        bool handled;
        QLineEdit* focusAfter;
    };
    // a moves to b and b to c. c's step is null, so focus stays on c but the key still counts as
    // handled. outside is not in the chain, so it is not handled.
    const Case cases[] = {{a, true, b}, {b, true, c}, {c, true, c}, {outside, false, outside}};
    for (const Case& k : cases) {
        k.from->setFocus();
        const bool handled = enterMovesFocus(k.from, {{a, b}, {b, c}, {c, nullptr}});
        EXPECT_EQ(handled, k.handled);
        EXPECT_EQ(QApplication::focusWidget(), k.focusAfter);
    }
}
