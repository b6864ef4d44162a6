/*
 * Keeps a table of text cells in memory with a cursor, edit and insert states, sorting, filtering
 * and lookup columns, and fills it in bulk from UTF-8 cells. Each record packs all its cells into
 * one QString (a header, end offsets, then the text); cellView reads a cell in place and setCell
 * rebuilds the whole row through makeRecord and assembleRow. When a sort or an active filter
 * applies, m_view maps visible rows to indices in m_records; rebuildView recomputes it and
 * narrowView trims it. m_version rises on every change, so lookup caches and error keys can tell
 * one load from the next. While controls are disabled, signals are only recorded as pending, and
 * enableControls replays them; Loader works under disabled controls and publishes its rows when it
 * is destroyed.
 */
#include "core/data/dataset.h"

#include "core/base/errors.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <emmintrin.h>
#include <optional>

namespace kv {

namespace {

// Row layout inside one QString: units 0 and 1 hold the cell count (low 16
// bits, then the high 15 bits), the top bit of unit 1 set when the end offsets
// take two units each (rows of 64K characters or more); then one end offset
// per cell; then the cells' text back to back.
constexpr quint32 maxRowCells = 0x7FFFFFFF;

// The decoded header: the cell count, whether each end offset takes two units, and the index
// within the row where the first cell's text begins.
struct RowHeader {
    quint32 count;
    bool wide;
    qsizetype textStart;
};

// textStart skips the two header units and the offsets: three cells with narrow offsets give 2 + 3
// = 5; with wide offsets, 2 + 6 = 8.
inline RowHeader rowHeader(const QChar* p) {
    const quint32 high = p[1].unicode();
    const bool wide = high & 0x8000;
    const quint32 n = quint32(p[0].unicode()) | ((high & 0x7FFF) << 16);
    return {n, wide, qsizetype(2 + qsizetype(n) * (wide ? 2 : 1))};
}

// Returns the end of cell i, counted from textStart. A wide offset stores its low half first: an
// end of 70000 (0x11170) is kept as the units 0x1170 and 0x0001.
inline quint32 cellEnd(const QChar* p, const RowHeader& h, quint32 i) {
    if (!h.wide)
        return p[2 + i].unicode();
    return quint32(p[2 + 2 * qsizetype(i)].unicode()) | (quint32(p[3 + 2 * qsizetype(i)].unicode()) << 16);
}

// One row from the cells' end offsets and their text.
QString assembleRow(const std::vector<quint32>& ends, const char16_t* text, size_t length) {
    // Offsets are quint32 and the count has 31 bits, so a longer text or more cells cannot be
    // encoded.
    if (ends.size() > maxRowCells || length > 0xFFFFFFFFu)
        throw Error(QStringLiteral("A row of %1 cells is too large to keep.").arg(ends.size()));
    const quint32 n = quint32(ends.size());
    // Wide form is chosen from the total text length, because no end offset exceeds it: 65535
    // units still fit narrow offsets, while 65536 need wide ones.
    const bool wide = length > 0xFFFF;
    const qsizetype start = qsizetype(2 + qsizetype(n) * (wide ? 2 : 1));
    // Left uninitialized because every unit is written below: the header, each offset, and then
    // the text.
    QString row(start + qsizetype(length), Qt::Uninitialized);
    QChar* p = row.data();
    p[0] = QChar(char16_t(n & 0xFFFF));
    p[1] = QChar(char16_t((n >> 16) | (wide ? 0x8000 : 0)));
    for (quint32 i = 0; i < n; ++i) {
        if (wide) {
            p[2 + 2 * qsizetype(i)] = QChar(char16_t(ends[i] & 0xFFFF));
            p[3 + 2 * qsizetype(i)] = QChar(char16_t(ends[i] >> 16));
        } else {
            p[2 + i] = QChar(char16_t(ends[i]));
        }
    }
    std::copy(text, text + length, reinterpret_cast<char16_t*>(p + start));
    return row;
}

// Field names are keyed in lower case, and fieldIndex lower-cases the same way, so "Price" and
// "price" name the same column.
QString keyOf(QStringView name) {
    return name.toString().toLower();
}

// Surrounding blanks are ignored; an empty or non-numeric text returns false.
bool toNumber(QStringView text, double& out) {
    bool ok = false;
    out = text.trimmed().toDouble(&ok);
    return ok;
}

// "yes", "True" and "2.5" read as true; "no", "0" and blank text read as false.
bool isTrueText(QStringView t) {
    const QStringView s = t.trimmed();
    if (s.isEmpty())
        return false;
    const QChar c = s[0];
    if (c == u'T' || c == u't' || c == u'Y' || c == u'y')
        return true;
    bool ok = false;
    const double d = s.toDouble(&ok);
    return ok && d != 0;
}

// LIKE with % and _ matched over the whole text.
bool likeMatch(QStringView text, QStringView pattern, Qt::CaseSensitivity cs) {
    // Greedy matching with one point of return: starP is the last % seen and starT is the text
    // position it began absorbing. "abc" against "a%c": a matches, % sets starP=1 and starT=1, c
    // fails against b, so the % takes b (p=2, t=2), c matches, and the pattern is used up.
    qsizetype t = 0, p = 0, starP = -1, starT = 0;
    auto same = [cs](QChar a, QChar b) {
        return cs == Qt::CaseSensitive ? a == b : a.toCaseFolded() == b.toCaseFolded();
    };
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == u'_' || (pattern[p] != u'%' && same(pattern[p], text[t])))) {
            ++t;
            ++p;
        } else if (p < pattern.size() && pattern[p] == u'%') {
            starP = p++;
            starT = t;
        } else if (starP >= 0) {
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    // Trailing % signs match the empty rest of the text.
    while (p < pattern.size() && pattern[p] == u'%')
        ++p;
    return p == pattern.size();
}

// Only a literal of a numeric type forces a numeric comparison by itself; the string "5" does not.
bool literalIsNumber(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// Booleans become "1" or "0" and dates become ISO yyyy-MM-dd, so they compare with cells as
// stored.
QString literalText(const QVariant& v) {
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(Qt::ISODate);
    return v.toString();
}

} // namespace

// ---------------------------------------------------------------- Filter

Filter Filter::leaf(Op op, const QString& field, const QVariant& value) {
    // A comparison of one field with one literal.
    Filter f;
    f.m_op = op;
    f.m_field = field;
    f.m_value = value;
    return f;
}

// An empty side is dropped: And with an empty left gives the right, and And or Or with an empty
// right gives the left. Not keeps only a as its operand.
Filter Filter::node(Op op, const Filter& a, const Filter& b) {
    if (op == Op::And && a.isEmpty())
        return b;
    if ((op == Op::And || op == Op::Or) && b.isEmpty())
        return a;
    Filter f;
    f.m_op = op;
    f.m_left = std::make_shared<const Filter>(a);
    if (op != Op::Not)
        f.m_right = std::make_shared<const Filter>(b);
    return f;
}

namespace {

// The text of a "%text%" pattern with no other wildcard in it.
std::optional<QString> containsPattern(const QVariant& value) {
    // "%ab%" gives "ab"; "ab%", "%a_b%" and "%" give nothing.
    const QString p = value.toString();
    if (p.size() < 2 || !p.startsWith(QLatin1Char('%')) || !p.endsWith(QLatin1Char('%')))
        return std::nullopt;
    const QString inner = p.mid(1, p.size() - 2);
    if (inner.contains(QLatin1Char('%')) || inner.contains(QLatin1Char('_')))
        return std::nullopt;
    return inner;
}

} // namespace

// True when every row this filter passes was already passed by previous, so the rows it shows can
// be trimmed instead of all rows being tested again. An empty previous passes every row. Like
// accepts a longer inner text: "%abc%" narrows "%ab%". Not accepts only an identical text, and the
// other comparisons accept only an equal value.
bool Filter::narrows(const Filter& previous) const {
    if (previous.isEmpty())
        return true;
    if (m_op != previous.m_op || m_field.compare(previous.m_field, Qt::CaseInsensitive) != 0)
        return false;
    switch (m_op) {
    case Op::And:
    case Op::Or:
        return m_left && previous.m_left && m_right && previous.m_right &&
               m_left->narrows(*previous.m_left) && m_right->narrows(*previous.m_right);
    case Op::Not:
        return toString() == previous.toString();
    case Op::Like: {
        if (m_value == previous.m_value)
            return true;
        const std::optional<QString> now = containsPattern(m_value);
        const std::optional<QString> before = containsPattern(previous.m_value);
        return now && before && now->contains(*before);
    }
    default:
        return m_value == previous.m_value;
    }
}

// Numbers stay bare; any other literal is quoted with inner quotes doubled, so O'Neil becomes
// 'O''Neil'. An empty filter gives an empty text.
QString Filter::toString() const {
    auto quoted = [this] {
        if (literalIsNumber(m_value))
            return m_value.toString();
        QString t = literalText(m_value);
        t.replace(QLatin1Char('\''), QLatin1String("''"));
        return QLatin1Char('\'') + t + QLatin1Char('\'');
    };
    switch (m_op) {
    case Op::All:
        return QString();
    case Op::Eq:
        return m_field + QLatin1String(" = ") + quoted();
    case Op::Ne:
        return m_field + QLatin1String(" <> ") + quoted();
    case Op::Lt:
        return m_field + QLatin1String(" < ") + quoted();
    case Op::Le:
        return m_field + QLatin1String(" <= ") + quoted();
    case Op::Gt:
        return m_field + QLatin1String(" > ") + quoted();
    case Op::Ge:
        return m_field + QLatin1String(" >= ") + quoted();
    case Op::Like:
        return m_field + QLatin1String(" like ") + quoted();
    case Op::Contains:
        return m_field + QLatin1String(" contains ") + quoted();
    case Op::And:
        return QLatin1Char('(') + m_left->toString() + QLatin1String(" and ") + m_right->toString() +
               QLatin1Char(')');
    case Op::Or:
        return QLatin1Char('(') + m_left->toString() + QLatin1String(" or ") + m_right->toString() +
               QLatin1Char(')');
    case Op::Not:
        return QLatin1String("not ") + m_left->toString();
    }
    return QString();
}

// ---------------------------------------------------------------- Field

const FieldDef& Field::def() const {
    // The column's definition, read from the owning data set on each call.
    return m_ds->fieldDef(m_index);
}

QString Field::asString() const {
    return m_ds->value(m_index);
}

// A blank cell reads as 0. Any other text that is not a whole number, such as "12.5", throws
// ConversionError naming the field.
qint64 Field::asInteger() const {
    const QString t = asString().trimmed();
    if (t.isEmpty())
        return 0;
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    if (!ok)
        throw ConversionError(
            QStringLiteral("'%1' is not a valid integer value for field '%2'").arg(t, name()));
    return v;
}

// A blank cell reads as 0; any other non-numeric text throws ConversionError.
double Field::asFloat() const {
    const QString t = asString().trimmed();
    if (t.isEmpty())
        return 0;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok)
        throw ConversionError(
            QStringLiteral("'%1' is not a valid floating point value for field '%2'").arg(t, name()));
    return v;
}

