/*
 * Text helpers for ostring_tool: character filters and replacements built on QString, number
 * parsing that records its success in UOk, fixed and scientific number texts, and conversions of
 * dates, times and file names. Most methods are const and return a new string. StrTR and StrTI set
 * the UOk member, while next_string, check_date and check_date2000 change the argument passed to
 * them. StrTI goes through StrTR. check_date reads the field order of the locale's short date
 * format through date_order before it checks the numbers.
 */
#include "qu_ostrings.h"

#include "numformat.h"
#include "numparse.h"

#include <QStringList>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>

namespace {

// ASCII letters and digits plus comma, hyphen, point and underscore pass; every other code unit,
// accented letters included, is refused.
bool is_allowed(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') ||
           u == u',' || u == u'-' || u == u'.' || u == u'_';
}

// The number of replacements after which substitute gives up: a rule that keeps creating
// new occurrences (such as "ab" -> "bbaa") would grow the text without end. A shrinking
// rule needs at most one replacement per character.
qsizetype max_replacements(const QString &text)
{
    // Example: a 20-character text allows 1000 + 200 = 1200 replacements.
    return 1000 + 10 * text.size();
}

// Short-date field order of a locale format such as "dd.MM.yy" or "M/d/yy".
struct DateOrder
{
    // The defaults give day, month, year order with a point, and they are kept for any field the
    // format lacks.
    int day = 0, month = 1, year = 2; // position of each field
    QChar separator = QLatin1Char('.');
};

// Repeated letters count once, so "dd.MM.yy" gives day 0, month 1, year 2 and separator '.', and
// "M/d/yy" gives month 0, day 1, year 2 and '/'. Only the first non-letter becomes the separator.
DateOrder date_order(const QString &format)
{
    DateOrder order;
    int position = 0;
    QChar previous;
    bool separator_found = false;
    for (const QChar c : format) {
        // Skipping a repeat of the previous character keeps "yyyy" from taking four positions.
        if (c == previous)
            continue;
        previous = c;
        if (c == QLatin1Char('d'))
            order.day = position++;
        else if (c == QLatin1Char('M'))
            order.month = position++;
        else if (c == QLatin1Char('y'))
            order.year = position++;
        else if (!separator_found && !c.isLetter()) {
            order.separator = c;
            separator_found = true;
        }
    }
    return order;
}

// Accepts one to four ASCII digits, so values lie in 0..9999; signs, blanks and longer texts give
// nullopt.
std::optional<int> unsigned_number(const QString &text)
{
    if (text.isEmpty() || text.size() > 4)
        return std::nullopt;
    int value = 0;
    for (const QChar c : text) {
        // isDigit also accepts digits of other scripts, and those all lie above '9', so the upper
        // bound lets only ASCII digits reach the sum.
        if (!c.isDigit() || c.unicode() > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

// The locale's long time format without its time-zone field.
QString long_time_format_without_zone(const QLocale &locale)
{
    // Apostrophes toggle quoting, so a literal t inside quotes survives; the apostrophes
    // themselves are kept for QLocale::toString.
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString result;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('t'))
            continue;
        result += c;
    }
    // simplified removes the blank left where the zone stood: "HH:mm:ss t" becomes "HH:mm:ss".
    return result.simplified();
}

} // namespace

QString ostring_tool::onlyerlaubt(const QString &instr) const
{
    QString result;
    result.reserve(instr.size());
    for (const QChar c : instr)
        if (is_allowed(c))
            result += c;
    return result;
}

QString ostring_tool::change_char2erlaubt(QChar ch2, const QString &instr) const
{
    QString result = instr;
    for (QChar &c : result)
        if (!is_allowed(c))
            c = ch2;
    return result;
}

QString ostring_tool::change_char(QChar ch1, QChar ch2, const QString &instr) const
{
    QString result = instr;
    return result.replace(ch1, ch2);
}

QString ostring_tool::change_ch2str(QChar ch1, const QString &str2, const QString &instr) const
{
    QString result = instr;
    return result.replace(ch1, str2);
}

QString ostring_tool::substitute(const QString &subout, const QString &subin,
                                 const QString &instr) const
{
    // An empty subout would match at every position, so the text comes back unchanged.
    if (subout.isEmpty())
        return instr;
    QString result = instr;
    if (subin.contains(subout))
        return result.replace(subout, subin);
    // Text before the last replacement held no occurrence, so a new one can begin at most
    // subout.size() - 1 characters before it: searching from there equals searching from the start.
    qsizetype position = result.indexOf(subout);
    const qsizetype limit = max_replacements(instr);
    // The count limit ends rules that grow the text; the result is then the text after limit
    // replacements.
    for (qsizetype count = 0; position >= 0 && count < limit; ++count) {
        result.replace(position, subout.size(), subin);
        // Example: "ab" -> "b" in "aab": the match at 1 gives "ab", the search restarts at max(0,
        // 1 - 2 + 1) = 0, finds "ab" again and gives "b".
        position = result.indexOf(subout, std::max<qsizetype>(0, position - subout.size() + 1));
    }
    return result;
}

QString ostring_tool::del_char(QChar ch, const QString &instr) const
{
    QString result = instr;
    return result.remove(ch);
}

QString ostring_tool::kommazupunkt(const QString &dat) const
{
    return change_char(QLatin1Char(','), QLatin1Char('.'), dat);
}

QString ostring_tool::punkt2komma(const QString &dat) const
{
    return change_char(QLatin1Char('.'), QLatin1Char(','), dat);
}

bool ostring_tool::IntRange(int Min, int Max, int Zahl) const
{
    return Min <= Zahl && Zahl <= Max;
}

bool ostring_tool::RealRange(double Min, double Max, double Zahl) const
{
    return Min <= Zahl && Zahl <= Max;
}

bool ostring_tool::Kleinbuchstabe(QChar ch) const
{
    const char16_t u = ch.unicode();
    return (u >= u'a' && u <= u'z') || u == 129 || u == 132 || u == 148;
}

bool ostring_tool::Grossbuchstabe(QChar ch) const
{
    const char16_t u = ch.unicode();
    return (u >= u'A' && u <= u'Z') || u == 142 || u == 153 || u == 154;
}

bool ostring_tool::Buchstabe(QChar ch) const
{
    return Kleinbuchstabe(ch) || Grossbuchstabe(ch);
}

bool ostring_tool::Ziffer(QChar ch) const
{
    return ch.unicode() >= u'0' && ch.unicode() <= u'9';
}

QString ostring_tool::AlleLeerzEntf(const QString &St) const
{
    return del_char(QLatin1Char(' '), St);
}

double ostring_tool::StrTR(const QString &St)
{
    const QString text = AlleLeerzEntf(St);
    // Text that is empty after removing blanks fails without calling parse_number. Failure returns
    // 0, so callers can tell a real 0 from a failure only through UOk.
    const std::optional<double> value = text.isEmpty() ? std::nullopt : parse_number(text);
    UOk = value.has_value();
    return value.value_or(0.0);
}

int ostring_tool::StrTI(const QString &St)
{
    const QString text = AlleLeerzEntf(St);
    // A decimal separator of either kind is refused before parsing, so "3.0" fails even though it
    // is whole.
    if (text.contains(QLatin1Char('.')) || text.contains(QLatin1Char(','))) {
        UOk = false;
        return 0;
    }
    // StrTR sets UOk, and it stays true when the range check below passes.
    const double value = StrTR(text);
    // The range of a 16-bit signed integer.
    if (value < -32768.0 || value > 32767.0) {
        UOk = false;
        return 0;
    }
    return static_cast<int>(value); // toward zero
}

QString ostring_tool::rtstr(double Zahl, std::uint8_t width, std::uint8_t dec) const
{
    return QString::fromLatin1(format_fixed_point(Zahl, dec))
        .rightJustified(width, QLatin1Char(' '));
}

QString ostring_tool::rtstr1(double Zahl, int num) const
{
    // NaN and infinities give a single hyphen instead of a number.
    if (!std::isfinite(Zahl))
        return QStringLiteral("-");
    std::array<char, 40> buffer;
    // The magnitude is formatted, so the text has no sign of its own: one digit, a point, 14
    // decimals, 'e', the exponent's sign and its digits, which is what the fixed offsets below
    // rely on.
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(Zahl),
                                   std::chars_format::scientific, 14)
                         .ptr;
    const std::string text(buffer.data(), end); // "1.23456000000000e+02"
    const std::size_t e = text.find('e');
    // num is taken within 0..14; with 0 the mantissa keeps its point, as in "1.".
    const std::size_t kept_decimals = static_cast<std::size_t>(std::clamp(num, 0, 14));
    const std::string mantissa = text.substr(0, 2 + kept_decimals); // digit, point, decimals
    std::string exponent = text.substr(e + 2);                      // digits only
    if (exponent.size() < 2)
        exponent.insert(0, 2 - exponent.size(), '0');
    const char sign = std::signbit(Zahl) && Zahl != 0 ? '-' : ' ';
    // Example: -0.00512 with num 2 gives "5.12000000000000e-03", then mantissa "5.12" and
    // "-5.12E-03". A three-digit exponent such as that of 1e300 keeps all three digits, and -0.0
    // gets a blank because the sign test also asks for a nonzero value.
    return QString::fromLatin1(sign + mantissa + 'E' + text[e + 1] + exponent);
}

