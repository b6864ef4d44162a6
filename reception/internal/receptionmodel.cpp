/*
 * Describes the reception editor's tables as column lists and moves records between them. The
 * headerColumns and rowColumns arrays drive both the field definitions and the name lists, so a
 * column added to an array appears in both. copyLoadedReception fills the header and the row list
 * from stored answers, and copyMovedRowFields carries the shared subset of columns between the row
 * editor and the list. The remaining helpers turn cell texts into parameter texts or numbers.
 */
#include "reception/internal/receptionmodel.h"

#include "core/base/helpers.h"
#include "core/data/dataset.h"

namespace kv {

namespace {

// One column: its name, its field type and a size, where 0 means the 255 default that addColumn
// applies.
struct Column {
    const char* name;
    FieldType type;
    int size;
};

// Short aliases that keep the column tables compact.
constexpr FieldType I = FieldType::Integer;
constexpr FieldType F = FieldType::Float;
constexpr FieldType M = FieldType::Money;
constexpr FieldType B = FieldType::Boolean;
constexpr FieldType T = FieldType::Text;

// Header columns in definition order; receptionHeaderFields lists them in this same order.
const Column headerColumns[] = {
    {"id_hdr", I, 0},     {"ent_num", I, 0},   {"ref_row", I, 0},       {"pnum", I, 0},
    {"sdate", T, 10},     {"cp", I, 0},        {"cp_expert", I, 0},     {"cp_exp_2", I, 0},
    {"c_insura", I, 0},   {"c_insura_sub", I, 0}, {"date_1", T, 10},    {"date_2", T, 10},
    {"date_3", T, 10},    {"date_4", T, 10},   {"date_5", T, 10},       {"date_6", T, 10},
    {"cp_technician", I, 0}, {"ccs", I, 0},    {"cc", I, 0},            {"ins_np", T, 20},
    {"edi_np", T, 20},    {"descr", T, 500},   {"c_shift", I, 0},       {"c_branch", I, 0},
    {"ins_t", T, 20},     {"edi_t", T, 20},
};

// Row columns in definition order (51); defineRowFields drops vo for the row editor.
const Column rowColumns[] = {
    {"id_reception", I, 0},
    {"id_hdr", I, 0},
    {"inum", F, 0},
    {"onum", F, 0},
    {"cost", M, 0},
    {"payment", M, 0},
    {"c_insura", I, 0},
    {"c_insura_sub", I, 0},
    {"cp_den_lab", I, 0},
    {"cc", I, 0},
    {"cs", I, 0},
    {"cp_technician", I, 0},
    {"ccs", I, 0},
    {"c_kind", I, 0},
    {"a_cost", M, 0},
    {"a_insura", M, 0},
    {"a_person", M, 0},
    {"a_insura1", M, 0},
    {"a_insura2", M, 0},
    {"a_discount", M, 0},
    {"a_discount1", M, 0},
    {"a_discount2", M, 0},
    {"a_differ", M, 0},
    {"a_tax", M, 0},
    {"a_expert", M, 0},
    {"a_lab", M, 0},
    {"a_help", M, 0},
    {"a_round", M, 0},
    {"c_pay", I, 0},
    {"c_bnk", I, 0},
    {"insura_p_person", F, 0},
    {"expert_perc", F, 0},
    {"expert_ser_perc", F, 0},
    {"technician_perc", F, 0},
    {"technician_ser_perc", F, 0},
    {"descr", T, 500},
    {"LNUM", T, 500},
    {"UR", T, 20},
    {"UL", T, 20},
    {"LL", T, 20},
    {"LR", T, 20},
    {"finished", B, 0},
    {"insura_settle", B, 0},
    {"insura_send", B, 0},
    {"insura_deductions", B, 0},
    {"expert_settle", B, 0},
    {"num_insura_ceiling", T, 20},
    {"vo", I, 0},
    {"del", B, 0},
    {"canceled", B, 0},
    {"id_reception_return", I, 0},
};

// The header columns the copy of a stored reception takes (26).
const char* const loadedHeaderFields[] = {
    "id_hdr", "ref_row", "pnum",   "ent_num", "cp",     "cp_expert", "cp_exp_2", "cp_technician", "sdate",
    "c_insura", "c_insura_sub", "cc", "ccs", "date_1", "date_2", "date_3", "date_4", "date_5", "date_6",
    "descr", "c_shift", "c_branch", "ins_np", "ins_t", "edi_np", "edi_t"};

// The row columns the copy of a stored reception takes (48; inum, del and vo are not copied).
const char* const loadedRowFields[] = {
    "id_reception", "id_hdr", "c_insura", "c_insura_sub", "cc", "ccs", "c_kind", "cp_technician",
    "cp_den_lab", "cs", "onum", "a_cost", "a_insura", "a_person", "a_insura1", "a_insura2",
    "a_discount", "a_discount1", "a_discount2", "a_differ", "a_tax", "a_expert", "a_lab", "a_help",
    "a_round", "cost", "payment", "c_pay", "c_bnk", "insura_p_person", "expert_perc", "expert_ser_perc",
    "technician_perc", "technician_ser_perc", "descr", "LNUM", "UR", "UL", "LL", "LR",
    "num_insura_ceiling", "finished", "insura_settle", "insura_send", "insura_deductions",
    "expert_settle", "canceled", "id_reception_return"};

void addColumn(DataSet& table, const Column& c) {
    // A size of 0 becomes 255, so the sized text columns keep their listed size and every other
    // column gets 255.
    const int index = table.addField(QLatin1String(c.name), c.type, c.size > 0 ? c.size : 255);
    // Money columns get moneyGridText as their display getter.
    if (c.type == FieldType::Money)
        table.fieldDef(index).getText = moneyGridText;
}

// Gives empty text for a missing column or an empty table; whether the table is active is not
// checked here.
QString textOf(const DataSet& table, const char* field) {
    const int column = table.fieldIndex(QString::fromLatin1(field));
    return column >= 0 && !table.isEmpty() ? table.value(column) : QString();
}

} // namespace

const QStringList& receptionHeaderFields() {
    // Built once, on the first call, by a lambda over headerColumns.
    static const QStringList names = [] {
        QStringList out;
        for (const Column& c : headerColumns)
            out << QLatin1String(c.name);
        return out;
    }();
    return names;
}

const QStringList& receptionRowFields() {
    static const QStringList names = [] {
        QStringList out;
        for (const Column& c : rowColumns)
            out << QLatin1String(c.name);
        return out;
    }();
    return names;
}

const QStringList& movedRowFields() {
    // A fixed list kept apart from rowColumns; a name missing from either table is skipped by
    // copyMovedRowFields.
    static const QStringList names = {
        "id_reception", "c_insura", "c_insura_sub", "cs", "inum", "onum", "LNUM", "c_kind", "cp_den_lab",
        "descr", "a_cost", "a_insura", "a_person", "a_insura1", "a_insura2", "a_discount", "a_discount1",
        "a_discount2", "a_differ", "a_tax", "a_expert", "a_lab", "a_help", "a_round", "cost", "payment",
        "c_pay", "c_bnk", "insura_p_person", "expert_perc", "expert_ser_perc", "technician_perc",
        "technician_ser_perc", "num_insura_ceiling", "finished", "insura_settle", "insura_send",
        "insura_deductions", "expert_settle", "cc", "ccs", "UR", "UL", "LL", "LR"};
    return names;
}

void defineHeaderFields(DataSet& header) {
    for (const Column& c : headerColumns)
        addColumn(header, c);
}

void defineRowFields(DataSet& rows, bool rowEditor) {
    for (const Column& c : rowColumns)
        if (!rowEditor || QLatin1String(c.name) != QLatin1String("vo"))
            addColumn(rows, c);
}

bool copyLoadedReception(DataSet& loadedHeader, DataSet& loadedRows, DataSet& header, DataSet& rows) {
    // An inactive header answer, or one without an id_hdr, returns false before the target tables
    // are touched.
    if (!loadedHeader.isActive() || textOf(loadedHeader, "id_hdr").isEmpty())
        return false;
    // An empty header gets its first record; otherwise the current record is overwritten in place.
    if (header.isEmpty())
        header.append();
    else
        header.edit();
    for (const char* f : loadedHeaderFields)
        header.fieldByName(QString::fromLatin1(f)).setAsString(textOf(loadedHeader, f));
    header.post();

    // The rows are replaced only when the answer's current record carries an id_reception;
    // otherwise the existing rows stay.
    if (loadedRows.isActive() && !textOf(loadedRows, "id_reception").isEmpty()) {
        // A pending edit or insert is cancelled first, so the deletes below do not post it.
        if (rows.state() == DataSet::State::Edit || rows.state() == DataSet::State::Insert)
            rows.cancel();
        rows.first();
        // Deletes from the first record until the list is empty.
        while (!rows.isEmpty())
            rows.deleteRecord();
        // Each loaded record becomes a new posted row; inum, del and vo are not written.
        for (loadedRows.first(); !loadedRows.eof(); loadedRows.next()) {
            rows.append();
            for (const char* f : loadedRowFields)
                rows.fieldByName(QString::fromLatin1(f)).setAsString(textOf(loadedRows, f));
            rows.post();
        }
    }
    return true;
}

void copyMovedRowFields(DataSet& from, DataSet& to) {
    for (const QString& f : movedRowFields()) {
        const int source = from.fieldIndex(f);
        const int target = to.fieldIndex(f);
        // An empty source writes empty text into the target.
        if (source >= 0 && target >= 0)
            to.setValue(target, from.isEmpty() ? QString() : from.value(source));
    }
}

// For example " 1,234/5 " gives "1234.5".
QString receptionMoneyText(const QString& value) {
    QString text = value.trimmed();
    text.remove(QLatin1Char(','));
    text.replace(QLatin1Char('/'), QLatin1Char('.'));
    return text;
}

// For example "yes" or "2" gives "-1", while "0", "no" and empty text give "0". Unlike flagOfText,
// a fraction such as "0.5" counts as true here.
QString receptionFlagText(const QString& value) {
    const QString t = value.trimmed();
    if (t.isEmpty())
        return QStringLiteral("0");
    const QChar c = t[0];
    if (c == u'T' || c == u't' || c == u'Y' || c == u'y')
        return QStringLiteral("-1");
    bool ok = false;
    const double d = t.toDouble(&ok);
    return ok && d != 0 ? QStringLiteral("-1") : QStringLiteral("0");
}

int intValue(const DataSet& table, const QString& field) {
    const int column = table.fieldIndex(field);
    if (column < 0 || table.isEmpty())
        return 0;
    bool ok = false;
    // Read as a double and then truncated, so "12.9" gives 12.
    const double v = table.value(column).trimmed().toDouble(&ok);
    return ok ? int(v) : 0;
}

qint64 keyValue(const DataSet& table, const QString& field) {
    const int column = table.fieldIndex(field);
    if (column < 0 || table.isEmpty())
        return 0;
    bool ok = false;
    // Read as a 64-bit whole number; "12.0" fails and gives 0.
    const qint64 v = table.value(column).trimmed().toLongLong(&ok);
    return ok ? v : 0;
}

} // namespace kv
