// The list windows while a 100,000-row answer of twenty columns (about 35 MB)
// comes for their list operation: each window is opened offscreen against the
// loopback server, and a precise timer ticking on the main thread, which the
// request wait does not hold back, measures the longest time the windows could
// not paint, counted from the first large request on (the window's
// construction before it is printed apart). Also the time until the rows are
// shown and the process's resident memory once they are.

#include "app/modules.h"
#include "bench/answergenerator.h"
#include "bench/ratioreporter.h"

#include "core/base/clientconfig.h"
#include "core/base/interaction.h"
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/session/maintables.h"
#include "core/session/session.h"
#include "core/ui/application.h"
#include "core/ui/openers.h"
#include "core/ui/programreset.h"
#include "tests/support/fixtureserver.h"

#include <QAbstractItemView>
#include <QDir>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <execinfo.h>
#include <malloc.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The wait after show ends once any view's model reports this many rows. If fewer are shown when
// the benchmark ends, it is marked with an error.
constexpr int answerRows = 100000;
constexpr int answerColumns = 20;
// The ratio printed per window is the median longest pause divided by this value, so 40 ms gives
// 0.80 against the goal of 1.0.
constexpr double pauseLimitMs = 50.0;
// What runs after the rows are shown (a deferred layout, the next paints) is watched this long.
constexpr int settleMs = 300;

// Answers no question and shows nothing: a benchmark has nobody at the screen.
class SilentInteraction : public kv::Interaction {
public:
    // Every question is answered No, text input and file choosers give false or empty, and process
    // calls report nothing started. A window that would ask the user something therefore carries
    // on as if declined, instead of waiting on a dialog nobody will close.
    void showMessage(const QString&, Icon) override {}
    void showError(const QString&) override {}
    Answer ask(const QString&, const QString&, bool) override { return Answer::No; }
    void showConfirmMessage(const QString&) override {}
    bool inputText(const QString&, const QString&, QString&, bool) override { return false; }
    QString chooseOpenFile(const QString&, const QString&, const QString&) override { return {}; }
    QStringList chooseOpenFiles(const QString&, const QString&, const QString&) override { return {}; }
    QString chooseSaveFile(const QString&, const QString&, const QString&) override { return {}; }
    QString chooseFolder(const QString&, const QString&) override { return {}; }
    std::optional<QFont> chooseFont(const QFont&, const QString&) override { return std::nullopt; }
    bool openPath(const QString&) override { return false; }
    bool startProgram(const QString&, const QStringList&, const QString&) override { return false; }
    qint64 startProcess(const QString&, const QStringList&, const QString&) override { return 0; }
    std::optional<int> waitForProcess(qint64, int) override { return std::nullopt; }
    void whenProcessEnds(qint64, ProgramEnded) override {}
    bool endProcess(qint64) override { return false; }
    void terminateProgram() override {}
};

// With KV_BENCH_TRACE set: while the main thread has not ticked for 30 ms, its
// stack is written to the error stream every 10 ms, to find what holds it.
std::atomic<Clock::rep> lastTick{0};

// Runs as the SIGUSR2 handler on the main thread, writing up to 80 frames straight to descriptor
// 2, followed by a separator line that ends one sample.
void writeStack(int) {
    void* frames[80];
    const int n = backtrace(frames, 80);
    backtrace_symbols_fd(frames, n, STDERR_FILENO);
    static const char end[] = "----\n";
    (void)!write(STDERR_FILENO, end, sizeof end - 1);
}

// The main thread's handle is taken before the sampler thread starts, so pthread_kill targets the
// thread that ticks. The detached thread checks every 10 ms for the rest of the process. A
// lastTick of 0 means nothing is watched, so no stacks are written between windows.
void startStackSampler() {
    signal(SIGUSR2, writeStack);
    const pthread_t main = pthread_self();
    std::thread([main] {
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            const auto last = Clock::time_point(Clock::duration(lastTick.load()));
            if (lastTick.load() != 0 && Clock::now() - last > std::chrono::milliseconds(30))
                pthread_kill(main, SIGUSR2);
        }
    }).detach();
}

