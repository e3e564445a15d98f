/*
 * Parses a number written with "," or "." as decimal separator. The QString overload maps digits
 * of any script to 0-9 and the Arabic decimal separator to "." first. The other overload checks
 * the whole shape itself (sign, digits, one separator, optional exponent) and leaves only the
 * conversion to from_chars; any other character, or a result out of range, gives no value.
 */
#include "numparse.h"

#include "numformat.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

std::size_t skip_digits(std::string_view s, std::size_t i)
{
    while (i < s.size() && is_digit(s[i]))
        ++i;
    return i;
}

std::string_view trim_blanks(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

} // namespace

std::optional<double> parse_number(std::string_view text)
{
    // Only spaces and tabs are trimmed; any other blank makes the text fail.
    text = trim_blanks(text);
    std::string normal(text); // sign dropped below, separator made "."
    std::size_t i = 0;
    bool negative = false;
    if (i < normal.size() && (normal[i] == '+' || normal[i] == '-'))
        negative = normal[i++] == '-';
    const std::size_t int_end = skip_digits(normal, i);
    std::size_t end = int_end;
    bool fraction = false;
    if (end < normal.size() && (normal[end] == '.' || normal[end] == ',')) {
        normal[end] = '.';
        const std::size_t frac_end = skip_digits(normal, end + 1);
        fraction = frac_end > end + 1;
        end = frac_end;
    }
    // "5." and ".5" are numbers; "." alone is not.
    if (int_end == i && !fraction)
        return std::nullopt;
    if (end < normal.size() && (normal[end] == 'e' || normal[end] == 'E')) {
        std::size_t exp = end + 1;
        if (exp < normal.size() && (normal[exp] == '+' || normal[exp] == '-'))
            ++exp;
        const std::size_t exp_end = skip_digits(normal, exp);
        // "1e" or "1e+" without exponent digits is no number.
        if (exp_end == exp)
            return std::nullopt;
        end = exp_end;
    }
    // Trailing text fails here, e.g. "12abc" or a second separator as in "1.2.3".
    if (end != normal.size())
        return std::nullopt;

    double value = 0;
    const char *first = normal.data() + i;
    const char *last = normal.data() + normal.size();
    // from_chars takes no leading '+' and would read "1e+5" as it should; the sign is ours.
    const auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
    // Text such as "1e400" is rejected here, as from_chars does not report success for it.
    if (ec != std::errc() || ptr != last || !std::isfinite(value))
        return std::nullopt;
    return negative ? -value : value;
}

std::optional<double> parse_number(const QString &text)
{
    constexpr char16_t arabic_decimal_separator = 0x066B;
    const QByteArray latin =
        latin_digits(text).replace(QChar(arabic_decimal_separator), QLatin1Char('.')).toLatin1();
    return parse_number(
        std::string_view(latin.constData(), static_cast<std::size_t>(latin.size())));
}
