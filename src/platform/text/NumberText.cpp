#include "platform/text/NumberText.h"

#include <QByteArray>

#include <cmath>

namespace NumberText
{

namespace
{

const int SignificantDigits = 15;

// A finite number in decimal: its significant digits without trailing zeros, and where the
// point goes: the value is 0.<digits> times ten to the power of pointAt. Zero has no digits.
struct Decimal {
    bool negative = false;
    QByteArray digits;
    int pointAt = 0;
};

Decimal decimalOf(double value)
{
    // "-d.dddddddddddddde+XX", correctly rounded and independent of the locale.
    const QByteArray text = QByteArray::number(value, 'e', SignificantDigits - 1);
    const int e = text.indexOf('e');
    Decimal d;
    d.negative = text.startsWith('-');
    for (int i = d.negative ? 1 : 0; i < e; ++i) {
        if (text[i] != '.')
            d.digits += text[i];
    }
    d.pointAt = text.mid(e + 1).toInt() + 1;
    while (d.digits.endsWith('0'))
        d.digits.chop(1);
    if (d.digits.isEmpty())
        d.negative = false;
    return d;
}

// The digits from first (which may lie before the start) up to end, zeros where there are none.
QByteArray digitsBetween(const QByteArray &digits, int first, int end)
{
    QByteArray out;
    for (int i = first; i < end; ++i)
        out += (i >= 0 && i < digits.size()) ? digits[i] : '0';
    return out;
}

// Adds one to a text of decimal digits.
void increment(QByteArray &digits)
{
    int i = digits.size() - 1;
    while (i >= 0 && digits[i] == '9')
        digits[i--] = '0';
    if (i >= 0)
        ++digits[i];
    else
        digits.prepend('1');
}

} // namespace

QString plain(double value)
{
    if (!std::isfinite(value))
        return {};
    const Decimal d = decimalOf(value);
    if (d.digits.isEmpty())
        return QStringLiteral("0");
    QByteArray out = d.negative ? "-" : "";
    if (d.pointAt <= 0)
        out += "0." + QByteArray(-d.pointAt, '0') + d.digits;
    else if (d.pointAt >= d.digits.size())
        out += d.digits + QByteArray(d.pointAt - d.digits.size(), '0');
    else
        out += d.digits.left(d.pointAt) + '.' + d.digits.mid(d.pointAt);
    return QString::fromLatin1(out);
}

QString fixed(double value, int decimals)
{
    if (!std::isfinite(value))
        return {};
    decimals = std::max(decimals, 0);
    const Decimal d = decimalOf(value);
    // The value times ten to the decimals, as a whole number, rounded on the first digit dropped.
    const int end = d.pointAt + decimals;
    QByteArray whole = digitsBetween(d.digits, 0, std::max(end, 0));
    if (end >= 0 && end < d.digits.size() && d.digits[end] >= '5')
        increment(whole);
    if (whole.size() < decimals + 1)
        whole.prepend(QByteArray(decimals + 1 - whole.size(), '0'));
    const bool zero = whole.count('0') == whole.size();
    QByteArray out = (d.negative && !zero) ? "-" : "";
    out += whole.left(whole.size() - decimals);
    if (decimals > 0)
        out += '.' + whole.right(decimals);
    return QString::fromLatin1(out);
}

} // namespace NumberText
