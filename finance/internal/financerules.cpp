/*
 * Turns typed or listed text into the forms the server and the confirmations take, and picks
 * colours for list cells. The text helpers trim first and fall back instead of throwing: moneyOf
 * absorbs the Error that Money::fromText raises, so a bad amount simply yields no value. The
 * colour rules read cells by field name through cell and moneyCell. Every colour rule returns no
 * colour on a table of fewer than two records, so a lone row is never painted.
 */
#include "finance/internal/financerules.h"

#include "core/base/errors.h"
#include "core/base/helpers.h"
#include "core/data/dataset.h"
#include "core/ui/datagrid.h"

namespace kv {

namespace {

// Empty text gives no value without calling Money::fromText at all. A text that fromText rejects
// with an Error also gives no value, so each caller chooses its own fallback.
std::optional<Money> moneyOf(const QString& trimmed) {
    if (trimmed.isEmpty())
        return std::nullopt;
    try {
        return Money::fromText(trimmed);
    } catch (const Error&) {
        return std::nullopt;
    }
}

// The field is looked up by name on every call. A table without that field yields an empty text
// rather than failing, so callers need no check of their own.
QString cell(const DataSet& table, int row, const char* field) {
    const int column = table.fieldIndex(QString::fromLatin1(field));
    return column >= 0 ? table.valueAt(row, column) : QString();
}

// True only when field is a valid column index and that column's name matches case-insensitively.
// The range test comes first, so fieldDef is never reached with a bad index.
bool isField(const DataSet& table, int field, const char* name) {
    return field >= 0 && field < table.fieldCount() &&
           table.fieldDef(field).name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// A missing, empty or non-numeric cell counts as a default-constructed Money. That is the same
// value the instalment and wallet rules compare against.
Money moneyCell(const DataSet& table, int row, const char* field) {
    return moneyOf(cell(table, row, field).trimmed()).value_or(Money());
}

} // namespace

// Only text that parses as money is rewritten, through Money::toText. Anything else passes on
// trimmed but otherwise unchanged, so an empty text stays empty.
QString amountParam(const QString& text) {
    const QString trimmed = text.trimmed();
    if (const auto amount = moneyOf(trimmed))
        return amount->toText();
    return trimmed;
}

QString amountQuestionText(const QString& text) {
    return Add_Thousands_Separators(amountParam(text));
}

// toLongLong accepts neither group marks nor decimals. So "1,000", "1.5" and empty text all give
// no value.
std::optional<qint64> wholeNumber(const QString& text) {
    const QString trimmed = text.trimmed();
    bool ok = false;
    const qint64 value = trimmed.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

std::optional<Money> balanceAmount(const QString& text) {
    return moneyOf(text.trimmed());
}

// The flag is set for "-1", "1" or any text starting with T or Y in either case, such as "true" or
// "Yes". Everything else, empty text included, gives "0".
QString flagParam(const QString& text) {
    const QString t = text.trimmed();
    const bool set = t == QLatin1String("-1") || t == QLatin1String("1") ||
                     t.startsWith(QLatin1Char('T'), Qt::CaseInsensitive) ||
                     t.startsWith(QLatin1Char('Y'), Qt::CaseInsensitive);
    return set ? QStringLiteral("-1") : QStringLiteral("0");
}

// Only the length and the presence of a separator are checked, not the digits. Any ten characters
// that hold one slash pass.
bool isDayText(const QString& trimmed) {
    return trimmed.size() == 10 && (trimmed.contains(QLatin1Char('/')) || trimmed.contains(QLatin1Char('\\')));
}

// Unlike wholeNumber, a failure folds into 0. The account handlers of the finance window treat
// that 0 as no code through their <= 0 checks.
qint64 codeNumber(const QString& text) {
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? value : 0;
}

// Row is zero-based, so rows 0, 2 and 4 paint. These are the first, third and fifth records, the
// odd record numbers.
std::optional<QColor> oddRowSkyBlue(const DataSet& table, int row, int) {
    if (table.recordCount() >= 2 && row % 2 == 0)
        return skyBlue;
    return std::nullopt;
}

// The confir test applies only to that column's own cell. The yellow marks one cell while the rest
// of the row keeps the alternating sky blue.
std::optional<QColor> depositListColour(const DataSet& table, int row, int field) {
    if (table.recordCount() < 2)
        return std::nullopt;
    if (isField(table, field, "confir") && cell(table, row, "confir") == QLatin1String("False"))
        return financeYellow;
    if (row % 2 == 0)
        return skyBlue;
    return std::nullopt;
}

// Any remain text other than exactly "0" turns that cell yellow, empty text or "0.00" included.
// Other even rows get money green.
std::optional<QColor> defaultPersonColour(const DataSet& table, int row, int field) {
    if (table.recordCount() < 2)
        return std::nullopt;
    if (isField(table, field, "remain") && cell(table, row, "remain") != QLatin1String("0"))
        return financeYellow;
    if (row % 2 == 0)
        return moneyGreen;
    return std::nullopt;
}

// Only the state cells are painted, and each by its own text. Every other cell gets no colour, and
// there is no row stripe here.
std::optional<QColor> chequeStateColour(const DataSet& table, int row, int field) {
    if (table.recordCount() < 2 || field < 0 || field >= table.fieldCount())
        return std::nullopt;
    const QString& name = table.fieldDef(field).name;
    const QString text = table.valueAt(row, field);
    if (name == QLatin1String("confir") && text == QLatin1String("False"))
        return financeYellow;
    if ((name == QLatin1String("passed") || name == QLatin1String("spent")) && text == QLatin1String("True"))
        return moneyGreen;
    if (name == QLatin1String("returned") && text == QLatin1String("True"))
        return financeYellow;
    return std::nullopt;
}

// A row with a debtor amount and no creditor amount is yellow. A creditor-only row is silver, but
// only when pdate is not "0". Rows with both amounts or neither get nothing.
std::optional<QColor> instalmentColour(const DataSet& table, int row, int) {
    if (table.recordCount() < 2)
        return std::nullopt;
    const Money debtor = moneyCell(table, row, "debtor");
    const Money creditor = moneyCell(table, row, "creditor");
    if (debtor > Money() && creditor == Money())
        return financeYellow;
    if (debtor == Money() && creditor > Money() && cell(table, row, "pdate") != QLatin1String("0"))
        return financeSilver;
    return std::nullopt;
}

// The field argument is ignored, so the whole row takes the colour. Green needs a debtor equal to
// the default Money and a creditor above it.
std::optional<QColor> walletColour(const DataSet& table, int row, int) {
    if (table.recordCount() < 2)
        return std::nullopt;
    if (moneyCell(table, row, "debtor") == Money() && moneyCell(table, row, "creditor") > Money())
        return moneyGreen;
    return std::nullopt;
}

} // namespace kv
