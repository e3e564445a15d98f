/*
 * Checks ostring_tool's character filters, substitution, tolerant number parsers, number
 * formatting, field splitting, date and time helpers, and extension removal. The UnderLocale
 * fixture runs each test under two locales, and comma_locale() picks the expected text wherever
 * the locale changes it. StrTR and StrTI set the UOk flag, so each test reads UOk straight after
 * the call it belongs to.
 */
#include "locale_fixture.h"
#include "qu_ostrings.h"

#include <cmath>

// Each test gets a fresh ostring_tool, so UOk never carries over from an earlier test.
class StringTools : public UnderLocale
{
protected:
    ostring_tool tool;
};

TEST_P(StringTools, CharacterFiltersAndReplacements)
{
    // onlyerlaubt drops spaces, slashes and every non-ASCII character ("Grüße€" gives "Gre") but
    // keeps letters, digits, underscore, comma, dot and dash.
    EXPECT_EQ(tool.onlyerlaubt(QStringLiteral("a b/c_1,2.txt")), QStringLiteral("abc_1,2.txt"));
    EXPECT_EQ(tool.onlyerlaubt(QStringLiteral("Gr\u00FC\u00DFe\u20AC-X")), QStringLiteral("Gre-X"));
    EXPECT_EQ(tool.change_char2erlaubt(QLatin1Char('-'), QStringLiteral("a b/c")),
              QStringLiteral("a-b-c"));
    EXPECT_EQ(tool.change_char(QLatin1Char('\r'), QLatin1Char('#'), QStringLiteral("a\rb\r")),
              QStringLiteral("a#b#"));
    EXPECT_EQ(tool.change_ch2str(QLatin1Char('.'), QStringLiteral("__"), QStringLiteral("1.2.3")),
              QStringLiteral("1__2__3"));
    EXPECT_EQ(tool.del_char(QLatin1Char('x'), QStringLiteral("xaxbx")), QStringLiteral("ab"));
    EXPECT_EQ(tool.kommazupunkt(QStringLiteral("1,5,6")), QStringLiteral("1.5.6"));
    EXPECT_EQ(tool.punkt2komma(QStringLiteral("1.5")), QStringLiteral("1,5"));
    // AlleLeerzEntf removes spaces but keeps tabs. The 300-character input checks that no length
    // limit cuts the text.
    EXPECT_EQ(tool.AlleLeerzEntf(QStringLiteral(" a\tb  c ")), QStringLiteral("a\tbc"));
    const QString long_text = QString(300, QLatin1Char('a')) + QStringLiteral(" b");
    EXPECT_EQ(tool.AlleLeerzEntf(long_text), QString(300, QLatin1Char('a')) + QStringLiteral("b"));
}

