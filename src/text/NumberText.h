#pragma once
// The one reader of numbers in texts and stored values. It reads the same in every locale ("." is
// the decimal point) and keeps the exact decimal digits, so a whole number is rounded from what
// was typed, never from a nearby double.

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <optional>

class DecimalNumber {
public:
    // The number a text begins with: blanks (spaces, tabs, line breaks) are ignored wherever they
    // stand; an optional sign, digits with at most one ".", and an exponent ("E" or "D", an
    // optional sign, digits) that counts only when digits follow it. Reading stops at the first
    // character that cannot continue the number; a text without digits gives 0.
    static DecimalNumber leading(QStringView text);
    // The whole text as one number, blanks around it allowed but none inside; no value when the
    // text holds anything else or no digits.
    static std::optional<DecimalNumber> whole(QStringView text);

    bool isZero() const { return m_digits.isEmpty(); }
    bool isNegative() const { return m_negative && !isZero(); }

    // Rounded to a whole number, halves to the even neighbour ("2.5" is 2, "3.5" is 4, and
    // "2.50000000000000000001" is 3). No value when that lies outside lowest..highest.
    std::optional<qint64> roundedHalfEven(qint64 lowest, qint64 highest) const;
    // The nearest double; infinite when the number is too large for one.
    double toDouble() const;
    // The number as plain decimal text, without a redundant sign or zeros ("012.50" gives "12.5",
    // "-0" gives "0"); very large or small magnitudes in the form "1.5E+99".
    QString text() const;

private:
    bool m_negative = false;
    QByteArray m_digits;   // the significant digits: no leading or trailing zeros; empty for 0
    qint64 m_exponent = 0; // the value is 0.(m_digits) x 10^m_exponent
};
