/*
 * Turns Money to and from decimal text and does its arithmetic on the count of ten-thousandths,
 * with every overflow raising kv::Error. Sums and differences use the compiler's checked builtins.
 * Products with a double first read the factor as an integer mantissa and a power of ten from its
 * shortest printed form. They then multiply in 128 bits, scale by that power with half-away or
 * half-even rounding and narrow back to 64 bits. fromText builds the amount in a 128-bit
 * accumulator.
 */
#include "core/base/money.h"

#include "core/base/errors.h"
#include "core/base/text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace kv {

namespace {

__extension__ typedef __int128 Int128;
__extension__ typedef unsigned __int128 UInt128;

constexpr int decimalsKept = 4;

[[noreturn]] void outOfRange() {
    throw Error(QStringLiteral("The amount is out of range."));
}

// Negating in unsigned arithmetic keeps the smallest qint64 exact: -2^63 gives 2^63, which a
// signed negation could not hold.
quint64 magnitude(qint64 v) {
    return v < 0 ? quint64(0) - quint64(v) : quint64(v);
}

Int128 powerOfTen(int n) {
    Int128 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

enum class Rounding { HalfAwayFromZero, HalfEven };

// Divides and rounds halves away from zero, or to the even quotient.
Int128 divideRounded(Int128 value, Int128 divisor, Rounding rounding = Rounding::HalfAwayFromZero) {
    // Rounds the magnitude so negative values mirror positive ones: with divisor 10, 25 gives 3
    // half away and 2 half even, 35 gives 4 both ways, -25 gives -3 or -2.
    const bool negative = value < 0;
    const UInt128 mag = negative ? UInt128(0) - UInt128(value) : UInt128(value);
    UInt128 q = mag / UInt128(divisor);
    const UInt128 twice = (mag % UInt128(divisor)) * 2;
    if (twice > UInt128(divisor) ||
        (twice == UInt128(divisor) && (rounding == Rounding::HalfAwayFromZero || (q % 2) != 0)))
        ++q;
    return negative ? -Int128(q) : Int128(q);
}

qint64 checkedUnits(Int128 v) {
    if (v > std::numeric_limits<qint64>::max() || v < std::numeric_limits<qint64>::min())
        outOfRange();
    return qint64(v);
}

// The factor as an integer mantissa times a power of ten, taken from its
// shortest decimal form so that 0.09 counts as exactly nine hundredths.
void decimalFactor(double factor, qint64& mantissa, int& exponent) {
    if (!std::isfinite(factor))
        throw Error(QStringLiteral("The factor is not a finite number."));
    char buf[64];
    // Scientific format without a precision gives the shortest text that reads back as the same
    // double, at most 17 significant digits, so the mantissa fits in 64 bits; 0.09 prints as
    // 9e-02.
    const auto res = std::to_chars(buf, buf + sizeof buf, factor, std::chars_format::scientific);
    const std::string_view s(buf, res.ptr - buf);
    const auto e = s.find('e');
    bool negative = false;
    qint64 m = 0;
    int fractionDigits = 0;
    bool afterPoint = false;
    for (char c : s.substr(0, e)) {
        if (c == '-')
            negative = true;
        else if (c == '.')
            afterPoint = true;
        else {
            m = m * 10 + (c - '0');
            if (afterPoint)
                ++fractionDigits;
        }
    }
    mantissa = negative ? -m : m;
    // Each digit after the point lowers the exponent by one: 1.25e+00 gives mantissa 125 and
    // exponent 0 - 2 = -2.
    exponent = std::atoi(std::string(s.substr(e + 1)).c_str()) - fractionDigits;
}

Money scaled(qint64 units, double factor, int extraDecimals, Rounding rounding = Rounding::HalfAwayFromZero) {
    qint64 mantissa = 0;
    int exponent = 0;
    decimalFactor(factor, mantissa, exponent);
    // For percentOf, 8 per cent of 12.5 (125000 units) becomes mantissa 8, exponent -2: 8 × 125000
    // / 100 = 10000 units, 1.0.
    exponent -= extraDecimals;
    // Checked before the range tests, so zero times any finite factor, however large, is zero
    // rather than an error.
    if (units == 0 || mantissa == 0)
        return Money();
    // |units × mantissa| < 2^63 × 10^17, well inside 128 bits.
    Int128 product = Int128(units) * mantissa;
    if (exponent >= 0) {
        // A non-zero product beyond 64 bits, or times 10^20, cannot fit.
        if (exponent > 19)
            outOfRange();
        // The inner check keeps the product within 64 bits, so multiplying it by at most 10^19
        // stays inside 128 bits before the outer check.
        return Money::fromUnits(checkedUnits(Int128(checkedUnits(product)) * powerOfTen(exponent)));
    }
    // Stopping here also keeps the divisor 10^(-exponent) at most 10^38, inside signed 128 bits.
    if (exponent < -38) // the product is far below half a unit
        return Money();
    return Money::fromUnits(checkedUnits(divideRounded(product, powerOfTen(-exponent), rounding)));
}

QString unitsText(bool negative, quint64 whole, quint64 fraction, int decimals) {
    // The fraction is zero-padded to the decimals wanted: fraction 5 with 4 decimals prints as
    // .0005.
    QString out;
    if (negative)
        out += QLatin1Char('-');
    out += QString::number(whole);
    if (decimals > 0)
        out += QLatin1Char('.') + QStringLiteral("%1").arg(fraction, decimals, 10, QLatin1Char('0'));
    return out;
}

} // namespace

Money Money::fromText(const QString& text) {
    const QStringView t = trimmedView(text);
    if (t.isEmpty())
        return Money();
    auto fail = [&]() -> Money {
        throw ConversionError(QStringLiteral("'%1' is not a valid amount").arg(text));
    };

    qsizetype i = 0;
    bool negative = false;
    if (t[0] == QLatin1Char('-') || t[0] == QLatin1Char('+')) {
        negative = t[0] == QLatin1Char('-');
        ++i;
    }
    auto isDigit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };

