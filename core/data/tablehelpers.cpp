#include "core/data/tablehelpers.h"

#include "core/base/errors.h"
#include "core/base/helpers.h"
#include "core/base/programstate.h"
#include "core/base/text.h"
#include "core/data/dataset.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace kv {

namespace {

const QString crlf = QStringLiteral("\r\n");

QString quoted(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// A number member is written as the field holds it when that is already a
// JSON number; otherwise it is read as a number and written with "." as the
// decimal mark. A text that is no number at all would make the array
// unreadable, so it is refused.
QString jsonNumber(const Field& field, bool integer) {
    const QString t = trimmedText(field.asString());
    if (t.isEmpty())
        return QStringLiteral("0");
    static const QRegularExpression jsonInteger(QStringLiteral("^-?(0|[1-9][0-9]*)$"));
    static const QRegularExpression jsonDecimal(
        QStringLiteral("^-?(0|[1-9][0-9]*)(\\.[0-9]+)?([eE][+-]?[0-9]+)?$"));
    if ((integer ? jsonInteger : jsonDecimal).match(t).hasMatch())
        return t;
    bool ok = false;
    if (integer) {
        const qlonglong v = t.toLongLong(&ok, 10);
        if (ok)
            return QString::number(v);
    } else {
        const double v = QLocale::c().toDouble(t, &ok);
        if (ok && std::isfinite(v))
            return QString::number(v, 'g', QLocale::FloatingPointShortest);
    }
    throw ConversionError(QStringLiteral("'%1' is not a valid number for field '%2'").arg(t, field.name()));
}

QString jsonDate(const Field& field, bool withTime) {
    const QString t = trimmedText(field.asString());
    // Only ISO texts count as dates: a Persian date such as 1399/12/12 must not pass for a Gregorian one.
    static const QRegularExpression iso(
        QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})(?:[T ](\\d{2}:\\d{2}(?::\\d{2})?)(?:\\.\\d+)?)?$"));
    const QRegularExpressionMatch m = iso.match(t);
    const QDate date =
        m.hasMatch() ? QDate::fromString(m.captured(1), QStringLiteral("yyyy-MM-dd")) : QDate();
    QTime time(0, 0);
    if (m.hasMatch() && !m.captured(2).isEmpty()) {
        const QString hms = m.captured(2);
        time = QTime::fromString(hms, hms.size() == 5 ? QStringLiteral("HH:mm") : QStringLiteral("HH:mm:ss"));
    }
    if (date.isValid() && time.isValid()) {
        // Date and time are written apart: a local-time conversion could move a time in a DST gap.
        QString iso = date.toString(QStringLiteral("yyyy-MM-dd"));
        if (withTime)
            iso += QLatin1Char('T') + time.toString(QStringLiteral("HH:mm:ss"));
        return quoted(iso);
    }
    // A value of another shape (a Persian date, say) is passed on as text rather than lost.
    return quoted(Json_Escape(t));
}

} // namespace

// ---------------------------------------------------------------- captions

QString Translate_Text(const QString& text, qint16 /*languageCode*/) {
    const QString trimmed = trimmedText(text);
    const DataSet* table = programState().translationTable;
    if (!table || !table->isActive() || trimmed.isEmpty())
        return trimmed;
    const int txt = table->fieldIndex(u"txt");
    const int translation = table->fieldIndex(u"t_txt");
    if (txt < 0 || translation < 0)
        return trimmed;
    const int rows = table->recordCount();
    for (int row = 0; row < rows; ++row)
        if (table->valueAt(row, txt).startsWith(trimmed, Qt::CaseSensitive))
            return table->valueAt(row, translation);
    return trimmed;
}

QString Money_Field_GetText(const Field& field) {
    const DataSet* table = field.dataSet();
    if (!table || table->isEmpty())
        return QString();
    return moneyGridText(field.asString(), false);
}

// ---------------------------------------------------------------- JSON text of a data set

QString Json_Escape(const QString& text) {
    QString out = text;
    out.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    out.replace(QLatin1Char('/'), QLatin1String("\\/"));
    out.replace(QLatin1Char('"'), QLatin1String("\\\""));
    out.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    out.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    out.replace(QLatin1Char('\t'), QLatin1String("\\t"));
    return out;
}

QString Field_To_Json(const Field& field) {
    QString value;
    switch (field.def().type) {
    case FieldType::Text:
        value = quoted(Json_Escape(field.asString()));
        break;
    case FieldType::Integer:
        value = jsonNumber(field, true);
        break;
    case FieldType::Float:
    case FieldType::Money:
        value = jsonNumber(field, false);
        break;
    case FieldType::Boolean:
        value = field.asBoolean() ? QStringLiteral("true") : QStringLiteral("false");
        break;
    case FieldType::Date:
        value = jsonDate(field, false);
        break;
    case FieldType::DateTime:
        value = jsonDate(field, true);
        break;
    }
    return quoted(Json_Escape(field.name())) + QStringLiteral(": ") + value + crlf;
}

QString Record_To_Json(DataSet& table) {
    QString out;
    for (int i = 0; i < table.fieldCount(); ++i) {
        if (i > 0)
            out += QStringLiteral(", ");
        out += Field_To_Json(table.field(i));
    }
    return out;
}

QString Table_To_Json(DataSet& table) {
    if (table.currentRow() != 0 || table.eof())
        table.first();
    QString records;
    bool firstRecord = true;
    while (!table.eof()) {
        if (!firstRecord)
            records += QStringLiteral(", ");
        firstRecord = false;
        records += crlf + QLatin1Char('{') + crlf + Record_To_Json(table) + QLatin1Char('}') + crlf;
        table.next();
    }
    return QLatin1Char('[') + crlf + records + crlf + QLatin1Char(']');
}

} // namespace kv
