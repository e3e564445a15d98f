/*
 * Tests the XML serializer end to end by saving sample objects with the options from configure and
 * either comparing the text or reading it back into freshly built objects with the same names.
 * filled_form gives each property a non-default value, so any value that is not carried across
 * shows up. sample_picture supplies the reference image, and saved_text gives a one-shot document.
 * Reading tests check what is restored and also what is left alone: skipped, unpublished, unknown
 * or unconvertible values keep the target's earlier value. Conversion failures reach
 * OnSetPropertyError, or throw when there is no handler and soIgnoreSetPropertyError is not set.
 */
#include "k_XMLSerialize.h"
#include "owner_list.h"
#include "sample_classes.h"
#include "xs_errors.h"

#include <QApplication>
#include <QFrame>
#include <QPushButton>
#include <QtEndian>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The options the component-file tool uses, without passing over errors.
void configure(TXMLSerialize &s)
{
    // Turns on the special forms the expected text relies on. A string list is written as a single
    // Text property under customdata, a bitmap as a CDATA payload, and a collection as one class
    // element per item (Item_0, Item_1).
    s.SpecialClasses = {TXMLSerialize::scTStrings, TXMLSerialize::scTCollection,
                        TXMLSerialize::scTBitmap};
    // Object links make Buddy appear as an ObjectLink holding the target's name. Sorting gives the
    // alphabetical order checked in WrittenTextIsStableAndReadable. Parent info produces the
    // Special Parent property in ControlsGetTheirParentBack. soIgnoreSetPropertyError is not in
    // the set, so failures are reported.
    s.StorageOptions = {TXMLSerialize::soIncludeObjectLinks, TXMLSerialize::soSortProperties,
                        TXMLSerialize::soStoreParentInfo};
    // The expected fragments contain newlines and two-space indentation, so indented output is
    // required for them to match.
    s.XMLSettings().setWellFormated(true);
}

// A 3 x 2 image filled with one colour and a different pixel at (1, 1). A reader that loses, moves
// or mirrors pixels therefore compares unequal, and each call returns an equal image to compare
// against.
QImage sample_picture()
{
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(qRgb(10, 20, 30));
    image.setPixel(1, 1, qRgb(200, 100, 0));
    return image;
}

// A window-like sample "f_main" that owns Panel1 and Other, with every kind of value set.
struct filled_form
{
    TSample form{"f_main"};
    // Children are created with form as their owner, so their pointers stay usable as long as form
    // lives.
    TSample *panel = new TSample("Panel1", &form);
    TSample *other = new TSample("Other", &form);

    filled_form()
    {
        form.Count = 7;
        form.Active = true;
        form.Shape = TSample::stTriangle;
        form.Styles = TSample::fsBold | TSample::fsUnderline;
        form.Ratio = 1.5e-5;
        form.Gain = 0.25f;
        // Mixes XML markup characters, quotes, a character outside ISO-8859-1 and a CR LF. The
        // written text must show these as &lt;&amp;&gt;, &#8364; and &#13;.
        form.Caption = QString::fromUtf8("Grüße <&> € \"q\"\r\nzweite Zeile");
        // Big lies below the 32-bit range and Mask is the largest 32-bit unsigned value, so a
        // narrowing write or read would change them.
        form.Big = -9000000000LL;
        form.Mask = 4294967295u;
        form.Letter = QLatin1Char('Z');
        form.Stamp = QDateTime(QDate(2020, 5, 6), QTime(7, 8, 9, 123));
        form.Color = clBtnFace;
        form.Tag = 2.5;
        // The empty middle line checks that an empty entry survives; the written Text is a, empty,
        // "c d", each ending in CR LF.
        form.Lines = {"a", "", "c d"};
        form.Picture = sample_picture();
        form.Inner->Value = 5;
        form.Inner->Caption = "inner";
        // Buddy links to a sibling by name. panel->Buddy links back to the owner, which the reader
        // cannot resolve among Panel1's components (see the last check of the round trip).
        form.Buddy = panel;
        // Two items are saved as Item_0 and Item_1; the reader test gives its collection a third
        // item to see what happens to extras.
        for (int v : {1, 2}) {
            auto *item = new TItem;
            item->Value = v;
            form.Items->Add(item);
        }
        // Both are set non-zero so that leaving them out of the text is observable: TabOrder is
        // excluded by its name and Hidden is not published.
        form.TabOrder = 9;
        form.Hidden = 3;
        panel->Count = -1;
        panel->Tag = QString("txt");
        panel->Buddy = &form;
    }
};

