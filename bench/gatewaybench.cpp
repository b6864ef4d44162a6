// One operation through the gateway against a bare libcurl post of the same
// form to the same loopback server: what the client adds to a round trip. And
// the longest pause of the main thread while a 100,000-row answer loads.

#include "bench/answergenerator.h"
#include "bench/ratioreporter.h"

#include "core/base/clientconfig.h"
#include "core/base/errors.h"
#include "core/data/dataset.h"
#include "core/net/gateway.h"
#include "core/net/httpclient.h"
#include "core/net/jsontotable.h"
#include "tests/support/fixtureserver.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <string>

namespace {

constexpr int operation = 1203;
const QString spParam = QStringLiteral("0;1402/10/01;1402/10/30");
const QString token = QStringLiteral("b7e1c2d4-5f60-4a8b-9c0d-1e2f3a4b5c6d");
const QString userCode = QStringLiteral("1001");
constexpr int answerRows = 20;
constexpr int answerColumns = 10;
// Counted and repeated, so the loop ends by itself whatever the machine.
constexpr int requestsPerRun = 200;
constexpr int runs = 25;
// The longest the main thread may stop while a large answer comes and loads.
constexpr double pauseLimitMs = 50.0;

kv::test::FixtureServer* server = nullptr;

void gateway_open_dataset(benchmark::State& state) {
    kv::DataSet table;
    try {
        for (auto _ : state)
            kv::Server_Open_DataSet(table, operation, spParam, token, userCode);
    } catch (const kv::Error& e) {
        state.SkipWithError(e.what());
        return;
    }
    if (table.recordCount() != answerRows || table.fieldCount() != answerColumns)
        state.SkipWithError("the gateway did not load the answer");
    server->clearRequests();
}

// The HTTP client alone, without coding the lines or loading the answer:
// splits the gateway's share from the client's.
void httpclient_post_form(benchmark::State& state) {
    const QStringList lines{QStringLiteral("id=%1").arg(operation), QStringLiteral("sp_param=") + spParam,
                            QStringLiteral("Login_User_Token=") + token,
                            QStringLiteral("Login_User_cp=") + userCode};
    QByteArray answer;
    try {
        for (auto _ : state)
            answer = kv::HttpClient::postForm(server->url(), lines);
    } catch (const kv::Error& e) {
        state.SkipWithError(e.what());
        return;
    }
    if (!answer.contains("\"Data\""))
        state.SkipWithError("the HTTP client got no answer");
    server->clearRequests();
}

size_t keepBody(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

void bare_libcurl_post(benchmark::State& state) {
    const QByteArray url = server->url().toUtf8();
    const QByteArray body = kv::HttpClient::formBody(
        {QStringLiteral("id=%1").arg(operation), QStringLiteral("sp_param=") + spParam,
         QStringLiteral("Login_User_Token=") + token, QStringLiteral("Login_User_cp=") + userCode});
    std::string answer;
    for (auto _ : state) {
        answer.clear();
        CURL* curl = curl_easy_init();
        curl_easy_setopt(curl, CURLOPT_URL, url.constData());
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.constData());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, keepBody);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
        const CURLcode rc = curl_easy_perform(curl);
        curl_easy_cleanup(curl);
        if (rc != CURLE_OK) {
            state.SkipWithError(curl_easy_strerror(rc));
            break;
        }
    }
    if (answer.find("\"Data\"") == std::string::npos)
        state.SkipWithError("the bare post got no answer");
    server->clearRequests();
}

// The main thread while a 100,000-row answer of twenty columns comes and
// loads: a precise timer ticks on it, and the longest time between two ticks
// (or between the call and the first tick, the last tick and the return) is
// the longest time the windows could not paint.
class PauseWatch : public QObject {
public:
    PauseWatch() { m_timer = startTimer(1, Qt::PreciseTimer); }
    ~PauseWatch() override { killTimer(m_timer); }
    void start() { m_last = std::chrono::steady_clock::now(); }
    void stop() { tick(); }
    double longestMs() const { return m_longest; }
    void reset() { m_longest = 0; }

protected:
    void timerEvent(QTimerEvent*) override { tick(); }

private:
    void tick() {
        const auto now = std::chrono::steady_clock::now();
        m_longest = std::max(m_longest, std::chrono::duration<double, std::milli>(now - m_last).count());
        m_last = now;
    }
    int m_timer = 0;
    std::chrono::steady_clock::time_point m_last = std::chrono::steady_clock::now();
    double m_longest = 0;
};

