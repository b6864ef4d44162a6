#include "core/net/requestwait.h"

#include "core/data/dataset.h"
#include "core/net/spparam.h"
#include "core/ui/datagrid.h"
#include "core/ui/formcalls.h"
#include "core/ui/requestwaitwindow.h"
#include "tests/support/formtest.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

using namespace kv;
using kv::test::FormTest;
using kv::test::Reply;
using kv::test::Row;

namespace {

// A timer of the kind Qt's own painting and animations use (not a window's
// QTimer): it keeps ticking while a request waits, and runs a step at chosen ticks.
class Ticker : public QObject {
public:
    explicit Ticker(int intervalMs) { startTimer(intervalMs); }
    std::function<void(int tick)> onTick;
    int ticks = 0;

protected:
    void timerEvent(QTimerEvent*) override {
        ++ticks;
        if (onTick)
            onTick(ticks);
    }
};

class RequestWaitTest : public FormTest {
protected:
    QString rowsAnswer() const {
        return kv::test::rowsJson({Row{{"cp", "1"}, {"np", QStringLiteral("رضا")}}});
    }
    QStringList sentIds() const {
        QStringList ids;
        for (const auto& [id, sp] : sent())
            ids << id;
        return ids;
    }
};

// Another window, already open, with a button the user clicks while the request waits.
struct OtherWindow {
    QWidget window;
    QPushButton* button = new QPushButton(QStringLiteral("ثبت"), &window);
    OtherWindow() {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(button);
        window.resize(200, 80);
        window.show();
    }
};

} // namespace

TEST_F(RequestWaitTest, AHeldAnswerLeavesTheMainThreadRunningAndHoldsClicksAndWindowTimersBack) {
    server.answer(1512, Reply::json(rowsAnswer()).after(3000));
    server.answerStatus(1600, "1");
    QStringList events;

    OtherWindow other;
    QObject::connect(other.button, &QPushButton::clicked, [&] { events << "click"; });

    // A window's refresh timer that falls due while the request waits.
    QTimer refresh;
    refresh.setSingleShot(true);
    QObject::connect(&refresh, &QTimer::timeout, [&] {
        events << "refresh";
        execOperation(1600, spParam({"refresh"}));
    });
    refresh.start(200);

    bool indicatorNamedTheOperation = false;
    Ticker ticker(20);
    ticker.onTick = [&](int tick) {
        if (tick == 5)
            QTest::mouseClick(other.button, Qt::LeftButton);
        // Past the indicator's delay, well before the answer comes.
        if (tick > 1500 / 20 && !indicatorNamedTheOperation) {
            const RequestWaitWindow* window = requestWaitWindow();
            const auto* label =
                window ? window->findChild<QLabel*>(QStringLiteral("LabelOperation")) : nullptr;
            indicatorNamedTheOperation =
                window && window->isVisible() && label && label->text().startsWith(QLatin1String("1512"));
        }
    };

    DataSet table;
    EXPECT_EQ(openTable(table, 1512, spParam({"a"})), 0);
    events << "returned";
    const int ticksWhileWaiting = ticker.ticks;

    EXPECT_EQ(table.recordCount(), 1);
    EXPECT_EQ(table.value(u"np"), QStringLiteral("رضا"));
    // 3 s at one tick per 20 ms: the main thread ran all along (a frozen one gives one late tick).
    EXPECT_GT(ticksWhileWaiting, 20);
    EXPECT_TRUE(indicatorNamedTheOperation);
    EXPECT_FALSE(requestWaitWindow() && requestWaitWindow()->isVisible());
    // Neither the click nor the timer ran inside the request.
    EXPECT_EQ(events, QStringList{"returned"});
    EXPECT_EQ(sentIds(), QStringList{"1512"});

    QTRY_VERIFY(events.contains("click") && events.contains("refresh"));
    EXPECT_EQ(events.first(), "returned");
    EXPECT_EQ(sentIds(), (QStringList{"1512", "1600"}));
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(RequestWaitTest, ARefreshTimerFallingDueDuringAWindowsCommandPostsAfterTheWholeCommand) {
    server.answer(1512, Reply::json(rowsAnswer()).after(400));
    server.answerStatus(2000, "1");
    server.answerRows(1700, {Row{{"cp", "9"}}});
    DataSet refreshed;
    QTimer refresh;
    QObject::connect(&refresh, &QTimer::timeout, [&] {
        refresh.stop();
        openTable(refreshed, 1700, spParam({"refresh"}));
    });
    refresh.start(50);

    // One command of a window: a load, then a write that depends on it.
    DataSet table;
    openTable(table, 1512, spParam({"a"}));
    EXPECT_EQ(execOperation(2000, spParam({table.value(u"cp")})), 1);
    EXPECT_EQ(sentIds(), (QStringList{"1512", "2000"}));

    QTRY_COMPARE(refreshed.recordCount(), 1);
    EXPECT_EQ(sentIds(), (QStringList{"1512", "2000", "1700"}));
    EXPECT_EQ(sent().at(1).second, QStringLiteral("'1'"));
}

TEST_F(RequestWaitTest, ARequestStartedDuringAnotherWaitReachesTheServerOnlyAfterTheFirstIsAnswered) {
    // A queued call (not a timer) is not held back: its request waits its turn.
    QElapsedTimer clock;
    clock.start();
    QList<qint64> arrived;
    server.setHandler([&](const kv::test::Request& r) -> std::optional<Reply> {
        arrived << clock.elapsed();
        if (r.id() == "1512")
            return Reply::json(kv::test::rowsJson({Row{{"cp", "1"}}})).after(300);
        return Reply::json(kv::test::rowsJson({Row{{"cp", "2"}}}));
    });
    DataSet inner;
    qint64 innerReturned = -1;
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            openTable(inner, 1513, spParam({"b"}));
            innerReturned = clock.elapsed();
        },
        Qt::QueuedConnection);

    DataSet outer;
    openTable(outer, 1512, spParam({"a"}));

    EXPECT_EQ(sentIds(), (QStringList{"1512", "1513"}));
    ASSERT_EQ(arrived.size(), 2);
    EXPECT_GE(arrived[1], arrived[0] + 300) << "the second request was sent before the first was answered";
    EXPECT_GE(innerReturned, 0);
    EXPECT_EQ(outer.value(u"cp"), "1");
    EXPECT_EQ(inner.value(u"cp"), "2");
}

