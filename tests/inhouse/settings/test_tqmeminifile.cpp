#include "tqmeminifile.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <csignal>
#include <limits>
#include <sys/resource.h>
#include <utility>

namespace {

QString write_file(const QTemporaryDir &dir, const char *content)
{
    const QString name = dir.filePath(QStringLiteral("s.ini"));
    QFile f(name);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    return name;
}

// The same name, as the store promises it: the two compare equal without regard to case.
bool same_name(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

class LocaleGuard
{
public:
    explicit LocaleGuard(QLocale::Language language) { QLocale::setDefault(QLocale(language)); }
    ~LocaleGuard() { QLocale::setDefault(QLocale::c()); }
};

} // namespace

TEST(TQmeminifile, ReadsTheIniLayoutWithoutRegardToCase)
{
    QTemporaryDir dir;
    const QString name = write_file(dir, "; comment\r\nstray=1\r\n[f_main]\r\n top = 12 \r\n"
                                         "Caption=a=b\r\n[Odd [x]]\r\nkey with blanks=v\r\n"
                                         "[F_MAIN]\r\nleft=7\r\ntop=13\r\n");
    TQmeminifile ini(name);
    EXPECT_EQ(ini.ReadInteger("F_Main", "TOP", 0), 13); // repeated section and key: last wins
    EXPECT_EQ(ini.ReadInteger("f_main", "left", 0), 7);
    EXPECT_EQ(ini.ReadString("f_main", "caption", ""), "a=b");
    EXPECT_EQ(ini.ReadString("odd [x]", "KEY WITH BLANKS", ""), "v");
    EXPECT_EQ(ini.ReadSections(), QStringList({"f_main", "Odd [x]"}));
    EXPECT_FALSE(ini.ValueExists("f_main", "stray"));
    EXPECT_EQ(ini.ReadString("none", "x", "dflt"), "dflt");

    // A repeated key keeps the place of its first line and the value of its last.
    TQmeminifile repeated(write_file(dir, "[s]\nx=1\nX=2\ny=3\nx=4\nz=5\n[t]\nw=6\n[S]\ny=7\n"));
    EXPECT_EQ(repeated.ReadSection("s"), QStringList({"x", "y", "z"}));
    EXPECT_EQ(repeated.text(), "[s]\nx=4\ny=7\nz=5\n\n[t]\nw=6\n\n");
}

// Files from other systems end their lines in CR LF or a lone CR, or mix them after an edit.
TEST(TQmeminifile, LinesEndInCrLfLfOrALoneCr)
{
    const char *const files[] = {
        "[uf_main]\rev_refresh_result=44\r[Mine]\rname=M\xFCller\r",
        "[uf_main]\nev_refresh_result=44\n[Mine]\nname=M\xFCller\n",
        "[uf_main]\r\nev_refresh_result=44\r\n[Mine]\r\nname=M\xFCller\r\n",
        "[uf_main]\r\nev_refresh_result=44\r[Mine]\n\rname=M\xFCller",
    };
    const char *const written = "[uf_main]\nev_refresh_result=44\n\n[Mine]\nname=M\xC3\xBCller\n\n";
    for (const char *bytes : files) {
        SCOPED_TRACE(QByteArray(bytes).toHex().toStdString());
        QTemporaryDir dir;
        const QString name = write_file(dir, bytes);
        TQmeminifile ini(name);
        EXPECT_EQ(ini.ReadInteger("uf_main", "ev_refresh_result", 0), 44);
        EXPECT_EQ(ini.ReadSections(), QStringList({"uf_main", "Mine"}));
        EXPECT_EQ(ini.ReadSection("Mine"), QStringList({"name"}));
        ASSERT_TRUE(ini.flush());
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), written);
        EXPECT_EQ(TQmeminifile(name).ReadInteger("uf_main", "ev_refresh_result", 0), 44);
    }
}