// Fixed point with four decimals, rounded: "12.345" gives 123450.
qint64 Field::asMoneyUnits() const {
    return qint64(std::llround(asFloat() * 10000.0));
}

bool Field::asBoolean() const {
    return isTrueText(asString());
}

// Only the first ten characters are parsed as an ISO date, so a date-time text keeps only its date
// part; other text gives an invalid QDate.
QDate Field::asDate() const {
    const QString t = asString().trimmed();
    QDate d = QDate::fromString(t.left(10), Qt::ISODate);
    return d;
}

// An empty data set shows no text; otherwise the current row goes through the column's getText
// hook, if it has one.
QString Field::displayText() const {
    return m_ds->isEmpty() ? QString() : m_ds->displayTextAt(m_ds->currentRow(), m_index);
}

void Field::setAsString(const QString& value) {
    m_ds->setValue(m_index, value);
}

// Written with up to 15 significant digits in 'g' form.
void Field::setAsFloat(double value) {
    setAsString(QString::number(value, 'g', 15));
}

// ---------------------------------------------------------------- DataSet

namespace {
// Each data set gets its own serial, starting at 1, for the keys of its error reports.
quint64 nextSerial() {
    static std::atomic<quint64> serial{0};
    return ++serial;
}
} // namespace

DataSet::DataSet(QObject* parent) : QObject(parent), m_serial(nextSerial()) {}

DataSet::DataSet(const QString& name, QObject* parent) : QObject(parent), m_serial(nextSerial()) {
    setObjectName(name);
}

// The name shown to users: the caption, else the first non-empty windowTitle among the widget
// ancestors, else the object name.
QString DataSet::listName() const {
    if (!m_caption.isEmpty())
        return m_caption;
    // Data sets belong to their window; QObject's property keeps this layer free of widgets.
    for (const QObject* owner = parent(); owner; owner = owner->parent()) {
        if (!owner->isWidgetType())
            continue;
        const QString title = owner->property("windowTitle").toString();
        if (!title.isEmpty())
            return title;
    }
    return objectName();
}

// The same fault on the same list, as long as the list is not loaded again,
// has the same key: it is said once.
DataSetError DataSet::missingField(const QString& field) const {
    // The key takes the form serial/version/field/name, for example "7/3/field/price".
    return DataSetError(
        QStringLiteral("%1: Field '%2' not found").arg(objectName(), field),
        QStringLiteral(" پاسخ سرور برای فهرست «%1» ستون «%2» را ندارد ").arg(listName(), field),
        QStringLiteral("%1/%2/field/%3").arg(m_serial).arg(m_version).arg(field.toLower()));
}

DataSet::~DataSet() = default;

