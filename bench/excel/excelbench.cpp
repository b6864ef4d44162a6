// Write_DataSet_To_Xlsx against libxlsxwriter writing the same cells in the
// same constant-memory mode: 100,000 rows of 20 columns.

#include "bench/ratioreporter.h"

#include "core/data/dataset.h"
#include "core/excel/excelexport.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <string>
#include <vector>

namespace {

// 2,000,000 data cells plus one header row.
constexpr int rowCount = 100000;
constexpr int columnCount = 20;

// Set by main before the benchmarks run and pointing at main's local table; it is reset to null
// before that table goes away.
kv::DataSet* table = nullptr;
std::vector<std::string> fieldNames;
// Row r, column c sits at r * 20 + c, so row 3, column 4 is at 64; filled in the same loop as the
// table, so both writers get the same text.
std::vector<std::string> cells; // row by row, UTF-8
QString folder;

// A mix of what clinic lists hold: codes, Persian names, dates, amounts and notes.
QString cellText(int row, int column) {
    // column % 5 picks the kind: column 7 gives a date, and row 13 makes it 1402/02/14 (1 + 13 %
    // 12, 1 + 13 % 28).
    switch (column % 5) {
    case 0:
        return QString::number(100000 + row * 7 + column);
    case 1:
        return QStringLiteral("بیمار شماره %1").arg(row);
    case 2:
        return QStringLiteral("1402/%1/%2")
            .arg(1 + row % 12, 2, 10, QLatin1Char('0'))
            .arg(1 + row % 28, 2, 10, QLatin1Char('0'));
    case 3:
        return QString::number(row * 1250.5 + column, 'f', 1);
    default:
        // Empty whenever row % 3 is 0, so a third of the note cells are blank.
        return row % 3 ? QStringLiteral("note %1-%2").arg(row).arg(column) : QString();
    }
}

void xlsx_export(benchmark::State& state) {
    const QString path = folder + QStringLiteral("/ours.xlsx");
    for (auto _ : state) {
        // The old file is removed each time, so every iteration writes a whole new workbook.
        QFile::remove(path);
        if (!kv::Write_DataSet_To_Xlsx(*table, path)) {
            state.SkipWithError("Write_DataSet_To_Xlsx failed");
            break;
        }
    }
}

void libxlsxwriter(benchmark::State& state) {
    const QString path = folder + QStringLiteral("/peer.xlsx");
    const QByteArray name = QFile::encodeName(path);
    for (auto _ : state) {
        QFile::remove(path);
        lxw_workbook_options options{};
        // In constant-memory mode rows must be written in order, which the header-then-rows,
        // row-major loops keep; data starts at row 1, under the header.
        options.constant_memory = LXW_TRUE;
        lxw_workbook* workbook = workbook_new_opt(name.constData(), &options);
        lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
        for (int c = 0; c < columnCount; ++c)
            worksheet_write_string(sheet, 0, lxw_col_t(c), fieldNames[size_t(c)].c_str(), nullptr);
        for (int r = 0; r < rowCount; ++r)
            for (int c = 0; c < columnCount; ++c) {
                const std::string& text = cells[size_t(r) * columnCount + size_t(c)];
                // Empty texts are skipped and their cells stay blank.
                if (!text.empty())
                    worksheet_write_string(sheet, lxw_row_t(r + 1), lxw_col_t(c), text.c_str(), nullptr);
            }
        // workbook_close is where the file is written, so it is inside the timed iteration.
        if (workbook_close(workbook) != LXW_NO_ERROR) {
            state.SkipWithError("libxlsxwriter failed");
            break;
        }
    }
}

// One write per repetition, timed on the wall clock so that file output counts; five repetitions.
BENCHMARK(xlsx_export)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);
BENCHMARK(libxlsxwriter)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

} // namespace

int main(int argc, char** argv) {
    // Lets QApplication start without a display unless the caller chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    folder = dir.path();

    kv::DataSet data;
    for (int c = 0; c < columnCount; ++c) {
        const QString name = QStringLiteral("field_%1").arg(c + 1);
        data.addField(name);
        fieldNames.push_back(name.toStdString());
    }
    data.open();
    cells.reserve(size_t(rowCount) * columnCount);
    QStringList values;
    for (int r = 0; r < rowCount; ++r) {
        values.clear();
        for (int c = 0; c < columnCount; ++c) {
            values.append(cellText(r, c));
            cells.push_back(values.last().toStdString());
        }
        data.appendRecord(values);
    }
    table = &data;

    const int rc = kv::bench::runBenchmarksWithRatios(
        argc, argv,
        {kv::bench::timeRatio("xlsx_export/libxlsxwriter", "xlsx_export", "libxlsxwriter", "<= 1.3")});
    table = nullptr;
    return rc;
}
