/*
 * Builds the parameter texts of the single-line reception's server operations, reads the window's
 * switches from its ini file and prices the line row being entered. Every value is read from the
 * row by column name as text. The builders join values with spParam, and most of them put an
 * operation prefix and a comma in front. Amounts pass through lineAmount, which drops "," and
 * reads "/" as ".", so a blank or unreadable amount counts as the default Money. applyTariff,
 * computeLineMoney and applyPercent write their results back into the row's money columns as Money
 * text.
 */
#include "receptionforms/internal/singlelinerules.h"

#include "core/base/errors.h"
#include "core/base/inifile.h"
#include "core/net/spparam.h"
#include "core/ui/formoptions.h"

namespace kv {

namespace {

QString text(DataSet& row, const char* field) {
    return row.fieldByName(QString::fromLatin1(field)).asString();
}

void set(DataSet& row, const char* field, Money m) {
    row.fieldByName(QString::fromLatin1(field)).setAsString(m.toText());
}

// Goes through lineAmount, so a blank or malformed column reads as the default Money rather than
// throwing.
Money amount(DataSet& row, const char* field) {
    return lineAmount(text(row, field));
}

// Amounts, counts and percentages travel with "." as their decimal mark.
const QStringList& decimalFields() {
    // Only these columns get "/" turned into "." by rowValues; every other column, sdate among
    // them, keeps its text unchanged.
    static const QStringList f{
        "inum",     "onum",        "a_price",    "a_cost",          "a_insura",       "a_person",
        "a_insura1", "a_insura2",  "a_discount", "a_discount1",     "a_discount2",    "a_differ",
        "a_tax",    "a_expert",    "a_lab",      "a_help",          "cost",           "payment",
        "expert_perc", "expert_ser_perc", "technician_perc", "technician_ser_perc"};
    return f;
}

// Keeps the order of `fields`, so the position of each value in the parameter text follows the
// list. Example with decimals on: a_cost "12/5" goes out as "12.5", while sdate keeps its "/"
// because it is not a decimal field.
QStringList rowValues(DataSet& row, const QStringList& fields, bool decimals) {
    QStringList out;
    for (const QString& f : fields) {
        QString v = row.fieldByName(f).asString();
        if (decimals && decimalFields().contains(f))
            v.replace(u'/', u'.');
        out << v;
    }
    return out;
}

// The 37 columns of the check, sent without the decimal-mark change. Unlike writeFields it carries
// c_shift and c_branch, but not a_price, the four percentages or pnum.
const QStringList& checkFields() {
    static const QStringList f{"cp",        "c_insura",   "c_insura_sub", "cp_expert",  "cp_technician",
                               "cc",        "ccs",        "cs",           "c_kind",     "inum",
                               "onum",      "LNUM",       "UR",           "UL",         "LL",
                               "LR",        "a_cost",     "a_insura",     "a_person",   "a_insura1",
                               "a_insura2", "a_discount", "a_discount1",  "a_discount2", "a_differ",
                               "a_tax",     "a_expert",   "a_lab",        "a_help",     "cost",
                               "payment",   "sdate",      "c_pay",        "c_bnk",      "descr",
                               "c_shift",   "c_branch"};
    return f;
}

// The 41 columns an insert or an update writes, in the order the server expects them; moving a
// name moves its value's position.
const QStringList& writeFields() {
    static const QStringList f{
        "cp",          "c_insura",        "c_insura_sub",    "cp_expert",           "cp_technician", "cc",
        "ccs",         "cs",              "c_kind",          "inum",                "onum",          "LNUM",
        "UR",          "UL",              "LL",              "LR",                  "a_price",       "a_cost",
        "a_insura",    "a_person",        "a_insura1",       "a_insura2",           "a_discount",    "a_discount1",
        "a_discount2", "a_differ",        "a_tax",           "a_expert",            "a_lab",         "a_help",
        "cost",        "payment",         "sdate",           "c_pay",               "c_bnk",         "expert_perc",
        "expert_ser_perc", "technician_perc", "technician_ser_perc", "descr",      "pnum"};
    return f;
}

// The prefix is put in front as it stands; only the values go through spParam.
QString withPrefix(const QString& prefix, const QStringList& values) {
    return prefix + u',' + spParam(values);
}

} // namespace

// inum, onum and the four percentages are Float, so counts may be fractional. Remain and
// amount_sent_pos are created here but are read by none of the parameter lists in this file.
void addSingleLineFields(DataSet& row) {
    for (const char* f : {"id_reception", "c_insura", "c_insura_sub", "cc", "cp", "ccs", "cp_expert",
                          "cp_technician", "c_kind", "cs"})
        row.addField(QLatin1String(f), FieldType::Integer);
    row.addField(QStringLiteral("inum"), FieldType::Float);
    row.addField(QStringLiteral("onum"), FieldType::Float);
    for (const char* f : {"a_price", "a_cost", "a_insura", "a_person", "a_insura1", "a_insura2", "a_discount",
                          "a_discount1", "a_discount2", "a_differ", "a_tax", "a_expert", "a_lab", "a_help", "cost",
                          "payment", "Remain"})
        row.addField(QLatin1String(f), FieldType::Money);
    row.addField(QStringLiteral("sdate"), FieldType::Text, 10);
    row.addField(QStringLiteral("c_pay"), FieldType::Integer);
    row.addField(QStringLiteral("c_bnk"), FieldType::Integer);
    row.addField(QStringLiteral("descr"), FieldType::Text, 500);
    row.addField(QStringLiteral("amount_sent_pos"), FieldType::Money);
    row.addField(QStringLiteral("c_shift"), FieldType::Integer);
    row.addField(QStringLiteral("c_branch"), FieldType::Integer);
    for (const char* f : {"LNUM", "UL", "UR", "LL", "LR"})
        row.addField(QLatin1String(f), FieldType::Text, 20);
    for (const char* f : {"expert_perc", "expert_ser_perc", "technician_perc", "technician_ser_perc"})
        row.addField(QLatin1String(f), FieldType::Float);
    row.addField(QStringLiteral("pnum"), FieldType::Integer);
}

const QStringList& singleLineListMoneyFields() {
    static const QStringList f{"payment",   "cost",      "a_cost",     "a_insura",    "a_person",
                               "a_insura1", "a_insura2", "a_discount", "a_discount1", "a_differ",
                               "a_expert",  "a_lab",     "remain"};
    return f;
}

// Has c_shift, c_branch and pnum but not inum or the four percentages, so a copied line leaves
// those in the row as they were.
const QStringList& singleLineCopiedFields() {
    static const QStringList f{
        "cp",         "c_insura",  "c_insura_sub", "cc",         "ccs",        "c_kind",   "cp_technician",
        "cp_expert",  "LNUM",      "UL",           "UR",         "LL",         "LR",       "cs",
        "onum",       "sdate",     "descr",        "a_price",    "a_cost",     "a_insura", "a_person",
        "a_insura1",  "a_insura2", "a_discount",   "a_discount1", "a_discount2", "a_differ", "a_tax",
        "a_expert",   "a_lab",     "a_help",       "cost",       "payment",    "c_pay",    "c_bnk",
        "c_shift",    "c_branch",  "pnum"};
    return f;
}

// Every name here is also one of the panels whose _Show key readSingleLineConfig reads.
const QStringList& singleLineMoneyPanels() {
    static const QStringList f{"Panel_Field_payment", "Panel_Field_Main_Money", "Panel_Field_discount",
                               "Panel_Field_Insura_Money_1_2", "Panel_Field_Other_Money"};
    return f;
}

// Multiplies in 64 bits so that a large seconds value does not overflow int. Example: 3 s gives
// 3000, which is not above 3000, so 0 (off); 4 s gives 4000. Zero or negative seconds also give 0.
int singleLineTimerMs(int seconds) {
    const qint64 ms = qint64(seconds) * 1000;
    return ms > 3000 ? int(ms) : 0;
}

// The captions get their defaults before the null check, so a config without a file still has all
// eleven captions and fileFound stays false.
SingleLineConfig readSingleLineConfig(const IniFile* ini) {
    SingleLineConfig c;
    const char* defaults[11] = {"[ اضافه / ویرایش ]", "[ صندوق ]", "[ لیست شخص ]", "3333", "4444", "5555",
                                "6666",               "7777",      "8888",         "9999", "[ تنظیمات ]"};
    for (int i = 0; i < 11; ++i)
        c.pageCaption[i] = QString::fromUtf8(defaults[i]);
    if (!ini)
        return c;
    c.fileFound = true;
    const QString form = QStringLiteral("Form");
    auto flag = [&](const QString& key, bool fallback) { return optionBoolean(*ini, form, key, fallback); };
    c.searchEnterNoChange = flag(QStringLiteral("Act_Search_Person_OnKeyPress_Enter_No_On_Change"), false);
    c.openEditAfterFastInsert = flag(QStringLiteral("Act_Open_Edit_Person_Form_After_Fast_Insert"), false);
    c.rapidEnter = flag(QStringLiteral("Act_Rapid_Reception_Less_Field_Press_Enter"), false);
    // A negative Default_c_pay or Default_c_bnk in the file is clamped to 0.
    c.defaultCPay = std::max(0, optionInteger(*ini, form, QStringLiteral("Default_c_pay"), 0));
    c.defaultCBnk = std::max(0, optionInteger(*ini, form, QStringLiteral("Default_c_bnk"), 0));
    c.repeatLastInsert = flag(QStringLiteral("Repeat_Last_Insert_For_New"), false);
    c.insuraFromPerson = flag(QStringLiteral("select_insura_and_percentage_from_per"), false);
    // A blank or whitespace-only caption falls back to the built-in text.
    const QString caption = optionText(*ini, form, QStringLiteral("Reception_1_F_Caption"), QString()).trimmed();
    c.caption = caption.isEmpty() ? QStringLiteral(" پذیرش 1 ") : caption;
    // Keys are "TabSheet_P0_<i>_Show" and "TabSheet_P0_<i>_Caption". Page 0 has no Show key and
    // keeps the struct's true. A missing Caption key returns the default caption, so the page
    // keeps it.
    for (int i = 0; i < 11; ++i) {
        const QString page = QStringLiteral("TabSheet_P0_%1_").arg(i);
        if (i != 0)
            c.pageShown[i] = flag(page + QStringLiteral("Show"), true);
        const QString value = optionText(*ini, form, page + QStringLiteral("Caption"), c.pageCaption[i]);
        // Pages 3 to 9 take their caption as it stands, blank included.
        const bool keepsDefault = (i <= 2 || i == 10) && value.trimmed().isEmpty();
        if (!keepsDefault)
            c.pageCaption[i] = value;
    }
    // Index 0 of rightPageShown is never read from the file and stays true.
    for (int i = 1; i < 4; ++i)
        c.rightPageShown[i] = flag(QStringLiteral("TabSheet_1_%1_Show").arg(i), true);
    for (const char* p : {"Panel_Field_nid_fname_lname_father", "Panel_Field_cp_np", "Panel_Field_Insura",
                          "Panel_Field_category", "Panel_Field_Expert", "Panel_Field_technician",
                          "Panel_Field_Service", "Panel_Field_descr", "Panel_Field_payment",
                          "Panel_Field_Main_Money", "Panel_Field_discount", "Panel_Field_Insura_Money_1_2",
                          "Panel_Field_Other_Money"}) {
        if (!flag(QLatin1String(p) + QStringLiteral("_Show"), true))
            c.hiddenPanels << QLatin1String(p);
    }
    // The dental chart panel is hidden whatever the file says.
    c.hiddenPanels << QStringLiteral("Panel_Field_Dental_Chart");
    c.defaultPersonList = flag(QStringLiteral("Show_Default_Person_List_Reception_1_F"), true);
    c.printAfterSave = flag(QStringLiteral("CB_Print_After_Save"), false);
    c.filterServiceForCategory = flag(QStringLiteral("CB_Filter_Service_For_Select_Category"), false);
    const int seconds = optionInteger(*ini, form, QStringLiteral("Reception_1_F_Timer"), 0);
    // The refresh timer runs only along with the default person list. Example: 10 s gives 10000
    // ms, but gives 0 when Show_Default_Person_List_Reception_1_F is false.
    c.timerMs = c.defaultPersonList ? singleLineTimerMs(seconds) : 0;
    // These keys are read from a section named after the control, not from the Form section.
    auto visible = [&](const char* section) {
        return optionBoolean(*ini, QLatin1String(section), QStringLiteral("Visible"), true);
    };
    c.quadrantsShown = visible("DBE_UR_UL_LR_LL");
    c.sdateShown = visible("DBE_sdate");
    c.lnumShown = visible("DBE_LNUM");
    c.kindShown = visible("DBLCB_n_kind");
    c.ncsShown = visible("DBLCB_ncs");
    return c;
}

// The cp goes out as its decimal number. personSumParam adds an empty second value after it.
QString personParam(const QString& prefix, int cp) {
    return withPrefix(prefix, {QString::number(cp)});
}

QString personSumParam(const QString& prefix, int cp) {
    return withPrefix(prefix, {QString::number(cp), QString()});
}

QString dayParam(const QString& prefix, const QString& serverDate) {
    return withPrefix(prefix, {QString(), serverDate});
}

QString rangeParam(const QString& prefix, const QString& from, const QString& to) {
    return withPrefix(prefix, {from, to});
}

QString listPageParam(const QString& prefix, int cp, const QString& from, const QString& to) {
    return withPrefix(prefix, {QString::number(cp), QString(), QString(), from, to});
}

// Same shapes as personParam and personSumParam, without a prefix and with the user as the last
// value.
QString defaultPickParam(int cp, const QString& user) {
    return spParam({QString::number(cp), user});
}

QString defaultPickSumParam(int cp, const QString& user) {
    return spParam({QString::number(cp), QString(), user});
}

// The eighth value is always a literal "0", and the user comes after the row's values.
QString tariffParam(DataSet& row, const QString& user) {
    return spParam({text(row, "sdate"), text(row, "cp"), text(row, "cs"), text(row, "c_insura"),
                    text(row, "c_insura_sub"), text(row, "cp_expert"), text(row, "cp_technician"),
                    QStringLiteral("0"), text(row, "c_kind"), user});
}

// The line's id comes first, then the check columns with their decimal marks left as typed, then
// the user.
QString checkParam(DataSet& row, qint64 idToEdit, const QString& user) {
    QStringList v{QString::number(idToEdit)};
    v << rowValues(row, checkFields(), false) << user;
    return spParam(v);
}

// Decimal columns go out with "." as their mark, so "1/5" in onum is sent as "1.5".
QString insertParam(const QString& prefix, DataSet& row) {
    return withPrefix(prefix, rowValues(row, writeFields(), true));
}

// Same values as insertParam, with the line's id between the prefix and the row values.
QString updateParam(const QString& prefix, qint64 idToEdit, DataSet& row) {
    QStringList v{QString::number(idToEdit)};
    v << rowValues(row, writeFields(), true);
    return withPrefix(prefix, v);
}

// Example: " 1,250/5 " becomes "1250.5". Text that Money::fromText rejects with ConversionError
// yields Money().
Money lineAmount(const QString& t) {
    QString s = t.trimmed();
    s.remove(u',');
    s.replace(u'/', u'.');
    try {
        return Money::fromText(s);
    } catch (const ConversionError&) {
        return Money();
    }
}

// An inactive or empty answer, or one with three columns or fewer, is taken as no tariff and
// leaves the row untouched. A column missing from the answer is read as empty text.
bool applyTariff(DataSet& row, DataSet& tariff) {
    if (!tariff.isActive() || tariff.isEmpty() || tariff.fieldCount() <= 3)
        return false;
    auto from = [&tariff](const char* f) {
        return tariff.hasField(QString::fromLatin1(f)) ? tariff.fieldByName(QString::fromLatin1(f)).asString() : QString();
    };
    // The percentages are copied before the a_cost check, so they change even when the amounts are
    // kept.
    for (const char* f : {"expert_perc", "expert_ser_perc", "technician_perc", "technician_ser_perc"})
        row.fieldByName(QString::fromLatin1(f)).setAsString(from(f));
    const Money unit = lineAmount(from("a_cost"));
    if (unit <= Money())
        return true;
    // Example: tariff a_cost 150000 and onum 2 set a_price to 150000 and a_cost to 300000. Each
    // listed amount is multiplied by the count and rounded half-even.
    const double n = lineAmount(text(row, "onum")).toDouble();
    set(row, "a_price", unit);
    for (const char* f : {"a_cost", "a_insura", "a_person", "a_insura1", "a_insura2", "a_discount", "a_discount1",
                          "a_differ", "a_tax", "a_expert", "a_lab", "a_help", "cost"})
        set(row, f, lineAmount(from(f)).timesHalfEven(n));
    // The tariff's joint discount is never taken.
    set(row, "a_discount2", Money());
    return true;
}

// Blank onum and a_price are first written as "0", so the row itself ends up holding the zeros
// that were used. Example: a_price 100000, onum 2, a_insura 120000, a_discount 10000, a_differ
// 5000, a_tax 0 give a_cost 200000, a_person 80000 and cost 75000. a_person takes off only
// a_insura, while cost takes off all six shares and discounts plus a_tax.
void computeLineMoney(DataSet& row) {
    if (text(row, "onum").trimmed().isEmpty())
        row.fieldByName(u"onum").setAsString(QStringLiteral("0"));
    if (text(row, "a_price").trimmed().isEmpty())
        row.fieldByName(u"a_price").setAsString(QStringLiteral("0"));
    const Money cost = amount(row, "a_price").timesHalfEven(lineAmount(text(row, "onum")).toDouble());
    set(row, "a_cost", cost);
    set(row, "a_person", cost - amount(row, "a_insura"));
    Money payable = cost;
    for (const char* f : {"a_insura", "a_insura1", "a_insura2", "a_discount", "a_discount1", "a_discount2"})
        payable -= amount(row, f);
    payable += amount(row, "a_differ");
    payable -= amount(row, "a_tax");
    set(row, "cost", payable);
}

// toLongLong rejects "12.5" and "15%" but accepts " 15 " after trimming. `percent` is written only
// on success and may be null.
bool wholePercent(const QString& t, double* percent) {
    bool ok = false;
    const qint64 v = t.trimmed().toLongLong(&ok);
    if (ok && percent)
        *percent = double(v);
    return ok;
}

// Person splits a_cost between the two columns: with a_cost 200000 and p 30, a_person gets 60000
// and a_insura 140000, each rounded half-even. No case writes cost.
void applyPercent(DataSet& row, PercentEdit kind, double p) {
    const Money cost = amount(row, "a_cost");
    if (cost == Money())
        return;
    switch (kind) {
    case PercentEdit::Discount:
        set(row, "a_discount", cost.percentOfHalfEven(p));
        break;
    case PercentEdit::Tax:
        set(row, "a_tax", cost.percentOfHalfEven(p));
        break;
    case PercentEdit::Person:
        set(row, "a_person", cost.percentOfHalfEven(p));
        set(row, "a_insura", cost.percentOfHalfEven(100 - p));
        break;
    }
}

// All four must hold. sdate is compared to the server date as plain text, so both must be in the
// same format.
bool proposesPayment(DataSet& row, bool editingExisting, const QString& serverDate) {
    return !editingExisting && amount(row, "payment") == Money() && amount(row, "cost") > Money() &&
           text(row, "sdate") == serverDate;
}

// A list rather than a map, so the order is kept. Codes 8310 and 8386 each unlock a money box
// together with its percentage edit.
const QList<QPair<int, QStringList>>& singleLineFieldRights() {
    static const QList<QPair<int, QStringList>> rights{
        {8328, {"E_person_perc"}},
        {8329, {"DBE_a_price"}},
        {8309, {"DBE_payment"}},
        {8310, {"DBE_a_discount", "E_a_discount_perc"}},
        {8311, {"DBE_a_discount1"}},
        {8312, {"DBE_a_discount2"}},
        {8313, {"DBE_a_differ"}},
        {8314, {"DBE_a_cost"}},
        {8315, {"DBE_a_insura"}},
        {8316, {"DBE_a_insura1"}},
        {8317, {"DBE_a_insura2"}},
        {8318, {"DBE_a_lab"}},
        {8319, {"DBE_a_help"}},
        {8320, {"DBE_a_expert"}},
        {8386, {"DBE_a_tax", "E_a_tax_perc"}},
        {8391, {"DBE_onum"}},
        {8392, {"DBE_LNUM"}},
    };
    return rights;
}

// Blank text gives an empty Filter. Otherwise the text may match any of ns, cs, rc or rc1, and it
// is narrowed to the category only when both cc and ccs are chosen.
Filter serviceSearchFilter(const QString& typed, int cc, int ccs) {
    const QString t = typed.trimmed();
    if (t.isEmpty())
        return Filter();
    Filter f = Filter::contains(QStringLiteral("ns"), t) || Filter::contains(QStringLiteral("cs"), t) ||
               Filter::contains(QStringLiteral("rc"), t) || Filter::contains(QStringLiteral("rc1"), t);
    if (cc > 0 && ccs > 0)
        f = f && Filter::eq(QStringLiteral("cc"), cc) && Filter::eq(QStringLiteral("ccs"), ccs);
    return f;
}

// With both chosen, both must match. With neither, there is no filter. Example: cc 5 with ccs 0
// filters on cc = 5 alone.
Filter serviceComboFilter(int cc, int ccs) {
    if (cc > 0 && ccs > 0)
        return Filter::eq(QStringLiteral("cc"), cc) && Filter::eq(QStringLiteral("ccs"), ccs);
    if (cc <= 0 && ccs <= 0)
        return Filter();
    return Filter::eq(QStringLiteral("cc"), cc);
}

// Without byCategory only the typed name counts. With it and no cc, keep tells the caller to leave
// its current filter on. Otherwise the category, narrowed by ccs when ccs is above 0, is joined
// with the name when one was typed.
SelectableFilter selectableServicesFilter(const QString& typed, bool byCategory, int cc, int ccs) {
    const QString t = typed.trimmed();
    Filter name = t.isEmpty() ? Filter() : Filter::contains(QStringLiteral("ns"), t);
    if (!byCategory)
        return {false, name};
    if (cc <= 0)
        return {true, Filter()};
    Filter category = Filter::eq(QStringLiteral("cc"), cc);
    if (ccs > 0)
        category = category && Filter::eq(QStringLiteral("ccs"), ccs);
    return {false, name.isEmpty() ? category : name && category};
}

} // namespace kv