TEST(TQmeminifile, IntegersAndBooleansFallBackOnGarbage)
{
    QTemporaryDir dir;
    TQmeminifile ini(write_file(dir, "[s]\na=abc\nb=2\nc=0\nd=\ne=99999999999\n"));
    EXPECT_EQ(ini.ReadInteger("s", "a", 5), 5);
    EXPECT_EQ(ini.ReadInteger("s", "e", 5), 5);
    EXPECT_TRUE(ini.ReadBool("s", "b", false));
    EXPECT_FALSE(ini.ReadBool("s", "c", true));
    EXPECT_TRUE(ini.ReadBool("s", "d", true));
    EXPECT_FALSE(ini.ReadBool("s", "a", false));
}

TEST(TQmeminifile, FloatsReadWithEitherSeparatorOnEitherLocale)
{
    QTemporaryDir dir;
    const QString name = write_file(dir, "[s]\ncomma=0,5\npoint=0.5\nexp=1,5E-5\n"
                                         "garbage=abc\nnan=nan\ninf=inf\nempty=\n");
    for (auto language : {QLocale::German, QLocale::English}) {
        LocaleGuard guard(language);
        TQmeminifile ini(name);
        EXPECT_EQ(ini.ReadFloat("s", "comma", 7), 0.5);
        EXPECT_EQ(ini.ReadFloat("s", "point", 7), 0.5);
        EXPECT_EQ(ini.ReadFloat("s", "exp", 7), 1.5e-5);
        for (const char *key : {"garbage", "nan", "inf", "empty"})
            EXPECT_EQ(ini.ReadFloat("s", key, 7), 7) << key;
        // A missing key gives the default bit for bit, also a signed NaN.
        const double odd = std::bit_cast<double>(0xFFF8000000000123ull);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(ini.ReadFloat("s", "missing", odd)),
                  std::bit_cast<std::uint64_t>(odd));
    }
}

// 15 digits round the largest double up, above the largest double: such a text, and only
// such, reads as the largest value of its sign.
TEST(TQmeminifile, FloatsThatOverflowOnlyByTheWrittenRounding)
{
    const double max = std::numeric_limits<double>::max();
    QTemporaryDir dir;
    TQmeminifile ini(dir.filePath("f.ini"));
    ini.WriteFloat("s", "written", max);
    ini.WriteFloat("s", "written_negative", -max);
    const struct
    {
        const char *text;
        double read;
    } cases[] = {
        {"1.79769313486232E+308", max},
        {"-1,79769313486232e308", -max},
        {"+1.79769313486232E308", max},
        {"1.7976931348623157E308", max},
        {"1.79769313486233E+308", 7},
        {"1E309", 7},
        {"-1.8E308", 7},
        {"1.79769313486232E+308x", 7},
        {"1.79769313486232E+3O8", 7},
    };
    for (const auto &c : cases) {
        ini.WriteString("s", "k", c.text);
        EXPECT_EQ(ini.ReadFloat("s", "k", 7), c.read) << c.text;
    }
    for (auto language : {QLocale::German, QLocale::English}) {
        LocaleGuard guard(language);
        ini.WriteFloat("s", "written", max);
        ini.WriteFloat("s", "written_negative", -max);
        EXPECT_EQ(ini.ReadFloat("s", "written", 7), max);
        EXPECT_EQ(ini.ReadFloat("s", "written_negative", 7), -max);
    }
}

TEST(TQmeminifile, EightBitFilesAreReadAsLatin1AndWrittenBackAsUtf8)
{
    const struct
    {
        QByteArray bytes;
        const char *name; // UTF-8
    } cases[] = {
        {"[s]\nname=M\xfcller\nunit=5 \xb5s\n", "Müller"},
        {"[s]\nname=M\xc3\xbcller\nunit=5 \xc2\xb5s\n", "Müller"},
        {"[s]\nname=\xc3\nunit=5 \xb5s\n", "Ã"}, // a lone lead byte: not UTF-8
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString name = dir.filePath("s.ini");
        {
            QFile f(name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.bytes);
        }
        TQmeminifile ini(name);
        EXPECT_EQ(ini.ReadString("s", "name", ""), QString::fromUtf8(c.name));
        EXPECT_EQ(ini.ReadString("s", "unit", ""), QString::fromUtf8("5 µs"));
        ASSERT_TRUE(ini.flush());
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("[s]\nname=") + c.name + "\nunit=5 \xc2\xb5s\n\n");
    }
}

