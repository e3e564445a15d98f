/*
 * Tests the XML serializer Txmlser on a sample window whose children are created with it. It saves
 * a widget tree to a file in the data folder and loads it back, and does the same for a list of
 * components. It also uses colors_comp to freeze colour properties to fixed values, with an
 * optional colour file in the settings folder. Each test gets fresh temporary data and settings
 * folders and a new sample window. The tests check that output is byte-stable, that a failed or
 * cut-off save leaves the previous file whole, that malformed or over-deep input changes nothing,
 * and that a colour file can set nothing but colours.
 */
#include "k_xmlser.h"

#include "owner_list.h"
#include "quarn2014.h"
#include "xs_errors.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

#include <csignal>
#include <sys/resource.h>

namespace {

// A window with a colour of its own, a plain integer and a colour-like name that is no colour,
// owning an outer panel (holding an inner panel and a label) and a side panel.
class Tf_sample : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(TColor Color MEMBER Color)
    Q_PROPERTY(int Tag MEMBER Tag)
    Q_PROPERTY(int ColorDepth MEMBER ColorDepth)

public:
    // p_inner and l_text are made children of p_outer so the list test can tell what lies below
    // p_outer. p_side sits directly under the window. record_owned_components runs last, once all
    // four children exist and carry the names the XML files use.
    Tf_sample()
    {
        setObjectName("f_sample");
        p_outer = new TFPanel(this);
        p_outer->setObjectName("p_outer");
        p_inner = new TFPanel(p_outer);
        p_inner->setObjectName("p_inner");
        l_text = new QLabel("text", p_outer);
        l_text->setObjectName("l_text");
        p_side = new TFPanel(this);
        p_side->setObjectName("p_side");
        record_owned_components(this);
    }

    // Color starts as clBtnFace, which the colour tests expect to freeze to 15329769. Tag and
    // ColorDepth are plain ints. They let those tests show that a number equal to clBtnFace, or a
    // name that looks like a colour, is left alone.
    TColor Color = clBtnFace;
    int Tag = 0;
    int ColorDepth = 0;
    // The children are owned through the Qt parent chain and are deleted with the window.
    TFPanel *p_outer, *p_inner, *p_side;
    QLabel *l_text;
};

// A component whose value cannot be read: saving it fails.
class TBroken : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int Value READ value)

public:
    using QWidget::QWidget;
    // Throwing here makes any read of the Value property fail. The tests expect Save_comp to let
    // this exception escape.
    int value() const { throw std::runtime_error("unreadable"); }
};

