/*
 * Gives a widget anchor behaviour by attaching an AnchorKeeper child that filters events of the
 * widget and of its parent widget. Whenever the widget is moved, resized or reparented by other
 * code, the keeper records its geometry and the parent's size as a base. On each parent resize it
 * recomputes the geometry from that base rather than from its own last result, so integer rounding
 * does not build up. set_anchors keeps at most one keeper per widget and finds it again by
 * scanning the widget's children.
 */
#include "anchors.h"

#include "dock_layout.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <algorithm>

namespace {

// Watches the control and its parent; owned by the control.
class AnchorKeeper : public QObject
{
public:
    AnchorKeeper(QWidget *control, TAnchors anchors)
        : QObject(control), anchors(anchors), control(control)
    {
        control->installEventFilter(this);
        watch_parent();
    }

    TAnchors anchors;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parent_ && event->type() == QEvent::Resize)
            follow_parent();
        else if (watched == control && !applying) {
            if (event->type() == QEvent::ParentChange)
                watch_parent();
            else if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
                take_base();
        }
        return false;
    }

private:
    void watch_parent()
    {
        // parent_ is a QPointer, so a parent that has already been destroyed is not touched.
        if (parent_)
            parent_->removeEventFilter(this);
        parent_ = control->parentWidget();
        if (parent_)
            parent_->installEventFilter(this);
        take_base();
    }

    void take_base()
    {
        base = control->geometry();
        base_parent = parent_ ? parent_->size() : QSize();
    }

    // One axis: start and length from the base, the parent's old and new extent.
    static void follow(int &start, int &length, int base_start, int base_length, int old_extent,
                       int new_extent, bool near_edge, bool far_edge)
    {
        const int grown = new_extent - old_extent;
        start = base_start;
        length = base_length;
        if (near_edge && far_edge)
            length = base_length + grown;
        else if (far_edge)
            start = base_start + grown;
        else if (!near_edge && old_extent > 0)
            start = (2 * base_start + base_length) * new_extent / old_extent / 2 - base_length / 2;
    }

    void follow_parent()
    {
        // Docked controls are left to the dock layout, and no base is taken without a parent.
        if (!parent_ || align_of(control) != alNone || !base_parent.isValid())
            return;
        int x, w, y, h;
        follow(x, w, base.x(), base.width(), base_parent.width(), parent_->width(),
               anchors & akLeft, anchors & akRight);
        follow(y, h, base.y(), base.height(), base_parent.height(), parent_->height(),
               anchors & akTop, anchors & akBottom);
        applying = true;
        // When the parent shrinks below the anchored distances, a negative length is clamped to
        // zero.
        control->setGeometry(x, y, std::max(0, w), std::max(0, h));
        applying = false;
    }

    QWidget *control;
    QPointer<QWidget> parent_;
    QRect base;
    QSize base_parent;
    bool applying = false;
};

AnchorKeeper *keeper_of(const QWidget *control)
{
    // Only direct children are searched, which is where the constructor's QObject parent puts the
    // keeper.
    for (QObject *child : control->children())
        if (auto *keeper = dynamic_cast<AnchorKeeper *>(child))
            return keeper;
    return nullptr;
}

} // namespace

void set_anchors(QWidget *control, TAnchors anchors)
{
    if (AnchorKeeper *keeper = keeper_of(control))
        keeper->anchors = anchors;
    else if (anchors != default_anchors)
        new AnchorKeeper(control, anchors);
}

TAnchors anchors_of(const QWidget *control)
{
    const AnchorKeeper *keeper = keeper_of(control);
    return keeper ? keeper->anchors : default_anchors;
}
