/*
 * Turns the slot table's text columns into typed slot values and builds the comma-joined parameter
 * texts the book's server calls take. It also supplies the captions, list filters and cell colours
 * the book window shows. Every read goes through column, which yields an empty string for an
 * absent column or a missing row, so slotCode and slotFlag turn those into 0 and false. Each
 * parameter builder ends in spParam; those taking a session prefix put it first with a comma.
 * Colours are read and written either as names from one table or as numbers in blue-green-red
 * order.
 */
#include "appointments/internal/timeingrules.h"

#include "core/base/proglog.h"
#include "core/net/spparam.h"
#include "core/session/session.h"

namespace kv {

// Only the first character decides a word: "True" and "yes" count, while "False" falls through to
// the number test, where toInt fails and gives false. " -1 " trims to a nonzero number and counts
// as set.
bool slotFlag(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    const QChar c = t.at(0);
    if (c == u'T' || c == u't' || c == u'Y' || c == u'y')
        return true;
    bool number = false;
    const int value = t.toInt(&number);
    return number && value != 0;
}

// toInt yields 0 when parsing fails, so "", "abc" and "12.5" all read as 0.
int slotCode(const QString& text) {
    return text.trimmed().toInt();
}

namespace {

// A missing column, an inactive table and an empty table all give an empty string instead of
// reading a row.
QString column(const DataSet& table, const char* name) {
    const int c = table.fieldIndex(QString::fromLatin1(name));
    return c >= 0 && table.isActive() && !table.isEmpty() ? table.value(c) : QString();
}

} // namespace

// Every member goes through column, so a table lacking any column still yields a whole SlotValues
// with that member left empty, 0 or false.
SlotValues slotOfCurrentRow(const DataSet& table) {
    SlotValues s;
    auto text = [&](const char* name) { return column(table, name); };
    auto code = [&](const char* name) { return slotCode(column(table, name)); };
    auto flag = [&](const char* name) { return slotFlag(column(table, name)); };
    s.id_timeing = code("id_timeing");
    s.cp = code("cp");
    s.np = text("np");
    s.nid = text("nid");
    s.sdate = text("sdate");
    s.stime = text("stime");
    s.etime = text("etime");
    s.cs = code("cs");
    s.cp_expert = code("cp_expert");
    s.c_unit = code("c_unit");
    s.descr = text("descr");
    s.cr = code("cr");
    s.time_c = text("time_c");
    s.time_o = text("time_o");
    s.alarm = flag("alarm");
    s.done = flag("done");
    s.wait = flag("wait");
    s.cansel = flag("cansel");
    s.deelay = flag("deelay");
    s.not_come = flag("not_come");
    s.reserv = flag("reserv");
    s.eempty = flag("eempty");
    s.lock = flag("lock");
    s.c_cansel = code("c_cansel");
    s.c_kind = code("c_kind");
    s.TQ_ID = text("TQ_ID");
    return s;
}

int currentSlotKey(const DataSet& table) {
    return slotCode(column(table, "id_timeing"));
}

// A function-local static, so the whole program shares one state, built on the first call.
TimeingState& timeingState() {
    static TimeingState state;
    return state;
}

// Seven values: the session fields in order, with a fixed text in sixth place.
QStringList bookSessionValues(const LoginSession& s) {
    return {s.sessionToken, s.userCodeText,  s.shiftCodeText, s.branchCodeText,
            s.computerName, QStringLiteral("Machine#IP"), s.machineId};
}

// The kind is appended only when present, so the text has ten values without it and eleven with
// it.
QString slotListParam(const LoginSession& s, const QString& day, const QString& expert, const QString& key,
                      const std::optional<int>& kind) {
    QStringList values = bookSessionValues(s) + QStringList{day, expert, key};
    if (kind)
        values << QString::number(*kind);
    return spParam(values);
}

// Only the trimmed length is checked: " 1402/01/05 " passes and "1402/1/5" (eight characters) does
// not; the characters themselves are not examined.
bool isBookableDay(const QString& day) {
    return day.trimmed().size() == 10;
}

// A set flag goes out as -1 and a clear flag as 0.
QString flagText(bool on) {
    return on ? QStringLiteral("-1") : QStringLiteral("0");
}

namespace {

// This order fixes where the flags sit in every parameter text that lists them, and it is the same
// order as slotFlagNames.
QStringList flagValues(const SlotValues& slot) {
    return {flagText(slot.alarm),    flagText(slot.done),   flagText(slot.wait),
            flagText(slot.cansel),   flagText(slot.deelay), flagText(slot.not_come),
            flagText(slot.reserv),   flagText(slot.eempty), flagText(slot.lock)};
}

QString n(int value) {
    return QString::number(value);
}

// An empty prefix sends the values alone, with no leading comma.
QString joinPrefix(const QString& prefix, const QStringList& values) {
    return prefix.isEmpty() ? spParam(values) : prefix + QLatin1Char(',') + spParam(values);
}

} // namespace

// Fifteen values, including three empty places after the expert, then nine flags, c_cansel and
// c_kind: 26 values behind the prefix.
QString slotUpdateParam(const QString& sessionPrefix, int key, const SlotValues& slot, int person,
                        const QString& expert, const QString& day) {
    QStringList v{n(key),      n(person),  n(slot.cs),   n(slot.c_unit), slot.descr,  n(slot.cr),
                  slot.stime,  slot.etime, expert,       QString(),      QString(),   QString(),
                  slot.time_c, slot.time_o, day};
    v << flagValues(slot) << n(slot.c_cansel) << n(slot.c_kind);
    return joinPrefix(sessionPrefix, v);
}

QString slotInsertParam(const QString& day, const QString& expert, int person, const SlotValues& slot,
                        const QString& userCode) {
    return spParam({day, expert, n(person), n(slot.cs), slot.stime, slot.etime, n(slot.c_kind), n(slot.c_unit),
                    slot.descr, userCode});
}

// Same 26-value layout as slotUpdateParam but with no session prefix; the expert and day places
// stay empty and the user code closes the text as a 27th value.
QString slotUpdateNoFileParam(int key, const SlotValues& slot, int person, const QString& userCode) {
    QStringList v{n(key),     n(person),  n(slot.cs), n(slot.c_unit), slot.descr, n(slot.cr),
                  slot.stime, slot.etime, QString(),  QString(),      QString(),  QString(),
                  slot.time_c, slot.time_o, QString()};
    v << flagValues(slot) << n(slot.c_cansel) << n(slot.c_kind) << userCode;
    return spParam(v);
}

QString moveSlotParam(const LoginSession& s, int key, int person, const QString& day, const QString& expert) {
    return spParam(bookSessionValues(s) + QStringList{n(key), n(person), day, expert});
}

QString cancelSlotParam(const QString& sessionPrefix, int key, int reason, const QString& rc) {
    return joinPrefix(sessionPrefix, {n(key), n(reason), rc});
}

QString personCheckParam(const QString& sessionPrefix, int person, const QString& expert, const QString& day) {
    return joinPrefix(sessionPrefix, {n(person), expert, day});
}

QString personSlotsParam(const LoginSession& s, const QString& day, const QString& expert, int person) {
    return spParam(bookSessionValues(s) + QStringList{day, expert, n(person)});
}

QString chartSlotParam(const LoginSession& s, const QString& day, const QString& week, const QString& expert) {
    return spParam(bookSessionValues(s) + QStringList{day, week, expert});
}

// When useFlags is false the nine flags still take their nine places as empty values, so userCode
// always lands 23rd.
QString slotSearchParam(const SlotSearch& f, const QString& userCode) {
    QStringList v{n(f.person), f.fdate, f.tdate, f.stime,   f.etime,   f.cs,     f.cp_expert,
                  QString(),   QString(), QString(), QString(), f.descr, f.cr};
    for (bool flag : f.flags)
        v << (f.useFlags ? flagText(flag) : QString());
    v << userCode;
    return spParam(v);
}

// Each field is trimmed; the loop takes however many entries the list holds, so six is not checked
// here.
QString personFieldSearchParam(const QStringList& sixFields, const QString& cInsura, const QString& userCode) {
    QStringList v;
    for (const QString& f : sixFields)
        v << f.trimmed();
    v << cInsura.trimmed() << userCode;
    return spParam(v);
}

// Exactly two trimmed characters get a colon appended to the untrimmed text; otherwise every "::"
// collapses to ":", e.g. "09::30" gives "09:30". nullopt means the box is left as it is.
std::optional<QString> withTimeColon(const QString& text) {
    if (text.trimmed().size() == 2)
        return text + QLatin1Char(':');
    // Whoever types a time with its colon types it after the one already added.
    if (text.contains(QLatin1String("::")))
        return QString(text).replace(QLatin1String("::"), QLatin1String(":"));
    return std::nullopt;
}

QString countCaption(int rows) {
    return QStringLiteral("Timeing  Count : ") + n(rows);
}

QString dayNotFoundMessage(const QString& day) {
    return day + QStringLiteral(" Not Found in daysy table ");
}

QString moveQuestion(int key, const QString& person, const QString& day, const QString& expertName) {
    const QString br = QStringLiteral("\n\r");
    return QStringLiteral("  انتقال نوبت انجام شود ؟  ") + br + n(key) + br + person + br + QStringLiteral("به") +
           br + day + br + expertName + br;
}

QString personSlotsCaption(const QString& name) {
    return QStringLiteral(" کلیه نوبتهای  ") + name;
}

QString listTemplate(int list) {
    return QStringLiteral("_List_Timeing_%1_.fr3").arg(list);
}

// A whole number is matched for equality against three columns joined with ||, while any other
// text becomes a %…% pattern on the name. An empty box gives a default Filter.
Filter expertSearchFilter(const QString& typed) {
    const QString t = typed.trimmed();
    if (t.isEmpty())
        return Filter();
    if (IsInteger(t))
        return Filter::eq(QStringLiteral("vo"), t) || Filter::eq(QStringLiteral("code_per_sub"), t) ||
               Filter::eq(QStringLiteral("cp"), t);
    return Filter::like(QStringLiteral("name_expert"), QLatin1Char('%') + t + QLatin1Char('%'));
}

Filter serviceSearchFilter(const QString& typed) {
    const QString t = typed.trimmed();
    if (t.isEmpty())
        return Filter();
    return Filter::like(QStringLiteral("ns"), QLatin1Char('%') + t + QLatin1Char('%'));
}

// A cancelled slot colours every cell yellow. On the key column, done, lock, alarm and reserv then
// overwrite in that order, so a cancelled, alarmed and reserved slot's key cell ends sky blue.
// With no flag set the result is nullopt, the default background.
std::optional<QColor> slotCellColour(const SlotValues& slot, bool keyColumn) {
    std::optional<QColor> colour;
    if (slot.cansel)
        colour = slotYellow;
    if (!keyColumn)
        return colour;
    if (slot.done)
        colour = QColor(192, 220, 192);
    if (slot.lock)
        colour = slotYellow;
    if (slot.alarm)
        colour = slotRed;
    if (slot.reserv)
        colour = QColor(166, 202, 240);
    return colour;
}

namespace {

struct NamedColour {
    const char* name;
    QRgb rgb;
};

// The colour names the option files use, with the colours they stand for on screen.
constexpr NamedColour namedColours[] = {
    {"clBlack", 0x000000},   {"clMaroon", 0x800000},     {"clGreen", 0x008000},   {"clOlive", 0x808000},
    {"clNavy", 0x000080},    {"clPurple", 0x800080},     {"clTeal", 0x008080},    {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},  {"clRed", 0xFF0000},        {"clLime", 0x00FF00},    {"clYellow", 0xFFFF00},
    {"clBlue", 0x0000FF},    {"clFuchsia", 0xFF00FF},    {"clAqua", 0x00FFFF},    {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xA6CAF0}, {"clCream", 0xFFFBF0},   {"clMedGray", 0xA0A0A4},
    {"clInfoBk", 0xFFFFE1},  {"clWindow", 0xFFFFFF},     {"clBtnFace", 0xF0F0F0}, {"clInfoText", 0x000000},
};

} // namespace

// Names match first, ignoring case; then a "$" or "0x" prefix reads hex, and anything else is read
// as decimal. The table entries are RRGGBB values, while typed numbers are BBGGRR, so "$000000FF"
// is red.
std::optional<QColor> colourFromText(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    for (const NamedColour& c : namedColours)
        if (t.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return QColor::fromRgb(c.rgb);
    bool ok = false;
    qint64 value = 0;
    if (t.startsWith(QLatin1Char('$')))
        value = t.mid(1).toLongLong(&ok, 16);
    else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = t.mid(2).toLongLong(&ok, 16);
    else
        value = t.toLongLong(&ok, 10);
    // Negative numbers and the high byte name system colours, which a file never holds by number.
    if (!ok || value < 0 || value > 0xFFFFFF)
        return std::nullopt;
    // The low byte is red and the third byte is blue, e.g. 0x563412 gives red 0x12, green 0x34,
    // blue 0x56.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

// Masking drops alpha before comparing with the table, and the first equal entry wins. An unnamed
// colour is written blue first: red 0x12, green 0x34, blue 0x56 gives "$00563412", which
// colourFromText reads back to the same colour.
QString colourToText(const QColor& colour) {
    const QRgb rgb = colour.rgb() & 0xFFFFFF;
    // clWindow and clInfoText share their values with clWhite and clBlack: the plain name wins.
    for (const NamedColour& c : namedColours)
        if (c.rgb == rgb)
            return QLatin1String(c.name);
    return QStringLiteral("$00%1%2%3")
        .arg(colour.blue(), 2, 16, QLatin1Char('0'))
        .arg(colour.green(), 2, 16, QLatin1Char('0'))
        .arg(colour.red(), 2, 16, QLatin1Char('0'))
        .toUpper();
}

} // namespace kv
