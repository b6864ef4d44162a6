/*
 * Tests for two windows. The dashboard window opens inside an MDI area set up by the fixture. The
 * tests check the summary request it posts to the fixture server, how the grid looks and is
 * coloured, what refresh and failed answers do, and how the window's place is saved to and read
 * back from its option file. The data-show window is run as a modal dialog, with the checks run
 * inside its event loop, and its location-size file is checked.
 */
#include "core/base/clientconfig.h"
#include "core/base/errors.h"
#include "core/base/inifile.h"
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/session/session.h"
#include "core/shell/buttonlauncher.h"
#include "core/shell/dashboard.h"
#include "core/ui/datashow.h"
#include "core/ui/formoptions.h"
#include "core/ui/openers.h"
#include "tests/support/fixtureserver.h"
#include "tests/support/recordinginteraction.h"

#include "tests/support/testfiles.h"
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace kv;
using kv::test::FixtureServer;
using kv::test::flushDeletes;
using kv::test::NameValue;
using kv::test::readFile;
using kv::test::Row;
using kv::test::writeFile;

namespace {

// A logged-in session against the fixture server, a program folder and a main
// window frame that module windows open in.
class DashboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The trailing slash matters: paths are built by appending directly, for example
        // programFolder + "Temp/dashboard_f".
        clientConfig().programFolder = dir.path() + QLatin1Char('/');
        // Requests for this port go to the fixture server, so every answer and posted request
        // below comes from or is recorded by it.
        clientConfig().setPort(QStringLiteral("Port_01"), server.url());
        LoginSession& s = Login_Session();
        // The summary request is expected to carry these values: the user code text as sp_param
        // '12', the token as Login_User_Token and the code as Login_User_cp.
        s.userCode = 12;
        s.userCodeText = QStringLiteral("12");
        s.sessionToken = QStringLiteral("TOKEN-12");
        s.loginToken = s.sessionToken;

        // Translation records are (txt, t_txt) pairs appended by translate(). The program state
        // keeps a pointer to this fixture member, so it lives for the whole test.
        translations.addField(QStringLiteral("txt"));
        translations.addField(QStringLiteral("t_txt"));
        translations.open();
        programState().translationTable = &translations;

        // The frame is shown so module windows get real geometry and key focus, and setFormHost
        // makes them open as subwindows of this area.
        main.resize(1000, 700);
        area = new QMdiArea(&main);
        auto* layout = new QVBoxLayout(&main);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(area);
        main.show();
        setFormHost(area);
    }

    void TearDown() override {
        // Subwindows are closed and their deferred deletes flushed while the host is still set;
        // only then is the host cleared.
        area->closeAllSubWindows();
        flushDeletes();
        setFormHost(nullptr);
    }

    void translate(const QString& text, const QString& translation) {
        translations.appendRecord({text, translation});
    }

    // qobject_cast gives null when formInstance returns nothing or an object of another class, so
    // callers ASSERT on it.
    Tdashboard_f* dashboard() const {
        return qobject_cast<Tdashboard_f*>(formInstance(QStringLiteral("Tdashboard_f")));
    }
    // Valid only for a window opened in the area, whose parent is then its QMdiSubWindow.
    QMdiSubWindow* frameOf(QWidget* w) const { return qobject_cast<QMdiSubWindow*>(w->parentWidget()); }

    QTemporaryDir dir;
    FixtureServer server;
    kv::test::RecordingInteraction ui;
    DataSet translations;
    QWidget main;
    QMdiArea* area = nullptr;
};

// Title/value pairs used as the rows of answers to procedure 3101.
const QList<Row> summaryRows = {
    {{"title", QStringLiteral("پذیرش امروز")}, {"value", "12"}},
    {{"title", QStringLiteral("نوبت امروز")}, {"value", "18"}},
    {{"title", QStringLiteral("بیماران جدید")}, {"value", "47"}},
};

} // namespace

