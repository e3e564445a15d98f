#include "numformat.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace {

// Room for the longest fixed text of a double (309 integer digits) with 18 decimals.
using TextBuffer = std::array<char, 400>;

std::string to_text(double value, std::chars_format format, int digits)
{
    TextBuffer buffer;
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format, digits);
    return std::string(buffer.data(), result.ptr);
}

// A rounded result of zero keeps no minus sign: "-0.00" reads as a measured negative value.
void drop_sign_of_zero(std::string &text)
{
    if (!text.empty() && text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos)
        text.erase(0, 1);
}

// "1.2340e+05" (scientific text) -> "1.234E+5": trailing zeros of the mantissa dropped.
std::string exponent_form(const std::string &scientific)
{
    const std::size_t e = scientific.find('e');
    std::string mantissa = scientific.substr(0, e);
    if (mantissa.find('.') != std::string::npos) {
        mantissa.erase(mantissa.find_last_not_of('0') + 1);
        if (mantissa.back() == '.')
            mantissa.pop_back();
    }
    const int exponent = std::stoi(scientific.substr(e + 1));
    return mantissa + (exponent < 0 ? "E-" : "E+") + std::to_string(std::abs(exponent));
}

} // namespace

std::string format_fixed_point(double value, int decimals)
{
    if (!std::isfinite(value))
        return "-";
    std::string text = to_text(value, std::chars_format::fixed, std::clamp(decimals, 0, 18));
    drop_sign_of_zero(text);
    return text;
}

QString format_fixed(double value, int decimals, int precision, const QLocale &locale)
{
    if (!std::isfinite(value))
        return QStringLiteral("-");
    const int p = std::clamp(precision, 1, 17);
    const int d = std::clamp(decimals, 0, 18);

    // The decimal exponent after rounding to p significant digits (0 for zero).
    const std::string scientific = to_text(value, std::chars_format::scientific, p - 1);
    const int exponent = std::stoi(scientific.substr(scientific.find('e') + 1));

    std::string text;
    if (exponent >= p) {
        text = exponent_form(scientific);
    } else {
        // Rounding at p significant digits is rounding at p - 1 - exponent decimals; take
        // whichever of that and d cuts first, so the value is rounded once.
        const int significant_decimals = p - 1 - exponent;
        if (significant_decimals >= d) {
            text = format_fixed_point(value, d);
        } else {
            text = format_fixed_point(value, significant_decimals);
            if (significant_decimals == 0 && d > 0)
                text += '.';
            text.append(static_cast<std::size_t>(d - significant_decimals), '0');
        }
    }
    drop_sign_of_zero(text);
    return with_locale_separator(QString::fromLatin1(text), locale);
}

QString with_locale_separator(QString c_text, const QLocale &locale)
{
    return c_text.replace(QLatin1Char('.'), locale.decimalPoint());
}

QString latin_digits(const QString &text)
{
    // By code point: some scripts' digits lie beyond the 16-bit range (Chakma's, say).
    QString result;
    result.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        if (QChar::isDigit(c))
            result += QChar(u'0' + QChar::digitValue(c));
        else
            result += QString::fromUcs4(&c, 1);
    }
    return result;
}
