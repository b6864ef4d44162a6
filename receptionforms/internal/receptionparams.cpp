/*
 * Turns reception table values into the texts the server reads: keys as numbers, a current row's
 * field as text, amounts with '.' as the decimal mark, and yes/no values as -1 or 0.
 */
#include "receptionforms/internal/receptionparams.h"

#include "core/data/dataset.h"

namespace kv::receptionkit {

const QStringList& receptionItemFlagFields() {
    static const QStringList fields{"finished", "insura_settle", "insura_send", "insura_deductions",
                                    "expert_settle"};
    return fields;
}

qint64 keyOf(const QString& text) {
    bool ok = false;
    // Surrounding blanks are trimmed first, so ' 42 ' gives 42, while '' or '4a' fail the
    // conversion and give 0.
    const qint64 v = text.trimmed().toLongLong(&ok);
    return ok ? v : 0;
}

QString textOf(const DataSet& ds, const QString& field) {
    const int i = ds.fieldIndex(field);
    // The field is looked up first, so a missing field gives empty text even on an open table that
    // has rows.
    return i >= 0 && ds.isActive() && !ds.isEmpty() ? ds.value(i) : QString();
}

void setText(DataSet& ds, const QString& field, const QString& value) {
    ds.fieldByName(field).setAsString(value);
}

QString amountParam(const QString& text) {
    // Works on a copy: '12/5' becomes '12.5' and the caller's text is left unchanged.
    return QString(text).replace(u'/', u'.');
}

QString flagParam(const QString& text) {
    // The text is trimmed and lowercased first, so ' Yes', 'TRUE' and '1' all give '-1', while
    // '0', 'no' and empty give '0'.
    const QString t = text.trimmed().toLower();
    const bool on = t == u"-1" || t == u"1" || t.startsWith(u't') || t.startsWith(u'y');
    return on ? QStringLiteral("-1") : QStringLiteral("0");
}

} // namespace kv::receptionkit
