// The answer loader against simdjson walking the same bytes alone and
// against a QJsonDocument + QStandardItemModel loader; and the table's
// memory against the text it holds.

#include "bench/answergenerator.h"
#include "bench/ratioreporter.h"

#include "core/base/clientconfig.h"
#include "core/data/dataset.h"
#include "core/net/jsontotable.h"

#include <QCoreApplication>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardItemModel>

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <malloc.h>
#include <memory>

namespace {

using kv::DataSet;
using kv::TJsonToTable;
using kv::bench::GeneratedAnswer;

constexpr int answerRows = 100000;

const GeneratedAnswer& serviceAnswer() {
    static const GeneratedAnswer answer = kv::bench::generateServiceAnswer(answerRows);
    return answer;
}

// A wrong load would make every number meaningless.
bool loadedAsGenerated(DataSet& ds, const GeneratedAnswer& answer) {
    if (ds.recordCount() != answer.rows || ds.fieldCount() != answer.columns)
        return false;
    return ds.valueAt(0, ds.fieldIndex(u"fname")) == QString::fromStdString(answer.firstName);
}

void loader_ours(benchmark::State& state) {
    const GeneratedAnswer& answer = serviceAnswer();
    bool checked = false;
    for (auto _ : state) {
        auto ds = std::make_unique<DataSet>();
        TJsonToTable::MyJsonToTable(answer.json, ds.get());
        benchmark::DoNotOptimize(ds.get());
        state.PauseTiming();
        if (!checked && !loadedAsGenerated(*ds, answer)) {
            state.SkipWithError("the loader did not load the generated answer");
            break;
        }
        checked = true;
        ds.reset(); // freeing the table is not part of loading it
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * answer.json.size());
}

// The parser alone: every key read, every string unescaped, every number
// read as written; nothing kept.
void loader_simdjson_walk(benchmark::State& state) {
    namespace od = simdjson::ondemand;
    const GeneratedAnswer& answer = serviceAnswer();
    // Kept from run to run, as the loader keeps its own: its buffers are grown once.
    static od::parser parser;
    int64_t cells = 0;
    for (auto _ : state) {
        size_t bytes = 0;
        cells = 0;
        simdjson::padded_string_view view(answer.json.constData(), size_t(answer.json.size()),
                                          size_t(answer.json.capacity()));
        od::document doc = parser.iterate(view);
        for (od::field top : doc.get_object()) {
            if (std::string_view(top.unescaped_key()) != "Data")
                continue;
            for (od::object row : top.value().get_array()) {
                for (od::field member : row) {
                    const std::string_view key = member.unescaped_key();
                    od::value value = member.value();
                    std::string_view text;
                    if (value.type() == od::json_type::string)
                        text = value.get_string();
                    else
                        text = value.raw_json_token();
                    bytes += key.size() + text.size();
                    ++cells;
                }
            }
            break;
        }
        benchmark::DoNotOptimize(bytes);
    }
    if (cells != int64_t(answer.rows) * answer.columns)
        state.SkipWithError("the walk did not visit every cell");
    state.SetBytesProcessed(int64_t(state.iterations()) * answer.json.size());
}

// What a Qt program would write without a loader of its own.
void loader_qjson_model(benchmark::State& state) {
    const GeneratedAnswer& answer = serviceAnswer();
    for (auto _ : state) {
        auto model = std::make_unique<QStandardItemModel>();
        {
            QJsonParseError error;
            const QJsonDocument doc = QJsonDocument::fromJson(answer.json, &error);
            if (error.error != QJsonParseError::NoError) {
                state.SkipWithError("QJsonDocument could not read the answer");
                break;
            }
            const QJsonArray rows = doc.object().value(QLatin1String("Data")).toArray();
            QHash<QString, int> columns;
            QList<QStandardItem*> items;
            for (const QJsonValue& rowValue : rows) {
                const QJsonObject row = rowValue.toObject();
                items.clear();
                for (auto it = row.begin(); it != row.end(); ++it) {
                    int column = columns.value(it.key(), -1);
                    if (column < 0) {
                        column = int(columns.size());
                        columns.insert(it.key(), column);
                        model->setColumnCount(column + 1);
                        model->setHorizontalHeaderItem(column, new QStandardItem(it.key()));
                    }
                    const QJsonValue v = it.value();
                    const QString text = v.isString() ? v.toString() : v.toVariant().toString();
                    if (items.size() <= column)
                        items.resize(column + 1);
                    items[column] = new QStandardItem(text);
                }
                for (auto& item : items)
                    if (!item)
                        item = new QStandardItem;
                model->appendRow(items);
            }
        }
        benchmark::DoNotOptimize(model.get());
        state.PauseTiming();
        if (model->rowCount() != answer.rows || model->columnCount() != answer.columns) {
            state.SkipWithError("the QJsonDocument loader did not load the generated answer");
            break;
        }
        model.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * answer.json.size());
}

size_t heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd; // small blocks plus the mapped large ones
}

