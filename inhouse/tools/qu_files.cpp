/*
 * Wraps QFile for two kinds of file: o_fchar, a text file of 8-bit characters with CR LF line
 * ends, and o_funt, a file of fixed-size records whose byte length is turned into a record count
 * when it is opened. Each open path first closes what the object holds, so one object has at most
 * one file open, and the name field takes the new name only after an open succeeds. Failed reads
 * and writes on an open file throw io_error, while opening and closing report false. The helpers
 * split delimited fields, build error messages and flush before closing, so a lost buffered write
 * shows in the result.
 */
#include "qu_files.h"

#include "numparse.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Both ends each written line and is the only sequence freadln accepts as a line end.
const QByteArray line_end = QByteArrayLiteral("\r\n");

// The text before the first tz of instr (or all of it), removed together with the tz.
QString take_field(QString &instr, QChar tz)
{
    // With no tz, p is negative: the whole text is the field and instr is left empty. Example:
    // instr "1,5;2" with tz ';' gives p = 3, field "1,5" and instr "2".
    const qsizetype p = instr.indexOf(tz);
    const QString field = p < 0 ? instr : instr.left(p);
    instr.remove(0, p < 0 ? instr.size() : p + 1);
    return field;
}

// A '+', blanks and units are dropped, so a field "12 kg" reads as "12".
bool is_number_character(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || u == u',' || u == u'-' || u == u'.' || u == u'E' ||
           u == u'e';
}

// The text carried by io_error: the file name, ": " and Qt's error string.
QString describe(const QFile &file)
{
    return file.fileName() + QStringLiteral(": ") + file.errorString();
}

// Closing flushes what is still buffered; a failed flush means lost data.
bool flush_and_close(QFile &file)
{
    if (!file.isOpen())
        return true;
    // A read-only file has nothing to flush; for a writable one the flush decides the result, and
    // the file is closed either way.
    const bool written = !file.isWritable() || file.flush();
    file.close();
    return written;
}

} // namespace

// ---- o_fchar ----

bool o_fchar::open_as(const QString &dat, QIODevice::OpenMode mode)
{
    // The name is cleared first so that a failed open leaves it empty; the old file is closed
    // because setFileName is meant for a closed QFile.
    fname.clear();
    fclose();
    ff.setFileName(dat);
    fis_open = ff.open(mode);
    if (fis_open)
        fname = dat;
    return fis_open;
}

bool o_fchar::fopen(const QString &dat)
{
    // isFile refuses missing paths and folders, so fopen never creates a file; a refused path
    // still closes the previous file.
    if (!QFileInfo(dat).isFile()) {
        fname.clear();
        fclose();
        return false;
    }
    return open_as(dat, QIODevice::ReadOnly);
}

bool o_fchar::fappend(const QString &dat)
{
    return open_as(dat, QIODevice::WriteOnly | QIODevice::Append);
}

bool o_fchar::fnew(const QString &dat)
{
    fclose(); // it may be dat itself
    // Should the removal fail, Truncate still empties the file once it opens.
    QFile::remove(dat);
    return open_as(dat, QIODevice::ReadWrite | QIODevice::Truncate);
}

bool o_fchar::fclose()
{
    // The flag drops before the flush, so the object counts as closed even when the flush fails.
    fis_open = false;
    return flush_and_close(ff);
}

bool o_fchar::fflush()
{
    return !fis_open || ff.flush();
}

void o_fchar::write_bytes(const QByteArray &bytes)
{
    // With no file open, nothing is written and nothing is thrown.
    if (!fis_open)
        return;
    if (ff.write(bytes) != bytes.size())
        throw io_error(describe(ff).toStdString());
}

void o_fchar::fwrite(const QString &txt)
{
    // One byte per UTF-16 code unit: U+20AC keeps only 0xAC, and a surrogate pair gives two bytes.
    QByteArray bytes(txt.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < txt.size(); ++i)
        bytes[i] = static_cast<char>(txt[i].unicode() & 0xFF);
    write_bytes(bytes);
}

void o_fchar::fwriteln(const QString &txt)
{
    fwrite(txt);
    write_bytes(line_end);
}

QString o_fchar::freadln()
{
    if (!fis_open)
        return QString();
    QByteArray line;
    // A lone LF or CR belongs to the line; only CR LF ends it.
    while (!ff.atEnd()) {
        // readLine stops after each LF, so pieces are joined until the joined bytes end in CR LF:
        // "a\nb\r\n" is read as "a\n" and "b\r\n", giving "a\nb".
        const QByteArray piece = ff.readLine();
        // An empty piece while not at the end means the read failed.
        if (piece.isEmpty())
            throw io_error(describe(ff).toStdString());
        line += piece;
        if (line.endsWith(line_end)) {
            line.chop(line_end.size());
            break;
        }
    }
    return QString::fromLatin1(line);
}

bool o_fchar::feof()
{
    if (!fis_open)
        throw io_error("end-of-file test without an open file");
    return ff.atEnd();
}