// A file that cannot be opened reads as an empty array, so a missing file compares equal to empty.
QByteArray read_all(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// WriteOnly truncates, so the file holds exactly these bytes afterwards.
void write_all(const QString &name, const QByteArray &bytes)
{
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class XmlserTest : public ::testing::Test
{
protected:
    // Saved and loaded components go to data_folder, and colour files go to settings_folder. Each
    // test has its own fixture, so no file survives from one test to the next.
    void SetUp() override
    {
        ASSERT_TRUE(data.isValid() && settings.isValid());
        tool.data_folder = data.path();
        tool.settings_folder = settings.path();
    }

    QTemporaryDir data, settings;
    Txmlser tool;
    Tf_sample w;
};

// Captures warnings while alive.
class warning_log
{
public:
    // The handler is installed before the shared list is cleared, so the list holds only messages
    // that arrive while this object lives. The destructor puts back whichever handler was active
    // before.
    warning_log()
    {
        previous = qInstallMessageHandler(&warning_log::handler);
        lines().clear();
    }
    ~warning_log() { qInstallMessageHandler(previous); }
    // The list is a function-local static shared by every warning_log. The handler, being static,
    // can reach it only this way.
    static QStringList &lines()
    {
        static QStringList l;
        return l;
    }

private:
    // Type and context are ignored, so a message of any type is recorded, not only warnings.
    static void handler(QtMsgType, const QMessageLogContext &, const QString &text)
    {
        lines() << text;
    }
    QtMessageHandler previous;
};

} // namespace

// frozen_color rewrites its argument in place and returns whether the colour has a table row. A
// colour without a row comes back unchanged with false. When two rows share an input value, the
// earlier row decides, as the comments on the cases state.
TEST(FrozenColor, TableRowsDecideInOrder)
{
    const struct
    {
        TColor in;
        TColor out;
        bool found;
    } cases[] = {
        {clBtnFace, 15329769, true},
        {cl3DLight, 14474460, true},
        {clBtnShadow, 8421504, true},
        {clWindowText, color_to_rgb(clWindowText), true}, // the style's colour
        {clHighlight, color_to_rgb(clHighlight), true},
        {clGray, 10526880, true}, // row 22 decides, not the later row of the same value
        {clMedGray, 10526880, true},
        {clSilver, clSilver, true}, // row 24 keeps it; the later row to 230,230,230 never decides
        {clCream, 15132390, true},
        {clWhite, clWhite, true},
        {clRed, clRed, false},
        {clActiveCaption, clActiveCaption, false}, // not in the table
    };
    for (const auto &c : cases) {
        // A copy is passed because frozen_color overwrites the variable it is given.
        qint32 v = c.in;
        EXPECT_EQ(frozen_color(v), c.found) << c.in.value;
        EXPECT_EQ(v, c.out.value) << c.in.value;
    }
}

// Round trip: save, change every saved value, load, and expect the saved values back. Then save
// again under a name that already ends in ".xml". That must write the same diag.xml, not
// diag.xml.xml, with identical bytes.
TEST_F(XmlserTest, WindowRoundTripIsByteStable)
{
    w.Color = clRed;
    w.Tag = 17;
    w.p_inner->setCaption("inner");
    w.p_side->setColor(clYellow);
    ASSERT_EQ(tool.Save_comp(&w, "diag", true), 0);
    const QString file = QDir(data.path()).filePath("diag.xml");
    const QByteArray first = read_all(file);
    ASSERT_FALSE(first.isEmpty());
    // The header must name ISO-8859-1 and carry no standalone attribute.
    EXPECT_TRUE(first.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"));
    EXPECT_FALSE(first.contains("standalone"));

    w.Color = clBlue;
    w.Tag = 0;
    w.p_inner->setCaption("changed");
    w.p_side->setColor(clLime);
    ASSERT_EQ(tool.load_comp(&w, "diag"), 0);
    EXPECT_EQ(w.Color, clRed);
    EXPECT_EQ(w.Tag, 17);
    EXPECT_EQ(w.p_inner->Caption(), "inner");
    EXPECT_EQ(w.p_side->Color(), clYellow);

    ASSERT_EQ(tool.Save_comp(&w, "diag.xml", true), 0); // replaces the file
    EXPECT_EQ(read_all(file), first);
}

// With false, add_arr writes only what lies below the entry. With true, it writes the entry itself
// as well. The window f_sample was never added, so it must not appear.
TEST_F(XmlserTest, ComponentListWritesWhatLiesBelowEachEntry)
{
    tool.clear_arr();
    tool.add_arr(w.p_outer, false); // only what lies below it
    tool.add_arr(w.p_side, true);
    ASSERT_EQ(tool.Save_arr("parts"), 0);
    const QString text = QString::fromLatin1(read_all(QDir(data.path()).filePath("parts.xml")));
    EXPECT_FALSE(text.contains("name=\"p_outer\""));
    EXPECT_TRUE(text.contains("name=\"p_inner\""));
    EXPECT_TRUE(text.contains("name=\"l_text\""));
    EXPECT_TRUE(text.contains("name=\"p_side\""));
    EXPECT_FALSE(text.contains("name=\"f_sample\""));

    // A control moved elsewhere still belongs to its owner, but no longer lies below p_outer.
    w.l_text->setParent(w.p_side);
    // l_text now lies below p_side rather than p_outer, so it must be written exactly once. A
    // count of 2 would mean it was also found through its owner.
    ASSERT_EQ(tool.Save_arr("parts"), 0);
    const QString moved = QString::fromLatin1(read_all(QDir(data.path()).filePath("parts.xml")));
    EXPECT_EQ(moved.count("name=\"l_text\""), 1); // below p_side now, written once

    w.p_inner->setCaption("changed");
    // The file was saved while p_inner's caption was still empty, so loading puts back the empty
    // caption.
    ASSERT_EQ(tool.load_arr("parts"), 0);
    EXPECT_EQ(w.p_inner->Caption(), "");
}

// An empty list still writes the root element with no class entries, and loading it succeeds.
// Loading a missing file returns -1 rather than throwing.
TEST_F(XmlserTest, EmptyListAndMissingFile)
{
    tool.clear_arr();
    ASSERT_EQ(tool.Save_arr("empty"), 0);
    const QByteArray bytes = read_all(QDir(data.path()).filePath("empty.xml"));
    EXPECT_TRUE(bytes.contains("<classes"));
    EXPECT_FALSE(bytes.contains("<class "));
    EXPECT_EQ(tool.load_arr("empty"), 0);
    EXPECT_EQ(tool.load_comp(&w, "missing"), -1);
}

// The save fails partway, while the property values are being read. The old file must stay as it
// was, so the new text cannot go straight into the target. A data folder that does not exist makes
// Save_comp return -1.
TEST_F(XmlserTest, FailedSaveKeepsTheOldFile)
{
    const QString file = QDir(data.path()).filePath("keep.xml");
    write_all(file, "old contents");
    TBroken broken(&w);
    broken.setObjectName("broken");
    EXPECT_THROW(tool.Save_comp(&broken, "keep", true), std::runtime_error);
    EXPECT_EQ(read_all(file), "old contents");

    tool.data_folder = QDir(data.path()).filePath("no/such/folder");
    EXPECT_EQ(tool.Save_comp(&w, "keep", true), -1);
}

// The disk fills up after some bytes of the new text are written: the old file stays whole.
TEST_F(XmlserTest, SaveCutOffWhileWritingKeepsTheOldFile)
{
    const QString file = QDir(data.path()).filePath("keep.xml");
    write_all(file, "old contents");
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    // With SIGXFSZ ignored, writing past the limit fails with a short write instead of ending the
    // process.
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN); // a short write instead of the signal
    rlimit small = before;
    // The 200-byte limit applies to every file the process writes, including any temporary file
    // the save uses.
    small.rlim_cur = 200; // far below the window's text
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const int result = tool.Save_comp(&w, "keep", true);
    // The limit and the signal handler are put back right after the call, before any expectation
    // runs.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(read_all(file), "old contents");
    // Only keep.xml may remain: no partial or temporary file is left behind.
    EXPECT_EQ(QDir(data.path()).entryList(QDir::Files), QStringList({"keep.xml"}));
}

// An empty name with false freezes the colours in memory only. TColor properties are mapped:
// clBtnFace becomes 15329769, clGray becomes 10526880, clWindowText becomes the style's colour,
// and clRed has no row and stays. Transparent and both ints stay as they are, even where an int
// holds the number clBtnFace.
TEST_F(XmlserTest, ColoursFreezeOnlyColourProperties)
{
    w.Tag = clBtnFace;        // the same number, but no colour
    w.ColorDepth = clBtnFace; // a colour-like name, but no colour
    w.p_outer->setColor(clRed);
    w.p_inner->setColor(clGray);
    w.p_side->setColorHighLight(clWindowText);
    w.p_side->setTransparent(true);
    ASSERT_EQ(tool.colors_comp(&w, QString(), false), 0);
    EXPECT_EQ(w.Color, TColor(15329769));
    EXPECT_EQ(w.p_outer->Color(), clRed);
    EXPECT_EQ(w.p_inner->Color(), TColor(10526880));
    EXPECT_EQ(w.p_side->ColorHighLight(), color_to_rgb(clWindowText));
    EXPECT_TRUE(w.p_side->Transparent());
    EXPECT_EQ(w.Tag, clBtnFace);
    EXPECT_EQ(w.ColorDepth, clBtnFace);
    EXPECT_TRUE(QDir(settings.path()).isEmpty()); // nothing written without save
}

// With true, the frozen colours are written to colors.xml in the settings folder. Later, that file
// is read back from there even when the working folder holds a broken file of the same name.
TEST_F(XmlserTest, ColourFileRoundTripFromTheSettingsFolder)
{
    w.p_outer->setColor(clRed);
    ASSERT_EQ(tool.colors_comp(&w, "colors.xml", true), 0);
    const QString file = QDir(settings.path()).filePath("colors.xml");
    const QByteArray first = read_all(file);
    const QString text = QString::fromLatin1(first);
    // The window's Color was clBtnFace, so the file holds its frozen value, 15329769. The file
    // lists only colour properties: no Tag, Caption or enumeration entries.
    EXPECT_TRUE(text.contains("<property name=\"Color\" type=\"Integer\">15329769</property>"));
    EXPECT_FALSE(text.contains("\"Tag\""));
    EXPECT_FALSE(text.contains("Caption"));
    EXPECT_FALSE(text.contains("type=\"Enumeration\""));

    // A file of the same name in the working folder is not the one read.
    QTemporaryDir elsewhere;
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(elsewhere.path());
    write_all("colors.xml", "not even XML");

    w.Color = clBlue;
    w.p_outer->setColor(clLime);
    // The load succeeds even though the working folder holds a non-XML colors.xml. That shows the
    // settings folder is the one read.
    EXPECT_EQ(tool.colors_comp(&w, "colors.xml", false), 0);
    QDir::setCurrent(cwd);
    EXPECT_EQ(w.Color, TColor(15329769));
    EXPECT_EQ(w.p_outer->Color(), clRed);

    std::remove(file.toLocal8Bit().constData());
    // Writing the file again after deleting it must give the same bytes as the first time.
    ASSERT_EQ(tool.colors_comp(&w, "colors.xml", true), 0);
    EXPECT_EQ(read_all(file), first);
}

// The window's colours are set to blue and lime after saving, so any partial load would show up as
// a changed value.
TEST_F(XmlserTest, MalformedColourFileChangesNothing)
{
    w.p_outer->setColor(clRed);
    ASSERT_EQ(tool.colors_comp(&w, "colors.xml", true), 0);
    const QString file = QDir(settings.path()).filePath("colors.xml");
    const QByteArray whole = read_all(file);
    w.Color = clBlue;
    w.p_outer->setColor(clLime);

    // Well-formed but nested far too deep: refused like a broken file, not a stack overflow.
    const QByteArray deep = "<classes>" + QByteArray("<class>").repeated(100000) +
                            QByteArray("</class>").repeated(100000) + "</classes>";
    // There are four bad files: the first half of a valid one, an unclosed tag, bytes that are no
    // XML, and 100000 levels of nesting. Each must return -1, log exactly one message naming the
    // file, and leave both colours untouched.
    for (const QByteArray &bad : {whole.left(whole.size() / 2), QByteArray("<classes><class"),
                                  QByteArray("\xff\xfe garbage"), deep}) {
        write_all(file, bad);
        // The log is created inside the loop, so each bad file's messages are counted on their
        // own.
        warning_log log;
        EXPECT_EQ(tool.colors_comp(&w, "colors.xml", false), -1);
        EXPECT_EQ(log.lines().size(), 1);
        EXPECT_TRUE(log.lines().value(0).contains("colors.xml"));
        EXPECT_EQ(w.Color, clBlue);
        EXPECT_EQ(w.p_outer->Color(), clLime);
    }
}

// In a component file, over-deep nesting throws EXSSerializationException, whereas the colour
// loader returns -1. Tag must still be 3, so nothing was applied before the refusal.
TEST_F(XmlserTest, DeeplyNestedComponentFileIsRefused)
{
    const QByteArray deep = "<classes>" + QByteArray("<a>").repeated(200000) +
                            QByteArray("</a>").repeated(200000) + "</classes>";
    write_all(QDir(data.path()).filePath("deep.xml"), deep);
    w.Tag = 3;
    EXPECT_THROW(tool.load_comp(&w, "deep"), EXSSerializationException);
    EXPECT_EQ(w.Tag, 3);
}

TEST_F(XmlserTest, ColourFileSetsNothingButColours)
{
    // The style sheet is cleared first, so the final check shows that the file's styleSheet entry
    // had no effect.
    w.setStyleSheet(QString());
    w.p_inner->setCaption("keep");
    const QByteArray hostile = R"(<?xml version="1.0" encoding="ISO-8859-1"?>
<classes>
  <class classname="Tf_sample" name="f_sample">
    <properties>
      <property name="Color" type="Integer">255</property>
      <property name="Tag" type="Integer">99</property>
      <property name="ColorDepth" type="Integer">5</property>
      <property name="styleSheet" type="String">background: red</property>
      <property name="windowTitle" type="String">owned</property>
      <property name="enabled" type="Enumeration">False</property>
      <property name="minimumWidth" type="Integer">500</property>
    </properties>
    <components>
      <class classname="TFPanel" name="p_inner">
        <properties>
          <property name="Parent" type="Special" class="TWinControl">p_side</property>
          <property name="Caption" type="String">changed</property>
          <property name="Color" type="Integer">65280</property>
          <property name="Transparent" type="Enumeration">True</property>
        </properties>
      </class>
    </components>
  </class>
</classes>
)";
    write_all(QDir(settings.path()).filePath("colors.xml"), hostile);
    // Only the two Color entries are taken from the file. Ints, strings, enumerations, size
    // limits, the Parent reference to p_side, Caption and Transparent are all ignored. p_inner
    // keeps p_outer as its parent and its caption stays "keep".
    EXPECT_EQ(tool.colors_comp(&w, "colors.xml", false), 0);
    EXPECT_EQ(w.Color, clRed);
    EXPECT_EQ(w.p_inner->Color(), clLime);
    EXPECT_EQ(w.Tag, 0);
    EXPECT_EQ(w.ColorDepth, 0);
    EXPECT_TRUE(w.styleSheet().isEmpty());
    EXPECT_NE(w.windowTitle(), "owned");
    EXPECT_TRUE(w.isEnabled());
    EXPECT_EQ(w.minimumWidth(), 0);
    EXPECT_EQ(w.p_inner->parentWidget(), w.p_outer);
    EXPECT_EQ(w.p_inner->Caption(), "keep");
    EXPECT_FALSE(w.p_inner->Transparent());
}

#include "test_k_xmlser.moc"
