/*
 * Keeps the owner and component relation in dynamic properties on the objects themselves.
 * record_owned_components gathers the components with collect and rejects duplicate names before
 * it changes anything. It then marks the owner, gives each component a guarded pointer to the
 * owner, and stores the guarded list on the owner. The readers turn these guarded pointers into
 * raw ones, so destroyed objects come back as null and are left out.
 */
#include "owner_list.h"

#include <QLayout>
#include <QPointer>
#include <QSet>
#include <QVariant>
#include <QWidget>
#include <stdexcept>

namespace {

constexpr char inner_part_key[] = "_vevided_inner_part";
constexpr char owner_mark_key[] = "_vevided_component_owner";
constexpr char owner_key[] = "_vevided_owner";
constexpr char components_key[] = "_vevided_components";

using ComponentList = QList<QPointer<QObject>>;

bool is_other_window(const QObject *object)
{
    const auto *w = qobject_cast<const QWidget *>(object);
    return w && w->isWindow() && w->windowType() != Qt::Popup;
}

bool is_component_name(const QString &name)
{
    return !name.isEmpty() && !name.startsWith(QLatin1String("qt_"));
}

void collect(const QObject *node, ComponentList &out)
{
    for (QObject *child : node->children()) {
        if (qobject_cast<QLayout *>(child) || is_inner_part(child) || is_other_window(child))
            continue;
        // An unnamed container is walked through, so its named children become components of the
        // same owner.
        if (!is_component_name(child->objectName())) {
            collect(child, out);
            continue;
        }
        out.append(child);
        // A nested owner is recorded, but what lies below it belongs to that owner.
        if (!is_component_owner(child))
            collect(child, out);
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
    collect(owner, components);

    QSet<QString> names;
    for (const QPointer<QObject> &c : components) {
        // The check runs before any property is set, so a throw leaves the earlier recording as it
        // was.
        if (names.contains(c->objectName()))
            throw std::invalid_argument("component name \"" + c->objectName().toStdString()
                                        + "\" is used twice in \""
                                        + owner->objectName().toStdString() + "\"");
        names.insert(c->objectName());
    }

    mark_component_owner(owner);
    for (const QPointer<QObject> &c : components)
        c->setProperty(owner_key, QVariant::fromValue(QPointer<QObject>(owner)));
    owner->setProperty(components_key, QVariant::fromValue(components));
}

QList<QObject *> owned_components(const QObject *owner)
{
    QList<QObject *> result;
    for (const QPointer<QObject> &c : owner->property(components_key).value<ComponentList>())
        if (c)
            result.append(c);
    return result;
}

QObject *owner_of(const QObject *component)
{
    // A missing property converts to a null guarded pointer, so the result is nullptr.
    return component->property(owner_key).value<QPointer<QObject>>();
}

QObject *find_owned_component(const QObject *owner, const QString &name)
{
    for (QObject *c : owned_components(owner))
        if (c->objectName() == name)
            return c;
    return nullptr;
}
