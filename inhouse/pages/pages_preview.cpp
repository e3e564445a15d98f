/*
 * Shows the collected pages on screen inside a scroll area and prints them. A preview_surface
 * child is sized to the sheet at the current zoom plus a 10-pixel margin on each side. It paints
 * by calling back into TPages::PaintPreview and passes its mouse presses and releases on in TPages
 * coordinates. Zoom is a percent plus a mode (fit page, fit width, fixed percent); the fit modes
 * are recomputed on show and resize, and setZoom only records the mode until fShown is set. Keys
 * and the wheel scroll by text lines and step to the next or previous page at either end of the
 * scroll range.
 */
#include "pages.h"

#include "painter_canvas.h"
#include "preview_surface.h"
#include "rounding.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <stdexcept>

namespace {

// Zoom range in percent; fitted zooms are clamped to it, and keyboard and mouse zoom steps stay
// inside it.
constexpr int zoom_min = 10;
constexpr int zoom_max = 200;
const QColor outline_grey(0x80, 0x80, 0x80);

int rounded(double value)
{
    return round_to_int(value).value_or(0);
}

// Whole percent of client pixels over the sheet's screen size; 10 when it cannot be computed.
int fitted_percent(int client, int ppi_page, int sheet, int ppi_screen)
{
    if (sheet <= 0 || ppi_screen <= 0)
        return zoom_min;
    // The 20 subtracted is the surface's margin. Example: 836 client pixels, a 4800-pixel sheet at
    // 600 ppi and a 96 ppi screen give 816 × 600 × 100 / 4800 / 96 = 106.25, truncated to 106 so
    // that the sheet does not overrun the view.
    const double percent = (static_cast<double>(client - 20) * ppi_page * 100) / sheet / ppi_screen;
    return std::clamp(trunc_to_int(percent).value_or(zoom_min), zoom_min, zoom_max);
}

} // namespace

preview_surface::preview_surface(TPages &owner) : QWidget(&owner), engine(owner)
{
    // PaintPreview fills every pixel of the surface's rectangle, so Qt need not erase the
    // background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void preview_surface::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    engine.PaintPreview(painter, rect());
}

void preview_surface::mousePressEvent(QMouseEvent *event)
{
    // The engine's handlers work in TPages coordinates (ZoomAtPoint maps from TPages), so the
    // global position is mapped into the engine instead of passing the surface-local one.
    QMouseEvent forwarded(event->type(), engine.mapFromGlobal(event->globalPosition()),
                          event->globalPosition(), event->button(), event->buttons(),
                          event->modifiers());
    engine.mousePressEvent(&forwarded);
}

void preview_surface::mouseReleaseEvent(QMouseEvent *event)
{
    QMouseEvent forwarded(event->type(), engine.mapFromGlobal(event->globalPosition()),
                          event->globalPosition(), event->button(), event->buttons(),
                          event->modifiers());
    engine.mouseReleaseEvent(&forwarded);
}

int TPages::screen_ppi() const
{
    return current_printer().screen_ppi();
}

int TPages::PageToScreenX(int px) const
{
    // Printer pixels to screen pixels: px × screen ppi / printer ppi × zoom / 100. Example: 600 px
    // at 600 ppi on a 96 ppi screen at 150% gives 144. The result is 0 while the printer
    // resolution is 0.
    return fPrinterPxPerInch.x() > 0
               ? rounded(double(px) * screen_ppi() / fPrinterPxPerInch.x() * fZoom / 100)
               : 0;
}

int TPages::PageToScreenY(int px) const
{
    return fPrinterPxPerInch.y() > 0
               ? rounded(double(px) * screen_ppi() / fPrinterPxPerInch.y() * fZoom / 100)
               : 0;
}

// The 20 added pixels are the 10-pixel border that PaintPreview leaves on each side of the sheet.
void TPages::PositionPreviewSurface()
{
    // The scroll area centres the surface while it is smaller than the view.
    fPreviewSurface->resize(PageToScreenX(fPhysicalSizePx.x()) + 20,
                            PageToScreenY(fPhysicalSizePx.y()) + 20);
}

