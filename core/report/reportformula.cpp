/*
 * Parses and evaluates the formulas of report templates. parseReportFormula runs a
 * recursive-descent Parser over the text and returns a tree of ReportFormulaNode.
 * evaluateReportFormula walks that tree and asks a ReportFormulaContext for data set fields, named
 * variables, aggregates and the current date and time. Every value is a ReportValue that keeps its
 * display text beside an optional number. That number is held as fixed-point Money while it is
 * exact there and as a double otherwise, and dates are carried as day counts. Every failure, in
 * parsing or in evaluation, is thrown as ReportFormulaError, and formatReportText gives the
 * %-style formatting that the Format function uses.
 */
#include "core/report/reportformula.h"

#include "core/base/errors.h"

#include <QCalendar>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace kv {

// ---------------------------------------------------------------- values

namespace {

// A date as a number is a count of days since 30 December 1899, the time of day its fraction, as the
// templates' stored dates and their date arithmetic count them.
const QDate dateBase(1899, 12, 30);

// Whole days from dateBase plus the elapsed part of the day. A moment two and a half days after
// the base gives 2.5, and six hours into the day before the base gives -1 + 0.25 = -0.75.
double daysOf(const QDateTime& at) {
    return double(dateBase.daysTo(at.date())) + at.time().msecsSinceStartOfDay() / 86400000.0;
}

// Inverse of daysOf: the floor picks the day, so for -0.75 the day is the one before the base
// (floor -1), and the fraction 0.25 becomes 21600000 ms, six in the morning. The fraction is
// rounded to whole milliseconds.
QDateTime dateTimeOfDays(double days) {
    const double whole = std::floor(days);
    const qint64 ms = qint64(std::llround((days - whole) * 86400000.0));
    return QDateTime(dateBase.addDays(qint64(whole)), QTime(0, 0).addMSecs(int(ms)));
}

// Text for a double that is not exact in fixed point: up to 15 significant digits, in exponent
// form where 'g' chooses it. Zero, negative zero included, prints as plain 0.
QString doubleText(double n) {
    if (n == 0)
        return QStringLiteral("0");
    return QString::number(n, 'g', 15);
}

// The fixed-point form of a double when it is exact in four decimals.
bool fixedOf(double n, Money& money) {
    // NaN, infinities and magnitudes beyond 9e14 stay doubles.
    if (!std::isfinite(n) || std::fabs(n) > 9e14)
        return false;
    // The double is scaled and rounded to a unit count. The count is accepted only if scaling it
    // back lands within a relative 1e-9 of n (an absolute 1e-9 below magnitude 1), so a decimal
    // like 0.1, whose binary form is slightly off, still counts as exact.
    const double units = std::round(n * Money::unitsPerWhole);
    if (std::fabs(units / Money::unitsPerWhole - n) > 1e-9 * std::max(1.0, std::fabs(n)))
        return false;
    money = Money::fromUnits(qint64(units));
    return true;
}

} // namespace

ReportValue ReportValue::ofText(const QString& t) {
    ReportValue v;
    v.type = Type::Text;
    v.text = t;
    return v;
}

// Text read from a field keeps Type::Text and its text as written, but when it reads as a number
// the numeric parts are filled in too. Arithmetic and comparisons then treat it as a number, while
// joining with text uses the original. For example, ' 1,250 ' keeps its blanks and comma in text
// and carries 1250 as its number.
ReportValue ReportValue::ofFieldText(const QString& t) {
    ReportValue v = ofText(t);
    ReportValue n;
    if (parseReportNumber(t, n)) {
        v.isNumber = true;
        v.number = n.number;
        v.fixed = n.fixed;
        v.money = n.money;
    }
    return v;
}

// Any double that is exact in fixed point becomes Money, so a 2.5 built here is the same value as
// 2.5 parsed from text. Only the other values keep a double with doubleText as their text.
ReportValue ReportValue::ofNumber(double n) {
    Money m;
    if (fixedOf(n, m))
        return ofMoney(m);
    ReportValue v;
    v.type = Type::Number;
    v.isNumber = true;
    v.number = n;
    v.text = doubleText(n);
    return v;
}

// The canonical numeric value: fixed marks money as the authority, number mirrors it as a double
// for readers that only use doubles, and text is money's own text form.
ReportValue ReportValue::ofMoney(Money m) {
    ReportValue v;
    v.type = Type::Number;
    v.isNumber = true;
    v.fixed = true;
    v.money = m;
    v.number = m.toDouble();
    v.text = m.toText();
    return v;
}

ReportValue ReportValue::ofBoolean(bool b) {
    ReportValue v;
    v.type = Type::Boolean;
    v.boolean = b;
    // This text is what joining and the text functions see, so 'x' + True gives 'xTrue'.
    v.text = b ? QStringLiteral("True") : QStringLiteral("False");
    return v;
}

ReportValue ReportValue::ofDateTime(const QDateTime& at, const QString& text) {
    ReportValue v;
    v.type = Type::DateTime;
    v.dateTime = at;
    v.text = text;
    // isNumber stays false, so code that must treat a date as a number checks for Type::DateTime
    // instead, and number holds the day count from daysOf.
    v.isNumber = false;
    v.number = daysOf(at);
    return v;
}

bool parseReportNumber(const QString& text, ReportValue& value) {
    static const QRegularExpression re(QStringLiteral("^[-+]?(\\d{1,3}(,\\d{3})+|\\d+)?(\\.\\d*)?([eE][-+]?\\d+)?$"));
    QString t = text.trimmed();
    // Every part of the pattern is optional, so the extra test for a digit is what rejects '-' or
    // '.' alone.
    if (t.isEmpty() || !re.match(t).hasMatch() || !t.contains(QRegularExpression(QStringLiteral("\\d"))))
        return false;
    // '1,234.5' becomes '1234.5', which has one decimal and is read as Money; '1.23456' has five
    // decimals and falls to the double path.
    t.remove(QLatin1Char(','));
    if (!t.contains(QLatin1Char('e'), Qt::CaseInsensitive)) {
        try {
            // A leading '+' is removed before Money reads the text; a '-' is left in place.
            const QString digits = t.startsWith(QLatin1Char('+')) ? t.mid(1) : t;
            const qsizetype point = digits.indexOf(QLatin1Char('.'));
            if (point < 0 || digits.size() - point - 1 <= 4) {
                // A trailing point, as in '5.', is dropped before Money reads the text.
                value = ReportValue::ofMoney(Money::fromText(digits.endsWith(QLatin1Char('.')) ? digits.chopped(1)
                                                                                               : digits));
                return true;
            }
        } catch (const Error&) {
        }
    }
    // Exponent forms and longer fractions: '1e3' gives 1000, which ofNumber turns back into Money
    // when it is exact in fixed point.
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (!ok)
        return false;
    value = ReportValue::ofNumber(d);
    return true;
}