TEST_F(DashboardTest, OpensThroughItsOpenerLoadsTheUsersSummaryAndShowsItWithoutTitles) {
    translate(QStringLiteral("management dashboard"), QStringLiteral("داشبورد مدیریتی"));
    translate(QStringLiteral("[ List ]"), QStringLiteral("[ لیست ]"));
    server.answerRows(3101, summaryRows);

    Show_dashboard_f();
    Tdashboard_f* window = dashboard();
    ASSERT_TRUE(window);
    EXPECT_TRUE(isFormOpen(QStringLiteral("Tdashboard_f")));
    EXPECT_EQ(frameOf(window), area->activeSubWindow());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("داشبورد مدیریتی"));
    const auto* pages = window->findChild<QTabWidget*>(QStringLiteral("PC_Main"));
    ASSERT_TRUE(pages);
    ASSERT_EQ(pages->count(), 2);
    EXPECT_EQ(pages->tabText(0), QStringLiteral("[ لیست ]"));
    // Only "[ List ]" has a translation; the Chart caption is shown untranslated.
    EXPECT_EQ(pages->tabText(1), QStringLiteral("[ Chart ]")); // trimmed, no translation held

    const auto requests = server.requests();
    // Exactly one request: the summary loads once while the window opens.
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].fields, (QList<NameValue>{{"id", "3101"},
                                                    {"sp_param", "'12'"},
                                                    {"Login_User_Token", "TOKEN-12"},
                                                    {"Login_User_cp", "12"}}));

    auto* grid = window->findChild<QTableView*>(QStringLiteral("DBG_Main"));
    ASSERT_TRUE(grid);
    EXPECT_FALSE(grid->horizontalHeader()->isVisible());
    EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    QAbstractItemModel* model = grid->model();
    ASSERT_EQ(model->rowCount(), 3);
    ASSERT_EQ(model->columnCount(), 2);
    EXPECT_EQ(model->index(1, 0).data().toString(), QStringLiteral("نوبت امروز"));
    EXPECT_EQ(grid->columnWidth(0), 150);
    EXPECT_EQ(grid->columnWidth(1), 150);

    // Odd record numbers on silver, the others on the grid's information background.
    const QColor silver(192, 192, 192);
    // The grid's base colour is expected to be the application's tooltip background.
    const QColor info = grid->palette().color(QPalette::Base);
    EXPECT_EQ(info, QApplication::palette().color(QPalette::ToolTipBase));
    // Record numbers count from 1: model rows 0 and 2 are records 1 and 3 (silver), and row 1 is
    // record 2 (base colour). The colour is per row, so column 1 of row 0 shows it too.
    EXPECT_EQ(model->index(0, 1).data(Qt::BackgroundRole).value<QBrush>().color(), silver);
    EXPECT_EQ(model->index(1, 0).data(Qt::BackgroundRole).value<QBrush>().color(), info);
    EXPECT_EQ(model->index(2, 0).data(Qt::BackgroundRole).value<QBrush>().color(), silver);

    // Asked for again: the same window, brought to the front, nothing posted.
    Show_dashboard_f();
    EXPECT_EQ(dashboard(), window);
    // Still one subwindow and one request: the second call reuses the open instance.
    EXPECT_EQ(area->subWindowList().size(), 1);
    EXPECT_EQ(server.requests().size(), 1);
}

TEST_F(DashboardTest, OpensAtItsDesignedSizeInsideTheFrame) {
    Show_dashboard_f();
    Tdashboard_f* window = dashboard();
    ASSERT_TRUE(window);
    // 800x450 is the size without an option file, and the whole frame must fit in the viewport.
    EXPECT_EQ(window->size(), QSize(800, 450));
    EXPECT_TRUE(area->viewport()->rect().contains(frameOf(window)->geometry()));
    // Every page caption shows whole.
    const auto* pages = window->findChild<QTabWidget*>(QStringLiteral("PC_Main"));
    ASSERT_TRUE(pages);
    int tabs = 0;
    // The tab rectangles are summed so the test fails if any caption would be cut or scrolled.
    for (int i = 0; i < pages->count(); ++i)
        tabs += pages->tabBar()->tabRect(i).width();
    EXPECT_LE(tabs, pages->width());
}

