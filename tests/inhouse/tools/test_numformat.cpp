/*
 * Runs format_fixed and format_fixed_point under a comma locale and a point locale. format_fixed
 * rounds to precision significant digits and pads to the given decimals. It writes the locale's
 * separator and drops the sign of a value shown as zero. It gives "-" for a value that is not
 * finite. format_fixed_point writes a point under either locale.
 */
#include "locale_fixture.h"
#include "numformat.h"

#include <cmath>
#include <limits>

class NumberFormat : public UnderLocale
{
};

// 1234.5678 at precision 4 becomes 1235, then two zero decimals. 12345.6 has five integer digits,
// more than 4, so it turns to 1.235E+4. 9999.6 rounds up to 10000 and shows as 1E+4.
TEST_P(NumberFormat, FixedAtPrecision)
{
    const struct
    {
        double value;
        int decimals, precision;
        const char *point_text;
    } cases[] = {
        {3.14159, 2, 4, "3.14"},
        {1234.5678, 2, 4, "1235.00"}, // rounded to four significant digits, then padded
        {99.996, 2, 4, "100.00"},     // the rounding carries into a new digit
        {0.006, 2, 4, "0.01"},
        {0.0006, 2, 4, "0.00"},
        {-0.001, 2, 4, "0.00"}, // no sign on a value shown as zero
        {-12.345, 1, 6, "-12.3"},
        {0, 1, 4, "0.0"},
        {1562.5, 0, 4, "1562"}, // halves to even
        {22.5, 0, 4, "22"},
        {7, 0, 4, "7"},
        {12345.6, 0, 4, "1.235E+4"}, // integer part longer than the precision
        {9999.6, 1, 4, "1E+4"},
        {-123.456, 1, 2, "-1.2E+2"},
        {3.5e20, 2, 8, "3.5E+20"},
    };
    // local() turns each expected point into the current locale's separator, so one table serves
    // both locales.
    for (const auto &c : cases)
        EXPECT_EQ(format_fixed(c.value, c.decimals, c.precision),
                  local(QString::fromLatin1(c.point_text)))
            << c.value << " d=" << c.decimals << " p=" << c.precision;
}

TEST_P(NumberFormat, NoGroupSeparatorAndDashForNonFinite)
{
    // No thousands separator appears under either locale.
    EXPECT_EQ(format_fixed(1234567.0, 0, 8), QStringLiteral("1234567"));
    EXPECT_EQ(format_fixed(std::nan(""), 2, 4), QStringLiteral("-"));
    EXPECT_EQ(format_fixed(-std::numeric_limits<double>::infinity(), 2, 4), QStringLiteral("-"));
}

TEST_P(NumberFormat, FixedPointIgnoresTheLocale)
{
    // -0.04 at one decimal shows as 0.0 without a sign, and 2.5 at no decimals rounds to the even
    // 2.
    EXPECT_EQ(format_fixed_point(-2.56, 1), "-2.6");
    EXPECT_EQ(format_fixed_point(3.14159, 2), "3.14");
    EXPECT_EQ(format_fixed_point(-0.04, 1), "0.0");
    EXPECT_EQ(format_fixed_point(2.5, 0), "2");
    EXPECT_EQ(format_fixed_point(std::nan(""), 3), "-");
}

INSTANTIATE_UNDER_BOTH_LOCALES(NumberFormat);