    UInt128 whole = 0;
    int digits = 0;
    for (; i < t.size() && t[i] != QLatin1Char('.'); ++i) {
        const QChar c = t[i];
        if (c == QLatin1Char(',')) {
            // A group mark stands between two digits.
            if (digits == 0 || i + 1 >= t.size() || !isDigit(t[i + 1]))
                return fail();
            continue;
        }
        if (!isDigit(c))
            return fail();
        whole = whole * 10 + (c.unicode() - '0');
        // Keeping the whole part within 64 bits means whole × 10000 later cannot overflow 128
        // bits.
        if (whole > UInt128(std::numeric_limits<quint64>::max()))
            return fail();
        ++digits;
    }
    quint64 fraction = 0;
    int fractionDigits = 0;
    bool roundUp = false;
    if (i < t.size()) { // at the decimal mark
        for (++i; i < t.size(); ++i) {
            const QChar c = t[i];
            if (!isDigit(c))
                return fail();
            const int d = c.unicode() - '0';
            // Four decimals are kept, the fifth alone decides rounding and later ones are ignored:
            // "0.00005" gives 1 unit, "0.000049" gives 0.
            if (fractionDigits < decimalsKept)
                fraction = fraction * 10 + d;
            else if (fractionDigits == decimalsKept)
                roundUp = d >= 5;
            ++fractionDigits;
        }
    }
    // A sign or point alone fails; "5." and ".5" are accepted.
    if (digits == 0 && fractionDigits == 0)
        return fail();
    for (int k = fractionDigits; k < decimalsKept; ++k)
        fraction *= 10;

    UInt128 mag = whole * unitsPerWhole + fraction + (roundUp ? 1 : 0);
    // One more is allowed for negative amounts, so the smallest qint64, -922337203685477.5808, can
    // be read.
    const UInt128 limit = UInt128(std::numeric_limits<qint64>::max()) + (negative ? 1 : 0);
    if (mag > limit)
        return fail();
    return Money(negative ? qint64(UInt128(0) - mag) : qint64(mag));
}

QString Money::toText() const {
    const quint64 mag = magnitude(m_units);
    quint64 fraction = mag % unitsPerWhole;
    // Trailing zeros are stripped: 125000 units leave fraction 5000 with four decimals, cut to 5
    // with one, giving "12.5".
    int decimals = fraction == 0 ? 0 : decimalsKept;
    while (decimals > 0 && fraction % 10 == 0) {
        fraction /= 10;
        --decimals;
    }
    return unitsText(m_units < 0, mag / unitsPerWhole, fraction, decimals);
}

QString Money::toText(int decimals) const {
    decimals = qMax(0, decimals);
    const quint64 mag = magnitude(m_units);
    if (decimals >= decimalsKept) {
        QString out = unitsText(m_units < 0, mag / unitsPerWhole, mag % unitsPerWhole, decimalsKept);
        return out + QString(decimals - decimalsKept, QLatin1Char('0'));
    }
    // Rounding works on the magnitude, so halves go away from zero: 150 units to two decimals is 1
    // remainder 50, and 50 × 2 ≥ 100 rounds up to "0.02".
    const quint64 divisor = quint64(powerOfTen(decimalsKept - decimals));
    UInt128 q = mag / divisor;
    if ((mag % divisor) * 2 >= divisor)
        ++q;
    const quint64 perWhole = quint64(powerOfTen(decimals));
    // The minus sign is dropped when the amount rounds to zero, so -40 units to two decimals
    // prints "0.00".
    return unitsText(m_units < 0 && q != 0, quint64(q / perWhole), quint64(q % perWhole), decimals);
}

Money Money::operator-() const {
    if (m_units == std::numeric_limits<qint64>::min())
        outOfRange();
    return Money(-m_units);
}

Money Money::operator+(Money other) const {
    qint64 r = 0;
    if (__builtin_add_overflow(m_units, other.m_units, &r))
        outOfRange();
    return Money(r);
}

Money Money::operator-(Money other) const {
    qint64 r = 0;
    if (__builtin_sub_overflow(m_units, other.m_units, &r))
        outOfRange();
    return Money(r);
}

Money Money::operator*(double factor) const {
    return scaled(m_units, factor, 0);
}

Money Money::percentOf(double percent) const {
    return scaled(m_units, percent, 2);
}

Money Money::timesHalfEven(double factor) const {
    return scaled(m_units, factor, 0, Rounding::HalfEven);
}

Money Money::percentOfHalfEven(double percent) const {
    return scaled(m_units, percent, 2, Rounding::HalfEven);
}

} // namespace kv
