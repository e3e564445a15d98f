/*
 * Writes the xs_node tree as XML text and parses text or bytes back into it. Writing walks the
 * tree through write_node, which sends every attribute value and text through escape. escape takes
 * the character set derived from the declared encoding, so characters outside it become numeric
 * references. Parsing runs QXmlStreamReader through parse, which builds a new tree and throws on
 * any reader error. The document's root and declaration fields are replaced only after parsing
 * succeeds.
 */
#include "xs_document.h"

#include "xs_errors.h"

#include <QStringEncoder>
#include <QXmlStreamReader>

namespace {

// The Char production of XML 1.0. Other code points, such as most control characters below 0x20,
// are dropped from the written text.
bool allowed_in_xml(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

enum class charset
{
    unicode,
    latin1,
    ascii
};

charset charset_of(const QString &encoding)
{
    // Matching is case-insensitive after trimming: "UTF-8" and "utf16le" give unicode, "Latin-1"
    // gives latin1, and any other name, such as "windows-1252", gives ascii.
    const QString e = encoding.trimmed().toLower();
    if (e.startsWith(QLatin1String("utf-")) || e.startsWith(QLatin1String("utf8")) ||
        e.startsWith(QLatin1String("utf16")))
        return charset::unicode;
    if (e == QLatin1String("iso-8859-1") || e == QLatin1String("latin1") ||
        e == QLatin1String("latin-1") || e == QLatin1String("iso8859-1"))
        return charset::latin1;
    return charset::ascii; // unknown encodings: only what every one of them holds
}

bool encodable(char32_t c, charset set)
{
    switch (set) {
    case charset::unicode:
        return true;
    case charset::latin1:
        return c < 0x100;
    case charset::ascii:
        return c < 0x80;
    }
    return false;
}

// Decimal references: U+00E9 is written as "&#233;".
void append_reference(QString &out, char32_t c)
{
    out += QLatin1String("&#");
    out += QString::number(c);
    out += QLatin1Char(';');
}

// Code points above 0xFFFF take two UTF-16 units in a QString.
void append_char(QString &out, char32_t c)
{
    if (QChar::requiresSurrogates(c)) {
        out += QChar(QChar::highSurrogate(c));
        out += QChar(QChar::lowSurrogate(c));
    } else {
        out += QChar(static_cast<char16_t>(c));
    }
}

enum class context
{
    text,
    attribute,
    cdata
};

// Appends one piece of text, escaped, to `out`; drops what XML 1.0 does not allow, writes as
// references what the encoding cannot hold and the line-end characters that a parser would
// normalise away. A CDATA piece follows its "<![CDATA[" in `out`.
void escape(QString &out, const QString &text, context where, charset set)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        // A surrogate pair is joined into one code point before any test, so a character above
        // 0xFFFF is judged and referenced whole.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        } else if (QChar::isSurrogate(c)) {
            continue; // a lone surrogate is no character
        }
        if (!allowed_in_xml(c))
            continue;
        const bool plain = encodable(c, set);
        // References are not recognised inside CDATA, so a character the charset cannot hold
        // closes the section, follows as a reference, and a new section opens. parse joins these
        // pieces back into one CDATA node.
        if (where == context::cdata) {
            // Line ends inside CDATA reach the reader as LF, which base64 text does not mind.
            if (!plain) {
                out += QLatin1String("]]>");
                append_reference(out, c);
                out += QLatin1String("<![CDATA[");
            } else if (c == '>' && out.endsWith(QLatin1String("]]"))) {
                out += QLatin1String("]]><![CDATA[>");
            } else {
                append_char(out, c);
            }
            continue;
        }
        switch (c) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '"':
            // Quotes need escaping only inside the double-quoted attribute values that write_node
            // produces.
            out += where == context::attribute ? QLatin1String("&quot;") : QLatin1String("\"");
            break;
        // A parser turns a literal CR into LF. Only a reference keeps it.
        case '\r':
            append_reference(out, c);
            break;
        case '\n':
        case '\t':
            // Attribute-value normalisation turns literal LF and tab into spaces. In element text
            // they survive as they are.
            if (where == context::attribute)
                append_reference(out, c);
            else
                append_char(out, c);
            break;
        default:
            if (plain)
                append_char(out, c);
            else
                append_reference(out, c);
        }
    }
}