TEST_F(DashboardTest, OneRowIsSilverAndRefreshLoadsAgain) {
    // A single row is record 1, which is odd and so silver.
    server.answerRows(3101, {summaryRows.first()});
    Show_dashboard_f();
    Tdashboard_f* window = dashboard();
    ASSERT_TRUE(window);
    auto* grid = window->findChild<QTableView*>(QStringLiteral("DBG_Main"));
    ASSERT_EQ(grid->model()->rowCount(), 1);
    EXPECT_EQ(grid->model()->index(0, 0).data(Qt::BackgroundRole).value<QBrush>().color(),
              QColor(192, 192, 192));

    server.answerRows(3101, summaryRows);
    // The main window must be active before the key click reaches the grid's shortcut; otherwise
    // Ctrl+F5 would not refresh.
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_F5, Qt::ControlModifier);
    EXPECT_EQ(server.requests().size(), 2);
    // The refresh posts the same user parameter as the first load.
    EXPECT_EQ(server.requests().last().spParam(), "'12'");
    EXPECT_EQ(grid->model()->rowCount(), 3);
}

TEST_F(DashboardTest, ARefusedOrFailedSummaryLeavesTheGridEmpty) {
    Show_dashboard_f();
    Tdashboard_f* window = dashboard();
    ASSERT_TRUE(window);
    auto* grid = window->findChild<QTableView*>(QStringLiteral("DBG_Main"));

    struct Case {
        const char* what;
        std::function<void()> answer;
        QString shown;
    };
    // Each case is an answer kind and the prefix of the one message expected, written as
    // kind:text. An empty string means no message at all.
    const Case cases[] = {
        {"refused", [&] { server.answerStatus(3101, "0", QStringLiteral("دسترسی ندارید")); },
         QStringLiteral("message:دسترسی ندارید")},
        {"server error", [&] { server.answerError(3101); }, QString()},
        {"http failure", [&] { server.answerHttpStatus(3101, 500); }, QStringLiteral("error:")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round first loads three rows, so an empty grid afterwards shows that the failure
        // cleared it.
        server.answerRows(3101, summaryRows);
        window->Refresh();
        ASSERT_EQ(grid->model()->rowCount(), 3);
        // Messages are cleared after the good load, so only those from the failing refresh are
        // checked.
        ui.clear();
        c.answer();
        window->Refresh();
        EXPECT_EQ(grid->model()->rowCount(), 0);
        // None of the failures closes the window.
        EXPECT_TRUE(window->isVisible());
        QStringList shown;
        for (const auto& s : ui.shown)
            shown << s.kind + QLatin1Char(':') + s.text;
        if (c.shown.isEmpty())
            EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
        else
            EXPECT_TRUE(shown.size() == 1 && shown[0].startsWith(c.shown)) << shown.join('|').toStdString();
    }
}

TEST_F(DashboardTest, ExitWritesThePlaceAndSizeAndTheNextOpeningUsesThem) {
    server.answerRows(3101, summaryRows);
    Show_dashboard_f();
    QPointer<Tdashboard_f> window = dashboard();
    ASSERT_TRUE(window);
    QMdiSubWindow* frame = frameOf(window);
    // The normal bounds are set before maximising, so the saved values can be told apart from the
    // maximised ones.
    frame->setGeometry(30, 40, 500, 300);
    frame->showMaximized();

    // Esc is the popup's Exit.
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    auto* grid = window->findChild<QTableView*>(QStringLiteral("DBG_Main"));
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Escape);
    // Deferred deletion must run before the QPointer goes null.
    flushDeletes();
    EXPECT_TRUE(window.isNull());
    EXPECT_FALSE(isFormOpen(QStringLiteral("Tdashboard_f")));
    EXPECT_TRUE(area->subWindowList().isEmpty());
    // The normal bounds, not the maximised ones.
    EXPECT_EQ(readFile(dashboardOptionFilePath()), "[Form]\nTop=40\nLeft=30\nHeight=300\nWidth=500\n");

    Show_dashboard_f();
    ASSERT_TRUE(dashboard());
    // The next opening restores the saved frame geometry exactly.
    EXPECT_EQ(frameOf(dashboard())->geometry(), QRect(30, 40, 500, 300));
}

