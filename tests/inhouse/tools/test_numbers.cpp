/*
 * Tests the rounding helpers and the number parser. round_to_int rounds halves to even and gives
 * an empty result for NaN, infinity or a result outside int. mul_div rounds halves away from zero
 * through a 64-bit product. parse_number accepts either separator and digits of several scripts,
 * and does not depend on the C locale.
 */
#include "numparse.h"
#include "rounding.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>

// A half goes to the even neighbour: 22.5 gives 22, but 11.5 gives 12.
TEST(Rounding, HalvesGoToEven)
{
    const struct
    {
        double in;
        int out;
    } cases[] = {
        {1562.5, 1562}, {170.5, 170}, {22.5, 22}, {11.5, 12}, {-2.5, -2}, {-3.5, -4}, {0.49, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(round_to_int(c.in), c.out) << c.in;
}

TEST(Rounding, UnrepresentableGivesNoValue)
{
    EXPECT_FALSE(round_to_int(std::nan("")));
    EXPECT_FALSE(round_to_int(INFINITY));
    EXPECT_FALSE(round_to_int(2147483647.5)); // rounds to 2^31
    // -2^31 still fits in int; it is written as -2147483647 - 1 because the literal 2147483648
    // does not fit in int.
    EXPECT_EQ(round_to_int(-2147483648.0), -2147483647 - 1);
    // 9.3e18 lies above the int64 maximum of about 9.22e18.
    EXPECT_FALSE(trunc_to_int64(9.3e18));
    // Truncation goes toward zero, so -7.9 gives -7.
    EXPECT_EQ(trunc_to_int(-7.9), -7);
}

TEST(Rounding, NoValueIsNegativeQuietNaN)
{
    EXPECT_TRUE(std::isnan(no_value));
    EXPECT_TRUE(std::signbit(no_value));
}

TEST(Rounding, MulDivRoundsHalvesAwayFromZero)
{
    // 5 * 1 / 2 = 2.5 rounds to 3, and -2.5 rounds to -3.
    EXPECT_EQ(mul_div(5, 1, 2), 3);
    EXPECT_EQ(mul_div(-5, 1, 2), -3);
    EXPECT_EQ(mul_div(5, -1, -2), 3);
    // 100000 * 100000 = 1e10 exceeds the int maximum of about 2.1e9, so only a 64-bit product
    // gives back 100000.
    EXPECT_EQ(mul_div(100000, 100000, 100000), 100000); // 64-bit intermediate
    // A zero divisor gives -1.
    EXPECT_EQ(mul_div(1, 1, 0), -1);
}

TEST(NumberParser, AcceptsBothSeparatorsAndTheGrammar)
{
    const struct
    {
        const char *text;
        double value;
    } good[] = {
        {"1.5", 1.5},
        {"1,5", 1.5},
        {"-2", -2},
        {"+3,25", 3.25},
        {" 7 ", 7},
        {"1E3", 1000},
        {"2.5e-2", 0.025},
        {"4e+1", 40},
        // A missing integer part or a missing fraction, not both.
        {".5", 0.5},
        {"5.", 5},
        {"-,5", -0.5},
        {"+.25", 0.25},
        {"5,e2", 500},
        {",5E1", 5},
    };
    for (const auto &c : good)
        EXPECT_EQ(parse_number(std::string_view(c.text)), c.value) << c.text;

    // The rejected texts cover: a sign or separator with no digit, an exponent with no mantissa,
    // two separators, nan and inf, an exponent that overflows, hex, trailing letters, an inner
    // space and a doubled sign.
    const char *bad[] = {"",    "-",   ".",     ",",     "-.",    "+,",    ".e5",
                         "e5",  "-e5", "1.2.3", "1,2,3", "5..",   ".5.",   "nan",
                         "inf", "1e",  "1e999", "0x10",  "12abc", "1 000", "--1"};
    for (const char *text : bad)
        EXPECT_FALSE(parse_number(std::string_view(text))) << text;
}

// What the boxes show in a language with a separator or digits of its own reads back.
TEST(NumberParser, ReadsOtherScriptsDigitsAndTheArabicSeparator)
{
    const struct
    {
        const char *text;
        double value;
    } cases[] = {
        {"6\u066b350", 6.35},                  // Arabic separator, digits 0-9
        {"-\u0666\u066b\u0663\u0665", -6.35},  // Arabic-Indic digits
        {"\u06f1\u06f2,5", 12.5},              // Persian digits
        {"\u1041\u1042.\u1045E\u1041", 125},   // Myanmar digits, an exponent
        {"\U00011137\U00011136\u066b5", 10.5}, // Chakma digits, beyond 16 bits
    };
    // U+066B is the Arabic decimal separator, and each script's digits read as 0 to 9. The Chakma
    // digits lie above U+FFFF and so take a surrogate pair in QString.
    for (const auto &c : cases)
        EXPECT_EQ(parse_number(QString::fromUtf8(c.text)), c.value) << c.text;
    for (const char *text : {"\u066b", "1\u066b2\u066b3", "\u00b2"}) // "²" is no digit of ours
        EXPECT_FALSE(parse_number(QString::fromUtf8(text))) << text;
}

TEST(NumberParser, IgnoresTheCLocale)
{
    const char *old = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = old ? old : "C";
    // When no German locale is installed, the test falls back to "C" and still checks both
    // separators.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr)
        std::setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(parse_number(QStringLiteral("0.125")), 0.125);
    EXPECT_EQ(parse_number(QStringLiteral("0,125")), 0.125);
    // The saved name restores the process locale, so later tests do not run under German.
    std::setlocale(LC_NUMERIC, saved.c_str());
}
