#pragma once

#include <QColor>
#include <QString>
#include <optional>

namespace kv {

class DataSet;

// 3505, the links of one deposit, visit or row: the key in its own place
// (0 deposit, 1 visit, 2 row), the other two empty, then '' and the user.
QString linksParam(int slot, const QString& key, const QString& userCode);

// The cells the cash box colours; nothing keeps the grid's colour. Amounts
// compare as money, so "90,000" is less than "100,000".
std::optional<QColor> depositCellColour(const QString& field, const QString& text, int rowCount);
std::optional<QColor> visitCellColour(const QString& field, const QString& selected, const QString& cost,
                                      const QString& payment);
std::optional<QColor> rowCellColour(const QString& field, const QString& canceled, const QString& selected,
                                    const QString& cost, const QString& payment);
std::optional<QColor> totalCellColour(const QString& field, const QString& text);
// The detail lists and the totals per expert and per section: selected, then cost and payment.
std::optional<QColor> detailCellColour(const QString& field, const QString& selected, const QString& cost,
                                       const QString& payment);

// The keys of the marked visits (selected = "1") in table order, joined by ","
// without blanks; the table's cursor ends on the row it stood on.
QString markedVisitIds(DataSet& visits);

} // namespace kv
