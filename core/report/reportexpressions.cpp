/*
 * Turns the bracketed expressions in a report template's text objects into printed text. It finds
 * each expression between the object's delimiters, parses it once and caches the parsed form, and
 * evaluates it through the ReportFormulaContext callbacks (data set fields at the row being
 * printed, page variables, code-set and template variables, aggregates). It then formats the
 * result by the object's display format using the number and date helpers at the top. Aggregates
 * must be registered by collectSums for a band before addRecord feeds them records, and
 * restartSums resets them after that band prints. Evaluation errors become notes instead of
 * escaping. m_object, m_memoValue and m_depth carry the state of one evaluation across the nested
 * calls.
 */
#include "core/report/reportexpressions.h"

#include "core/base/errors.h"
#include "core/data/dataset.h"
#include "core/report/reportsources.h"

#include <QCalendar>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace kv {

// ---------------------------------------------------------------- display formats

namespace {

// Inserts the separator before each group of three digits counted from the right. For "1234567", n
// = 7, so (n - i) % 3 == 0 at i = 1 and i = 4, giving "1,234,567". Expects bare digits with no
// sign; an empty separator or three digits or fewer return the input unchanged.
QString groupDigits(const QString& digits, const QString& separator) {
    if (separator.isEmpty() || digits.size() <= 3)
        return digits;
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += separator;
        out += digits[i];
    }
    return out;
}

