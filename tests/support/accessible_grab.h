#pragma once

#include <QAccessibleInterface>
#include <QImage>
#include <QPainter>
#include <QWidget>

// A grab of widget with the rectangle each child of accessible reports outlined in red: where a
// screen reader, or a tool that clicks by position, finds them.
inline QImage grab_with_accessible_rects(QWidget *widget, QAccessibleInterface *accessible)
{
    QImage shot = widget->grab().toImage();
    QPainter p(&shot);
    p.setPen(Qt::red);
    const QPoint origin = widget->mapToGlobal(QPoint(0, 0));
    for (int i = 0; i < accessible->childCount(); ++i) {
        const QRect r = accessible->child(i)->rect();
        if (!r.isEmpty())
            p.drawRect(r.translated(-origin).adjusted(0, 0, -1, -1));
    }
    return shot;
}
