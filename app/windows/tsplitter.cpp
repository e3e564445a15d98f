/*
 * Lets the user drag a docked bar to resize its neighbouring pane. A press picks the pane and
 * records the start position and extent; each move resizes the pane by the distance moved; the
 * release ends the drag and fires OnMoved. fdragged is the only drag state, and null means no drag
 * is in progress.
 */
#include "tsplitter.h"

#include "dock_layout.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

TSplitter::TSplitter(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool TSplitter::vertical() const
{
    const TAlign a = align_of(this);
    return a == alTop || a == alBottom;
}

QWidget *TSplitter::pane() const
{
    // The pane is the last visible widget with the bar's own alignment that comes before the bar
    // in the layout: items A(top), B(top, hidden), bar(top) give A.
    const auto *layout =
        parentWidget() ? qobject_cast<DockLayout *>(parentWidget()->layout()) : nullptr;
    const TAlign mine = align_of(this);
    if (!layout || mine == alNone || mine == alClient)
        return nullptr;
    QWidget *before = nullptr;
    for (int i = 0; i < layout->count(); ++i) {
        QWidget *w = layout->itemAt(i)->widget();
        if (w == this)
            return before;
        if (w && layout->align(w) == mine && w->isVisible())
            before = w;
    }
    return nullptr;
}

void TSplitter::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    fdragged = pane();
    if (!fdragged)
        return;
    const QPoint p = event->globalPosition().toPoint();
    fstart_pos = vertical() ? p.y() : p.x();
    fstart_extent = vertical() ? fdragged->height() : fdragged->width();
}

void TSplitter::mouseMoveEvent(QMouseEvent *event)
{
    if (!fdragged)
        return;
    const QPoint p = event->globalPosition().toPoint();
    // For bottom or right bars the pane lies beyond the bar, so the sign flips: dragging a bottom
    // bar 20 px up grows its pane by 20.
    int delta = (vertical() ? p.y() : p.x()) - fstart_pos;
    const TAlign a = align_of(this);
    if (a == alBottom || a == alRight)
        delta = -delta;
    // Clamped to MinSize: a 100 px pane dragged 90 px smaller ends at 30 with the default.
    const int extent = std::max(fmin_size, fstart_extent + delta);
    if (vertical())
        fdragged->resize(fdragged->width(), extent);
    else
        fdragged->resize(extent, fdragged->height());
}

void TSplitter::mouseReleaseEvent(QMouseEvent *event)
{
    if (!fdragged || event->button() != Qt::LeftButton)
        return;
    fdragged = nullptr;
    fire(OnMoved, this);
}

void TSplitter::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
}