TEST_F(RequestWaitTest, AFailedExchangeIsShownAndTheLoadedTableIsLeftAsItWas) {
    server.answerDrop(1512);
    DataSet table;
    EXPECT_EQ(openTable(table, 1512, spParam({"a"})), 0);
    EXPECT_FALSE(table.isActive());
    ASSERT_EQ(ui.messages().size(), 1);

    server.answerJson(1512, QStringLiteral("{\"Data\":[{\"cp\":\"1\"}"));
    EXPECT_EQ(openTable(table, 1512, spParam({"a"})), 0);
    EXPECT_FALSE(table.isActive());
    EXPECT_EQ(ui.messages().size(), 2);
}

TEST_F(RequestWaitTest, ATenMegabyteCellIsLoadedPaintedShortAndSavedWhole) {
    const QString huge = QString(10 * 1024 * 1024, QLatin1Char('x')) + QStringLiteral("END");
    server.answerRows(1512, {Row{{"cp", "1"}, {"descr", huge}}, Row{{"cp", "2"}, {"descr", "short"}}});
    server.answerStatus(2100, "1");

    DataSet table;
    DataGrid grid(&table);
    grid.resize(600, 200);
    grid.show();
    openTable(table, 1512, spParam({"a"}));
    (void)grid.grab(); // paints every visible cell

    ASSERT_EQ(table.recordCount(), 2);
    const QAbstractItemModel* model = grid.model();
    EXPECT_LE(model->data(model->index(0, 1), Qt::DisplayRole).toString().size(), 1001);
    // The tooltip shows much more of the cut text, bounded, as plain text; a short cell has none.
    const QString tip = model->data(model->index(0, 1), Qt::ToolTipRole).toString();
    EXPECT_GT(tip.size(), 10000);
    EXPECT_LT(tip.size(), 21000);
    EXPECT_TRUE(tip.contains(QString(5000, QLatin1Char('x'))));
    EXPECT_FALSE(model->data(model->index(1, 1), Qt::ToolTipRole).isValid());
    table.first();
    EXPECT_TRUE(table.value(u"descr") == huge); // not printed: ten megabytes

    EXPECT_EQ(execOperation(2100, spParam({table.value(u"cp"), table.value(u"descr")})), 1);
    ASSERT_EQ(sent().last().first, "2100");
    const QStringList saved = paramValues(sent().last().second);
    ASSERT_EQ(saved.size(), 2);
    EXPECT_EQ(saved[0], "1");
    EXPECT_EQ(saved[1].size(), huge.size());
    EXPECT_TRUE(saved[1] == huge);
}

// The indicator's strip goes on moving by itself while it shows (its timer is
// not one a request wait holds back), and stops when the window hides.
TEST(RequestWaitWindowStrip, MovesWhileShownAndStopsWhenHidden) {
    RequestWaitWindow window;
    window.setOperation(QStringLiteral("1512"));
    window.show();
    QWidget* strip = window.findChild<QWidget*>(QStringLiteral("ProgressBar1"));
    ASSERT_TRUE(strip);
    EXPECT_TRUE(strip->isVisible());
    const QImage before = strip->grab().toImage();
    QTRY_VERIFY(strip->grab().toImage() != before);
    window.hide();
    QTest::qWait(200);
    const QImage hidden = strip->grab().toImage();
    QTest::qWait(200);
    EXPECT_EQ(strip->grab().toImage(), hidden);
}
