#pragma once

#include "xs_document.h"
#include "xs_errors.h"

#include <QObject>
#include <QSet>
#include <QStringList>
#include <QVariant>
#include <exception>
#include <functional>
#include <memory>

class TXMLSerialize;

using TxsOnStartObjectSave =
    std::function<void(TXMLSerialize *aSender, QObject *aObject, const QString &aObjectName,
                       xs_node *aNode, bool &aSkipObject)>;
using TxsOnEndObjectSave = std::function<void(TXMLSerialize *aSender, QObject *aObject,
                                              const QString &aObjectName, xs_node *aNode)>;
using TxsOnStartPropertySave =
    std::function<void(TXMLSerialize *aSender, QObject *aProperty, const QString &aObjectName,
                       const QString &aPropertyName, bool &aSkipProperty)>;
using TxsOnStartObjectLoad = TxsOnStartObjectSave;
using TxsOnEndObjectLoad = TxsOnEndObjectSave;
using TxsOnStartPropertyLoad =
    std::function<void(TXMLSerialize *aSender, QObject *aProperty, const QString &aObjectName,
                       const QString &aPropertyName, xs_node *aNode, bool &aSkipProperty)>;
using TxsOnSetPropertyError =
    std::function<void(TXMLSerialize *aSender, const QString &aPropertyName, xs_node *aNode,
                       const std::exception &aE, bool &aHandled)>;
// Colour-only saves offer every Integer value; the handler may replace it and sets `found` to
// have it written.
using Tcheckcolor_event =
    std::function<void(QVariant &lPropValue, const QString &lPropName, bool &found)>;

enum class TxsStandaloneType
{
    No,
    Yes
};

// Document settings; Encoding, Standalone and WellFormated live in the document.
class TxsXMLSettings
{
public:
    explicit TxsXMLSettings(TXMLSerialize *owner) : fOwner(owner) {}

    QString Encoding() const;
    void setEncoding(const QString &value);
    TxsStandaloneType Standalone() const;
    void setStandalone(TxsStandaloneType value);
    bool XSNormalization() const { return fXSNormalization; }
    void setXSNormalization(bool value) { fXSNormalization = value; }
    bool WellFormated() const;
    void setWellFormated(bool value);

    void AssignTo(TxsXMLSettings &Dest) const;

private:
    TXMLSerialize *fOwner;
    bool fXSNormalization = true;
};

// Stores the properties of objects (Q_PROPERTYs that are stored and designable) as elements of
// one XML document and reads them back:
//
//   <classes><class classname="Tf_main" name="f_main"><properties>
//     <property name="Color" type="Integer">-16777201</property> ...</properties>
//     <customdata>...</customdata><components><class ...>...</class></components></class>
//
// Property types and how they are written: bool and Q_ENUMs as "Enumeration" identifiers;
// int, short, char, QChar, Q_FLAGs and TColor as "Integer"; uint as "LongWord"; qlonglong as
// "Int64"; float and double as "Double"; QString as "String"; QDateTime as "Date" (xs:dateTime);
// QVariant as the type of the value it holds; QObject pointers as "Object" (an unnamed object,
// written whole) or "ObjectLink" (a named component, by name); QStringList as an object of
// class "TStringList" and QImage as one of class "TBitmap". Other types are left out.
//
// Components are owned as owner_list.h says. Errors while reading a value take the error
// path of StorageOptions and OnSetPropertyError; a text that is not well-formed XML throws
// EXSSerializationException before any property changes.
class TXMLSerialize : public QObject
{
    Q_OBJECT
public:
    enum TxsSpecialClassType
    {
        scTStrings = 1,
        scTCollection = 2,
        scTBitmap = 4
    };
    Q_DECLARE_FLAGS(TxsSpecialClassTypes, TxsSpecialClassType)
    Q_FLAG(TxsSpecialClassTypes)
    enum TxsStorageOptionType
    {
        soIncludeObjectLinks = 1,
        soSortProperties = 2,
        soIgnoreSetPropertyError = 4,
        soStoreParentInfo = 8,
        soResetDefaultValues = 16,
    };
    Q_DECLARE_FLAGS(TxsStorageOptionTypes, TxsStorageOptionType)
    Q_FLAG(TxsStorageOptionTypes)

