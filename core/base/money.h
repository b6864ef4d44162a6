#pragma once

#include <QString>
#include <QtGlobal>
#include <compare>

namespace kv {

// An amount of money: fixed point with four decimals, kept as a count of
// ten-thousandths in 64 bits, so sums never pick up binary rounding.
// Results that do not fit raise kv::Error.
class Money {
public:
    static constexpr qint64 unitsPerWhole = 10000;

    constexpr Money() = default;
    static constexpr Money fromUnits(qint64 units) { return Money(units); }
    static constexpr Money fromWhole(qint64 whole) { return Money(whole * unitsPerWhole); }

    // Plain decimal text with "." as decimal mark and optional "," group
    // marks in the integer part ("1,234.5", "-12.5"); surrounding blanks are
    // dropped and a blank text is zero. Decimals beyond the fourth are
    // rounded half away from zero. Anything else raises kv::ConversionError.
    static Money fromText(const QString& text);

    constexpr qint64 units() const { return m_units; }
    double toDouble() const { return double(m_units) / unitsPerWhole; }

    // Plain decimal text, "." as decimal mark, without trailing zeros ("12.5", "-3", "0").
    QString toText() const;
    // With exactly `decimals` decimals, rounded half away from zero when fewer than four.
    QString toText(int decimals) const;

    Money operator-() const;
    Money operator+(Money other) const;
    Money operator-(Money other) const;
    Money& operator+=(Money other) { return *this = *this + other; }
    Money& operator-=(Money other) { return *this = *this - other; }
    // The product is taken with the factor as the decimal number it prints as
    // (0.09 is nine hundredths, not the binary value next to it) and rounded
    // half away from zero to four decimals.
    Money operator*(double factor) const;
    // `percent` per cent of the amount, rounded the same way.
    Money percentOf(double percent) const;
    // The same two products rounded half to even (banker's rounding), as the
    // reception's pricing rounds: 0.00005 × 1 → 0, 0.00015 × 1 → 0.0002.
    Money timesHalfEven(double factor) const;
    Money percentOfHalfEven(double percent) const;

    constexpr auto operator<=>(const Money&) const = default;

private:
    constexpr explicit Money(qint64 units) : m_units(units) {}
    qint64 m_units = 0;
};

inline Money operator*(double factor, Money amount) {
    return amount * factor;
}

} // namespace kv