// Uses a fresh, configured serializer per call, so two calls never share a document and can be
// compared for stability.
QString saved_text(QObject *component)
{
    TXMLSerialize s;
    configure(s);
    s.SaveComponent(component);
    return s.XMLText();
}

} // namespace

TEST(TXMLSerialize, RoundTripOfEverySupportedType)
{
    filled_form source;
    TXMLSerialize writer;
    configure(writer);
    writer.SaveComponent(&source.form);
    const QByteArray bytes = writer.XMLBytes();

    // The target is built separately with the same names, because the reader matches owned
    // components by name rather than by object identity.
    TSample form("f_main");
    auto *panel = new TSample("Panel1", &form);
    auto *other = new TSample("Other", &form);
    form.Buddy = other; // a link is read only into a property that holds a component
    panel->Buddy = other;
    for (int i = 0; i < 3; ++i) // one item more than the file has: the collection keeps it
        form.Items->Add(new TItem);
    // Marks the extra third item, so its survival after reading a two-item collection can be seen.
    form.Items->Items(2)->setProperty("Value", 77);

    TXMLSerialize reader;
    configure(reader);
    // Any property that cannot be set fails the test, naming the property and the exception text.
    reader.OnSetPropertyError = [](TXMLSerialize *, const QString &name, xs_node *,
                                   const std::exception &e, bool &) {
        ADD_FAILURE() << name.toStdString() << ": " << e.what();
    };
    // Reads the bytes form, so the declared encoding is used when decoding the text.
    reader.setXMLBytes(bytes);
    // A null result means no element for f_main was found or read; the checks below would then be
    // meaningless.
    ASSERT_NE(reader.LoadComponent(&form), nullptr);

    EXPECT_EQ(form.Count, 7);
    EXPECT_TRUE(form.Active);
    EXPECT_EQ(form.Shape, TSample::stTriangle);
    EXPECT_EQ(form.Styles, TSample::fsBold | TSample::fsUnderline);
    EXPECT_EQ(form.Ratio, 1.5e-5);
    EXPECT_EQ(form.Gain, 0.25f);
    EXPECT_EQ(form.Caption, source.form.Caption);
    EXPECT_EQ(form.Big, -9000000000LL);
    EXPECT_EQ(form.Mask, 4294967295u);
    EXPECT_EQ(form.Letter, QLatin1Char('Z'));
    EXPECT_EQ(form.Stamp, source.form.Stamp);
    EXPECT_EQ(form.Color, clBtnFace);
    EXPECT_EQ(form.Tag, QVariant(2.5));
    EXPECT_EQ(form.Lines, source.form.Lines);
    // The stored bitmap may come back in another pixel format, so it is converted before comparing
    // with the RGB32 reference.
    EXPECT_EQ(form.Picture.convertToFormat(QImage::Format_RGB32), sample_picture());
    EXPECT_EQ(form.Inner->Value, 5);
    EXPECT_EQ(form.Inner->Caption, "inner");
    // The link was stored as the name Panel1, so it resolves to the target's own Panel1 and not to
    // the source object.
    EXPECT_EQ(form.Buddy, panel);
    EXPECT_EQ(form.Items->Count(), 3);
    EXPECT_EQ(form.Items->Items(0)->property("Value"), 1);
    EXPECT_EQ(form.Items->Items(1)->property("Value"), 2);
    EXPECT_EQ(form.Items->Items(2)->property("Value"), 77);
    EXPECT_EQ(form.TabOrder, 0); // left out by its name
    EXPECT_EQ(form.Hidden, 0);   // not published
    EXPECT_EQ(panel->Count, -1); // owned components come from "components"
    EXPECT_EQ(panel->Tag, QVariant("txt"));
    EXPECT_EQ(panel->Buddy, nullptr); // f_main is no sibling of Panel1's own components
}