// A precise timer on the main thread: a plain object's timer, which the
// request wait lets through. Keeps every gap between two ticks.
class Heartbeat : public QObject {
public:
    // The timer fires every 1 ms through this object's main-thread event loop. Any stretch where
    // that loop does not run therefore shows up as a gap between ticks.
    Heartbeat() { m_timer = startTimer(1, Qt::PreciseTimer); }
    ~Heartbeat() override { killTimer(m_timer); }
    // Resetting m_last here keeps the time since the previous iteration from being recorded as one
    // long gap.
    void start() {
        m_gaps.clear();
        m_last = Clock::now();
    }
    // A final tick closes a stall still in progress, so it is recorded as a gap too.
    void stop() { tick(); }
    // The longest gap, counting only the part after `from`.
    double longestMsFrom(Clock::time_point from) const {
        // Gaps that end before `from` are ignored, and a gap straddling it is cut at `from`. For
        // example, a gap from 100 to 180 ms with `from` at 130 ms counts as 50 ms.
        double longest = 0;
        for (const auto& [begin, end] : m_gaps)
            if (end > from)
                longest = std::max(
                    longest, std::chrono::duration<double, std::milli>(end - std::max(begin, from)).count());
        return longest;
    }
    // With the earliest possible time point, every gap counts whole, including any during the
    // window's construction.
    double longestMs() const { return longestMsFrom(Clock::time_point::min()); }
    // Every gap over `ms`, as seconds of the monotonic clock (what perf --clockid monotonic stamps).
    void printGapsOver(double ms) const {
        for (const auto& [begin, end] : m_gaps) {
            const double length = std::chrono::duration<double, std::milli>(end - begin).count();
            if (length > ms)
                std::fprintf(stderr, "gap %.6f %.6f %.1f ms\n",
                             std::chrono::duration<double>(begin.time_since_epoch()).count(),
                             std::chrono::duration<double>(end.time_since_epoch()).count(), length);
        }
    }

protected:
    void timerEvent(QTimerEvent*) override { tick(); }

private:
    // Only gaps over 2 ms are kept, so the ordinary 1 ms ticks do not grow the vector. Storing
    // lastTick feeds the stack sampler.
    void tick() {
        const auto now = Clock::now();
        lastTick = now.time_since_epoch().count();
        if (now - m_last > std::chrono::milliseconds(2))
            m_gaps.emplace_back(m_last, now);
        m_last = now;
    }
    int m_timer = 0;
    Clock::time_point m_last = Clock::now();
    std::vector<std::pair<Clock::time_point, Clock::time_point>> m_gaps;
};

// The named columns and answerColumns are passed to generateListAnswer to build the answer for
// this operation.
struct ListAnswer {
    int operation;
    std::vector<std::string> columns; // what the window reads first
};

// prepare runs at the start of each iteration, before the window is made. afterShow runs right
// after show and before the wait for rows.
struct WindowCase {
    std::string name;
    QString formClass;
    std::vector<ListAnswer> lists;
    std::function<void()> prepare = [] {};
    std::function<void(QWidget&)> afterShow = [](QWidget&) {};
};

