/*
 * Tests the program-log window Tprog_log_f against Write_Prog_Log, with logging on and the program
 * folder in a temporary directory. Opening a window makes it Tprog_log_f::instance and installs
 * programState().logWindowSink, so each later log line appears in its memo as the time, two spaces
 * and the text. Lines written before the window opened are not replayed. Closing the window,
 * closing its MDI frame or destroying the parent area clears both the instance and the sink, while
 * the log file keeps receiving lines. Deletion is deferred, so the tests flush DeferredDelete
 * events before checking that a QPointer went null.
 */
#include "core/base/clientconfig.h"
#include "core/base/proglog.h"
#include "core/base/programstate.h"
#include "core/shell/proglogform.h"

#include <QCoreApplication>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace kv;

namespace {

class ProgLogFormTest : public ::testing::Test {
protected:
    // Each test gets a fresh program folder, so the log file read back holds only that test's
    // lines.
    QTemporaryDir dir;
    // Every write uses this one time stamp so expected lines can be spelled out: it prints as
    // 17:09:32, and addSecs(1) prints as 17:09:33.
    const QDateTime at{QDate(2023, 5, 21), QTime(17, 9, 32)};

    void SetUp() override {
        // Both settings are global and read by Write_Prog_Log, so they are set again before each
        // test rather than carried over from an earlier one.
        clientConfig().programFolder = dir.path() + QLatin1Char('/');
        programState().logOn = true;
    }

    // Closed windows are removed through posted DeferredDelete events. Sending those events here
    // lets a QPointer turn null without running an event loop.
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Returns the memo's text. If no QPlainTextEdit named Memo_p_log exists, it records a failure
    // and returns an empty string, so the test fails without crashing.
    static QString memoText(const Tprog_log_f& window) {
        const auto* memo = window.findChild<QPlainTextEdit*>(QStringLiteral("Memo_p_log"));
        EXPECT_TRUE(memo);
        return memo ? memo->toPlainText() : QString();
    }
};

} // namespace

TEST_F(ProgLogFormTest, ShowsLinesAsTheyAreWrittenUntilItCloses) {
    Write_Prog_Log(QStringLiteral("before the window"), at);

    // Held in a QPointer because the window deletes itself after closing, and the pointer becoming
    // null is how the test sees that deletion.
    QPointer<Tprog_log_f> window = new Tprog_log_f;
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("لوگ برنامه"));
    EXPECT_EQ(Tprog_log_f::instance(), window.data());
    const auto* memo = window->findChild<QPlainTextEdit*>(QStringLiteral("Memo_p_log"));
    ASSERT_TRUE(memo);
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_EQ(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // The line written before the window existed does not appear in the memo.
    EXPECT_EQ(memoText(*window), QString());

    Write_Prog_Log(QStringLiteral("Begin MainForm Show  شروع فرم اصلی   "), at);
    // The text is kept exactly as given, trailing spaces included, after the time and two spaces.
    EXPECT_EQ(memoText(*window), QStringLiteral("17:09:32  Begin MainForm Show  شروع فرم اصلی   "));
    Write_Prog_Log(QStringLiteral("second"), at.addSecs(1));
    EXPECT_EQ(memoText(*window),
              QStringLiteral("17:09:32  Begin MainForm Show  شروع فرم اصلی   \n17:09:33  second"));

    // Closing must clear the instance and the sink at once, before the deferred delete has run.
    window->close();
    EXPECT_EQ(Tprog_log_f::instance(), nullptr);
    EXPECT_FALSE(programState().logWindowSink);
    flushDeletes();
    EXPECT_TRUE(window.isNull());

    // The log goes on without it, and the next window starts empty.
    Write_Prog_Log(QStringLiteral("after the window"), at);
    // The file name is derived from the time passed in, so the same at finds the file that was
    // just written.
    QFile file(progLogFilePath(at));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().endsWith("17:09:32  after the window\n"));

    // A second window is a new instance with an empty memo, and it shows only lines written after
    // it opened.
    auto* next = new Tprog_log_f;
    EXPECT_EQ(Tprog_log_f::instance(), next);
    EXPECT_EQ(memoText(*next), QString());
    Write_Prog_Log(QStringLiteral("third"), at);
    EXPECT_EQ(memoText(*next), QStringLiteral("17:09:32  third"));
    next->close();
    flushDeletes();
}

TEST_F(ProgLogFormTest, AsAChildWindowItGoesAwayWithItsFrame) {
    QMdiArea area;
    area.show();

    // Closed with the frame's close box, or by itself.
    for (const bool byFrame : {true, false}) {
        SCOPED_TRACE(byFrame);
        // With a QMdiArea as parent, the window is wrapped in a new QMdiSubWindow of that area,
        // which the next lines check.
        QPointer<Tprog_log_f> window = new Tprog_log_f(&area);
        ASSERT_EQ(area.subWindowList().size(), 1);
        QPointer<QMdiSubWindow> frame = area.subWindowList().first();
        EXPECT_EQ(frame->widget(), window.data());
        EXPECT_TRUE(window->isVisible());
        Write_Prog_Log(QStringLiteral("one"), at);
        EXPECT_EQ(memoText(*window), QStringLiteral("17:09:32  one"));

        // Both ways of closing must delete the window and its frame together and leave the area
        // with no sub-windows.
        if (byFrame)
            frame->close();
        else
            window->close();
        flushDeletes();
        EXPECT_TRUE(window.isNull());
        EXPECT_TRUE(frame.isNull());
        EXPECT_TRUE(area.subWindowList().isEmpty());
        EXPECT_EQ(Tprog_log_f::instance(), nullptr);
        EXPECT_FALSE(programState().logWindowSink);
        // Writing after the close checks that the log no longer reaches the deleted window.
        Write_Prog_Log(QStringLiteral("two"), at);
    }

    // A main window that goes away with the log window open leaves no dangling receiver.
    {
        // This area is destroyed at the end of the block while the log window is still open. That
        // destruction must clear the sink, so the write after the block calls nothing deleted.
        QMdiArea other;
        new Tprog_log_f(&other);
        EXPECT_TRUE(programState().logWindowSink);
    }
    EXPECT_EQ(Tprog_log_f::instance(), nullptr);
    EXPECT_FALSE(programState().logWindowSink);
    Write_Prog_Log(QStringLiteral("three"), at);
}

TEST_F(ProgLogFormTest, OpensWhollyInsideTheFrameBesideAWideWindow) {
    QMdiArea area;
    area.resize(1080, 500);
    area.show();
    // A window as wide as the launcher at the top left, as after the start-up.
    QMdiSubWindow* wide = area.addSubWindow(new QWidget);
    // This window is wider than the 1080-pixel area, so a frame placed only to follow it would
    // extend past the viewport.
    wide->setGeometry(0, 0, 1160, 320);
    wide->show();
    auto* window = new Tprog_log_f(&area);
    QMdiSubWindow* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    ASSERT_TRUE(frame);
    // The frame opens at 600 by 400 and must lie wholly inside the viewport. The failure message
    // prints its position.
    EXPECT_EQ(frame->size(), QSize(600, 400));
    EXPECT_TRUE(area.viewport()->rect().contains(frame->geometry())) << frame->x() << "," << frame->y();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("لوگ برنامه"));
    window->close();
    flushDeletes();
}
