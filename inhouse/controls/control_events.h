#pragma once

#include <Qt>
#include <functional>
#include <utility>

class QObject;

// Events of the in-house controls are single handlers: a public member named after the event,
// empty until the application assigns it, called with the control as sender.
using TNotifyEvent = std::function<void(QObject *sender)>;
using TMouseEvent = std::function<void(QObject *sender, Qt::MouseButton button,
                                       Qt::KeyboardModifiers shift, int x, int y)>;

// Calls the handler when one is assigned.
template <typename Handler, typename... Args> void fire(const Handler &handler, Args &&...args)
{
    if (handler)
        handler(std::forward<Args>(args)...);
}
