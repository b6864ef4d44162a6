/*
 * Builds the comma-separated texts that carry a reception's rows to stored procedures. Every value
 * passes through receptionValueText, which writes flag fields as -1 or 0 and money fields with "/"
 * turned into ".". recordText lays out one record from either the current record or a row read by
 * index. buildAllRowsText joins the row list's records and then the editor's record. The check
 * builders then join the header part, that all-rows text, the editor's row part and the user code,
 * and pass the result to spParam. The field lists are function-local statics, built once on first
 * use.
 */
#include "reception/internal/receptiontexts.h"

#include "core/base/errors.h"
#include "core/base/proglog.h"
#include "core/base/text.h"
#include "core/data/dataset.h"
#include "core/net/spparam.h"

#include <QSet>

namespace kv {

namespace {

// Only these fields get "/" rewritten as "." by receptionValueText; other numeric fields pass
// through as the table holds them.
const QSet<QString>& moneyFieldNames() {
    static const QSet<QString> names{
        QStringLiteral("a_cost"),      QStringLiteral("a_insura"),    QStringLiteral("a_person"),
        QStringLiteral("a_insura1"),   QStringLiteral("a_insura2"),   QStringLiteral("a_discount"),
        QStringLiteral("a_discount1"), QStringLiteral("a_discount2"), QStringLiteral("a_differ"),
        QStringLiteral("a_tax"),       QStringLiteral("a_expert"),    QStringLiteral("a_lab"),
        QStringLiteral("a_help"),      QStringLiteral("a_round"),     QStringLiteral("cost"),
        QStringLiteral("payment")};
    return names;
}

// Fields sent as "-1" or "0" rather than as stored, whatever text or number the table holds.
const QSet<QString>& flagFieldNames() {
    static const QSet<QString> names{QStringLiteral("finished"),          QStringLiteral("insura_settle"),
                                     QStringLiteral("insura_send"),       QStringLiteral("insura_deductions"),
                                     QStringLiteral("expert_settle"),     QStringLiteral("del"),
                                     QStringLiteral("canceled")};
    return names;
}

// Tooth fields can hold lists such as "11,12", which would break the comma-separated record, so
// recordText swaps their commas for "-".
const QSet<QString>& toothFieldNames() {
    static const QSet<QString> names{QStringLiteral("LNUM"), QStringLiteral("UR"), QStringLiteral("UL"),
                                     QStringLiteral("LL"), QStringLiteral("LR")};
    return names;
}

// A flag read from a table: a text beginning with T, t, Y or y, or a non-zero
// number (the program's own data sets write "1").
bool flagOf(const QString& value) {
    const QString t = trimmedText(value);
    if (t.isEmpty())
        return false;
    const QChar c = t.at(0);
    if (c == QLatin1Char('T') || c == QLatin1Char('t') || c == QLatin1Char('Y') || c == QLatin1Char('y'))
        return true;
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok && v != 0;
}

// Reads the data set's current record. A missing field or a closed or empty set yields an empty
// string, so the value still takes its slot and the count of values per record stays fixed.
QString fieldValue(const DataSet& ds, const QString& field) {
    const int column = ds.fieldIndex(field);
    if (column < 0 || !ds.isActive() || ds.isEmpty())
        return {};
    return ds.value(column);
}

// Reads row `row` by index without moving the cursor; only a missing column is checked, so the row
// index must be in range.
QString fieldValueAt(const DataSet& ds, int row, const QString& field) {
    const int column = ds.fieldIndex(field);
    if (column < 0)
        return {};
    return ds.valueAt(row, column);
}

// ValueOf is any callable from field name to text, which lets both allRowsRecord overloads share
// one layout. For vo "3", the text is "3," followed by the 43 values, each ending in ",", then
// "&", so a record ends in ",&".
template <typename ValueOf>
QString recordText(const QString& vo, ValueOf valueOf) {
    QString out = receptionValueText(QStringLiteral("vo"), vo) + QLatin1Char(',');
    for (const QString& field : allRowsRecordFields()) {
        QString v = receptionValueText(field, valueOf(field));
        // The swap comes after receptionValueText, so it acts on the text actually sent.
        if (toothFieldNames().contains(field))
            v.replace(QLatin1Char(','), QLatin1Char('-'));
        out += v + QLatin1Char(',');
    }
    // "&" closes the record; buildAllRowsText then joins records with ",", giving "...,&,3,...".
    return out + QLatin1Char('&');
}

// Values follow checkHeaderFields order; a field the header set lacks still yields an empty value
// in its slot.
QStringList headerPart(const DataSet& header) {
    QStringList out;
    for (const QString& field : checkHeaderFields())
        out << receptionValueText(field, fieldValue(header, field));
    return out;
}

QStringList rowPart(const DataSet& editor) {
    QStringList out;
    for (const QString& field : checkRowFields())
        out << (field.isEmpty() ? QString() : receptionValueText(field, fieldValue(editor, field)));
    return out;
}

} // namespace

// The order of this list fixes the order of values in every all-rows record, for the list rows and
// the editor alike.
const QStringList& allRowsRecordFields() {
    static const QStringList fields =
        QStringLiteral("id_reception id_hdr c_insura c_insura_sub cs inum onum LNUM UR UL LL LR a_cost a_insura "
                       "a_person a_insura1 a_insura2 a_discount a_discount1 a_differ a_tax a_expert a_lab a_help "
                       "a_round cost payment c_pay c_bnk descr num_insura_ceiling finished insura_settle "
                       "insura_send insura_deductions expert_settle cc ccs c_kind cp_den_lab del canceled "
                       "id_reception_return")
            .split(QLatin1Char(' '));
    return fields;
}

const QStringList& checkHeaderFields() {
    static const QStringList fields = QStringLiteral("id_hdr sdate cp cp_expert cp_technician c_insura c_insura_sub "
                                                     "cc ccs date_1 date_2 date_3 date_4 date_5 date_6 descr")
                                          .split(QLatin1Char(' '));
    return fields;
}

const QStringList& checkRowFields() {
    // Built by a lambda called at once, because the unnamed 40th entry cannot come from splitting
    // the literal. The first 39 names are split from the literal, then the empty entry and
    // cp_den_lab are appended.
    static const QStringList fields = [] {
        QStringList f = QStringLiteral("id_reception id_hdr c_insura c_insura_sub cs inum onum LNUM UR UL LL LR "
                                       "a_cost a_insura a_person a_insura1 a_insura2 a_discount a_discount1 "
                                       "a_differ a_tax a_expert a_lab a_help a_round cost payment c_pay c_bnk "
                                       "descr num_insura_ceiling finished insura_settle insura_send "
                                       "insura_deductions expert_settle cc ccs c_kind")
                            .split(QLatin1Char(' '));
        f << QString() << QStringLiteral("cp_den_lab");
        return f;
    }();
    return fields;
}

QString receptionValueText(const QString& field, const QString& value) {
    // The flag check comes first; for example "True" gives "-1", and "" gives "0".
    if (flagFieldNames().contains(field))
        return flagOf(value) ? QStringLiteral("-1") : QStringLiteral("0");
    if (moneyFieldNames().contains(field)) {
        // Only "/" is rewritten: "12/50" becomes "12.50", while any "," is left as it is.
        QString t = value;
        t.replace(QLatin1Char('/'), QLatin1Char('.'));
        return t;
    }
    return value;
}

QString allRowsRecord(const QString& vo, const DataSet& record) {
    return recordText(vo, [&](const QString& field) { return fieldValue(record, field); });
}

QString allRowsRecord(const QString& vo, const DataSet& rows, int row) {
    return recordText(vo, [&](const QString& field) { return fieldValueAt(rows, row, field); });
}

// The edited row is skipped here and sent once, from the editor, with its unsaved changes. The id
// must parse and be non-zero, so in add mode (editedIdReception 0) no row is skipped. Example:
// with editedIdReception 57 and row ids 12, 57, 80, the records are 12, 80, then the editor's.
QString buildAllRowsText(const DataSet& rows, const DataSet& editor, int editedIdReception) {
    QStringList records;
    if (rows.isActive()) {
        // Rows are read in place, so the list's current row never moves.
        for (int row = 0; row < rows.recordCount(); ++row) {
            const QString idText = trimmedText(fieldValueAt(rows, row, QStringLiteral("id_reception")));
            bool ok = false;
            const int id = idText.toInt(&ok);
            if (ok && id != 0 && id == editedIdReception) {
                Write_Prog_Log(QStringLiteral("selected_id_reception_for_update=") + QString::number(id));
                continue;
            }
            // Each list row keeps its own vo in front of its record.
            records << allRowsRecord(fieldValueAt(rows, row, QStringLiteral("vo")), rows, row);
        }
    }
    // The editor's record is always appended with vo "0", even when the row list is closed, so the
    // text is never empty.
    records << allRowsRecord(QStringLiteral("0"), editor);
    return records.join(QLatin1Char(','));
}

QStringList headerCheckValues(const DataSet& header, const QString& allRowsText, const DataSet& editor,
                              const QString& userCode) {
    // Order: 16 header values, the all-rows text, 41 row values, then the user code, for 59 values
    // in all.
    return headerPart(header) + QStringList{allRowsText} + rowPart(editor) + QStringList{userCode};
}

QStringList rowCheckValues(const DataSet& header, const QString& allRowsText, const DataSet& editor,
                           const QString& userCode) {
    // Same values as headerCheckValues, but the user code sits right after the all-rows text.
    return headerPart(header) + QStringList{allRowsText, userCode} + rowPart(editor);
}

QString buildHeaderCheckText(const DataSet& header, const QString& allRowsText, const DataSet& editor,
                             const QString& userCode) {
    return spParam(headerCheckValues(header, allRowsText, editor, userCode));
}

QString buildRowCheckText(const DataSet& header, const QString& allRowsText, const DataSet& editor,
                          const QString& userCode) {
    return spParam(rowCheckValues(header, allRowsText, editor, userCode));
}

} // namespace kv