// Two forms built the same way must give identical text. The expected pieces are then searched as
// substrings, so their relative order is not checked, except for the explicit checks at the end.
TEST(TXMLSerialize, WrittenTextIsStableAndReadable)
{
    filled_form a, b;
    const QString text = saved_text(&a.form);
    EXPECT_EQ(text, saved_text(&b.form)); // byte-stable across runs
    const char *expected[] = {
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<classes>\n"
        "  <class classname=\"TSample\" name=\"f_main\">\n    <properties>\n",
        "<property name=\"Active\" type=\"Enumeration\">True</property>",
        "<property name=\"Shape\" type=\"Enumeration\">stTriangle</property>",
        "<property name=\"Styles\" type=\"Integer\">5</property>",
        "<property name=\"Color\" type=\"Integer\">-16777201</property>",
        "<property name=\"Ratio\" type=\"Double\">1.5E-5</property>",
        "<property name=\"Gain\" type=\"Double\">0.25</property>",
        "<property name=\"Mask\" type=\"LongWord\">4294967295</property>",
        "<property name=\"Big\" type=\"Int64\">-9000000000</property>",
        "<property name=\"Tag\" type=\"Double\">2.5</property>",
        "<property name=\"Caption\" type=\"String\">Grüße &lt;&amp;&gt; &#8364; \"q\"&#13;\nzweite",
        "<property name=\"Buddy\" type=\"ObjectLink\" class=\"TSample\">Panel1</property>",
        "<property name=\"Inner\" type=\"Object\" class=\"TItem\">\n"
        "        <class classname=\"TItem\" name=\"Inner\">",
        "<property name=\"Lines\" type=\"Object\" class=\"TStringList\">\n"
        "        <class classname=\"TStringList\" name=\"Lines\">\n"
        "          <customdata>\n"
        "            <property name=\"Text\" type=\"String\">a&#13;\n&#13;\nc d&#13;\n</property>",
        "<class classname=\"TItem\" name=\"Item_1\">",
        "<class classname=\"TBitmap\" name=\"Picture\">\n          <customdata>\n"
        "            <![CDATA[Qk",
        "    <components>\n      <class classname=\"TSample\" name=\"Panel1\">",
    };
    for (const char *part : expected)
        EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part << "\n" << text.toStdString();
    // None of these names may appear: TabOrder is excluded, Hidden is not published, and neither
    // Bounds nor a Parent property is written for a TSample.
    for (const char *absent : {"TabOrder", "Bounds", "Hidden", "\"Parent\""})
        EXPECT_FALSE(text.contains(absent)) << absent;
    // Sorted output puts Active before Big and Big before Buddy; comparing index positions checks
    // this.
    EXPECT_LT(text.indexOf("\"Active\""), text.indexOf("\"Big\""));
    EXPECT_LT(text.indexOf("\"Big\""), text.indexOf("\"Buddy\""));
}

// An unnamed object that refers back to one already being written must not be expanded again, or
// saving would never end.
TEST(TXMLSerialize, ReferenceCyclesOfUnnamedObjectsEnd)
{
    TSample form("f_main");
    // An unnamed TItem owned by form; with Inner it forms the two-object cycle Inner -> second ->
    // Inner.
    auto *second = new TItem(&form);
    form.Inner->Next = second;
    second->Next = form.Inner; // back to an object already written
    second->Value = 8;
    const QString text = saved_text(&form);
    EXPECT_EQ(text.count("name=\"Next\""), 2); // property of Inner and its own class element
    // Two TItem elements, Inner and second: the way back to Inner adds no third element, which is
    // how writing ends.
    EXPECT_EQ(text.count("classname=\"TItem\""), 2);

    // The link and value are cleared first, so the checked 8 can only come from the document.
    form.Inner->Next = nullptr;
    second->Value = 0;
    TXMLSerialize reader;
    configure(reader);
    reader.setXMLText(text);
    // The link is restored before loading, so the nested Next element is read into the existing
    // second object; its Value then shows the nested data reached it.
    form.Inner->Next = second;
    reader.LoadObject(&form);
    EXPECT_EQ(second->Value, 8);
}

