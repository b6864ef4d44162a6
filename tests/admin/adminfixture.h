/*
 * Test fixture for admin forms, built on FormTest, that switches the program log on for each test
 * and off afterwards. It also gives helpers to read today's log file, find a named line edit, and
 * check where a context menu opens after a right click.
 */
#pragma once

#include "core/base/clientconfig.h"
#include "core/base/proglog.h"
#include "core/base/programstate.h"
#include "core/session/session.h"
#include "tests/support/formtest.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPair>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace kv::test {

// A logged-in user 12 against the fixture server, with the program log on.
class AdminFormTest : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        // Logging is switched on here so the forms under test write to the file logText reads.
        programState().logOn = true;
    }
    void TearDown() override { programState().logOn = false; }

    QString logText() const {
        QFile log(progLogFilePath(QDateTime::currentDateTime()));
        // An empty text when the log cannot be opened, so a test that expects no log line also
        // passes when there is no file.
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }

    static QLineEdit* box(const QWidget& form, const char* name) { return child<QLineEdit>(form, name); }

    // A right click at `at` on `clicked` opens `menu` where the same menu opens when asked at that point.
    static ::testing::AssertionResult rightClickOpensAtTheClick(QMenu* menu, QWidget* clicked, QPoint at) {
        // The event carries both the local point and its global mapping, as a real right click
        // would.
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, clicked->mapToGlobal(at));
        QApplication::sendEvent(clicked, &click);
        if (!menu->isVisible())
            return ::testing::AssertionFailure() << "the menu did not open";
        // A second menu with the same actions, popped up at the same global point, gives the
        // position after the screen edges are applied. Comparing against it avoids computing that
        // clamping in the test.
        QMenu reference;
        reference.addActions(menu->actions());
        reference.popup(clicked->mapToGlobal(at));
        const QPoint opened = menu->pos();
        const QPoint expected = reference.pos();
        // Both menus are hidden before returning, so no popup stays open for the next test.
        menu->hide();
        reference.hide();
        if (opened != expected)
            return ::testing::AssertionFailure() << "opened at " << opened.x() << "," << opened.y()
                                                 << " instead of " << expected.x() << "," << expected.y();
        return ::testing::AssertionSuccess();
    }
};

} // namespace kv::test
