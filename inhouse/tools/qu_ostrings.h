#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTime>
#include <cstdint>

// Text operations of the in-house library: character filters and replacements, decimal
// comma and point, tolerant number parsing and formatting, date and time texts, file-name
// extensions. Texts are UTF-16; a character is one code unit.
class ostring_tool
{
public:
    // True when the last StrTR or StrTI conversion succeeded.
    bool UOk = false;

    // The allowed characters are , - . 0-9 A-Z _ a-z.
    QString onlyerlaubt(const QString &instr) const;
    QString change_char2erlaubt(QChar ch2, const QString &instr) const;
    QString change_char(QChar ch1, QChar ch2, const QString &instr) const;
    QString change_ch2str(QChar ch1, const QString &str2, const QString &instr) const;
    // Replaces subout by subin, searching again from the start after each replacement, until
    // no subout is left. A subin that contains subout would never finish that way: then each
    // occurrence of the original text is replaced once. Gives up after 1000 + 10·length
    // replacements (a rule such as "ab" -> "bbaa" grows the text without end).
    QString substitute(const QString &subout, const QString &subin, const QString &instr) const;
    QString del_char(QChar ch, const QString &instr) const;
    QString kommazupunkt(const QString &dat) const;
    QString punkt2komma(const QString &dat) const;

    bool IntRange(int Min, int Max, int Zahl) const;
    bool RealRange(double Min, double Max, double Zahl) const;
    // Letters include the umlauts of DOS code page 437 (129, 132, 148 and 142, 153, 154).
    bool Kleinbuchstabe(QChar ch) const;
    bool Grossbuchstabe(QChar ch) const;
    bool Buchstabe(QChar ch) const;
    bool Ziffer(QChar ch) const;

    // Removes every blank (code 32).
    QString AlleLeerzEntf(const QString &St) const;
    // Tolerant parsers: blanks are ignored, "," reads as "."; failure gives 0 with UOk false.
    // StrTI takes no decimal separator and only values within -32768..32767 (truncated).
    int StrTI(const QString &St);
    double StrTR(const QString &St);

    // Fixed-point texts with "." and rounded decimals; rtstr pads on the left to `width`.
    QString rtstr(double Zahl, std::uint8_t width, std::uint8_t dec) const;
    // Scientific text: sign or blank, one digit, ".", the first `num` of 14 decimals (cut, not
    // rounded), "E", the exponent's sign and at least two exponent digits (" 1.234E+02").
    QString rtstr1(double Zahl, int num) const;
    QString rtstr2(double Zahl, std::uint8_t Nach) const;

    // The text of tmp before the first tz; removes it and the tz from tmp. Without tz the
    // whole text is returned and tmp stays as it is.
    QString next_string(QChar tz, QString &tmp) const;

    // Turns commas of dat into points; true when dat is empty or a date in the locale's short
    // format (numbers in the format's order, two-digit years in this century).
    bool check_date(QString &dat, const QLocale &locale = QLocale()) const;
    QString getdatestr(QDate adate) const; // YYYYMMDD, the year not padded
    QString gettimestr(QTime atime) const; // HHMMSS
    // Time of day of seczeit seconds (whole days dropped) in the locale's long time format
    // without time zone; empty for a negative count.
    QString sec_to_str(int seczeit, const QLocale &locale = QLocale()) const;
    // Moves a dt later than now back by 100 years; 29 February becomes 28 February when the
    // year 100 years earlier is no leap year.
    void check_date2000(QDateTime &dt) const;
    // Strips every extension from the last path component: "a.tar.gz" gives "a"; folders
    // keep their dots.
    QString delete_extension(const QString &dat) const;
};
