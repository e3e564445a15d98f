#pragma once

#include "control_events.h"
#include "dock_layout.h"
#include "tcolor.h"

#include <QMargins>
#include <QWidget>

class DockLayout;

// Horizontal placement of a caption.
enum TAlignment { taLeftJustify, taRightJustify, taCenter };

// A panel that paints itself flat: a background in Color (or nothing, so that the parent shows
// through, when Transparent), a one-pixel frame in ColorHighLight (top, left) and ColorShadow
// (bottom, right) and a single-line caption, engraved while disabled. Docked children sit
// inside the frame (a one-pixel inset, then padding). The base of the in-house panels.
class TFlatPanel : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool Transparent READ Transparent WRITE setTransparent)
    Q_PROPERTY(TColor ColorHighLight READ ColorHighLight WRITE setColorHighLight)
    Q_PROPERTY(TColor ColorShadow READ ColorShadow WRITE setColorShadow)
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(TColor Color READ Color WRITE setColor)
    Q_PROPERTY(TAlignment Alignment READ Alignment WRITE setAlignment)
    Q_PROPERTY(TAlign Align READ Align WRITE setAlign)
    Q_PROPERTY(QMargins padding READ padding WRITE setPadding)
    Q_PROPERTY(bool autosize READ autosize WRITE setautosize)

public:
    explicit TFlatPanel(QWidget *parent = nullptr);

    bool Transparent() const { return ftransparent; }
    void setTransparent(bool value);
    TColor ColorHighLight() const { return fcolor_highlight; }
    void setColorHighLight(TColor value) { set_framecolor(0, value); }
    TColor ColorShadow() const { return fcolor_shadow; }
    void setColorShadow(TColor value) { set_framecolor(1, value); }
    // Index 0 is ColorHighLight, 1 ColorShadow; any other index only repaints.
    void set_framecolor(int index, TColor value);

    QString Caption() const { return fcaption; }
    void setCaption(const QString &value);
    TColor Color() const { return fcolor; }
    void setColor(TColor value);
    TAlignment Alignment() const { return falignment; }
    void setAlignment(TAlignment value);

    // Docking in the parent (needs a parent) and the space docked children keep free.
    TAlign Align() const { return align_of(this); }
    void setAlign(TAlign value) { dock(this, value); }
    QMargins padding() const;
    void setPadding(const QMargins &value);
    DockLayout *dock_layout() const { return flayout; }

    // On, the panel fits itself to its visible children now, when it is shown and whenever one
    // of them is resized, moved, shown, hidden or removed (see fitted_size); an extent that its
    // own docking sets stays (the height when docked left or right, the width when docked top
    // or bottom, both when it fills its parent). Off, the panel keeps the size it has.
    bool autosize() const { return fautosize; }
    void setautosize(bool value);

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TNotifyEvent OnResize;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseMove;
    TMouseEvent OnMouseUp;

protected:
    // The size that holds the visible children: those docked to an edge by their own extent
    // across it (with their margins), plus the frame and padding; the others by their far
    // edges. A child that fills the panel lets it grow but never shrink.
    virtual QSize fitted_size() const;
    // Applies fitted_size when autosize is on.
    void fit_to_children();

    void childEvent(QChildEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    bool ftransparent = false;
    TColor fcolor_highlight;
    TColor fcolor_shadow;
    QString fcaption;
    TColor fcolor = clBtnFace;
    TAlignment falignment = taCenter;
    DockLayout *flayout;
    bool fclicking = false;
    bool fautosize = false;
    bool ffitting = false;
};
