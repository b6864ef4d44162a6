/*
 * Decides the colour of each cash box grid cell from its field name and text, builds the link
 * parameter for one deposit, visit or row, and collects the keys of the marked visits. Field names
 * match without regard to case, and an amount counts as zero when deskMoney reads it as equal to a
 * default Money. Each colour function returns nullopt to leave the grid's own colour.
 * markedVisitIds reads rows by index and then puts the cursor back, so it can be called while a
 * visit is current.
 */
#include "desk/internal/cashboxrules.h"

#include "core/data/dataset.h"
#include "core/net/spparam.h"
#include "core/ui/datagrid.h"
#include "desk/internal/deskrules.h"

namespace kv {

namespace {

// Case is ignored, so "Cost", "COST" and "cost" all match the name "cost".
bool is(const QString& field, const char* name) {
    return field.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// Amounts are compared as money, not as text, so separators in the shown text do not change the
// result.
bool zero(const QString& amount) {
    return deskMoney(amount) == Money();
}

} // namespace

// There are five values: three key places, an empty fourth and the user last. Slot 1 with key "42"
// gives "", "42", "", "", user. The slot indexes the list directly, so it must lie within 0..4.
QString linksParam(int slot, const QString& key, const QString& userCode) {
    QStringList values{QString(), QString(), QString(), QString(), userCode};
    values[slot] = key;
    return spParam(values);
}

// A nonzero remain_settlement is green only when the list has two or more rows; a single deposit
// stays uncoloured.
std::optional<QColor> depositCellColour(const QString& field, const QString& text, int rowCount) {
    if (rowCount >= 2 && is(field, "remain_settlement") && !zero(text))
        return moneyGreen;
    return std::nullopt;
}

std::optional<QColor> visitCellColour(const QString& field, const QString& selected, const QString& cost,
                                      const QString& payment) {
    if (is(field, "selected") && selected == QLatin1String("1"))
        return QColor(Qt::yellow);
    // A cost that is only partly paid is not coloured here; only a cost with no payment at all is.
    if (is(field, "cost") && !zero(cost) && zero(payment))
        return QColor(Qt::yellow);
    return std::nullopt;
}

std::optional<QColor> rowCellColour(const QString& field, const QString& canceled, const QString& selected,
                                    const QString& cost, const QString& payment) {
    // A cancelled row is red in every field, before any other rule is checked. Otherwise a cost of
    // 100,000 against a payment of 90,000 is yellow.
    if (deskFlag(canceled))
        return QColor(Qt::red);
    if (is(field, "cost") && !zero(cost) && deskMoney(cost) > deskMoney(payment))
        return QColor(Qt::yellow);
    if (is(field, "selected") && selected == QLatin1String("1"))
        return QColor(Qt::yellow);
    return std::nullopt;
}

std::optional<QColor> totalCellColour(const QString& field, const QString& text) {
    if (is(field, "remain") && !zero(text))
        return QColor(Qt::yellow);
    return std::nullopt;
}

std::optional<QColor> detailCellColour(const QString& field, const QString& selected, const QString& cost,
                                       const QString& payment) {
    // The rules run in order. The selected cell decides alone. Then only cost and payment cells
    // are coloured, and a zero cost gives none. Full payment is green, part payment yellow, and
    // none magenta: cost 100,000 with payment 40,000 gives yellow.
    if (is(field, "selected"))
        return selected == QLatin1String("1") ? std::optional<QColor>(Qt::yellow) : std::nullopt;
    if (!is(field, "cost") && !is(field, "payment"))
        return std::nullopt;
    if (zero(cost))
        return std::nullopt;
    if (deskMoney(cost) == deskMoney(payment))
        return moneyGreen;
    if (!zero(payment))
        return QColor(Qt::yellow);
    return QColor(Qt::magenta);
}

QString markedVisitIds(DataSet& visits) {
    // An inactive or empty table, or one without id_hdr, gives the empty string. A table without a
    // "selected" field gives it as well, because no row passes the test.
    if (!visits.isActive() || visits.isEmpty() || !visits.hasField(u"id_hdr"))
        return {};
    const QString current = visits.value(u"id_hdr");
    const int selected = visits.fieldIndex(u"selected");
    const int idHdr = visits.fieldIndex(u"id_hdr");
    QStringList ids;
    // Read row by row: the cursor and the filter stay as they are.
    for (int row = 0, n = visits.recordCount(); row < n; ++row)
        if (selected >= 0 && visits.valueAt(row, selected) == QLatin1String("1"))
            ids << visits.valueAt(row, idHdr);
    // If the cursor ended anywhere else, it goes back to the visit that was current, found by its
    // key.
    if (visits.value(u"id_hdr") != current)
        visits.locate(QStringLiteral("id_hdr"), current);
    return ids.join(QLatin1Char(','));
}

} // namespace kv