// A program that writes Latin-1 may add lines to a UTF-8 file: each line is read in its own
// encoding, and the write-back is UTF-8 throughout.
TEST(TQmeminifile, EachLineIsReadInItsOwnEncoding)
{
    // "person=Ärzt" in UTF-8, "latin=Müller" in Latin-1.
    const QByteArray mixed =
        "[s]\n" + QByteArray::fromHex("706572736F6E3DC384727A740A6C6174696E3D4DFC6C6C65720A");
    {
        QTemporaryDir dir;
        TQmeminifile ini(write_file(dir, mixed.constData()));
        EXPECT_EQ(ini.ReadString("s", "person", ""), QString::fromUtf8("\xC3\x84rzt"));
        EXPECT_EQ(ini.ReadString("s", "latin", ""), QString::fromUtf8("M\xC3\xBCller"));
    }

    const struct
    {
        QByteArray bytes;
        const char *written;
    } cases[] = {
        {mixed, "[s]\nperson=\xC3\x84rzt\nlatin=M\xC3\xBCller\n\n"},
        {"[s]\nlatin=M\xFCller\nperson=\xC3\x84rzt\n",
         "[s]\nlatin=M\xC3\xBCller\nperson=\xC3\x84rzt\n\n"},
        // A sequence cut off by the end of the file is no UTF-8.
        {"[s]\nk=caf\xE9", "[s]\nk=caf\xC3\xA9\n\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        QTemporaryDir dir;
        const QString name = write_file(dir, c.bytes.constData());
        TQmeminifile ini(name);
        EXPECT_EQ(ini.text(), QString::fromUtf8(c.written));
        ASSERT_TRUE(ini.flush());
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), c.written);
    }
}

// A byte-order mark is dropped in either decoding, so the first section keeps its keys.
TEST(TQmeminifile, ByteOrderMarkIsNoPartOfTheFirstSection)
{
    const struct
    {
        QByteArray bytes;
        const char *x; // UTF-8
    } cases[] = {
        {QByteArray::fromHex("EFBBBF5B47656E6572616C5D0A6B3D310A5B625D0A783DE90A"), "é"}, // Latin-1
        {"\xEF\xBB\xBF[General]\nk=1\n[b]\nx=\xC3\xA9\n", "é"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        QTemporaryDir dir;
        const QString name = dir.filePath("s.ini");
        {
            QFile f(name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.bytes);
        }
        TQmeminifile ini(name);
        EXPECT_EQ(ini.ReadSections(), QStringList({"General", "b"}));
        EXPECT_EQ(ini.ReadInteger("General", "k", 0), 1);
        EXPECT_EQ(ini.ReadString("b", "x", ""), QString::fromUtf8(c.x));
        ASSERT_TRUE(ini.flush());
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), "[General]\nk=1\n\n[b]\nx=\xC3\xA9\n\n");
    }
}

// A file joined from others can hold marks at the start of any line, several in a row: none of
// them is text, and the file reads the same after each write-back.
TEST(TQmeminifile, ByteOrderMarksBeforeAnyLineAreDropped)
{
    const QByteArray mark = "\xEF\xBB\xBF";
    const struct
    {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"sections and keys after two and three marks",
         "[Mine3]\n" + mark + mark + "k=v\n" + mark + mark + "[t]\n" + "m=w\n" + mark + mark +
             mark + "[u]\n" + mark + mark + mark + "x=\xC3\xA9\n"},
        {"marks before the first section and a Latin-1 key",
         mark + mark + "[Mine3]\nk=v\n[t]\nm=w\n" + mark + "[u]\n" + mark + mark + "x=\xE9\n"},
    };
    const QByteArray written = "[Mine3]\nk=v\n\n[t]\nm=w\n\n[u]\nx=\xC3\xA9\n\n";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString name = write_file(dir, c.bytes.constData());
        for (int pass = 0; pass < 2; ++pass) {
            SCOPED_TRACE(pass == 0 ? "as written" : "after the write-back");
            TQmeminifile ini(name);
            EXPECT_EQ(ini.ReadSections(), QStringList({"Mine3", "t", "u"}));
            EXPECT_EQ(ini.ReadSection("Mine3"), QStringList{"k"});
            EXPECT_EQ(ini.ReadString("Mine3", "k", ""), "v");
            EXPECT_EQ(ini.ReadString("t", "m", ""), "w");
            EXPECT_EQ(ini.ReadString("u", "x", ""), QString::fromUtf8("\xC3\xA9"));
            ASSERT_TRUE(ini.flush());
            QFile f(name);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), written);
        }
    }
}

