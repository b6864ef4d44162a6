// Feeds arbitrary workbooks to the Excel readers. The first byte picks what
// the rest is (its value modulo 3, so the seed files start with a readable
// '0', '1' or '2'): a whole .xlsx file, a whole .xls file, or the XML of the
// one sheet of an otherwise well-formed .xlsx workbook (the road that reaches
// the cell parser past the archive's checksums). An unreadable workbook is an
// expected error (kv::Error); a crash or a sanitizer report is a finding.
//
// The system's .xls library reads past a buffer on some damaged workbooks
// (tests/fuzz/findings/1-xls-*); the reader runs it in a child process, so
// such a file must come back as an error here, not as a crash.

#include "core/base/errors.h"
#include "core/data/dataset.h"
#include "core/excel/excelimport.h"
#include "tests/support/workbookzip.h"

#include <QCoreApplication>
#include <QFile>

#include <cstddef>
#include <cstdint>
#include <unistd.h>

namespace {

QString scratchFile(const char* suffix) {
    return QStringLiteral("/tmp/kv_fuzz_workbook_%1%2").arg(getpid()).arg(QLatin1String(suffix));
}

bool writeBytes(const QString& path, const char* data, qsizetype size) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data, size) == size;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static int argc = 1;
    static char name[] = "kv_fuzz_workbooks";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const int mode = data[0] % 3;
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    const qsizetype length = qsizetype(size - 1);
    const QString path = scratchFile(mode == 1 ? ".xls" : ".xlsx");
    const bool written = mode == 2 ? kv::test::writeWorkbookWithSheet(path, QByteArray(bytes, length))
                                   : writeBytes(path, bytes, length);
    if (!written)
        return 0;
    try {
        const kv::SheetRows rows = kv::readFirstSheet(path);
        kv::DataSet table;
        kv::sheetToDataSet(rows, mode != 1, table);
    } catch (const kv::Error&) {
    }
    return 0;
}