// The number with `maxDecimals` decimals, trailing zeros dropped down to `minDecimals`.
QString numberText(double value, int minDecimals, int maxDecimals, bool grouped,
                   const QString& decimalSeparator, const QString& thousandSeparator) {
    // Works on the absolute value so the sign is added once at the end, after grouping; rounding
    // to maxDecimals happens here.
    QString fixed = QString::number(std::fabs(value), 'f', maxDecimals);
    QString intPart = fixed;
    QString fraction;
    const qsizetype point = fixed.indexOf(QLatin1Char('.'));
    if (point >= 0) {
        intPart = fixed.left(point);
        fraction = fixed.mid(point + 1);
    }
    // Trims zeros but never below minDecimals: 3.1 with min 0 and max 3 gives "3.100", then
    // fraction "1", then "3.1".
    while (fraction.size() > minDecimals && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    QString out = grouped ? groupDigits(intPart, thousandSeparator) : intPart;
    if (!fraction.isEmpty())
        out += decimalSeparator + fraction;
    // The minus is kept only if a nonzero digit survived rounding, so -0.001 with two decimals
    // prints "0.00", not "-0.00".
    const bool negative = value < 0 && out.contains(QRegularExpression(QStringLiteral("[1-9]")));
    return negative ? QLatin1Char('-') + out : out;
}

// Tries the text as written first, then again with every comma removed, so "1,234.5" reads as
// 1234.5. Blank text returns false.
bool parseNumber(const QString& text, double& value) {
    QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    value = t.toDouble(&ok);
    if (ok)
        return true;
    t.remove(QLatin1Char(','));
    value = t.toDouble(&ok);
    return ok;
}

// Accepts two kinds of format: a printf-like "%[-][width][.precision]type", handled by the switch,
// or a picture such as "#,##0.00".
QString formatNumber(double value, const QString& format, const QString& dec, const QString& thou) {
    static const QRegularExpression printfLike(QStringLiteral("^%-?(\\d*)(?:\\.(\\d+))?([dDfFgGnNmMeE])$"));
    const QRegularExpressionMatch m = printfLike.match(format.trimmed());
    if (m.hasMatch()) {
        // The type letter is lower-cased, so "%D" and "%d" behave alike.
        const QChar type = m.captured(3).at(0).toLower();
        const bool hasPrecision = !m.captured(2).isEmpty();
        const int precision = hasPrecision ? m.captured(2).toInt() : -1;
        switch (type.unicode()) {
        case 'd':
            // Rounds to a whole number with no grouping; std::round sends halves away from zero,
            // so 2.5 gives "3".
            return numberText(std::round(value), 0, 0, false, dec, thou);
        case 'f':
            // Without a precision, two decimals are fixed: "%f" on 3 gives "3.00", because min
            // equals max and no zeros are trimmed.
            return numberText(value, precision < 0 ? 2 : precision, precision < 0 ? 2 : precision, false, dec,
                              thou);
        // Same as 'f' but grouped: "%.1n" on 1234.56 with "," gives "1,234.6".
        case 'n':
        case 'm':
            return numberText(value, precision < 0 ? 2 : precision, precision < 0 ? 2 : precision, true, dec,
                              thou);
        case 'e':
            // Uses QString::number's exponent form, six digits by default; dec is not substituted
            // on this path.
            return QString::number(value, 'e', precision < 0 ? 6 : precision);
        default: { // g
            // Up to 15 significant digits by default, and a precision of 0 is raised to 1. The '.'
            // is then swapped for dec.
            QString out = QString::number(value, 'g', precision < 0 ? 15 : std::max(1, precision));
            out.replace(QLatin1Char('.'), dec);
            return out;
        }
        }
    }
    // A picture such as #,##0.00 (the first section only).
    QString pattern = format.section(QLatin1Char(';'), 0, 0);
    // The first '#' or '0' starts the digit part, and any text before it is the prefix. A section
    // with neither prints the plain number with up to 15 decimals and trailing zeros dropped.
    const qsizetype first = pattern.indexOf(QRegularExpression(QStringLiteral("[#0]")));
    if (first < 0)
        return numberText(value, 0, 15, false, dec, thou);
    qsizetype last = first;
    // Takes the longest run of "#0,." from first. For "$#,##0.00 USD" that is "#,##0.00", with
    // prefix "$" and suffix " USD".
    for (qsizetype i = first; i < pattern.size(); ++i)
        if (QStringLiteral("#0,.").contains(pattern[i]))
            last = i;
        else
            break;
    const QString digits = pattern.mid(first, last - first + 1);
    // Only quote characters are stripped, so '"kg"' prints as kg; any other text in the prefix or
    // suffix stays as written.
    auto literal = [](QString t) {
        t.remove(QLatin1Char('"'));
        t.remove(QLatin1Char('\''));
        return t;
    };
    const QString prefix = literal(pattern.left(first));
    const QString suffix = literal(pattern.mid(last + 1));
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    const QString intPattern = point < 0 ? digits : digits.left(point);
    const QString fracPattern = point < 0 ? QString() : digits.mid(point + 1);
    // Zeros after the point are required decimals and '#' are optional ones. ".0#" gives min 1 and
    // max 2, so 3 prints "3.0", 3.1 prints "3.1", and 3.456 prints "3.46".
    const int minDecimals = int(fracPattern.count(QLatin1Char('0')));
    const int maxDecimals = int(fracPattern.count(QLatin1Char('0')) + fracPattern.count(QLatin1Char('#')));
    // Any comma in the integer part turns on grouping in threes of the whole integer, wherever the
    // comma stands.
    const bool grouped = intPattern.contains(QLatin1Char(','));
    QString body = numberText(value, minDecimals, maxDecimals, grouped, dec, thou);
    // Leading zeros the picture asks for (0000).
    const int minInt = int(intPattern.count(QLatin1Char('0')));
    // Padding is done only for ungrouped pictures. "0000" on 42 gives body "42", intLength 2, two
    // zeros prepended: "0042". The sign is removed first and put back in front of the padded
    // digits.
    if (!grouped && minInt > 1) {
        const bool negative = body.startsWith(QLatin1Char('-'));
        QString b = negative ? body.mid(1) : body;
        const qsizetype intLength = b.indexOf(dec) < 0 ? b.size() : b.indexOf(dec);
        if (intLength < minInt)
            b.prepend(QString(minInt - intLength, QLatin1Char('0')));
        body = negative ? QLatin1Char('-') + b : b;
    }
    // A picture with only '#' before the point drops the lone zero. "#.##" on 0.5 gives "0.5",
    // then ".5"; on 0 it gives "0", then an empty body.
    if (intPattern.endsWith(QLatin1Char('#')) && !intPattern.contains(QLatin1Char('0')) &&
        (body == QLatin1String("0") || body.startsWith(QLatin1String("0") + dec)))
        body.remove(0, 1);
    return prefix + body + suffix;
}

// A date pattern of the Windows designer in Qt's terms: m after h is minutes, n is minutes.
QString qtDatePattern(const QString& pattern) {
    QString out;
    bool afterHour = false;
    // Reads each run of one letter, case-insensitively, and writes its Qt equivalent. "dd/mm/yyyy
    // hh:nn" becomes "dd/MM/yyyy HH:mm".
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i].toLower();
        qsizetype run = 1;
        while (i + run < pattern.size() && pattern[i + run].toLower() == c)
            ++run;
        switch (c.unicode()) {
        case 'y':
            // Runs of one or two y's become "yy"; longer runs become "yyyy", so "yyy" prints four
            // digits.
            out += run <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
            break;
        case 'm':
            // Only the first m-run after an hour is minutes: "hh:mm dd/mm" becomes "HH:mm dd/MM"
            // because afterHour is cleared here.
            out += afterHour ? QStringLiteral("mm") : QString(run, QLatin1Char('M'));
            afterHour = false;
            break;
        case 'n':
            out += QStringLiteral("mm");
            break;
        case 'd':
            out += QString(run, QLatin1Char('d'));
            break;
        case 'h':
            out += QString(run, QLatin1Char('H'));
            afterHour = true;
            break;
        case 's':
            out += QString(run, QLatin1Char('s'));
            break;
        default:
            // Other letters are quoted so Qt prints them literally, with the case from the
            // pattern. Non-letters are copied as they are.
            if (c.isLetter())
                out += QLatin1Char('\'') + pattern.mid(i, run) + QLatin1Char('\'');
            else
                out += pattern.mid(i, run);
        }
        i += run;
    }
    return out;
}

} // namespace