// Returns -1 when no column has this name in any case.
int DataSet::fieldIndex(QStringView name) const {
    // Most lookups are already lower case or exact; try that before folding.
    auto it = m_fieldIndex.constFind(name.toString().toLower());
    return it == m_fieldIndex.constEnd() ? -1 : it.value();
}

Field DataSet::fieldByName(QStringView name) {
    const int i = fieldIndex(name);
    if (i < 0)
        throw missingField(name.toString());
    return Field(this, i);
}

Field DataSet::field(int index) {
    if (index < 0 || index >= fieldCount())
        throw DataSetError(QStringLiteral("%1: field index %2 out of range").arg(objectName()).arg(index));
    return Field(this, index);
}

QStringList DataSet::fieldNames() const {
    QStringList names;
    names.reserve(fieldCount());
    for (const auto& f : m_fields)
        names << f.name;
    return names;
}

// A name that differs only in case counts as a duplicate and throws.
int DataSet::addField(const QString& name, FieldType type, int size) {
    if (fieldIndex(name) >= 0)
        throw DataSetError(QStringLiteral("%1: Duplicate field name '%2'").arg(objectName(), name));
    FieldDef def;
    def.name = name;
    def.type = type;
    def.size = size;
    m_fields.push_back(std::move(def));
    const int index = fieldCount() - 1;
    m_fieldIndex.insert(keyOf(name), index);
    // Rows hold fewer cells than there are columns until they are written: the
    // missing cells read as empty, so nothing needs touching here.
    ++m_version;
    notifyStructure();
    return index;
}

// The column is added as a plain field first; its definition then gains the settings that make
// recordValue fetch it from another data set.
int DataSet::addLookupField(const QString& name, const QString& keyField, DataSet* lookup,
                            const QString& lookupKeyField, const QString& lookupResultField) {
    const int index = addField(name);
    FieldDef& def = m_fields[size_t(index)];
    def.isLookup = true;
    def.keyField = keyField;
    def.lookupDataSet = lookup;
    def.lookupKeyField = lookupKeyField;
    def.lookupResultField = lookupResultField;
    return index;
}

// Rows are dropped first, because they hold cells for the columns being removed.
void DataSet::clearFields() {
    if (isActive())
        close();
    m_fields.clear();
    m_fieldIndex.clear();
    m_lookupCache.clear();
    ++m_version;
    notifyStructure();
}

// Opens empty, in Browse state, with no current row; an open data set is left as it is.
void DataSet::open() {
    if (isActive())
        return;
    m_records.clear();
    m_view.clear();
    m_state = State::Browse;
    m_cursor = -1;
    m_eof = m_bof = true;
    ++m_version;
    rebuildView();
    notifyStructure();
}

// shrink_to_fit gives the rows' memory back, not just their contents.
void DataSet::close() {
    if (!isActive())
        return;
    m_records.clear();
    m_records.shrink_to_fit();
    m_view.clear();
    m_state = State::Inactive;
    m_cursor = -1;
    m_eof = m_bof = true;
    m_editBase = -1;
    ++m_version;
    notifyStructure();
}

// Counts visible rows: all records, or only those in m_view when a sort or filter applies.
int DataSet::recordCount() const {
    if (!isActive())
        return 0;
    return viewIsIdentity() ? int(m_records.size()) : int(m_view.size());
}

// visibleRow must be within 0..recordCount()−1; no bounds check is made here.
int DataSet::baseRow(int visibleRow) const {
    return viewIsIdentity() ? visibleRow : m_view[size_t(visibleRow)];
}

// A linear search of the view; -1 when the row is filtered out.
int DataSet::visibleIndexOfBase(int base) const {
    if (viewIsIdentity())
        return base;
    auto it = std::find(m_view.begin(), m_view.end(), base);
    return it == m_view.end() ? -1 : int(it - m_view.begin());
}

// The third text ends in "/closed", so reports for the same list and version share a key.
void DataSet::checkActive(const char* action) const {
    if (!isActive())
        throw DataSetError(QStringLiteral("%1: Cannot perform this operation on a closed dataset (%2)")
                               .arg(objectName(), QLatin1String(action)),
                           QStringLiteral(" فهرست «%1» از سرور خوانده نشده است ").arg(listName()),
                           QStringLiteral("%1/%2/closed").arg(m_serial).arg(m_version));
}

// Runs the same check as checkActive.
void DataSet::checkBrowse(const char* action) const {
    checkActive(action);
}

// The row is clamped to the visible rows: with 5 rows, 9 gives 4, and with none the cursor becomes
// -1. currentChanged is held back while controls are disabled; afterScroll runs whenever
// fireScroll is set.
void DataSet::setCursor(int row, bool fireScroll) {
    const int count = recordCount();
    const int old = m_cursor;
    m_cursor = count == 0 ? -1 : std::clamp(row, 0, count - 1);
    if (m_cursor != old && !controlsDisabled())
        emit currentChanged(m_cursor);
    if (fireScroll && afterScroll)
        afterScroll(*this);
}

// Moving, sorting or filtering first posts a pending edit, so post's checks and exceptions may
// surface from these calls.
void DataSet::autoPost() {
    if (m_state == State::Edit || m_state == State::Insert)
        post();
}

// bof is set even on a filled table; eof is set only when it is empty.
void DataSet::first() {
    checkBrowse("First");
    autoPost();
    setCursor(0);
    m_bof = true;
    m_eof = recordCount() == 0;
}

void DataSet::last() {
    checkBrowse("Last");
    autoPost();
    setCursor(recordCount() - 1);
    m_eof = true;
    m_bof = recordCount() == 0;
}

// On the last row, eof is set and the cursor stays put, so loops of the form while (!eof) end
// after the last row.
void DataSet::next() {
    checkBrowse("Next");
    autoPost();
    if (m_cursor + 1 >= recordCount()) {
        m_eof = true;
        return;
    }
    m_bof = false;
    m_eof = false;
    setCursor(m_cursor + 1);
}

void DataSet::prior() {
    checkBrowse("Prior");
    autoPost();
    if (m_cursor <= 0) {
        m_bof = true;
        return;
    }
    m_eof = false;
    m_bof = false;
    setCursor(m_cursor - 1);
}

// recNo counts from 1; a number outside the visible rows is ignored.
void DataSet::setRecNo(int recNo) {
    checkBrowse("RecNo");
    autoPost();
    if (recNo < 1 || recNo > recordCount())
        return;
    m_eof = m_bof = false;
    setCursor(recNo - 1);
}

