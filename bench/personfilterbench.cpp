// Searching a list of 100,000 persons as the user types: each keystroke sets
// a new local filter (the typed text only as a literal value of "like") on the
// person table, with a grid model over it that resets as the rows change. The
// closing lines print the mean keystroke against the old 30 ms limit, and the
// 95th percentile of single keystrokes against the goal of 5 ms.

#include "bench/ratioreporter.h"

#include "core/data/dataset.h"
#include "core/data/datasetmodel.h"

#include <QCoreApplication>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <vector>

namespace {

using kv::DataSet;
using kv::Filter;

constexpr int personRows = 100000;
constexpr double keystrokeLimitSeconds = 0.030;
constexpr double keystrokeP95LimitMs = 5.0;

const std::array<const char16_t*, 12> firstNames = {u"علی",  u"محمد", u"حسین", u"مریم", u"زهرا", u"سارا",
                                                    u"رضا", u"فاطمه", u"مهدی", u"نرگس", u"امیر", u"لیلا"};
const std::array<const char16_t*, 10> lastNames = {u"محمدی", u"احمدی", u"رحیمی", u"کریمی", u"حسینی",
                                                   u"رضایی", u"موسوی", u"جعفری", u"صادقی", u"نوری"};

DataSet* persons = nullptr;

void fillPersons(DataSet& table) {
    for (const char* name : {"cp", "np", "fname", "lname", "father", "nid", "mobil", "num"})
        table.addField(QString::fromLatin1(name));
    table.open();
    for (int r = 0; r < personRows; ++r) {
        const QString first = QString::fromUtf16(firstNames[size_t(r) % firstNames.size()]);
        const QString last = QString::fromUtf16(lastNames[size_t(r / 7) % lastNames.size()]);
        const QString father = QString::fromUtf16(firstNames[size_t(r / 3) % firstNames.size()]);
        table.appendRecord({QString::number(1000 + r), first + QLatin1Char(' ') + last, first, last, father,
                            QStringLiteral("%1").arg(10000000 + r * 37, 10, 10, QLatin1Char('0')),
                            QStringLiteral("0912%1").arg(r, 7, 10, QLatin1Char('0')), QString::number(r + 1)});
    }
}

// The rows whose name, national code or mobile number holds the typed text.
Filter typedFilter(const QString& typed) {
    const QString pattern = QLatin1Char('%') + typed.trimmed() + QLatin1Char('%');
    return Filter::like(QStringLiteral("np"), pattern) || Filter::like(QStringLiteral("nid"), pattern) ||
           Filter::like(QStringLiteral("mobil"), pattern);
}

// What a user types, one keystroke after another: a name, then a mobile number.
QStringList keystrokes() {
    QStringList out;
    for (const QString& word : {QStringLiteral("محمد رضایی"), QStringLiteral("0912004")})
        for (int n = 1; n <= word.size(); ++n)
            out.append(word.left(n));
    return out;
}

void person_filter_keystroke(benchmark::State& state) {
    kv::DataSetModel model(persons); // the grid's model resets on every new filter
    const QStringList typed = keystrokes();
    int next = 0;
    qint64 shown = 0;
    for (auto _ : state) {
        const QString text = typed[next];
        next = (next + 1) % int(typed.size());
        const Filter filter = typedFilter(text);
        persons->setFilter(filter);
        persons->setFiltered(!text.trimmed().isEmpty());
        shown += model.rowCount();
        benchmark::DoNotOptimize(shown);
    }
    persons->setFiltered(false);
    if (shown == 0)
        state.SkipWithError("no keystroke matched a person");
    state.counters["rows"] = personRows;
}
BENCHMARK(person_filter_keystroke)->Unit(benchmark::kMillisecond)->Repetitions(5);

// The same typing timed keystroke by keystroke, from an unfiltered list each
// time: the 95th percentile of all keystrokes of the run, in milliseconds.
void person_filter_keystroke_p95(benchmark::State& state) {
    kv::DataSetModel model(persons);
    const QStringList typed = keystrokes();
    std::vector<double> samples;
    qint64 shown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        persons->setFiltered(false);
        state.ResumeTiming();
        for (const QString& text : typed) {
            const auto start = std::chrono::steady_clock::now();
            persons->setFilter(typedFilter(text));
            persons->setFiltered(!text.trimmed().isEmpty());
            shown += model.rowCount();
            samples.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                                  .count());
        }
        benchmark::DoNotOptimize(shown);
    }
    persons->setFiltered(false);
    if (samples.empty() || shown == 0) {
        state.SkipWithError("no keystroke matched a person");
        return;
    }
    std::sort(samples.begin(), samples.end());
    state.counters["p95_ms"] = samples[std::min(samples.size() - 1, size_t(double(samples.size()) * 0.95))];
    state.counters["max_ms"] = samples.back();
    state.counters["keystrokes"] = double(samples.size());
}
BENCHMARK(person_filter_keystroke_p95)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    DataSet table;
    fillPersons(table);
    persons = &table;
    const int rc = kv::bench::runBenchmarksWithRatios(
        argc, argv,
        {{"person_filter/keystroke_limit_30ms",
          [](const kv::bench::RatioReporter& r) -> std::optional<double> {
              const auto seconds = r.seconds("person_filter_keystroke");
              if (!seconds)
                  return std::nullopt;
              return *seconds / keystrokeLimitSeconds;
          },
          ""},
         {"person_filter/keystroke_p95_limit_5ms",
          [](const kv::bench::RatioReporter& r) -> std::optional<double> {
              const auto p95 = r.counter("person_filter_keystroke_p95", "p95_ms");
              if (!p95)
                  return std::nullopt;
              return *p95 / keystrokeP95LimitMs;
          },
          "<= 1.0"}});
    persons = nullptr;
    return rc;
}