namespace {

// ---------------------------------------------------------------- conversions

struct Number {
    bool fixed = false;
    Money money;
    double d = 0;
};

// Reduces any value to a number for arithmetic. Empty values and blank text count as fixed zero,
// booleans as 1 or 0, dates as their day count in a double, and numbers and numeric text as they
// are. A list, or text that does not parse, throws, with what naming the operation in the message.
Number numberOf(const ReportValue& v, const char* what) {
    Number n;
    switch (v.type) {
    case ReportValue::Type::Empty:
        n.fixed = true;
        return n;
    case ReportValue::Type::Boolean:
        n.fixed = true;
        n.money = Money::fromWhole(v.boolean ? 1 : 0);
        n.d = v.boolean ? 1 : 0;
        return n;
    case ReportValue::Type::DateTime:
        n.d = v.number;
        return n;
    case ReportValue::Type::List:
        throw ReportFormulaError(QStringLiteral("a list is not a number"));
    default:
        break;
    }
    if (v.isNumber) {
        n.fixed = v.fixed;
        n.money = v.money;
        n.d = v.number;
        return n;
    }
    if (v.text.trimmed().isEmpty()) {
        n.fixed = true;
        return n;
    }
    ReportValue parsed;
    if (!parseReportNumber(v.text, parsed))
        throw ReportFormulaError(QStringLiteral("'%1' is not a number (%2)").arg(v.text, QLatin1String(what)));
    n.fixed = parsed.fixed;
    n.money = parsed.money;
    n.d = parsed.number;
    return n;
}

// Turns a Number back into a value, going through ofMoney when it is fixed so that its text stays
// canonical.
ReportValue valueOf(const Number& n) {
    return n.fixed ? ReportValue::ofMoney(n.money) : ReportValue::ofNumber(n.d);
}

// Numbers are true when not zero. Text must be true or false in any letter case, or blank for
// false; any other text throws rather than being guessed at.
bool truthOf(const ReportValue& v) {
    switch (v.type) {
    case ReportValue::Type::Boolean:
        return v.boolean;
    case ReportValue::Type::Empty:
        return false;
    default:
        break;
    }
    if (v.isNumber)
        return v.number != 0;
    const QString t = v.text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || t.isEmpty())
        return false;
    throw ReportFormulaError(QStringLiteral("'%1' is not True or False").arg(v.text));
}

// Truncates toward zero, so 2.9 gives 2 and -2.9 gives -2. The 9.2e18 bound keeps the cast inside
// the qint64 range, whose limit is about 9.22e18.
qint64 integerOf(const ReportValue& v, const char* what) {
    const Number n = numberOf(v, what);
    const double d = n.fixed ? n.money.toDouble() : n.d;
    if (!std::isfinite(d) || std::fabs(d) > 9.2e18)
        throw ReportFormulaError(QStringLiteral("the number is too large (%1)").arg(QLatin1String(what)));
    return qint64(std::trunc(d));
}

// Applies an operator to two numbers, in fixed point while the result stays exact.
ReportValue arithmetic(const QString& op, const ReportValue& a, const ReportValue& b) {
    const Number x = numberOf(a, "arithmetic");
    const Number y = numberOf(b, "arithmetic");
    // + and - stay in Money only when both sides are fixed. For *, one fixed side is enough, since
    // Money multiplied by a double yields Money.
    const bool fixed = x.fixed && y.fixed;
    try {
        if (op == QLatin1String("+")) {
            if (fixed)
                return ReportValue::ofMoney(x.money + y.money);
            return ReportValue::ofNumber(x.d + y.d);
        }
        if (op == QLatin1String("-")) {
            if (fixed)
                return ReportValue::ofMoney(x.money - y.money);
            return ReportValue::ofNumber(x.d - y.d);
        }
        if (op == QLatin1String("*")) {
            if (x.fixed && y.fixed)
                return ReportValue::ofMoney(x.money * y.money.toDouble());
            if (x.fixed)
                return ReportValue::ofMoney(x.money * y.d);
            if (y.fixed)
                return ReportValue::ofMoney(y.money * x.d);
            return ReportValue::ofNumber(x.d * y.d);
        }
    } catch (const Error&) {
        // Any Error from the Money operations above, whether +, - or *, makes the result be
        // recomputed in doubles instead of failing the formula.
        return ReportValue::ofNumber(op == QLatin1String("+")   ? x.d + y.d
                                     : op == QLatin1String("-") ? x.d - y.d
                                                                : x.d * y.d);
    }
    // Zero, in either form, throws before any division.
    if (op == QLatin1String("/")) {
        const double divisor = y.fixed ? y.money.toDouble() : y.d;
        if (divisor == 0)
            throw ReportFormulaError(QStringLiteral("division by zero"));
        // Division stays exact in fixed point only when the unit counts divide evenly: for 6.00 /
        // 2.00 the unit counts are in the ratio 3, which gives Money 3, while 1 / 3 falls through
        // to doubles. The quotient bound matches the 9e14 limit of fixedOf.
        if (fixed && y.money.units() != 0 && x.money.units() % y.money.units() == 0) {
            const qint64 quotient = x.money.units() / y.money.units();
            if (quotient > -900000000000000LL && quotient < 900000000000000LL)
                return ReportValue::ofMoney(Money::fromWhole(quotient));
        }
        return ReportValue::ofNumber((x.fixed ? x.money.toDouble() : x.d) / divisor);
    }
    // Only div and mod reach this point from the evaluator. Both work on truncated integers with
    // C++ division, which truncates toward zero: -7 div 2 is -3 and -7 mod 2 is -1.
    const qint64 i = integerOf(a, "div/mod");
    const qint64 j = integerOf(b, "div/mod");
    if (j == 0)
        throw ReportFormulaError(QStringLiteral("division by zero"));
    if (op == QLatin1String("div"))
        return ReportValue::ofNumber(double(i / j));
    return ReportValue::ofNumber(double(i % j));
}

