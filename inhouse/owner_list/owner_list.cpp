/*
 * Keeps the ownership record as dynamic properties on the objects themselves: an owner holds a
 * list of guarded pointers to its components, each component a guarded pointer back to its owner,
 * and two boolean marks flag inner parts and owners. record_owned_components gathers components
 * with a depth-first walk, keeps earlier entries, checks names before writing anything, then
 * writes both directions and hooks each new component's destroyed signal. set_component_owner
 * moves a single component between lists. owned_components and owner_of read the record and fall
 * back to the QObject parent for objects no owner recorded; an entry counts only while the
 * component's back pointer names the same owner.
 */
#include "owner_list.h"

#include <QLayout>
#include <QPointer>
#include <QSet>
#include <QVariant>
#include <QWidget>
#include <stdexcept>

namespace {

// Kept as dynamic properties, so that the record dies with the objects it describes.
constexpr char inner_part_key[] = "_vevided_inner_part";
constexpr char owner_mark_key[] = "_vevided_component_owner";
constexpr char owner_key[] = "_vevided_owner";
constexpr char components_key[] = "_vevided_components";

using ComponentList = QList<QPointer<QObject>>;

bool is_other_window(const QObject *object)
{
    const auto *w = qobject_cast<const QWidget *>(object);
    // Popups count as part of the window, so the walk enters them.
    return w && w->isWindow() && w->windowType() != Qt::Popup;
}

bool is_component(const QObject *object)
{
    const QString name = object->objectName();
    // Unnamed objects, "qt_" internals and layouts are never components.
    return !name.isEmpty() && !name.startsWith(QLatin1String("qt_")) &&
           !qobject_cast<const QLayout *>(object);
}

QObject *stored_owner(const QObject *component)
{
    // Guarded, so a destroyed owner reads as nullptr.
    return component->property(owner_key).value<QPointer<QObject>>();
}

ComponentList stored_components(const QObject *owner)
{
    return owner->property(components_key).value<ComponentList>();
}

void store_components(QObject *owner, const ComponentList &components)
{
    owner->setProperty(components_key, QVariant::fromValue(components));
}

void store_owner(QObject *component, QObject *owner)
{
    component->setProperty(owner_key, QVariant::fromValue(QPointer<QObject>(owner)));
}

// A destroyed component leaves its owner's list, so that an owner outliving many components
// (the application with every window ever made) keeps no entry for each.
void forget_when_destroyed(QObject *component, QObject *owner)
{
    // The owner is the context object, so the connection goes when the owner dies first. The
    // lambda removes this component and any other entry already null, and stores the list only
    // when something was removed.
    QObject::connect(component, &QObject::destroyed, owner, [owner, component] {
        ComponentList list = stored_components(owner);
        if (list.removeIf([component](const QPointer<QObject> &c) { return !c || c == component; }))
            store_components(owner, list);
    });
}

[[noreturn]] void refuse_name(const QObject *owner, const QString &name)
{
    throw std::invalid_argument("component name \"" + name.toStdString() +
                                "\" is used twice in \"" + owner->objectName().toStdString() +
                                "\"");
}

void collect(const QObject *node, const QObject *owner, ComponentList &out)
{
    for (QObject *child : node->children()) {
        // These are skipped together with everything below them.
        if (qobject_cast<QLayout *>(child) || is_inner_part(child) || is_other_window(child))
            continue;
        // Unnamed objects are passed through to their children.
        if (!is_component(child)) {
            collect(child, owner, out);
            continue;
        }
        const QObject *other = stored_owner(child);
        // A component of another owner is left out but walked below; a nested owner is taken but
        // not walked below.
        if (!other || other == owner)
            out.append(child);
        if (!is_component_owner(child))
            collect(child, owner, out);
    }
}

} // namespace

void mark_inner_part(QObject *part)
{
    part->setProperty(inner_part_key, true);
}

bool is_inner_part(const QObject *object)
{
    return object->property(inner_part_key).toBool();
}

void mark_component_owner(QObject *owner)
{
    owner->setProperty(owner_mark_key, true);
}

bool is_component_owner(const QObject *object)
{
    return object->property(owner_mark_key).toBool();
}

void record_owned_components(QObject *owner)
{
    ComponentList components;
    collect(owner, owner, components);
    // Earlier entries still alive and still pointing back here are kept, after the walk's results.
    for (const QPointer<QObject> &kept : stored_components(owner))
        if (kept && stored_owner(kept) == owner && !components.contains(kept))
            components.append(kept);

    mark_component_owner(owner);
    // Names are looked up and stored as settings keys without regard to case.
    QSet<QString> names;
    // Example: "Panel1" and "panel1" both fold to "panel1" and throw here, before any property is
    // written, so the stored list stays as it was.
    for (const QPointer<QObject> &c : components) {
        const QString key = c->objectName().toCaseFolded();
        if (names.contains(key))
            refuse_name(owner, c->objectName());
        names.insert(key);
    }

    const ComponentList before = stored_components(owner);
    for (const QPointer<QObject> &c : components) {
        store_owner(c, owner);
        // Only new components are connected, so recording again never connects a component twice.
        if (!before.contains(c))
            forget_when_destroyed(c, owner);
    }
    store_components(owner, components);
}

void set_component_owner(QObject *component, QObject *owner)
{
    QObject *former = stored_owner(component);
    // Giving a component to its own owner again changes nothing and adds no second entry.
    if (former == owner)
        return;
    const QString name = component->objectName();
    // An unnamed component skips the name check.
    if (!name.isEmpty())
        for (const QObject *c : owned_components(owner))
            if (c != component && c->objectName().compare(name, Qt::CaseInsensitive) == 0)
                refuse_name(owner, name);

    if (former) {
        ComponentList list = stored_components(former);
        list.removeAll(component);
        store_components(former, list);
    }
    store_owner(component, owner);
    ComponentList list = stored_components(owner);
    list.append(component);
    store_components(owner, list);
    forget_when_destroyed(component, owner);
}

QList<QObject *> owned_components(const QObject *owner)
{
    QList<QObject *> result;
    for (const QPointer<QObject> &c : stored_components(owner))
        if (c && stored_owner(c) == owner)
            result.append(c);
    // An unmarked owner also owns its named children that have no recorded owner, listed after the
    // recorded ones.
    if (!is_component_owner(owner))
        for (QObject *child : owner->children())
            if (is_component(child) && !stored_owner(child))
                result.append(child);
    return result;
}

QObject *owner_of(const QObject *component)
{
    if (QObject *owner = stored_owner(component))
        return owner;
    QObject *parent = component->parent();
    // A parent that is a marked owner is not used, since its recorded list is authoritative.
    if (parent && is_component(component) && !is_component_owner(parent))
        return parent;
    return nullptr;
}

QObject *find_owned_component(const QObject *owner, const QString &name)
{
    if (name.isEmpty())
        return nullptr;
    for (QObject *c : owned_components(owner))
        if (c->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}
