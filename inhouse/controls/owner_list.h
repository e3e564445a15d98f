#pragma once

#include <QList>
#include <QObject>
#include <QString>

// Owner is not parent: a window or frame owns the components created from its layout, in
// creation order, and keeps them when a component is later moved into another widget.
//
// record_owned_components() walks the owner's children depth-first in creation order and
// records every named object as a component, except
// - layouts (they are placement, not components),
// - objects marked as inner parts of a composite control (and everything below them),
// - other windows (dialogs, tool windows; popups such as menus are walked).
// It does not descend into a nested owner (a frame or a window of its own): that one is
// recorded as a component and owns what lies below it. Unnamed objects and Qt's own
// internals ("qt_..." names) are not components, but the walk goes through them.
//
// Each component learns its owner; component names must be unique per owner.

// A composite control marks its inner parts, which are stored and found through it.
void mark_inner_part(QObject *part);
bool is_inner_part(const QObject *object);

// Frames and windows mark themselves before their owner records its components.
void mark_component_owner(QObject *owner);
bool is_component_owner(const QObject *object);

// Records (or records again) the components of owner and marks owner as a component owner.
// Throws std::invalid_argument naming the owner and the name when two components share a name.
void record_owned_components(QObject *owner);

// The recorded components in creation order; destroyed ones are left out.
QList<QObject *> owned_components(const QObject *owner);

// The owner recorded for a component, nullptr when none was recorded (or it is gone).
QObject *owner_of(const QObject *component);

// The component of owner with that name, nullptr when there is none.
QObject *find_owned_component(const QObject *owner, const QString &name);
