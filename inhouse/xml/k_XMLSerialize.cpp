/*
 * Saves QObjects into an xs_document tree and loads them back through Qt's property system. A
 * saved object is a "class" element with classname and name attributes. Under it are a
 * "properties" child of "property" elements (name, type, optional class, value as text), optional
 * "customdata" for collections, string lists and pictures, and "components" for owned components.
 * Loading finds the class element by class and name, ignoring letter case, and sets each writable
 * property the document names; conversion failures go to set_property_error. Callbacks can skip or
 * observe each object and property, and with Oncheckcolor set a save writes only the integer
 * properties that callback accepts.
 */
#include "k_XMLSerialize.h"

#include "owner_list.h"
#include "tcollection.h"
#include "tcolor.h"
#include "xs_bitmap.h"
#include "xs_values.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QImage>
#include <QMetaProperty>
#include <QScopeGuard>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

// A property that the serializer handles, with the way it is written.
struct xs_property
{
    // The kind decides the path: held kinds go through save_held and load_held, enumeration and
    // boolean through identifiers, and the rest through variant type codes.
    enum kind_type
    {
        none,
        integer,
        longword,
        int64,
        enumeration,
        flags,
        boolean,
        floating,
        string,
        datetime,
        color,
        variant,
        object,
        string_list,
        picture,
    };
    QMetaProperty meta;
    kind_type kind = none;

    QString name() const { return QString::fromLatin1(meta.name()); }
    // The kinds that RestoreDefaultValues may reset.
    bool ordinal() const
    {
        return kind == integer || kind == enumeration || kind == flags || kind == boolean ||
               kind == color;
    }
    bool held_object() const { return kind == object || kind == string_list || kind == picture; }
};