// The kind is matched case-insensitively. An unknown kind, an empty format or a value that cannot
// be read returns the input text unchanged.
QString applyDisplayFormat(const QString& value, const QString& kind, const QString& format,
                           const QString& decimalSeparator, const QString& thousandSeparator) {
    const QString k = kind.trimmed();
    if (k.compare(QLatin1String("fkNumeric"), Qt::CaseInsensitive) == 0) {
        double number = 0;
        if (format.trimmed().isEmpty() || !parseNumber(value, number))
            return value;
        // An empty decimal separator falls back to ".".
        return formatNumber(number, format,
                            decimalSeparator.isEmpty() ? QStringLiteral(".") : decimalSeparator,
                            thousandSeparator);
    }
    if (k.compare(QLatin1String("fkDateTime"), Qt::CaseInsensitive) == 0) {
        const QString t = value.trimmed();
        // Accepts an ISO date-time, or else an ISO date taken at midnight. No calendar is passed
        // to toString, so this path uses QDateTime's default calendar.
        QDateTime at = QDateTime::fromString(t, Qt::ISODate);
        if (!at.isValid()) {
            const QDate day = QDate::fromString(t, Qt::ISODate);
            if (day.isValid())
                at = QDateTime(day, QTime(0, 0));
        }
        if (!at.isValid() || format.trimmed().isEmpty())
            return value;
        return at.toString(qtDatePattern(format));
    }
    if (k.compare(QLatin1String("fkBoolean"), Qt::CaseInsensitive) == 0) {
        // The format lists the false word, then the true word, e.g. "No,Yes". Anything other than
        // exactly one comma leaves the value as is.
        const QStringList words = format.split(QLatin1Char(','));
        if (words.size() != 2)
            return value;
        const QString t = value.trimmed();
        // "1", "-1", or text beginning with T or Y in any case counts as true, so "yes" prints
        // "Yes" and "0" prints "No".
        const bool on = t == QLatin1String("1") || t == QLatin1String("-1") ||
                        t.startsWith(QLatin1Char('T'), Qt::CaseInsensitive) ||
                        t.startsWith(QLatin1Char('Y'), Qt::CaseInsensitive);
        return on ? words[1] : words[0];
    }
    return value;
}

QString formatReportFloat(double value, const QString& pattern, const QString& decimalSeparator,
                          const QString& thousandSeparator) {
    return formatNumber(value, pattern, decimalSeparator, thousandSeparator);
}

QString formatReportDateTime(const QDateTime& at, const QString& pattern) {
    // Dates print in the calendar the clinics use, as [Date] does.
    return at.toString(qtDatePattern(pattern), QCalendar(QCalendar::System::Jalali));
}

// ---------------------------------------------------------------- expressions

namespace {

// The attribute holds "open,close" and is split at its first comma, so "<%,%>" gives "<%" and
// "%>". A missing comma, or a comma at the start or end, falls back to square brackets.
QPair<QString, QString> delimiters(const ReportNode& memo) {
    const QString text = memo.attribute(QStringLiteral("ExpressionDelimiters"), QStringLiteral("[,]"));
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma <= 0 || comma == text.size() - 1)
        return {QStringLiteral("["), QStringLiteral("]")};
    return {text.left(comma), text.mid(comma + 1)};
}

