#pragma once

#include <QString>
#include <optional>
#include <string_view>

// The one number parser of the program, independent of the C locale: surrounding blanks are
// ignored, "," and "." are both taken as the decimal separator, and the rest must be
// [+|-]digits[sep[digits]] or [+|-]sep digits, then [(E|e)[+|-]digits]: "5.", ".5" and "-,5"
// are numbers, ".", "-" and "e5" are not. Non-finite and out-of-range values are refused.
std::optional<double> parse_number(std::string_view text);
std::optional<double> parse_number(const QString &text);
