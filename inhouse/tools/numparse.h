#pragma once

#include <QString>
#include <optional>
#include <string_view>

// The one number parser of the program, independent of the C locale: surrounding blanks are
// ignored, "," and "." are both taken as the decimal separator, and the rest must be
// [+|-]digits[sep[digits]] or [+|-]sep digits, then [(E|e)[+|-]digits]: "5.", ".5" and "-,5"
// are numbers, ".", "-" and "e5" are not. Non-finite and out-of-range values are refused.
std::optional<double> parse_number(std::string_view text);
// The same for what a box shows or a user types: the Arabic decimal separator "٫" is taken as
// well, and the digits of any script as 0-9.
std::optional<double> parse_number(const QString &text);