// substitute runs again over its own result: "aab" becomes "ab", then "b". The four backslashes
// shrink to two, then to one. When subin contains subout, each original occurrence is replaced
// only once, so the loop ends.
TEST_P(StringTools, SubstituteRepeatsAndAlwaysEnds)
{
    const struct
    {
        const char *subout, *subin, *instr, *result;
    } cases[] = {
        {"ab", "b", "aab", "b"}, // a replacement creating a new occurrence
        {"\\\\", "\\", "c:\\\\\\\\tmp\\\\", "c:\\tmp\\"},
        {"", "x", "abc", "abc"},
        {"ab", "ba", "aab", "baa"},
        {"a", "aa", "bab", "baab"}, // would never end: each original one once
        {"x", "yxz", "xx", "yxzyxz"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(tool.substitute(QString::fromLatin1(c.subout), QString::fromLatin1(c.subin),
                                  QString::fromLatin1(c.instr)),
                  QString::fromLatin1(c.result))
            << c.subout << " -> " << c.subin << " in " << c.instr;
    // A rule that keeps growing the text stops after a bounded number of replacements.
    EXPECT_FALSE(
        tool.substitute(QStringLiteral("ab"), QStringLiteral("bbaa"), QStringLiteral("aaaaaab"))
            .isEmpty());
}

// Kleinbuchstabe and Grossbuchstabe test against DOS code points such as 132 and 154. Ziffer
// accepts ASCII digits only. IntRange includes its upper bound, and RealRange rejects NaN.
TEST_P(StringTools, CharacterClassesAndRanges)
{
    EXPECT_TRUE(tool.Kleinbuchstabe(QChar(132)));
    EXPECT_FALSE(tool.Kleinbuchstabe(QChar(0xE4))); // ä of Latin-1 is not in the DOS table
    EXPECT_TRUE(tool.Grossbuchstabe(QChar(154)));
    EXPECT_TRUE(tool.Buchstabe(QLatin1Char('q')));
    EXPECT_FALSE(tool.Buchstabe(QLatin1Char('1')));
    EXPECT_TRUE(tool.Ziffer(QLatin1Char('9')));
    EXPECT_FALSE(tool.Ziffer(QChar(0x0663))); // an Arabic-Indic digit
    EXPECT_TRUE(tool.IntRange(1, 3, 3));
    EXPECT_FALSE(tool.RealRange(0, 1, std::nan("")));
}

// StrTR trims the text, accepts a comma or a point and ignores inner spaces ("- 2 e 3" gives
// -2000). Empty text, trailing junk, "nan" and overflow give 0 with UOk false.
TEST_P(StringTools, TolerantParsers)
{
    const struct
    {
        const char *text;
        double value;
        bool ok;
    } reals[] = {
        {" 1,5 ", 1.5, true}, {"1.5", 1.5, true},       {"", 0, false},    {"   ", 0, false},
        {"1.5x", 0, false},   {"- 2 e 3", -2000, true}, {"nan", 0, false}, {"1e999", 0, false},
    };
    for (const auto &c : reals) {
        EXPECT_EQ(tool.StrTR(QString::fromLatin1(c.text)), c.value) << c.text;
        EXPECT_EQ(tool.UOk, c.ok) << c.text;
    }
    // StrTI keeps to −32768..32767 and rejects a comma. It accepts exponents and cuts off any
    // fraction toward zero with UOk true: "1e-1" and "-7e-1" give 0, and "12e2" gives 1200.
    const struct
    {
        const char *text;
        int value;
        bool ok;
    } ints[] = {
        {"1,0", 0, false}, {"40000", 0, false},  {"-32768", -32768, true}, {"32767", 32767, true},
        {"1e-1", 0, true}, {"12e2", 1200, true}, {"-7e-1", 0, true},       {"abc", 0, false},
    };
    for (const auto &c : ints) {
        EXPECT_EQ(tool.StrTI(QString::fromLatin1(c.text)), c.value) << c.text;
        EXPECT_EQ(tool.UOk, c.ok) << c.text;
    }
}

TEST_P(StringTools, NumberTextsUseAPointWhateverTheLocale)
{
    // rtstr pads on the left to the width but never cuts digits off when the number needs more
    // room.
    EXPECT_EQ(tool.rtstr(3.14159, 8, 2), QStringLiteral("    3.14"));
    EXPECT_EQ(tool.rtstr(-1234.5, 3, 1), QStringLiteral("-1234.5")); // never cut
    EXPECT_EQ(tool.rtstr2(-2.56, 1), QStringLiteral("-2.6"));
    // rtstr1 writes a space in place of a plus sign, num digits after the point (at most 14, as
    // the num 20 case shows), an upper-case E and a signed exponent of at least two digits. num 0
    // keeps the point, as in "1.E+02".
    const struct
    {
        double value;
        int num;
        const char *text;
    } scientific[] = {
        {123.456, 3, " 1.234E+02"},    {-0.5, 2, "-5.00E-01"},
        {123.456, 0, " 1.E+02"},       {123.456, 20, " 1.23456000000000E+02"},
        {1e123, 1, " 1.0E+123"},       {0, 2, " 0.00E+00"},
        {-6.02e-23, 4, "-6.0200E-23"},
    };
    for (const auto &c : scientific)
        EXPECT_EQ(tool.rtstr1(c.value, c.num), QString::fromLatin1(c.text))
            << c.value << " " << c.num;
}

// next_string returns the field before the separator and removes the field and the separator from
// text. Without a separator it returns the whole text and leaves text as it was.
TEST_P(StringTools, NextStringTakesTheFieldBeforeTheSeparator)
{
    QString text = QStringLiteral("a;b");
    EXPECT_EQ(tool.next_string(QLatin1Char(';'), text), QStringLiteral("a"));
    EXPECT_EQ(text, QStringLiteral("b"));
    EXPECT_EQ(tool.next_string(QLatin1Char(';'), text), QStringLiteral("b"));
    EXPECT_EQ(text, QStringLiteral("b")); // no separator: the text stays
    QString long_text = QString(300, QLatin1Char('x')) + QStringLiteral(";rest");
    EXPECT_EQ(tool.next_string(QLatin1Char(';'), long_text), QString(300, QLatin1Char('x')));
    EXPECT_EQ(long_text, QStringLiteral("rest"));
}

TEST_P(StringTools, DatesAndTimes)
{
    // Dates come out as yyyymmdd and times as hhmmss, with zero padding.
    EXPECT_EQ(tool.getdatestr(QDate(2018, 3, 5)), QStringLiteral("20180305"));
    EXPECT_EQ(tool.gettimestr(QTime(9, 5, 7)), QStringLiteral("090507"));

    QString empty;
    // check_date accepts an empty field. It may also rewrite its argument: in the comma locale
    // "5,3,2018" comes back as "5.3.2018".
    EXPECT_TRUE(tool.check_date(empty));
    // Numbers in the order of the locale's short date format; commas count as points.
    QString good = comma_locale() ? QStringLiteral("5,3,2018") : QStringLiteral("3/5/18");
    QString bad = comma_locale() ? QStringLiteral("31.02.2018") : QStringLiteral("2/31/2018");
    QString garbage = QStringLiteral("yesterday");
    EXPECT_TRUE(tool.check_date(good));
    EXPECT_FALSE(tool.check_date(bad));
    EXPECT_FALSE(tool.check_date(garbage));
    if (comma_locale()) {
        EXPECT_EQ(good, QStringLiteral("5.3.2018"));
    }

    // 90061 seconds is one day plus 01:01:01, and the text begins with that time of day. Negative
    // seconds give an empty string.
    const QString time = tool.sec_to_str(86400 + 3600 + 61);
    EXPECT_TRUE(
        time.startsWith(comma_locale() ? QStringLiteral("01:01:01") : QStringLiteral("1:01:01")))
        << time.toStdString();
    EXPECT_FALSE(time.contains(QLatin1String("UTC")) || time.contains(QLatin1String("GMT")));
    EXPECT_EQ(tool.sec_to_str(-5), QString());
}

// check_date2000 moves a date-time later than the current year back by 100 years, keeping the time
// to the millisecond. Past dates stay as they are.
TEST_P(StringTools, FutureDatesMoveBackACentury)
{
    const QDateTime past(QDate(2001, 6, 1), QTime(12, 0));
    QDateTime dt = past;
    tool.check_date2000(dt);
    EXPECT_EQ(dt, past);

    const int next_year = QDate::currentDate().year() + 1;
    dt = QDateTime(QDate(next_year, 7, 14), QTime(8, 30, 15, 250));
    tool.check_date2000(dt);
    EXPECT_EQ(dt, QDateTime(QDate(next_year - 100, 7, 14), QTime(8, 30, 15, 250)));

    // A leap day keeps its day when the earlier year is a leap year too, else becomes 28 February.
    dt = QDateTime(QDate(2196, 2, 29), QTime(1, 2, 3));
    tool.check_date2000(dt);
    EXPECT_EQ(dt.date(), QDate(2096, 2, 29));
    dt = QDateTime(QDate(2400, 2, 29), QTime(1, 2, 3)); // 2300 is no leap year
    tool.check_date2000(dt);
    EXPECT_EQ(dt, QDateTime(QDate(2300, 2, 28), QTime(1, 2, 3)));
}

// delete_extension cuts the file name at its first dot ("a.tar.gz" gives "a") but leaves dots in
// folder names alone, such as ".config" and "data.d".
TEST_P(StringTools, DeleteExtensionKeepsFolders)
{
    const struct
    {
        const char *in, *out;
    } cases[] = {
        {"a.tar.gz", "a"},
        {"name", "name"},
        {"/x.dat/f.dat", "/x.dat/f"},
        {"/home/u/.config/v/rec.vrxraw", "/home/u/.config/v/rec"},
        {"/data.d/plain", "/data.d/plain"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(tool.delete_extension(QString::fromLatin1(c.in)), QString::fromLatin1(c.out))
            << c.in;
}

// Runs every StringTools test once per locale.
INSTANTIATE_UNDER_BOTH_LOCALES(StringTools);