// Scans visible rows in view order and stops at the first match. A field with no matching entry in
// values is compared with an empty text; PartialKey compares prefixes.
bool DataSet::locate(const QStringList& fields, const QStringList& values, int options) {
    checkBrowse("Locate");
    autoPost();
    std::vector<int> cols;
    for (const auto& f : fields) {
        const int c = fieldIndex(f);
        if (c < 0)
            throw missingField(f);
        cols.push_back(c);
    }
    const Qt::CaseSensitivity cs = (options & CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const bool partial = options & PartialKey;
    const int count = recordCount();
    for (int row = 0; row < count; ++row) {
        bool all = true;
        for (size_t k = 0; k < cols.size() && all; ++k) {
            const QString v = valueAt(row, cols[k]);
            const QString& want = k < size_t(values.size()) ? values[qsizetype(k)] : QString();
            all = partial ? v.startsWith(want, cs) : v.compare(want, cs) == 0;
        }
        if (all) {
            m_eof = m_bof = false;
            setCursor(row);
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- records

DataSet::Record DataSet::makeRecord(const std::vector<QString>& values) {
    // Ends are cumulative: ["ab", "", "cde"] gives ends 2, 2, 5 over the text "abcde".
    std::vector<quint32> ends;
    ends.reserve(values.size());
    std::u16string text;
    for (const auto& v : values) {
        text.append(reinterpret_cast<const char16_t*>(v.constData()), size_t(v.size()));
        ends.push_back(quint32(text.size()));
    }
    return Record{assembleRow(ends, text.data(), text.size())};
}

// The view points into the row's own storage and is valid only while that record is unchanged.
// Columns past the stored count read as empty: for ends 2, 2, 5, column 2 runs from 2 to 5 and
// gives "cde".
QStringView DataSet::cellView(const Record& r, int column) const {
    if (r.data.isEmpty())
        return {};
    const QChar* p = r.data.constData();
    const RowHeader h = rowHeader(p);
    if (quint32(column) >= h.count)
        return {};
    const quint32 begin = column == 0 ? 0 : cellEnd(p, h, quint32(column - 1));
    const quint32 end = cellEnd(p, h, quint32(column));
    return QStringView(p + h.textStart + begin, qsizetype(end - begin));
}

QString DataSet::cell(const Record& r, int column) const {
    return cellView(r, column).toString();
}

// The whole row is rebuilt, with any missing cells up to the column filled with empty text.
void DataSet::setCell(Record& r, int column, const QString& value) {
    const quint32 n = r.data.isEmpty() ? 0 : rowHeader(r.data.constData()).count;
    std::vector<QString> values(std::max<size_t>(n, size_t(column) + 1));
    for (quint32 i = 0; i < n; ++i)
        values[i] = cell(r, int(i));
    values[size_t(column)] = value;
    r = makeRecord(values);
}

// The other data set's key→result map is cached per lookup column and rebuilt whenever that set's
// version changes. Its records are read in load order, whatever its sort or filter, and the first
// row with a key supplies that key's result. An unknown key, a missing column or a closed set
// gives empty text.
QString DataSet::lookupValue(int baseRowIndex, const FieldDef& def) const {
    DataSet* other = def.lookupDataSet;
    if (!other || !other->isActive())
        return {};
    const int keyCol = fieldIndex(def.keyField);
    const int otherKey = other->fieldIndex(def.lookupKeyField);
    const int otherResult = other->fieldIndex(def.lookupResultField);
    if (keyCol < 0 || otherKey < 0 || otherResult < 0)
        return {};
    // The column's index, computed from def's position; def must therefore be an element of
    // m_fields.
    const int self = int(&def - m_fields.data());
    LookupCache& cache = m_lookupCache[self];
    if (cache.version != other->version()) {
        cache.map.clear();
        for (const auto& rec : other->m_records) {
            const QString k = other->cell(rec, otherKey);
            if (!cache.map.contains(k))
                cache.map.insert(k, other->cell(rec, otherResult));
        }
        cache.version = other->version();
    }
    return cache.map.value(recordValue(baseRowIndex, keyCol));
}

// baseRowIndex indexes m_records directly, not the visible rows.
QString DataSet::recordValue(int baseRowIndex, int column) const {
    const FieldDef& def = m_fields[size_t(column)];
    if (def.isLookup)
        return lookupValue(baseRowIndex, def);
    return cell(m_records[size_t(baseRowIndex)], column);
}

// An out-of-range column throws; with no current row, or when the set is closed, the value is
// empty.
QString DataSet::value(int column) const {
    if (column < 0 || column >= fieldCount())
        throw DataSetError(QStringLiteral("%1: field index %2 out of range").arg(objectName()).arg(column));
    if (m_cursor < 0 || !isActive())
        return {};
    return recordValue(baseRow(m_cursor), column);
}

QString DataSet::value(QStringView fieldName) const {
    const int c = fieldIndex(fieldName);
    if (c < 0)
        throw missingField(fieldName.toString());
    return value(c);
}

// Unlike value, an out-of-range row or column gives empty text instead of throwing.
QString DataSet::valueAt(int row, int column) const {
    if (row < 0 || row >= recordCount() || column < 0 || column >= fieldCount())
        return {};
    return recordValue(baseRow(row), column);
}

// The getText hook receives the raw value and whether the set is empty.
QString DataSet::displayTextAt(int row, int column) const {
    const QString v = valueAt(row, column);
    const FieldDef& def = m_fields[size_t(column)];
    return def.getText ? def.getText(v, isEmpty()) : v;
}

// Writes into the row being edited (m_editBase). Writing the value a cell already holds changes
// nothing and fires nothing; otherwise the row is repainted and onFieldChange runs.
void DataSet::setValue(int column, const QString& value) {
    if (column < 0 || column >= fieldCount())
        throw DataSetError(QStringLiteral("%1: field index %2 out of range").arg(objectName()).arg(column));
    if (m_state != State::Edit && m_state != State::Insert)
        throw DataSetError(QStringLiteral("%1: Dataset not in edit or insert mode").arg(objectName()));
    if (m_fields[size_t(column)].isLookup)
        throw DataSetError(QStringLiteral("%1: Field '%2' cannot be modified")
                               .arg(objectName(), m_fields[size_t(column)].name));
    Record& r = m_records[size_t(m_editBase)];
    if (cellView(r, column) == value)
        return;
    setCell(r, column, value);
    ++m_version;
    if (controlsDisabled())
        m_pendingReset = true;
    else if (m_cursor >= 0)
        emit rowChanged(m_cursor);
    if (onFieldChange)
        onFieldChange(*this, column);
}

// row counts from 0 among visible rows; the change is posted at once.
void DataSet::setValueAt(int row, int column, const QString& value) {
    setRecNo(row + 1);
    edit();
    setValue(column, value);
    post();
}

// Views hear the insertion position before the row exists and the new row after it does. The
// cursor moves without afterScroll, and onNewRecord runs last so it can fill defaults with
// setValue.
void DataSet::append() {
    checkActive("Append");
    autoPost();
    if (controlsDisabled())
        m_pendingReset = true;
    else
        emit rowAboutToBeInserted(recordCount());
    m_records.push_back(Record{});
    m_editBase = int(m_records.size()) - 1;
    // The new row shows at the end until it is posted; then the sort places it.
    if (!viewIsIdentity())
        m_view.push_back(m_editBase);
    m_state = State::Insert;
    ++m_version;
    const int row = recordCount() - 1;
    if (controlsDisabled())
        m_pendingReset = true;
    else
        emit rowInserted(row);
    m_eof = m_bof = false;
    setCursor(row, false);
    if (onNewRecord)
        onNewRecord(*this);
}

// Keeps a copy of the record so that cancel can restore it; calling it while already editing does
// nothing.
void DataSet::edit() {
    checkActive("Edit");
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    if (m_cursor < 0)
        throw DataSetError(
            QStringLiteral("%1: Cannot perform this operation on an empty dataset").arg(objectName()));
    m_editBase = baseRow(m_cursor);
    m_backup = m_records[size_t(m_editBase)];
    m_state = State::Edit;
}

// If beforePost or the required-field check throws, the state stays Edit or Insert and the row
// keeps its values. Once posted, a sorted or filtered view is rebuilt; if the row left it, the
// cursor keeps its index, clamped by rebuildView.
void DataSet::post() {
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    if (beforePost)
        beforePost(*this);
    for (int c = 0; c < fieldCount(); ++c) {
        const FieldDef& def = m_fields[size_t(c)];
        if (def.required && !def.isLookup && cellView(m_records[size_t(m_editBase)], c).trimmed().isEmpty())
            throw DataSetError(QStringLiteral("Field '%1' must have a value").arg(def.label()));
    }
    const int base = m_editBase;
    m_state = State::Browse;
    m_editBase = -1;
    m_backup = Record{};
    ++m_version;
    if (!viewIsIdentity()) {
        // The posted row may move or leave the view.
        rebuildView();
        const int row = visibleIndexOfBase(base);
        notifyReset();
        setCursor(row >= 0 ? row : m_cursor, false);
    }
    if (afterPost)
        afterPost(*this);
}

// Insert removes the new row from the records; Edit restores the copy made by edit; in Browse
// nothing happens.
void DataSet::cancel() {
    if (m_state == State::Insert) {
        const int row = m_cursor;
        const int base = m_editBase;
        // The new row is given up before anyone hears that it goes: a grid that moves its current
        // row while the row is removed must move as in browsing, not store the half-typed row.
        m_state = State::Browse;
        m_editBase = -1;
        if (controlsDisabled())
            m_pendingReset = true;
        else
            emit rowAboutToBeRemoved(row);
        m_records.erase(m_records.begin() + base);
        if (!viewIsIdentity())
            rebuildView();
        ++m_version;
        if (controlsDisabled())
            m_pendingReset = true;
        else
            emit rowRemoved(row);
        // Removing the last of five rows (row 4) leaves the cursor on row 3.
        setCursor(std::min(row, recordCount() - 1), false);
    } else if (m_state == State::Edit) {
        m_records[size_t(m_editBase)] = m_backup;
        m_state = State::Browse;
        m_editBase = -1;
        ++m_version;
        if (controlsDisabled())
            m_pendingReset = true;
        else if (m_cursor >= 0)
            emit rowChanged(m_cursor);
    }
}

// In Insert state the new row is cancelled without the beforeDelete and afterDelete hooks.
void DataSet::deleteRecord() {
    checkActive("Delete");
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_state == State::Edit)
        cancel();
    if (m_cursor < 0)
        throw DataSetError(
            QStringLiteral("%1: Cannot perform this operation on an empty dataset").arg(objectName()));
    if (beforeDelete)
        beforeDelete(*this);
    const int row = m_cursor;
    const int base = baseRow(row);
    if (controlsDisabled())
        m_pendingReset = true;
    else
        emit rowAboutToBeRemoved(row);
    m_records.erase(m_records.begin() + base);
    if (!viewIsIdentity())
        rebuildView();
    ++m_version;
    if (controlsDisabled())
        m_pendingReset = true;
    else
        emit rowRemoved(row);
    m_eof = recordCount() == 0;
    setCursor(std::min(row, recordCount() - 1));
    if (afterDelete)
        afterDelete(*this);
}

// cancel runs first so no edit refers to a row that is about to go.
void DataSet::emptyDataSet() {
    checkActive("EmptyDataSet");
    cancel();
    m_records.clear();
    m_view.clear();
    ++m_version;
    m_cursor = -1;
    m_eof = m_bof = true;
    notifyReset();
}

// Values are matched to columns by position; extra values and lookup columns are skipped.
void DataSet::appendRecord(const QStringList& values) {
    append();
    for (int c = 0; c < std::min<int>(int(values.size()), fieldCount()); ++c)
        if (!m_fields[size_t(c)].isLookup)
            setValue(c, values[c]);
    post();
}

// ---------------------------------------------------------------- sort and filter

void DataSet::setIndexFieldNames(const QString& fieldNames) {
    // "a; b" gives ascending keys a then b; empty parts are skipped.
    QList<SortKey> keys;
    for (const QString& name : fieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        keys.append(SortKey{name.trimmed(), false});
    setSort(keys);
}

QString DataSet::indexFieldNames() const {
    QStringList names;
    for (const auto& k : m_sort)
        names << k.field;
    return names.join(QLatin1Char(';'));
}

// Every name is checked before anything changes, so an unknown name leaves the sort as it was; the
// cursor follows the same record to its new position.
void DataSet::setSort(const QList<SortKey>& keys) {
    for (const auto& k : keys)
        if (fieldIndex(k.field) < 0)
            throw missingField(k.field);
    autoPost();
    const int base = m_cursor >= 0 ? baseRow(m_cursor) : -1;
    m_sort = keys;
    rebuildView();
    notifyReset();
    if (base >= 0)
        setCursor(visibleIndexOfBase(base), false);
}

// While filtering is off, the filter is only stored; turning filtering on applies it. When it
// applies, the cursor goes to the first row.
void DataSet::setFilter(const Filter& filter) {
    // Only rows the earlier filter passed can pass a narrower one.
    const bool narrower = m_filtered && m_filterActive && !filter.isEmpty() && filter.narrows(m_filter);
    m_filter = filter;
    if (m_filtered) {
        autoPost();
        if (narrower)
            narrowView();
        else
            rebuildView();
        notifyReset();
        if (isActive())
            first();
    }
}

// Ignored when nothing changes; otherwise the view is rebuilt and the cursor goes to the first
// row.
void DataSet::setFiltered(bool on) {
    if (m_filtered == on)
        return;
    autoPost();
    m_filtered = on;
    rebuildView();
    notifyReset();
    if (isActive())
        first();
}

void DataSet::setFilterCaseInsensitive(bool on) {
    m_filterCaseInsensitive = on;
    if (m_filtered) {
        // The same filter may pass more rows now: look at them all again.
        autoPost();
        rebuildView();
        notifyReset();
        if (isActive())
            first();
    }
}

// Evaluates the filter tree for one record. A comparison is numeric when the literal is numeric,
// or the column is numeric and the literal parses: for price > '10', the cell "9.5" gives 9.5 < 10
// and fails, though as text "9.5" sorts after "10". A cell that is blank or not a number passes
// only <>.
bool DataSet::matches(const Filter& f, int base) const {
    using Op = Filter::Op;
    switch (f.m_op) {
    case Op::All:
        return true;
    case Op::And:
        return matches(*f.m_left, base) && matches(*f.m_right, base);
    case Op::Or:
        return matches(*f.m_left, base) || matches(*f.m_right, base);
    case Op::Not:
        return !matches(*f.m_left, base);
    default:
        break;
    }
    const int col = fieldIndex(f.m_field);
    if (col < 0)
        throw missingField(f.m_field);
    const QString v = recordValue(base, col);
    const Qt::CaseSensitivity cs = m_filterCaseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    if (f.m_op == Op::Like)
        return likeMatch(v, literalText(f.m_value), cs);
    if (f.m_op == Op::Contains)
        return v.contains(literalText(f.m_value), cs);
    int cmp = 0;
    double a = 0, b = 0;
    const QString lit = literalText(f.m_value);
    const bool numeric =
        (literalIsNumber(f.m_value) || m_fields[size_t(col)].isNumeric()) && toNumber(lit, b);
    if (numeric) {
        if (!toNumber(v, a)) {
            if (!v.trimmed().isEmpty())
                return f.m_op == Op::Ne;
            a = 0; // an empty numeric cell compares as null: only <> matches
            return f.m_op == Op::Ne;
        }
        cmp = a < b ? -1 : (a > b ? 1 : 0);
    } else {
        cmp = v.compare(lit, cs);
    }
    switch (f.m_op) {
    case Op::Eq:
        return cmp == 0;
    case Op::Ne:
        return cmp != 0;
    case Op::Lt:
        return cmp < 0;
    case Op::Le:
        return cmp <= 0;
    case Op::Gt:
        return cmp > 0;
    case Op::Ge:
        return cmp >= 0;
    default:
        return false;
    }
}

// Numeric columns compare as numbers when both cells parse; otherwise cells compare as
// case-sensitive text. A descending key negates the result, and ties fall through to the next key.
int DataSet::compareRows(int a, int b) const {
    for (const auto& key : m_sort) {
        const int col = fieldIndex(key.field);
        if (col < 0)
            continue; // a key the loaded answer lacks orders nothing
        const QString va = recordValue(a, col);
        const QString vb = recordValue(b, col);
        int cmp = 0;
        double na = 0, nb = 0;
        if (m_fields[size_t(col)].isNumeric() && toNumber(va, na) && toNumber(vb, nb))
            cmp = na < nb ? -1 : (na > nb ? 1 : 0);
        else
            cmp = va.compare(vb);
        if (cmp != 0)
            return key.descending ? -cmp : cmp;
    }
    return 0;
}

// Turns the filter tree into closures once, so column names are looked up before the rows are
// scanned rather than for every row. Like and Contains on stored columns read cells in place;
// other leaves fall back to matches, holding a reference into m_filter, so the matcher is used
// only while m_filter stays unchanged.
std::function<bool(int)> DataSet::filterMatcher() const {
    using Op = Filter::Op;
    // Cells are short: a plain scan for the first character beats a general
    // string search's set-up on every cell.
    const auto searchIn = [this](int col, const QString& text,
                                 Qt::CaseSensitivity cs) -> std::function<bool(int)> {
        // A case-insensitive search or an empty needle uses QStringView::contains.
        if (cs == Qt::CaseInsensitive || text.isEmpty())
            return [this, col, text, cs](int base) {
                return cellView(m_records[size_t(base)], col).contains(text, cs);
            };
        return [this, col, text](int base) {
            const QStringView cell = cellView(m_records[size_t(base)], col);
            const qsizetype n = text.size();
            const char16_t* needle = reinterpret_cast<const char16_t*>(text.constData());
            const char16_t* hay = reinterpret_cast<const char16_t*>(cell.data());
            // last is negative when the cell is shorter than the text, so the loop does not run.
            for (qsizetype i = 0, last = cell.size() - n; i <= last; ++i)
                if (hay[i] == needle[0] && std::equal(needle + 1, needle + n, hay + i + 1))
                    return true;
            return false;
        };
    };
    const Qt::CaseSensitivity cs = m_filterCaseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // A search box's "like %text%" on a plain column is a search for the text in
    // the cell as stored: no copy of the cell, no name lookup per row.
    std::function<std::function<bool(int)>(const Filter&)> compile =
        [&](const Filter& f) -> std::function<bool(int)> {
        switch (f.m_op) {
        case Op::All:
            return [](int) { return true; };
        case Op::And: {
            auto a = compile(*f.m_left), b = compile(*f.m_right);
            return [a, b](int base) { return a(base) && b(base); };
        }
        case Op::Or: {
            auto a = compile(*f.m_left), b = compile(*f.m_right);
            return [a, b](int base) { return a(base) || b(base); };
        }
        case Op::Not: {
            auto a = compile(*f.m_left);
            return [a](int base) { return !a(base); };
        }
        default:
            break;
        }
        const int col = fieldIndex(f.m_field);
        if (col < 0)
            throw missingField(f.m_field);
        // Only stored columns take the fast path: cellView reads the record itself, while a lookup
        // value comes from another data set.
        if ((f.m_op == Op::Like || f.m_op == Op::Contains) && !m_fields[size_t(col)].isLookup) {
            const QString literal = literalText(f.m_value);
            if (f.m_op == Op::Like) {
                // %text% with no wildcard inside is a plain search; any other pattern goes the long way.
                const bool wrapped =
                    literal.size() >= 2 && literal.startsWith(u'%') && literal.endsWith(u'%');
                const QString inner = wrapped ? literal.mid(1, literal.size() - 2) : QString();
                if (!wrapped || inner.contains(u'%') || inner.contains(u'_'))
                    return [this, col, literal, cs](int base) {
                        return likeMatch(cellView(m_records[size_t(base)], col), literal, cs);
                    };
                return searchIn(col, inner, cs);
            }
            return searchIn(col, literal, cs);
        }
        return [this, &f](int base) { return matches(f, base); };
    };
    return compile(m_filter);
}

// The edited row is kept even if it fails the filter, so it does not vanish while it is being
// typed. stable_sort keeps rows with equal keys in load order. The guard clamps the cursor on
// every return, including the early one when no view is needed.
void DataSet::rebuildView() {
    m_filterActive = m_filtered && !m_filter.isEmpty();
    m_view.clear();
    // Whoever hears of the new view before the cursor moves reads a row that exists.
    const auto keepCursorInView = qScopeGuard([this] { m_cursor = std::min(m_cursor, recordCount() - 1); });
    if (viewIsIdentity())
        return;
    m_view.reserve(m_records.size());
    // A filter naming a missing column fails only where there is a row to test.
    const std::function<bool(int)> passes =
        m_filterActive && !m_records.empty() ? filterMatcher() : std::function<bool(int)>();
    for (int i = 0; i < int(m_records.size()); ++i)
        if (!m_filterActive || i == m_editBase || passes(i))
            m_view.push_back(i);
    if (!m_sort.isEmpty())
        std::stable_sort(m_view.begin(), m_view.end(),
                         [this](int a, int b) { return compareRows(a, b) < 0; });
}

// Removes rows from the current view without testing any row it does not already hold; the edited
// row stays.
void DataSet::narrowView() {
    const auto keepCursorInView = qScopeGuard([this] { m_cursor = std::min(m_cursor, recordCount() - 1); });
    // A subset of the shown rows keeps their order, sorted or not.
    if (m_view.empty())
        return;
    const std::function<bool(int)> passes = filterMatcher();
    std::erase_if(m_view, [&](int base) { return base != m_editBase && !passes(base); });
}

// ---------------------------------------------------------------- controls and notifications

void DataSet::disableControls() {
    // A nesting counter: each call must be matched by one enableControls.
    ++m_disableCount;
}

void DataSet::enableControls() {
    // Extra calls are ignored. When the outermost call ends, a pending structure change is
    // signalled in place of a pending reset, and currentChanged is emitted either way.
    if (m_disableCount == 0)
        return;
    if (--m_disableCount > 0)
        return;
    if (m_pendingStructure) {
        m_pendingStructure = m_pendingReset = false;
        emit structureChanged();
    } else if (m_pendingReset) {
        m_pendingReset = false;
        emit rowsReset();
    }
    emit currentChanged(m_cursor);
}

// Deferred while controls are disabled; enableControls signals it later.
void DataSet::notifyReset() {
    if (controlsDisabled())
        m_pendingReset = true;
    else
        emit rowsReset();
}

// Deferred while controls are disabled; enableControls signals it in place of any pending reset.
void DataSet::notifyStructure() {
    if (controlsDisabled())
        m_pendingStructure = true;
    else
        emit structureChanged();
}

// ---------------------------------------------------------------- sums

double DataSet::sum(QStringView fieldName) const {
    // Adds the visible rows only; cells that are blank or not numbers are skipped.
    const int col = fieldIndex(fieldName);
    if (col < 0)
        throw missingField(fieldName.toString());
    double total = 0;
    for (int row = 0, n = recordCount(); row < n; ++row) {
        double v = 0;
        if (toNumber(valueAt(row, col), v))
            total += v;
    }
    return total;
}

qint64 DataSet::sumMoneyUnits(QStringView fieldName) const {
    // Each row is rounded to 1/10000 before adding, so 0.1 and 0.2 add up to exactly 3000 units.
    const int col = fieldIndex(fieldName);
    if (col < 0)
        throw missingField(fieldName.toString());
    qint64 total = 0;
    for (int row = 0, n = recordCount(); row < n; ++row) {
        double v = 0;
        if (toNumber(valueAt(row, col), v))
            total += qint64(std::llround(v * 10000.0));
    }
    return total;
}

size_t DataSet::rowBytes() const {
    // An estimate: the record array plus each row's buffer, counted at 16 bytes per array header.
    size_t bytes = m_records.capacity() * sizeof(Record);
    for (const auto& r : m_records)
        if (!r.data.isEmpty())
            bytes += size_t(r.data.capacity()) * sizeof(QChar) + 16 /* array header */;
    return bytes;
}

// ---------------------------------------------------------------- bulk loading

DataSet::Loader::Loader(DataSet& target) : m_ds(target) {
    // Controls stay disabled for the loader's lifetime; the counts taken here let abandon undo the
    // load.
    m_ds.disableControls();
    m_ds.autoPost();
    m_cells.resize(size_t(m_ds.fieldCount()));
    m_startRecords = m_ds.m_records.size();
    m_startFields = m_ds.fieldCount();
    m_wasActive = m_ds.isActive();
}

void DataSet::Loader::abandon() {
    // Drops the rows and columns added since the loader began and rebuilds the name index for the
    // remaining columns. A set the loader opened is closed again. m_rows becomes 0, so the
    // destructor only re-enables controls.
    m_ds.m_records.resize(m_startRecords);
    if (m_ds.fieldCount() > m_startFields) {
        m_ds.m_fields.resize(size_t(m_startFields));
        m_ds.m_fieldIndex.clear();
        for (int i = 0; i < m_startFields; ++i)
            m_ds.m_fieldIndex.insert(keyOf(m_ds.m_fields[size_t(i)].name), i);
        m_ds.notifyStructure();
    }
    if (!m_wasActive && m_ds.isActive())
        m_ds.close();
    m_nameCache.clear();
    m_lastKeys.clear();
    m_rows = 0;
    ++m_ds.m_version;
}

DataSet::Loader::~Loader() {
    // Rows are published once: the view is rebuilt, a reset is signalled, and the cursor goes to
    // the first row if there was none.
    if (m_rows > 0) {
        ++m_ds.m_version;
        m_ds.rebuildView();
        m_ds.notifyReset();
        if (m_ds.m_cursor < 0)
            m_ds.setCursor(0, false);
        m_ds.m_eof = m_ds.m_bof = m_ds.recordCount() == 0;
    }
    m_ds.enableControls();
}

namespace {
bool sameSort(const QList<SortKey>& a, const QList<SortKey>& b) {
    // Equal when the lists have the same length and each pair of keys has the same direction and
    // the same name in any case.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const SortKey& x, const SortKey& y) {
        return x.descending == y.descending && x.field.compare(y.field, Qt::CaseInsensitive) == 0;
    });
}
} // namespace

void DataSet::takeShapeOf(const DataSet& target) {
    // Copies another table's columns into an empty, closed one. The sort is copied only when no
    // key names a lookup column; otherwise it is left empty.
    if (fieldCount() != 0 || isActive())
        throw DataSetError(QStringLiteral("%1: only a closed table without columns takes another's shape")
                               .arg(objectName()));
    m_fields = target.m_fields;
    m_fieldIndex = target.m_fieldIndex;
    m_sort.clear();
    // Keys of columns the answer brings, or of the target's own plain columns.
    for (const SortKey& key : target.m_sort) {
        const int column = fieldIndex(key.field);
        if (column >= 0 && m_fields[size_t(column)].isLookup)
            return;
    }
    m_sort = target.m_sort;
}

void DataSet::takeLoaded(DataSet& loaded) {
    // This table's columns must match the first columns of loaded, name for name and in order;
    // loaded may have more.
    const bool shaped = fieldCount() <= loaded.fieldCount() && [&] {
        for (int i = 0; i < fieldCount(); ++i)
            if (m_fields[size_t(i)].name != loaded.m_fields[size_t(i)].name)
                return false;
        return true;
    }();
    if (isActive() || !shaped)
        throw DataSetError(QStringLiteral("%1: a loaded answer is handed only to a closed table of its shape")
                               .arg(objectName()));
    // What a load into this table would have signalled: columns, rows, the cursor on the first row.
    ControlsDisabled quiet(*this);
    // A closed answer hands over nothing, and this table stays closed.
    if (!loaded.isActive())
        return;
    // The answer's view is reused only when it holds every record (no filter there), this table
    // filters nothing, and both tables sort by the same keys; otherwise the view is rebuilt here.
    const bool sortedThere = !m_filtered && !m_sort.isEmpty() && sameSort(m_sort, loaded.m_sort) &&
                             loaded.m_view.size() == loaded.m_records.size();
    m_fields = std::move(loaded.m_fields);
    m_fieldIndex = std::move(loaded.m_fieldIndex);
    m_records = std::move(loaded.m_records);
    std::vector<int> view = std::move(loaded.m_view);
    // The answer is left closed, with no columns, rows or sort.
    loaded.m_fields.clear();
    loaded.m_fieldIndex.clear();
    loaded.m_records.clear();
    loaded.m_view.clear();
    loaded.m_sort.clear();
    loaded.close();
    m_state = State::Browse;
    m_cursor = -1;
    m_editBase = -1;
    m_lookupCache.clear();
    ++m_version;
    notifyStructure();
    if (sortedThere) {
        m_filterActive = false;
        m_view = std::move(view);
    } else {
        rebuildView();
    }
    notifyReset();
    setCursor(0, false);
    m_eof = m_bof = recordCount() == 0;
}

int DataSet::Loader::newColumn(std::string_view utf8Name) {
    // A cache keyed by the raw UTF-8 bytes finds known columns without decoding the name. An
    // unknown name adds a column and opens the set. m_lastKeys records which column each position
    // in the row used.
    const QByteArray key = QByteArray::fromRawData(utf8Name.data(), qsizetype(utf8Name.size()));
    int index = -1;
    auto it = m_nameCache.constFind(key);
    if (it != m_nameCache.constEnd()) {
        index = it.value();
    } else {
        const QString name = QString::fromUtf8(utf8Name.data(), qsizetype(utf8Name.size()));
        index = m_ds.fieldIndex(name);
        if (index < 0) {
            index = m_ds.addField(name);
            if (!m_ds.isActive())
                m_ds.open();
        }
        if (size_t(index) >= m_cells.size())
            m_cells.resize(size_t(index) + 1);
        // The lookup key above only borrows utf8Name's buffer, so the key that is stored is
        // copied.
        m_nameCache.insert(QByteArray(utf8Name.data(), qsizetype(utf8Name.size())), index);
    }
    if (m_position >= m_lastKeys.size())
        m_lastKeys.resize(m_position + 1);
    m_lastKeys[m_position++] = {std::string(utf8Name), index};
    return index;
}

void DataSet::Loader::beginRow() {
    // Clears every cell, so a column that this row does not set stays unset.
    m_position = 0;
    for (auto& c : m_cells)
        c = Cell{};
}

namespace {
// Writes UTF-8 as UTF-16 units at `out` (room for `n` units is enough) and
// returns the units written. One- and two-byte characters (ASCII and Persian,
// nearly all of an answer) take one step without a branch between them; runs
// of ASCII go eight bytes a step.
inline size_t writeUtf8(char16_t* out, const char* text, size_t n) {
    // The caller must give out room for at least n units.
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    const auto* const stop = s + n;
    char16_t* const first = out;
    while (s < stop) {
        const unsigned c = *s;
        // Eight bytes below 0x80 are widened to eight units at once by interleaving them with zero
        // bytes.
        if (c < 0x80 && stop - s >= 8) {
            quint64 chunk;
            std::memcpy(&chunk, s, 8);
            if ((chunk & 0x8080808080808080ull) == 0) {
                const __m128i wide = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(s)),
                                                       _mm_setzero_si128());
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out), wide);
                s += 8;
                out += 8;
                continue;
            }
        }
        // A lead byte of the form 110xxxxx starts a two-byte character.
        const bool two = (c >> 5) == 0x6;
        if (two && stop - s >= 4) {
            // Two two-byte characters at once: Persian words are runs of them.
            quint32 pair;
            std::memcpy(&pair, s, 4);
            // The mask tests, in memory order, lead, continuation, lead, continuation. The bytes
            // D8 A7 give (0x18 << 6) | 0x27 = 0x627.
            if ((pair & 0xC0E0C0E0u) == 0x80C080C0u) {
                out[0] = char16_t(((pair & 0x1F) << 6) | ((pair >> 8) & 0x3F));
                out[1] = char16_t((((pair >> 16) & 0x1F) << 6) | ((pair >> 24) & 0x3F));
                out += 2;
                s += 4;
                continue;
            }
        }
        // A single ASCII byte, or one two-byte character whose neighbour did not fit the paired
        // path.
        if (c < 0x80 || (two && stop - s >= 2)) {
            // s[1] is read only when this is a two-byte character.
            const unsigned next = s[two ? 1 : 0];
            *out++ = char16_t(two ? ((c & 0x1F) << 6) | (next & 0x3F) : c);
            s += two ? 2 : 1;
            continue;
        }
        // Three bytes give one unit; four bytes give a surrogate pair: code point 0x1F600 less
        // 0x10000 is 0xF600, giving 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
        if ((c >> 4) == 0xE && stop - s >= 3) {
            *out++ = char16_t(((c & 0x0F) << 12) | ((s[1] & 0x3F) << 6) | (s[2] & 0x3F));
            s += 3;
        } else if ((c >> 3) == 0x1E && stop - s >= 4) {
            char32_t cp = (char32_t(c & 0x07) << 18) | (char32_t(s[1] & 0x3F) << 12) |
                          (char32_t(s[2] & 0x3F) << 6) | char32_t(s[3] & 0x3F);
            cp -= 0x10000;
            *out++ = char16_t(0xD800 + (cp >> 10));
            *out++ = char16_t(0xDC00 + (cp & 0x3FF));
            s += 4;
        } else {
            *out++ = 0xFFFD;
            ++s;
        }
    }
    return size_t(out - first);
}
} // namespace