// Each level is indented by two spaces when indent is set. An element with children writes only
// those children, so any text it holds is not written. An element with neither children nor text
// is written self-closed.
void write_node(QString &out, const xs_node &node, int level, bool indent, charset set)
{
    const QString pad = indent ? QString(2 * level, QLatin1Char(' ')) : QString();
    const QString nl = indent ? QStringLiteral("\n") : QString();
    if (node.kind() == xs_node::cdata) {
        out += pad + QStringLiteral("<![CDATA[");
        escape(out, node.text(), context::cdata, set);
        out += QStringLiteral("]]>") + nl;
        return;
    }
    out += pad + QLatin1Char('<') + node.name();
    // Attributes come out in the order they were set, since attributes_ is an ordered list.
    for (const auto &[name, value] : node.attributes()) {
        out += QLatin1Char(' ') + name + QStringLiteral("=\"");
        escape(out, value, context::attribute, set);
        out += QLatin1Char('"');
    }
    if (!node.children().empty()) {
        out += QLatin1Char('>') + nl;
        for (const auto &child : node.children())
            write_node(out, *child, level + 1, indent, set);
        out += pad + QStringLiteral("</") + node.name() + QLatin1Char('>') + nl;
    } else if (node.text().isEmpty()) {
        out += QStringLiteral("/>") + nl;
    } else {
        out += QLatin1Char('>');
        escape(out, node.text(), context::text, set);
        out += QStringLiteral("</") + node.name() + QLatin1Char('>') + nl;
    }
}

struct parsed
{
    std::unique_ptr<xs_node> root;
    QString encoding;
    QString standalone;
};

// Builds the tree in one pass, with current pointing at the open element. The first start element
// becomes the root.
parsed parse(QXmlStreamReader &reader)
{
    parsed result;
    xs_node *current = nullptr;
    // A CDATA section split by references is read back as one section; blanks after it are
    // indentation unless more CDATA follows.
    bool cdata_run = false;
    QString pending_blanks;
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartDocument:
            result.encoding = reader.documentEncoding().toString();
            if (reader.isStandaloneDocument())
                result.standalone = QStringLiteral("yes");
            break;
        case QXmlStreamReader::StartElement: {
            cdata_run = false;
            pending_blanks.clear();
            // Raising the error stops the reader, so atEnd() ends the loop and the error is thrown
            // below. At max_depth 256, the 257th nested element fails.
            if (++depth > xs_document::max_depth)
                reader.raiseError(
                    QStringLiteral("Elements nested deeper than %1").arg(xs_document::max_depth));
            if (reader.hasError())
                break;
            const QString name = reader.name().toString();
            if (!current) {
                result.root = std::make_unique<xs_node>(name);
                current = result.root.get();
            } else {
                current = current->append_child(name);
            }
            for (const QXmlStreamAttribute &a : reader.attributes())
                current->set_attribute(a.qualifiedName().toString(), a.value().toString());
            break;
        }
        case QXmlStreamReader::Characters:
            if (current) {
                // Pieces are appended in place: an element may hold very many of them.
                const QStringView t = reader.text();
                // Every character piece, CDATA included, is also added to the open element's own
                // text.
                current->append_text(t);
                // While a CDATA run is open, the last child is the CDATA node that this run
                // extends.
                xs_node *last = cdata_run ? current->children().back().get() : nullptr;
                if (reader.isCDATA()) {
                    if (last) {
                        last->append_text(pending_blanks);
                        last->append_text(t);
                    } else {
                        // The first CDATA piece since the last tag starts a new CDATA child.
                        current->append_child(QString(), xs_node::cdata)->set_text(t.toString());
                    }
                    pending_blanks.clear();
                    cdata_run = true;
                } else if (last) {
                    if (reader.isWhitespace()) {
                        // Blanks between CDATA pieces are held back and kept only if more CDATA or
                        // other text follows. Otherwise they are treated as indentation and
                        // dropped at the next tag.
                        pending_blanks += t;
                    } else {
                        last->append_text(pending_blanks);
                        last->append_text(t);
                        pending_blanks.clear();
                    }
                }
            }
            break;
        case QXmlStreamReader::EndElement:
            cdata_run = false;
            pending_blanks.clear();
            // In a well-formed document every end tag has a matching open element, and the root's
            // parent is nullptr.
            current = current->parent();
            --depth;
            break;
        default:
            break;
        }
    }
    // The message carries the reader's error text with the line and column where reading stopped.
    if (reader.hasError())
        throw EXSSerializationException(QStringLiteral("XML Serializer. %1 (line %2, column %3)")
                                            .arg(reader.errorString())
                                            .arg(reader.lineNumber())
                                            .arg(reader.columnNumber()));
    // Text without any element, such as only a declaration, is refused.
    if (!result.root)
        throw EXSSerializationException(QStringLiteral("XML Serializer. No root element"));
    return result;
}

} // namespace

