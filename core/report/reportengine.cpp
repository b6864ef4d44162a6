#include "core/report/reportengine.h"

#include "core/data/dataset.h"
#include "core/base/errors.h"
#include "core/base/proglog.h"
#include "core/report/reportpainter.h"
#include "core/report/reportsources.h"

#include <QCalendar>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace kv {

// ---------------------------------------------------------------- prepared pages

QList<const PreparedItem*> PreparedPage::itemsNamed(const QString& name) const {
    QList<const PreparedItem*> out;
    for (const PreparedItem& item : items)
        if (item.name == name)
            out.append(&item);
    return out;
}

QStringList PreparedPage::texts() const {
    QStringList out;
    for (const PreparedItem& item : items)
        if (item.kind == PreparedItem::Kind::Text)
            out.append(item.text);
    return out;
}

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

QImage embeddedPicture(const QString& propData) {
    const QByteArray bytes = QByteArray::fromHex(propData.trimmed().toLatin1());
    if (bytes.size() < 2)
        return {};
    // A class name (one length byte and its letters) comes before the picture's own bytes.
    const int nameLength = quint8(bytes[0]);
    const QByteArray rest = bytes.mid(1 + nameLength);
    static const QList<QByteArray> signatures = {QByteArray("\xFF\xD8\xFF", 3), QByteArray("\x89PNG"),
                                                 QByteArray("BM"), QByteArray("GIF8")};
    qsizetype start = -1;
    for (const QByteArray& s : signatures) {
        const qsizetype at = rest.indexOf(s);
        if (at >= 0 && at <= 8 && (start < 0 || at < start))
            start = at;
    }
    QImage image;
    if (start >= 0)
        image.loadFromData(rest.mid(start));
    return image;
}

// ---------------------------------------------------------------- the report component

Report::Report() = default;
Report::~Report() = default;

void Report::loadFromFile(const QString& path) {
    ReportTemplate t;
    t.loadFromFile(path);
    loadTemplate(std::move(t));
}

void Report::loadTemplate(ReportTemplate&& reportTemplate) {
    m_template = std::move(reportTemplate);
    m_memoTexts.clear();
    m_pictures.clear();
    m_variables.clear();
    m_dataSets.clear();
    m_prepared = PreparedReport();
    m_notes.clear();
}

bool Report::setMemoText(const QString& name, const QString& text) {
    const ReportNode* node = m_template.findObject(name);
    if (!node || !ReportTemplate::isMemo(*node))
        return false;
    m_memoTexts.insert(name, text);
    return true;
}

bool Report::setPicture(const QString& name, const QImage& image) {
    const ReportNode* node = m_template.findObject(name);
    if (!node || !ReportTemplate::isPicture(*node))
        return false;
    m_pictures.insert(name, image);
    return true;
}

void Report::setVariable(const QString& name, const QString& value) {
    m_variables.insert(name.toLower(), value);
}

void Report::setDataSet(const QString& name, DataSet* dataSet) {
    m_dataSets.insert(name.toLower(), QPointer<DataSet>(dataSet));
}

Report& FR_All() {
    static Report report;
    return report;
}

// ---------------------------------------------------------------- preparation

namespace {

const QString totalPagesMark = QStringLiteral("\xE000TotalPages\xE001");

struct Value {
    QString text;
    bool isNumber = false;
    double number = 0;

    static Value ofText(const QString& t) { return Value{t, false, 0}; }
    static Value ofNumber(double n) {
        return Value{QString::number(n, 'g', QLocale::FloatingPointShortest), true, n};
    }
};

struct Band {
    ReportNode* node = nullptr;
    QString tag;
    QString name;
    double top = 0;
    double height = 0;
    double left = 0;
    Band* child = nullptr;
    // Data bands
    DataSet* data = nullptr;
    QString dataName;
    int rowCount = 0;
    QList<Band*> headers;
    QList<Band*> footers;
    Band* owner = nullptr; // the data band of a header or footer
};

struct Aggregate {
    QString band; // the data band whose records it adds
    QString dataName;
    QString field;
    bool running = false;
    double sum = 0;
};

} // namespace

