/*
 * Builds every window listed in the opener table through the form registry and checks that each
 * fits inside the primary screen's available area. Entries with no factory, or whose factory
 * returns null, are skipped. Each window's size is printed as the test runs.
 */
#include "core/session/maintables.h"
#include "core/ui/openers.h"
#include "tests/support/formtest.h"

#include <QGuiApplication>
#include <QScreen>
#include <cstdio>

using namespace kv;

namespace {

class WindowSizes : public test::FormTest {};

// Every window that is built fits the 1366x768 screen: nothing in it asks for more room.
TEST_F(WindowSizes, EveryWindowFitsOnTheScreen) {
    resetMainTables();
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    for (const OpenerEntry& entry : openerTable()) {
        const FormFactory factory = formRegistry().factory(entry.formClass);
        if (!factory)
            continue;
        QWidget* window = factory(nullptr);
        if (!window)
            continue;
        // Takes the larger of the layout's hint and the window's own minimum, width and height
        // separately, because either one can be the limit the window enforces.
        const QSize needed = window->minimumSizeHint().expandedTo(window->minimumSize());
        std::printf("%-40s %5d x %4d\n", qPrintable(entry.formClass), needed.width(), needed.height());
        EXPECT_LE(needed.width(), screen.width()) << entry.formClass.toStdString();
        EXPECT_LE(needed.height(), screen.height()) << entry.formClass.toStdString();
        delete window;
    }
}

} // namespace
