#pragma once

#include <QtGlobal>

class QWidget;

// The edges of its parent that a control keeps its distance to when the parent is resized.
// Anchored left and right it stretches with the parent, right only it moves with the right
// edge, neither keeps its centre at the same share of the parent's width (and so vertically).
enum TAnchorKind : int
{
    akLeft = 1,
    akTop = 2,
    akRight = 4,
    akBottom = 8
};
using TAnchors = int;
constexpr TAnchors default_anchors = akLeft | akTop;

// Takes effect from the control's present place in its present parent; a control moved,
// resized or given another parent later keeps the distances it then has. Docked controls
// (dock_layout.h) follow their docking instead.
void set_anchors(QWidget *control, TAnchors anchors);
TAnchors anchors_of(const QWidget *control);
