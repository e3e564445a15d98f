/*
 * Checks the conversions between xs texts and values: type names and codes, floating-point texts,
 * date-time texts with their German error messages, Base64 with line breaks, and texts to and from
 * QVariant by type code. Each test feeds fixed inputs and compares exact texts or values. Failing
 * inputs must throw EXSConversionException or EXSDateTimeException.
 */
#include "xs_errors.h"
#include "xs_values.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <cmath>

TEST(XsValues, VariantTypeNames)
{
    // Codes 256 and 258 share one name, so name and code do not map one to one. A code with no
    // name gives an empty string.
    EXPECT_EQ(variant_type_name(256), "String");
    EXPECT_EQ(variant_type_name(258), "String");
    EXPECT_EQ(variant_type_name(14), "");
    // Names are matched without regard to case, as "string" and "INTEGER" show. An unknown name
    // gives 0, while the empty name gives 14, the code whose name is empty above.
    EXPECT_EQ(variant_type_code("string"), 256);
    EXPECT_EQ(variant_type_code("INTEGER"), 3);
    EXPECT_EQ(variant_type_code("nonsense"), 0);
    EXPECT_EQ(variant_type_code(""), 14);
}

TEST(XsValues, FloatTexts)
{
    const struct
    {
        double value;
        const char *text;
    } cases[] = {{0.75, "0.75"},
                 {1.5e-5, "1.5E-5"},
                 {2048, "2048"},
                 {-1e20, "-1E20"},
                 {1.0 / 3, "0.333333333333333"}};
    // Each case goes both ways: the text must match exactly, and reading it back must land within
    // a relative 1e-14. The 1/3 case needs that tolerance because only 15 significant digits are
    // written.
    for (const auto &c : cases) {
        EXPECT_EQ(float_to_xs(c.value), c.text);
        EXPECT_NEAR(xs_to_float(c.text), c.value, std::abs(c.value) * 1e-14);
    }
    // A comma is accepted as the decimal separator when reading.
    EXPECT_EQ(xs_to_float("0,5"), 0.5);
    // NaN and infinity survive a round trip through the writer's own text, yet the lower-case
    // "nan" is refused.
    EXPECT_TRUE(std::isnan(xs_to_float(float_to_xs(std::nan("")))));
    EXPECT_EQ(xs_to_float(float_to_xs(-INFINITY)), -INFINITY);
    EXPECT_THROW(xs_to_float("nan"), EXSConversionException);
    EXPECT_THROW(xs_to_float("1.2.3"), EXSConversionException);
}

TEST(XsValues, DateTimeTexts)
{
    const QDate day(2018, 2, 20);
    const auto utc = [&](int h, int m, int s, int ms) {
        return QDateTime(day, QTime(h, m, s, ms), Qt::UTC);
    };
    // Texts without a zone give local time. With Z or an offset they give UTC, with the offset
    // subtracted: 12:00+01:00 is 11:00 UTC, and 12:00-02:30 is 14:30 UTC.
    EXPECT_EQ(xs_to_datetime("2018-02-20"), QDateTime(day, QTime(0, 0)));
    EXPECT_EQ(xs_to_datetime("2018-02-20T07:31:59"), QDateTime(day, QTime(7, 31, 59)));
    EXPECT_EQ(xs_to_datetime("2018-02-20T12:00:00.000Z"), utc(12, 0, 0, 0));
    EXPECT_EQ(xs_to_datetime("2018-02-20T12:00:00.5Z"), utc(12, 0, 0, 500)); // a fraction
    EXPECT_EQ(xs_to_datetime("2018-02-20T12:00:00.123+01:00"), utc(11, 0, 0, 123));
    EXPECT_EQ(xs_to_datetime("2018-02-20T12:00:00-02:30"), utc(14, 30, 0, 0)); // offset kept
    // A leading minus before a six-digit year still reads as 2018 here.
    EXPECT_EQ(xs_to_datetime("-002018-02-20T12:00:00Z"), utc(12, 0, 0, 0));

    const QDateTime local(day, QTime(7, 31, 59, 250));
    // The written text is checked with a pattern because it may end in Z or in a ±hh:mm offset;
    // the fraction always has three digits.
    EXPECT_EQ(xs_to_datetime(datetime_to_xs(local)), local);
    EXPECT_TRUE(QRegularExpression(R"(^2018-02-20T07:31:59\.250(Z|[+-]\d\d:\d\d)$)")
                    .match(datetime_to_xs(local))
                    .hasMatch())
        << datetime_to_xs(local).toStdString();

    // The message quotes the part that failed: the date before 'T', the time after it, or, when
    // the whole text fails, both parts joined by a space. The time needs seconds, digits after a
    // point and an offset of hh:mm.
    const struct
    {
        const char *text;
        const char *message;
    } errors[] = {
        {"2018-13-20", "'2018-13-20' ist kein gültiges Datum"},
        {"2018-02-20T12:00", "'12:00' ist keine gültige Uhrzeit"},
        {"2018-02-20T12:00:00.", "'12:00:00.' ist keine gültige Uhrzeit"},
        {"2018-02-20T12:00:00+1", "'12:00:00+1' ist keine gültige Uhrzeit"},
        {"2018-02-20T25:00:00", "'25:00:00' ist keine gültige Uhrzeit"},
        {"2018-02-20T", "'' ist keine gültige Uhrzeit"},
        {"x2018-02-20T12:00:00", "'x2018-02-20' ist kein gültiges Datum"},
        {"20x8-02-20Tab:cd:ef",
         "'20x8-02-20 ab:cd:ef' ist keine gültige Datums- und Uhrzeitangabe"},
        {"", "'' ist kein gültiges Datum"},
    };
    for (const auto &e : errors) {
        try {
            xs_to_datetime(QString::fromUtf8(e.text));
            // Reaching this line means nothing was thrown.
            ADD_FAILURE() << e.text;
        } catch (const EXSDateTimeException &x) {
            EXPECT_EQ(x.message(), QString::fromUtf8(e.message)) << e.text;
        }
    }
}

