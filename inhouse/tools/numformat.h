#pragma once

#include <QLocale>
#include <QString>
#include <string>

// The one formatter for displayed numbers, "fixed with d decimals at precision p": the value
// is rounded to p significant digits and written with exactly d decimals, the locale's decimal
// separator and no group separator; when its integer part needs more than p digits it is
// written in exponent form instead (mantissa with up to p digits, "E", signed exponent).
// NaN and infinities are written "-". p is taken within 1..17 and d within 0..18.
QString format_fixed(double value, int decimals, int precision, const QLocale &locale = QLocale());

// The windows write every number one way, whatever the language: digits 0-9 and a leading '-'
// as the C locale writes them (QString::number), with the locale's decimal separator.
QString with_locale_separator(QString c_text, const QLocale &locale = QLocale());

// The text with every decimal digit of any script (Arabic-Indic, Myanmar, Devanagari, ...) as
// 0-9, for a date or time written in the locale's formats that must keep its digits in a file
// name of ASCII characters.
QString latin_digits(const QString &text);

// Fixed-point text with '.' and exactly `decimals` decimals (0..18), whatever the locale;
// NaN and infinities give "-". Rounds the exact binary value, ties to even.
std::string format_fixed_point(double value, int decimals);