// Returns a negative, zero or positive result, like QString::compare. Two numeric sides (numbers,
// numeric field text or dates) compare as numbers, in Money when both are fixed. Next, a boolean
// on either side makes both compare by truth, False before True, so True = 5 holds. Anything left
// falls to a case-sensitive comparison of the texts, so the literals '10' and '9' put '10' first.
int compareValues(const ReportValue& a, const ReportValue& b) {
    const bool numeric = (a.isNumber || a.type == ReportValue::Type::Number || a.type == ReportValue::Type::DateTime) &&
                         (b.isNumber || b.type == ReportValue::Type::Number || b.type == ReportValue::Type::DateTime);
    if (numeric) {
        const Number x = numberOf(a, "comparison");
        const Number y = numberOf(b, "comparison");
        if (x.fixed && y.fixed)
            return x.money < y.money ? -1 : (y.money < x.money ? 1 : 0);
        return x.d < y.d ? -1 : (y.d < x.d ? 1 : 0);
    }
    if (a.type == ReportValue::Type::Boolean || b.type == ReportValue::Type::Boolean) {
        const bool x = truthOf(a);
        const bool y = truthOf(b);
        return int(x) - int(y);
    }
    // A number against a text: the text is read as a number when it is one (a blank as zero).
    if (a.isNumber || b.isNumber) {
        // A side counts as a number here if it already is one, is blank (read as fixed zero) or
        // parses. Text like 'abc' leaves both sides to the text comparison below.
        auto asNumber = [](const ReportValue& v, ReportValue& out) {
            if (v.isNumber) {
                out = v;
                return true;
            }
            if (v.text.trimmed().isEmpty()) {
                out = ReportValue::ofMoney(Money());
                return true;
            }
            return parseReportNumber(v.text, out) && out.isNumber;
        };
        ReportValue x;
        ReportValue y;
        if (asNumber(a, x) && asNumber(b, y)) {
            const Number m = numberOf(x, "comparison");
            const Number n = numberOf(y, "comparison");
            if (m.fixed && n.fixed)
                return m.money < n.money ? -1 : (n.money < m.money ? 1 : 0);
            return m.d < n.d ? -1 : (n.d < m.d ? 1 : 0);
        }
    }
    return a.text.compare(b.text);
}

// ---------------------------------------------------------------- parser

class Parser {
public:
    // Holds a reference to the text, so the text must outlive the parser; parseReportFormula keeps
    // its argument alive for the whole parse.
    explicit Parser(const QString& text) : m_text(text) {}

    // Parses one whole expression. Anything left after it, such as the second relation in 1 < 2 <
    // 3, fails with up to 12 characters of the rest.
    std::shared_ptr<ReportFormulaNode> parse() {
        auto node = expression();
        skipBlanks();
        if (m_at < m_text.size())
            fail(QStringLiteral("unexpected '%1'").arg(m_text.mid(m_at, 12)));
        return node;
    }

private:
    const QString& m_text;
    // Index of the next unread character in m_text; every scanner only moves it forward.
    qsizetype m_at = 0;
    // Depth of nested factor calls, kept by the Nesting guard in factor.
    int m_nesting = 0;

    [[noreturn]] void fail(const QString& what) const { throw ReportFormulaError(what); }

