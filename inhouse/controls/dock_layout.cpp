/*
 * Places a parent's docked child widgets by side. Each setGeometry starts from the parent's rect
 * minus inset and padding, then runs fixed passes: top, bottom, left and right items take strips
 * in list order, and client items get whatever is left. Top and bottom items keep their own
 * height, left and right items their own width. The layout filters their resize, show and hide
 * events to rearrange at once, and arranging_ stops its own geometry changes from starting that
 * again. dock and align_of are free helpers that create or query the parent's DockLayout.
 */
#include "dock_layout.h"

#include <QEvent>
#include <QWidget>
#include <QWidgetItem>
#include <algorithm>

DockLayout::DockLayout(QWidget *parent) : QLayout(parent)
{
    // The docked children decide nothing about their parent's size.
    setContentsMargins(0, 0, 0, 0);
    // With no constraint and a zero minimum size, the layout never imposes a size on its parent.
    setSizeConstraint(QLayout::SetNoConstraint);
}

DockLayout::~DockLayout()
{
    // The layout owns its items; deleting a QWidgetItem leaves its widget alive.
    for (const Docked &d : docked_)
        delete d.item;
}

int DockLayout::index_of(const QWidget *w) const
{
    for (int i = 0; i < docked_.size(); ++i)
        if (docked_[i].item->widget() == w)
            return i;
    return -1;
}

void DockLayout::set_align(QWidget *w, TAlign align)
{
    const int i = index_of(w);
    if (align == alNone) {
        // Undocking drops the item but leaves the widget a child of the parent, at its last
        // geometry.
        if (i >= 0) {
            w->removeEventFilter(this);
            delete takeAt(i);
        }
    } else if (i >= 0) {
        docked_[i].align = align;
    } else {
        // addChildWidget makes w a child of the layout's parent widget if it is not already one.
        addChildWidget(w);
        w->installEventFilter(this);
        docked_.append({new QWidgetItem(w), align, {}});
    }
    relayout();
}

TAlign DockLayout::align(const QWidget *w) const
{
    const int i = index_of(w);
    return i < 0 ? alNone : docked_[i].align;
}

void DockLayout::set_margins(QWidget *w, const QMargins &margins)
{
    const int i = index_of(w);
    if (i < 0)
        return;
    docked_[i].margins = margins;
    relayout();
}

QMargins DockLayout::margins(const QWidget *w) const
{
    const int i = index_of(w);
    return i < 0 ? QMargins() : docked_[i].margins;
}

void DockLayout::set_inset(int pixels)
{
    inset_ = std::max(0, pixels);
    relayout();
}

void DockLayout::set_padding(const QMargins &padding)
{
    padding_ = padding;
    relayout();
}

void DockLayout::addItem(QLayoutItem *item)
{
    if (QWidget *w = item->widget())
        w->installEventFilter(this);
    // Items added through the QLayout interface are docked as client items with no margins.
    docked_.append({item, alClient, {}});
    invalidate();
}

QLayoutItem *DockLayout::itemAt(int index) const
{
    return index >= 0 && index < docked_.size() ? docked_[index].item : nullptr;
}

QLayoutItem *DockLayout::takeAt(int index)
{
    if (index < 0 || index >= docked_.size())
        return nullptr;
    QLayoutItem *item = docked_.takeAt(index).item;
    if (QWidget *w = item->widget())
        w->removeEventFilter(this);
    return item;
}

QSize DockLayout::sizeHint() const
{
    return minimumSize();
}

QSize DockLayout::minimumSize() const
{
    return {0, 0};
}

void DockLayout::relayout()
{
    if (QWidget *owner = parentWidget())
        setGeometry(owner->rect());
}

void DockLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    const QMargins bevel(inset_, inset_, inset_, inset_);
    // Example: a 200x50 rect with inset 2 and padding top 10 leaves a free area from x 2, y 12,
    // 196 wide and 36 high.
    QRect free = rect.marginsRemoved(bevel).marginsRemoved(padding_);

    arranging_ = true;
    // Because of the pass order, top and bottom strips span the full free width, and left and
    // right strips get only the height between them. Several client items share one and the same
    // rectangle.
    for (TAlign pass : {alTop, alBottom, alLeft, alRight, alClient}) {
        for (const Docked &d : docked_) {
            QWidget *w = d.item->widget();
            // Hidden widgets take no space, and items without a widget are skipped.
            if (d.align != pass || !w || w->isHidden())
                continue;
            const QMargins &m = d.margins;
            // If the margins exceed the free space, the size is clamped to zero.
            const int across_w = std::max(0, free.width() - m.left() - m.right());
            const int across_h = std::max(0, free.height() - m.top() - m.bottom());
            QRect r;
            switch (pass) {
            case alTop:
                r = QRect(free.left() + m.left(), free.top() + m.top(), across_w, w->height());
                // QRect::bottom() is top + height - 1, hence the + 1. Example: free top 12 and a
                // height of 20 give rows 12 to 31, and the free area then starts at row 32.
                free.setTop(r.bottom() + 1 + m.bottom());
                break;
            case alBottom:
                r = QRect(free.left() + m.left(), free.bottom() + 1 - m.bottom() - w->height(),
                          across_w, w->height());
                // Mirrors the top case: the free area ends just above the item's top margin.
                free.setBottom(r.top() - 1 - m.top());
                break;
            case alLeft:
                r = QRect(free.left() + m.left(), free.top() + m.top(), w->width(), across_h);
                free.setLeft(r.right() + 1 + m.right());
                break;
            case alRight:
                r = QRect(free.right() + 1 - m.right() - w->width(), free.top() + m.top(),
                          w->width(), across_h);
                free.setRight(r.left() - 1 - m.left());
                break;
            default:
                // Client items do not shrink the free area, so later passes and items see the same
                // rectangle.
                r = QRect(free.left() + m.left(), free.top() + m.top(), across_w, across_h);
                break;
            }
            w->setGeometry(r);
        }
    }
    arranging_ = false;
}

bool DockLayout::eventFilter(QObject *watched, QEvent *event)
{
    // A docked child resized from outside (its height or width is its own), shown or hidden:
    // the others move at once.
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
        // Only changes made from outside trigger a new arrangement; those made by setGeometry
        // itself are ignored.
        if (!arranging_)
            relayout();
        break;
    default:
        break;
    }
    return QLayout::eventFilter(watched, event);
}

bool dock(QWidget *w, TAlign align, const QMargins &margins)
{
    QWidget *parent = w->parentWidget();
    if (!parent)
        return false;
    auto *layout = qobject_cast<DockLayout *>(parent->layout());
    if (!layout) {
        // A parent that already has another kind of layout is left alone, and the call gives
        // false.
        if (parent->layout())
            return false;
        layout = new DockLayout(parent);
    }
    // Margins must come after alignment: set_margins ignores a widget that is not docked, so after
    // alNone it does nothing. Each of the two calls lays out again.
    layout->set_align(w, align);
    layout->set_margins(w, margins);
    return true;
}

TAlign align_of(const QWidget *w)
{
    const QWidget *parent = w->parentWidget();
    const auto *layout = parent ? qobject_cast<const DockLayout *>(parent->layout()) : nullptr;
    // A widget without a parent, or whose parent has no DockLayout, counts as not docked.
    return layout ? layout->align(w) : alNone;
}