const std::vector<WindowCase>& windowCases() {
    // Static, so the references that the registered benchmark lambdas hold to its elements stay
    // valid through the runs.
    static const std::vector<WindowCase> cases{
        {"dental_laboratory", "Tden_lab_f", {{1526, {"cs", "ns"}}, {1538, {"c_combo", "n_combo"}}}},
        {"warehouse_goods", "Twarehouses_f", {{1557, {"id", "cs", "ns"}}}},
        {"single_line_reception",
         "TReception_1_F",
         {{2590, {"cp", "np"}}, {2600, {"cp", "np", "c_insura"}}},
         [] {
             // Runs after signIn's reset of program-wide state, so this selected person is still
             // in place when the window is constructed.
             kv::programState().selected_cp = 77;
             kv::programState().selected_np = QStringLiteral("علی رضایی");
         }},
        {"general_receptions",
         "Treception_all_f",
         {{4328, {"cp", "name_expert"}}, {4329, {"cp", "n_technician"}}}},
        {"person_list", "TPer_F", {{2468, {"cp", "np", "mobil"}}}},
        {"appointment_book", "Ttimeing_f", {{1538, {"c_combo", "n_combo"}}}},
        {"warehouse_tab",
         "Twarehouses_f",
         {{3242, {"id", "cs", "ns"}}},
         [] {},
         [](QWidget& w) {
             // Switches to the page at index 2 so that its list is the one loaded. Nothing happens
             // if no tab widget of that name exists.
             if (auto* pages = w.findChild<QTabWidget*>(QStringLiteral("PageControl1")))
                 pages->setCurrentIndex(2);
         }},
        {"finance",
         "Tfinancial_codeing_f",
         {{1571, {"c_group", "id", "n_group"}}, {1572, {"c_total", "c_group", "n_total"}}}},
        {"person_file",
         "Tperson_file_f",
         {{2901, {"n_person_file", "c_permission_detail", "c_permission_sum", "c_permission_insert"}},
          {2902, {"cp", "np", "tel"}}},
         [] {
             kv::programState().selected_cp = 77;
             kv::programState().selected_np = QStringLiteral("علی رضایی");
         }},
        {"reports_runner",
         "TReport_1_F",
         {{2464, {"id", "x", "c_permission", "n_permission", "report_operation"}}}},
        {"all_appointments", "Tall_time_f", {{2345, {"expert", "time", "person"}}}},
    };
    return cases;
}

kv::test::FixtureServer* server = nullptr;
QTemporaryDir* programFolder = nullptr;
std::map<int, QByteArray> answers; // by operation, made once
// Holds 0 until a request for one of the window's large operations arrives in the current
// iteration.
std::atomic<Clock::rep> firstLargeRequest{0};

// Resets program-wide state and then fills the configuration and session with fixed values aimed
// at the fixture server. programFolder and server must already be set, as main does before any
// benchmark runs.
void signIn() {
    kv::resetProgramWideState();
    kv::clientConfig().programFolder = programFolder->path() + QLatin1Char('/');
    kv::clientConfig().codingMode = 0;
    kv::clientConfig().setPort(QStringLiteral("Port_01"), server->url());
    kv::LoginSession& s = kv::Login_Session();
    s.userCode = 12;
    s.userCodeText = QStringLiteral("12");
    s.sessionToken = QStringLiteral("TOK");
    s.loginToken = QStringLiteral("TOK");
    s.sessionPrefix = QStringLiteral("'TOK','12','1','2','PC','Machine#IP','mid'");
    s.shiftCode = 1;
    s.branchCode = 2;
    s.shiftCodeText = QStringLiteral("1");
    s.branchCodeText = QStringLiteral("2");
    s.computerName = QStringLiteral("PC");
    s.machineIpPlaceholder = QStringLiteral("Machine#IP");
    s.machineId = QStringLiteral("mid");
    kv::programState().serverDate = QStringLiteral("1402/10/20");
}

long residentMb();

// The second field of statm is the count of resident pages. For example, 51200 pages of 4096 bytes
// give 200 MB. If the file cannot be read, both fields stay 0 and the result is 0.
long residentMb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE) / (1024 * 1024);
}

// A window can hold several lists, so the largest row count among views that have a model is used;
// a window with none gives 0.
int shownRows(QWidget& window) {
    int most = 0;
    for (QAbstractItemView* view : window.findChildren<QAbstractItemView*>())
        if (view->model())
            most = std::max(most, view->model()->rowCount());
    return most;
}