    void skipBlanks() {
        while (m_at < m_text.size() && m_text[m_at].isSpace())
            ++m_at;
    }
    QChar peek(qsizetype ahead = 0) const {
        return m_at + ahead < m_text.size() ? m_text[m_at + ahead] : QChar();
    }
    bool isNameStart(QChar c) const { return c.isLetter() || c == QLatin1Char('_'); }
    bool isNamePart(QChar c) const { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

    // A keyword operator at the current place (whole word, any letter case).
    bool word(const char* w) {
        skipBlanks();
        const QLatin1String kw(w);
        if (m_text.mid(m_at, kw.size()).compare(kw, Qt::CaseInsensitive) != 0)
            return false;
        // Whole-word test: 'order' does not match 'or', because the letter after the keyword is
        // part of a name.
        if (m_at + kw.size() < m_text.size() && isNamePart(m_text[m_at + kw.size()]))
            return false;
        m_at += kw.size();
        return true;
    }
    // Exact, case-sensitive match after blanks. It advances only on success, so callers can try
    // several symbols in turn.
    bool symbol(const char* s) {
        skipBlanks();
        const QLatin1String sym(s);
        if (!QStringView(m_text).mid(m_at).startsWith(sym))
            return false;
        m_at += sym.size();
        return true;
    }

    // The node's name is the operator, and args holds the left operand first.
    static std::shared_ptr<ReportFormulaNode> binary(const QString& op, std::shared_ptr<ReportFormulaNode> a,
                                                     std::shared_ptr<ReportFormulaNode> b) {
        auto n = std::make_shared<ReportFormulaNode>();
        n->kind = ReportFormulaNode::Kind::Binary;
        n->name = op;
        n->args = {std::move(a), std::move(b)};
        return n;
    }

    // expression := simple [relation simple]
    std::shared_ptr<ReportFormulaNode> expression() {
        auto left = simple();
        // Two-character relations are tried before '<' and '>', so '<=' is not read as '<'
        // followed by '='. Only one relation is taken, and it sits below + and -, so a + 1 = b
        // compares a + 1 with b.
        static const char* const relations[] = {"<=", ">=", "<>", "=", "<", ">"};
        for (const char* r : relations)
            if (symbol(r))
                return binary(QString::fromLatin1(r), left, simple());
        return left;
    }
    // simple := term {(+ | - | or | xor) term}
    std::shared_ptr<ReportFormulaNode> simple() {
        // Left-associative, so 5 - 2 - 1 builds (5 - 2) - 1 and gives 2. or and xor share this
        // level with + and -. Without parentheses, a = 1 or b = 2 has or bind 1 and b, and the
        // second = is left over and fails the parse.
        auto left = term();
        for (;;) {
            if (symbol("+"))
                left = binary(QStringLiteral("+"), left, term());
            else if (symbol("-"))
                left = binary(QStringLiteral("-"), left, term());
            else if (word("or"))
                left = binary(QStringLiteral("or"), left, term());
            else if (word("xor"))
                left = binary(QStringLiteral("xor"), left, term());
            else
                return left;
        }
    }
    // term := factor {(* | / | div | mod | and) factor}
    std::shared_ptr<ReportFormulaNode> term() {
        // and binds as tightly as * and /, so not a and b is (not a) and b, and a > 0 and b > 0
        // needs parentheses around each comparison.
        auto left = factor();
        for (;;) {
            if (symbol("*"))
                left = binary(QStringLiteral("*"), left, factor());
            else if (symbol("/"))
                left = binary(QStringLiteral("/"), left, factor());
            else if (word("div"))
                left = binary(QStringLiteral("div"), left, factor());
            else if (word("mod"))
                left = binary(QStringLiteral("mod"), left, factor());
            else if (word("and"))
                left = binary(QStringLiteral("and"), left, factor());
            else
                return left;
        }
    }

    // Highest-precedence element. The Nesting guard counts depth on entry and undoes it on every
    // exit, failures included, so input nested past 100 levels fails with a message instead of
    // recursing without end.
    std::shared_ptr<ReportFormulaNode> factor() {
        struct Nesting {
            int& depth;
            explicit Nesting(int& d) : depth(d) { ++depth; }
            ~Nesting() { --depth; }
        } nesting(m_nesting);
        if (m_nesting > 100)
            fail(QStringLiteral("the expression is nested too deeply"));
        skipBlanks();
        if (m_at >= m_text.size())
            fail(QStringLiteral("the expression ends too early"));
        const qsizetype start = m_at;
        const QChar c = peek();
        auto node = std::make_shared<ReportFormulaNode>();
        // A parenthesised expression returns its inner node; no node marks the parentheses.
        if (symbol("(")) {
            node = expression();
            if (!symbol(")"))
                fail(QStringLiteral("a ')' is missing"));
            return node;
        }
        // Signs bind tighter than *, so -a * b is (-a) * b. start was taken after skipBlanks, so
        // the character there is the sign itself.
        if (symbol("-") || symbol("+")) {
            node->kind = ReportFormulaNode::Kind::Unary;
            node->name = m_text.mid(start, 1);
            node->args = {factor()};
            return node;
        }
        // not applies to a single factor, so not a = b compares (not a) with b.
        if (word("not")) {
            node->kind = ReportFormulaNode::Kind::Unary;
            node->name = QStringLiteral("not");
            node->args = {factor()};
            return node;
        }
        // '#' also starts a text, for the character-code form that stringLiteral reads.
        if (c == QLatin1Char('\'') || c == QLatin1Char('#'))
            return stringLiteral();
        // '.5' counts as a number, but '.' alone does not.
        if (c.isDigit() || (c == QLatin1Char('.') && peek(1).isDigit()))
            return numberLiteral();
        // A '<' in operand position opens a reference; as an operator, expression has already
        // taken it.
        if (c == QLatin1Char('<'))
            return reference();
        // A [a, b] list literal, evaluated to a List value; Format takes its arguments this way,
        // and [] gives an empty list.
        if (c == QLatin1Char('[')) {
            ++m_at;
            node->kind = ReportFormulaNode::Kind::List;
            if (!symbol("]")) {
                do
                    node->args.append(expression());
                while (symbol(","));
                if (!symbol("]"))
                    fail(QStringLiteral("a ']' is missing"));
            }
            return node;
        }
        if (isNameStart(c))
            return nameOrCall();
        fail(QStringLiteral("unexpected '%1'").arg(m_text.mid(m_at, 12)));
    }

    // 'text' with '' for a quote, and #13-style characters joined to it.
    std::shared_ptr<ReportFormulaNode> stringLiteral() {
        // Pieces join until something else follows, so 'It''s'#65 reads as It's followed by A.
        QString out;
        for (;;) {
            if (peek() == QLatin1Char('\'')) {
                ++m_at;
                for (;;) {
                    if (m_at >= m_text.size())
                        fail(QStringLiteral("a text is not closed"));
                    if (m_text[m_at] == QLatin1Char('\'')) {
                        // A doubled quote inside the text is one quote, not the end of the text.
                        if (peek(1) == QLatin1Char('\'')) {
                            out += QLatin1Char('\'');
                            m_at += 2;
                            continue;
                        }
                        ++m_at;
                        break;
                    }
                    out += m_text[m_at++];
                }
            } else if (peek() == QLatin1Char('#') && peek(1).isDigit()) {
                ++m_at;
                const qsizetype from = m_at;
                while (peek().isDigit())
                    ++m_at;
                out += QChar(m_text.mid(from, m_at - from).toUShort());
            } else {
                break;
            }
        }
        auto node = std::make_shared<ReportFormulaNode>();
        node->literal = ReportValue::ofText(out);
        return node;
    }

    // Scans digits, then a fraction only when a digit follows the point, then an exponent only
    // when digits follow it, and lets parseReportNumber choose fixed or double. No comma is
    // scanned, so 1,000 inside a formula is 1 followed by a comma, and in '2.' the point is left
    // unread.
    std::shared_ptr<ReportFormulaNode> numberLiteral() {
        const qsizetype from = m_at;
        while (peek().isDigit())
            ++m_at;
        if (peek() == QLatin1Char('.') && peek(1).isDigit()) {
            ++m_at;
            while (peek().isDigit())
                ++m_at;
        }
        if ((peek() == QLatin1Char('e') || peek() == QLatin1Char('E')) &&
            (peek(1).isDigit() || ((peek(1) == QLatin1Char('-') || peek(1) == QLatin1Char('+')) && peek(2).isDigit()))) {
            m_at += 2;
            while (peek().isDigit())
                ++m_at;
        }
        auto node = std::make_shared<ReportFormulaNode>();
        if (!parseReportNumber(m_text.mid(from, m_at - from), node->literal))
            fail(QStringLiteral("'%1' is not a number").arg(m_text.mid(from, m_at - from)));
        node->literal.text = node->literal.fixed ? node->literal.money.toText() : node->literal.text;
        return node;
    }

    // <data set."field"> or <variable>: the angle brackets hold a name as it is written.
    std::shared_ptr<ReportFormulaNode> reference() {
        ++m_at; // <
        const qsizetype from = m_at;
        bool inQuote = false;
        // A '>' inside double quotes belongs to the field name, so <Set."a>b"> reads the field
        // a>b.
        while (m_at < m_text.size()) {
            const QChar ch = m_text[m_at];
            if (ch == QLatin1Char('"'))
                inQuote = !inQuote;
            else if (ch == QLatin1Char('>') && !inQuote)
                break;
            ++m_at;
        }
        // Running out of text without a closing '>' fails here.
        if (m_at >= m_text.size())
            fail(QStringLiteral("a '>' is missing"));
        const QString inside = m_text.mid(from, m_at - from).trimmed();
        ++m_at; // >
        return referenceNode(inside);
    }

    // The lazy group takes the shortest name before a dot that is followed by a quoted name ending
    // the text. Set . "Total" becomes field Total of Set, blanks around the dot allowed. Anything
    // else, such as Page#, stays a Name with the text as written.
    static std::shared_ptr<ReportFormulaNode> referenceNode(const QString& inside) {
        static const QRegularExpression fieldRe(QStringLiteral("^(.+?)\\s*\\.\\s*\"([^\"]*)\"$"));
        auto node = std::make_shared<ReportFormulaNode>();
        const QRegularExpressionMatch m = fieldRe.match(inside);
        if (m.hasMatch()) {
            node->kind = ReportFormulaNode::Kind::Field;
            node->name = m.captured(1).trimmed();
            node->field = m.captured(2);
        } else {
            node->kind = ReportFormulaNode::Kind::Name;
            node->name = inside;
        }
        return node;
    }

    // Reads an identifier, allowing one trailing '#', then chooses among a field, a dotted name, a
    // True or False literal, a plain Name and a call. Call names are lowercased, so function names
    // match in any letter case, while Name nodes keep their case for the context.
    std::shared_ptr<ReportFormulaNode> nameOrCall() {
        const qsizetype from = m_at;
        while (m_at < m_text.size() && isNamePart(m_text[m_at]))
            ++m_at;
        if (peek() == QLatin1Char('#'))
            ++m_at; // Page#, Line#, TotalPages#
        QString name = m_text.mid(from, m_at - from);
        // Data set."field" written without the angle brackets; a data set name may hold blanks.
        {
            qsizetype look = m_at;
            while (look < m_text.size() && m_text[look].isSpace())
                ++look;
            // Only a dot followed by a quoted name makes a field, and an unclosed quote fails
            // rather than running to the end of the text.
            if (look < m_text.size() && m_text[look] == QLatin1Char('.')) {
                qsizetype q = look + 1;
                while (q < m_text.size() && m_text[q].isSpace())
                    ++q;
                if (q < m_text.size() && m_text[q] == QLatin1Char('"')) {
                    const qsizetype close = m_text.indexOf(QLatin1Char('"'), q + 1);
                    if (close < 0)
                        fail(QStringLiteral("a field name is not closed"));
                    auto node = std::make_shared<ReportFormulaNode>();
                    node->kind = ReportFormulaNode::Kind::Field;
                    node->name = name;
                    node->field = m_text.mid(q + 1, close - q - 1);
                    m_at = close + 1;
                    return node;
                }
                // Object.Property and the like: kept whole as a name, which is reported as not read.
                qsizetype end = look + 1;
                while (end < m_text.size() && (isNamePart(m_text[end]) || m_text[end] == QLatin1Char('.')))
                    ++end;
                name = m_text.mid(from, end - from);
                m_at = end;
            }
        }
        auto node = std::make_shared<ReportFormulaNode>();
        // True and False are checked only after the dotted names, in any letter case, so True.x
        // stays a name.
        if (name.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
            node->literal = ReportValue::ofBoolean(true);
            return node;
        }
        if (name.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
            node->literal = ReportValue::ofBoolean(false);
            return node;
        }
        // A name not followed by '(' is a variable, passed as written to the context's name
        // lookup.
        if (!symbol("(")) {
            node->kind = ReportFormulaNode::Kind::Name;
            node->name = name;
            return node;
        }
        node->kind = ReportFormulaNode::Kind::Call;
        node->name = name.toLower();
        const bool aggregate = QStringList{QStringLiteral("sum"), QStringLiteral("count"), QStringLiteral("avg"),
                                           QStringLiteral("min"), QStringLiteral("max")}
                                   .contains(node->name);
        // Aggregates get their own argument rules; from lets them keep the call's source text.
        if (aggregate)
            return aggregateCall(node, from);
        // Empty parentheses give a call with no arguments, as Now() needs.
        if (!symbol(")")) {
            do
                node->args.append(expression());
            while (symbol(","));
            if (!symbol(")"))
                fail(QStringLiteral("a ')' is missing after the arguments of %1").arg(name));
        }
        return node;
    }

    // SUM(expression [, band [, flags]]), COUNT(band [, flags]); MIN and MAX of two plain
    // values without a band are the ordinary functions.
    std::shared_ptr<ReportFormulaNode> aggregateCall(std::shared_ptr<ReportFormulaNode> node, qsizetype from) {
        // Arguments are parsed as full expressions first and only then checked by shape. COUNT
        // takes an optional band and flags; the others take an expression with an optional band
        // and flags.
        node->kind = ReportFormulaNode::Kind::Aggregate;
        QList<std::shared_ptr<ReportFormulaNode>> args;
        if (!symbol(")")) {
            do
                args.append(expression());
            while (symbol(","));
            if (!symbol(")"))
                fail(QStringLiteral("a ')' is missing after the arguments of %1").arg(node->name.toUpper()));
        }
        // The call as written, with blanks trimmed and each run of blanks squeezed to one; the
        // messages below name the aggregate by it.
        node->source = m_text.mid(from, m_at - from).simplified();
        // A band must parse as a Name node, written bare or in angle brackets without a field.
        auto bandName = [&](const std::shared_ptr<ReportFormulaNode>& a) {
            if (a->kind != ReportFormulaNode::Kind::Name)
                fail(QStringLiteral("%1 names no band").arg(node->source));
            return a->name;
        };
        // Flags must be a number literal. -1 parses as a unary minus node, so it is refused, and
        // 2.7 becomes 2 through int().
        auto flagsOf = [&](const std::shared_ptr<ReportFormulaNode>& a) {
            if (a->kind != ReportFormulaNode::Kind::Literal || !a->literal.isNumber)
                fail(QStringLiteral("the flags of %1 are not a number").arg(node->source));
            return int(a->literal.number);
        };
        if (node->name == QLatin1String("count")) {
            if (args.size() > 2)
                fail(QStringLiteral("too many arguments: %1").arg(node->source));
            if (!args.isEmpty())
                node->band = bandName(args[0]);
            if (args.size() > 1)
                node->flags = flagsOf(args[1]);
            return node;
        }
        if (args.isEmpty() || args.size() > 3)
            fail(QStringLiteral("wrong arguments: %1").arg(node->source));
        // With two arguments, MIN or MAX is an aggregate only when the second is a Name that can
        // be a band. Max(<x>, 0) is the plain function, while Max(<x>, Band1) is the aggregate of
        // <x> over Band1.
        if ((node->name == QLatin1String("min") || node->name == QLatin1String("max")) && args.size() == 2 &&
            args[1]->kind != ReportFormulaNode::Kind::Name) {
            node->kind = ReportFormulaNode::Kind::Call; // Min(a, b)
            node->args = args;
            return node;
        }
        // Band and flags move to their own fields, so args holds just the expression to total.
        node->args = {args[0]};
        if (args.size() > 1)
            node->band = bandName(args[1]);
        if (args.size() > 2)
            node->flags = flagsOf(args[2]);
        return node;
    }
};

// ---------------------------------------------------------------- functions

void needArguments(const ReportFormulaNode& call, int least, int most) {
    // For example, Copy with two arguments reports 'copy takes 3 arguments, not 2', and a range
    // reads as '1 to 2'.
    const int n = int(call.args.size());
    if (n < least || n > most)
        throw ReportFormulaError(QStringLiteral("%1 takes %2 arguments, not %3")
                                     .arg(call.name)
                                     .arg(least == most ? QString::number(least)
                                                        : QStringLiteral("%1 to %2").arg(least).arg(most))
                                     .arg(n));
}

// Dates are returned as they are, and numbers are read as day counts from dateBase. Text is tried
// as ISO first and then as year/month/day with an optional time. Years below 1700 are read in the
// Jalali calendar and the rest in Qt's default Gregorian one. A day the chosen calendar lacks
// gives an invalid moment, which throws.
QDateTime dateTimeOf(const ReportValue& v) {
    if (v.type == ReportValue::Type::DateTime)
        return v.dateTime;
    if (v.isNumber || v.type == ReportValue::Type::Number)
        return dateTimeOfDays(v.number);
    const QString t = v.text.trimmed();
    QDateTime at = QDateTime::fromString(t, Qt::ISODate);
    if (!at.isValid()) {
        // Dates the server sends in the clinics' calendar: 1402/02/31 [17:09[:32]].
        static const QRegularExpression re(
            QStringLiteral("^(\\d{4})[/-](\\d{1,2})[/-](\\d{1,2})(?:[ T](\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?$"));
        const QRegularExpressionMatch m = re.match(t);
        if (m.hasMatch()) {
            const int year = m.captured(1).toInt();
            const QCalendar calendar = year < 1700 ? QCalendar(QCalendar::System::Jalali) : QCalendar();
            const QDate day(year, m.captured(2).toInt(), m.captured(3).toInt(), calendar);
            // Missing time parts capture as empty and toInt gives 0 for them, so a bare date means
            // midnight.
            at = QDateTime(day, QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt()));
        }
    }
    if (!at.isValid())
        throw ReportFormulaError(QStringLiteral("'%1' is not a date").arg(v.text));
    return at;
}