void TPages::PaintPreview(QPainter &painter, const QRect &client)
{
    painter.fillRect(client, palette().color(backgroundRole()));
    // Inset by the same 10-pixel margin that PositionPreviewSurface adds around the sheet.
    const QRect sheet = client.adjusted(10, 10, -10, -10);
    // The outline on the sheet's outermost pixels, filled: a pen's line lies across the pixels'
    // edges on a scaled screen, half on the border, with a corner missing.
    painter.fillRect(sheet, outline_grey);
    painter.fillRect(sheet.adjusted(1, 1, -1, -1), Qt::white);
    // fCurrPreviewPage is 1-based; when it is out of range, including when there are no pages,
    // only the blank sheet is drawn.
    if (fCurrPreviewPage >= 1 && fCurrPreviewPage <= PageCount()) {
        painter_canvas canvas(painter);
        canvas.page(sheet, *fPages[fCurrPreviewPage - 1]);
    }
    const int w = client.width(), h = client.height();
    // A three-pixel shadow just past the sheet's right and bottom edges (the sheet ends at w − 11
    // and h − 11), starting 3 pixels in from its top and left corners.
    painter.fillRect(QRect(QPoint(w - 10, 13), QPoint(w - 8, h - 8)), outline_grey);
    painter.fillRect(QRect(QPoint(13, h - 10), QPoint(w - 8, h - 8)), outline_grey);
}

void TPages::setZoom(int value)
{
    // Only -2 (fit page), -1 (fit width) and 10 to 200 are accepted; any other value is ignored
    // and leaves the mode as it was.
    if (!(value == -2 || value == -1 || (value >= zoom_min && value <= zoom_max)))
        return;
    fZoomStatus = value == -2 ? zsFit : value == -1 ? zsWidth : zsPercent;
    // Before the first show the mode is only recorded; showEvent comes back here through
    // reapply_zoom_mode.
    if (value == fZoom || !fShown)
        return;
    const QSize client = viewport()->size();
    const int zx =
        fitted_percent(client.width(), fPrinterPxPerInch.x(), fPhysicalSizePx.x(), screen_ppi());
    const int zy =
        fitted_percent(client.height(), fPrinterPxPerInch.y(), fPhysicalSizePx.y(), screen_ppi());
    // Fit page takes the smaller of the two fits so that both dimensions show; fit width uses the
    // horizontal fit alone.
    if (value == -2)
        fZoom = std::min(zx, zy);
    else if (value == -1)
        fZoom = zx;
    else
        fZoom = value;
    // Arrow scrolling moves one text line as drawn at the new zoom, and at least 1 pixel so that a
    // tiny zoom still scrolls.
    const int step = std::max(1, PageToScreenY(TextLineHeight()));
    horizontalScrollBar()->setSingleStep(step);
    verticalScrollBar()->setSingleStep(step);
    PositionPreviewSurface();
    fire(OnZoomChanged, this, fZoom, fZoomStatus);
}

// The fit modes depend on the viewport size and are recomputed; a fixed percent only needs the
// surface resized.
void TPages::reapply_zoom_mode()
{
    if (fZoomStatus == zsFit)
        setZoom(-2);
    else if (fZoomStatus == zsWidth)
        setZoom(-1);
    else
        PositionPreviewSurface();
}

void TPages::showEvent(QShowEvent *event)
{
    QScrollArea::showEvent(event);
    // Set before reapplying, since setZoom returns early while fShown is false.
    fShown = true;
    reapply_zoom_mode();
}

void TPages::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    if (fShown)
        reapply_zoom_mode();
}

