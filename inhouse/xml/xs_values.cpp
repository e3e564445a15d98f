/*
 * Converts between QVariant values and the element texts of properties, selected by variant type
 * codes that are paired with names in a lookup table. value_to_text and text_to_value dispatch on
 * these codes. With XS normalisation on, they use float_to_xs/xs_to_float and
 * datetime_to_xs/xs_to_datetime for XML Schema forms of numbers and dates. Malformed or
 * out-of-range text throws EXSConversionException, or EXSDateTimeException for dates.
 * base64_encode and base64_decode carry binary data as text.
 */
#include "xs_values.h"

#include "numparse.h"
#include "xs_errors.h"

#include <QTimeZone>

#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace {

struct named_code
{
    int code;
    const char *name;
};

// Lookups stop at the first match. The name "String" appears twice, so variant_type_code("String")
// returns 256.
constexpr std::array<named_code, 25> names = {{
    {0, "Empty"},    {1, "Null"},     {2, "Smallint"},  {3, "Integer"},     {4, "Single"},
    {5, "Double"},   {6, "Currency"}, {7, "Date"},      {8, "OleStr"},      {9, "Dispatch"},
    {10, "Error"},   {11, "Boolean"}, {12, "Variant"},  {13, "Unknown"},    {16, "ShortInt"},
    {17, "Byte"},    {18, "Word"},    {19, "LongWord"}, {20, "Int64"},      {72, "StrArg"},
    {256, "String"}, {257, "Any"},    {258, "String"},  {4095, "TypeMask"}, {8192, "Array"},
}};

// The message names the type through variant_type_name, which is empty for a code not in the
// table.
[[noreturn]] void conversion_error(const QString &text, int code)
{
    throw EXSConversionException(
        QStringLiteral("'%1' is no value of type %2").arg(text, variant_type_name(code)));
}

// Whether an integer lies within the range of the variant type that the element names.
bool in_type_range(int v, int code)
{
    switch (code) {
    case xs_smallint:
        return std::in_range<qint16>(v);
    case xs_shortint:
        return std::in_range<qint8>(v);
    case xs_byte:
        return std::in_range<quint8>(v);
    case xs_word:
        return std::in_range<quint16>(v);
    default:
        return true;
    }
}

// A decimal integer field of a date-time text; -1 when it is not one.
int field(const QString &text, qsizetype from, qsizetype length)
{
    // mid() returns fewer characters near the end of the text, and such a short field is refused.
    const QString part = text.mid(from, length);
    if (part.size() != length)
        return -1;
    for (QChar c : part)
        if (!c.isDigit() || c.unicode() > '9')
            return -1;
    return part.toInt();
}

} // namespace

// 16384 is handled outside the table. Any other code not in the table gives an empty name.
QString variant_type_name(int code)
{
    if (code == 16384)
        return QStringLiteral("ByRef");
    for (const auto &n : names)
        if (n.code == code)
            return QString::fromLatin1(n.name);
    return {};
}

int variant_type_code(const QString &name)
{
    // An empty name gives 14, which no table entry has.
    if (name.isEmpty())
        return 14;
    for (const auto &n : names)
        if (name.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0)
            return n.code;
    if (name.compare(QLatin1String("ByRef"), Qt::CaseInsensitive) == 0)
        return 16384;
    return xs_empty;
}

int variant_code_of(const QVariant &value)
{
    // QChar is written as an integer. Types not listed give -1, which value_to_text writes through
    // QVariant::toString.
    switch (value.metaType().id()) {
    case QMetaType::UnknownType:
        return xs_empty;
    case QMetaType::Nullptr:
        return xs_null;
    case QMetaType::Bool:
        return xs_boolean;
    case QMetaType::Int:
    case QMetaType::QChar:
        return xs_integer;
    case QMetaType::Short:
        return xs_smallint;
    case QMetaType::SChar:
    case QMetaType::Char:
        return xs_shortint;
    case QMetaType::UChar:
        return xs_byte;
    case QMetaType::UShort:
        return xs_word;
    case QMetaType::UInt:
        return xs_longword;
    case QMetaType::LongLong:
        return xs_int64;
    case QMetaType::Float:
        return xs_single;
    case QMetaType::Double:
        return xs_double;
    case QMetaType::QDateTime:
        return xs_date;
    case QMetaType::QString:
        return xs_ustring;
    default:
        return -1; // not a value the serializer writes
    }
}

