/*
 * Holds the rules of the general reception window as free functions: the column layout of the
 * header and row datasets, the parameter strings of its server calls, and the pricing of a service
 * row. A row is priced in steps that share one KeptCeiling: readCeiling fills it from the ceiling
 * answer, and ceilingDisplay may zero its remain. priceFromTariff then writes the tariff amounts
 * times the count into the editor record, and capToCeiling limits the insurer share named by the
 * kept share. Rows are checked by rowsComplete and turned into positional value lists for writing.
 * Loaded answers are copied back into the header and row datasets, and a reload can keep rows not
 * stored yet.
 */
#include "receptionforms/internal/receptionallrules.h"

#include "core/base/errors.h"
#include "core/base/helpers.h"
#include "core/data/dataset.h"
#include "core/net/spparam.h"
#include "receptionforms/internal/receptionparams.h"

#include <cmath>

namespace kv {

using namespace receptionkit;

// sdate is sized to 10 characters, the exact length mayAskCeiling needs before a ceiling is asked.
void addReceptionAllHeaderFields(DataSet& h) {
    h.addField(QStringLiteral("sdate"), FieldType::Text, 10);
    for (const char* f :
         {"ref_row", "ent_num", "cp_expert", "cp_exp_2", "cp_exp_3", "c_insura", "c_insura_sub"})
        h.addField(QLatin1String(f), FieldType::Integer);
    for (int i = 1; i <= 6; ++i)
        h.addField(QStringLiteral("date_%1").arg(i), FieldType::Text, 10);
    for (const char* f : {"cp_technician", "ccs", "cc"})
        h.addField(QLatin1String(f), FieldType::Integer);
    h.addField(QStringLiteral("ins_np"), FieldType::Text, 20);
    h.addField(QStringLiteral("edi_np"), FieldType::Text, 20);
    h.addField(QStringLiteral("descr"), FieldType::Text, 500);
    h.addField(QStringLiteral("c_shift"), FieldType::Integer);
    h.addField(QStringLiteral("c_branch"), FieldType::Integer);
    h.addField(QStringLiteral("ins_t"), FieldType::Text, 20);
    h.addField(QStringLiteral("edi_t"), FieldType::Text, 20);
    for (const char* f : {"id_hdr", "pnum", "cp"})
        h.addField(QLatin1String(f), FieldType::Integer);
}

// Columns already present are skipped, so running this twice adds nothing. The amount and flag
// columns come from the shared name lists, so the write, copy and price helpers all find the same
// names.
void addReceptionAllRowFields(DataSet& r) {
    // Columns a caller placed first keep their place.
    auto add = [&r](const QString& name, FieldType type, int size = 255) {
        if (!r.hasField(name))
            r.addField(name, type, size);
    };
    for (const char* f : {"id_reception", "id_hdr", "c_insura", "c_insura_sub", "cp_den_lab", "cc", "cs",
                          "cp_technician", "ccs", "c_kind", "c_pay", "c_bnk"})
        add(QLatin1String(f), FieldType::Integer);
    for (const char* f : {"inum", "onum", "insura_p_person", "expert_perc", "expert_ser_perc",
                          "technician_perc", "technician_ser_perc"})
        add(QLatin1String(f), FieldType::Float);
    add(QStringLiteral("a_price"), FieldType::Money);
    for (const QString& f : receptionAllAmountFields())
        add(f, FieldType::Money);
    add(QStringLiteral("descr"), FieldType::Text, 500);
    add(QStringLiteral("LNUM"), FieldType::Text, 500);
    for (const char* f : {"UR", "UL", "LL", "LR", "num_insura_ceiling"})
        add(QLatin1String(f), FieldType::Text, 20);
    for (const QString& f : receptionItemFlagFields())
        add(f, FieldType::Boolean);
}

// Builds ten lists. The first six take only the user. Three more are built on one list, each with
// its kind first and its name carrying that kind: kind "6" gives "CDS_combo_c_kind_6_4327". The
// last sends six zeros before the user.
QList<ReceptionAllList> receptionAllLookups(const QString& user) {
    QList<ReceptionAllList> out{{4328, spParam({user}), QStringLiteral("CDS_expert")},
                                {4329, spParam({user}), QStringLiteral("CDS_technician")},
                                {4321, spParam({user}), QStringLiteral("CDS_insura")},
                                {4322, spParam({user}), QStringLiteral("CDS_insura_sub")},
                                {4323, spParam({user}), QStringLiteral("CDS_ser_c")},
                                {4324, spParam({user}), QStringLiteral("CDS_ser_cs")}};
    for (const char* kind : {"14", "6", "10"})
        out.append({4327, spParam({QLatin1String(kind), user}),
                    QStringLiteral("CDS_combo_c_kind_%1_4327").arg(QLatin1String(kind))});
    QStringList zeros(6, QStringLiteral("0"));
    out.append({4325, spParam(zeros << user), QStringLiteral("CDS_4325_Ser")});
    return out;
}

// The typed text is sent trimmed, followed by a fixed "100" and the user.
QString personSearchParam(const QString& typed, const QString& user) {
    return spParam({typed.trimmed(), QStringLiteral("100"), user});
}

QString personDetailsParam(int cp, const QString& user) {
    return spParam({QString::number(cp), user});
}

// A negative or zero person code is sent as 0, so cp -3 becomes "0". Four empty values sit between
// the code and the user.
QString receptionListParam(int cp, const QString& user) {
    return spParam({QString::number(qMax(cp, 0)), {}, {}, {}, {}, user});
}

// Shading follows the parity of the row's id_hdr: id 41 is shaded, id 42 is not. A list with fewer
// than two records, or with no id_hdr column, shades nothing.
bool shadedDetailRow(const DataSet& list, int row) {
    if (!list.isActive() || list.recordCount() < 2)
        return false;
    const int field = list.fieldIndex(u"id_hdr");
    return field >= 0 && keyOf(list.valueAt(row, field)) % 2 == 1;
}

// All three codes must be positive and the date must be exactly 10 characters long. Otherwise the
// caller does not ask for a ceiling.
bool mayAskCeiling(int cp, int c_insura, int c_insura_sub, const QString& sdate) {
    return cp > 0 && c_insura > 0 && c_insura_sub > 0 && sdate.size() == 10;
}

// Four empty values sit between the date and the user, in the order the call expects.
QString ceilingParam(int cp, int c_insura, int c_insura_sub, const QString& sdate, const QString& user) {
    return spParam({QString::number(cp),
                    QString::number(c_insura),
                    QString::number(c_insura_sub),
                    sdate,
                    {},
                    {},
                    {},
                    {},
                    user});
}

// share is the code that ceilingDisplay and shareField switch on: 0, 1 and 2 name an insurer, and
// any other value means no ceiling. has is read on its own, and capToCeiling needs both has and a
// known share.
KeptCeiling readCeiling(DataSet& answer) {
    KeptCeiling k;
    // fieldByName raises for a column the answer lacks: the pricing stops there.
    k.remain = amountOf(answer.fieldByName(u"remain_insura_ceiling").asString());
    k.share = int(keyOf(answer.fieldByName(u"c_insura_ceiling").asString()));
    k.pPerson = answer.fieldByName(u"insura_p_person").asString().toDouble();
    k.has = answer.fieldByName(u"has_insura_ceiling").asBoolean();
    return k;
}

// Changes the kept ceiling as well as describing it. For a share outside 0 to 2 it zeroes remain,
// marks the label red and shows "0". Otherwise the box shows remain through
// Add_Thousands_Separators. The label text depends only on share.
CeilingDisplay ceilingDisplay(KeptCeiling& kept) {
    CeilingDisplay d;
    switch (kept.share) {
    case 0:
        d.label = QStringLiteral(" دارای مانده سقف از بیمه اصلی ");
        break;
    case 1:
        d.label = QStringLiteral("دارای مانده سقف از بیمه 1 ");
        break;
    case 2:
        d.label = QStringLiteral(" دارای مانده سقف از بیمه 2 ");
        break;
    default:
        d.label = QStringLiteral(" عدم وجود سقف بیمه ");
        d.red = true;
        kept.remain = Money();
        d.box = QStringLiteral("0");
        return d;
    }
    d.box = Add_Thousands_Separators(kept.remain.toText());
    return d;
}

// The order of these sixteen names sets the order of amounts in insertItemParam and rowValues.
// Reordering them shifts every positional value after them.
const QStringList& receptionAllAmountFields() {
    static const QStringList fields{"a_cost",    "a_insura",   "a_person",    "a_insura1",
                                    "a_insura2", "a_discount", "a_discount1", "a_discount2",
                                    "a_differ",  "a_tax",      "a_expert",    "a_lab",
                                    "a_help",    "a_round",    "cost",        "payment"};
    return fields;
}

const QStringList& receptionAllPercentFields() {
    static const QStringList fields{"expert_perc", "expert_ser_perc", "technician_perc",
                                    "technician_ser_perc"};
    return fields;
}

// Only cs is converted here. The other request members are sent as the text they hold.
QString tariffParam(const TariffRequest& r, const QString& user) {
    return spParam({r.sdate, r.cp, QString::number(r.cs), r.c_insura, r.c_insura_sub, r.cp_expert,
                    r.cp_technician, r.cp_den_lab, r.c_kind, user});
}

// An answer with three or fewer columns counts as unusable, even when it has records.
bool tariffUsable(const DataSet& answer) {
    return answer.isActive() && !answer.isEmpty() && answer.fieldCount() > 3;
}

// Empty or non-numeric text throws ConversionError instead of giving 0. Parsing uses the C locale,
// so "2,5" throws while "2.5" gives 2.5.
double quantityOf(const QString& typed) {
    bool ok = false;
    const double q = typed.trimmed().toDouble(&ok);
    if (!ok)
        throw ConversionError(QStringLiteral("'") + typed.trimmed() +
                              QStringLiteral("' is not a valid floating point value"));
    return q;
}

// Decimal text such as "12.0" throws, because only whole-number text is read.
int serviceCodeOf(const QString& typed) {
    bool ok = false;
    const int cs = typed.trimmed().toInt(&ok);
    if (!ok)
        throw ConversionError(QStringLiteral("'") + typed.trimmed() +
                              QStringLiteral("' is not a valid integer value"));
    return cs;
}

// The trimmed text passes through amountParam before Money parses it, so both sides read amounts
// the same way.
Money amountOf(const QString& text) {
    return Money::fromText(amountParam(text.trimmed()));
}

// The percent fields are copied even when pricing stops. A negative tariff a_cost leaves every
// amount as it was. Otherwise each amount is the tariff amount times the count, rounded half to
// even: a_cost 1000 with count 2 gives 2000. payment is left untouched and a_discount2 is reset to
// "0".
void priceFromTariff(DataSet& editor, DataSet& tariff, double q) {
    for (const QString& f : receptionAllPercentFields())
        if (tariff.hasField(f))
            setText(editor, f, tariff.value(f));
    if (amountOf(textOf(tariff, QStringLiteral("a_cost"))) < Money())
        return;
    for (const QString& f : receptionAllAmountFields()) {
        if (f == u"payment")
            continue;
        if (f == u"a_discount2") {
            setText(editor, f, QStringLiteral("0"));
            continue;
        }
        setText(editor, f, amountOf(textOf(tariff, f)).timesHalfEven(q).toText());
    }
}

namespace {
// Maps the kept share to the amount it limits. Any other value gives null, which capToCeiling
// treats as no ceiling.
const char* shareField(int share) {
    switch (share) {
    case 0:
        return "a_insura";
    case 1:
        return "a_insura1";
    case 2:
        return "a_insura2";
    default:
        return nullptr;
    }
}
} // namespace

// Example: remain 500 and a_insura 800 with share 0. a_insura becomes 500, the totals are
// recomputed, and "0" is returned as the remain left. A share of zero or less returns empty text.
// Totals are recomputed only when the share is lowered.
QString capToCeiling(DataSet& editor, const KeptCeiling& kept) {
    const char* field = shareField(kept.share);
    if (!kept.has || !field)
        return {};
    const QString name = QLatin1String(field);
    if (amountOf(textOf(editor, name)) > kept.remain) {
        setText(editor, name, kept.remain.toText());
        Calc_UI_Money(editor);
    }
    const Money share = amountOf(textOf(editor, name));
    if (share > Money())
        return Add_Thousands_Separators((kept.remain - share).toText());
    return {};
}

// a_person subtracts only the main insurer share. cost subtracts all three shares and all three
// discounts, then adds differ, tax and round. With a_cost 1000, a_insura 600, a_insura1 100,
// a_discount 50 and a_tax 20, a_person is 400 and cost is 270.
void Calc_UI_Money(DataSet& e) {
    auto a = [&e](const char* f) { return amountOf(textOf(e, QLatin1String(f))); };
    setText(e, QStringLiteral("a_person"), (a("a_cost") - a("a_insura")).toText());
    const Money cost = a("a_cost") - a("a_insura") - a("a_insura1") - a("a_insura2") - a("a_discount") -
                       a("a_discount1") - a("a_discount2") + a("a_differ") + a("a_tax") + a("a_round");
    setText(e, QStringLiteral("cost"), cost.toText());
}

// The values are positional: sixteen from the header, then twelve from the row, then the amounts
// without a_discount2. id_hdr, c_insura, c_insura_sub and descr are sent from both records. The
// list ends with an empty value, cp_den_lab and the user.
QString insertItemParam(DataSet& h, DataSet& e, const QString& user) {
    QStringList v;
    for (const char* f : {"id_hdr", "sdate", "cp", "cp_expert", "cp_technician", "c_insura", "c_insura_sub",
                          "cc", "ccs", "date_1", "date_2", "date_3", "date_4", "date_5", "date_6", "descr"})
        v << textOf(h, QLatin1String(f));
    for (const char* f : {"id_reception", "id_hdr", "c_insura", "c_insura_sub", "cs", "inum", "onum", "LNUM",
                          "UR", "UL", "LL", "LR"})
        v << textOf(e, QLatin1String(f));
    for (const QString& f : receptionAllAmountFields())
        if (f != u"a_discount2")
            v << amountParam(textOf(e, f));
    for (const char* f : {"c_pay", "c_bnk", "descr", "num_insura_ceiling"})
        v << textOf(e, QLatin1String(f));
    for (const QString& f : receptionItemFlagFields())
        v << flagParam(textOf(e, f));
    for (const char* f : {"cc", "ccs", "c_kind"})
        v << textOf(e, QLatin1String(f));
    v << QString() << textOf(e, QStringLiteral("cp_den_lab")) << user;
    return spParam(v);
}

// The count is taken as typed with no rounding, so any non-zero number, 0.5 included, makes the
// row ready when cs is positive.
bool editorRowReady(DataSet& e) {
    bool ok = false;
    const double q = amountParam(textOf(e, QStringLiteral("onum")).trimmed()).toDouble(&ok);
    return keyOf(textOf(e, QStringLiteral("cs"))) > 0 && ok && q != 0;
}

// An empty value is written as "0" when the row column is numeric or boolean, so the grid never
// holds blank numbers. Text columns stay empty, and names the row dataset lacks are skipped.
void appendEditorRow(DataSet& e, DataSet& rows) {
    QStringList fields{"id_reception", "c_insura", "c_insura_sub", "cs",         "inum",
                       "onum",         "LNUM",     "c_kind",       "cp_den_lab", "descr"};
    fields << receptionAllAmountFields() << QStringList{"c_pay", "c_bnk"} << receptionAllPercentFields()
           << QStringLiteral("num_insura_ceiling") << receptionItemFlagFields()
           << QStringList{"cc", "ccs", "UR", "UL", "LL", "LR"};
    QStringList values;
    for (const QString& f : fields) {
        QString v = textOf(e, f);
        const int i = rows.fieldIndex(f);
        if (i >= 0 && v.trimmed().isEmpty()) {
            const FieldType t = rows.fieldDef(i).type;
            if (t == FieldType::Integer || t == FieldType::Float || t == FieldType::Money ||
                t == FieldType::Boolean)
                v = QStringLiteral("0");
        }
        values << v;
    }
    rows.append();
    for (int i = 0; i < fields.size(); ++i)
        if (rows.hasField(fields[i]))
            setText(rows, fields[i], values[i]);
    rows.post();
}

// Leaves the record in edit or insert state without posting it. An empty dataset gets a new record
// first. Only cs, onum and the amounts are cleared, so insurer, kind, percents and flags carry
// over to the next row.
void clearEditorRow(DataSet& e) {
    if (e.state() != DataSet::State::Edit && e.state() != DataSet::State::Insert) {
        if (e.isEmpty())
            e.append();
        else
            e.edit();
    }
    QStringList fields{"cs", "onum"};
    fields << receptionAllAmountFields();
    for (const QString& f : fields)
        if (e.hasField(f))
            e.fieldByName(f).clear();
}

// One bad row fails the whole check. An inactive or empty dataset, or a missing cs or onum column,
// fails it too.
bool rowsComplete(DataSet& rows) {
    if (!rows.isActive() || rows.isEmpty())
        return false;
    const int cs = rows.fieldIndex(u"cs");
    const int onum = rows.fieldIndex(u"onum");
    if (cs < 0 || onum < 0)
        return false;
    for (int row = 0; row < rows.recordCount(); ++row) {
        bool ok = false;
        const double q = amountParam(rows.valueAt(row, onum).trimmed()).toDouble(&ok);
        // Rounded half to even, as the count is read: 0.5 counts as nothing.
        if (keyOf(rows.valueAt(row, cs)) <= 0 || !ok || std::nearbyint(q) == 0)
            return false;
    }
    return true;
}

// Gives 23 positional values: eight fields, two empty slots, eleven more fields, "1" or "0" for
// check, then the user. No insurer codes and no id_hdr are sent.
QStringList headerValues(DataSet& h, bool check, const QString& user) {
    QStringList v;
    for (const char* f :
         {"ref_row", "ent_num", "pnum", "sdate", "cp", "cp_expert", "cp_exp_2", "cp_technician"})
        v << textOf(h, QLatin1String(f));
    v << QString() << QString();
    for (const char* f : {"cc", "ccs", "date_1", "date_2", "date_3", "date_4", "date_5", "date_6", "descr",
                          "c_shift", "c_branch"})
        v << textOf(h, QLatin1String(f));
    v << (check ? QStringLiteral("1") : QStringLiteral("0")) << user;
    return v;
}

// The header key goes first. Unlike insertItemParam, all sixteen amounts are sent here,
// a_discount2 included. The list is returned unjoined, for the caller to wrap.
QStringList rowValues(DataSet& r, const QString& headerKey, bool check, const QString& user) {
    QStringList v{headerKey};
    for (const char* f : {"c_insura", "c_insura_sub", "cs", "inum", "onum", "LNUM", "UR", "UL", "LL", "LR"})
        v << textOf(r, QLatin1String(f));
    for (const QString& f : receptionAllAmountFields())
        v << amountParam(textOf(r, f));
    v << textOf(r, QStringLiteral("c_pay")) << textOf(r, QStringLiteral("c_bnk"));
    for (const QString& f : receptionAllPercentFields())
        v << textOf(r, f);
    v << textOf(r, QStringLiteral("descr")) << textOf(r, QStringLiteral("num_insura_ceiling"));
    for (const QString& f : receptionItemFlagFields())
        v << flagParam(textOf(r, f));
    for (const char* f : {"cc", "ccs", "c_kind"})
        v << textOf(r, QLatin1String(f));
    v << QString() << textOf(r, QStringLiteral("cp_den_lab"))
      << (check ? QStringLiteral("1") : QStringLiteral("0")) << user;
    return v;
}

QString reopenQuestion(qint64 idHdr) {
    return QStringLiteral("  ویرایش  فاکتور   \n\r") + QString::number(idHdr) + QStringLiteral("\n\r") +
           QStringLiteral("   انجام شود   ? ");
}

// An empty id_hdr in the loaded record means nothing was found: the result is false and the header
// is not touched. Otherwise the current header record takes 26 fields and is posted.
bool copyLoadedHeader(DataSet& loaded, DataSet& h) {
    if (textOf(loaded, QStringLiteral("id_hdr")).isEmpty())
        return false;
    if (h.state() != DataSet::State::Edit && h.state() != DataSet::State::Insert) {
        if (h.isEmpty())
            h.append();
        else
            h.edit();
    }
    for (const char* f :
         {"id_hdr",        "ref_row", "pnum",     "ent_num",      "cp",     "cp_expert", "cp_exp_2",
          "cp_technician", "sdate",   "c_insura", "c_insura_sub", "cc",     "ccs",       "date_1",
          "date_2",        "date_3",  "date_4",   "date_5",       "date_6", "descr",     "c_shift",
          "c_branch",      "ins_np",  "ins_t",    "edi_np",       "edi_t"})
        setText(h, QLatin1String(f), textOf(loaded, QLatin1String(f)));
    h.post();
    return true;
}

// Any pending edit is cancelled before the rows are emptied, so a half-typed row is dropped.
// Fields the loaded answer lacks are written as empty text, and the cursor ends on the first row.
bool copyLoadedRows(DataSet& loaded, DataSet& rows) {
    if (!loaded.isActive() || loaded.isEmpty() ||
        loaded.valueAt(0, loaded.fieldIndex(u"id_reception")).isEmpty())
        return false;
    QStringList fields{"id_reception", "id_hdr",        "c_insura",   "c_insura_sub", "cc",  "ccs",
                       "c_kind",       "cp_technician", "cp_den_lab", "cs",           "onum"};
    fields << receptionAllAmountFields() << QStringList{"c_pay", "c_bnk"} << receptionAllPercentFields()
           << QStringList{"descr", "LNUM", "UR", "UL", "LL", "LR", "num_insura_ceiling"}
           << receptionItemFlagFields();
    if (rows.state() == DataSet::State::Edit || rows.state() == DataSet::State::Insert)
        rows.cancel();
    rows.emptyDataSet();
    for (int row = 0; row < loaded.recordCount(); ++row) {
        rows.append();
        for (const QString& f : fields) {
            const int i = loaded.fieldIndex(f);
            setText(rows, f, i >= 0 ? loaded.valueAt(row, i) : QString());
        }
        rows.post();
    }
    rows.first();
    return true;
}

// Rows whose id_reception is zero, negative or empty have not been stored yet. Their values are
// saved by column position and appended after the loaded rows, with lookup columns skipped. If
// nothing was loaded, false is returned and the rows keep what they had. Example: rows with ids 7,
// 0 and 9 reload as the stored rows followed by the one row with id 0.
bool reloadStoredRows(DataSet& loaded, DataSet& rows) {
    if (rows.state() == DataSet::State::Edit || rows.state() == DataSet::State::Insert)
        rows.cancel();
    const int key = rows.fieldIndex(u"id_reception");
    QList<QStringList> unstored;
    for (int row = 0; row < rows.recordCount(); ++row) {
        if (keyOf(rows.valueAt(row, key)) > 0)
            continue;
        QStringList values;
        for (int column = 0; column < rows.fieldCount(); ++column)
            values << rows.valueAt(row, column);
        unstored << values;
    }
    if (!copyLoadedRows(loaded, rows))
        return false;
    for (const QStringList& values : unstored) {
        rows.append();
        for (int column = 0; column < rows.fieldCount(); ++column)
            if (!rows.fieldDef(column).isLookup)
                rows.setValue(column, values.at(column));
        rows.post();
    }
    rows.first();
    return true;
}

} // namespace kv
