#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <memory>
#include <vector>

// The serializer's XML document: a small element tree whose attributes keep the order in which
// they were set, so that the written text is the same from run to run.
class xs_node
{
public:
    enum kind_type
    {
        element,
        cdata
    };

    explicit xs_node(const QString &name, kind_type kind = element) : name_(name), kind_(kind) {}
    ~xs_node();
    xs_node(const xs_node &) = delete;
    xs_node &operator=(const xs_node &) = delete;

    QString name() const { return name_; }
    kind_type kind() const { return kind_; }
    xs_node *parent() const { return parent_; }

    QString attribute(const QString &name) const;
    void set_attribute(const QString &name, const QString &value);
    const QList<QPair<QString, QString>> &attributes() const { return attributes_; }

    // The text of an element without element children, or of a CDATA section.
    QString text() const { return text_; }
    void set_text(const QString &text) { text_ = text; }
    void append_text(QStringView text) { text_ += text; }

    const std::vector<std::unique_ptr<xs_node>> &children() const { return children_; }
    xs_node *append_child(const QString &name, kind_type kind = element);
    xs_node *first_child(const QString &name) const; // elements only
    xs_node *next_sibling() const;
    void remove_child(const xs_node *child);
    // Removes, in one pass, every child for which drop(child) is true.
    template <typename Drop> void remove_children_if(Drop drop)
    {
        std::erase_if(children_, [&drop](const std::unique_ptr<xs_node> &c) { return drop(*c); });
    }
    void clear_children();

private:
    QString name_;
    kind_type kind_;
    xs_node *parent_ = nullptr;
    QList<QPair<QString, QString>> attributes_;
    QString text_;
    std::vector<std::unique_ptr<xs_node>> children_;
};

class xs_document
{
public:
    xs_document();

    QString encoding = QStringLiteral("ISO-8859-1");
    QString standalone; // "yes", "no", or empty for no standalone declaration
    bool auto_indent = false;

    xs_node *root() const { return root_.get(); }

    // The text with its declaration. Characters that XML 1.0 does not allow are dropped;
    // characters that the declared encoding cannot hold become numeric references.
    QString text() const;
    // The text encoded as the declaration says.
    QByteArray bytes() const;

    // Elements nested deeper than this are refused as malformed.
    static constexpr int max_depth = 256;

    // Replaces the document by the parsed text; throws EXSSerializationException for text that
    // is not well-formed or nested deeper than max_depth, leaving the document as it was.
    void set_text(const QString &text);
    void set_bytes(const QByteArray &bytes);

private:
    std::unique_ptr<xs_node> root_;
};
