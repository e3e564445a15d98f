/*
 * Holds minimum and maximum sizes as a gadget, so the layouts can set them as properties, and
 * applies them to a widget, with 0 meaning no bound.
 */
#pragma once

#include <QMetaType>
#include <QWidget>

// The smallest and largest size a control may take; 0 leaves that bound open.
struct TSizeConstraints
{
    Q_GADGET
    Q_PROPERTY(int MinWidth MEMBER MinWidth)
    Q_PROPERTY(int MinHeight MEMBER MinHeight)
    Q_PROPERTY(int MaxWidth MEMBER MaxWidth)
    Q_PROPERTY(int MaxHeight MEMBER MaxHeight)

public:
    int MinWidth = 0;
    int MinHeight = 0;
    int MaxWidth = 0;
    int MaxHeight = 0;

    friend bool operator==(const TSizeConstraints &, const TSizeConstraints &) = default;
};

inline void apply_constraints(QWidget *control, const TSizeConstraints &c)
{
    // A minimum of 0 already means no lower bound.
    control->setMinimumSize(c.MinWidth, c.MinHeight);
    // A maximum of 0 or less becomes QWIDGETSIZE_MAX, the widget's unbounded size.
    control->setMaximumSize(c.MaxWidth > 0 ? c.MaxWidth : QWIDGETSIZE_MAX,
                            c.MaxHeight > 0 ? c.MaxHeight : QWIDGETSIZE_MAX);
}