namespace {

// Each property tests one case: a non-numeric integer, an unknown enumeration identifier, an empty
// string, a property the class lacks, and an empty type. A valid Ratio comes last, so the checks
// also show whether reading goes on past failures.
const char *faulty_document = R"(<?xml version="1.0" encoding="ISO-8859-1"?>
<classes><class classname="TSample" name="s"><properties>
  <property name="Count" type="Integer">abc</property>
  <property name="Shape" type="Enumeration">stHexagon</property>
  <property name="Caption" type="String"></property>
  <property name="Unknown" type="Integer">1</property>
  <property name="Mask" type="">1</property>
  <property name="Ratio" type="Double">0.5</property>
</properties></class></classes>)";

// Pre-set values that differ from the document, so a refused value is seen to keep the earlier
// one.
struct faulty_fixture
{
    TSample s{"s"};
    TXMLSerialize reader;
    faulty_fixture()
    {
        s.Count = 3;
        s.Shape = TSample::stSquare;
        s.Caption = "keep?";
        // Empty options, so no error is ignored unless a block sets the flag.
        reader.StorageOptions = {};
        reader.setXMLText(faulty_document);
    }
};

} // namespace

TEST(TXMLSerialize, ValuesThatCannotBeSetTakeTheErrorPath)
{
    {
        faulty_fixture f;
        // Without a handler or the ignore flag, the first failure (Count) throws, and Count keeps
        // 3.
        EXPECT_THROW(f.reader.LoadObject(&f.s), EXSSetPropertyException);
        EXPECT_EQ(f.s.Count, 3);
    }
    {
        faulty_fixture f;
        // With the ignore flag, loading completes and returns the object, while each failed
        // property keeps its value.
        f.reader.StorageOptions = TXMLSerialize::soIgnoreSetPropertyError;
        EXPECT_NE(f.reader.LoadObject(&f.s), nullptr);
        EXPECT_EQ(f.s.Count, 3);
        EXPECT_EQ(f.s.Shape, TSample::stSquare); // an unknown identifier is no value
        EXPECT_EQ(f.s.Caption, "");              // the empty string is one
        EXPECT_EQ(f.s.Ratio, 0.5);
    }
    {
        faulty_fixture f;
        QStringList failed;
        f.reader.OnSetPropertyError = [&](TXMLSerialize *, const QString &name, xs_node *,
                                          const std::exception &, bool &handled) {
            failed << name;
            handled = true;
        };
        f.reader.LoadObject(&f.s);
        // Unknown is not reported: a property the class does not have raises no error. The empty
        // Caption is a valid value, so only Count, Shape and Mask fail.
        EXPECT_EQ(failed, QStringList({"Count", "Shape", "Mask"}));
        EXPECT_EQ(f.s.Ratio, 0.5);
    }
}

