#pragma once

#include "core/base/money.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>

namespace kv {

// A value of a template expression. Numbers that are exact in four decimals
// are kept in the money type's fixed point, so that amounts add up without
// binary rounding; others (quotients, say) as doubles. Every value keeps the
// text it prints as: a field's own text (leading zeros included) as long as
// nothing was computed from it.
struct ReportValue {
    enum class Type { Empty, Text, Number, Boolean, DateTime, List };
    Type type = Type::Empty;
    QString text;
    bool isNumber = false; // the value reads as a number (a numeric text of a field included)
    double number = 0;
    bool fixed = false; // the number is exact in `money`
    Money money;
    bool boolean = false;
    QDateTime dateTime;
    QList<ReportValue> items; // an array such as Format's arguments

    static ReportValue ofText(const QString& t);
    // A text from a data set or a variable: a number too when it reads as one.
    static ReportValue ofFieldText(const QString& t);
    static ReportValue ofNumber(double n);
    static ReportValue ofMoney(Money m);
    static ReportValue ofBoolean(bool b);
    static ReportValue ofDateTime(const QDateTime& at, const QString& text);
};

// Raised while an expression is evaluated; the message says what failed.
class ReportFormulaError : public std::runtime_error {
public:
    explicit ReportFormulaError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// One node of a parsed expression.
struct ReportFormulaNode {
    enum class Kind { Literal, Field, Name, Unary, Binary, Call, Aggregate, List };
    Kind kind = Kind::Literal;
    ReportValue literal;
    QString name;      // field's data set, variable, function or operator ("-", "not", "div" …)
    QString field;     // a field's name
    QString source;    // the text it was read from (aggregates are known by it)
    QString band;      // aggregates: the data band named, empty for the default
    int flags = 0;     // aggregates: 1 invisible bands count too, 2 running total
    QList<std::shared_ptr<ReportFormulaNode>> args;
};
using ReportFormulaPtr = std::shared_ptr<const ReportFormulaNode>;

// Reads an expression; raises ReportFormulaError on a syntax error.
ReportFormulaPtr parseReportFormula(const QString& text);

// Every aggregate (SUM, COUNT, AVG, MIN, MAX) of a parsed expression.
QList<const ReportFormulaNode*> reportAggregates(const ReportFormulaNode& node);

// What an expression reads from the report around it.
class ReportFormulaContext {
public:
    virtual ~ReportFormulaContext() = default;
    virtual ReportValue field(const QString& dataName, const QString& field) = 0;
    // A variable or a system variable ([Page#], [Date] …); raises ReportFormulaError when unknown.
    virtual ReportValue name(const QString& name) = 0;
    virtual ReportValue aggregate(const ReportFormulaNode& node) = 0;
    virtual QDateTime now() const = 0;
};

// Evaluates a parsed expression; raises ReportFormulaError (division by zero,
// an unknown function, a text that is not a number …).
ReportValue evaluateReportFormula(const ReportFormulaNode& node, ReportFormulaContext& context);

// The functions an expression may call (lower case), aggregates left out.
const QStringList& reportFunctionNames();

// Numbers and dates as the Windows designer writes them.
bool parseReportNumber(const QString& text, ReportValue& value);
QString formatReportFloat(double value, const QString& pattern, const QString& decimalSeparator = QStringLiteral("."),
                          const QString& thousandSeparator = QStringLiteral(","));
// A date pattern (yyyy, mm, dd, hh, nn, ss) in the calendar the clinics use.
QString formatReportDateTime(const QDateTime& at, const QString& pattern);
// Fills the % directives of a pattern from the arguments in turn: %d and %u whole numbers, %s texts,
// %f fixed decimals, %n and %m numbers with "," between thousands, %g the shortest number, %e
// scientific, %x hexadecimal. A directive may name its argument ("%1:s"), pad on the right ("-"),
// and carry a width and a precision ("%8.2f"); "%%" is a percent sign.
QString formatReportText(const QString& pattern, const QList<ReportValue>& args);

} // namespace kv
