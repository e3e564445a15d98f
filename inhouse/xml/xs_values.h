#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

// Value texts of the serializer's documents and the variant type names of their "type"
// attribute.

// Variant type codes that the serializer writes or reads.
enum xs_variant_code : int
{
    xs_empty = 0,
    xs_null = 1,
    xs_smallint = 2,
    xs_integer = 3,
    xs_single = 4,
    xs_double = 5,
    xs_currency = 6,
    xs_date = 7,
    xs_olestr = 8,
    xs_boolean = 11,
    xs_shortint = 16,
    xs_byte = 17,
    xs_word = 18,
    xs_longword = 19,
    xs_int64 = 20,
    xs_string = 256,
    xs_ustring = 258,
};

QString variant_type_name(int code);
// The first code whose name equals `name` without regard to case; 0 (Empty) for unknown names,
// 14 (the first code without a name) for an empty one.
int variant_type_code(const QString &name);

// The variant type code of a value as the serializer writes it.
int variant_code_of(const QVariant &value);

// Value text: numbers with "." and up to 15 significant digits (1.5E-5), dates as xs:dateTime,
// Booleans as True/False, Null as the empty text.
QString value_to_text(const QVariant &value, bool xs_normalization = true);
// The text as a value of variant type `code`; throws EXSConversionException (or its
// EXSDateTimeException) when the text is no such value.
QVariant text_to_value(const QString &text, int code, bool xs_normalization = true);

QString float_to_xs(double value);
double xs_to_float(const QString &text);

// Local date-time with its offset from UTC: 2018-02-20T07:31:59.000+01:00.
QString datetime_to_xs(const QDateTime &value);
// xs:dateTime text to local date-time; throws EXSDateTimeException.
QDateTime xs_to_datetime(const QString &text);

// RFC 4648 with CR LF after every 76 characters; decoding ignores characters outside the
// alphabet and decodes a trailing partial group like unpadded base64.
QString base64_encode(const QByteArray &bytes);
QByteArray base64_decode(const QString &text);
