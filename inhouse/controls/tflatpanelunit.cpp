/*
 * Implements the flat panel: a DockLayout places the docked children inside the painted frame, an
 * event filter on each child widget makes the panel refit itself to them while autosize is on, and
 * mouse, focus, resize and drag events go out to the handler members. The colour lives in fcolor
 * and in the palette's Window role, which children following their parent read; ParentColor takes
 * that role away so the parent's resolves instead.
 */
#include "tflatpanelunit.h"

#include "dock_layout.h"
#include "flatutilitys.h"

#include <QApplication>
#include <QChildEvent>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace {

constexpr TColor panel_frame_color = 0x8396A0;

// Passes the button, the modifiers and the position in the panel's coordinates, truncated to whole
// pixels.
void fire_mouse(const TMouseEvent &handler, QObject *sender, const QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    fire(handler, sender, event->button(), event->modifiers(), pos.x(), pos.y());
}

} // namespace

TFlatPanel::TFlatPanel(QWidget *parent)
    : QWidget(parent), fcolor_highlight(panel_frame_color), fcolor_shadow(panel_frame_color),
      flayout(new DockLayout(this))
{
    flayout->set_inset(1); // children stay inside the frame
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAcceptDrops(true); // whether a drop is taken is OnDragOver's answer
    setGeometry(0, 0, 185, 41);
    // The focus moving into a child of the panel never reaches the panel's own focus events, so
    // the application's focus changes are watched.
    connect(qApp, &QApplication::focusChanged, this, &TFlatPanel::focus_moved);
}

TColor TFlatPanel::Color() const
{
    // While following, the panel's palette sets no Window brush, so palette() resolves it from the
    // parent.
    return fparent_color ? to_tcolor(palette().color(QPalette::Window)) : fcolor;
}

void TFlatPanel::setParentColor(bool value)
{
    if (value == fparent_color)
        return;
    fparent_color = value;
    // Following: the palette's own window colour goes, so the parent's shows through to the
    // panel and its children; else the panel's own colour comes back.
    QPalette p;
    // The new palette starts from defaults and takes over only the brushes this panel set itself,
    // leaving out Window when following.
    const QPalette own = palette();
    for (int g = 0; g < QPalette::NColorGroups; ++g)
        for (int r = 0; r < QPalette::NColorRoles; ++r) {
            const auto group = static_cast<QPalette::ColorGroup>(g);
            const auto role = static_cast<QPalette::ColorRole>(r);
            if (own.isBrushSet(group, role) && !(value && role == QPalette::Window))
                p.setBrush(group, role, own.brush(group, role));
        }
    if (!value)
        p.setColor(QPalette::Window, to_qcolor(fcolor));
    setPalette(p);
    update();
}

void TFlatPanel::BeginDrag()
{
    auto *data = new QMimeData;
    if (OnStartDrag)
        OnStartDrag(this, *data);
    // exec blocks until the drag is dropped or cancelled; the QDrag owns the mime data.
    QDrag drag(this);
    drag.setMimeData(data);
    drag.exec(Qt::MoveAction | Qt::CopyAction);
    QObject *const target = drag.target();
    QPoint at;
    // Without a target widget there is nothing to map to, and the position stays 0, 0.
    if (auto *w = qobject_cast<QWidget *>(target))
        at = w->mapFromGlobal(QCursor::pos());
    fire(OnEndDrag, this, target, at.x(), at.y());
}

void TFlatPanel::focus_moved(QWidget *old, QWidget *now)
{
    // Another window taking or giving back the focus moves it from or to nowhere.
    if (!old || !now || old->window() != now->window())
        return;
    // Example: the focus moving from a sibling into an edit inside the panel gives was_in false
    // and is_in true, so OnEnter fires; moving between two children of the panel fires nothing.
    const bool was_in = old == this || isAncestorOf(old);
    const bool is_in = now == this || isAncestorOf(now);
    if (is_in && !was_in)
        fire(OnEnter, this);
    else if (was_in && !is_in)
        fire(OnExit, this);
}

void TFlatPanel::setTransparent(bool value)
{
    ftransparent = value;
    setAttribute(Qt::WA_OpaquePaintEvent, !value);
    update();
}

