/*
 * Walks an owner's recorded components and hands each persistent one to the visitor, with the
 * owner's name as section. It recurses into nested owners first, so a persistent frame is visited
 * after its own controls, in its owner's section.
 */
#include "persistent_control.h"

#include "owner_list.h"

#include <QObject>
#include <exception>

void visit_persistent_controls(
    const QObject *owner,
    const std::function<void(TPersistentControl &control, const QString &section)> &visit)
{
    const QString section = owner->objectName();
    for (QObject *component : owned_components(owner)) {
        if (is_component_owner(component))
            visit_persistent_controls(component, visit);
        auto *control = dynamic_cast<TPersistentControl *>(component);
        if (!control)
            continue;
        try {
            visit(*control, section);
        } catch (const std::exception &) {
            // One unreadable value must not keep the other controls from loading.
        }
    }
}