QString ostring_tool::rtstr2(double Zahl, std::uint8_t Nach) const
{
    return QString::fromLatin1(format_fixed_point(Zahl, Nach));
}

QString ostring_tool::next_string(QChar tz, QString &tmp) const
{
    // With tz ';' and tmp "a;b;c" the result is "a" and tmp becomes "b;c"; an empty field, as in
    // ";b", gives an empty result.
    const qsizetype p = tmp.indexOf(tz);
    if (p < 0)
        return tmp;
    const QString result = tmp.left(p);
    tmp.remove(0, p + 1);
    return result;
}

bool ostring_tool::check_date(QString &dat, const QLocale &locale) const
{
    // The comma-to-point change is written back to dat even when the check fails, and an empty
    // text counts as valid.
    dat = kommazupunkt(dat);
    if (dat.isEmpty())
        return true;
    const DateOrder order = date_order(locale.dateFormat(QLocale::ShortFormat));
    // trimmed removes outer blanks only: "1. 2.2024" keeps its inner blank and then fails in
    // unsigned_number.
    const QStringList parts = dat.trimmed().split(order.separator);
    if (parts.size() != 3)
        return false;
    const auto day = unsigned_number(parts[order.day]);
    const auto month = unsigned_number(parts[order.month]);
    auto year = unsigned_number(parts[order.year]);
    if (!day || !month || !year)
        return false;
    // The length of the year field decides, not its value: "24" read in 2025 becomes 2024, while
    // "0024" stays the year 24.
    if (parts[order.year].size() <= 2)
        *year += QDate::currentDate().year() / 100 * 100;
    return QDate::isValid(*year, *month, *day);
}

