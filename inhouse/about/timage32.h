#pragma once

#include "control_events.h"

#include <QImage>
#include <QWidget>

// How an image meets its box: smResize fits it to the box (up or down), smOptimalScaled only
// ever shrinks it. Both keep its proportions and centre it.
enum TScaleMode
{
    smResize,
    smOptimalScaled
};

// A widget that paints one image centred, with a transparent background.
class TImage32 : public QWidget
{
    Q_OBJECT

public:
    explicit TImage32(QWidget *parent = nullptr);

    QImage Bitmap() const { return fbitmap; }
    void setBitmap(const QImage &image);
    TScaleMode ScaleMode() const { return fscale_mode; }
    void setScaleMode(TScaleMode mode);
    // Where the image is painted now.
    QRect image_rect() const;

    TMouseEvent OnMouseDown;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QImage fbitmap;
    TScaleMode fscale_mode = smResize;
};