void openWindow(benchmark::State& state, const WindowCase& c) {
    signIn();
    server->clearAnswers();
    server->clearRequests();
    // Collects the operations whose requests count as large, for the handler to recognise.
    std::vector<int> large;
    for (const ListAnswer& list : c.lists) {
        // Made once per operation: a window's answer for an operation two windows share (1538) is the first
        // one's.
        if (!answers.count(list.operation))
            answers[list.operation] =
                kv::bench::generateListAnswer(answerRows, list.columns, answerColumns).json;
        server->answer(list.operation, kv::test::Reply::raw(answers.at(list.operation)));
        large.push_back(list.operation);
    }
    // The handler returns nothing, so the answer registered above is still served; it only stamps
    // the time.
    server->setHandler([large](const kv::test::Request& request) -> std::optional<kv::test::Reply> {
        if (std::find(large.begin(), large.end(), request.id().toInt()) != large.end()) {
            Clock::rep none = 0;
            // The exchange succeeds only while the value is still 0, so later large requests in
            // the same iteration do not move the stamp.
            firstLargeRequest.compare_exchange_strong(none, Clock::now().time_since_epoch().count());
        }
        return std::nullopt;
    });
    const auto factory = kv::formRegistry().factory(c.formClass);
    if (!factory) {
        state.SkipWithError("the window is not registered");
        return;
    }
    Heartbeat heartbeat;
    std::vector<double> pauses, withConstruction, shownMs, rss;
    int rows = 0;
    for (auto _ : state) {
        c.prepare();
        if (qEnvironmentVariableIsSet("KV_BENCH_TRACE"))
            std::fprintf(stderr, "==== %s (resident before: %ld MB)\n", c.name.c_str(), residentMb());
        // Returning freed heap to the system keeps the resident size measured for this window from
        // carrying earlier windows' memory.
        malloc_trim(0);
        lastTick = 0;
        // Both are cleared so the sampler stays idle until the heartbeat ticks, and the request
        // stamp is taken fresh for this window.
        firstLargeRequest = 0;
        heartbeat.start();
        const auto begin = Clock::now();
        std::unique_ptr<QWidget> window(factory(nullptr));
        if (!window) {
            state.SkipWithError("the window was not made");
            return;
        }
        // The unique_ptr owns the window. Turning off delete-on-close keeps Qt from deleting it a
        // second time.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        const auto made = Clock::now();
        window->show();
        const auto showed = Clock::now();
        c.afterShow(*window);
        if (qEnvironmentVariableIsSet("KV_BENCH_TRACE"))
            std::fprintf(stderr, "made %.0f ms, show returned %.0f ms, first large request at %.0f ms\n",
                         std::chrono::duration<double, std::milli>(made - begin).count(),
                         std::chrono::duration<double, std::milli>(showed - begin).count(),
                         firstLargeRequest
                             ? std::chrono::duration<double, std::milli>(
                                   Clock::time_point(Clock::duration(firstLargeRequest.load())) - begin)
                                   .count()
                             : -1.0);
        // Events are pumped in 5 ms slices for up to 60 s. If the rows never arrive, the loop
        // simply ends, and the row check after the benchmark reports it.
        const auto giveUp = Clock::now() + std::chrono::seconds(60);
        while (shownRows(*window) < answerRows && Clock::now() < giveUp)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::processEvents(); // the layout and the first paint of the rows
        const auto shown = Clock::now();
        // The heartbeat keeps recording for another 300 ms, so a stall from deferred work after
        // the rows appear still counts as a pause.
        const auto settle = shown + std::chrono::milliseconds(settleMs);
        while (Clock::now() < settle)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        heartbeat.stop();
        lastTick = 0;
        if (qEnvironmentVariableIsSet("KV_BENCH_TRACE"))
            heartbeat.printGapsOver(15);
        rows = shownRows(*window);
        const Clock::rep first = firstLargeRequest.load();
        // With no large request stamped, the pause is counted from the window's construction,
        // which matches the figure that includes construction.
        const auto requestStart = first ? Clock::time_point(Clock::duration(first)) : begin;
        pauses.push_back(heartbeat.longestMsFrom(requestStart));
        withConstruction.push_back(heartbeat.longestMs());
        shownMs.push_back(std::chrono::duration<double, std::milli>(shown - begin).count());
        rss.push_back(double(residentMb()));
        // Teardown is left out of the timing. The deferred deletes are sent so that objects
        // scheduled by deleteLater are gone before the next window is made.
        state.PauseTiming();
        window->hide();
        window.reset();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    // Clearing the handler stops this window's lambda from stamping requests made by later
    // benchmarks.
    server->setHandler({});
    server->clearAnswers();
    // This row count comes from the last iteration only.
    if (rows < answerRows)
        state.SkipWithError(("the window showed " + std::to_string(rows) + " rows").c_str());
    // An even count takes the upper middle value, so {10, 20, 30, 40} gives 30. The default of
    // three runs gives the middle one.
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    state.counters["longest_pause_ms"] = median(pauses);
    // The worst iteration's pause, reported next to the median so a single stall stays visible.
    state.counters["worst_pause_ms"] = *std::max_element(pauses.begin(), pauses.end());
    state.counters["pause_with_construction_ms"] = median(withConstruction);
    state.counters["rows_shown_ms"] = median(shownMs);
    state.counters["rss_mb"] = median(rss);
    state.counters["rows"] = rows;
}

// Describes one 1366 by 768 screen at 96 dpi with a pixel ratio of 1. It returns false if the
// temporary file cannot be opened, and main then leaves the platform setting as it was.
bool describeScreen(QTemporaryFile& file) {
    if (!file.open())
        return false;
    file.write("{\"screens\":[{\"name\":\"bench\",\"x\":0,\"y\":0,\"width\":1366,\"height\":768,"
               "\"logicalDpi\":96,\"logicalBaseDpi\":96,\"dpr\":1}]}");
    file.close();
    return true;
}

// The first three fields of /proc/loadavg, printed before and after the runs to show how busy the
// machine was.
std::string loadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

} // namespace

