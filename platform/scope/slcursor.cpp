/*
 * Each setter stores one cursor property and passes the change to the owning scope model.
 */
#include "slcursor.h"

#include "slscope_model.h"

void TSLCursor::set_name(const QString &name)
{
    name_ = name;
    changed();
}

void TSLCursor::set_kind(TSLCursorKind kind)
{
    kind_ = kind;
    changed();
}

void TSLCursor::set_color(TColor color)
{
    color_ = color;
    changed();
}

void TSLCursor::set_visible(bool on)
{
    visible_ = on;
    changed();
}

void TSLCursor::set_position(QPointF position)
{
    position_ = position;
    changed();
}

void TSLCursor::changed()
{
    owner_.changed();
}
