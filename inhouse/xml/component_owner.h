#pragma once

#include <QList>
#include <QObject>

// Ownership of components, which is not Qt's parenthood: a window owns the components created
// from its layout, in creation order, wherever they are moved later. Windows themselves are
// owned by the application object (QCoreApplication::instance()), which makes them the global
// components that dotted names ("f_main.Panel1") start from.
//
// An object that was never given an owner is owned by its QObject parent, and an owner whose
// list was never set owns those QObject children that have no other owner.

// Appends `component` to the owned components of `owner` (taking it from a former owner).
void set_component_owner(QObject *component, QObject *owner);
QObject *component_owner(const QObject *component);
QList<QObject *> owned_components(const QObject *owner);

// The owned component named `name` (letter case ignored); nullptr when there is none.
QObject *find_owned_component(const QObject *owner, const QString &name);
