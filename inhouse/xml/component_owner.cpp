/*
 * Keeps a process-wide registry of component ownership beside Qt's parent tree. It maps each
 * component to its owner and each owner to its components, in the order they were added. Both maps
 * are keyed by raw pointers and cleaned through each object's destroyed signal. Entries hold
 * QPointers, so a destroyed owner or component reads as null. Lookups fall back to QObject
 * parenthood when an object has no entry.
 */
#include "component_owner.h"

#include <QHash>
#include <QPointer>
#include <QSet>

namespace {

struct registry
{
    QHash<const QObject *, QPointer<QObject>> owner_of;
    QHash<const QObject *, QList<QPointer<QObject>>> owned_by;
    QSet<const QObject *> watched;

    void watch(QObject *object)
    {
        // Watching each object only once keeps one cleanup connection per object.
        if (watched.contains(object))
            return;
        watched.insert(object);
        QObject::connect(object, &QObject::destroyed, [this](QObject *gone) {
            watched.remove(gone);
            // Only the destroyed object's own keys go; other owners' lists keep a null QPointer,
            // which owned_components skips.
            owner_of.remove(gone);
            owned_by.remove(gone);
        });
    }
};

registry &the_registry()
{
    static registry *r = new registry; // outlives every object that it watches
    return *r;
}

} // namespace

void set_component_owner(QObject *component, QObject *owner)
{
    registry &r = the_registry();
    if (QObject *former = r.owner_of.value(component)) {
        auto it = r.owned_by.find(former);
        if (it != r.owned_by.end())
            it->removeAll(component);
    }
    r.watch(component);
    r.watch(owner);
    r.owner_of.insert(component, owner);
    r.owned_by[owner].append(component);
}

QObject *component_owner(const QObject *component)
{
    if (!component)
        return nullptr;
    const registry &r = the_registry();
    const auto it = r.owner_of.constFind(component);
    // A registered owner that was destroyed gives nullptr here, not the parent.
    return it != r.owner_of.constEnd() ? it->data() : component->parent();
}

QList<QObject *> owned_components(const QObject *owner)
{
    QList<QObject *> result;
    if (!owner)
        return result;
    const registry &r = the_registry();
    const auto it = r.owned_by.constFind(owner);
    if (it != r.owned_by.constEnd()) {
        for (const QPointer<QObject> &c : *it)
            if (c)
                result.append(c.data());
        return result;
    }
    // Reached only for owners without a list; children that are registered to another owner are
    // left out.
    for (QObject *child : owner->children())
        if (component_owner(child) == owner)
            result.append(child);
    return result;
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
