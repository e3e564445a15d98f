#pragma once

#include <QList>
#include <QObject>
#include <QString>

// Owner is not parent: a window or frame owns the components created from its layout, in
// creation order, and keeps them when a component is later moved into another widget. This is
// the one record of ownership; the settings walk, the serializer and the component files all
// ask it.
//
// record_owned_components() walks the owner's children depth-first in creation order and
// records every named object as a component, except
// - layouts (they are placement, not components),
// - objects marked as inner parts of a composite control (and everything below them),
// - other windows (dialogs, tool windows; popups such as menus are walked),
// - components that already have another owner (the walk goes on below them).
// It does not descend into a nested owner (a frame or a window of its own): that one is
// recorded as a component and owns what lies below it. Unnamed objects and Qt's own
// internals ("qt_..." names) are not components, but the walk goes through them.
//
// Components made in code get their owner from set_component_owner(); windows are owned that
// way by the application object (QCoreApplication::instance()), which makes them the global
// components that dotted names ("f_main.Panel1") start from.
//
// A component that no owner recorded and nobody gave an owner is owned by its QObject parent,
// unless that parent is a marked owner (a window or frame, whose recorded list is the whole
// truth). So a composite control owns its inner parts, and an object tree built in code owns
// its children.
//
// Component names are unique per owner, letter case ignored (they are found and stored as
// settings keys that way).

// A composite control marks its inner parts, which are stored and found through it.
void mark_inner_part(QObject *part);
bool is_inner_part(const QObject *object);

// Frames and windows mark themselves before their owner records its components.
void mark_component_owner(QObject *owner);
bool is_component_owner(const QObject *object);

// Records (or records again) the components of owner and marks owner as a component owner.
// Recording again keeps the components that the owner already had but the walk no longer
// finds (moved away, or given to it in code), after those that the walk finds.
// Throws std::invalid_argument naming the owner and the name when two components share a name
// (letter case ignored);
// the owner then keeps what it had recorded before (nothing at the first recording).
void record_owned_components(QObject *owner);

// Appends component to owner's components, taking it from its former owner. Throws
// std::invalid_argument when owner already has another component of that name (any case).
void set_component_owner(QObject *component, QObject *owner);

// The owner's components in creation order (see above); destroyed ones are left out.
QList<QObject *> owned_components(const QObject *owner);

// The owner of a component (see above), nullptr when it has none.
QObject *owner_of(const QObject *component);

// The first component of owner whose name equals name, letter case ignored; nullptr when
// there is none or name is empty.
QObject *find_owned_component(const QObject *owner, const QString &name);