QString value_to_text(const QVariant &value, bool xs_normalization)
{
    switch (variant_code_of(value)) {
    case xs_empty:
    case xs_null:
        return {};
    case xs_boolean:
        // Booleans are written as "True" or "False". text_to_value also accepts them in any case,
        // or as an integer.
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case xs_integer:
        return QString::number(value.toInt());
    case xs_single:
    case xs_double:
        // Without normalisation, the text depends on QVariant's own conversion rather than the xs
        // forms.
        return xs_normalization ? float_to_xs(value.toDouble()) : value.toString();
    case xs_date:
        return xs_normalization ? datetime_to_xs(value.toDateTime())
                                : value.toDateTime().toString(Qt::ISODateWithMs);
    default:
        return value.toString();
    }
}

QVariant text_to_value(const QString &text, int code, bool xs_normalization)
{
    bool ok = false;
    switch (code) {
    case xs_null:
        // The text of a Null element is ignored.
        return QVariant::fromValue(nullptr);
    case xs_smallint:
    case xs_integer:
    case xs_shortint:
    case xs_byte:
    case xs_word: {
        // Surrounding blanks are trimmed, the number is read in base 10, and then checked against
        // the range of the named type.
        const int v = text.trimmed().toInt(&ok, 10);
        if (!ok || !in_type_range(v, code))
            conversion_error(text, code);
        return v;
    }
    case xs_longword: {
        const uint v = text.trimmed().toUInt(&ok, 10);
        if (!ok)
            conversion_error(text, code);
        return v;
    }
    case xs_int64: {
        const qlonglong v = text.trimmed().toLongLong(&ok, 10);
        if (!ok)
            conversion_error(text, code);
        return v;
    }
    case xs_single: {
        const double v = xs_to_float(text);
        // Infinities and NaN pass. A finite value beyond the float range, such as "1E39", is an
        // error instead of turning into infinity.
        if (std::isfinite(v) && std::fabs(v) > std::numeric_limits<float>::max())
            conversion_error(text, code);
        return static_cast<float>(v);
    }
    case xs_double:
    // Currency is read as a double.
    case xs_currency:
        return xs_to_float(text);
    case xs_date:
        if (xs_normalization)
            return xs_to_datetime(text);
        // Without normalisation the text must be ISO 8601 with optional milliseconds. An invalid
        // result falls through to the error.
        if (const QDateTime d = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
            d.isValid())
            return d;
        // conversion_error never returns, so control never reaches the Boolean case.
        conversion_error(text, code);
    case xs_boolean: {
        const QString t = text.trimmed();
        if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return false;
        const int v = t.toInt(&ok, 10);
        if (!ok)
            conversion_error(text, code);
        return v != 0;
    }
    // String types keep the text untrimmed.
    case xs_olestr:
    case xs_string:
    case xs_ustring:
        return text;
    default:
        // Codes not handled above, such as xs_empty, are refused.
        conversion_error(text, code);
    }
}

QString float_to_xs(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    // Fifteen significant digits in 'g' form. An exponent is rewritten with a capital E and no
    // leading zeros or '+': "1.5e-05" becomes "1.5E-5".
    QString text = QString::number(value, 'g', 15); // "1.5e-05"
    const qsizetype e = text.indexOf(QLatin1Char('e'));
    if (e >= 0) {
        const QString mantissa = text.left(e);
        const int exponent = text.mid(e + 1).toInt();
        text = mantissa + QLatin1Char('E') + QString::number(exponent);
    }
    return text;
}

double xs_to_float(const QString &text)
{
    const QString t = text.trimmed();
    // Only exactly "NaN", "INF" and "-INF" are special, case-sensitive. Anything else goes to
    // parse_number, and an empty result is a conversion error.
    if (t == QLatin1String("NaN"))
        return std::nan("");
    if (t == QLatin1String("INF"))
        return INFINITY;
    if (t == QLatin1String("-INF"))
        return -INFINITY;
    const auto v = parse_number(t);
    if (!v)
        conversion_error(text, xs_double);
    return *v;
}

