/*
 * Tests xs_document by building nodes and checking the written text, encoding round trips, and the
 * rejection of malformed or over-deep input while the loaded tree stays unchanged. It also covers
 * non-recursive teardown of a very deep tree and the joining of text pieces split by comments,
 * references and CDATA.
 */
#include "xs_document.h"
#include "xs_errors.h"

#include <gtest/gtest.h>

TEST(XsDocument, WritesAttributesInOrderAndIndents)
{
    xs_document doc;
    // Indented output puts each element on its own line, two spaces per level, and writes an
    // element without children or text as self-closing.
    doc.auto_indent = true;
    xs_node *c = doc.root()->append_child("class");
    c->set_attribute("classname", "Tf_main");
    c->set_attribute("name", "f_main");
    xs_node *p = c->append_child("properties")->append_child("property");
    p->set_attribute("name", "Caption");
    p->set_attribute("type", "String");
    // The less-than sign and the ampersand become entity references in element text, while double
    // quotes are written as they are.
    p->set_text("a<b & \"c\"");
    c->append_child("components");
    EXPECT_EQ(doc.text(),
              "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
              "<classes>\n"
              "  <class classname=\"Tf_main\" name=\"f_main\">\n"
              "    <properties>\n"
              "      <property name=\"Caption\" type=\"String\">a&lt;b &amp; \"c\"</property>\n"
              "    </properties>\n"
              "    <components/>\n"
              "  </class>\n"
              "</classes>\n");
    doc.auto_indent = false;
    // The standalone value is added to the declaration. Without indentation there is no newline
    // after the root's opening tag.
    doc.standalone = "yes";
    EXPECT_TRUE(doc.text().startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\" "
                                      "standalone=\"yes\"?>\n<classes><class "));
}

TEST(XsDocument, CharactersSurviveTheDeclaredEncoding)
{
    // Holds CR LF, a tab, characters outside Latin-1 and outside the Basic Multilingual Plane, a
    // literal "]]>" and the controls 0x01 and 0x1F. The expected clean form drops only the two
    // controls.
    const QString text = QString::fromUtf8("line 1\r\nline 2\tä € 😀 ]]> \x01\x1F end");
    const QString clean = QString::fromUtf8("line 1\r\nline 2\tä € 😀 ]]>  end"); // controls dropped
    for (const char *encoding : {"ISO-8859-1", "UTF-8", "US-ASCII"}) {
        xs_document doc;
        doc.encoding = encoding;
        xs_node *n = doc.root()->append_child("property");
        n->set_text(text);
        n->set_attribute("name", text);
        n->append_child("x"); // a CDATA section beside an element
        doc.root()
            ->append_child("data")
            ->append_child(QString(), xs_node::cdata)
            ->set_text(QString(text).remove('\r')); // CDATA cannot keep a CR
        const QByteArray bytes = doc.bytes();
        // In US-ASCII every byte must be below 0x80, so every other character has to be written as
        // a character reference.
        if (QByteArray(encoding) == "US-ASCII") {
            for (char b : bytes)
                ASSERT_LT(static_cast<uchar>(b), 0x80);
        }

        xs_document back;
        back.set_bytes(bytes);
        // The encoding named in the declaration is read back into the document.
        EXPECT_EQ(back.encoding, encoding);
        const xs_node *p = back.root()->first_child("property");
        EXPECT_EQ(p->attribute("name"), clean) << encoding;
        const xs_node *cdata = back.root()->first_child("data");
        EXPECT_EQ(cdata->children().size(), 1u);
        EXPECT_EQ(cdata->text(), QString(clean).remove('\r')) << encoding;
        // Writing the read document again must give the same text as the original document.
        EXPECT_EQ(back.text(), doc.text()) << encoding; // stable through a read
    }
}

TEST(XsDocument, MalformedTextThrowsAndKeepsTheDocument)
{
    xs_document doc;
    doc.root()->append_child("class");
    // Empty text, an unclosed root, a mismatched end tag, an unterminated attribute value, an
    // undefined entity and two root elements.
    const char *bad[] = {"",
                         "<classes>",
                         "<classes><class></classes>",
                         "<?xml version=\"1.0\"?><classes><class name=\"a></class></classes>",
                         "<classes>&unknown;</classes>",
                         "<a/><b/>"};
    for (const char *text : bad) {
        EXPECT_THROW(doc.set_text(text), EXSSerializationException) << text;
        // Each failed parse leaves the earlier tree, so its class child is still there.
        EXPECT_NE(doc.root()->first_child("class"), nullptr);
    }
    try {
        doc.set_text("<classes>\n<class>\n</classes>");
    } catch (const EXSSerializationException &e) {
        EXPECT_TRUE(e.message().contains("line 3")) << e.message().toStdString();
    }
}

namespace {

QString nested(int depth)
{
    // Opens depth nested a elements and then closes them all, giving a chain of exactly depth
    // levels.
    return QStringLiteral("<a>").repeated(depth) + QStringLiteral("</a>").repeated(depth);
}

} // namespace

// A deep file must neither overflow the stack while it is read nor when it is taken down.
TEST(XsDocument, NestingIsLimited)
{
    xs_document doc;
    // Exactly max_depth levels are accepted. The walk counts the root as level 1, so it reaches
    // max_depth.
    doc.set_text(nested(xs_document::max_depth));
    const xs_node *n = doc.root();
    int depth = 1;
    while (!n->children().empty()) {
        n = n->children().front().get();
        ++depth;
    }
    EXPECT_EQ(depth, xs_document::max_depth);

    for (int too_deep : {xs_document::max_depth + 1, 100000}) {
        SCOPED_TRACE(too_deep);
        EXPECT_THROW(doc.set_text(nested(too_deep)), EXSSerializationException);
        // After each refusal, the root is still the a from the accepted load.
        EXPECT_EQ(doc.root()->name(), "a"); // the document as it was
    }
}

TEST(XsDocument, DeepTreeIsTakenDownWithoutRecursion)
{
    auto root = std::make_unique<xs_node>("classes");
    xs_node *n = root.get();
    // A million-level chain is built in a loop; only its destruction is under test.
    for (int i = 0; i < 1000000; ++i)
        n = n->append_child("a");
    n->append_child("b");
    root.reset(); // a recursive teardown overflows the stack here
    SUCCEED();
}

// Text split by comments, references and CDATA sections is read back as one piece.
TEST(XsDocument, TextPiecesAreJoined)
{
    xs_document doc;
    // Comments are dropped, and references are decoded and joined with the text around them.
    // Inside d, the space between two CDATA sections is kept, while the whitespace before the
    // closing tag is not part of the result.
    doc.set_bytes("<classes>ab<!---->cd<!-- x -->e&amp;f<d><![CDATA[a]]>&#233;<![CDATA[b]]> "
                  "<![CDATA[c]]>\n  </d></classes>");
    EXPECT_EQ(doc.root()->text(), "abcde&f");
    const xs_node *d = doc.root()->first_child("d");
    // All pieces inside d come back as a single child node.
    ASSERT_EQ(d->children().size(), 1u);
    EXPECT_EQ(d->children().front()->text(), QString::fromUtf8("aéb c"));
}