double roundHalfEven(double d) {
    // Round, as the designer's script does it: halves to the even neighbour.
    const double r = std::round(d);
    // 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2 through 2 * round(d / 2); a value without an
    // exact half goes to std::round.
    if (std::fabs(d - std::trunc(d)) == 0.5)
        return 2.0 * std::round(d / 2.0);
    return r;
}

// Runs a built-in function on arguments that are already evaluated, chosen by the lowercased name
// from the parser. iif never arrives here, since the evaluator handles it lazily. Text arguments
// are each value's text, so a number passes its canonical form. An unknown name throws.
ReportValue callFunction(const ReportFormulaNode& call, const QList<ReportValue>& a, ReportFormulaContext& context) {
    const QString& f = call.name;
    auto text = [&](int i) { return a[i].text; };
    if (f == QLatin1String("formatfloat")) {
        needArguments(call, 2, 2);
        const Number n = numberOf(a[1], "FormatFloat");
        return ReportValue::ofText(formatReportFloat(n.fixed ? n.money.toDouble() : n.d, text(0)));
    }
    if (f == QLatin1String("formatdatetime")) {
        needArguments(call, 2, 2);
        return ReportValue::ofText(formatReportDateTime(dateTimeOf(a[1]), text(0)));
    }
    if (f == QLatin1String("format")) {
        needArguments(call, 1, 2);
        QList<ReportValue> args;
        if (a.size() > 1)
            args = a[1].type == ReportValue::Type::List ? a[1].items : QList<ReportValue>{a[1]};
        return ReportValue::ofText(formatReportText(text(0), args));
    }
    if (f == QLatin1String("copy")) {
        needArguments(call, 3, 3);
        // Copy counts from 1, so Copy('abcdef', 2, 3) gives 'bcd'; a start below 1 counts as 1 and
        // a negative count as 0.
        const qint64 from = std::max<qint64>(1, integerOf(a[1], "Copy"));
        const qint64 count = std::max<qint64>(0, integerOf(a[2], "Copy"));
        return ReportValue::ofText(text(0).mid(from - 1, count));
    }
    if (f == QLatin1String("length")) {
        needArguments(call, 1, 1);
        // Length counts the UTF-16 code units of the text and returns them as a fixed whole
        // number.
        return ReportValue::ofMoney(Money::fromWhole(text(0).size()));
    }
    if (f == QLatin1String("trim")) {
        needArguments(call, 1, 1);
        return ReportValue::ofText(text(0).trimmed());
    }
    if (f == QLatin1String("uppercase")) {
        needArguments(call, 1, 1);
        return ReportValue::ofText(text(0).toUpper());
    }
    if (f == QLatin1String("lowercase")) {
        needArguments(call, 1, 1);
        return ReportValue::ofText(text(0).toLower());
    }
    if (f == QLatin1String("inttostr")) {
        needArguments(call, 1, 1);
        // IntToStr truncates, so 2.9 prints 2.
        return ReportValue::ofText(QString::number(integerOf(a[0], "IntToStr")));
    }
    if (f == QLatin1String("floattostr")) {
        needArguments(call, 1, 1);
        // FloatToStr gives the canonical text: the Money text for exact values and doubleText
        // otherwise.
        return ReportValue::ofText(valueOf(numberOf(a[0], "FloatToStr")).text);
    }
    if (f == QLatin1String("strtoint")) {
        needArguments(call, 1, 1);
        bool ok = false;
        // StrToInt accepts only a plain whole number, so '1,000' or '2.5' throws.
        const qint64 n = text(0).trimmed().toLongLong(&ok);
        if (!ok)
            throw ReportFormulaError(QStringLiteral("'%1' is not a whole number (StrToInt)").arg(text(0)));
        return ReportValue::ofNumber(double(n));
    }
    if (f == QLatin1String("strtofloat")) {
        needArguments(call, 1, 1);
        ReportValue n;
        // StrToFloat uses the same reader as field text, commas and exponents included.
        if (!parseReportNumber(text(0), n))
            throw ReportFormulaError(QStringLiteral("'%1' is not a number (StrToFloat)").arg(text(0)));
        n.text = n.fixed ? n.money.toText() : n.text;
        return n;
    }
    if (f == QLatin1String("round") || f == QLatin1String("trunc") || f == QLatin1String("abs") ||
        f == QLatin1String("frac")) {
        needArguments(call, 1, 1);
        // Trunc and Round always go through ofNumber, which makes whole results fixed Money again.
        const Number n = numberOf(a[0], "arithmetic");
        const double d = n.fixed ? n.money.toDouble() : n.d;
        if (f == QLatin1String("abs"))
            return n.fixed ? ReportValue::ofMoney(n.money < Money() ? -n.money : n.money)
                           : ReportValue::ofNumber(std::fabs(d));
        if (f == QLatin1String("trunc"))
            return ReportValue::ofNumber(std::trunc(d));
        if (f == QLatin1String("frac"))
            return n.fixed ? ReportValue::ofMoney(Money::fromUnits(n.money.units() % Money::unitsPerWhole))
                           : ReportValue::ofNumber(d - std::trunc(d));
        return ReportValue::ofNumber(roundHalfEven(d));
    }
    if (f == QLatin1String("min") || f == QLatin1String("max")) {
        needArguments(call, 2, 2);
        const int c = compareValues(a[0], a[1]);
        // Ties return the first argument for Min and the second for Max; the winner keeps its own
        // type and text.
        return (f == QLatin1String("min")) == (c <= 0) ? a[0] : a[1];
    }
    if (f == QLatin1String("datetostr")) {
        needArguments(call, 1, 1);
        // DateToStr uses the same yyyy/mm/dd pattern as the dates that date + days builds.
        return ReportValue::ofText(formatReportDateTime(dateTimeOf(a[0]), QStringLiteral("yyyy/mm/dd")));
    }
    if (f == QLatin1String("timetostr")) {
        needArguments(call, 1, 1);
        // TimeToStr uses Qt's own format: a 24-hour clock with seconds.
        return ReportValue::ofText(dateTimeOf(a[0]).time().toString(QStringLiteral("HH:mm:ss")));
    }
    if (f == QLatin1String("now") || f == QLatin1String("date") || f == QLatin1String("time")) {
        needArguments(call, 0, 0);
        // Now, Date and Time take no arguments; their values come from the context, which is asked
        // by the function's lowercased name.
        return context.name(call.name);
    }
    throw ReportFormulaError(QStringLiteral("the function %1 is not known").arg(call.name));
}