// A number that does not fit the element's type or the property's type is a conversion
// failure, never a wrapped, saturated or rounded value.
TEST(TXMLSerialize, NumbersOutsideTheTargetTypeTakeTheErrorPath)
{
    // No expected value is NaN, so NaN marks a case that must be refused.
    const double refused = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct number_case
    {
        const char *property, *type, *text;
        double read; // NaN: refused
    };
    // Cases sit on both sides of a limit, for example a ShortInt of 128 is refused while -128 is
    // read. Count is a 32-bit int, so 2.5 and -2147483649 are refused and -2147483648 is accepted.
    // Int64 accepts -9.2233720368547758E18 (-2^63) but not +2^63. Single and a float property
    // refuse 1E300, while the double Ratio keeps it.
    const number_case cases[] = {
        {"Count", "Smallint", "70000", refused},
        {"Count", "Smallint", "-32768", -32768},
        {"Count", "ShortInt", "128", refused},
        {"Count", "ShortInt", "-128", -128},
        {"Count", "Byte", "-1", refused},
        {"Count", "Byte", "255", 255},
        {"Count", "Word", "65536", refused},
        {"Count", "Word", "65535", 65535},
        {"Count", "Double", "1E300", refused},
        {"Count", "Double", "2.5", refused},
        {"Count", "Double", "-2147483649", refused},
        {"Count", "Double", "-2147483648", -2147483648.0},
        {"Count", "Double", "NaN", refused},
        {"Count", "Int64", "2147483648", refused},
        {"Mask", "Integer", "-1", refused},
        {"Mask", "Int64", "4294967295", 4294967295.0},
        {"Big", "Double", "1E300", refused},
        {"Big", "Double", "9.2233720368547758E18", refused},
        {"Big", "Double", "-9.2233720368547758E18", -9223372036854775808.0},
        {"Gain", "Double", "1E300", refused},
        {"Gain", "Double", "-INF", -inf},
        {"Gain", "Single", "1E300", refused},
        {"Gain", "Single", "-1.5", -1.5},
        {"Ratio", "Double", "1E300", 1e300},
        {"Shape", "Double", "1.5", refused},
        {"Color", "Double", "255.5", refused},
        {"Letter", "Integer", "65536", refused},
        {"Letter", "Integer", "90", 90},
    };
    for (const number_case &c : cases) {
        SCOPED_TRACE(std::string(c.property) + " " + c.type + " " + c.text);
        // before is a fresh object, so it holds the default that a refused value must leave in
        // place.
        TSample s("s");
        TSample before("s");
        TXMLSerialize reader;
        configure(reader);
        QStringList failed;
        reader.OnSetPropertyError = [&](TXMLSerialize *, const QString &name, xs_node *,
                                        const std::exception &, bool &handled) {
            failed << name;
            handled = true;
        };
        // Builds a document with only the one property, so the handler can receive at most that
        // name.
        reader.setXMLText(QStringLiteral("<classes><class classname=\"TSample\" name=\"s\">"
                                         "<properties><property name=\"%1\" type=\"%2\">%3"
                                         "</property></properties></class></classes>")
                              .arg(c.property, c.type, c.text));
        reader.LoadObject(&s);
        const QVariant value = s.property(c.property);
        if (!std::isnan(c.read)) {
            EXPECT_TRUE(failed.isEmpty());
            // A QChar property is compared by its code unit, because converting it to double would
            // not give that number; 'Z' written as 90 reads back as 90.
            const double read = value.metaType().id() == QMetaType::QChar ? value.toChar().unicode()
                                                                          : value.toDouble();
            EXPECT_EQ(read, c.read);
        } else {
            EXPECT_EQ(failed, QStringList({c.property}));
            EXPECT_EQ(value, before.property(c.property)) << value.toString().toStdString();
        }
    }
}

namespace {

// A BMP file with a 40-byte info header: its size fields as given, its pixel bytes as they are.
QByteArray bmp_file(qint32 width, qint32 height, quint16 bits, quint32 compression,
                    const QByteArray &pixels)
{
    // Fifty-four bytes: the 14-byte file header and the 40-byte info header. The fields are the
    // file size at 2, the pixel offset at 10, the info size at 14, width and height at 18 and 22,
    // planes at 26, bits at 28, compression at 30 and the image size at 34.
    QByteArray header(54, '\0');
    const auto put32 = [&](int at, quint32 v) { qToLittleEndian(v, header.data() + at); };
    const auto put16 = [&](int at, quint16 v) { qToLittleEndian(v, header.data() + at); };
    header[0] = 'B';
    header[1] = 'M';
    put32(2, 54 + pixels.size());
    put32(10, 54);
    put32(14, 40);
    // The cast keeps the two's complement bits, so a height of -2 is stored as the marker of a
    // top-down file.
    put32(18, static_cast<quint32>(width));
    put32(22, static_cast<quint32>(height));
    put16(26, 1);
    put16(28, bits);
    put32(30, compression);
    put32(34, pixels.size());
    return header + pixels;
}

} // namespace