// Where the expression opened at `start` closes; text.size() when it does not.
qsizetype expressionEnd(const QString& text, qsizetype start, const QString& open, const QString& close) {
    // Counts nested opening and closing marks and skips quoted text, so a bracket inside '...' or
    // "..." does not count. For "[a[b]c]" with start 0, depth rises to 2 at index 2, falls to 1 at
    // 4 and reaches 0 at 6, the returned index. The closing mark is tested before the opening one.
    // An unclosed quote runs to the end.
    qsizetype j = start + open.size();
    int depth = 1;
    QChar quote;
    while (j < text.size()) {
        const QChar c = text[j];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            ++j;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            ++j;
        } else if (QStringView(text).mid(j).startsWith(close)) {
            if (--depth == 0)
                break;
            j += close.size();
        } else if (QStringView(text).mid(j).startsWith(open)) {
            ++depth;
            j += open.size();
        } else {
            ++j;
        }
    }
    return j;
}

// The bracketed expressions of a text, in order.
QStringList expressionsOf(const QString& text, const QString& open, const QString& close) {
    QStringList out;
    qsizetype i = 0;
    // Follows the same scan as expand but only collects the inner texts. The first unclosed
    // expression ends the list.
    while (i < text.size()) {
        const qsizetype start = text.indexOf(open, i);
        if (start < 0)
            break;
        const qsizetype j = expressionEnd(text, start, open, close);
        if (j >= text.size())
            break;
        out.append(text.mid(start + open.size(), j - start - open.size()));
        i = j + close.size();
    }
    return out;
}

QString aggregateKey(const QString& objectName, const QString& source) {
    // The object name and the aggregate's source are joined by the 0x1F character. restartSums
    // selects by the name-plus-separator prefix, and addRecord recovers the name with section().
    return objectName + QChar(0x1F) + source;
}

} // namespace

const QString& totalPagesMark() {
    // Built once on first call; every caller gets a reference to the same string.
    static const QString mark = QStringLiteral("\xE000TotalPages\xE001");
    return mark;
}

// ---- data sets

DataSet* ReportExpressions::findDataSet(const QString& name) const {
    // Looks in three places in order. First the data sets given by code, under the trimmed
    // lower-case name; a null QPointer is skipped. Then reportDataSets() under the name as given.
    // Last, the template's Datasets list, where a component name maps to its user name and the
    // lookup repeats with that name.
    const QString key = name.trimmed().toLower();
    const auto it = m_inputs.dataSets.constFind(key);
    if (it != m_inputs.dataSets.constEnd() && *it)
        return it->data();
    if (DataSet* found = reportDataSets().find(name))
        return found;
    // Some templates name a data set by its component (frxDBDataset1) rather than by its user name.
    if (m_inputs.reportTemplate.root())
        if (const ReportNode* list = m_inputs.reportTemplate.root()->firstChild(QStringLiteral("Datasets")))
            for (const auto& item : list->children())
                if (item->attribute(QStringLiteral("DataSet")).compare(name.trimmed(), Qt::CaseInsensitive) == 0) {
                    const QString userName = item->attribute(QStringLiteral("DataSetName"));
                    // The user name must differ from the asked name, so an entry mapping a name to
                    // itself does not recurse.
                    if (!userName.isEmpty() && userName.compare(name.trimmed(), Qt::CaseInsensitive) != 0)
                        return findDataSet(userName);
                }
    return nullptr;
}

QString ReportExpressions::dataSetUserName(const ReportNode& node) const {
    // Prefers DataSetName. Otherwise the DataSet component is mapped through the template's
    // Datasets list, and if no entry matches, the component itself is returned.
    const QString userName = node.attribute(QStringLiteral("DataSetName"));
    if (!userName.isEmpty())
        return userName;
    const QString component = node.attribute(QStringLiteral("DataSet"));
    if (component.isEmpty())
        return {};
    if (const ReportNode* list = m_inputs.reportTemplate.root()->firstChild(QStringLiteral("Datasets")))
        for (const auto& item : list->children())
            if (item->attribute(QStringLiteral("DataSet")) == component)
                return item->attribute(QStringLiteral("DataSetName"));
    return component;
}

void ReportExpressions::clearRowsAndSums() {
    // Aggregates are dropped too, so collectSums must run again for the next page.
    m_rows.clear();
    m_rowsOfData.clear();
    m_sums.clear();
}

void ReportExpressions::setRow(const QString& dataName, int row) {
    // The row is stored by name and by the resolved data set. A field read through another name of
    // the same data set, such as its component name, sees the same row.
    m_rows.insert(dataName.toLower(), row);
    if (const DataSet* data = findDataSet(dataName))
        m_rowsOfData.insert(data, row);
}