void TPages::ZoomAtPoint(QPoint at, bool zoom_in)
{
    const int old = fZoom;
    // Updates stay off while the surface is resized and the scroll bars are moved, so the
    // in-between position is not painted.
    setUpdatesEnabled(false);
    // Zoom moves to a multiple of ten: from 106, zooming in gives round(11.6) × 10 = 120 and
    // zooming out gives round(9.6) × 10 = 100. At a limit, fZoomTimer, which mousePressEvent
    // starts, is stopped so that holding the button ends there.
    if (zoom_in) {
        if (fZoom < zoom_max)
            setZoom(std::clamp(rounded((fZoom + 10) / 10.0) * 10, zoom_min, zoom_max));
        else
            fZoomTimer.stop();
    } else {
        // Zooming out stops once the zoom is 20 or less; from 21 to 24 one more step still reaches
        // 10.
        if (fZoom > 20)
            setZoom(std::clamp(rounded((fZoom - 10) / 10.0) * 10, zoom_min, zoom_max));
        else
            fZoomTimer.stop();
    }
    // The zoom is unchanged, so there is nothing to scroll.
    if (fZoom == old) {
        setUpdatesEnabled(true);
        return;
    }
    // The place on the sheet as the surface now lies; the engine's own coordinates count its
    // frame too.
    const QPoint on_sheet = fPreviewSurface->mapFrom(this, at) - QPoint(10, 10);
    const int sheet_w = std::max(1, PageToScreenX(fPhysicalSizePx.x()));
    const int sheet_h = std::max(1, PageToScreenY(fPhysicalSizePx.y()));
    // The point as a percent of the sheet, clamped to 0..100 for points in the margin; sheet_w and
    // sheet_h are at least 1 to keep the division defined. Example: x 300 on a 600-pixel sheet
    // gives 50, which puts the horizontal bar at half its maximum.
    const int px = std::clamp(on_sheet.x() * 100 / sheet_w, 0, 100);
    const int py = std::clamp(on_sheet.y() * 100 / sheet_h, 0, 100);
    horizontalScrollBar()->setValue(horizontalScrollBar()->maximum() * px / 100);
    verticalScrollBar()->setValue(verticalScrollBar()->maximum() * py / 100);
    setUpdatesEnabled(true);
    // Both the scroll area and the surface are repainted, since updates were off during the
    // change.
    update();
    fPreviewSurface->update();
}

void TPages::ZoomAtCursor()
{
    ZoomAtPoint(mapFromGlobal(QCursor::pos()), fZoomIn);
}

void TPages::setPage(int value)
{
    // With no pages the clamp below would have the empty range 1..0.
    if (fPages.empty())
        return;
    // Out-of-range requests go to the first or last page; an unchanged page neither repaints nor
    // fires OnPreviewPageChanged.
    value = std::clamp(value, 1, PageCount());
    if (value == fCurrPreviewPage)
        return;
    fCurrPreviewPage = value;
    fPreviewSurface->update();
    fire(OnPreviewPageChanged, this);
}

void TPages::GoToPreviewPage(int page, int vertical_position)
{
    // Updates are off so that the page switch and the new scroll position appear in one repaint.
    setUpdatesEnabled(false);
    setPage(page);
    verticalScrollBar()->setValue(vertical_position);
    setUpdatesEnabled(true);
    update();
}

