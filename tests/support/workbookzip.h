#pragma once

#include <QByteArray>
#include <QString>

namespace kv::test {

// Writes a minimal .xlsx workbook whose one sheet is the given worksheet XML
// (the whole <worksheet> document). False when the file cannot be written.
bool writeWorkbookWithSheet(const QString& path, const QByteArray& sheetXml);

// One part of a workbook (a zip member such as "xl/worksheets/sheet1.xml"); empty when the file
// or the part cannot be read.
QByteArray readWorkbookPart(const QString& path, const QString& name);

// A worksheet document around the given <sheetData> content.
QByteArray worksheetXml(const QByteArray& sheetData);

} // namespace kv::test
