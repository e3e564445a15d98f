/*
 * Tests two file wrappers. o_fchar is a text file that writes one byte for each character, with CR
 * LF line ends. o_funt is a record file that opens read-write with a given record size and counts
 * its size in records. The tests also cover field splitting with the locale's separator and the
 * helpers that delete files by pattern or base name. Each FileTest gets its own QTemporaryDir,
 * which is removed with the fixture.
 */
#include "locale_fixture.h"
#include "qu_files.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

namespace {

QByteArray contents(const QString &path)
{
    QFile file(path);
    // The "<missing>" marker makes a missing file differ from any expected contents, the empty
    // contents included.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void put(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A failed ASSERT here ends only this helper, not the test that called it.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QSet<QString> entries(const QString &folder)
{
    // Hidden entries are listed, so deleting .hidden is seen; "." and ".." are left out.
    const QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    return QSet<QString>(names.begin(), names.end());
}

class FileTest : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

} // namespace

TEST_F(FileTest, TextFileWritesOneByteACharacterWithCrLf)
{
    o_fchar f;
    ASSERT_TRUE(f.fnew(path("t.txt")));
    EXPECT_TRUE(f.is_open());
    EXPECT_EQ(f.fname, path("t.txt"));
    f.fwriteln(QStringLiteral("a"));
    // Each character is written as one byte: U+20AC becomes 0xAC and U+00E9 becomes 0xE9.
    f.fwrite(QString(QChar(0x20AC)) + QChar(0xE9));
    EXPECT_TRUE(f.fclose());
    EXPECT_FALSE(f.is_open());
    EXPECT_EQ(contents(path("t.txt")), QByteArray("a\r\n\xAC\xE9"));

    ASSERT_TRUE(f.fappend(path("t.txt")));
    f.fwriteln(QStringLiteral("z"));
    f.fclose();
    EXPECT_EQ(contents(path("t.txt")), QByteArray("a\r\n\xAC\xE9z\r\n"));

    ASSERT_TRUE(f.fnew(path("t.txt"))); // replaces it with an empty file
    f.fclose();
    EXPECT_EQ(contents(path("t.txt")), QByteArray());
}

TEST_F(FileTest, TextFileReadsLinesEndedByCrLfOnly)
{
    put(path("r.txt"), QByteArray("ab\r\ncd\ne\rf\r\n\xE9g"));
    o_fchar f;
    ASSERT_TRUE(f.fopen(path("r.txt")));
    EXPECT_EQ(f.freadln(), QStringLiteral("ab"));
    EXPECT_FALSE(f.feof());
    // Only CR LF ends a line, so a lone LF and a lone CR stay inside the line's text.
    EXPECT_EQ(f.freadln(), QStringLiteral("cd\ne\rf"));
    EXPECT_EQ(f.freadln(), QString(QChar(0xE9)) + QLatin1Char('g')); // last line without line end
    EXPECT_TRUE(f.feof());
    // Reading past the end, or after fclose, gives an empty string, but feof on a closed file
    // throws io_error.
    EXPECT_EQ(f.freadln(), QString());
    f.fclose();
    EXPECT_EQ(f.freadln(), QString());
    EXPECT_THROW(f.feof(), io_error);
}

TEST_F(FileTest, OpeningFailsCleanly)
{
    o_fchar f;
    // A failed open leaves fname empty.
    EXPECT_FALSE(f.fopen(path("missing.txt")));
    EXPECT_FALSE(f.is_open());
    EXPECT_TRUE(f.fname.isEmpty());
    EXPECT_FALSE(f.fopen(dir.path())); // a folder is no text file
    EXPECT_FALSE(f.fnew(path("no/such/folder/x.txt")));
    // Writing with nothing open does nothing, while writing to a file opened for reading throws.
    f.fwriteln(QStringLiteral("ignored")); // nothing open: nothing happens
}

TEST_F(FileTest, TextFileOpenedForReadingIsNotWritable)
{
    put(path("ro.txt"), "keep");
    o_fchar f;
    ASSERT_TRUE(f.fopen(path("ro.txt")));
    EXPECT_THROW(f.fwrite(QStringLiteral("x")), io_error);
    f.fclose();
    EXPECT_EQ(contents(path("ro.txt")), QByteArray("keep"));
}

class FieldParsing : public UnderLocale
{
};

TEST_P(FieldParsing, NumbersWithTheLocaleSeparator)
{
    o_fchar f;
    QString text = QStringLiteral("1.5;x");
    // get_nextzahl reads with the locale's separator and gives 0 for the other one. It removes the
    // field and its delimiter from text.
    EXPECT_EQ(f.get_nextzahl(text, QLatin1Char(';')), comma_locale() ? 0.0 : 1.5);
    EXPECT_EQ(text, QStringLiteral("x"));
    text = QStringLiteral("1,5;x");
    EXPECT_EQ(f.get_nextzahl(text, QLatin1Char(';')), comma_locale() ? 1.5 : 0.0);
    text = QStringLiteral("t=-2") + QLocale().decimalPoint() + QStringLiteral("5e1 s");
    // Letters are dropped, so "t=-2,5e1 s" reads as -2.5e1 = -25. With no delimiter the whole text
    // is used up.
    EXPECT_EQ(f.get_nextzahl(text, QLatin1Char('\t')), -25.0); // letters dropped, whole text used
    EXPECT_TRUE(text.isEmpty());
    text = QStringLiteral("1-2\t3");
    // "1-2" is no number and gives 0, but its field is still removed, so the next field is "3".
    EXPECT_EQ(f.get_nextzahl(text, QLatin1Char('\t')), 0.0);
    EXPECT_EQ(f.get_next(text, QLatin1Char('\t')), QStringLiteral("3"));
    text = QStringLiteral("a b\tc");
    EXPECT_EQ(f.get_next(text, QLatin1Char('\t')), QStringLiteral("a b"));
    EXPECT_EQ(text, QStringLiteral("c"));
}

INSTANTIATE_UNDER_BOTH_LOCALES(FieldParsing);

TEST_F(FileTest, RecordFileOpensReadWriteAndCountsRecords)
{
    o_funt f;
    // Missing folders are created, and fsize counts records of the given size.
    ASSERT_TRUE(f.nnew(path("deep/er/rec.raw"), 4)); // creates the folders
    EXPECT_EQ(f.fsize, 0);
    EXPECT_EQ(f.ff.write("12345678", 8), 8);
    EXPECT_TRUE(f.fclose());

    ASSERT_TRUE(f.nopen(path("deep/er/rec.raw"), 4));
    EXPECT_EQ(f.fm, 2);
    // 8 bytes in records of 4 bytes give 2.
    EXPECT_EQ(f.fsize, 2);
    char block[4];
    EXPECT_EQ(f.ff.read(block, 4), 4);
    EXPECT_FALSE(f.feof());
    f.fclose();

    ASSERT_TRUE(f.fopen(path("deep/er/rec.raw")));
    // fopen takes records of one byte, so the same 8 bytes give 8.
    EXPECT_EQ(f.fsize, 8); // records of one byte
    f.fclose();
    EXPECT_THROW(f.feof(), io_error);
}

TEST_F(FileTest, RecordFileFallsBackToReadOnly)
{
    put(path("ro.raw"), "abcd");
    ASSERT_TRUE(QFile::setPermissions(path("ro.raw"), QFile::ReadOwner));
    // A user whose rights ignore file permissions could still open the file for writing, so the
    // test would prove nothing.
    if (QFile(path("ro.raw")).open(QIODevice::ReadWrite))
        GTEST_SKIP() << "running with rights that ignore file permissions";
    o_funt f;
    ASSERT_TRUE(f.fopen(path("ro.raw")));
    EXPECT_EQ(f.fm, 0);
    EXPECT_EQ(f.fsize, 4);
}

TEST_F(FileTest, RecordFileMissingKeepsNameAndSize)
{
    o_funt f;
    ASSERT_TRUE(f.fnew(path("a.raw")));
    f.fclose();
    // A failed fopen keeps the earlier name, unlike o_fchar, but a record size of 0 fails and
    // clears it.
    EXPECT_FALSE(f.fopen(path("missing.raw")));
    EXPECT_FALSE(f.is_open());
    EXPECT_EQ(f.fname, path("a.raw"));
    EXPECT_FALSE(f.nnew(path("zero.raw"), 0));
    EXPECT_TRUE(f.fname.isEmpty());
}

TEST_F(FileTest, ClearFilesTakesEmptyAndMatchingFilesOnly)
{
    put(path("a.tmp"), "x");
    put(path("B.TMP"), "x");
    put(path("b.dat"), "x");
    put(path("c.dat"), "");
    put(path(".hidden"), "");
    put(path("keep.tmpx"), "x");
    QDir(dir.path()).mkdir("sub.tmp");
    o_funt f;
    ASSERT_TRUE(f.fnew(path("open.raw"))); // empty, but held open
    // fclearfiles removes the files whose extension matches in any case, such as B.TMP, and the
    // empty files, such as c.dat and .hidden. It keeps keep.tmpx, the folder sub.tmp and the open
    // file.
    f.fclearfiles(QStringLiteral(".tmp"));
    EXPECT_EQ(entries(dir.path()), (QSet<QString>{"b.dat", "keep.tmpx", "sub.tmp", "open.raw"}));

    f.fclose();
    // With an empty pattern only empty files go, and open.raw is taken now that it is closed.
    f.fclearfiles2(path("open.raw"), QString()); // only empty files now
    EXPECT_EQ(entries(dir.path()), (QSet<QString>{"b.dat", "keep.tmpx", "sub.tmp"}));
}

TEST_F(FileTest, DeleteFilesTakesTheBaseNameInsideItsFolder)
{
    QDir(dir.path()).mkpath(".config/v");
    const QString folder = path(".config/v");
    for (const char *name : {"rec1.vrxraw", "rec1.bak", "rec1", "rec10.vrxraw", "other.vrxraw"})
        put(folder + '/' + name, "x");
    put(path("outside.txt"), "x");
    put(path(".config/sibling.txt"), "x");

    o_funt f;
    f.fname = folder + QStringLiteral("/rec1.vrxraw");
    // The files whose base name is rec1, with any extension or none, are removed from fname's
    // folder only; rec10 and the files outside that folder stay.
    f.fdeletefiles();
    EXPECT_EQ(entries(folder), (QSet<QString>{"rec10.vrxraw", "other.vrxraw"}));
    EXPECT_TRUE(QFile::exists(path("outside.txt")));
    EXPECT_TRUE(QFile::exists(path(".config/sibling.txt")));

    put(folder + QStringLiteral("/.dotfile"), "x");
    // The base name of ".vrxraw" is empty, so nothing matches and .dotfile stays.
    f.fname = folder + QStringLiteral("/.vrxraw"); // no base name: nothing to match
    f.fdeletefiles();
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/.dotfile")));
}