// A picture is loaded only when its data holds the pixels that its header claims; otherwise it
// is a conversion error and the property keeps its picture.
TEST(TXMLSerialize, PictureMustHoldThePixelsOfItsHeader)
{
    // Two rows of two pixels, 24 bits (blue, green, red), each row padded to 8 bytes:
    // red, green; blue, white
    const QByteArray rows = QByteArray::fromHex("0000ff00ff000000ff0000ffffff0000");
    // Two rows of two 24-bit pixels take 6 bytes each and are padded to 8, so 16 bytes in all.
    ASSERT_EQ(rows.size(), 16);
    const struct
    {
        const char *name;
        QByteArray bmp;
        bool loads;
    } cases[] = {
        {"bottom up", bmp_file(2, 2, 24, 0, rows), true},
        {"top down", bmp_file(2, -2, 24, 0, rows), true},
        {"width 4194307", bmp_file(4194307, 2, 24, 0, rows), false},
        {"a row more", bmp_file(2, 3, 24, 0, rows), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TSample form("f_main");
        form.Picture = sample_picture();
        QString text = saved_text(&form);
        // Nine is the length of "<![CDATA[". Only the base64 payload of the saved bitmap is
        // replaced, so the rest of the document stays valid.
        const qsizetype from = text.indexOf("<![CDATA[") + 9;
        text.replace(from, text.indexOf("]]>", from) - from, QString::fromLatin1(c.bmp.toBase64()));
        TXMLSerialize reader;
        configure(reader);
        QStringList failed;
        reader.OnSetPropertyError = [&](TXMLSerialize *, const QString &name, xs_node *,
                                        const std::exception &e, bool &handled) {
            // Every refusal must arrive as a conversion exception, not another kind of error.
            EXPECT_NE(dynamic_cast<const EXSConversionException *>(&e), nullptr);
            failed << name;
            handled = true;
        };
        reader.setXMLText(text);
        reader.LoadComponent(&form);
        if (c.loads) {
            EXPECT_TRUE(failed.isEmpty());
            ASSERT_EQ(form.Picture.size(), QSize(2, 2));
            const QImage rgb = form.Picture.convertToFormat(QImage::Format_RGB32);
            // Byte 22 is the low byte of the height. 2 means bottom-up, where the first file row
            // is image row 1; the top-down height -2 has low byte 0xFE, giving row 0.
            const int bottom = c.bmp.at(22) == 2 ? 1 : 0; // first row of the file
            EXPECT_EQ(rgb.pixel(0, bottom), qRgb(255, 0, 0));
            EXPECT_EQ(rgb.pixel(1, bottom), qRgb(0, 255, 0));
            EXPECT_EQ(rgb.pixel(0, 1 - bottom), qRgb(0, 0, 255));
            EXPECT_EQ(rgb.pixel(1, 1 - bottom), qRgb(255, 255, 255));
        } else {
            EXPECT_EQ(failed, QStringList({"Picture"}));
            EXPECT_EQ(form.Picture, sample_picture());
        }
    }
}

TEST(TXMLSerialize, MalformedOrTruncatedFilesChangeNothing)
{
    filled_form source;
    const QString text = saved_text(&source.form);
    TSample target("f_main");
    // Three broken inputs: half the text, the text without its last three characters, and a
    // closing tag that does not match its opening tag.
    for (const QString &bad : {text.left(text.size() / 2), text.left(text.size() - 3),
                               QString(text).replace("</properties>", "</propertys>")}) {
        TXMLSerialize reader;
        EXPECT_THROW(reader.setXMLText(bad), EXSSerializationException);
        // After the failed read, the reader finds no element for the target, so LoadComponent
        // returns null.
        EXPECT_EQ(reader.LoadComponent(&target), nullptr);
    }
    EXPECT_EQ(target.Count, 0);
    EXPECT_EQ(target.Caption, "");
}

// Two windows share one document, and the first owns a component with the second window's name.
TEST(TXMLSerialize, EachWindowReadsItsOwnElements)
{
    TSample one("f_one"), two("f_two");
    (new TSample("Panel1", &one))->Count = 1;
    (new TSample("Panel1", &two))->Count = 2;
    (new TSample("f_two", &one))->Count = 5; // same name as the second window, nested earlier
    two.Count = 20;
    TXMLSerialize writer;
    configure(writer);
    writer.SaveComponent(&one);
    writer.SaveComponent(&two);

    TSample copy("f_two");
    auto *panel = new TSample("Panel1", &copy);
    TXMLSerialize reader;
    configure(reader);
    reader.setXMLText(writer.XMLText());
    // The reader must pick the top-level f_two (Count 20), not the nested one (5), and take Panel1
    // from its components (2, not 1).
    reader.LoadComponent(&copy);
    EXPECT_EQ(copy.Count, 20);
    EXPECT_EQ(panel->Count, 2);

    TSample absent("f_three");
    // A name that no element carries gives null.
    EXPECT_EQ(reader.LoadComponent(&absent), nullptr);
}

TEST(TXMLSerialize, SavingAgainReplacesTheEarlierElement)
{
    TSample s("s");
    TXMLSerialize writer;
    s.Count = 1;
    writer.SaveObject(&s);
    s.Count = 2;
    writer.SaveObject(&s);
    // Saving the same object twice keeps one element, holding the later value 2.
    EXPECT_EQ(writer.XMLData().root()->children().size(), 1u);
    EXPECT_TRUE(writer.XMLText().contains(">2</property>"));

    TSample unnamed;
    // An object with no name and no name given is not written.
    EXPECT_EQ(writer.SaveObject(&unnamed), nullptr);
    xs_node *named = writer.SaveObject(&unnamed, "alias");
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->attribute("name"), ""); // a component is written under its own name
    // After this call with the last argument true, the root is expected to hold a single element
    // again, although the alias element was added before it.
    writer.SaveObject(&s, {}, nullptr, true);
    EXPECT_EQ(writer.XMLData().root()->children().size(), 1u);
}

