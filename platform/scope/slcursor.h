/*
 * Declares a scope cursor: a kind choosing one or both lines, a colour, visibility and a position
 * in data coordinates. Every setter reports to the owning scope model; set_x and set_y keep the
 * other coordinate. Copying is deleted, and the owner reference must outlive the cursor.
 */
#pragma once

#include "tcolor.h"

#include <QPointF>
#include <QString>

class TSLScopeModel;

enum class TSLCursorKind
{
    Vertical,   // a line at X
    Horizontal, // a line at Y
    Both,       // cross hairs
};

// A marker line of a scope, placed in data coordinates.
class TSLCursor
{
public:
    explicit TSLCursor(TSLScopeModel &owner) : owner_(owner) {}
    TSLCursor(const TSLCursor &) = delete;
    TSLCursor &operator=(const TSLCursor &) = delete;

    QString name() const { return name_; }
    void set_name(const QString &name);
    TSLCursorKind kind() const { return kind_; }
    void set_kind(TSLCursorKind kind);
    TColor color() const { return color_; }
    void set_color(TColor color);
    bool visible() const { return visible_; }
    void set_visible(bool on);
    QPointF position() const { return position_; }
    void set_position(QPointF position);
    void set_x(double x) { set_position({x, position_.y()}); }
    void set_y(double y) { set_position({position_.x(), y}); }

private:
    void changed();

    TSLScopeModel &owner_;
    QString name_;
    TSLCursorKind kind_ = TSLCursorKind::Vertical;
    TColor color_ = clYellow;
    bool visible_ = true;
    QPointF position_;
};