ReportValue evaluateNode(const ReportFormulaNode& node, ReportFormulaContext& context, int depth);

// Each child is evaluated one level deeper, which feeds the depth limit in evaluateNode.
ReportValue evaluateArg(const ReportFormulaNode& node, int i, ReportFormulaContext& context, int depth) {
    return evaluateNode(*node.args[i], context, depth + 1);
}

ReportValue evaluateNode(const ReportFormulaNode& node, ReportFormulaContext& context, int depth) {
    // The walk is recursive and throws beyond 200 levels.
    if (depth > 200)
        throw ReportFormulaError(QStringLiteral("the expression is nested too deeply"));
    using Kind = ReportFormulaNode::Kind;
    switch (node.kind) {
    case Kind::Literal:
        return node.literal;
    case Kind::Field:
        return context.field(node.name, node.field);
    case Kind::Name:
        return context.name(node.name);
    case Kind::Aggregate:
        // Aggregates are not evaluated here; the context answers for the whole node, band and
        // flags included.
        return context.aggregate(node);
    case Kind::List: {
        ReportValue v;
        v.type = ReportValue::Type::List;
        for (int i = 0; i < node.args.size(); ++i)
            v.items.append(evaluateArg(node, i, context, depth));
        return v;
    }
    case Kind::Unary: {
        const ReportValue v = evaluateArg(node, 0, context, depth);
        // not is logical for booleans and text, and a bitwise complement for numbers, so not 5
        // gives -6.
        if (node.name == QLatin1String("not"))
            return v.type == ReportValue::Type::Boolean || !v.isNumber
                       ? ReportValue::ofBoolean(!truthOf(v))
                       : ReportValue::ofNumber(double(~integerOf(v, "not")));
        // Unary plus turns numeric text into a number, so +'12' gives 12; for other text it
        // throws.
        if (node.name == QLatin1String("+"))
            return valueOf(numberOf(v, "arithmetic"));
        // Negation is computed as 0 - v, so fixed values stay fixed.
        return arithmetic(QStringLiteral("-"), ReportValue::ofMoney(Money()), v);
    }
    case Kind::Binary: {
        const QString& op = node.name;
        // For a boolean or non-numeric left side, and, or and xor are logical and short-circuit,
        // so False and x never evaluates x. Numeric sides, numeric field text included, combine
        // bitwise: 6 and 3 is 2, 6 or 3 is 7, and 6 xor 3 is 5.
        if (op == QLatin1String("and") || op == QLatin1String("or") || op == QLatin1String("xor")) {
            const ReportValue x = evaluateArg(node, 0, context, depth);
            if (x.type == ReportValue::Type::Boolean || !x.isNumber) {
                const bool left = truthOf(x);
                if (op == QLatin1String("and") && !left)
                    return ReportValue::ofBoolean(false);
                if (op == QLatin1String("or") && left)
                    return ReportValue::ofBoolean(true);
                const bool right = truthOf(evaluateArg(node, 1, context, depth));
                return ReportValue::ofBoolean(op == QLatin1String("xor") ? left != right : right);
            }
            const qint64 i = integerOf(x, op.toLatin1().constData());
            const qint64 j = integerOf(evaluateArg(node, 1, context, depth), op.toLatin1().constData());
            return ReportValue::ofNumber(
                double(op == QLatin1String("and") ? (i & j) : op == QLatin1String("or") ? (i | j) : (i ^ j)));
        }
        const ReportValue a = evaluateArg(node, 0, context, depth);
        const ReportValue b = evaluateArg(node, 1, context, depth);
        if (op == QLatin1String("+")) {
            // Texts join; numbers (a numeric field's text included) add.
            const bool numeric = (a.isNumber || a.type == ReportValue::Type::Empty) &&
                                 (b.isNumber || b.type == ReportValue::Type::Empty) &&
                                 !(a.type == ReportValue::Type::Empty && b.type == ReportValue::Type::Empty);
            if (!numeric && a.type != ReportValue::Type::DateTime)
                return ReportValue::ofText(a.text + b.text);
            // A date plus days stays a date: adding 1.5 moves it a day and twelve hours, and its
            // text is reformatted as yyyy/mm/dd. Subtracting two dates goes through arithmetic on
            // their day counts and gives a plain number of days.
            if (a.type == ReportValue::Type::DateTime) {
                const Number days = numberOf(b, "arithmetic");
                const QDateTime at = dateTimeOfDays(a.number + (days.fixed ? days.money.toDouble() : days.d));
                return ReportValue::ofDateTime(at, formatReportDateTime(at, QStringLiteral("yyyy/mm/dd")));
            }
            return arithmetic(op, a, b);
        }
        if (op == QLatin1String("=") || op == QLatin1String("<>") || op == QLatin1String("<") ||
            op == QLatin1String(">") || op == QLatin1String("<=") || op == QLatin1String(">=")) {
            // All six relations read one compareValues result.
            const int c = compareValues(a, b);
            const bool r = op == QLatin1String("=")    ? c == 0
                           : op == QLatin1String("<>") ? c != 0
                           : op == QLatin1String("<")  ? c < 0
                           : op == QLatin1String(">")  ? c > 0
                           : op == QLatin1String("<=") ? c <= 0
                                                       : c >= 0;
            return ReportValue::ofBoolean(r);
        }
        return arithmetic(op, a, b);
    }
    case Kind::Call: {
        // Only the chosen branch of iif is evaluated, so iif(<x> = 0, 0, 1 / <x>) never divides by
        // zero.
        if (node.name == QLatin1String("iif")) {
            needArguments(node, 3, 3);
            return truthOf(evaluateArg(node, 0, context, depth)) ? evaluateArg(node, 1, context, depth)
                                                                 : evaluateArg(node, 2, context, depth);
        }
        QList<ReportValue> args;
        for (int i = 0; i < node.args.size(); ++i)
            args.append(evaluateArg(node, i, context, depth));
        return callFunction(node, args, context);
    }
    }
    return {};
}