namespace {

// Element and class names in the document; string lists and pictures are written under these class
// names.
const QString class_tag = QStringLiteral("class");
const QString string_list_class = QStringLiteral("TStringList");
const QString picture_class = QStringLiteral("TBitmap");

bool same_text(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString class_name_of(const QObject *object)
{
    // Namespaces are stripped, so "ui::TPanel" is written and matched as "TPanel".
    const QString name = QString::fromLatin1(object->metaObject()->className());
    const qsizetype colon = name.lastIndexOf(QLatin1String("::"));
    return colon < 0 ? name : name.mid(colon + 2);
}

xs_property::kind_type kind_of(const QMetaProperty &p)
{
    // Flags are tested before enumerations, and TColor before the id switch, so the narrower kind
    // wins.
    if (p.isFlagType())
        return xs_property::flags;
    if (p.isEnumType())
        return xs_property::enumeration;
    const QMetaType type = p.metaType();
    if (type == QMetaType::fromType<TColor>())
        return xs_property::color;
    switch (type.id()) {
    case QMetaType::Bool:
        return xs_property::boolean;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::QChar:
        return xs_property::integer;
    case QMetaType::UInt:
        return xs_property::longword;
    case QMetaType::LongLong:
        return xs_property::int64;
    case QMetaType::Float:
    case QMetaType::Double:
        return xs_property::floating;
    case QMetaType::QString:
        return xs_property::string;
    case QMetaType::QDateTime:
        return xs_property::datetime;
    case QMetaType::QVariant:
        return xs_property::variant;
    case QMetaType::QStringList:
        return xs_property::string_list;
    case QMetaType::QImage:
        return xs_property::picture;
    default:
        break;
    }
    // Unlisted types, such as qulonglong, give none, and such a property is neither saved nor
    // loaded.
    if (type.flags() & QMetaType::PointerToQObject)
        return xs_property::object;
    return xs_property::none;
}

// The published properties that the serializer handles, optionally sorted by name.
QList<xs_property> published_properties(const QObject *object, bool sorted)
{
    QList<xs_property> result;
    const QMetaObject *mo = object->metaObject();
    for (int i = 0; i < mo->propertyCount(); ++i) {
        const QMetaProperty p = mo->property(i);
        // Loading looks names up through this list too, so a property that is not readable, stored
        // and designable is left out in both directions.
        if (!p.isReadable() || !p.isStored() || !p.isDesignable())
            continue;
        const auto kind = kind_of(p);
        if (kind != xs_property::none)
            result.append({p, kind});
    }
    // Case-insensitive order with a case-sensitive tie-break: "Caption" comes before "caption".
    if (sorted && result.size() >= 2)
        std::stable_sort(result.begin(), result.end(), [](const auto &a, const auto &b) {
            const int c = a.name().compare(b.name(), Qt::CaseInsensitive);
            return c != 0 ? c < 0 : a.name() < b.name();
        });
    return result;
}

std::optional<xs_property> writable_property(const QObject *object, const QString &name)
{
    // The first writable match in declaration order, with letter case ignored.
    for (const xs_property &p : published_properties(object, false))
        if (same_text(p.name(), name) && p.meta.isWritable())
            return p;
    return std::nullopt;
}

// Enumerations and flags of any underlying size, as a number.
qint64 ordinal_of(const QVariant &value)
{
    const void *data = value.constData();
    // The value is read at the type's own size and sign-extended, and sizes other than 1, 2 and 8
    // are read as 4 bytes. write_ordinal narrows back to the same size, so a saved and reloaded
    // value keeps its bytes.
    switch (value.metaType().sizeOf()) {
    case 1: {
        qint8 v;
        std::memcpy(&v, data, 1);
        return v;
    }
    case 2: {
        qint16 v;
        std::memcpy(&v, data, 2);
        return v;
    }
    case 8: {
        qint64 v;
        std::memcpy(&v, data, 8);
        return v;
    }
    default: {
        qint32 v;
        std::memcpy(&v, data, 4);
        return v;
    }
    }
}

bool write_ordinal(QObject *object, const QMetaProperty &p, qint64 value)
{
    const QMetaType type = p.metaType();
    // A default value of the exact property type, whose storage is then overwritten, so write
    // receives its own type.
    QVariant v(type);
    void *data = v.data();
    switch (type.sizeOf()) {
    case 1: {
        const auto x = static_cast<qint8>(value);
        std::memcpy(data, &x, 1);
        break;
    }
    case 2: {
        const auto x = static_cast<qint16>(value);
        std::memcpy(data, &x, 2);
        break;
    }
    case 8:
        std::memcpy(data, &value, 8);
        break;
    default: {
        const auto x = static_cast<qint32>(value);
        std::memcpy(data, &x, 4);
    }
    }
    return p.write(object, v);
}

// The value of an ordinary property as the variant that the document holds.
QVariant value_of(const QObject *object, const xs_property &p)
{
    const QVariant v = p.meta.read(object);
    switch (p.kind) {
    case xs_property::integer:
        // A QChar is saved as its UTF-16 code unit, for example 'A' as 65.
        return v.metaType().id() == QMetaType::QChar ? int(v.value<QChar>().unicode()) : v.toInt();
    case xs_property::flags:
        return static_cast<int>(ordinal_of(v));
    case xs_property::color:
        return static_cast<int>(v.value<TColor>());
    case xs_property::longword:
        return v.toUInt();
    case xs_property::int64:
        return v.toLongLong();
    case xs_property::floating:
        return v.toDouble();
    case xs_property::string:
        return v.toString();
    case xs_property::datetime:
        return v.toDateTime();
    default:
        return v;
    }
}

// The identifier of an enumeration or Boolean value; empty when the value has none.
QString identifier_of(const QObject *object, const xs_property &p)
{
    const QVariant v = p.meta.read(object);
    if (p.kind == xs_property::boolean)
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    // An enumeration value without a key gets a null result from valueToKey, which becomes an
    // empty string.
    return QString::fromLatin1(p.meta.enumerator().valueToKey(static_cast<int>(ordinal_of(v))));
}

std::optional<qint64> identifier_value(const xs_property &p, const QString &text)
{
    // Surrounding blanks and letter case are ignored: " true" gives 1.
    const QString id = text.trimmed();
    if (p.kind == xs_property::boolean) {
        if (same_text(id, QStringLiteral("True")))
            return 1;
        if (same_text(id, QStringLiteral("False")))
            return 0;
        return std::nullopt;
    }
    const QMetaEnum e = p.meta.enumerator();
    for (int i = 0; i < e.keyCount(); ++i)
        if (same_text(QString::fromLatin1(e.key(i)), id))
            return e.value(i);
    return std::nullopt;
}

QObject *held_object(const QObject *object, const xs_property &p)
{
    return p.meta.read(object).value<QObject *>();
}

// Puts an object into a pointer property when the property's class admits it.
bool write_object(QObject *object, const QMetaProperty &p, QObject *value)
{
    const QMetaObject *pointee = p.metaType().metaObject();
    // nullptr passes and clears the property; a pointee type without a meta-object is not checked.
    if (value && pointee && !value->metaObject()->inherits(pointee))
        return false;
    // The variant is built from the address of the pointer, so it holds the pointer value in the
    // property's own type.
    return p.write(object, QVariant(p.metaType(), &value));
}

// Whether a value read from a document can become an integer of type T unchanged: whole, and
// within T's range.
template <typename T> bool fits_integer(const QVariant &value)
{
    const int id = value.metaType().id();
    if (id == QMetaType::Double || id == QMetaType::Float) {
        const double d = value.toDouble();
        // T's maximum is 2^k - 1, so its upper bound max + 1 is exact as a double.
        const double above = 2.0 * static_cast<double>(std::numeric_limits<T>::max() / 2 + 1);
        return std::isfinite(d) && std::trunc(d) == d &&
               d >= static_cast<double>(std::numeric_limits<T>::min()) && d < above;
    }
    if (id == QMetaType::ULongLong)
        return std::in_range<T>(value.toULongLong());
    bool ok = false;
    // Other variants, text included, must first convert to qlonglong.
    const qlonglong n = value.toLongLong(&ok);
    return ok && std::in_range<T>(n);
}

// Whether a value fits the type of the property it is to be set into.
bool fits_type(const QVariant &value, QMetaType target)
{
    switch (target.id()) {
    case QMetaType::Int:
        return fits_integer<qint32>(value);
    case QMetaType::UInt:
        return fits_integer<quint32>(value);
    case QMetaType::Short:
        return fits_integer<qint16>(value);
    case QMetaType::UShort:
    case QMetaType::QChar:
        return fits_integer<quint16>(value);
    case QMetaType::Char:
        // Plain char follows the platform's signedness.
        return std::numeric_limits<char>::is_signed ? fits_integer<qint8>(value)
                                                    : fits_integer<quint8>(value);
    case QMetaType::SChar:
        return fits_integer<qint8>(value);
    case QMetaType::UChar:
        return fits_integer<quint8>(value);
    case QMetaType::Long:
        return fits_integer<long>(value);
    case QMetaType::ULong:
        return fits_integer<unsigned long>(value);
    case QMetaType::LongLong:
        return fits_integer<qint64>(value);
    case QMetaType::ULongLong:
        return fits_integer<quint64>(value);
    case QMetaType::Float: {
        const double d = value.toDouble();
        // Infinities and NaN pass; a finite value beyond float's range, such as 1e39, is refused.
        return !std::isfinite(d) || std::fabs(d) <= std::numeric_limits<float>::max();
    }
    default:
        // Other types are left to QVariant::convert alone.
        return true;
    }
}

[[noreturn]] void cannot_set(const xs_property &p, const QString &text)
{
    throw EXSConversionException(
        QStringLiteral("'%1' cannot be set into property %2").arg(text, p.name()));
}

void assign_value(QObject *object, const xs_property &p, const QVariant &value, const QString &text)
{
    bool ok = true;
    switch (p.kind) {
    case xs_property::color: {
        // Colours take -2^31 up to 2^32 - 1, so signed and unsigned texts both pass; the cast to
        // qint32 wraps, and 4294967295 becomes -1.
        const qlonglong n = value.toLongLong(&ok);
        if (!ok || !fits_integer<qint64>(value) || n < std::numeric_limits<qint32>::min() ||
            n > std::numeric_limits<quint32>::max())
            cannot_set(p, text);
        ok = p.meta.write(object, QVariant::fromValue(TColor(static_cast<qint32>(n))));
        break;
    }
    case xs_property::enumeration:
    case xs_property::flags: {
        const qlonglong n = value.toLongLong(&ok);
        // Enumerations and flags must fit qint32 before write_ordinal narrows them to the type's
        // size.
        if (!ok || !fits_integer<qint32>(value))
            cannot_set(p, text);
        ok = write_ordinal(object, p.meta, n);
        break;
    }
    case xs_property::variant:
        ok = p.meta.write(object, value);
        break;
    case xs_property::object:
    case xs_property::string_list:
    case xs_property::picture:
        // cannot_set never returns, so this case does not run on into default.
        cannot_set(p, text);
    default: {
        QVariant converted = value;
        // The range test comes before convert, so an out-of-range number is refused instead of
        // converted.
        ok = fits_type(value, p.meta.metaType()) && converted.convert(p.meta.metaType()) &&
             p.meta.write(object, converted);
    }
    }
    // A write that the property refuses also ends as EXSConversionException.
    if (!ok)
        cannot_set(p, text);
}

QString string_list_text(const QStringList &lines)
{
    QString text;
    // Every line, the last one included, ends in CR LF: ["a", "b"] gives a, CR LF, b, CR LF.
    for (const QString &line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

QStringList string_list_from(const QString &text)
{
    QString t = text;
    // CR LF and lone CR become LF, and one final LF is dropped before splitting. The text of ["a",
    // "b"] reads back as two lines, and that of [""] as one empty line.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Empty text gives an empty list, matching how an empty list is written.
    if (t.isEmpty())
        return {};
    if (t.endsWith(QLatin1Char('\n')))
        t.chop(1);
    return t.split(QLatin1Char('\n'));
}

QByteArray bitmap_bytes(const QImage &image)
{
    QByteArray bytes;
    // A null image gives no bytes; load_held turns empty bytes back into a null image.
    if (image.isNull())
        return bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // save_held base64-encodes these BMP bytes.
    image.save(&buffer, "BMP");
    return bytes;
}

// A widget cannot become the parent of itself or of one of its ancestors: the parent chain would
// turn into a ring.
bool is_self_or_below(const QObject *target, const QObject *widget)
{
    for (const QObject *p = target; p; p = p->parent())
        if (p == widget)
            return true;
    return false;
}

bool is_string_type(const QString &type)
{
    const int code = variant_type_code(type);
    // The types that count as strings, for which an empty element is still a valid value.
    return code == xs_string || code == xs_ustring || code == xs_olestr;
}

} // namespace

// --- settings --------------------------------------------------------------------------------

QString TxsXMLSettings::Encoding() const
{
    const QString e = fOwner->XMLData().encoding;
    // An empty encoding in the document reads as ISO-8859-1.
    return e.isEmpty() ? QStringLiteral("ISO-8859-1") : e;
}

void TxsXMLSettings::setEncoding(const QString &value)
{
    const QString e = value.trimmed();
    // Blank or whitespace-only text stores the default instead.
    fOwner->XMLData().encoding = e.isEmpty() ? QStringLiteral("ISO-8859-1") : e;
}

TxsStandaloneType TxsXMLSettings::Standalone() const
{
    // Any standalone value but "yes", in any letter case, reads as No.
    return same_text(fOwner->XMLData().standalone, QStringLiteral("yes")) ? TxsStandaloneType::Yes
                                                                          : TxsStandaloneType::No;
}

void TxsXMLSettings::setStandalone(TxsStandaloneType value)
{
    fOwner->XMLData().standalone =
        value == TxsStandaloneType::Yes ? QStringLiteral("yes") : QStringLiteral("no");
}

bool TxsXMLSettings::WellFormated() const
{
    return fOwner->XMLData().auto_indent;
}

void TxsXMLSettings::setWellFormated(bool value)
{
    fOwner->XMLData().auto_indent = value;
}

void TxsXMLSettings::AssignTo(TxsXMLSettings &Dest) const
{
    // Copied through getters and setters, so Dest receives the same normalised values.
    Dest.setEncoding(Encoding());
    Dest.setStandalone(Standalone());
    Dest.setXSNormalization(XSNormalization());
    Dest.setWellFormated(WellFormated());
}

// --- serializer ------------------------------------------------------------------------------

TXMLSerialize::TXMLSerialize(QObject *AOwner) : QObject(AOwner) {}

TXMLSerialize::~TXMLSerialize() = default;

xs_document &TXMLSerialize::XMLData()
{
    // The document is created on first use; saving and loading call this before they touch root.
    if (!fXMLDoc)
        fXMLDoc = std::make_unique<xs_document>();
    return *fXMLDoc;
}

void TXMLSerialize::AssignTo(TXMLSerialize &Dest) const
{
    // Only options, settings and callbacks are copied, not the document.
    Dest.SpecialClasses = SpecialClasses;
    Dest.StorageOptions = StorageOptions;
    Dest.setXMLSettings(const_cast<TXMLSerialize *>(this)->fXMLSettings);
    Dest.OnStartObjectSave = OnStartObjectSave;
    Dest.OnStartObjectLoad = OnStartObjectLoad;
    Dest.OnStartPropertyLoad = OnStartPropertyLoad;
    Dest.OnStartPropertySave = OnStartPropertySave;
    Dest.OnEndObjectLoad = OnEndObjectLoad;
    Dest.OnEndObjectSave = OnEndObjectSave;
    Dest.OnSetPropertyError = OnSetPropertyError;
}

bool TXMLSerialize::del_class(const QString &classname, bool colorcheck)
{
    // Exact class names, with letter case ignored.
    static const QStringList always = {"TSizeConstraints",  "TGlassFrame",   "TMargins",
                                       "TPadding",          "TTouchManager", "Constrains",
                                       "Tcontrolscrollbar", "TFont"};
    static const QStringList colour_only = {"TSLScope", "TBitmap", "TStringList"};
    const auto matches = [&](const QStringList &names) {
        return std::any_of(names.begin(), names.end(),
                           [&](const QString &n) { return same_text(n, classname); });
    };
    // Example: "TFont" is always dropped, "TBitmap" only in colour mode.
    return matches(always) || (colorcheck && matches(colour_only));
}

bool TXMLSerialize::del_Prop(const QString &propname)
{
    // These are matched as parts of names, letter case ignored: "ParentFont", "Alignment",
    // "ShowHint" and "TabOrder" all match, as does any name that merely contains "tab".
    static const QStringList parts = {"Parent",   "Align",  "help", "Pitch",       "Orient",
                                      "Tab",      "Cursor", "drag", "transparent", "anchors",
                                      "bidimode", "glow",   "hint", "bevel"};
    return std::any_of(parts.begin(), parts.end(), [&](const QString &part) {
        return propname.contains(part, Qt::CaseInsensitive);
    });
}

bool TXMLSerialize::check_samevalue(const QString &lPropName, const QVariant &,
                                    const QVariant &) const
{
    // The values are ignored; only the name decides whether a property is left out.
    return del_Prop(lPropName);
}

// --- writing ---------------------------------------------------------------------------------

xs_node *TXMLSerialize::SaveComponent(QObject *aComponent, const QString &aNodeName,
                                      xs_node *aParentNode, bool aResetXML)
{
    // Colour mode is fixed for the whole save by whether Oncheckcolor is set.
    checkcol = static_cast<bool>(Oncheckcolor);
    if (!aComponent)
        return nullptr;
    if (checkcol && del_class(class_name_of(aComponent), true))
        return nullptr;
    xs_node *node = SaveObject(aComponent, aNodeName, aParentNode, aResetXML);
    // Owned components are nested in a "components" child, each under its objectName; SaveObject
    // skips one without a name.
    const QList<QObject *> owned = owned_components(aComponent);
    if (node && !owned.isEmpty()) {
        xs_node *components = node->append_child(QStringLiteral("components"));
        // aResetXML is false here, so siblings that were already written stay.
        for (QObject *c : owned)
            SaveComponent(c, QString(), components, false);
    }
    return node;
}

xs_node *TXMLSerialize::SaveObject(QObject *aInstance, const QString &aNodeName,
                                   xs_node *aParentNode, bool aResetXML)
{
    if (!aInstance)
        return nullptr;
    XMLData();
    const QString name = aNodeName.isEmpty() ? aInstance->objectName() : aNodeName;
    xs_node *parent = aParentNode ? aParentNode : XMLData().root();
    // Reset clears every element under the parent. Otherwise only the first earlier element of the
    // same class and name is removed, so saving again replaces it, and the new element goes to the
    // end.
    if (aResetXML) {
        parent->clear_children();
    } else if (!name.isEmpty()) {
        const QString cls = class_name_of(aInstance);
        for (const auto &child : parent->children()) {
            if (child->kind() == xs_node::element && same_text(child->name(), class_tag) &&
                same_text(child->attribute(QStringLiteral("classname")), cls) &&
                same_text(child->attribute(QStringLiteral("name")), name)) {
                parent->remove_child(child.get());
                break;
            }
        }
    }
    // An object without a name could not be found when loading, so nothing is written for it.
    if (name.isEmpty())
        return nullptr;
    // With as_component true, the name attribute is the object's objectName.
    return save_object_node(parent, aInstance, name, true);
}

xs_node *TXMLSerialize::save_object_node(xs_node *parent, QObject *object, const QString &name,
                                         bool as_component)
{
    bool skip = false;
    if (OnStartObjectSave)
        OnStartObjectSave(this, object, name, nullptr, skip);
    if (skip)
        return nullptr;
    // Objects on the path being written: a property that leads back to one of them is a cycle.
    in_progress.insert(object);
    // The guard also runs when a callback throws, so the set never keeps a finished object.
    const auto done = qScopeGuard([&] { in_progress.remove(object); });

    xs_node *element = parent->append_child(class_tag);
    element->set_attribute(QStringLiteral("classname"), class_name_of(object));
    element->set_attribute(QStringLiteral("name"), as_component ? object->objectName() : name);

    const auto properties = published_properties(object, StorageOptions.testFlag(soSortProperties));
    // No properties element is written when no property qualifies.
    if (!properties.isEmpty()) {
        xs_node *list = element->append_child(QStringLiteral("properties"));
        // With soStoreParentInfo a widget's parent is written first, as a Special property holding
        // the parent's objectName, which load_parent_info resolves through find_component_by_path.
        // Colour mode leaves it out.
        if (StorageOptions.testFlag(soStoreParentInfo) && object->isWidgetType() && !checkcol) {
            if (const QWidget *p = static_cast<QWidget *>(object)->parentWidget())
                write_property_node(list, QStringLiteral("Parent"), QStringLiteral("Special"),
                                    QStringLiteral("TWinControl"))
                    ->set_text(p->objectName());
        }
        for (const xs_property &p : properties)
            save_property(list, object, name, p);
    }

    if (SpecialClasses.testFlag(scTCollection)) {
        if (const auto *collection = qobject_cast<TCollection *>(object)) {
            xs_node *data = element->append_child(QStringLiteral("customdata"));
            // Items are named Item_0, Item_1 and so on by index and read back the same way, so
            // they match by position.
            for (int i = 0; i < collection->Count(); ++i)
                if (QObject *item = collection->Items(i))
                    save_object_node(data, item, QStringLiteral("Item_%1").arg(i), false);
        }
    }

    if (OnEndObjectSave)
        OnEndObjectSave(this, object, name, element);
    return element;
}

void TXMLSerialize::save_property(xs_node *properties, QObject *object, const QString &object_name,
                                  const xs_property &p)
{
    const QString name = p.name();
    // Held kinds go to save_held even in colour mode, where del_class then drops string lists and
    // pictures.
    if (p.held_object()) {
        save_held(properties, object, object_name, p);
        return;
    }
    // Colour mode writes only integer-coded values that Oncheckcolor reports as found, always
    // typed Integer, and it calls no start-property callback.
    if (checkcol) {
        if (p.kind == xs_property::enumeration || p.kind == xs_property::boolean)
            return;
        QVariant value = value_of(object, p);
        if (variant_code_of(value) != xs_integer || !Oncheckcolor)
            return;
        bool found = false;
        Oncheckcolor(value, name, found);
        if (found)
            write_property_node(properties, name, QStringLiteral("Integer"))
                ->set_text(value_to_text(value, fXMLSettings.XSNormalization()));
        return;
    }

    bool skip = false;
    if (OnStartPropertySave)
        OnStartPropertySave(this, object, object_name, name, skip);
    if (skip)
        return;
    if (p.kind == xs_property::enumeration || p.kind == xs_property::boolean) {
        // Enumerations and Booleans are written by identifier with type Enumeration; flags take
        // the numeric path below.
        if (del_Prop(name))
            return;
        const QString id = identifier_of(object, p);
        if (!id.isEmpty()) // a value without identifier could not be read back
            write_property_node(properties, name, QStringLiteral("Enumeration"))->set_text(id);
        return;
    }
    const QVariant value = value_of(object, p);
    const int code = variant_code_of(value);
    // A negative code means the value has no document type, so it is not written.
    if (code < 0 || check_samevalue(name, QVariant(), value))
        return;
    write_property_node(properties, name, variant_type_name(code))
        ->set_text(value_to_text(value, fXMLSettings.XSNormalization()));
}

void TXMLSerialize::save_held(xs_node *properties, QObject *object, const QString &object_name,
                              const xs_property &p)
{
    const QString name = p.name();
    bool skip = false;
    if (OnStartPropertySave)
        OnStartPropertySave(this, object, object_name, name, skip);
    if (skip)
        return;

    if (p.kind == xs_property::string_list || p.kind == xs_property::picture) {
        const bool list = p.kind == xs_property::string_list;
        const QString cls = list ? string_list_class : picture_class;
        if (del_class(cls, checkcol))
            return;
        // The property element holds a class element named after the property, and load_held looks
        // for it by that same class and name.
        xs_node *element = write_property_node(properties, name, QStringLiteral("Object"), cls);
        xs_node *held = element->append_child(class_tag);
        held->set_attribute(QStringLiteral("classname"), cls);
        held->set_attribute(QStringLiteral("name"), name);
        const QVariant value = p.meta.read(object);
        // Without the matching special-class flag only this empty shell is written; load_held then
        // finds no customdata and changes nothing.
        if (list && SpecialClasses.testFlag(scTStrings)) {
            xs_node *data = held->append_child(QStringLiteral("customdata"));
            write_property_node(data, QStringLiteral("Text"), QStringLiteral("String"))
                ->set_text(string_list_text(value.toStringList()));
        } else if (!list && SpecialClasses.testFlag(scTBitmap)) {
            // The picture travels as base64 BMP in a CDATA child, the first child, which is the
            // one load_held reads.
            held->append_child(QStringLiteral("customdata"))
                ->append_child(QString(), xs_node::cdata)
                ->set_text(base64_encode(bitmap_bytes(value.value<QImage>())));
        }
        return;
    }

    QObject *held = held_object(object, p);
    if (!held)
        return;
    // A named component is linked by its name; so is an object that is being written already,
    // which ends reference cycles (an unnamed one is left out).
    const bool link = !held->objectName().isEmpty() || in_progress.contains(held);
    // Example: a named held object without soIncludeObjectLinks is written neither as a link nor
    // as a nested copy, and an unnamed object already being written is never written.
    if (link && (!StorageOptions.testFlag(soIncludeObjectLinks) || held->objectName().isEmpty()))
        return;
    const QString cls = class_name_of(held);
    if (del_class(cls, checkcol))
        return;
    if (link) {
        write_property_node(properties, name, QStringLiteral("ObjectLink"), cls)
            ->set_text(held->objectName());
        return;
    }
    // An unnamed object not yet on the path is nested in full, named after the property, as
    // load_held expects.
    save_object_node(write_property_node(properties, name, QStringLiteral("Object"), cls), held,
                     name, false);
}

xs_node *TXMLSerialize::write_property_node(xs_node *parent, const QString &name,
                                            const QString &type, const QString &class_name)
{
    xs_node *node = parent->append_child(QStringLiteral("property"));
    node->set_attribute(QStringLiteral("name"), name);
    node->set_attribute(QStringLiteral("type"), type);
    // The class attribute is left out when empty.
    if (!class_name.isEmpty())
        node->set_attribute(QStringLiteral("class"), class_name);
    return node;
}

// --- reading ---------------------------------------------------------------------------------

xs_node *TXMLSerialize::LoadComponent(QObject *aComponent, const QString &aNodeName,
                                      xs_node *aParentNode)
{
    if (!aComponent)
        return nullptr;
    xs_node *node = LoadObject(aComponent, aNodeName, aParentNode);
    // Components are read from the "components" child of the element just loaded; without that
    // element or child they are not loaded.
    const QList<QObject *> owned = owned_components(aComponent);
    if (node && !owned.isEmpty()) {
        if (xs_node *components = node->first_child(QStringLiteral("components")))
            for (QObject *c : owned)
                LoadComponent(c, QString(), components);
    }
    return node;
}

xs_node *TXMLSerialize::LoadObject(QObject *aInstance, const QString &aNodeName,
                                   xs_node *aParentNode)
{
    if (!aInstance)
        return nullptr;
    XMLData();
    // The same naming rule as when saving: the given name, or else the objectName; without either
    // nothing is loaded.
    const QString name = aNodeName.isEmpty() ? aInstance->objectName() : aNodeName;
    if (name.isEmpty())
        return nullptr;
    xs_node *parent = aParentNode;
    // Without a parent the whole document is searched for a class element of this name, and its
    // parent becomes the place where load_class_node also checks the class; when none is found the
    // root is used.
    if (!parent) {
        xs_node *found = find_class_node(name);
        parent = found ? found->parent() : XMLData().root();
    }
    return load_class_node(parent, aInstance, name);
}

xs_node *TXMLSerialize::find_class_node(const QString &name)
{
    xs_node *root = XMLData().root();
    // Unlike load_class_node, this compares letter case and ignores the class, so the first
    // element of that name wins even when its class differs.
    const auto matches = [&](const xs_node *n) {
        return n->kind() == xs_node::element && n->name() == class_tag &&
               n->attribute(QStringLiteral("name")) == name;
    };
    // The root's direct children are tried before any deeper element.
    for (const auto &child : root->children())
        if (matches(child.get()))
            return child.get();
    // Depth first, each node before its children, without recursion.
    std::vector<xs_node *> pending;
    // Children are pushed in reverse so that the first child is popped first.
    for (auto it = root->children().rbegin(); it != root->children().rend(); ++it)
        pending.push_back(it->get());
    while (!pending.empty()) {
        xs_node *node = pending.back();
        pending.pop_back();
        if (matches(node))
            return node;
        for (auto it = node->children().rbegin(); it != node->children().rend(); ++it)
            pending.push_back(it->get());
    }
    return nullptr;
}

xs_node *TXMLSerialize::load_class_node(xs_node *node, QObject *object, const QString &name)
{
    const QString cls = class_name_of(object);
    // Only the first element that matches class and name, letter case ignored, is used.
    for (const auto &child : node->children()) {
        if (child->kind() != xs_node::element || !same_text(child->name(), class_tag) ||
            !same_text(child->attribute(QStringLiteral("classname")), cls) ||
            !same_text(child->attribute(QStringLiteral("name")), name))
            continue;
        xs_node *element = child.get();
        bool skip = false;
        if (OnStartObjectLoad)
            OnStartObjectLoad(this, object, name, element, skip);
        // A skipped object still returns its element, so LoadComponent goes on to its owned
        // components.
        if (!skip) {
            load_object_properties(element, object, name);
            load_special_classes(element, object);
            if (OnEndObjectLoad)
                OnEndObjectLoad(this, object, name, element);
        }
        return element;
    }
    return nullptr;
}

void TXMLSerialize::load_object_properties(xs_node *element, QObject *object, const QString &name)
{
    xs_node *properties = element->first_child(QStringLiteral("properties"));
    if (!properties)
        return;
    // The names set from the document, so that soResetDefaultValues resets only the rest.
    QStringList handled;
    const auto mark = [&](const QString &n) {
        if (!handled.contains(n, Qt::CaseInsensitive))
            handled.append(n);
    };
    for (const auto &owned_child : properties->children()) {
        xs_node *child = owned_child.get();
        if (child->kind() != xs_node::element)
            continue;
        const QString property_name = child->attribute(QStringLiteral("name")).trimmed();
        if (property_name.isEmpty())
            continue;
        // The Parent entry is handled before the property lookup because it needs no writable
        // property.
        if (load_parent_info(child, property_name, object)) {
            mark(property_name);
            continue;
        }
        const auto p = writable_property(object, property_name);
        // Names that are not writable published properties are ignored without an error.
        if (!p)
            continue;
        bool skip = false;
        if (OnStartPropertyLoad)
            OnStartPropertyLoad(this, object, name, p->name(), child, skip);
        if (skip)
            continue;
        if (same_text(child->attribute(QStringLiteral("type")), QStringLiteral("Object"))) {
            // load_held reports its own errors.
            load_held(child, object, *p);
            mark(p->name());
            continue;
        }
        try {
            // An empty value returns false and leaves the property unmarked, so it can be reset
            // afterwards.
            if (load_property_value(child, object, *p))
                mark(p->name());
        } catch (const EXSConversionException &e) {
            set_property_error(p->name(), child, e);
        }
    }
    // Runs after all entries, so properties missing from the document get their reset values.
    if (StorageOptions.testFlag(soResetDefaultValues))
        RestoreDefaultValues(object, handled);
}

bool TXMLSerialize::load_property_value(xs_node *child, QObject *object, const xs_property &p)
{
    const QString type = child->attribute(QStringLiteral("type"));
    const QString text = child->text();
    // An empty element is no value, except the empty string and Null.
    if (text.isEmpty() && !is_string_type(type) && variant_type_code(type) != xs_null)
        return false;

    if (same_text(type, QStringLiteral("ObjectLink"))) {
        if (p.kind != xs_property::object)
            cannot_set(p, text);
        // A link is resolved only into a property that already holds an object, and a plain name
        // is resolved relative to that object's owner. With a null property nothing is written,
        // yet the link still counts as set.
        if (QObject *current = held_object(object, p)) {
            // A path that resolves to nothing writes nullptr, which write_object accepts.
            if (!write_object(object, p.meta, find_component_by_path(text, current)))
                cannot_set(p, text);
        }
        return true;
    }
    if (same_text(type, QStringLiteral("Enumeration"))) {
        if (p.kind != xs_property::enumeration && p.kind != xs_property::boolean)
            cannot_set(p, text);
        // The identifier is looked up in the property's own enumerator, or among True and False
        // for Booleans.
        const auto value = identifier_value(p, text);
        if (!value || !write_ordinal(object, p.meta, *value))
            cannot_set(p, text);
        return true;
    }
    const int code = variant_type_code(type);
    // Other types are parsed by the element's type code, then checked and converted by
    // assign_value.
    assign_value(object, p, text_to_value(text, code, fXMLSettings.XSNormalization()), text);
    return true;
}

void TXMLSerialize::load_held(xs_node *child, QObject *object, const xs_property &p)
{
    if (p.kind == xs_property::object) {
        // The values are loaded into the object the property already holds; none is created, so a
        // null property skips the entry.
        if (QObject *held = held_object(object, p))
            load_class_node(child, held, p.name());
        return;
    }
    if (p.kind != xs_property::string_list && p.kind != xs_property::picture)
        return;
    const bool list = p.kind == xs_property::string_list;
    const QString cls = list ? string_list_class : picture_class;
    xs_node *held = nullptr;
    for (const auto &c : child->children()) {
        if (c->kind() == xs_node::element && same_text(c->name(), class_tag) &&
            same_text(c->attribute(QStringLiteral("classname")), cls) &&
            same_text(c->attribute(QStringLiteral("name")), p.name())) {
            held = c.get();
            break;
        }
    }
    if (!held)
        return;
    xs_node *data = held->first_child(QStringLiteral("customdata"));
    if (!data)
        return;
    try {
        if (list && SpecialClasses.testFlag(scTStrings)) {
            // Only the first property named Text is read.
            for (const auto &c : data->children()) {
                if (c->kind() == xs_node::element && c->name() == QLatin1String("property") &&
                    same_text(c->attribute(QStringLiteral("name")), QStringLiteral("Text"))) {
                    if (!p.meta.write(object, string_list_from(c->text())))
                        cannot_set(p, c->text());
                    break;
                }
            }
        } else if (!list && SpecialClasses.testFlag(scTBitmap) && !data->children().empty()) {
            // The picture is the first child of customdata, where save_held puts it.
            const QString text = data->children().front()->text();
            const QByteArray bytes = base64_decode(text);
            QImage image;
            // Empty data is accepted and writes a null image; non-empty bytes must pass
            // bitmap_holds_its_pixels and decode as BMP.
            if (!bytes.isEmpty() &&
                (!bitmap_holds_its_pixels(bytes) || !image.loadFromData(bytes, "BMP")))
                cannot_set(p, QStringLiteral("(picture)"));
            if (!p.meta.write(object, image))
                cannot_set(p, QStringLiteral("(picture)"));
        }
    } catch (const EXSConversionException &e) {
        set_property_error(p.name(), child, e);
    }
}

bool TXMLSerialize::load_parent_info(xs_node *child, const QString &property_name, QObject *object)
{
    // Only a widget's Special-typed Parent entry is taken. For it the result is true even when
    // nothing changes, so the entry never reaches the property lookup.
    if (!object->isWidgetType() || !same_text(property_name, QStringLiteral("Parent")) ||
        !same_text(child->attribute(QStringLiteral("type")), QStringLiteral("Special")))
        return false;
    auto *widget = static_cast<QWidget *>(object);
    QObject *target = find_component_by_path(child->text(), object);
    // Reparenting is skipped when the target is missing, is not a widget, is already the parent,
    // or is the widget itself or one of its descendants.
    if (target && target->isWidgetType() && target != widget->parentWidget() &&
        !is_self_or_below(target, widget)) {
        // isHidden tells whether the widget was hidden explicitly, so only a widget that was not
        // gets shown again.
        const bool shown = !widget->isHidden();
        widget->setParent(static_cast<QWidget *>(target));
        if (shown)
            widget->show(); // a new parent hides the widget
    }
    return true;
}

void TXMLSerialize::load_special_classes(xs_node *element, QObject *object)
{
    if (!SpecialClasses.testFlag(scTCollection))
        return;
    const auto *collection = qobject_cast<TCollection *>(object);
    if (!collection)
        return;
    xs_node *data = element->first_child(QStringLiteral("customdata"));
    if (!data)
        return;
    // No items are created; each existing item reads the element of its own index.
    for (int i = 0; i < collection->Count(); ++i)
        if (QObject *item = collection->Items(i))
            load_class_node(data, item, QStringLiteral("Item_%1").arg(i));
}

void TXMLSerialize::set_property_error(const QString &property_name, xs_node *node,
                                       const std::exception &error)
{
    // With soIgnoreSetPropertyError the error is dropped and loading goes on.
    if (StorageOptions.testFlag(soIgnoreSetPropertyError))
        return;
    bool handled = false;
    if (OnSetPropertyError)
        OnSetPropertyError(this, property_name, node, error, handled);
    // Unless the callback sets handled, loading stops with EXSSetPropertyException.
    if (!handled)
        throw EXSSetPropertyException();
}

void TXMLSerialize::RestoreDefaultValues(QObject *aPropertyInstance,
                                         const QStringList &aIgnoreProperties)
{
    if (!aPropertyInstance)
        return;
    // Only ordinal kinds that have a RESET function are reset, and ignored names are compared
    // without letter case.
    for (const xs_property &p : published_properties(aPropertyInstance, true))
        if (p.ordinal() && p.meta.isResettable() &&
            !aIgnoreProperties.contains(p.name(), Qt::CaseInsensitive))
            p.meta.reset(aPropertyInstance);
}

QObject *find_component_by_path(const QString &path, const QObject *component)
{
    // A dotted path starts at the application object: "f_main.Panel1" takes its owned f_main, then
    // that window's owned Panel1, and gives nullptr at the first missing step.
    if (path.contains(QLatin1Char('.'))) {
        const QStringList parts = path.split(QLatin1Char('.'));
        QObject *found = QCoreApplication::instance();
        for (qsizetype i = 0; found && i < parts.size(); ++i)
            found = find_owned_component(found, parts.at(i));
        return found;
    }
    // A plain name is looked up among the components of the owner that owner_of gives for
    // component; without a component the result is nullptr.
    const QObject *owner = component ? owner_of(component) : nullptr;
    return owner ? find_owned_component(owner, path) : nullptr;
}