TEST_F(DashboardTest, ASavedPlaceOutsideTheFrameIsBroughtBack) {
    // Top 5000 and Left -4000 lie far outside a 1000x700 frame.
    writeFile(dashboardOptionFilePath(), "[Form]\nTop=5000\nLeft=-4000\nHeight=300\nWidth=500\n");
    Show_dashboard_f();
    ASSERT_TRUE(dashboard());
    const QRect placed = frameOf(dashboard())->geometry();
    // The size is kept; only the position is changed so the frame overlaps the viewport.
    EXPECT_EQ(placed.size(), QSize(500, 300));
    EXPECT_TRUE(area->viewport()->rect().intersects(placed)) << placed.x() << "," << placed.y();
}

TEST_F(DashboardTest, AKeyThatCannotBeUsedKeepsTheDesignValueIsLoggedAndTheWindowOpens) {
    server.answerRows(3101, summaryRows);
    Show_dashboard_f();
    ASSERT_TRUE(dashboard());
    // The geometry without an option file, used as the fallback for each key that cannot be read.
    const QRect design = frameOf(dashboard())->geometry();
    area->closeAllSubWindows();
    flushDeletes();

    QStringList logged;
    programState().logOn = true;
    // Log lines go to this sink so they can be counted per case.
    programState().logWindowSink = [&](const QString& line) { logged << line; };
    const struct {
        const char* file;
        QRect placed;
        const char* log; // nullptr: nothing logged
    } cases[] = {
        {"[Form]\nTop=1\nLeft=2\nHeight=300\n", QRect(2, 1, design.width(), 300),
         "[Form] Width: '' is not a valid integer value"},
        {"[Form]\nTop=1\nLeft=x2\nHeight=300\nWidth=400\n", QRect(design.left(), 1, 400, 300),
         "[Form] Left: 'x2' is not a valid integer value"},
        {"[Other]\nTop=1\n", design, "[Form] Top: '' is not a valid integer value"},
        {"[Form]\nTop=3\nLeft=4\nHeight=300\nWidth=400\n", QRect(4, 3, 400, 300), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        logged.clear();
        server.clearRequests();
        writeFile(dashboardOptionFilePath(), c.file);
        Show_dashboard_f();
        ASSERT_TRUE(dashboard());
        EXPECT_EQ(frameOf(dashboard())->geometry(), c.placed);
        EXPECT_EQ(server.requests().size(), 1); // the summary loads as usual
        // Matches the expected error text, or for the clean file any "not a valid" line, which
        // must not appear.
        const QStringList hits = logged.filter(c.log ? c.log : "not a valid");
        EXPECT_EQ(hits.size(), c.log ? 1 : 0) << logged.join('\n').toStdString();
        for (const QString& line : hits)
            EXPECT_TRUE(line.contains(dashboardOptionFilePath()));
        // With terminating set, closing leaves the file untouched, so the next case starts from
        // exactly what it wrote.
        programState().terminating = true; // the file stays as the site wrote it
        area->closeAllSubWindows();
        flushDeletes();
        programState().terminating = false;
        EXPECT_EQ(readFile(dashboardOptionFilePath()), QByteArray(c.file));
    }
}

TEST_F(DashboardTest, ConfigFileClosesTheWindowAndOpensItsFolder) {
    Show_dashboard_f();
    QPointer<Tdashboard_f> window = dashboard();
    ASSERT_TRUE(window);
    // Triggering the menu action is expected to close the window and ask for the option folder to
    // be opened.
    window->findChild<QAction*>(QStringLiteral("MN_ConfigFile"))->trigger();
    flushDeletes();
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(ui.of("open"), QStringList{clientConfig().programFolder + "Temp/dashboard_f"});
    // The option file exists afterwards, written when the window closed.
    EXPECT_TRUE(QFileInfo::exists(dashboardOptionFilePath()));
}

TEST_F(DashboardTest, EndingTheProgramDoesNotWriteTheOptionFile) {
    Show_dashboard_f();
    ASSERT_TRUE(dashboard());
    // The file is never written here because terminating is set before the window closes.
    programState().terminating = true;
    area->closeAllSubWindows();
    flushDeletes();
    EXPECT_FALSE(QFileInfo::exists(dashboardOptionFilePath()));
}

// ---- the data-show window

namespace {

class DataShowTest : public ::testing::Test {
protected:
    void SetUp() override {
        clientConfig().programFolder = dir.path() + QLatin1Char('/');
        translations.addField(QStringLiteral("txt"));
        translations.addField(QStringLiteral("t_txt"));
        translations.open();
        // Gives the "remain" field a translated column title, while "cp" stays untranslated.
        translations.appendRecord({QStringLiteral("remain"), QStringLiteral("مانده")});
        programState().translationTable = &translations;
    }

    // Shows the window modally; `steps` run inside its event loop.
    static void runModal(TData_Show_F& window, std::function<void(TData_Show_F&)> steps) {
        // The zero-delay timer fires only once exec() runs its event loop, so steps see the window
        // shown modally. If the steps leave it open, reject() ends exec(). An ASSERT inside the
        // steps leaves only the lambda, and the window is still closed.
        QTimer::singleShot(0, &window, [&window, steps] {
            steps(window);
            if (window.isVisible())
                window.reject();
        });
        // Blocks until the window closes, which keeps the references captured above valid.
        window.exec();
    }

    QTemporaryDir dir;
    DataSet translations;
};

} // namespace

TEST_F(DataShowTest, ShowsTheCallersTableWithTranslatedTitlesAndEnterCloses) {
    TData_Show_F window;
    // The expected title keeps its trailing space.
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Data Show "));
    // The window owns the dataset; the caller adds its fields and records before showing it.
    DataSet* data = window.CDS_Data();
    data->addField(QStringLiteral("cp"));
    data->addField(QStringLiteral("remain"));
    data->open();
    data->appendRecord({"1001", "250000"});
    data->appendRecord({"1002", "0"});

    bool closedByEnter = false;
    runModal(window, [&](TData_Show_F& w) {
        auto* grid = w.findChild<QTableView*>(QStringLiteral("DBG_Data"));
        ASSERT_TRUE(grid);
        QAbstractItemModel* model = grid->model();
        EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("cp"));
        EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("مانده"));
        EXPECT_EQ(grid->columnWidth(0), 100);
        EXPECT_EQ(grid->columnWidth(1), 100);
        EXPECT_EQ(grid->selectionBehavior(), QAbstractItemView::SelectRows);
        EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
        EXPECT_EQ(model->index(0, 1).data().toString(), QStringLiteral("250000"));
        QTest::keyClick(grid, Qt::Key_Return);
        // Checked right after the key, while still inside the modal loop.
        closedByEnter = !w.isVisible();
    });
    EXPECT_TRUE(closedByEnter);
}

