#include "core/report/reportexpressions.h"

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
    QString fixed = QString::number(std::fabs(value), 'f', maxDecimals);
    QString intPart = fixed;
    QString fraction;
    const qsizetype point = fixed.indexOf(QLatin1Char('.'));
    if (point >= 0) {
        intPart = fixed.left(point);
        fraction = fixed.mid(point + 1);
    }
    while (fraction.size() > minDecimals && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    QString out = grouped ? groupDigits(intPart, thousandSeparator) : intPart;
    if (!fraction.isEmpty())
        out += decimalSeparator + fraction;
    const bool negative = value < 0 && out.contains(QRegularExpression(QStringLiteral("[1-9]")));
    return negative ? QLatin1Char('-') + out : out;
}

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

QString formatNumber(double value, const QString& format, const QString& dec, const QString& thou) {
    static const QRegularExpression printfLike(QStringLiteral("^%-?(\\d*)(?:\\.(\\d+))?([dDfFgGnNmMeE])$"));
    const QRegularExpressionMatch m = printfLike.match(format.trimmed());
    if (m.hasMatch()) {
        const QChar type = m.captured(3).at(0).toLower();
        const bool hasPrecision = !m.captured(2).isEmpty();
        const int precision = hasPrecision ? m.captured(2).toInt() : -1;
        switch (type.unicode()) {
        case 'd':
            return numberText(std::round(value), 0, 0, false, dec, thou);
        case 'f':
            return numberText(value, precision < 0 ? 2 : precision, precision < 0 ? 2 : precision, false, dec,
                              thou);
        case 'n':
        case 'm':
            return numberText(value, precision < 0 ? 2 : precision, precision < 0 ? 2 : precision, true, dec,
                              thou);
        case 'e':
            return QString::number(value, 'e', precision < 0 ? 6 : precision);
        default: { // g
            QString out = QString::number(value, 'g', precision < 0 ? 15 : std::max(1, precision));
            out.replace(QLatin1Char('.'), dec);
            return out;
        }
        }
    }
    // A picture such as #,##0.00 (the first section only).
    QString pattern = format.section(QLatin1Char(';'), 0, 0);
    const qsizetype first = pattern.indexOf(QRegularExpression(QStringLiteral("[#0]")));
    if (first < 0)
        return numberText(value, 0, 15, false, dec, thou);
    qsizetype last = first;
    for (qsizetype i = first; i < pattern.size(); ++i)
        if (QStringLiteral("#0,.").contains(pattern[i]))
            last = i;
        else
            break;
    const QString digits = pattern.mid(first, last - first + 1);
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
    const int minDecimals = int(fracPattern.count(QLatin1Char('0')));
    const int maxDecimals = int(fracPattern.count(QLatin1Char('0')) + fracPattern.count(QLatin1Char('#')));
    const bool grouped = intPattern.contains(QLatin1Char(','));
    QString body = numberText(value, minDecimals, maxDecimals, grouped, dec, thou);
    // Leading zeros the picture asks for (0000).
    const int minInt = int(intPattern.count(QLatin1Char('0')));
    if (!grouped && minInt > 1) {
        const bool negative = body.startsWith(QLatin1Char('-'));
        QString b = negative ? body.mid(1) : body;
        const qsizetype intLength = b.indexOf(dec) < 0 ? b.size() : b.indexOf(dec);
        if (intLength < minInt)
            b.prepend(QString(minInt - intLength, QLatin1Char('0')));
        body = negative ? QLatin1Char('-') + b : b;
    }
    if (intPattern.endsWith(QLatin1Char('#')) && !intPattern.contains(QLatin1Char('0')) &&
        (body == QLatin1String("0") || body.startsWith(QLatin1String("0") + dec)))
        body.remove(0, 1);
    return prefix + body + suffix;
}