int main(int argc, char** argv) {
    // Declared before the application, so the screen file exists when the offscreen platform reads
    // it. The platform is only changed when it is unset or a plain "offscreen".
    QTemporaryFile screen;
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if ((platform.isEmpty() || platform == "offscreen") && describeScreen(screen))
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screen.fileName().toLocal8Bit());
    kv::KvApplication app(argc, argv);
    kv::registerAllModules(kv::formRegistry());
    if (qEnvironmentVariableIsSet("KV_BENCH_TRACE"))
        startStackSampler();
    SilentInteraction silent;
    // Installed for the whole program and cleared again before `silent` leaves scope.
    kv::setInteraction(&silent);
    QTemporaryDir folder;
    programFolder = &folder;
    kv::test::FixtureServer fixture;
    fixture.setCodingMode(0);
    server = &fixture;

    std::vector<kv::bench::Ratio> ratios;
    // Every answer is generated before any benchmark runs, so its generation is never timed.
    // openWindow then finds each one already in the map.
    for (const WindowCase& c : windowCases()) {
        for (const ListAnswer& list : c.lists)
            if (!answers.count(list.operation))
                answers[list.operation] =
                    kv::bench::generateListAnswer(answerRows, list.columns, answerColumns).json;
        const std::string benchmarkName = "window_" + c.name;
        // The lambda captures the case by reference into the static list. Each window runs 3 times
        // unless KV_BENCH_WINDOW_RUNS is positive, and wall time is used.
        benchmark::RegisterBenchmark(benchmarkName.c_str(),
                                     [&c](benchmark::State& state) { openWindow(state, c); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(qEnvironmentVariableIntValue("KV_BENCH_WINDOW_RUNS") > 0
                             ? qEnvironmentVariableIntValue("KV_BENCH_WINDOW_RUNS")
                             : 3);
        // The ratio reads the longest_pause_ms counter and prints n/a when no counters were
        // stored, for example when the window's run ended with an error.
        ratios.push_back({"windows_pause_100k/" + c.name + "/limit_50ms",
                          [benchmarkName](const kv::bench::RatioReporter& r) -> std::optional<double> {
                              const auto ms = r.counter(benchmarkName, "longest_pause_ms");
                              if (!ms)
                                  return std::nullopt;
                              return *ms / pauseLimitMs;
                          },
                          "<= 1.0"});
    }
    std::printf("load average before: %s\n", loadAverage().c_str());
    const int rc = kv::bench::runBenchmarksWithRatios(argc, argv, ratios);
    std::printf("load average after: %s\n", loadAverage().c_str());
    kv::setInteraction(nullptr);
    server = nullptr;
    return rc;
}