TEST(TXMLSerialize, ColourOnlySaveWritesAcceptedColours)
{
    filled_form source;
    TXMLSerialize s;
    configure(s);
    // Only clBtnFace values or names containing "color" are accepted, and clBtnFace is written as
    // 15329769 instead.
    s.Oncheckcolor = [](QVariant &value, const QString &name, bool &found) {
        found = value.toInt() == clBtnFace || name.contains("color", Qt::CaseInsensitive);
        if (value.toInt() == clBtnFace)
            value = 15329769;
    };
    s.SaveComponent(&source.form);
    // checkcol is expected to be set after a save that uses Oncheckcolor.
    EXPECT_TRUE(s.checkcol);
    const QString text = s.XMLText();
    EXPECT_TRUE(text.contains("<property name=\"Color\" type=\"Integer\">15329769</property>"));
    for (const char *absent :
         {"\"Count\"", "\"Active\"", "\"Shape\"", "TStringList", "TBitmap", "\"Caption\""})
        EXPECT_FALSE(text.contains(absent)) << absent;
    // The text holds only Color, so reading replaces Color and leaves Count at 7.
    s.LoadComponent(&source.form);
    EXPECT_EQ(source.form.Color, 15329769);
    EXPECT_EQ(source.form.Count, 7);
}

TEST(TXMLSerialize, MissingValuesGetTheirDefaultsOnlyWhenAsked)
{
    const char *doc = R"(<classes><class classname="TSample" name="s"><properties>
        <property name="Ratio" type="Double">2</property></properties></class></classes>)";
    // Count is missing from the document; it becomes 42 only with soResetDefaultValues, and
    // otherwise stays 9. Ratio is read in both passes.
    for (bool reset : {false, true}) {
        TSample s("s");
        s.Count = 9;
        TXMLSerialize reader;
        reader.StorageOptions =
            reset ? TXMLSerialize::soResetDefaultValues : TXMLSerialize::TxsStorageOptionTypes();
        reader.setXMLText(doc);
        reader.LoadObject(&s);
        EXPECT_EQ(s.Count, reset ? 42 : 9);
        EXPECT_EQ(s.Ratio, 2);
    }
}