// A date pattern of the Windows designer in Qt's terms: m after h is minutes, n is minutes.
QString qtDatePattern(const QString& pattern) {
    QString out;
    bool afterHour = false;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i].toLower();
        qsizetype run = 1;
        while (i + run < pattern.size() && pattern[i + run].toLower() == c)
            ++run;
        switch (c.unicode()) {
        case 'y':
            out += run <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
            break;
        case 'm':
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

QString applyDisplayFormat(const QString& value, const QString& kind, const QString& format,
                           const QString& decimalSeparator, const QString& thousandSeparator) {
    const QString k = kind.trimmed();
    if (k.compare(QLatin1String("fkNumeric"), Qt::CaseInsensitive) == 0) {
        double number = 0;
        if (format.trimmed().isEmpty() || !parseNumber(value, number))
            return value;
        return formatNumber(number, format,
                            decimalSeparator.isEmpty() ? QStringLiteral(".") : decimalSeparator,
                            thousandSeparator);
    }
    if (k.compare(QLatin1String("fkDateTime"), Qt::CaseInsensitive) == 0) {
        const QString t = value.trimmed();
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
        const QStringList words = format.split(QLatin1Char(','));
        if (words.size() != 2)
            return value;
        const QString t = value.trimmed();
        const bool on = t == QLatin1String("1") || t == QLatin1String("-1") ||
                        t.startsWith(QLatin1Char('T'), Qt::CaseInsensitive) ||
                        t.startsWith(QLatin1Char('Y'), Qt::CaseInsensitive);
        return on ? words[1] : words[0];
    }
    return value;
}

// ---------------------------------------------------------------- expressions

namespace {

bool splitField(const QString& expr, QString& dataName, QString& field) {
    static const QRegularExpression re(
        QStringLiteral("^<?\\s*([^\"<>\\[\\]]+?)\\s*\\.\\s*\"([^\"]*)\"\\s*>?$"));
    const QRegularExpressionMatch m = re.match(expr.trimmed());
    if (!m.hasMatch())
        return false;
    dataName = m.captured(1).trimmed();
    field = m.captured(2);
    return true;
}

QStringList splitArguments(const QString& text) {
    QStringList out;
    int depth = 0;
    QChar quote;
    QString current;
    for (QChar c : text) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            current += c;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
            quote = c;
        else if (c == QLatin1Char('(') || c == QLatin1Char('<'))
            ++depth;
        else if (c == QLatin1Char(')') || c == QLatin1Char('>'))
            --depth;
        else if (c == QLatin1Char(',') && depth == 0) {
            out.append(current.trimmed());
            current.clear();
            continue;
        }
        current += c;
    }
    out.append(current.trimmed());
    return out;
}

QString sumKey(const ReportNode* memo, const QString& expr) {
    return (memo ? memo->name() : QString()) + QChar(0x1F) + expr.trimmed();
}

bool isSum(const QString& expr, QString& arguments) {
    static const QRegularExpression re(QStringLiteral("^SUM\\s*\\((.*)\\)$"),
                                       QRegularExpression::CaseInsensitiveOption |
                                           QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = re.match(expr.trimmed());
    if (!m.hasMatch())
        return false;
    arguments = m.captured(1);
    return true;
}

bool quotedText(const QString& expr, ReportValue& value) {
    if (expr.size() < 2 || !expr.startsWith(QLatin1Char('\'')) || !expr.endsWith(QLatin1Char('\'')) ||
        expr.mid(1, expr.size() - 2).remove(QLatin1String("''")).contains(QLatin1Char('\'')))
        return false;
    value =
        ReportValue::ofText(expr.mid(1, expr.size() - 2).replace(QLatin1String("''"), QLatin1String("'")));
    return true;
}

QPair<QString, QString> delimiters(const ReportNode& memo) {
    const QString text = memo.attribute(QStringLiteral("ExpressionDelimiters"), QStringLiteral("[,]"));
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma <= 0 || comma == text.size() - 1)
        return {QStringLiteral("["), QStringLiteral("]")};
    return {text.left(comma), text.mid(comma + 1)};
}

// Where the expression opened at `start` closes; text.size() when it does not.
qsizetype expressionEnd(const QString& text, qsizetype start, const QString& open, const QString& close) {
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

} // namespace

const QString& totalPagesMark() {
    static const QString mark = QStringLiteral("\xE000TotalPages\xE001");
    return mark;
}

ReportValue ReportValue::ofNumber(double n) {
    return ReportValue{QString::number(n, 'g', QLocale::FloatingPointShortest), true, n};
}

// ---- data sets

DataSet* ReportExpressions::findDataSet(const QString& name) const {
    const QString key = name.trimmed().toLower();
    const auto it = m_inputs.dataSets.constFind(key);
    if (it != m_inputs.dataSets.constEnd() && *it)
        return it->data();
    return reportDataSets().find(name);
}

QString ReportExpressions::dataSetUserName(const ReportNode& node) const {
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
    m_rows.clear();
    m_sums.clear();
}

int ReportExpressions::rowOf(const QString& dataName, DataSet* data) const {
    const auto it = m_rows.constFind(dataName.toLower());
    if (it != m_rows.constEnd())
        return *it;
    return data->currentRow();
}

ReportValue ReportExpressions::fieldValue(const QString& dataName, const QString& field) {
    DataSet* data = findDataSet(dataName);
    if (!data) {
        m_notes.add(QStringLiteral("The report data set \"%1\" is not available.").arg(dataName));
        return {};
    }
    const int column = data->fieldIndex(field);
    if (column < 0) {
        m_notes.add(QStringLiteral("The report data set \"%1\" has no field \"%2\".").arg(dataName, field));
        return {};
    }
    const QString text = data->valueAt(rowOf(dataName, data), column);
    ReportValue v = ReportValue::ofText(text);
    if (data->fieldDef(column).isNumeric())
        v.isNumber = parseNumber(text, v.number);
    return v;
}

// ---- evaluation

ReportValue ReportExpressions::evaluate(QString expr) {
    expr = expr.trimmed();
    if (m_depth > 8) {
        m_notes.add(QStringLiteral("An expression refers to itself: [%1]").arg(expr));
        return {};
    }
    struct Depth {
        int& d;
        explicit Depth(int& depth) : d(depth) { ++d; }
        ~Depth() { --d; }
    } guard(m_depth);

    if (expr.size() >= 2 && expr.startsWith(QLatin1Char('[')) && expr.endsWith(QLatin1Char(']')))
        return evaluate(expr.mid(1, expr.size() - 2));
    if (expr.size() >= 2 && expr.startsWith(QLatin1Char('<')) && expr.endsWith(QLatin1Char('>')) &&
        expr.count(QLatin1Char('<')) == 1)
        expr = expr.mid(1, expr.size() - 2).trimmed();

    ReportValue value;
    if (pageVariable(expr, value) || sumValue(expr, value))
        return value;
    QString dataName;
    QString field;
    if (splitField(expr, dataName, field))
        return fieldValue(dataName, field);
    if (quotedText(expr, value))
        return value;
    static const QRegularExpression numberLiteral(QStringLiteral("^-?\\d+(\\.\\d+)?$"));
    if (numberLiteral.match(expr).hasMatch())
        return ReportValue::ofNumber(expr.toDouble());
    return variableValue(expr);
}

bool ReportExpressions::pageVariable(const QString& expr, ReportValue& value) const {
    const QString upper = expr.toUpper();
    if (upper == QLatin1String("PAGE#") || upper == QLatin1String("PAGE"))
        value = ReportValue::ofNumber(m_pageNumber);
    else if (upper == QLatin1String("TOTALPAGES#") || upper == QLatin1String("TOTALPAGES"))
        value = ReportValue::ofText(totalPagesMark());
    else if (upper == QLatin1String("LINE#") || upper == QLatin1String("LINE"))
        value = ReportValue::ofNumber(m_line);
    else if (upper == QLatin1String("DATE"))
        value = ReportValue::ofText(dateText());
    else if (upper == QLatin1String("TIME"))
        value = ReportValue::ofText(m_inputs.now.time().toString(QStringLiteral("HH:mm:ss")));
    else if (upper == QLatin1String("NOW"))
        value = ReportValue::ofText(dateText() + QLatin1Char(' ') +
                                    m_inputs.now.time().toString(QStringLiteral("HH:mm:ss")));
    else
        return false;
    return true;
}

bool ReportExpressions::sumValue(const QString& expr, ReportValue& value) {
    QString arguments;
    if (!isSum(expr, arguments))
        return false;
    const auto it = m_sums.constFind(sumKey(m_object, expr));
    if (it == m_sums.constEnd()) {
        m_notes.add(QStringLiteral("This sum is not read: [%1]").arg(expr));
        value = {};
    } else {
        value = ReportValue::ofNumber(it->total);
    }
    return true;
}

// A variable that code set, else one of the template's, else nothing (noted).
ReportValue ReportExpressions::variableValue(const QString& expr) {
    const auto own = m_inputs.variables.constFind(expr.toLower());
    if (own != m_inputs.variables.constEnd()) {
        ReportValue v = ReportValue::ofText(*own);
        v.isNumber = parseNumber(*own, v.number);
        return v;
    }
    for (const auto& variable : m_inputs.reportTemplate.variables())
        if (variable.first.compare(expr, Qt::CaseInsensitive) == 0)
            return evaluate(variable.second);
    m_notes.add(QStringLiteral("This expression is not read: [%1]").arg(expr));
    return {};
}

QString ReportExpressions::dateText() const {
    // Dates are shown in the calendar the clinics use, as the server's dates are.
    return m_inputs.now.date().toString(QStringLiteral("yyyy/MM/dd"), QCalendar(QCalendar::System::Jalali));
}

// ---- texts

QString ReportExpressions::formatted(const ReportValue& value, const ReportNode& memo) const {
    if (memo.flag(QStringLiteral("HideZeros"), false)) {
        double n = 0;
        if ((value.isNumber && value.number == 0) ||
            (!value.isNumber && parseNumber(value.text, n) && n == 0))
            return {};
    }
    const QString kind = memo.attribute(QStringLiteral("DisplayFormat.Kind"));
    if (kind.isEmpty() || kind == QLatin1String("fkText"))
        return value.text;
    return applyDisplayFormat(
        value.text, kind, memo.attribute(QStringLiteral("DisplayFormat.FormatStr")),
        memo.attribute(QStringLiteral("DisplayFormat.DecimalSeparator"), QStringLiteral(".")),
        memo.attribute(QStringLiteral("DisplayFormat.ThousandSeparator"), QStringLiteral(",")));
}

QString ReportExpressions::expand(const QString& text, const ReportNode& memo) {
    if (!memo.flag(QStringLiteral("AllowExpressions"), true))
        return text;
    const auto [open, close] = delimiters(memo);
    QString out;
    qsizetype i = 0;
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
        out += formatted(evaluate(text.mid(start + open.size(), j - start - open.size())), memo);
        i = j + close.size();
    }
    return out;
}