// Names match as a case-insensitive comparison matches them, beyond ASCII too.
TEST(TQmeminifile, NamesMatchWithoutRegardToCaseInAnyScript)
{
    QTemporaryDir dir;
    TQmeminifile ini(write_file(dir, "[Gr\xC3\xB6\xC3\x9F"
                                     "e]\n\xC3\x84u\xC3\x9F"
                                     "erst=1\n"
                                     "\xE2\x84\xAA"
                                     "elvin=2\n"));
    EXPECT_EQ(ini.ReadInteger(QString::fromUtf8("GR\xC3\x96\xC3\x9F"
                                                "E"),
                              QString::fromUtf8("\xC3\xA4U\xC3\x9F"
                                                "ERST"),
                              0),
              1);
    EXPECT_EQ(ini.ReadInteger(QString::fromUtf8("gr\xC3\xB6\xC3\x9F"
                                                "e"),
                              "KELVIN", 0),
              2);
    EXPECT_FALSE(ini.SectionExists("GROESSE"));
    EXPECT_FALSE(ini.SectionExists(QString::fromUtf8("GR\xC3\x96SSE"))); // no full folding
    ini.WriteInteger(QString::fromUtf8("GR\xC3\x96\xC3\x9F"
                                       "E"),
                     "kelvin", 3);
    EXPECT_EQ(ini.ReadSections().size(), 1);
    EXPECT_EQ(ini.ReadSection(QString::fromUtf8("gr\xC3\xB6\xC3\x9F"
                                                "e"))
                  .size(),
              2);

    // Where lower case and case folding part ways: final and medial sigma, the micro sign and
    // Greek mu, long s. Each pair is first checked against the model, then the store against it.
    const struct
    {
        const char16_t *a, *b;
        bool same;
    } pairs[] = {
        {u"\u03C2", u"\u03C3", true}, // final and medial sigma
        {u"\u03C2", u"\u03A3", true}, // final and capital sigma
        {u"\u03C3", u"\u03A3", true}, // medial and capital sigma
        {u"\u00B5", u"\u03BC", true}, // micro sign and mu
        {u"\u00B5", u"\u039C", true}, // micro sign and capital mu
        {u"\u017F", u"s", true},      // long s
        {u"\u017F", u"S", true},      // long s and capital S
        {u"\u00DF", u"ss", false},    // sharp s: no full folding
        {u"\u03C3", u"s", false},     // a sigma is no Latin s
    };
    for (const auto &p : pairs) {
        const QString a = QString::fromUtf16(p.a), b = QString::fromUtf16(p.b);
        SCOPED_TRACE((a + u' ' + b).toStdString());
        ASSERT_EQ(same_name(a, b), p.same);
        for (const auto &[written, asked] : {std::pair(a, b), std::pair(b, a)}) {
            TQmeminifile store{QString()};
            store.WriteInteger(written, written, 1);
            EXPECT_EQ(store.SectionExists(asked), same_name(a, b));
            EXPECT_EQ(store.ValueExists(written, asked), same_name(a, b));
            store.WriteInteger(asked, asked, 2);
            EXPECT_EQ(store.ReadSections().size(), same_name(a, b) ? 1 : 2);
            EXPECT_EQ(store.ReadInteger(written, written, 0), same_name(a, b) ? 2 : 1);
        }
    }
}

TEST(TQmeminifile, WritesTheUsersSeparatorAndReadsItBack)
{
    QTemporaryDir dir;
    const QString name = dir.filePath("w.ini");
    const struct
    {
        QLocale::Language language;
        const char *half;
    } cases[] = {{QLocale::German, "0,5"}, {QLocale::English, "0.5"}};
    for (const auto &c : cases) {
        LocaleGuard guard(c.language);
        TQmeminifile ini(name);
        ini.WriteFloat("s", "half", 0.5);
        ini.WriteFloat("s", "big", 2048);
        ini.WriteFloat("s", "tiny", 1.25e-20);
        ini.WriteFloat("s", "third", 1.0 / 3);
        ASSERT_TRUE(ini.flush());
        TQmeminifile back(name);
        EXPECT_EQ(back.ReadString("s", "half", ""), c.half);
        EXPECT_EQ(back.ReadString("s", "big", ""), "2048");
        EXPECT_EQ(back.ReadFloat("s", "tiny", 0), 1.25e-20);
        EXPECT_NEAR(back.ReadFloat("s", "third", 0), 1.0 / 3, 1e-15);
    }
}

