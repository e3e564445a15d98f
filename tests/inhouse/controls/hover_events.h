#pragma once

#include <QCoreApplication>
#include <QEnterEvent>
#include <QWidget>

// The mouse entering and leaving a widget, as the window system reports hovering.
inline void send_enter(QWidget *w)
{
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), w->mapToGlobal(QPointF(1, 1)));
    QCoreApplication::sendEvent(w, &enter);
}

inline void send_leave(QWidget *w)
{
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(w, &leave);
}