int ReportExpressions::rowOf(const QString& dataName, DataSet* data) const {
    // Looks up by name, then by data set, then falls back to the data set's own current record.
    // field() only calls it with a non-null data.
    const auto it = m_rows.constFind(dataName.toLower());
    if (it != m_rows.constEnd())
        return *it;
    const auto byData = m_rowsOfData.constFind(data);
    if (byData != m_rowsOfData.constEnd())
        return *byData;
    return data->currentRow();
}

ReportValue ReportExpressions::field(const QString& dataName, const QString& field) {
    // Unknown data sets or fields throw, and value() turns the throw into a note. A row outside
    // 0..recordCount()-1, e.g. in a data set with no records, gives empty text instead.
    DataSet* data = findDataSet(dataName);
    if (!data)
        throw ReportFormulaError(QStringLiteral("the report data set \"%1\" is not available").arg(dataName));
    const int column = data->fieldIndex(field);
    if (column < 0)
        throw ReportFormulaError(QStringLiteral("the report data set \"%1\" has no field \"%2\"").arg(dataName, field));
    const int row = rowOf(dataName, data);
    if (row < 0 || row >= data->recordCount())
        return ReportValue::ofText(QString());
    const QString text = data->valueAt(row, column);
    const FieldDef& def = data->fieldDef(column);
    if (def.type == FieldType::Boolean) {
        // Only "1", "-1" or "true" in any case read as true; every other text reads as false.
        const QString t = text.trimmed();
        return ReportValue::ofBoolean(t == QLatin1String("1") || t == QLatin1String("-1") ||
                                      t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0);
    }
    // A number's text is kept as it is (a national code keeps its leading zeros when joined to a text).
    return ReportValue::ofFieldText(text);
}

// ---- evaluation

ReportFormulaPtr ReportExpressions::parsed(const QString& expression) {
    // The cache is keyed by the exact expression text. A parse error propagates before insert, so
    // a bad expression is parsed again each time it is met.
    const auto it = m_parsed.constFind(expression);
    if (it != m_parsed.constEnd())
        return *it;
    ReportFormulaPtr formula = parseReportFormula(expression);
    m_parsed.insert(expression, formula);
    return formula;
}

QString ReportExpressions::objectName() const {
    return m_object ? m_object->name() : QStringLiteral("the report");
}

ReportValue ReportExpressions::evaluate(const QString& expression) {
    // m_depth counts nested evaluations, which arise when name() evaluates a template variable.
    // Starting from 0, nine nested calls pass and the tenth throws, which ends a variable that
    // refers to itself. The guard decrements even when evaluation throws.
    if (m_depth > 8)
        throw ReportFormulaError(QStringLiteral("an expression refers to itself"));
    struct Depth {
        int& d;
        explicit Depth(int& depth) : d(depth) { ++d; }
        ~Depth() { --d; }
    } guard(m_depth);
    return evaluateReportFormula(*parsed(expression), *this);
}

ReportValue ReportExpressions::value(const QString& expression, const ReportNode& object) {
    // m_object tells aggregate() and objectName() whose expression runs. The previous object is
    // restored afterwards, so a nested value() call does not lose the outer one.
    const ReportNode* before = m_object;
    m_object = &object;
    ReportValue v;
    try {
        v = evaluate(expression);
    } catch (const ReportFormulaError& e) {
        // Formula errors and Error (e.g. an amount out of range) both become a note, and v stays a
        // default, empty ReportValue.
        m_notes.add(QStringLiteral("The expression [%1] of %2 is not read: %3.")
                        .arg(expression.trimmed(), objectName(), e.message()));
    } catch (const Error& e) { // an amount out of range
        m_notes.add(QStringLiteral("The expression [%1] of %2 is not read: %3.")
                        .arg(expression.trimmed(), objectName(), e.message()));
    }
    m_object = before;
    return v;
}

QString ReportExpressions::valueText(const QString& expression, const ReportNode& object) {
    return value(expression, object).text;
}

