#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace kv {

// A small writer of Excel 97-2003 workbooks: a compound file holding one
// BIFF8 workbook stream with the sheets Sheet1, Sheet2 and Sheet3, the rows
// going to Sheet1 as text cells (one row per list, one cell per text;
// empty texts leave the cell blank). `rightToLeft` lays the sheets out from
// the right, as a Persian sheet reads.
class XlsWriter {
public:
    static constexpr int maxRows = 65536;
    static constexpr int maxColumns = 256;

    // The whole file. Raises kv::Error when the rows do not fit the format.
    static QByteArray workbook(const QList<QStringList>& rows, bool rightToLeft = false);
    // Writes the file to a temporary name and moves it into place. Raises kv::Error.
    static void writeFile(const QString& path, const QList<QStringList>& rows, bool rightToLeft = false);

    // The compound file around one stream named "Workbook" (exposed for tests).
    static QByteArray compoundFile(const QByteArray& workbookStream);
};

} // namespace kv