TEST(TQmeminifile, RoundTripKeepsSectionsKeysAndOrder)
{
    QTemporaryDir dir;
    const QString name = dir.filePath("r.ini");
    {
        TQmeminifile ini(name);
        ini.WriteString("f_main", "Caption", "x = y");
        ini.WriteInteger("f_main", "top", -3);
        ini.WriteBool("f_main", "cb_checked", true);
        ini.WriteString("F_MAIN", "CAPTION", "replaced"); // same key, other case
        ini.WriteString("fr_dia", "txt", "two\r\nlines");
        ini.WriteString("empty", "k", "");
        ASSERT_TRUE(ini.flush());
    }
    TQmeminifile back(name);
    EXPECT_EQ(back.text(), "[f_main]\nCaption=replaced\ntop=-3\ncb_checked=1\n\n"
                           "[fr_dia]\ntxt=two  lines\n\n[empty]\nk=\n\n");
    EXPECT_TRUE(back.ValueExists("EMPTY", "K"));
    back.DeleteKey("f_main", "TOP");
    back.EraseSection("Fr_Dia");
    EXPECT_EQ(back.ReadSection("f_main"), QStringList({"Caption", "cb_checked"}));
    EXPECT_FALSE(back.SectionExists("fr_dia"));
    // Names behind an erased one are still found, and new ones go to the end.
    EXPECT_TRUE(back.ReadBool("f_main", "CB_CHECKED", false));
    EXPECT_TRUE(back.ValueExists("Empty", "k"));
    back.WriteInteger("f_main", "top", 4);
    back.WriteInteger("fr_dia", "x", 5);
    EXPECT_EQ(back.text(), "[f_main]\nCaption=replaced\ncb_checked=1\ntop=4\n\n"
                           "[empty]\nk=\n\n[fr_dia]\nx=5\n\n");
}

// Erasing one name after another, as a loop does: every other name is still found with its
// value and keeps its place; a name written again goes to the end.
TEST(TQmeminifile, ErasingNamesOneByOneKeepsTheOthers)
{
    QTemporaryDir dir;
    TQmeminifile ini(
        write_file(dir, "[a]\nk0=0\nk1=1\nk2=2\nk3=3\nk4=4\n[b]\nx=5\n[c]\ny=6\n[d]\nz=7\n"));
    // Each key holds the digit of its name; an erased one reads as the default.
    const auto expect_keys = [&ini](const QStringList &keys) {
        EXPECT_EQ(ini.ReadSection("a"), keys);
        for (const QString key : {"k0", "k1", "k2", "k3", "k4"})
            EXPECT_EQ(ini.ReadString("A", key.toUpper(), "gone"),
                      keys.contains(key, Qt::CaseInsensitive) ? key.last(1) : "gone")
                << key.toStdString();
    };
    ini.DeleteKey("A", "K2");
    expect_keys({"k0", "k1", "k3", "k4"});
    ini.DeleteKey("a", "k0");
    expect_keys({"k1", "k3", "k4"});
    ini.DeleteKey("a", "k4");
    expect_keys({"k1", "k3"});
    ini.DeleteKey("a", "k2");
    ini.DeleteKey("b", "k1");
    ini.DeleteKey("none", "k1");
    expect_keys({"k1", "k3"});
    EXPECT_EQ(ini.ReadSection("b"), QStringList({"x"}));
    ini.WriteString("a", "K2", "2");
    expect_keys({"k1", "k3", "K2"});

    ini.EraseSection("C");
    EXPECT_EQ(ini.ReadSections(), QStringList({"a", "b", "d"}));
    ini.EraseSection("a");
    ini.EraseSection("c");
    EXPECT_EQ(ini.ReadSections(), QStringList({"b", "d"}));
    EXPECT_EQ(ini.ReadString("B", "X", ""), "5");
    EXPECT_EQ(ini.ReadString("D", "Z", ""), "7");
    EXPECT_FALSE(ini.ValueExists("a", "k1"));
    ini.WriteString("A", "k9", "9");
    EXPECT_EQ(ini.text(), "[b]\nx=5\n\n[d]\nz=7\n\n[A]\nk9=9\n\n");
}