TEST(TXMLSerialize, ControlsGetTheirParentBack)
{
    QWidget window;
    window.setObjectName("f_main");
    auto *p1 = new QFrame(&window);
    p1->setObjectName("p1");
    auto *p2 = new QFrame(&window);
    p2->setObjectName("p2");
    auto *button = new QPushButton(p1);
    button->setObjectName("b");
    // Ownership is registered apart from the widget parents, so p1, p2 and the button all belong
    // to window while the button's parent is p1.
    for (QObject *c :
         {static_cast<QObject *>(p1), static_cast<QObject *>(p2), static_cast<QObject *>(button)})
        set_component_owner(c, &window);
    // Registering window under qApp lets a path that starts at the top (f_main.p2) be found
    // without a starting object.
    set_component_owner(&window, qApp);
    EXPECT_EQ(find_component_by_path("f_main.p2", nullptr), p2);
    // Searching from the button with the name written "P2" is expected to find p2 despite the
    // different case.
    EXPECT_EQ(find_component_by_path("P2", button), p2);
    EXPECT_EQ(owned_components(&window), QList<QObject *>({p1, p2, button}));

    const QString text = saved_text(&window);
    EXPECT_TRUE(
        text.contains("<property name=\"Parent\" type=\"Special\" class=\"TWinControl\">p1"));
    // Moving the button to p2 before reading lets the Parent property of the saved text be seen to
    // move it back.
    button->setParent(p2);
    EXPECT_EQ(owner_of(button), &window); // moving changes the parent, not the owner

    TXMLSerialize reader;
    configure(reader);
    reader.setXMLText(text);
    reader.LoadComponent(&window);
    EXPECT_EQ(button->parentWidget(), p1);

    // A parent name that matches no component leaves the parent as it is.
    reader.setXMLText(QString(text).replace("TWinControl\">p1<", "TWinControl\">nowhere<"));
    reader.LoadComponent(&window);
    EXPECT_EQ(button->parentWidget(), p1);

    // A parent that is the control itself or lies below it would close the parent chain into a
    // ring: the parent stays.
    for (const char *target : {"p1", "b"}) {
        SCOPED_TRACE(target);
        reader.setXMLText(QStringLiteral("<classes><class classname=\"QFrame\" name=\"p1\">"
                                         "<properties><property name=\"Parent\" type=\"Special\">"
                                         "%1</property></properties></class></classes>")
                              .arg(target));
        ASSERT_NE(reader.LoadObject(p1), nullptr);
        EXPECT_EQ(p1->parentWidget(), &window);
        EXPECT_EQ(button->parentWidget(), p1);
    }
}

TEST(TXMLSerialize, HandlersSkipObjectsAndPropertiesAndCarryOver)
{
    filled_form source;
    TXMLSerialize s;
    configure(s);
    QStringList ended;
    // Objects named Other are skipped on save, as is every Caption property; each finished object
    // is recorded as name/classname.
    s.OnStartObjectSave = [](TXMLSerialize *, QObject *, const QString &name, xs_node *,
                             bool &skip) { skip = name == "Other"; };
    s.OnStartPropertySave = [](TXMLSerialize *, QObject *, const QString &, const QString &prop,
                               bool &skip) { skip = prop == "Caption"; };
    s.OnEndObjectSave = [&](TXMLSerialize *, QObject *, const QString &name, xs_node *node) {
        ended << name + "/" + node->attribute("classname");
    };
    TXMLSerialize copy;
    // The copy is expected to carry over the options, settings and handlers: the save below runs
    // on the copy yet still fills ended.
    s.AssignTo(copy);
    EXPECT_EQ(copy.SpecialClasses, s.SpecialClasses);
    EXPECT_EQ(copy.StorageOptions, s.StorageOptions);
    EXPECT_TRUE(copy.XMLSettings().WellFormated());

    copy.SaveComponent(&source.form);
    const QString text = copy.XMLText();
    EXPECT_FALSE(text.contains("\"Caption\""));
    EXPECT_FALSE(text.contains("name=\"Other\""));
    EXPECT_TRUE(ended.contains("Item_0/TItem"));
    // Saving is expected to report f_main as finished before its owned Panel1.
    EXPECT_LT(ended.indexOf("f_main/TSample"), ended.indexOf("Panel1/TSample"));

    // Reading: a skipped property keeps its value.
    TSample form("f_main");
    TXMLSerialize reader;
    configure(reader);
    // Skipping Count on load leaves it at 0, while the other properties such as Active are still
    // read.
    reader.OnStartPropertyLoad = [](TXMLSerialize *, QObject *, const QString &,
                                    const QString &prop, xs_node *,
                                    bool &skip) { skip = prop == "Count"; };
    reader.setXMLText(text);
    reader.LoadObject(&form);
    EXPECT_EQ(form.Count, 0);
    EXPECT_TRUE(form.Active);
}

// Unlike the cycle case, an unnamed object reached from two holders is written in full under each,
// so its Value appears twice.
TEST(TXMLSerialize, SharedUnnamedObjectIsWrittenWithEachHolder)
{
    TSample form("f_main");
    auto *shared = new TItem(&form);
    shared->Value = 3;
    form.Inner->Next = shared;
    auto *panel = new TSample("Panel1", &form);
    panel->Inner->Next = shared;
    const QString text = saved_text(&form);
    EXPECT_EQ(text.count("<property name=\"Value\" type=\"Integer\">3</property>"), 2);
}
