#pragma once

#include <QList>
#include <QObject>

// Ownership of components, which is not Qt's parenthood: a window owns the components created
// from its layout, in creation order, wherever they are moved later. Windows themselves are
// owned by the application object (QCoreApplication::instance()), which makes them the global
// components that dotted names ("f_main.Panel1") start from.
//
// Owners come, in this order, from set_component_owner, from the list that a window or frame
// recorded after building its layout (owner_list.h), or else from the QObject parent; an owner
// without a list of either kind owns those QObject children that have no other owner.

// Appends `component` to the owned components of `owner` (taking it from a former owner).
void set_component_owner(QObject *component, QObject *owner);
QObject *component_owner(const QObject *component);
QList<QObject *> components_of(const QObject *owner);

// The component of `owner` named `name` (letter case ignored); nullptr when there is none.
QObject *find_component(const QObject *owner, const QString &name);
