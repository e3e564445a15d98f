#pragma once

#include <QFile>
#include <QLocale>
#include <QString>
#include <cstdint>
#include <stdexcept>

// A read or write on an open file failed, or a file operation needed an open file.
class io_error : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A text file written and read one 8-bit character at a time, with CR LF line ends.
// Writing keeps the low 8 bits of each UTF-16 code unit; reading takes each byte as the
// character of the same code (Latin-1). Opening and closing report failure as false;
// fwrite, freadln and feof throw io_error.
class o_fchar
{
public:
    bool is_open() const { return fis_open; }
    QString fname; // the open file, empty when none is open

    bool fopen(const QString &dat);   // existing file, for reading from its start
    bool fappend(const QString &dat); // for writing at its end, created when missing
    bool fnew(const QString &dat);    // created empty, replacing an existing file
    // False when buffered text could not be written; the file is closed in any case.
    bool fclose();
    // Hands the text written so far to the system; false when it could not be written.
    bool fflush();

    void fwrite(const QString &txt);
    void fwriteln(const QString &txt);
    // The next line without its CR LF; a last line without line end is returned whole.
    // Empty when no file is open or at the end.
    QString freadln();
    bool feof();

    // The number in front of the first tz of instr (or the whole text), read with the
    // locale's decimal separator after dropping every character but , - . 0-9 E e;
    // 0 when it does not read. The text and the tz are removed from instr.
    double get_nextzahl(QString &instr, QChar tz, const QLocale &locale = QLocale()) const;
    // The text in front of the first tz of instr (or the whole text); removed with the tz.
    QString get_next(QString &instr, QChar tz) const;

private:
    bool open_as(const QString &dat, QIODevice::OpenMode mode);
    void write_bytes(const QByteArray &bytes);

    QFile ff;
    bool fis_open = false;
};

// A file of fixed-size records. The data source reads and writes whole blocks through ff.
class o_funt
{
public:
    bool is_open() const { return fis_open; }

    std::uint8_t fm = 0;       // mode of the last open: 2 read and write, 0 read only
    QFile ff;                  // the open file
    QString fname;             // its name, empty after a failed open
    std::int64_t fsize = 0;    // size in records when it was opened or created
    std::uint16_t recsize = 1; // bytes per record

    bool fnew(const QString &dat);  // created empty (records of 1 byte), replacing a file
    bool fopen(const QString &dat); // existing file: read and write, else read only
    bool nnew(const QString &dat, std::uint16_t recsize); // as fnew, creating missing folders
    bool nopen(const QString &dat, std::uint16_t recsize);
    bool fclose(); // false when buffered data could not be written
    bool feof();   // throws io_error when no file is open

    // Deletes, in the folder of fname (or fn), every empty file and, when erw is not
    // empty, every file whose extension (with its dot) is erw in any case. Folders, links
    // and the file this object holds open are left alone; an empty name deletes nothing.
    void fclearfiles(const QString &erw);
    void fclearfiles2(const QString &fn, const QString &erw);
    // Deletes every file of fname's folder that has fname's base name (its file name up to
    // the first ".") with any extension or none.
    void fdeletefiles();

private:
    bool create(const QString &dat, std::uint16_t size);
    bool open_existing(const QString &dat, std::uint16_t size);
    void clear_files_in(const QString &folder, const QString &erw);

    bool fis_open = false;
};