double o_fchar::get_nextzahl(QString &instr, QChar tz, const QLocale &locale) const
{
    QString number;
    for (const QChar c : take_field(instr, tz))
        if (is_number_character(c))
            number += c;
    // The shared parser takes both separators; the one that is not the locale's is refused.
    const QChar foreign =
        locale.decimalPoint() == QStringLiteral(",") ? QLatin1Char('.') : QLatin1Char(',');
    if (number.contains(foreign))
        return 0.0;
    // An empty field, or one such as "--1" that does not parse, gives 0.
    return parse_number(number).value_or(0.0);
}

QString o_fchar::get_next(QString &instr, QChar tz) const
{
    return take_field(instr, tz);
}

// ---- o_funt ----

bool o_funt::create(const QString &dat, std::uint16_t size)
{
    // dat is deleted and the old file closed before the size test, so size 0 still removes dat and
    // leaves nothing open.
    fsize = 0;
    fclose();
    QFile::remove(dat);
    fname.clear();
    if (size == 0)
        return false;
    ff.setFileName(dat);
    fis_open = ff.open(QIODevice::ReadWrite | QIODevice::Truncate);
    if (fis_open) {
        // On a failed open recsize keeps its previous value.
        recsize = size;
        fname = dat;
    }
    return fis_open;
}

bool o_funt::open_existing(const QString &dat, std::uint16_t size)
{
    fclose();
    if (!QFileInfo(dat).isFile())
        return false; // fname and fsize keep their values
    fsize = 0;
    fname.clear();
    if (size == 0)
        return false;
    ff.setFileName(dat);
    // fm is set to 2 before the read-write attempt and drops to 0 for the read-only fallback; when
    // both fail it stays 0.
    fm = 2;
    fis_open = ff.open(QIODevice::ReadWrite);
    if (!fis_open) {
        fm = 0;
        fis_open = ff.open(QIODevice::ReadOnly);
    }
    if (fis_open) {
        recsize = size;
        fname = dat;
        // Integer division: a trailing partial record is not counted, so 1000 bytes with size 64
        // give 15.
        fsize = ff.size() / size;
    }
    return fis_open;
}

bool o_funt::fnew(const QString &dat)
{
    // create leaves fm alone, so fnew sets it; with records of 1 byte, fsize counts bytes.
    fm = 2;
    return create(dat, 1);
}

bool o_funt::fopen(const QString &dat)
{
    return open_existing(dat, 1);
}

bool o_funt::nnew(const QString &dat, std::uint16_t recsize)
{
    const QString folder = QFileInfo(dat).absolutePath();
    // A failed mkpath leaves the object as a failed create does: closed, with an empty name and
    // size 0.
    if (!QDir().mkpath(folder)) {
        fclose();
        fname.clear();
        fsize = 0;
        return false;
    }
    return create(dat, recsize);
}

bool o_funt::nopen(const QString &dat, std::uint16_t recsize)
{
    return open_existing(dat, recsize);
}

bool o_funt::fclose()
{
    fis_open = false;
    return flush_and_close(ff);
}

bool o_funt::feof()
{
    if (!fis_open)
        throw io_error("end-of-file test without an open file");
    return ff.atEnd();
}

void o_funt::clear_files_in(const QString &folder, const QString &erw)
{
    // Absolute paths are compared, so a relative file name still matches its folder entry.
    const QString open_file = fis_open ? QFileInfo(ff.fileName()).absoluteFilePath() : QString();
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        if (entry.absoluteFilePath() == open_file)
            continue; // deleting it would lose what is being written
        const QString name = entry.fileName();
        // The extension starts at the last dot: "a.tar.gz" has ".gz", and a name without a dot has
        // none, so it goes only when it is empty.
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        const QString extension = dot < 0 ? QString() : name.mid(dot);
        const bool matches = !erw.isEmpty() && extension.compare(erw, Qt::CaseInsensitive) == 0;
        if (entry.size() == 0 || matches)
            QFile::remove(entry.absoluteFilePath());
    }
}

void o_funt::fclearfiles(const QString &erw)
{
    fclearfiles2(fname, erw);
}

void o_funt::fclearfiles2(const QString &fn, const QString &erw)
{
    if (!fn.isEmpty())
        clear_files_in(QFileInfo(fn).absolutePath(), erw);
}

void o_funt::fdeletefiles()
{
    const QFileInfo info(fname);
    const QString name = info.fileName();
    // Up to the first dot: "data.v1.bin" gives "data", which also takes "data.txt" and "data" but
    // not "data2.bin", since base must be followed by a dot or end the name.
    const QString base = name.section(QLatin1Char('.'), 0, 0);
    if (base.isEmpty())
        return; // ".*" would take every hidden file of the folder
    const QFileInfoList entries = QDir(info.absolutePath())
                                      .entryInfoList(QDir::Files | QDir::Hidden | QDir::System |
                                                     QDir::NoSymLinks | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        const QString candidate = entry.fileName();
        if (candidate == base || candidate.startsWith(base + QLatin1Char('.')))
            QFile::remove(entry.absoluteFilePath());
    }
}