void TPages::keyPressEvent(QKeyEvent *event)
{
    QScrollBar *v = verticalScrollBar();
    QScrollBar *h = horizontalScrollBar();
    const int s = PageToScreenY(TextLineHeight());
    const int client_h = viewport()->height();
    // The page-edge flags are taken before any scrolling. scroll_down and scroll_up cross to
    // another page only when the scroll bar did not move, that is, when it was already at its end.
    const bool last = fCurrPreviewPage >= PageCount();
    const bool first = fCurrPreviewPage <= 1;
    const auto scroll_down = [&](int by) {
        const int old = v->value();
        v->setValue(old + by);
        if (v->value() == old && !last)
            GoToPreviewPage(fCurrPreviewPage + 1, 0);
    };
    const auto scroll_up = [&](int by) {
        const int old = v->value();
        v->setValue(old - by);
        if (v->value() == old && !first)
            GoToPreviewPage(fCurrPreviewPage - 1, v->maximum());
    };
    // Page keys jump to the first or last page only with Ctrl alone; Ctrl with Shift scrolls a
    // screen instead.
    const bool exactly_ctrl = event->modifiers() == Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Down:
        scroll_down(s);
        break;
    case Qt::Key_Up:
        scroll_up(s);
        break;
    case Qt::Key_Right:
        h->setValue(h->value() + std::max(s, 0));
        break;
    case Qt::Key_Left:
        h->setValue(h->value() - std::min(s, h->maximum()));
        break;
    case Qt::Key_PageDown:
        if (exactly_ctrl && !last)
            GoToPreviewPage(PageCount(), 0);
        else
            scroll_down(std::max(client_h - s, 0));
        break;
    case Qt::Key_PageUp:
        if (exactly_ctrl && !first)
            GoToPreviewPage(1, 0);
        else
            scroll_up(std::max(client_h - s, 0));
        break;
    case Qt::Key_Plus:
    // Key_Equal is accepted too, so Ctrl with the unshifted '=' key zooms in; any combination that
    // includes Ctrl counts here.
    case Qt::Key_Equal:
    case Qt::Key_Minus:
        if (!(event->modifiers() & Qt::ControlModifier)) {
            QWidget::keyPressEvent(event);
            return;
        }
        fZoomIn = event->key() != Qt::Key_Minus;
        // The zoom centres on the mouse pointer, not on the middle of the view.
        ZoomAtPoint(mapFromGlobal(QCursor::pos()), fZoomIn);
        break;
    default:
        // Not the scroll area's handling, which would scroll a second time: other keys go on
        // to the window (Esc closes the preview).
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void TPages::wheelEvent(QWheelEvent *event)
{
    // Each wheel event scrolls one line through the same path as the arrow keys, including
    // crossing pages; a negative y delta maps to Key_Down.
    QKeyEvent key(QEvent::KeyPress, event->angleDelta().y() < 0 ? Qt::Key_Down : Qt::Key_Up,
                  Qt::NoModifier);
    keyPressEvent(&key);
    event->accept();
}

void TPages::mousePressEvent(QMouseEvent *event)
{
    // Without an OnMouseDown handler a click zooms at the click point (left button in, other
    // buttons out), and fZoomTimer starts and runs until release. With a handler set, clicks only
    // go to that handler.
    if (!OnMouseDown) {
        fZoomIn = event->button() == Qt::LeftButton;
        ZoomAtPoint(event->position().toPoint(), fZoomIn);
        fZoomTimer.start();
    }
    if (focusPolicy() != Qt::NoFocus && !hasFocus())
        setFocus(Qt::MouseFocusReason);
    fire(OnMouseDown, this, event->button(), event->modifiers(), event->position().toPoint().x(),
         event->position().toPoint().y());
}

void TPages::mouseReleaseEvent(QMouseEvent *event)
{
    // Ends the repeating zoom that mousePressEvent started.
    fZoomTimer.stop();
    QScrollArea::mouseReleaseEvent(event);
}

void TPages::PrintPages(int PrintFrom, int PrintTo)
{
    if (!fHasPrinterInstalled)
        throw std::runtime_error("No printer driver is currently installed.");
    page_printer &printer = current_printer();
    // On a printer other than the one the pages were laid out for, the metrics are refreshed and
    // each page is stretched to the new physical size.
    const bool stretch = printer.name() != fCurrentPrinter;
    if (stretch)
        UpdatePrinterMetrics();
    // PrintFrom and PrintTo are 1-based, and PrintTo 0 means the last page. Example: with 5 pages,
    // PrintFrom 2 and PrintTo 0 print indices 1 to 4; PrintFrom 4 and PrintTo 2 print nothing.
    const int first = std::max(PrintFrom - 1, 0);
    const int last = PrintTo == 0 ? PageCount() - 1 : std::min(PrintTo - 1, PageCount() - 1);
    // Qt's PDF writer would write a blank page for a job without pages.
    if (first > last)
        return;
    printer.set_orientation(Orientation());
    page_canvas &canvas =
        printer.begin_job(QGuiApplication::applicationDisplayName() + QStringLiteral(" document"));
    try {
        QSize forced_sheet;
        if (fForceScreenResolution)
            forced_sheet = printer.geometry().sheet;
        for (int i = first; i <= last; ++i) {
            const page_record &page = *fPages[i];
            QRect target(QPoint(0, 0), page.sheet);
            // The target is the printer's own sheet when screen resolution is forced, the new
            // physical size when stretching, and otherwise the size the page was recorded at;
            // canvas.page scales the record to it.
            if (fForceScreenResolution)
                target = QRect(QPoint(0, 0), forced_sheet);
            else if (stretch)
                target = QRect(0, 0, fPhysicalSizePx.x(), fPhysicalSizePx.y());
            canvas.page(target, page);
            // new_page is called only between pages, so no blank sheet follows the last one.
            if (i < last)
                printer.new_page();
        }
        printer.end_job();
    } catch (...) {
        printer.abort_job();
        throw;
    }
}