// Collects aggregate nodes in left-to-right order without looking inside them, so an aggregate
// nested in another's expression is not listed on its own.
void collectAggregates(const ReportFormulaNode& node, QList<const ReportFormulaNode*>& out) {
    if (node.kind == ReportFormulaNode::Kind::Aggregate) {
        out.append(&node);
        return;
    }
    for (const auto& a : node.args)
        collectAggregates(*a, out);
}

} // namespace

ReportFormulaPtr parseReportFormula(const QString& text) {
    // Blank text is refused before parsing, with its own message.
    if (text.trimmed().isEmpty())
        throw ReportFormulaError(QStringLiteral("the expression is empty"));
    return Parser(text).parse();
}

// The pointers point into the given tree, so they are valid only as long as that tree lives.
QList<const ReportFormulaNode*> reportAggregates(const ReportFormulaNode& node) {
    QList<const ReportFormulaNode*> out;
    collectAggregates(node, out);
    return out;
}

ReportValue evaluateReportFormula(const ReportFormulaNode& node, ReportFormulaContext& context) {
    // The walk starts at depth 0; the context's answers decide field, name and aggregate values.
    return evaluateNode(node, context, 0);
}

const QStringList& reportFunctionNames() {
    // All names are lowercase, matching the parser's lowercasing of call names.
    static const QStringList names = {
        QStringLiteral("iif"),       QStringLiteral("formatfloat"), QStringLiteral("formatdatetime"),
        QStringLiteral("format"),    QStringLiteral("copy"),        QStringLiteral("length"),
        QStringLiteral("trim"),      QStringLiteral("uppercase"),   QStringLiteral("lowercase"),
        QStringLiteral("inttostr"),  QStringLiteral("strtoint"),    QStringLiteral("floattostr"),
        QStringLiteral("strtofloat"), QStringLiteral("round"),      QStringLiteral("trunc"),
        QStringLiteral("abs"),       QStringLiteral("frac"),        QStringLiteral("datetostr"),
        QStringLiteral("timetostr"), QStringLiteral("now"),         QStringLiteral("min"),
        QStringLiteral("max")};
    return names;
}