TEST(TQmeminifile, FailedWriteBackIsReportedAndKeepsTheOldFile)
{
    QTemporaryDir dir;
    TQmeminifile missing_folder(dir.filePath("no/such/folder/x.ini"));
    missing_folder.WriteInteger("s", "a", 1);
    EXPECT_FALSE(missing_folder.flush());

    // A folder where the file should be: the write cannot replace it.
    QDir(dir.path()).mkdir("taken.ini");
    TQmeminifile on_folder(dir.filePath("taken.ini"));
    on_folder.WriteInteger("s", "a", 1);
    EXPECT_FALSE(on_folder.flush());
    EXPECT_TRUE(QFileInfo(dir.filePath("taken.ini")).isDir());
    EXPECT_FALSE(TQmeminifile(QString()).flush());
}

// The disk fills up after some bytes of the new text are written: the old file stays whole.
TEST(TQmeminifile, WriteBackCutOffKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString name = write_file(dir, "[s]\nold=1\n");
    TQmeminifile ini(name);
    ini.WriteString("s", "long", QString(1000, QLatin1Char('x')));
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN); // a short write instead of the signal
    rlimit small = before;
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = ini.flush();
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_FALSE(written);
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "[s]\nold=1\n");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"s.ini"}));
}

TEST(TQmeminifile, AlignmentsByName)
{
    enum class TAlign
    {
        alNone,
        alTop,
        alBottom,
        alLeft,
        alRight,
        alClient
    };
    QTemporaryDir dir;
    TQmeminifile ini(write_file(dir, "[s]\na=ALCLIENT\nb=alSideways\n"));
    EXPECT_EQ(ini.reg_talign(false, "s", "a", TAlign::alTop), TAlign::alClient);
    EXPECT_EQ(ini.reg_talign(false, "s", "b", TAlign::alTop), TAlign::alTop);
    EXPECT_EQ(ini.reg_talign(false, "s", "missing", TAlign::alLeft), TAlign::alLeft);
    EXPECT_EQ(ini.reg_talign(true, "s", "c", TAlign::alBottom), TAlign::alBottom);
    EXPECT_EQ(ini.ReadString("s", "c", ""), "alBottom");
}

namespace {

// The store's bytes as the test writes them: one section of `keys` keys with distinct values,
// then `sections` sections of one key each.
QByteArray many_names(int keys, int sections)
{
    QByteArray bytes = "[big]\n";
    for (int i = 0; i < keys; ++i)
        bytes += "key" + QByteArray::number(i) + "=v" + QByteArray::number(i * 7) + '\n';
    bytes += '\n';
    for (int i = 0; i < sections; ++i)
        bytes += "[s" + QByteArray::number(i) + "]\nk=" + QByteArray::number(i) + "\n\n";
    return bytes;
}

} // namespace

// Large files load, answer reads and write back the same names and values in the same order.
TEST(TQmeminifile, LargeFilesKeepEveryKeyInOrder)
{
    const int keys = 200000, sections = 200000;
    const QByteArray bytes = many_names(keys, sections);
    QTemporaryDir dir;
    const QString name = dir.filePath("big.ini");
    {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    TQmeminifile ini(name);
    EXPECT_EQ(ini.ReadString("BIG", "KEY0", ""), "v0");
    EXPECT_EQ(ini.ReadString("big", "Key100000", ""), "v700000");
    EXPECT_EQ(ini.ReadString("big", "key199999", ""), "v1399993");
    EXPECT_EQ(ini.ReadInteger("S199999", "K", 0), 199999);
    EXPECT_EQ(ini.ReadSections().size(), sections + 1);
    ASSERT_TRUE(ini.flush());
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll() == bytes);
}