QString ostring_tool::getdatestr(QDate adate) const
{
    // Only month and day are padded: 5 March 2024 gives "20240305".
    return QString::number(adate.year()) + QStringLiteral("%1%2")
                                               .arg(adate.month(), 2, 10, QLatin1Char('0'))
                                               .arg(adate.day(), 2, 10, QLatin1Char('0'));
}

QString ostring_tool::gettimestr(QTime atime) const
{
    return QStringLiteral("%1%2%3")
        .arg(atime.hour(), 2, 10, QLatin1Char('0'))
        .arg(atime.minute(), 2, 10, QLatin1Char('0'))
        .arg(atime.second(), 2, 10, QLatin1Char('0'));
}

QString ostring_tool::sec_to_str(int seczeit, const QLocale &locale) const
{
    if (seczeit < 0)
        return QString();
    // Example: 90061 seconds drops one whole day and shows 3661 seconds, 01:01:01 in the locale's
    // format.
    const QTime time = QTime(0, 0).addSecs(seczeit % 86400);
    return locale.toString(time, long_time_format_without_zone(locale));
}

void ostring_tool::check_date2000(QDateTime &dt) const
{
    // Dates that are not later than the current moment stay as they are.
    if (QDateTime::currentDateTime() >= dt)
        return;
    const QDate date = dt.date();
    const int year = date.year() - 100;
    // Example: a future 2096-02-29 moves to 1996-02-29 because 1996 is a leap year; only a target
    // year without 29 February takes day 28.
    const int day = QDate::isValid(year, date.month(), date.day()) ? date.day() : 28;
    // setDate keeps the time of day of dt.
    dt.setDate(QDate(year, date.month(), day));
}

QString ostring_tool::delete_extension(const QString &dat) const
{
    // Only '/' separates folders, and a missing slash gives -1 + 1 = 0. Example: "dir.v2/a.tar.gz"
    // gives "dir.v2/a", and a name that begins with a point, such as "x/.cfg", becomes "x/".
    const qsizetype name_start = dat.lastIndexOf(QLatin1Char('/')) + 1;
    const qsizetype first_dot = dat.indexOf(QLatin1Char('.'), name_start);
    return first_dot < 0 ? dat : dat.left(first_dot);
}