// Heap growth across one load into a fresh table, after a first load has
// grown the parser's own buffers (they are kept for the next answer).
void memory_table(benchmark::State& state) {
    const GeneratedAnswer& answer = serviceAnswer();
    {
        DataSet warm;
        TJsonToTable::MyJsonToTable(answer.json, &warm);
    }
    size_t heap = 0;
    size_t rows = 0;
    for (auto _ : state) {
        const size_t before = heapInUse();
        auto ds = std::make_unique<DataSet>();
        TJsonToTable::MyJsonToTable(answer.json, ds.get());
        heap = heapInUse() - before;
        rows = ds->rowBytes();
        if (!loadedAsGenerated(*ds, answer)) {
            state.SkipWithError("the loader did not load the generated answer");
            break;
        }
    }
    state.counters["heap_bytes"] = double(heap);
    state.counters["row_bytes"] = double(rows);
    state.counters["text_utf8_bytes"] = double(answer.textUtf8Bytes);
    state.counters["text_utf16_bytes"] = double(answer.textUtf16Units * 2);
    state.counters["json_bytes"] = double(answer.json.size());
}

// The warm-up keeps the first touch of fresh memory (slow on virtual machines)
// and the parser's one-time growth out of every side's numbers.
// Nine paired repetitions: the median ratio holds on a busy machine, and the
// printed range shows how far a single repetition strays.
BENCHMARK(loader_ours)->Unit(benchmark::kMillisecond)->UseRealTime()->MinWarmUpTime(0.5)->Repetitions(9);
BENCHMARK(loader_simdjson_walk)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinWarmUpTime(0.5)
    ->Repetitions(9);
BENCHMARK(loader_qjson_model)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinWarmUpTime(0.5)
    ->Repetitions(3);
BENCHMARK(memory_table)->Unit(benchmark::kMillisecond)->Iterations(1);

kv::bench::Ratio counterRatio(const std::string& name, const std::string& top, const std::string& bottom,
                              const std::string& goal) {
    return {name,
            [top, bottom](const kv::bench::RatioReporter& r) -> std::optional<double> {
                const auto a = r.counter("memory_table", top);
                const auto b = r.counter("memory_table", bottom);
                if (!a || !b || *b <= 0)
                    return std::nullopt;
                return *a / *b;
            },
            goal};
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    kv::clientConfig().codingMode = 0;
    using kv::bench::timeRatio;
    return kv::bench::runBenchmarksWithRatios(
        argc, argv,
        {
            timeRatio("loader/simdjson_walk", "loader_ours", "loader_simdjson_walk", "<= 1.4"),
            timeRatio("loader/qjson_model", "loader_ours", "loader_qjson_model", ""),
            counterRatio("memory/cell_text", "heap_bytes", "text_utf8_bytes", "< 2.0"),
            counterRatio("memory_rowbytes/cell_text", "row_bytes", "text_utf8_bytes", ""),
            counterRatio("memory/cell_text_utf16", "heap_bytes", "text_utf16_bytes", ""),
            counterRatio("memory/answer_json", "heap_bytes", "json_bytes", ""),
        });
}
