#pragma once

#include "control_events.h"

#include <QWidget>

// The bar between two docked panes. Dragging it resizes the pane docked just before it on the
// same side (the height for a bar docked top or bottom, else the width), never below MinSize;
// OnMoved fires once the drag ends. Hiding the bar hides only the bar.
class TSplitter : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int MinSize READ MinSize WRITE setMinSize)

public:
    explicit TSplitter(QWidget *parent = nullptr);

    int MinSize() const { return fmin_size; }
    void setMinSize(int value) { fmin_size = value; }

    // The pane the bar resizes, null when it is not docked behind one.
    QWidget *pane() const;

    TNotifyEvent OnMoved;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool vertical() const; // docked top or bottom: it moves up and down
    int fmin_size = 30;
    QWidget *fdragged = nullptr;
    int fstart_pos = 0;
    int fstart_extent = 0;
};