    explicit TXMLSerialize(QObject *AOwner = nullptr);
    ~TXMLSerialize() override;

    TxsSpecialClassTypes SpecialClasses = {};
    TxsStorageOptionTypes StorageOptions = {soSortProperties, soStoreParentInfo,
                                            soResetDefaultValues};
    TxsXMLSettings &XMLSettings() { return fXMLSettings; }
    void setXMLSettings(const TxsXMLSettings &value) { value.AssignTo(fXMLSettings); }

    TxsOnStartObjectSave OnStartObjectSave;
    TxsOnStartObjectLoad OnStartObjectLoad;
    TxsOnStartPropertyLoad OnStartPropertyLoad;
    TxsOnStartPropertySave OnStartPropertySave;
    TxsOnEndObjectLoad OnEndObjectLoad;
    TxsOnEndObjectSave OnEndObjectSave;
    TxsOnSetPropertyError OnSetPropertyError;
    Tcheckcolor_event Oncheckcolor;
    bool checkcol = false; // colour-only mode of the running save

    // The document, created on first use, and its text.
    xs_document &XMLData();
    QString XMLText() { return XMLData().text(); }
    void setXMLText(const QString &text) { XMLData().set_text(text); }
    QByteArray XMLBytes() { return XMLData().bytes(); }
    void setXMLBytes(const QByteArray &bytes) { XMLData().set_bytes(bytes); }

    // Writing. An empty aNodeName stands for the object's name, no aParentNode for the root;
    // the result is the new "class" element, or nullptr when nothing was written.
    xs_node *SaveComponent(QObject *aComponent, const QString &aNodeName = {},
                           xs_node *aParentNode = nullptr, bool aResetXML = false);
    xs_node *SaveObject(QObject *aInstance, const QString &aNodeName = {},
                        xs_node *aParentNode = nullptr, bool aResetXML = false);

    // Reading. No aParentNode searches the document; the result is the element read, or
    // nullptr when there is none for the object.
    xs_node *LoadComponent(QObject *aComponent, const QString &aNodeName = {},
                           xs_node *aParentNode = nullptr);
    xs_node *LoadObject(QObject *aInstance, const QString &aNodeName = {},
                        xs_node *aParentNode = nullptr);
    // Resets every resettable ordinal property not named in the list.
    void RestoreDefaultValues(QObject *aPropertyInstance,
                              const QStringList &aIgnoreProperties = {});

    static bool del_class(const QString &classname, bool colorcheck);
    static bool del_Prop(const QString &propname);
    bool check_samevalue(const QString &lPropName, const QVariant &lPropDefaultValue,
                         const QVariant &lPropValue) const;

    // Copies the options, settings and handlers (not Oncheckcolor).
    void AssignTo(TXMLSerialize &Dest) const;

private:
    xs_node *save_object_node(xs_node *parent, QObject *object, const QString &name,
                              bool as_component);
    void save_property(xs_node *properties, QObject *object, const QString &object_name,
                       const struct xs_property &property);
    void save_held(xs_node *properties, QObject *object, const QString &object_name,
                   const struct xs_property &property);
    xs_node *write_property_node(xs_node *parent, const QString &name, const QString &type,
                                 const QString &class_name = {});

    xs_node *find_class_node(const QString &name);
    xs_node *load_class_node(xs_node *node, QObject *object, const QString &name);
    void load_object_properties(xs_node *element, QObject *object, const QString &name);
    bool load_parent_info(xs_node *child, const QString &property_name, QObject *object);
    bool load_property_value(xs_node *child, QObject *object, const struct xs_property &property);
    void load_held(xs_node *child, QObject *object, const struct xs_property &property);
    void load_special_classes(xs_node *element, QObject *object);
    void set_property_error(const QString &property_name, xs_node *node,
                            const std::exception &error);

    std::unique_ptr<xs_document> fXMLDoc;
    TxsXMLSettings fXMLSettings{this};
    QSet<const QObject *> in_progress;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TXMLSerialize::TxsSpecialClassTypes)
Q_DECLARE_OPERATORS_FOR_FLAGS(TXMLSerialize::TxsStorageOptionTypes)

// The component that a link or parent text names: "window.nested.path" from the application's
// windows, a plain name among the components of the same owner as `component`.
QObject *find_component_by_path(const QString &path, const QObject *component);