bool ReportExpressions::condition(const QString& expression, const ReportNode& object) {
    // A Boolean is used as is, and a number is true when nonzero. Text is true only when it reads
    // "true" in any case.
    const ReportValue v = value(expression, object);
    if (v.type == ReportValue::Type::Boolean)
        return v.boolean;
    if (v.isNumber)
        return v.number != 0;
    return v.text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

bool ReportExpressions::pageVariable(const QString& expr, ReportValue& value) const {
    // Names are matched case-insensitively, with or without the trailing '#'.
    const QString upper = expr.trimmed().toUpper();
    const QString time = m_inputs.now.time().toString(QStringLiteral("HH:mm:ss"));
    if (upper == QLatin1String("PAGE#") || upper == QLatin1String("PAGE"))
        value = ReportValue::ofNumber(m_pageNumber);
    else if (upper == QLatin1String("TOTALPAGES#") || upper == QLatin1String("TOTALPAGES")) {
        if (m_inputs.totalPages >= 0) {
            value = ReportValue::ofNumber(m_inputs.totalPages);
        } else {
            // On a pass where the page count is not known, the marker text is returned and the
            // read is recorded. The flag is mutable because this method is const.
            value = ReportValue::ofText(totalPagesMark());
            m_totalPagesRead = true;
        }
    }
    else if (upper == QLatin1String("LINE#") || upper == QLatin1String("LINE"))
        value = ReportValue::ofNumber(m_line);
    else if (upper == QLatin1String("DATE"))
        value = ReportValue::ofDateTime(QDateTime(m_inputs.now.date(), QTime(0, 0)), dateText());
    else if (upper == QLatin1String("TIME"))
        value = ReportValue::ofDateTime(m_inputs.now, time);
    else if (upper == QLatin1String("NOW"))
        value = ReportValue::ofDateTime(m_inputs.now, dateText() + QLatin1Char(' ') + time);
    else
        return false;
    return true;
}

// A system variable, a variable that code set, else one of the template's.
ReportValue ReportExpressions::name(const QString& expr) {
    ReportValue value;
    // Tried in order: page variables, variables set by code (lower-case key), then template
    // variables. A template variable's text is evaluated as an expression, and a blank one gives
    // empty text.
    if (pageVariable(expr, value))
        return value;
    const auto own = m_inputs.variables.constFind(expr.trimmed().toLower());
    if (own != m_inputs.variables.constEnd())
        return ReportValue::ofFieldText(*own);
    for (const auto& variable : m_inputs.reportTemplate.variables())
        if (variable.first.compare(expr.trimmed(), Qt::CaseInsensitive) == 0) {
            if (variable.second.trimmed().isEmpty())
                return ReportValue::ofText(QString());
            return evaluate(variable.second);
        }
    // "Value" is the last value printed earlier in the current text, as set by expand.
    if (expr.trimmed().compare(QLatin1String("Value"), Qt::CaseInsensitive) == 0)
        return m_memoValue;
    // A dotted name that matched nothing is reported as script-only rather than as unknown.
    if (expr.contains(QLatin1Char('.')))
        throw ReportFormulaError(QStringLiteral("%1 is read by the template's script, which is not run").arg(expr));
    throw ReportFormulaError(QStringLiteral("the name %1 is not known").arg(expr));
}

QString ReportExpressions::dateText() const {
    // Dates are shown in the calendar the clinics use, as the server's dates are.
    return m_inputs.now.date().toString(QStringLiteral("yyyy/MM/dd"), QCalendar(QCalendar::System::Jalali));
}

// ---- texts

// The display format of a text's `index`-th expression: its own item of the
// text's format list where it has one (the last item serves the rest), else
// the text's DisplayFormat.
QString ReportExpressions::formatted(const ReportValue& value, const ReportNode& memo, int index) const {
    // With HideZeros, a numeric zero prints as nothing.
    if (memo.flag(QStringLiteral("HideZeros"), false) && value.isNumber && value.number == 0)
        return {};
    const ReportNode* from = &memo;
    QString prefix = QStringLiteral("DisplayFormat.");
    if (const ReportNode* list = memo.firstChild(QStringLiteral("Formats")); list && !list->children().empty()) {
        // The index is capped at the last item. With 3 items, the fifth expression (index 4) uses
        // item min(4, 2) = 2. List items carry their attributes without the "DisplayFormat."
        // prefix.
        from = list->children()[std::min<size_t>(size_t(index), list->children().size() - 1)].get();
        prefix.clear();
    }
    const QString kind = from->attribute(prefix + QStringLiteral("Kind"));
    if (kind.isEmpty() || kind == QLatin1String("fkText"))
        return value.text;
    const QString format = from->attribute(prefix + QStringLiteral("FormatStr"));
    // Dates with a date format go through formatReportDateTime and so print in the Jalali
    // calendar. Everything else is formatted from the value's text, with "." and "," as the
    // default separators.
    if (value.type == ReportValue::Type::DateTime && kind == QLatin1String("fkDateTime") && !format.isEmpty())
        return formatReportDateTime(value.dateTime, format);
    return applyDisplayFormat(value.text, kind, format,
                              from->attribute(prefix + QStringLiteral("DecimalSeparator"), QStringLiteral(".")),
                              from->attribute(prefix + QStringLiteral("ThousandSeparator"), QStringLiteral(",")));
}

QString ReportExpressions::expand(const QString& text, const ReportNode& memo) {
    // With AllowExpressions off, the text prints as written, brackets included.
    if (!memo.flag(QStringLiteral("AllowExpressions"), true))
        return text;
    const auto [open, close] = delimiters(memo);
    QString out;
    qsizetype i = 0;
    int index = 0;
    while (i < text.size()) {
        const qsizetype start = text.indexOf(open, i);
        if (start < 0) {
            out += QStringView(text).mid(i);
            break;
        }
        out += QStringView(text).mid(i, start - i);
        const qsizetype j = expressionEnd(text, start, open, close);
        if (j >= text.size()) { // no closing mark: the rest is plain text
            out += QStringView(text).mid(start);
            break;
        }
        // The value is stored before formatting, so a later [Value] in the same text reads the
        // unformatted value. index numbers the expressions for the per-expression format list.
        m_memoValue = value(text.mid(start + open.size(), j - start - open.size()), memo);
        out += formatted(m_memoValue, memo, index++);
        i = j + close.size();
    }
    return out;
}

QString ReportExpressions::memoSource(const ReportNode& memo) const {
    // Tried in order: text set by code for this object's name, then its DataField as the
    // expression [set."field"], then the text attributes. A DataField always uses square brackets,
    // whatever the object's delimiters.
    const QString name = memo.name();
    const auto set = m_inputs.memoTexts.constFind(name);
    if (set != m_inputs.memoTexts.constEnd())
        return *set;
    const QString field = memo.attribute(QStringLiteral("DataField"));
    if (!field.isEmpty()) {
        const QString dataName = dataSetUserName(memo);
        if (!dataName.isEmpty())
            return QLatin1Char('[') + dataName + QStringLiteral(".\"") + field + QStringLiteral("\"]");
    }
    // Older designers kept the text as Memo.UTF8W (or Memo.UTF8, Memo.Text).
    for (const char* attribute : {"Text", "Memo.UTF8W", "Memo.UTF8", "Memo.Text"})
        if (memo.hasAttribute(QLatin1String(attribute)))
            return memo.attribute(QLatin1String(attribute));
    return {};
}

QString ReportExpressions::memoText(const ReportNode& memo) {
    // Cleared so [Value] read before any expression in this text gives an empty value, not the
    // previous text's value.
    m_memoValue = ReportValue();
    return expand(memoSource(memo), memo);
}

// ---- aggregates

void ReportExpressions::Aggregate::restart() {
    // Only the accumulated state is reset; formula, node, band and running stay as collected.
    count = 0;
    allFixed = true;
    fixedTotal = Money();
    total = 0;
    least = ReportValue();
    most = ReportValue();
}

void ReportExpressions::collectSums(const ReportNode& band, const QString& defaultDataBand) {
    for (const auto& child : band.children()) {
        // Only text objects that allow expressions are scanned. The parsed forms are cached, so
        // printing reuses them.
        if (!ReportTemplate::isMemo(*child) || !child->flag(QStringLiteral("AllowExpressions"), true))
            continue;
        const auto [open, close] = delimiters(*child);
        for (const QString& expression : expressionsOf(memoSource(*child), open, close)) {
            ReportFormulaPtr formula;
            try {
                formula = parsed(expression);
            } catch (const ReportFormulaError&) {
                continue; // noted when the text is printed
            }
            for (const ReportFormulaNode* node : reportAggregates(*formula)) {
                static const QStringList before = {
                    QStringLiteral("TfrxReportTitle"), QStringLiteral("TfrxPageHeader"),
                    QStringLiteral("TfrxColumnHeader"), QStringLiteral("TfrxHeader"),
                    QStringLiteral("TfrxGroupHeader")};
                // Title and header bands print before any record is added. Their aggregate shows
                // the totals so far, and a note is added.
                if (before.contains(band.tag()))
                    m_notes.add(QStringLiteral("%1 of %2 prints before its records (the designer's second pass "
                                               "is not run); it shows what was counted so far.")
                                    .arg(node->source, child->name()));
                Aggregate a;
                a.formula = formula;
                a.node = node;
                a.band = node->band.isEmpty() ? defaultDataBand : node->band;
                // A running aggregate (flag 2) is skipped by restartSums and keeps adding across
                // bands. The same aggregate repeated in one text shares one entry, because insert
                // replaces by key.
                a.running = (node->flags & 2) != 0;
                m_sums.insert(aggregateKey(child->name(), node->source), a);
            }
        }
    }
}

void ReportExpressions::addRecord(const QString& dataBand, bool bandVisible) {
    // Every aggregate bound to this data band reads the current record. A hidden band counts only
    // when flag 1 is set.
    for (auto it = m_sums.begin(); it != m_sums.end(); ++it) {
        Aggregate& a = *it;
        if (a.band.compare(dataBand, Qt::CaseInsensitive) != 0)
            continue;
        if (!bandVisible && !(a.node->flags & 1))
            continue;
        // count() counts every record without evaluating its argument.
        if (a.node->name == QLatin1String("count")) {
            ++a.count;
            continue;
        }
        ReportValue v;
        try {
            v = evaluateReportFormula(*a.node->args[0], *this);
        } catch (const ReportFormulaError& e) {
            m_notes.add(QStringLiteral("The expression [%1] of %2 is not read: %3.")
                            .arg(a.node->source, it.key().section(QChar(0x1F), 0, 0), e.message()));
            continue;
        } catch (const Error& e) {
            m_notes.add(QStringLiteral("The expression [%1] of %2 is not read: %3.")
                            .arg(a.node->source, it.key().section(QChar(0x1F), 0, 0), e.message()));
            continue;
        }
        // Blank values are neither counted nor summed, so they also do not weigh on avg or min and
        // max.
        if (v.type == ReportValue::Type::Empty || (!v.isNumber && v.text.trimmed().isEmpty()))
            continue; // a blank value is not counted, as in the designer
        ++a.count;
        // Text that parses as a number is summed as a number; dates are left as they are.
        if (!v.isNumber && v.type != ReportValue::Type::DateTime) {
            ReportValue n;
            if (parseReportNumber(v.text, n))
                v = n;
        }
        if (v.isNumber) {
            // Sums stay exact in Money while every value is fixed. An overflow, or any value that
            // is not fixed, switches the result to the double total, which is always kept
            // alongside.
            if (v.fixed && a.allFixed) {
                try {
                    a.fixedTotal += v.money;
                } catch (const Error&) {
                    a.allFixed = false;
                }
            } else {
                a.allFixed = false;
            }
            a.total += v.number;
        }
        // The first counted value seeds both least and most. After that, numbers compare by value
        // and texts by string order.
        if (a.count == 1 || (v.isNumber ? v.number < a.least.number : v.text < a.least.text))
            a.least = v;
        if (a.count == 1 || (v.isNumber ? v.number > a.most.number : v.text > a.most.text))
            a.most = v;
    }
}

ReportValue ReportExpressions::aggregate(const ReportFormulaNode& node) {
    // Looked up by the current object's name and the aggregate's source text, so collectSums must
    // have run on the band holding that object.
    const auto it = m_sums.constFind(aggregateKey(m_object ? m_object->name() : QString(), node.source));
    if (it == m_sums.constEnd())
        throw ReportFormulaError(QStringLiteral("%1 is not on a band of this page").arg(node.source));
    const Aggregate& a = *it;
    const QString& kind = node.name;
    if (kind == QLatin1String("count"))
        return ReportValue::ofNumber(a.count);
    if (kind == QLatin1String("sum"))
        return a.allFixed ? ReportValue::ofMoney(a.fixedTotal) : ReportValue::ofNumber(a.total);
    if (kind == QLatin1String("avg"))
        return a.count == 0 ? ReportValue::ofNumber(0) : ReportValue::ofNumber(a.total / a.count);
    const ReportValue& v = kind == QLatin1String("min") ? a.least : a.most;
    // min or max with nothing counted yet prints 0.
    return v.type == ReportValue::Type::Empty ? ReportValue::ofNumber(0) : v;
}

void ReportExpressions::restartSums(const ReportNode& band) {
    // For each text on the band, its non-running aggregates restart. The prefix includes the
    // separator, so "Memo1" does not match the aggregates of "Memo10".
    for (const auto& child : band.children()) {
        if (!ReportTemplate::isMemo(*child))
            continue;
        const QString start = child->name() + QChar(0x1F);
        for (auto it = m_sums.begin(); it != m_sums.end(); ++it)
            if (it.key().startsWith(start) && !it->running)
                it->restart();
    }
}

} // namespace kv