QString datetime_to_xs(const QDateTime &value)
{
    if (!value.isValid())
        return {}; // no date: an empty element, which reading passes over
    // Always written in local time with milliseconds, plus the local offset. An offset of +90
    // minutes gives "+01:30", and zero gives "Z".
    const QDateTime local = value.toLocalTime();
    QString text = local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    const int offset_minutes = local.offsetFromUtc() / 60;
    if (offset_minutes == 0)
        return text + QLatin1Char('Z');
    const int a = std::abs(offset_minutes);
    return text + (offset_minutes > 0 ? QLatin1Char('+') : QLatin1Char('-')) +
           QStringLiteral("%1:%2")
               .arg(a / 60, 2, 10, QLatin1Char('0'))
               .arg(a % 60, 2, 10, QLatin1Char('0'));
}

QDateTime xs_to_datetime(const QString &text)
{
    // Text without 'T' is taken as a date alone at midnight.
    const qsizetype t_pos = text.indexOf(QLatin1Char('T'));
    QString date_part = t_pos < 0 ? text : text.left(t_pos);
    const QString time_part = t_pos < 0 ? QStringLiteral("00:00:00") : text.mid(t_pos + 1);
    const auto date_error = [&] {
        return EXSDateTimeException(QStringLiteral("'%1' ist kein gültiges Datum").arg(date_part));
    };
    const auto time_error = [&] {
        return EXSDateTimeException(
            QStringLiteral("'%1' ist keine gültige Uhrzeit").arg(time_part));
    };

    // Date: [-]YYYY-MM-DD; a longer year keeps its last four digits.
    int year = -1, month = -1, day = -1;
    // An empty date part leaves year, month and day at -1, so the date is invalid.
    if (!date_part.isEmpty()) {
        if (date_part.startsWith(QLatin1Char('-')))
            date_part.remove(0, 1);
        const qsizetype dash = date_part.indexOf(QLatin1Char('-'));
        // A year with more than four digits is trimmed to its last four. "12024-05-06" has its
        // dash at 5, so one leading character is removed, giving "2024-05-06".
        if (date_part.size() > 4 && date_part.at(4) != QLatin1Char('-') && dash > 4) {
            if (field(date_part, 0, dash - 4) < 0)
                throw date_error();
            date_part.remove(0, dash - 4);
        }
        year = field(date_part, 0, 4);
        month = field(date_part, 5, 2);
        day = field(date_part, 8, 2);
        // Anything other than exactly "YYYY-MM-DD" invalidates the date, including trailing
        // characters.
        if (date_part.size() != 10)
            year = -1;
    }
    const QDate date = (year < 0 || month < 0 || day < 0) ? QDate() : QDate(year, month, day);

    // Time: hh:mm:ss[.fraction][Z|(+|-)hh:mm]
    bool time_valid = !time_part.isEmpty();
    int hour = -1, minute = -1, second = -1, ms = 0;
    std::optional<int> offset_minutes;
    if (time_valid) {
        // Text after 'T' must be at least "hh:mm:ss".
        if (time_part.size() < 8)
            throw time_error();
        hour = field(time_part, 0, 2);
        minute = field(time_part, 3, 2);
        second = field(time_part, 6, 2);
        // A wrong separator sets hour to -1, so the time is reported invalid below.
        if (time_part.at(2) != QLatin1Char(':') || time_part.at(5) != QLatin1Char(':'))
            hour = -1;
        qsizetype pos = 8;
        if (pos < time_part.size() && time_part.at(pos) == QLatin1Char('.')) {
            ++pos;
            const qsizetype start = pos;
            while (pos < time_part.size() && time_part.at(pos).unicode() >= '0' &&
                   time_part.at(pos).unicode() <= '9')
                ++pos;
            if (pos == start)
                throw time_error();
            // The digits after '.' are read as a fraction and rounded to milliseconds, then
            // capped: ".9996" gives 999.6, rounds to 1000 and is held at 999. This keeps QTime's
            // millisecond range.
            const double fraction =
                (QStringLiteral("0.") + time_part.mid(start, pos - start)).toDouble();
            ms = std::min(999, static_cast<int>(std::nearbyint(fraction * 1000)));
        }
        if (pos < time_part.size()) {
            const QChar sign = time_part.at(pos);
            // 'Z' is accepted only as the last character. An offset must be exactly six characters
            // such as "+02:00". Anything else after the seconds throws.
            if (sign == QLatin1Char('Z') && pos + 1 == time_part.size()) {
                offset_minutes = 0;
            } else if ((sign == QLatin1Char('+') || sign == QLatin1Char('-')) &&
                       time_part.size() == pos + 6 && time_part.at(pos + 3) == QLatin1Char(':')) {
                const int hh = field(time_part, pos + 1, 2), mm = field(time_part, pos + 4, 2);
                if (hh < 0 || mm < 0)
                    throw time_error();
                offset_minutes = (sign == QLatin1Char('-') ? -1 : 1) * (hh * 60 + mm);
            } else {
                throw time_error();
            }
        }
        time_valid = hour >= 0 && minute >= 0 && second >= 0;
    }
    const QTime time = time_valid ? QTime(hour, minute, second, ms) : QTime();

    // When both parts are bad, one message names both parts.
    if (!date.isValid()) {
        if (time.isValid())
            throw date_error();
        throw EXSDateTimeException(
            QStringLiteral("'%1' ist keine gültige Datums- und Uhrzeitangabe")
                .arg(date_part + QLatin1Char(' ') + time_part));
    }
    if (!time.isValid())
        throw time_error();
    // Without an offset, the value is read as local time.
    if (!offset_minutes)
        return QDateTime(date, time);
    // A value with an offset is converted to local time, matching what datetime_to_xs writes.
    return QDateTime(date, time, Qt::OffsetFromUTC, *offset_minutes * 60).toLocalTime();
}