class ReportPreparer {
public:
    explicit ReportPreparer(Report& report) : m_report(report) {}

    void run() {
        m_report.m_prepared = PreparedReport();
        m_report.m_notes.clear();
        m_now = m_report.m_clock.isValid() ? m_report.m_clock : QDateTime::currentDateTime();
        if (m_report.m_template.hasScript())
            note(QStringLiteral("The template's script is not run; the report is printed without it."));
        for (ReportNode* page : m_report.m_template.reportPages())
            runPage(page);
        const QString total = QString::number(m_report.m_prepared.pages.size());
        for (PreparedPage& page : m_report.m_prepared.pages)
            for (PreparedItem& item : page.items)
                if (item.kind == PreparedItem::Kind::Text)
                    item.text.replace(totalPagesMark, total);
        const QString file = QFileInfo(m_report.fileName()).fileName();
        for (const QString& n : m_report.m_notes)
            Write_Prog_Log(QStringLiteral("Report ") + file + QStringLiteral(": ") + n);
    }

private:
    Report& m_report;
    QDateTime m_now;

    // The page being laid out
    std::vector<std::unique_ptr<Band>> m_bands;
    QSizeF m_paperMm;
    double m_left = 0;
    double m_top = 0;
    double m_bottom = 0;
    double m_limit = 0; // where the page footer begins
    double m_y = 0;
    double m_bodyTop = 0;
    int m_pageIndex = -1; // in the prepared report
    int m_pagesOfThisTemplatePage = 0;
    Band* m_pageHeader = nullptr;
    Band* m_pageFooter = nullptr;
    QList<Band*> m_titles;
    bool m_titleBeforeHeader = true;
    QList<Band*> m_reprint; // headers shown again on every new page while their data prints

    // Evaluation state
    QHash<QString, int> m_rows; // lower-case data set name → row being printed
    int m_line = 0;
    QHash<QString, Aggregate> m_aggregates; // memo name + expression → running sum
    const ReportNode* m_memo = nullptr;     // the text being evaluated
    Band* m_band = nullptr;                 // the band being printed
    int m_depth = 0;

    void note(const QString& text) {
        if (!m_report.m_notes.contains(text))
            m_report.m_notes.append(text);
    }

    // ---- data sets

    DataSet* findDataSet(const QString& name) {
        const QString key = name.trimmed().toLower();
        const auto it = m_report.m_dataSets.constFind(key);
        if (it != m_report.m_dataSets.constEnd() && *it)
            return it->data();
        return reportDataSets().find(name);
    }

    // The user name of a data set that a band or object names by component.
    QString dataSetUserName(const ReportNode& node) {
        const QString userName = node.attribute(QStringLiteral("DataSetName"));
        if (!userName.isEmpty())
            return userName;
        const QString component = node.attribute(QStringLiteral("DataSet"));
        if (component.isEmpty())
            return {};
        if (const ReportNode* list = m_report.m_template.root()->firstChild(QStringLiteral("Datasets")))
            for (const auto& item : list->children())
                if (item->attribute(QStringLiteral("DataSet")) == component)
                    return item->attribute(QStringLiteral("DataSetName"));
        return component;
    }

    int rowOf(const QString& dataName, DataSet* data) {
        const auto it = m_rows.constFind(dataName.toLower());
        if (it != m_rows.constEnd())
            return *it;
        return data->currentRow();
    }

    Value fieldValue(const QString& dataName, const QString& field) {
        DataSet* data = findDataSet(dataName);
        if (!data) {
            note(QStringLiteral("The report data set \"%1\" is not available.").arg(dataName));
            return {};
        }
        const int column = data->fieldIndex(field);
        if (column < 0) {
            note(QStringLiteral("The report data set \"%1\" has no field \"%2\".").arg(dataName, field));
            return {};
        }
        const QString text = data->valueAt(rowOf(dataName, data), column);
        Value v = Value::ofText(text);
        if (data->fieldDef(column).isNumeric())
            v.isNumber = parseNumber(text, v.number);
        return v;
    }

    // ---- expressions