TEST(XsValues, Base64)
{
    EXPECT_EQ(base64_encode("abc"), "YWJj");
    EXPECT_EQ(base64_encode("ab"), "YWI=");
    // 57 bytes fill a 76-character line, which gets CRLF appended, giving 78 in all. 54 bytes give
    // 72 characters and no break.
    const QByteArray bytes57(57, 'x');
    const QString line = base64_encode(bytes57);
    EXPECT_EQ(line.size(), 78);
    EXPECT_TRUE(line.endsWith("\r\n"));
    EXPECT_FALSE(base64_encode(QByteArray(54, 'x')).contains('\r'));

    // 300 bytes cover every byte value and run over several lines.
    QByteArray all;
    for (int i = 0; i < 300; ++i)
        all.append(static_cast<char>(i));
    const QString text = base64_encode(all);
    EXPECT_EQ(base64_decode(text), all);
    EXPECT_EQ(base64_decode(QString(text).remove("\r\n")), all);
    EXPECT_EQ(base64_decode("YWI"), "ab"); // partial last group, unpadded
    // Characters outside the alphabet, such as spaces, CR, LF and '!', are skipped. A lone
    // leftover character, as in "Y", gives no byte.
    EXPECT_EQ(base64_decode("YW Jj\r\n!"), "abc");
    EXPECT_EQ(base64_decode("Y"), "");
}

TEST(XsValues, TextsToValues)
{
    EXPECT_EQ(text_to_value("-5", 3), QVariant(-5));
    // 4294967295 does not fit an int but is taken under code 19, while 99999999999 and "1.5" under
    // code 3 are refused below.
    EXPECT_EQ(text_to_value("4294967295", 19), QVariant(4294967295u));
    EXPECT_EQ(text_to_value("true", 11), QVariant(true));
    EXPECT_EQ(text_to_value("x", 258), QVariant("x"));
    EXPECT_TRUE(text_to_value("", 1).isNull());
    for (const auto &[text, code] :
         {std::pair{"abc", 3}, {"1.5", 3}, {"x", 0}, {"x", 14}, {"maybe", 11}, {"99999999999", 3}})
        EXPECT_THROW(text_to_value(text, code), EXSConversionException) << text << code;
    // Booleans are written capitalised, and a null variant gives an empty text.
    EXPECT_EQ(value_to_text(QVariant(true)), "True");
    EXPECT_EQ(value_to_text(QVariant(0.75)), "0.75");
    EXPECT_EQ(value_to_text(QVariant::fromValue(nullptr)), "");
}
