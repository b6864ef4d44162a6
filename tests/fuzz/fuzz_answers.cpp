// Feeds arbitrary server answers through the wire decoding and the answer
// loader. The first byte picks the coding mode (its value modulo 3, so the
// seed files start with a readable '0', '1' or '2'); the rest is the answer.
// An unreadable answer is an expected error (kv::Error). A crash, a sanitizer
// report or a table left broken by a failed load is a finding.

#include "core/base/clientconfig.h"
#include "core/base/errors.h"
#include "core/data/dataset.h"
#include "core/net/httpclient.h"
#include "core/net/jsontotable.h"
#include "core/net/wirecoding.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void finding(const char* what) {
    std::fprintf(stderr, "kv_fuzz_answers: %s\n", what);
    std::abort();
}

// Reads every cell and name back, so a record written wrongly is touched.
size_t readBack(kv::DataSet& table) {
    size_t total = 0;
    for (int c = 0; c < table.fieldCount(); ++c)
        total += size_t(table.fieldDef(c).name.size());
    for (int row = 0, rows = table.recordCount(); row < rows; ++row)
        for (int c = 0; c < table.fieldCount(); ++c)
            total += size_t(table.valueAt(row, c).size());
    return total;
}

// One load as the gateway runs it; a failed load must leave the table as it was.
bool load(const QByteArray& answer, kv::DataSet& table) {
    const bool wasActive = table.isActive();
    const int rows = table.recordCount();
    const int fields = table.fieldCount();
    try {
        kv::TJsonToTable::MyJsonToTable(answer, &table);
        return true;
    } catch (const kv::Error&) {
        if (table.isActive() != wasActive || table.recordCount() != rows || table.fieldCount() != fields)
            finding("a failed load changed the table");
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static int argc = 1;
    static char name[] = "kv_fuzz_answers";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const int mode = data[0] % 3;
    const char* text = reinterpret_cast<const char*>(data + 1);
    const qsizetype length = qsizetype(size - 1);
    kv::clientConfig().codingMode = qint16(mode);

    try {
        (void)kv::Decode_Wire_Text(QString::fromUtf8(text, length), mode);
    } catch (const kv::Error&) {
    }

    // As the HTTP client hands answers over: with the parser's padding behind them.
    QByteArray received;
    received.reserve(length + kv::HttpClient::answerPadding);
    received.append(text, length);
    kv::DataSet table;
    const bool loaded = load(received, table);
    const size_t once = readBack(table);

    // The same answer again into the same table (columns found by name, rows
    // appended), this time without spare bytes behind it.
    const int rowsBefore = table.recordCount();
    const bool loadedAgain = load(QByteArray(text, length), table);
    if (loadedAgain != loaded)
        finding("the same answer loads on one road and not on the other");
    if (loadedAgain && table.recordCount() != 2 * rowsBefore)
        finding("a second load of the same answer did not add the same rows");
    if (readBack(table) < once)
        finding("a second load lost text of the first");
    return 0;
}
