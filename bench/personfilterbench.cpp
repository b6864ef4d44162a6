// Searching a list of 100,000 persons as the user types: each keystroke sets
// a new local filter (the typed text only as a literal value of "like") on the
// person table, with a grid model over it that resets as the rows change. The
// goal is under 30 ms per keystroke; the closing line prints the time of one
// keystroke against that limit.

#include "bench/ratioreporter.h"

#include "core/data/dataset.h"
#include "core/data/datasetmodel.h"

#include <QCoreApplication>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <array>

namespace {

using kv::DataSet;
using kv::Filter;

constexpr int personRows = 100000;
constexpr double keystrokeLimitSeconds = 0.030;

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
          "< 1.0"}});
    persons = nullptr;
    return rc;
}