// Unset cells at the end of the row are not stored: with cells 0 and 2 of five set, n is 3 and
// cell 1 is stored empty. assembleRow copies the text, so m_scratch and m_ends are reused from row
// to row.
void DataSet::Loader::endRow() {
    if (!m_ds.isActive())
        m_ds.open();
    // Cells up to the last one set; later columns of this row read as empty.
    size_t n = m_cells.size();
    while (n > 0 && !m_cells[n - 1].set)
        --n;
    // UTF-8 never takes fewer bytes than UTF-16 takes units: the row's bytes are room enough.
    size_t bytes = 0;
    for (size_t i = 0; i < n; ++i)
        bytes += m_cells[i].set ? m_cells[i].size : 0;
    // Growth at least doubles, so the buffer is reallocated only a few times over a load.
    if (m_scratch.size() < bytes)
        m_scratch.resize(std::max(bytes, m_scratch.size() * 2));
    m_ends.resize(n);
    size_t units = 0;
    for (size_t i = 0; i < n; ++i) {
        const Cell& c = m_cells[i];
        if (c.set)
            units += writeUtf8(m_scratch.data() + units, c.data, c.size);
        m_ends[i] = quint32(units);
    }
    m_ds.m_records.push_back(Record{assembleRow(m_ends, m_scratch.data(), units)});
    ++m_rows;
}

} // namespace kv