QString base64_encode(const QByteArray &bytes)
{
    // The base64 text is split into lines of 76 characters, each full line followed by CRLF. A
    // text whose length is a multiple of 76 therefore ends with CRLF.
    const QByteArray plain = bytes.toBase64();
    QString out;
    out.reserve(plain.size() + plain.size() / 76 * 2);
    for (qsizetype i = 0; i < plain.size(); i += 76) {
        const qsizetype n = std::min<qsizetype>(76, plain.size() - i);
        out += QString::fromLatin1(plain.constData() + i, n);
        if (n == 76)
            out += QStringLiteral("\r\n");
    }
    return out;
}

QByteArray base64_decode(const QString &text)
{
    // Characters outside the alphabet map to -1 and are skipped, so line breaks and blanks inside
    // the text are ignored.
    const auto value = [](char16_t c) -> int {
        if (c >= 'A' && c <= 'Z')
            return c - 'A';
        if (c >= 'a' && c <= 'z')
            return c - 'a' + 26;
        if (c >= '0' && c <= '9')
            return c - '0' + 52;
        if (c == '+')
            return 62;
        if (c == '/')
            return 63;
        if (c == '=')
            return 64; // padding
        return -1;
    };
    std::array<int, 4> group{};
    int n = 0;
    QByteArray out;
    // Each group of four 6-bit values gives up to three bytes. "TWE=" gives 19, 22, 4, 64: the
    // bytes are 19<<2 | 22>>4 = 77 ('M') and (22&0xF)<<4 | 4>>2 = 97 ('a'), and the padding stops
    // the third byte.
    const auto flush = [&](int count) {
        // count characters of a group (2 to 4); padding ends the group early.
        if (count < 2 || group[0] == 64 || group[1] == 64)
            return;
        out.append(static_cast<char>(group[0] << 2 | group[1] >> 4));
        if (count < 3 || group[2] == 64)
            return;
        out.append(static_cast<char>((group[1] & 0xF) << 4 | group[2] >> 2));
        if (count < 4 || group[3] == 64)
            return;
        out.append(static_cast<char>((group[2] & 0x3) << 6 | group[3]));
    };
    for (QChar ch : text) {
        const int v = value(ch.unicode());
        if (v < 0)
            continue;
        group[n++] = v;
        if (n == 4) {
            flush(4);
            n = 0;
        }
    }
    // A trailing group of two or three characters without padding still gives one or two bytes. A
    // single leftover character gives none.
    flush(n);
    return out;
}