TEST_F(DataShowTest, KeepsItsPlaceInTheLocationSizeFileEvenWhenEmpty) {
    const QString path = dataShowLocationSizePath();
    EXPECT_EQ(path, clientConfig().programFolder + "Temp/Data_Show_F/Data_Show_F_Location_Size.txt");
    {
        // Scoped so the window is gone before the file is read.
        TData_Show_F window;
        runModal(window, [](TData_Show_F& w) {
            w.move(40, 60);
            w.resize(420, 230);
        });
    }
    // Written as top, left, height, width with CRLF endings: move(40,60) and resize(420,230) give
    // 60, 40, 230, 420.
    EXPECT_EQ(readFile(path), "60\r\n40\r\n230\r\n420\r\n");

    writeFile(path, "70\r\n50\r\n240\r\n430\r\n");
    TData_Show_F again;
    // The values are read when the window is constructed: top 70 and left 50 become pos (50,70),
    // and height 240 and width 430 become size (430,240).
    EXPECT_EQ(again.pos(), QPoint(50, 70));
    EXPECT_EQ(again.size(), QSize(430, 240));
}

TEST_F(DataShowTest, AnUnreadableLocationSizeFileLeavesTheDesignPlaceAndIsRewritten) {
    const QString path = dataShowLocationSizePath();
    // Neither line is a number, so nothing from the file is used.
    writeFile(path, "top\nleft\n");
    TData_Show_F window;
    const QSize design = window.size();
    runModal(window, [](TData_Show_F&) {});
    EXPECT_EQ(window.size(), design);
    const QList<QByteArray> lines = readFile(path).split('\n');
    // Four CRLF lines split on '\n' give five pieces, the last one empty after the final newline.
    // Each line keeps its '\r'.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[2], QByteArray::number(design.height()) + '\r');
}