constexpr int largeOperation = 1512;
constexpr int largeRows = 100000;

template <typename Load> void measurePause(benchmark::State& state, Load&& load) {
    kv::DataSet table; // one window's list, loaded again and again
    PauseWatch watch;
    double longest = 0;
    try {
        for (auto _ : state) {
            watch.reset();
            watch.start();
            load(table);
            watch.stop();
            longest = std::max(longest, watch.longestMs());
            state.PauseTiming();
            QCoreApplication::processEvents(); // the ticks the load held up
            state.ResumeTiming();
        }
    } catch (const kv::Error& e) {
        state.SkipWithError(e.what());
        return;
    }
    if (table.recordCount() != largeRows)
        state.SkipWithError("the large answer was not loaded");
    state.counters["longest_pause_ms"] = longest;
    server->clearRequests();
}

void main_thread_pause_gateway(benchmark::State& state) {
    measurePause(state, [](kv::DataSet& table) {
        kv::Server_Open_DataSet(table, largeOperation, spParam, token, userCode);
    });
}

// The same request posted and loaded on the main thread, as every request was
// before the request thread: the figure the gateway's is measured against.
void main_thread_pause_synchronous(benchmark::State& state) {
    const QStringList lines{QStringLiteral("id=%1").arg(largeOperation), QStringLiteral("sp_param=") + spParam,
                            QStringLiteral("Login_User_Token=") + token,
                            QStringLiteral("Login_User_cp=") + userCode};
    measurePause(state, [&](kv::DataSet& table) {
        table.close();
        table.clearFields();
        kv::TJsonToTable::MyJsonToTable(kv::TJsonToTable::postLines(server->url(), lines), &table);
    });
}

BENCHMARK(gateway_open_dataset)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Iterations(requestsPerRun)
    ->Repetitions(runs);
BENCHMARK(httpclient_post_form)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Iterations(requestsPerRun)
    ->Repetitions(runs);
BENCHMARK(bare_libcurl_post)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Iterations(requestsPerRun)
    ->Repetitions(runs);
BENCHMARK(main_thread_pause_gateway)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(12);
BENCHMARK(main_thread_pause_synchronous)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(6);

kv::bench::Ratio pauseRatio(const std::string& name, const std::string& benchmark, const std::string& goal) {
    return {name,
            [benchmark](const kv::bench::RatioReporter& r) -> std::optional<double> {
                const auto ms = r.counter(benchmark, "longest_pause_ms");
                if (!ms)
                    return std::nullopt;
                return *ms / pauseLimitMs;
            },
            goal};
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    curl_global_init(CURL_GLOBAL_DEFAULT);
    kv::test::FixtureServer fixture;
    server = &fixture;
    fixture.setCodingMode(0);
    fixture.answerJson(operation,
                       QString::fromUtf8(kv::bench::generatePersonAnswer(answerRows, answerColumns).json));
    fixture.answer(largeOperation, kv::test::Reply::raw(kv::bench::generateServiceAnswer(largeRows).json));
    kv::clientConfig().codingMode = 0;
    kv::clientConfig().setPort(QStringLiteral("Port_01"), fixture.url());
    const int rc = kv::bench::runBenchmarksWithRatios(
        argc, argv,
        {kv::bench::timeRatio("gateway/bare_libcurl", "gateway_open_dataset", "bare_libcurl_post", "<= 1.2"),
         kv::bench::timeRatio("httpclient/bare_libcurl", "httpclient_post_form", "bare_libcurl_post", ""),
         pauseRatio("main_thread_pause_100k/limit_50ms", "main_thread_pause_gateway", "<= 1.0"),
         pauseRatio("main_thread_pause_100k_synchronous/limit_50ms", "main_thread_pause_synchronous", "")});
    server = nullptr;
    return rc;
}