    static bool splitField(const QString& expr, QString& dataName, QString& field) {
        static const QRegularExpression re(
            QStringLiteral("^<?\\s*([^\"<>\\[\\]]+?)\\s*\\.\\s*\"([^\"]*)\"\\s*>?$"));
        const QRegularExpressionMatch m = re.match(expr.trimmed());
        if (!m.hasMatch())
            return false;
        dataName = m.captured(1).trimmed();
        field = m.captured(2);
        return true;
    }

    static QStringList splitArguments(const QString& text) {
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

    static QString aggregateKey(const ReportNode* memo, const QString& expr) {
        return (memo ? memo->name() : QString()) + QChar(0x1F) + expr.trimmed();
    }

    static bool isSum(const QString& expr, QString& arguments) {
        static const QRegularExpression re(QStringLiteral("^SUM\\s*\\((.*)\\)$"),
                                           QRegularExpression::CaseInsensitiveOption |
                                               QRegularExpression::DotMatchesEverythingOption);
        const QRegularExpressionMatch m = re.match(expr.trimmed());
        if (!m.hasMatch())
            return false;
        arguments = m.captured(1);
        return true;
    }

    Value evaluate(QString expr) {
        expr = expr.trimmed();
        if (m_depth > 8) {
            note(QStringLiteral("An expression refers to itself: [%1]").arg(expr));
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

        const QString upper = expr.toUpper();
        if (upper == QLatin1String("PAGE#") || upper == QLatin1String("PAGE"))
            return Value::ofNumber(m_pageIndex + 1);
        if (upper == QLatin1String("TOTALPAGES#") || upper == QLatin1String("TOTALPAGES"))
            return Value::ofText(totalPagesMark);
        if (upper == QLatin1String("LINE#") || upper == QLatin1String("LINE"))
            return Value::ofNumber(m_line);
        if (upper == QLatin1String("DATE"))
            return Value::ofText(dateText());
        if (upper == QLatin1String("TIME"))
            return Value::ofText(m_now.time().toString(QStringLiteral("HH:mm:ss")));
        if (upper == QLatin1String("NOW"))
            return Value::ofText(dateText() + QLatin1Char(' ') +
                                 m_now.time().toString(QStringLiteral("HH:mm:ss")));

        QString arguments;
        if (isSum(expr, arguments)) {
            const auto it = m_aggregates.constFind(aggregateKey(m_memo, expr));
            if (it == m_aggregates.constEnd()) {
                note(QStringLiteral("This sum is not read: [%1]").arg(expr));
                return {};
            }
            return Value::ofNumber(it->sum);
        }
        QString dataName;
        QString field;
        if (splitField(expr, dataName, field))
            return fieldValue(dataName, field);
        if (expr.size() >= 2 && expr.startsWith(QLatin1Char('\'')) && expr.endsWith(QLatin1Char('\'')) &&
            !expr.mid(1, expr.size() - 2).remove(QLatin1String("''")).contains(QLatin1Char('\'')))
            return Value::ofText(
                expr.mid(1, expr.size() - 2).replace(QLatin1String("''"), QLatin1String("'")));
        static const QRegularExpression numberLiteral(QStringLiteral("^-?\\d+(\\.\\d+)?$"));
        if (numberLiteral.match(expr).hasMatch())
            return Value::ofNumber(expr.toDouble());

        const auto own = m_report.m_variables.constFind(expr.toLower());
        if (own != m_report.m_variables.constEnd()) {
            Value v = Value::ofText(*own);
            v.isNumber = parseNumber(*own, v.number);
            return v;
        }
        for (const auto& variable : m_report.m_template.variables())
            if (variable.first.compare(expr, Qt::CaseInsensitive) == 0)
                return evaluate(variable.second);
        note(QStringLiteral("This expression is not read: [%1]").arg(expr));
        return {};
    }

    QString dateText() const {
        // Dates are shown in the calendar the clinics use, as the server's dates are.
        return m_now.date().toString(QStringLiteral("yyyy/MM/dd"), QCalendar(QCalendar::System::Jalali));
    }

    QString formatted(const Value& value, const ReportNode& memo) {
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

    QPair<QString, QString> delimiters(const ReportNode& memo) const {
        const QString text = memo.attribute(QStringLiteral("ExpressionDelimiters"), QStringLiteral("[,]"));
        const qsizetype comma = text.indexOf(QLatin1Char(','));
        if (comma <= 0 || comma == text.size() - 1)
            return {QStringLiteral("["), QStringLiteral("]")};
        return {text.left(comma), text.mid(comma + 1)};
    }

    // Every bracketed expression of a text object's text replaced by its value.
    QString expand(const QString& text, const ReportNode& memo) {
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
            if (j >= text.size()) { // no closing mark: the rest is plain text
                out += QStringView(text).mid(start);
                break;
            }
            out += formatted(evaluate(text.mid(start + open.size(), j - start - open.size())), memo);
            i = j + close.size();
        }
        return out;
    }

    QString memoSource(const ReportNode& memo) {
        const QString name = memo.name();
        const auto set = m_report.m_memoTexts.constFind(name);
        if (set != m_report.m_memoTexts.constEnd())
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

    // ---- objects

    static ReportFontSpec fontOf(const ReportNode& node) {
        ReportFontSpec font;
        font.family = node.inherited(QStringLiteral("Font.Name"), QStringLiteral("Arial"));
        bool ok = false;
        const double height = node.inherited(QStringLiteral("Font.Height"), QStringLiteral("-13"))
                                  .replace(QLatin1Char(','), QLatin1Char('.'))
                                  .toDouble(&ok);
        font.pixelSize = ok && height != 0 ? std::fabs(height) : 13;
        const QString style = node.inherited(QStringLiteral("Font.Style"), QStringLiteral("0"));
        const int bits = style.toInt(&ok);
        if (ok) {
            font.bold = bits & 1;
            font.italic = bits & 2;
            font.underline = bits & 4;
            font.strikeOut = bits & 8;
        } else {
            font.bold = style.contains(QLatin1String("fsBold"));
            font.italic = style.contains(QLatin1String("fsItalic"));
            font.underline = style.contains(QLatin1String("fsUnderline"));
            font.strikeOut = style.contains(QLatin1String("fsStrikeOut"));
        }
        return font;
    }

    static int frameSidesOf(const ReportNode& node) {
        const QString typ = node.attribute(QStringLiteral("Frame.Typ"));
        bool ok = false;
        const int bits = typ.toInt(&ok);
        if (ok)
            return bits & 15;
        int sides = 0;
        if (typ.contains(QLatin1String("ftLeft")))
            sides |= FrameLeft;
        if (typ.contains(QLatin1String("ftRight")))
            sides |= FrameRight;
        if (typ.contains(QLatin1String("ftTop")))
            sides |= FrameTop;
        if (typ.contains(QLatin1String("ftBottom")))
            sides |= FrameBottom;
        return sides;
    }

    static QColor fillOf(const ReportNode& node) {
        if (node.attribute(QStringLiteral("Fill.Style")) == QLatin1String("bsClear"))
            return {};
        if (node.hasAttribute(QStringLiteral("Fill.BackColor")))
            return reportColor(node.attribute(QStringLiteral("Fill.BackColor")), QColor());
        return reportColor(node.attribute(QStringLiteral("Color")), QColor());
    }

    static void applyCommon(PreparedItem& item, const ReportNode& node) {
        item.name = node.name();
        item.rect = QRectF(node.number(QStringLiteral("Left")), node.number(QStringLiteral("Top")),
                           node.number(QStringLiteral("Width")), node.number(QStringLiteral("Height")));
        item.frameSides = frameSidesOf(node);
        item.frameWidth = node.number(QStringLiteral("Frame.Width"), 1);
        item.frameColor = reportColor(node.attribute(QStringLiteral("Frame.Color")), QColor(0, 0, 0));
        item.fill = fillOf(node);
    }

    PreparedItem memoItem(const ReportNode& node) {
        PreparedItem item;
        item.kind = PreparedItem::Kind::Text;
        applyCommon(item, node);
        m_memo = &node;
        item.text = expand(memoSource(node), node);
        m_memo = nullptr;
        item.font = fontOf(node);
        item.textColor =
            reportColor(node.inherited(QStringLiteral("Font.Color"), QStringLiteral("0")), QColor(0, 0, 0));
        Qt::Alignment align;
        const QString h = node.attribute(QStringLiteral("HAlign"), QStringLiteral("haLeft"));
        align |= h == QLatin1String("haRight")    ? Qt::AlignRight
                 : h == QLatin1String("haCenter") ? Qt::AlignHCenter
                 : h == QLatin1String("haBlock")  ? Qt::AlignJustify
                                                  : Qt::AlignLeft;
        const QString v = node.attribute(QStringLiteral("VAlign"), QStringLiteral("vaTop"));
        align |= v == QLatin1String("vaBottom")   ? Qt::AlignBottom
                 : v == QLatin1String("vaCenter") ? Qt::AlignVCenter
                                                  : Qt::AlignTop;
        item.alignment = align;
        item.rightToLeft = node.flag(QStringLiteral("RTLReading"), false);
        item.wordWrap = node.flag(QStringLiteral("WordWrap"), true);
        item.gapX = node.number(QStringLiteral("GapX"), 2);
        item.gapY = node.number(QStringLiteral("GapY"), 1);
        return item;
    }

    PreparedItem pictureItem(const ReportNode& node) {
        PreparedItem item;
        item.kind = PreparedItem::Kind::Picture;
        applyCommon(item, node);
        item.stretched = node.flag(QStringLiteral("Stretched"), true);
        item.keepAspectRatio = node.flag(QStringLiteral("KeepAspectRatio"), true);
        item.center = node.flag(QStringLiteral("Center"), false);
        const auto set = m_report.m_pictures.constFind(item.name);
        if (set != m_report.m_pictures.constEnd()) {
            item.image = *set;
            return item;
        }
        QString link = node.attribute(QStringLiteral("FileLink")).trimmed();
        if (!link.isEmpty()) {
            m_memo = &node;
            if (link.startsWith(QLatin1Char('[')))
                link = evaluate(link).text.trimmed();
            m_memo = nullptr;
            link.replace(QLatin1Char('\\'), QLatin1Char('/'));
            if (QFileInfo(link).isRelative() && !m_report.fileName().isEmpty())
                link = QFileInfo(m_report.fileName()).absolutePath() + QLatin1Char('/') + link;
            if (!link.isEmpty() && !item.image.load(link))
                note(QStringLiteral("The picture file %1 of %2 cannot be read.").arg(link, item.name));
            return item;
        }
        const QString data = node.attribute(QStringLiteral("Picture.PropData"));
        if (!data.isEmpty()) {
            item.image = embeddedPicture(data);
            if (item.image.isNull())
                note(QStringLiteral("The picture kept in %1 is of a kind that is not read.").arg(item.name));
        }
        return item;
    }

    PreparedItem lineItem(const ReportNode& node) {
        PreparedItem item;
        item.kind = PreparedItem::Kind::Line;
        applyCommon(item, node);
        item.fill = QColor();
        return item;
    }

    PreparedItem shapeItem(const ReportNode& node) {
        PreparedItem item;
        item.kind = PreparedItem::Kind::Rectangle;
        applyCommon(item, node);
        item.frameSides = FrameLeft | FrameRight | FrameTop | FrameBottom;
        return item;
    }

    // The band's objects placed at the band's origin, and the band's height
    // after stretching.
    QList<PreparedItem> bandItems(Band* band, double& height) {
        QList<PreparedItem> items;
        m_band = band;
        height = band->height;
        const bool stretched = band->node->flag(QStringLiteral("Stretched"), false);
        QList<int> fillToBottom;
        for (const auto& child : band->node->children()) {
            const ReportNode& node = *child;
            if (!node.flag(QStringLiteral("Visible"), true))
                continue;
            if (ReportTemplate::isMemo(node)) {
                if (node.number(QStringLiteral("Rotation"), 0) != 0)
                    note(QStringLiteral("The text %1 is printed unrotated.").arg(node.name()));
                PreparedItem item = memoItem(node);
                const QString mode =
                    node.attribute(QStringLiteral("StretchMode"), QStringLiteral("smDontStretch"));
                if (stretched && mode != QLatin1String("smDontStretch")) {
                    const double needed = reportTextHeight(item);
                    if (needed > item.rect.height())
                        item.rect.setHeight(needed);
                    if (mode == QLatin1String("smMaxHeight"))
                        fillToBottom.append(int(items.size()));
                }
                items.append(item);
            } else if (ReportTemplate::isPicture(node)) {
                items.append(pictureItem(node));
            } else if (ReportTemplate::isLine(node)) {
                items.append(lineItem(node));
            } else if (ReportTemplate::isShape(node)) {
                const QString shape = node.attribute(QStringLiteral("Shape"), QStringLiteral("skRectangle"));
                if (shape == QLatin1String("skRectangle"))
                    items.append(shapeItem(node));
                else
                    note(QStringLiteral("The shape %1 (%2) is not read.").arg(node.name(), shape));
            } else {
                note(QStringLiteral("The object %1 (%2) is not read.").arg(node.name(), node.tag()));
            }
        }
        if (stretched)
            for (const PreparedItem& item : items)
                height = std::max(height, item.rect.bottom());
        for (int i : fillToBottom)
            items[i].rect.setBottom(height);
        for (PreparedItem& item : items)
            item.band = band->name;
        m_band = nullptr;
        return items;
    }

    // ---- aggregates

    void collectAggregates(Band* band) {
        for (const auto& child : band->node->children()) {
            if (!ReportTemplate::isMemo(*child))
                continue;
            const QString text = memoSource(*child);
            static const QRegularExpression sum(QStringLiteral("\\[\\s*(SUM\\s*\\(.*?\\))\\s*\\]"),
                                                QRegularExpression::CaseInsensitiveOption);
            auto it = sum.globalMatch(text);
            while (it.hasNext()) {
                const QString expr = it.next().captured(1).trimmed();
                QString arguments;
                if (!isSum(expr, arguments))
                    continue;
                const QStringList args = splitArguments(arguments);
                Aggregate aggregate;
                if (!splitField(args.value(0), aggregate.dataName, aggregate.field)) {
                    note(QStringLiteral("This sum is not read: [%1]").arg(expr));
                    continue;
                }
                aggregate.band = args.value(1).trimmed();
                if (aggregate.band.isEmpty()) {
                    // Without a band, a footer adds the records of its data band; others those of the first
                    // one.
                    if (band->owner)
                        aggregate.band = band->owner->name;
                    else
                        for (const auto& b : m_bands)
                            if (b->tag == QLatin1String("TfrxMasterData")) {
                                aggregate.band = b->name;
                                break;
                            }
                }
                aggregate.running = (args.value(2).toInt() & 2) != 0;
                m_aggregates.insert(aggregateKey(child.get(), expr), aggregate);
            }
        }
    }

    void accumulate(Band* dataBand) {
        for (Aggregate& aggregate : m_aggregates) {
            if (aggregate.band.compare(dataBand->name, Qt::CaseInsensitive) != 0)
                continue;
            const Value v = fieldValue(aggregate.dataName, aggregate.field);
            double n = 0;
            if (v.isNumber)
                n = v.number;
            else
                parseNumber(v.text, n);
            aggregate.sum += n;
        }
    }

    // A sum starts again once the band that shows it has been printed.
    void resetAggregates(Band* band) {
        for (const auto& child : band->node->children()) {
            if (!ReportTemplate::isMemo(*child))
                continue;
            const QString start = child->name() + QChar(0x1F);
            for (auto it = m_aggregates.begin(); it != m_aggregates.end(); ++it)
                if (it.key().startsWith(start) && !it->running)
                    it->sum = 0;
        }
    }

    // ---- pages and bands

    PreparedPage& page() { return m_report.m_prepared.pages[m_pageIndex]; }

    void place(const QList<PreparedItem>& items, Band* band) {
        const QPointF origin(m_left + band->left, m_y);
        for (PreparedItem item : items) {
            item.rect.translate(origin);
            page().items.append(item);
        }
    }

    // Prints a band (and its child bands) at the current position, starting
    // a new page first when it no longer fits.
    void printBand(Band* band, bool mayBreak = true) {
        for (int guard = 0; band && guard < 32; ++guard, band = band->child) {
            if (!band->node->flag(QStringLiteral("Visible"), true))
                continue;
            double height = 0;
            QList<PreparedItem> items = bandItems(band, height);
            if (mayBreak && m_y + height > m_limit + 0.01 && m_y > m_bodyTop + 0.01) {
                newPage();
                items = bandItems(band, height); // page numbers change with the page
            }
            place(items, band);
            m_y += height;
            resetAggregates(band);
        }
    }

    void startPage(bool first) {
        PreparedPage p;
        p.paperMm = m_paperMm;
        m_report.m_prepared.pages.append(p);
        m_pageIndex = int(m_report.m_prepared.pages.size()) - 1;
        ++m_pagesOfThisTemplatePage;
        m_y = m_top;
        m_limit = m_bottom - (m_pageFooter ? m_pageFooter->height : 0);
        const bool header =
            m_pageHeader && (!first || m_pageHeader->node->flag(QStringLiteral("PrintOnFirstPage"), true));
        if (first && m_titleBeforeHeader) {
            for (Band* title : m_titles)
                printBand(title, false);
        }
        if (header)
            printBand(m_pageHeader, false);
        if (first && !m_titleBeforeHeader)
            for (Band* title : m_titles)
                printBand(title, false);
        m_bodyTop = m_y;
        if (!first)
            for (Band* h : m_reprint)
                printBand(h, false);
        if (!first)
            m_bodyTop = m_y;
    }

    void finishPage(bool last) {
        if (!m_pageFooter)
            return;
        const bool first = m_pagesOfThisTemplatePage == 1;
        if (first && !m_pageFooter->node->flag(QStringLiteral("PrintOnFirstPage"), true))
            return;
        if (last && !first && !m_pageFooter->node->flag(QStringLiteral("PrintOnLastPage"), true))
            return;
        m_y = m_bottom - m_pageFooter->height;
        printBand(m_pageFooter, false);
    }

    void newPage() {
        finishPage(false);
        startPage(false);
    }

    Band* bandNamed(const QString& name) {
        for (const auto& b : m_bands)
            if (b->name == name)
                return b.get();
        return nullptr;
    }

    void runPage(ReportNode* pageNode) {
        m_bands.clear();
        m_titles.clear();
        m_reprint.clear();
        m_rows.clear();
        m_aggregates.clear();
        m_pageHeader = m_pageFooter = nullptr;
        m_pagesOfThisTemplatePage = 0;

        double width = pageNode->number(QStringLiteral("PaperWidth"), 210);
        double height = pageNode->number(QStringLiteral("PaperHeight"), 297);
        const bool landscape =
            pageNode->attribute(QStringLiteral("Orientation")) == QLatin1String("poLandscape");
        if (landscape != (width > height))
            std::swap(width, height);
        m_paperMm = QSizeF(width, height);
        m_left = pageNode->number(QStringLiteral("LeftMargin"), 10) * reportUnitsPerMm;
        m_top = pageNode->number(QStringLiteral("TopMargin"), 10) * reportUnitsPerMm;
        m_bottom = (height - pageNode->number(QStringLiteral("BottomMargin"), 10)) * reportUnitsPerMm;
        m_titleBeforeHeader = pageNode->flag(QStringLiteral("TitleBeforeHeader"), true);
        if (pageNode->number(QStringLiteral("Columns"), 0) > 1)
            note(QStringLiteral("The page %1 is printed in one column; its column layout is not read.")
                     .arg(pageNode->name()));

        for (const auto& child : pageNode->children()) {
            if (!ReportTemplate::isBand(*child)) {
                note(QStringLiteral("The object %1 (%2) lies outside any band and is not read.")
                         .arg(child->name(), child->tag()));
                continue;
            }
            auto band = std::make_unique<Band>();
            band->node = child.get();
            band->tag = child->tag();
            band->name = child->name();
            band->top = child->number(QStringLiteral("Top"));
            band->height = child->number(QStringLiteral("Height"));
            band->left = child->number(QStringLiteral("Left"));
            if (child->flag(QStringLiteral("StartNewPage"), false))
                note(QStringLiteral("The band %1 does not start a new page; that setting is not read.")
                         .arg(band->name));
            m_bands.push_back(std::move(band));
        }
        std::stable_sort(m_bands.begin(), m_bands.end(),
                         [](const auto& a, const auto& b) { return a->top < b->top; });

        QList<Band*> masters;
        QList<Band*> summaries;
        QList<Band*> headers;
        QList<Band*> footers;
        for (const auto& b : m_bands) {
            const QString& tag = b->tag;
            if (const QString childName = b->node->attribute(QStringLiteral("Child")); !childName.isEmpty())
                b->child = bandNamed(childName);
            if (tag == QLatin1String("TfrxReportTitle"))
                m_titles.append(b.get());
            else if (tag == QLatin1String("TfrxPageHeader"))
                m_pageHeader = m_pageHeader ? m_pageHeader : b.get();
            else if (tag == QLatin1String("TfrxPageFooter"))
                m_pageFooter = m_pageFooter ? m_pageFooter : b.get();
            else if (tag == QLatin1String("TfrxMasterData"))
                masters.append(b.get());
            else if (tag == QLatin1String("TfrxReportSummary"))
                summaries.append(b.get());
            else if (tag == QLatin1String("TfrxHeader"))
                headers.append(b.get());
            else if (tag == QLatin1String("TfrxFooter"))
                footers.append(b.get());
            else if (tag != QLatin1String("TfrxChild"))
                note(QStringLiteral("The band %1 (%2) is not read.").arg(b->name, tag));
        }
        // A header belongs to the data band below it, a footer to the one above it.
        for (Band* h : headers) {
            for (Band* m : masters)
                if (m->top > h->top) {
                    m->headers.append(h);
                    h->owner = m;
                    break;
                }
            if (!h->owner)
                note(QStringLiteral("The header %1 has no data band below it.").arg(h->name));
        }
        for (Band* f : footers) {
            for (auto it = masters.crbegin(); it != masters.crend(); ++it)
                if ((*it)->top < f->top) {
                    (*it)->footers.append(f);
                    f->owner = *it;
                    break;
                }
            if (!f->owner)
                note(QStringLiteral("The footer %1 has no data band above it.").arg(f->name));
        }
        for (Band* m : masters) {
            m->dataName = dataSetUserName(*m->node);
            m->rowCount = int(m->node->number(QStringLiteral("RowCount"), 0));
            if (!m->dataName.isEmpty()) {
                m->data = findDataSet(m->dataName);
                if (!m->data)
                    note(QStringLiteral("The report data set \"%1\" is not available.").arg(m->dataName));
                else
                    m_rows.insert(m->dataName.toLower(),
                                  0); // data bands read their sets from the first record
            }
        }
        for (const auto& b : m_bands)
            collectAggregates(b.get());

        startPage(true);
        for (Band* m : masters) {
            const int rows = m->data ? m->data->recordCount() : (m->dataName.isEmpty() ? m->rowCount : 0);
            if (rows <= 0 && !m->node->flag(QStringLiteral("PrintIfDetailEmpty"), false))
                continue;
            m_reprint.clear();
            for (Band* h : m->headers) {
                printBand(h);
                if (h->node->flag(QStringLiteral("ReprintOnNewPage"), false))
                    m_reprint.append(h);
            }
            for (int row = 0; row < rows; ++row) {
                if (m->data)
                    m_rows.insert(m->dataName.toLower(), row);
                m_line = row + 1;
                printBand(m);
                // Added once the record has its page, so a page footer sums its own page.
                accumulate(m);
            }
            m_reprint.clear();
            for (Band* f : m->footers)
                printBand(f);
        }
        for (Band* s : summaries)
            printBand(s);
        finishPage(true);
    }
};

const PreparedReport& Report::prepare() {
    if (!m_template.isLoaded())
        throw Error(QStringLiteral("No report template is loaded."));
    ReportPreparer(*this).run();
    return m_prepared;
}

} // namespace kv