// Expands %-specifications in the pattern with the given values. %% gives a single %, and each
// spec reads [index:][-][width][.precision]type, with the type in any letter case. Arguments are
// taken in order; an index jumps to that argument and later specs continue after it, so '%1:s %s'
// with a, b, c gives 'b c'.
QString formatReportText(const QString& pattern, const QList<ReportValue>& args) {
    QString out;
    int next = 0;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c != QLatin1Char('%')) {
            out += c;
            continue;
        }
        if (i + 1 < pattern.size() && pattern[i + 1] == QLatin1Char('%')) {
            out += QLatin1Char('%');
            ++i;
            continue;
        }
        static const QRegularExpression spec(QStringLiteral("^%(?:(\\d+):)?(-)?(\\d+)?(?:\\.(\\d+))?([dusefgnmxDUSEFGNMX])"));
        const QRegularExpressionMatch m = spec.match(QStringView(pattern).mid(i));
        // A % with no valid spec after it throws.
        if (!m.hasMatch())
            throw ReportFormulaError(QStringLiteral("the format '%1' is not read").arg(pattern));
        if (!m.captured(1).isEmpty())
            next = m.captured(1).toInt();
        // Running out of arguments throws.
        if (next >= args.size())
            throw ReportFormulaError(QStringLiteral("the format '%1' has too few arguments").arg(pattern));
        const ReportValue& v = args[next++];
        const bool left = !m.captured(2).isEmpty();
        const int width = m.captured(3).toInt();
        const bool hasPrecision = !m.captured(4).isEmpty();
        const int precision = m.captured(4).toInt();
        const QChar type = m.captured(5).at(0).toLower();
        QString piece;
        switch (type.unicode()) {
        case 'd':
        case 'u': {
            // Integers print by absolute value so that the precision pads digits before the sign
            // is added: %.3d of -5 gives -005.
            piece = QString::number(std::llabs(integerOf(v, "Format")));
            if (hasPrecision && piece.size() < precision)
                piece.prepend(QString(precision - piece.size(), QLatin1Char('0')));
            if (integerOf(v, "Format") < 0)
                piece.prepend(QLatin1Char('-'));
            break;
        }
        case 'x':
            // Hex takes the whole truncated integer, in upper case.
            piece = QString::number(integerOf(v, "Format"), 16).toUpper();
            break;
        case 's':
            // Precision cuts text, so %.2s of 'abcd' gives 'ab'.
            piece = hasPrecision ? v.text.left(precision) : v.text;
            break;
        default: {
            const Number n = numberOf(v, "Format");
            const double d = n.fixed ? n.money.toDouble() : n.d;
            // The fixed forms default to two decimals: %f of 3 uses the pattern 0.00, and %n and
            // %m both use #,##0.00 through formatReportFloat. %e defaults to 15 digits in upper
            // case, and %g uses doubleText.
            const int p = hasPrecision ? precision : 2;
            if (type == QLatin1Char('e'))
                piece = QString::number(d, 'e', hasPrecision ? precision : 15).toUpper();
            else if (type == QLatin1Char('g'))
                piece = doubleText(d);
            else
                piece = formatReportFloat(d, (type == QLatin1Char('f') ? QStringLiteral("0") : QStringLiteral("#,##0")) +
                                                 (p > 0 ? QStringLiteral(".") + QString(p, QLatin1Char('0')) : QString()));
        }
        }
        // Width only pads with spaces, on the left or right by the '-' flag, and never cuts a
        // longer piece.
        if (piece.size() < width)
            piece = left ? piece.leftJustified(width) : piece.rightJustified(width);
        out += piece;
        // Skips the rest of the spec; the loop's ++i then moves past its last character.
        i += m.capturedLength(0) - 1;
    }
    return out;
}

} // namespace kv
