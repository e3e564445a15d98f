#pragma once

#include <QWidget>

class TPages;

// The paint box of the preview: shows the engine's current page and hands mouse presses to it.
class preview_surface : public QWidget
{
public:
    explicit preview_surface(TPages &engine);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    TPages &engine;
};