QString ReportExpressions::memoSource(const ReportNode& memo) const {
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
    if (memo.hasAttribute(QStringLiteral("Text")))
        return memo.attribute(QStringLiteral("Text"));
    return memo.attribute(QStringLiteral("Memo.Text"));
}

QString ReportExpressions::memoText(const ReportNode& memo) {
    m_object = &memo;
    const QString text = expand(memoSource(memo), memo);
    m_object = nullptr;
    return text;
}

QString ReportExpressions::valueText(const QString& expression, const ReportNode& object) {
    m_object = &object;
    const QString text = evaluate(expression).text;
    m_object = nullptr;
    return text;
}

// ---- sums

void ReportExpressions::collectSums(const ReportNode& band, const QString& defaultDataBand) {
    static const QRegularExpression sum(QStringLiteral("\\[\\s*(SUM\\s*\\(.*?\\))\\s*\\]"),
                                        QRegularExpression::CaseInsensitiveOption);
    for (const auto& child : band.children()) {
        if (!ReportTemplate::isMemo(*child))
            continue;
        auto it = sum.globalMatch(memoSource(*child));
        while (it.hasNext()) {
            const QString expr = it.next().captured(1).trimmed();
            QString arguments;
            if (!isSum(expr, arguments))
                continue;
            const QStringList args = splitArguments(arguments);
            Sum s;
            if (!splitField(args.value(0), s.dataName, s.field)) {
                m_notes.add(QStringLiteral("This sum is not read: [%1]").arg(expr));
                continue;
            }
            s.band = args.value(1).trimmed();
            if (s.band.isEmpty())
                s.band = defaultDataBand;
            s.running = (args.value(2).toInt() & 2) != 0;
            m_sums.insert(sumKey(child.get(), expr), s);
        }
    }
}

void ReportExpressions::addRecord(const QString& dataBand) {
    for (Sum& s : m_sums) {
        if (s.band.compare(dataBand, Qt::CaseInsensitive) != 0)
            continue;
        const ReportValue v = fieldValue(s.dataName, s.field);
        double n = 0;
        if (v.isNumber)
            n = v.number;
        else
            parseNumber(v.text, n);
        s.total += n;
    }
}

void ReportExpressions::restartSums(const ReportNode& band) {
    for (const auto& child : band.children()) {
        if (!ReportTemplate::isMemo(*child))
            continue;
        const QString start = child->name() + QChar(0x1F);
        for (auto it = m_sums.begin(); it != m_sums.end(); ++it)
            if (it.key().startsWith(start) && !it->running)
                it->total = 0;
    }
}

} // namespace kv