void TFlatPanel::set_framecolor(int index, TColor value)
{
    if (index == 0)
        fcolor_highlight = value;
    else if (index == 1)
        fcolor_shadow = value;
    update();
}

void TFlatPanel::setCaption(const QString &value)
{
    fcaption = value;
    update();
}

void TFlatPanel::setColor(TColor value)
{
    fcolor = value;
    // An explicit colour ends following; Window is set on the current palette directly.
    fparent_color = false;
    // Children that follow their parent's colour read it from the palette.
    QPalette p = palette();
    p.setColor(QPalette::Window, to_qcolor(value));
    setPalette(p);
    update();
}

void TFlatPanel::setAlignment(TAlignment value)
{
    falignment = value;
    update();
}

QMargins TFlatPanel::padding() const
{
    return flayout->padding();
}

void TFlatPanel::setPadding(const QMargins &value)
{
    flayout->set_padding(value);
    fit_to_children();
}

void TFlatPanel::setautosize(bool value)
{
    fautosize = value;
    fit_to_children();
}

QSize TFlatPanel::fitted_size() const
{
    const int inset = flayout->inset();
    const QMargins pad = flayout->padding();
    // Docked extents add up along one axis, starting from the inset on both sides and the padding.
    int docked_width = 2 * inset + pad.left() + pad.right();
    int docked_height = 2 * inset + pad.top() + pad.bottom();
    int far_right = 0;
    int far_bottom = 0;
    for (const QObject *child : children()) {
        if (!child->isWidgetType())
            continue;
        const auto *w = static_cast<const QWidget *>(child);
        if (w->isHidden() || w->isWindow())
            continue;
        const QMargins m = flayout->margins(w);
        switch (flayout->align(w)) {
        case alTop:
        case alBottom:
            docked_height += m.top() + w->height() + m.bottom();
            break;
        case alLeft:
        case alRight:
            docked_width += m.left() + w->width() + m.right();
            break;
        case alClient: // it takes what the others leave, so the panel keeps at least its size
            far_right = std::max(far_right, width() - inset - pad.right());
            far_bottom = std::max(far_bottom, height() - inset - pad.bottom());
            break;
        default:
            // Children not docked count by their far edge plus margin; the inset and padding are
            // added after.
            far_right = std::max(far_right, w->x() + w->width() + m.right());
            far_bottom = std::max(far_bottom, w->y() + w->height() + m.bottom());
            break;
        }
    }
    // Example: inset 1, no padding, a top-docked child 20 high without margins and an undocked one
    // ending at x 100 and y 10: height max(2 + 20, 10 + 1) = 22, width max(2, 100 + 1) = 101.
    return {std::max(docked_width, far_right + inset + pad.right()),
            std::max(docked_height, far_bottom + inset + pad.bottom())};
}

void TFlatPanel::fit_to_children()
{
    // ffitting stops the resize below from coming back in through the child resize events it
    // causes.
    if (!fautosize || ffitting)
        return;
    ffitting = true;
    const TAlign align = Align();
    const QSize fitted = fitted_size();
    // An extent set by the panel's own docking keeps its value; alClient or any other value keeps
    // both.
    const bool width_free = align == alNone || align == alLeft || align == alRight;
    const bool height_free = align == alNone || align == alTop || align == alBottom;
    resize(width_free ? fitted.width() : width(), height_free ? fitted.height() : height());
    ffitting = false;
}

void TFlatPanel::childEvent(QChildEvent *event)
{
    QWidget::childEvent(event);
    // Each child widget added is filtered so that its geometry and visibility changes refit the
    // panel; a removal refits at once.
    if (event->added() && event->child()->isWidgetType())
        event->child()->installEventFilter(this);
    else if (event->removed())
        fit_to_children();
}

bool TFlatPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Only events of direct children refit; a filter left on a child moved to another parent no
    // longer acts.
    if (watched->parent() == this) {
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::Move:
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
            fit_to_children();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFlatPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    fit_to_children(); // children resized while hidden report it only now
}

void TFlatPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!ftransparent)
        painter.fillRect(rect(), to_qcolor(Color()));
    paint_bevel_rings(painter, rect(), fcolor_highlight, fcolor_shadow, 1);

    // taCenter, or any other value, centres the caption.
    const Qt::Alignment horizontal = falignment == taLeftJustify    ? Qt::AlignLeft
                                     : falignment == taRightJustify ? Qt::AlignRight
                                                                    : Qt::AlignHCenter;
    const int flags = Qt::TextSingleLine | Qt::TextShowMnemonic | Qt::AlignVCenter | horizontal;
    const QRect box = caption_rect();
    // Elided at the right to the room between the side-docked children; the flags let mnemonic
    // ampersands be measured as drawn.
    const QString text = fontMetrics().elidedText(fcaption, Qt::ElideRight, box.width(), flags);
    if (isEnabled()) {
        painter.setPen(palette().color(QPalette::Normal, QPalette::WindowText));
        painter.drawText(box, flags, text);
    } else {
        painter.setPen(to_qcolor(clBtnHighlight));
        painter.drawText(box.translated(1, 1), flags, text);
        painter.setPen(to_qcolor(clBtnShadow));
        painter.drawText(box, flags, text);
    }
}

QRect TFlatPanel::caption_rect() const
{
    int left = 0;
    int right = width();
    for (const QObject *child : children()) {
        const auto *w = qobject_cast<const QWidget *>(child);
        // Hidden children leave their side free. Example: width 200, a left child ending at x 29
        // and a right child starting at 170 give QRect(30, 0, 140, height).
        if (!w || w->isHidden())
            continue;
        if (align_of(w) == alLeft)
            left = std::max(left, w->geometry().right() + 1);
        else if (align_of(w) == alRight)
            right = std::min(right, w->geometry().left());
    }
    return QRect(left, 0, std::max(0, right - left), height());
}

void TFlatPanel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::FontChange)
        update();
    QWidget::changeEvent(event);
}

void TFlatPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fire(OnResize, this);
}

void TFlatPanel::mousePressEvent(QMouseEvent *event)
{
    fire_mouse(OnMouseDown, this, event);
    // Only a release after a left press on the panel can click.
    if (event->button() == Qt::LeftButton)
        fclicking = true;
}

void TFlatPanel::mouseMoveEvent(QMouseEvent *event)
{
    fire_mouse(OnMouseMove, this, event);
}

void TFlatPanel::mouseReleaseEvent(QMouseEvent *event)
{
    fire_mouse(OnMouseUp, this, event);
    if (event->button() != Qt::LeftButton || !fclicking)
        return;
    fclicking = false;
    if (rect().contains(event->position().toPoint()))
        fire(OnClick, this);
}

void TFlatPanel::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A double click reports a second mouse-down before OnDblClick and sets no fclicking, so its
    // release does not click.
    fire_mouse(OnMouseDown, this, event);
    if (event->button() == Qt::LeftButton)
        fire(OnDblClick, this);
}

void TFlatPanel::drag_over(QDragMoveEvent *event, TDragState state)
{
    // A handler takes the drop unless it refuses it; without one, nothing is dropped here.
    bool accept = static_cast<bool>(OnDragOver);
    const QPoint at = event->position().toPoint();
    fire(OnDragOver, this, event->source(), at.x(), at.y(), state, accept);
    // Accepting or refusing tells Qt whether a drop may happen at this position.
    event->setAccepted(accept);
}

void TFlatPanel::dragEnterEvent(QDragEnterEvent *event)
{
    drag_over(event, dsDragEnter);
}

void TFlatPanel::dragMoveEvent(QDragMoveEvent *event)
{
    drag_over(event, dsDragMove);
}

void TFlatPanel::dragLeaveEvent(QDragLeaveEvent *)
{
    bool accept = true; // asked as a move is, though nothing is dropped after a leave
    // The leave event has no position, so the cursor's is mapped into the panel.
    const QPoint at = mapFromGlobal(QCursor::pos());
    fire(OnDragOver, this, nullptr, at.x(), at.y(), dsDragLeave, accept);
}

void TFlatPanel::dropEvent(QDropEvent *event)
{
    const QPoint at = event->position().toPoint();
    fire(OnDragDrop, this, event->source(), at.x(), at.y());
    // The proposed action is accepted whatever OnDragDrop did, so the drag source sees the drop
    // taken.
    event->acceptProposedAction();
}
