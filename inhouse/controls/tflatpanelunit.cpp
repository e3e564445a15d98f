#include "tflatpanelunit.h"

#include "flatutilitys.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr TColor panel_frame_color = 0x8396A0;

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
    setGeometry(0, 0, 185, 41);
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
}

void TFlatPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!ftransparent)
        painter.fillRect(rect(), to_qcolor(fcolor));
    paint_bevel_rings(painter, rect(), fcolor_highlight, fcolor_shadow, 1);

    const Qt::Alignment horizontal = falignment == taLeftJustify    ? Qt::AlignLeft
                                     : falignment == taRightJustify ? Qt::AlignRight
                                                                    : Qt::AlignHCenter;
    const int flags = Qt::TextSingleLine | Qt::TextShowMnemonic | Qt::AlignVCenter | horizontal;
    if (isEnabled()) {
        painter.setPen(palette().color(QPalette::Normal, QPalette::WindowText));
        painter.drawText(rect(), flags, fcaption);
    } else {
        painter.setPen(to_qcolor(clBtnHighlight));
        painter.drawText(rect().translated(1, 1), flags, fcaption);
        painter.setPen(to_qcolor(clBtnShadow));
        painter.drawText(rect(), flags, fcaption);
    }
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
    fire_mouse(OnMouseDown, this, event);
    if (event->button() == Qt::LeftButton)
        fire(OnDblClick, this);
}