// The children of each node taken off the stack are moved onto the stack before the node is freed.
// Each node's own destructor therefore finds children_ empty, and recursion stays one level deep.
xs_node::~xs_node()
{
    // Taken down level by level: a deep tree must not recurse once per level.
    std::vector<std::unique_ptr<xs_node>> pending = std::move(children_);
    while (!pending.empty()) {
        std::unique_ptr<xs_node> node = std::move(pending.back());
        pending.pop_back();
        for (auto &child : node->children_)
            pending.push_back(std::move(child));
        node->children_.clear();
    }
}

QString xs_node::attribute(const QString &name) const
{
    for (const auto &[key, value] : attributes_)
        if (key == name)
            return value;
    return {};
}

// Setting an existing name replaces its value in place, so the attribute keeps its position in the
// written text.
void xs_node::set_attribute(const QString &name, const QString &value)
{
    for (auto &[key, old] : attributes_) {
        if (key == name) {
            old = value;
            return;
        }
    }
    attributes_.append({name, value});
}

xs_node *xs_node::append_child(const QString &name, kind_type kind)
{
    children_.push_back(std::make_unique<xs_node>(name, kind));
    children_.back()->parent_ = this;
    return children_.back().get();
}

xs_node *xs_node::first_child(const QString &name) const
{
    for (const auto &child : children_)
        if (child->kind_ == element && child->name_ == name)
            return child.get();
    return nullptr;
}

// A linear search of the parent's children, so walking all siblings this way costs quadratic time.
xs_node *xs_node::next_sibling() const
{
    if (!parent_)
        return nullptr;
    const auto &siblings = parent_->children_;
    for (std::size_t i = 0; i + 1 < siblings.size(); ++i)
        if (siblings[i].get() == this)
            return siblings[i + 1].get();
    return nullptr;
}

// Removing a child frees it and its whole subtree, so pointers into it become dangling.
void xs_node::remove_child(const xs_node *child)
{
    std::erase_if(children_, [child](const auto &c) { return c.get() == child; });
}

void xs_node::clear_children()
{
    children_.clear();
}

// A new document holds an empty "classes" root.
xs_document::xs_document() : root_(std::make_unique<xs_node>(QStringLiteral("classes"))) {}

QString xs_document::text() const
{
    // The declaration always names the encoding field. standalone is written only when it is not
    // empty.
    QString out = QStringLiteral("<?xml version=\"1.0\" encoding=\"") + encoding + QLatin1Char('"');
    if (!standalone.isEmpty())
        out += QStringLiteral(" standalone=\"") + standalone + QLatin1Char('"');
    out += QStringLiteral("?>\n");
    write_node(out, *root_, 0, auto_indent, charset_of(encoding));
    // Indented output already ends each element with a newline. Unindented output gets one final
    // newline.
    if (!auto_indent)
        out += QLatin1Char('\n');
    return out;
}

QByteArray xs_document::bytes() const
{
    const QString t = text();
    // For UTF encodings, QStringEncoder is asked for the declared name. A name it does not know
    // falls back to UTF-8.
    if (charset_of(encoding) == charset::unicode) {
        QStringEncoder encoder(encoding.toLatin1().constData());
        if (encoder.isValid())
            return encoder.encode(t);
        return t.toUtf8();
    }
    // For latin1 or ascii, escape has already turned every character outside the set into a
    // reference, so toLatin1 loses nothing.
    return t.toLatin1(); // text() left only characters below 0x100 (or 0x80)
}

void xs_document::set_text(const QString &text)
{
    QXmlStreamReader reader(text);
    // parse throws before root_ changes, so a failed read leaves the document untouched.
    parsed p = parse(reader);
    root_ = std::move(p.root);
    // A QString has no byte encoding of its own, so a declaration without an encoding falls back
    // to ISO-8859-1 here. set_bytes falls back to UTF-8.
    encoding = p.encoding.isEmpty() ? QStringLiteral("ISO-8859-1") : p.encoding;
    standalone = p.standalone;
}

void xs_document::set_bytes(const QByteArray &bytes)
{
    QXmlStreamReader reader(bytes);
    parsed p = parse(reader);
    root_ = std::move(p.root);
    encoding = p.encoding.isEmpty() ? QStringLiteral("UTF-8") : p.encoding;
    standalone = p.standalone;
}
