#pragma once

#include "control_events.h"
#include "dock_layout.h"
#include "tcolor.h"

#include <QMargins>
#include <QWidget>

class DockLayout;
class QMimeData;

// Where a drag is, relative to a control it passes over.
enum TDragState
{
    dsDragEnter,
    dsDragLeave,
    dsDragMove
};
// A drag over the control: accept starts true, and the handler clears it to refuse a drop
// there (without a handler no drop is taken). source is the control the drag started from
// (null when it came from outside the program).
using TDragOverEvent = std::function<void(QObject *sender, QObject *source, int x, int y,
                                          TDragState state, bool &accept)>;
using TDragDropEvent = std::function<void(QObject *sender, QObject *source, int x, int y)>;
// A drag starting from the control: the handler fills what it carries.
using TStartDragEvent = std::function<void(QObject *sender, QMimeData &data)>;
// The drag from the control ended over target (null when it was not dropped on a control of
// the program); x, y in the target's coordinates.
using TEndDragEvent = std::function<void(QObject *sender, QObject *target, int x, int y)>;

// Horizontal placement of a caption.
enum TAlignment
{
    taLeftJustify,
    taRightJustify,
    taCenter
};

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
    Q_PROPERTY(bool ParentColor READ ParentColor WRITE setParentColor)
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
    // Where the caption is written: between the children docked at the left and at the right,
    // so that none of them covers it; elided when it is wider.
    QRect caption_rect() const;
    // Follows the parent's colour while ParentColor is set; setting a colour ends that.
    TColor Color() const;
    void setColor(TColor value);
    bool ParentColor() const { return fparent_color; }
    void setParentColor(bool value);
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

    // Starts a drag from the panel (OnStartDrag, then the drag, then OnEndDrag).
    void BeginDrag();

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TNotifyEvent OnResize;
    // The focus entering the panel or one of its controls from elsewhere in the same window,
    // or leaving them for elsewhere in the window; switching windows is neither.
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TDragOverEvent OnDragOver;
    TDragDropEvent OnDragDrop;
    TStartDragEvent OnStartDrag;
    TEndDragEvent OnEndDrag;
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
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void focus_moved(QWidget *old, QWidget *now);
    void drag_over(QDragMoveEvent *event, TDragState state);

    bool ftransparent = false;
    TColor fcolor_highlight;
    TColor fcolor_shadow;
    QString fcaption;
    TColor fcolor = clBtnFace;
    bool fparent_color = false;
    TAlignment falignment = taCenter;
    DockLayout *flayout;
    bool fclicking = false;
    bool fautosize = false;
    bool ffitting = false;
};
