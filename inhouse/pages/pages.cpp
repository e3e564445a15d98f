/*
 * Builds a document as recorded pages in printer device pixels, while callers give positions in
 * millimetres. BeginDoc resets the state, reads the printer geometry and opens the first page.
 * Drawing calls advance fCurrentYPos; once a line no longer fits, StartNewPage draws the footer,
 * closes the page and opens the next, whose header is drawn before its first line. Between
 * BeginGroup and EndGroup, drawing goes into a separate record, which is copied onto the current
 * page, or onto a fresh one if it overflowed. Header and footer entries store a format word and
 * are drawn again on each page.
 */
#include "pages.h"

#include "preview_surface.h"
#include "rounding.h"

#include <algorithm>
#include <stdexcept>

namespace {

// Format word layout: the low byte is the font size in points, bits 8-9 the alignment, these bits
// the style and rules, and bits 16 and up an x position in millimetres (XPos * 65536).
constexpr std::uint32_t format_bold = 0x400;
constexpr std::uint32_t format_underline = 0x800;
constexpr std::uint32_t format_italic = 0x1000;
constexpr std::uint32_t format_double_rule = 0x4000;
constexpr std::uint32_t format_single_rule = 0x8000;

// When round_to_int gives no value, the result is 0.
int rounded(double value)
{
    return round_to_int(value).value_or(0);
}

} // namespace

// Without metrics, text is measured with the system's fonts. Whether a printer is installed is
// read once here; UpdatePrinterMetrics can later turn it off if the printer fails.
TPages::TPages(QWidget *parent, std::shared_ptr<page_metrics> metrics)
    : QScrollArea(parent),
      fMetrics(metrics ? std::move(metrics) : std::make_shared<font_page_metrics>()),
      fPreviewSurface(new preview_surface(*this))
{
    resize(200, 150);
    setFocusPolicy(Qt::StrongFocus);
    setWidgetResizable(false);
    setAlignment(Qt::AlignCenter);
    setWidget(fPreviewSurface);
    if (parent)
        setBackgroundRole(parent->backgroundRole());
    fZoomTimer.setInterval(200);
    connect(&fZoomTimer, &QTimer::timeout, this, &TPages::ZoomAtCursor);
    fHasPrinterInstalled = current_printer().installed();
    UpdatePrinterMetrics();
}

TPages::~TPages()
{
    Clear();
}

QWidget *TPages::preview_surface_widget() const
{
    return fPreviewSurface;
}

// --- units ---

int TPages::MmToPxX(double mm) const
{
    // 25.4 mm per inch. Example at 600 ppi: 10 mm gives 236.2, so 236 px.
    return rounded(mm * fPrinterPxPerInch.x() / 25.4);
}
int TPages::MmToPxY(double mm) const
{
    return rounded(mm * fPrinterPxPerInch.y() / 25.4);
}
int TPages::PxToMmX(int px) const
{
    // Before any resolution is known the ppi is 0, and the result is 0 instead of a division by
    // zero.
    return fPrinterPxPerInch.x() > 0 ? rounded(px * 25.4 / fPrinterPxPerInch.x()) : 0;
}
int TPages::PxToMmY(int px) const
{
    return fPrinterPxPerInch.y() > 0 ? rounded(px * 25.4 / fPrinterPxPerInch.y()) : 0;
}

QRect TPages::mm_rect_to_px(int left, int top, int right, int bottom) const
{
    // From corner and size: QRect's right and bottom lie one pixel inside the edges, and a
    // painter fills and outlines a QRect up to right + 1 and bottom + 1.
    const QPoint top_left(MmToPxX(left), MmToPxY(top));
    // Each edge is converted on its own and the size is their difference, so rectangles that share
    // an edge in millimetres also share it in pixels. Example at 600 ppi: left 10, right 20 mm
    // give 236 and 472, width 236.
    return QRect(top_left, QSize(MmToPxX(right) - top_left.x(), MmToPxY(bottom) - top_left.y()));
}

// --- printer metrics ---

void TPages::UpdatePrinterMetrics()
{
    // Printer path when a printer can be asked and screen resolution is not forced; otherwise
    // screen resolution, with the sheet scaled from the printer or taken as A4.
    page_printer &printer = current_printer();
    if (!fForceScreenResolution && fHasPrinterInstalled) {
        try {
            fCurrentPrinter = printer.name();
            // Orientation is set before the geometry is read, so the reported sheet matches
            // fOrientation.
            if (printer.orientation() != fOrientation)
                printer.set_orientation(fOrientation);
            const printer_geometry g = printer.geometry();
            // A zero resolution or an empty sheet would break every conversion, so it is handled
            // like a failing printer.
            if (g.ppi_x <= 0 || g.ppi_y <= 0 || g.sheet.isEmpty())
                throw std::runtime_error("unusable printer geometry");
            fPrinterPxPerInch = QPoint(g.ppi_x, g.ppi_y);
            fPhysicalSizePx = QPoint(g.sheet.width(), g.sheet.height());
            fPhysicalOffsetPx = g.offset;
            // A 0.25 mm line in pixels: at 600 ppi, 5.9 rounds to 6.
            fDefaultLineWidth = rounded(g.ppi_y / 25.4 * 0.25);
            rand = QPoint(PxToMmX(g.offset.x()), PxToMmY(g.offset.y()));
            return;
        } catch (...) {
            // Any failure switches off the printer for this and every later update, and the screen
            // path below takes over.
            fHasPrinterInstalled = false;
        }
    }
    const int ppi = screen_ppi();
    bool sized = false;
    if (fHasPrinterInstalled) {
        try {
            const printer_geometry g = printer.geometry();
            if (g.ppi_x > 0 && g.ppi_y > 0) {
                // Per axis, printer pixels become screen pixels. Example: 4960 px at 600 ppi on a
                // 96 ppi screen gives 793.6, so 794.
                fPhysicalSizePx = QPoint(rounded(double(g.sheet.width()) * ppi / g.ppi_x),
                                         rounded(double(g.sheet.height()) * ppi / g.ppi_y));
                sized = true;
            }
        } catch (...) {
            fHasPrinterInstalled = false;
        }
    }
    // A4, 210 x 297 mm, written in tenths of a millimetre over 254 tenths per inch.
    if (!sized)
        fPhysicalSizePx = QPoint(mul_div(2100, ppi, 254), mul_div(2970, ppi, 254));
    // On screen, the unprintable offset is 6 mm on each axis.
    fPhysicalOffsetPx = QPoint(mul_div(60, ppi, 254), mul_div(60, ppi, 254));
    fPrinterPxPerInch = QPoint(ppi, ppi);
    fDefaultLineWidth = rounded(ppi / 25.4 * 0.3);
    // The portrait sizes computed here are swapped for landscape.
    if (fOrientation == QPageLayout::Landscape)
        fPhysicalSizePx = QPoint(fPhysicalSizePx.y(), fPhysicalSizePx.x());
}

QPageLayout::Orientation TPages::Orientation() const
{
    // Derived from the sheet rather than fOrientation; a square sheet counts as portrait.
    return fPhysicalSizePx.x() > fPhysicalSizePx.y() ? QPageLayout::Landscape
                                                     : QPageLayout::Portrait;
}

// --- canvas and font ---

page_font TPages::canvas_font() const
{
    page_font f = fFont;
    // 72 points per inch. Example: 12 pt at 600 ppi gives 100 px.
    f.pixel_size = rounded(f.size * double(fPrinterPxPerInch.y()) / 72.0);
    return f;
}

void TPages::OpenPageCanvas(page_record &record)
{
    fCanvasTarget = &record;
    fCanvas = std::make_unique<recording_canvas>(record);
    // Every record opened here begins with the font, pen and brush, so a replay starts from the
    // engine's state even part-way through a page.
    fCanvas->set_font(canvas_font());
    // The printer-to-screen pixel ratio, so the pen looks about one screen pixel wide: 600 / 96
    // gives 6.
    fCanvas->set_pen({.width = std::max(1, fPrinterPxPerInch.y() / std::max(1, screen_ppi())),
                      .color = fPenColor});
    fCanvas->set_brush(fBrushColor);
}

void TPages::CloseCanvas()
{
    // Only the recording canvas goes; the record stays in fPages or fGroupPage.
    fCanvas.reset();
    fCanvasTarget = nullptr;
}

void TPages::apply_font_to_canvas()
{
    if (fCanvas)
        fCanvas->set_font(canvas_font());
}

void TPages::setPageFont(const page_font &font)
{
    fFont = font;
    apply_font_to_canvas();
    // Setting this to 0 makes TextLineHeight measure the new font again.
    fLineHeight = 0;
}

int TPages::TextLineHeight()
{
    // 0 means not yet measured. Header and footer lines always use single spacing.
    if (fLineHeight == 0)
        fLineHeight = fMetrics->line_height(canvas_font());
    if (fInHeaderOrFooter)
        return fLineHeight;
    switch (fLineSpacing) {
    case lsOneAndHalf:
        // Example: 18 px becomes 27.
        return rounded(fLineHeight * 1.5);
    case lsDouble:
        return fLineHeight * 2;
    case lsSingle:
        break;
    }
    return fLineHeight;
}

int TPages::LineHeight()
{
    return PxToMmY(TextLineHeight());
}

// --- format word ---

std::uint32_t TPages::GetFormatWord() const
{
    // The size is clamped to 4..255 so it fits the low byte.
    std::uint32_t w = static_cast<std::uint32_t>(std::clamp(fFont.size, 4, 255));
    w |= static_cast<std::uint32_t>(fAlign) << 8;
    if (fFont.bold)
        w |= format_bold;
    if (fFont.underline)
        w |= format_underline;
    if (fFont.italic)
        w |= format_italic;
    return w;
}

void TPages::ApplyFormatWord(std::uint32_t format)
{
    page_font f = fFont;
    // Only the size, style bits and alignment are read back; the rule bits and the x position are
    // ignored here.
    f.size = static_cast<int>(format & 0xFF);
    f.bold = format & format_bold;
    f.underline = format & format_underline;
    f.italic = format & format_italic;
    // Unchanged settings keep the cached line height and add no font command.
    if (!(f == fFont))
        setPageFont(f);
    fAlign = static_cast<TTextAlign>((format >> 8) & 3);
}

TPages::text_state TPages::save_text_state() const
{
    // These are the settings that header and footer lines overwrite.
    return {GetFormatWord(), fFont.name, fAlign, fPageMarginsPx.left(), fPageMarginsPx.right()};
}

void TPages::restore_text_state(const text_state &state)
{
    ApplyFormatWord(state.format);
    if (fFont.name != state.font_name) {
        page_font f = fFont;
        f.name = state.font_name;
        setPageFont(f);
    }
    fAlign = state.align;
    fPageMarginsPx.setLeft(state.left);
    fPageMarginsPx.setRight(state.right);
}

// --- positions ---

int TPages::CurrentYPos() const
{
    // Pixels to millimetres through tenths: px * 254 / (10 * ppi). Example: 600 px at 600 ppi is
    // 25.4 mm.
    return mul_div(fCurrentYPos, 254, 10 * fPrinterPxPerInch.y());
}

void TPages::setCurrentYPos(int value)
{
    // The old position is tested: if it had already passed the sheet's bottom, a new page is
    // started before the new value is set.
    if (fCurrentYPos >= fPhysicalSizePx.y()) {
        require_open_page();
        StartNewPage();
    }
    fCurrentYPos = MmToPxY(value);
}

QMargins TPages::PageMargins() const
{
    return QMargins(PxToMmX(fPageMarginsPx.left()), PxToMmY(fPageMarginsPx.top()),
                    PxToMmX(fPageMarginsPx.right()), PxToMmY(fPageMarginsPx.bottom()));
}

void TPages::setPageMargins(const QMargins &margins)
{
    fPageMarginsPx = QMargins(MmToPxX(margins.left()), MmToPxY(margins.top()),
                              MmToPxX(margins.right()), MmToPxY(margins.bottom()));
    // Until the header is drawn, the position follows the top margin, so the first line starts at
    // the new margin.
    if (!fHeaderDone)
        fCurrentYPos = fPageMarginsPx.top();
}

QPoint TPages::PaperSize() const
{
    return QPoint(mul_div(fPhysicalSizePx.x(), 254, 10 * fPrinterPxPerInch.x()),
                  mul_div(fPhysicalSizePx.y(), 254, 10 * fPrinterPxPerInch.y()));
}

bool TPages::HasSpaceForLines(int Count)
{
    // The lines must end strictly above the limit. Group positions start at 0, so a group compares
    // them with its own vertical space.
    const int needed = Count * TextLineHeight() + fCurrentYPos;
    if (fGroupPage)
        return needed < fGroupVerticalSpace;
    // Example: sheet 7016 px, bottom margin 236, footer 150: the lines must end before 6630.
    return needed < fPhysicalSizePx.y() - fPageMarginsPx.bottom() - fFooterHeight;
}

// --- document flow ---

void TPages::Clear()
{
    // The canvas is closed before the records are freed.
    CloseCanvas();
    fGroupPage.reset();
    fPages.clear();
    fHeaderLines.clear();
    fFooterLines.clear();
    fColumns.clear();
    fColumnHeaderList.clear();
    SetTabStops({20});
}

void TPages::open_new_page()
{
    // The OnNewPage argument counts recorded pages from 1; fVirtualPageNum is counted separately
    // and callers may set it. Clearing both flags makes the next line draw the header and column
    // headers.
    fPages.push_back(std::make_unique<page_record>());
    fPages.back()->sheet = QSize(fPhysicalSizePx.x(), fPhysicalSizePx.y());
    OpenPageCanvas(*fPages.back());
    ++fVirtualPageNum;
    fCurrentYPos = fPageMarginsPx.top();
    fire(OnNewPage, this, static_cast<int>(fPages.size()));
    fHeaderDone = false;
    fColumnHeaderPrinted = false;
}

void TPages::BeginDoc()
{
    // The metrics are read before the 10 mm margins are converted, so the margins use the current
    // resolution.
    Clear();
    UpdatePrinterMetrics();
    fHangIndent = 0;
    fAlign = taLeft;
    fPageMarginsPx = QMargins(MmToPxX(10), MmToPxY(10), MmToPxX(10), MmToPxY(10));
    fVirtualPageNum = 0;
    fFooterHeight = 0;
    fFooterGap = 0;
    open_new_page();
    switch (fZoomStatus) {
    case zsPercent:
        setZoom(fZoom);
        break;
    case zsFit:
        setZoom(-2);
        break;
    case zsWidth:
        setZoom(-1);
        break;
    }
}

void TPages::EndDoc()
{
    // Ended already (or never begun): its last page is no empty page to drop.
    if (!fCanvas)
        return;
    // A group still open would otherwise be lost.
    EndGroup();
    // The last page's footer is drawn here, since no StartNewPage follows it.
    DrawPageFooter();
    CloseCanvas();
    // A header never drawn means nothing came after the last page break, so that trailing page is
    // dropped; a single page is always kept.
    if (fPages.size() > 1 && !fHeaderDone)
        fPages.pop_back();
    fCurrPreviewPage = 1;
    fire(OnPreviewPageChanged, this);
    PositionPreviewSurface();
    fPreviewSurface->update();
}

void TPages::require_open_page() const
{
    if (!fCanvas)
        throw std::runtime_error("no page is open for drawing");
}

void TPages::header_if_due()
{
    // Header and footer lines step lines too; they never draw a header themselves.
    if (!fInHeaderOrFooter && !fHeaderDone)
        DrawPageHeader();
}

void TPages::EnsureLine()
{
    // Header and footer lines are placed by their own code and never break the page.
    if (fInHeaderOrFooter)
        return;
    header_if_due();
    if (!HasSpaceForLines(1)) {
        StartNewPage();
        header_if_due(); // a page that received a group has its header already
    }
}

void TPages::NewLine()
{
    require_open_page();
    header_if_due();
    // No space check; EnsureLine does that.
    fCurrentYPos += TextLineHeight();
}

void TPages::NewLines(int count)
{
    require_open_page();
    // A count of 0 or less does nothing, but still requires an open page.
    if (count <= 0)
        return;
    header_if_due();
    fCurrentYPos += count * TextLineHeight();
}

void TPages::NewPage()
{
    if (fGroupPage)
        throw std::runtime_error("Cannot call NewPage within a group block.");
    require_open_page();
    header_if_due();
    StartNewPage();
}

void TPages::StartNewPage()
{
    // Taking the group out first lets the footer and the new page act on the last real page. Group
    // positions start at 0, so the group's height is the position reached inside it.
    std::unique_ptr<page_record> group = std::move(fGroupPage);
    int group_height = 0;
    if (group) {
        group_height = fCurrentYPos;
        // The footer goes onto the page where the group started; the group itself is not placed
        // there.
        OpenPageCanvas(*fPages.back());
    }
    DrawPageFooter();
    CloseCanvas();
    open_new_page();
    if (group) {
        // The header is drawn at once so the group lands below it. If the group holds its own
        // column headers, they are marked as printed so they do not appear twice.
        DrawPageHeader();
        if (fColumnsUsedInGroup) {
            if (fColumnHeaderInGroup)
                fColumnHeaderPrinted = true;
            else
                DrawColumnHeaders();
        }
        // The group is copied at its natural size below the header, and the position moves past
        // it.
        fCanvas->page(QRect(QPoint(0, fCurrentYPos), group->sheet), *group);
        fCurrentYPos += group_height;
    }
}

void TPages::DrawPageHeader()
{
    // Marked done even without header lines, so header_if_due does not try again on every line.
    fHeaderDone = true;
    if (fHeaderLines.empty())
        return;
    const text_state saved = save_text_state();
    fire(OnStartPageHeader, this);
    DrawHeaderFooterLines(fHeaderLines);
    fire(OnEndPageHeader, this);
    // Half an unspaced line of gap below the header.
    fCurrentYPos += fLineHeight / 2;
    restore_text_state(saved);
}

void TPages::DrawPageFooter()
{
    // With no canvas, as after EndDoc, no footer is drawn.
    if (fFooterLines.empty() || !fCanvas)
        return;
    const text_state saved = save_text_state();
    // Measured up from the bottom. Example: sheet 7016, gap 25, margin 236, footer 150 give y =
    // 6655.
    fCurrentYPos = fPhysicalSizePx.y() + fFooterGap - fPageMarginsPx.bottom() - fFooterHeight;
    fire(OnStartPageFooter, this);
    DrawHeaderFooterLines(fFooterLines);
    fire(OnEndPageFooter, this);
    restore_text_state(saved);
}

void TPages::DrawHeaderFooterLines(const std::vector<THdrFtrRec> &lines)
{
    struct flag_guard
    {
        bool &flag;
        // The destructor clears the flag on every exit from this method, including an exception.
        explicit flag_guard(bool &f) : flag(f) { flag = true; }
        ~flag_guard() { flag = false; }
    } guard(fInHeaderOrFooter);
    for (const THdrFtrRec &line : lines) {
        if (fFont.name != line.FontName) {
            page_font f = fFont;
            f.name = line.FontName;
            setPageFont(f);
        }
        // Each line uses the margins stored with it; the caller restores its own afterwards.
        fPageMarginsPx.setLeft(line.LeftMargin);
        fPageMarginsPx.setRight(line.RightMargin);
        DrawFormattedLine(line.text, line.Format);
    }
}

void TPages::add_header_footer(std::vector<THdrFtrRec> &list, const QString &text,
                               std::uint32_t extra)
{
    // The font name and margins in effect when the entry is added are stored with it.
    list.push_back(
        {text, GetFormatWord() + extra, fFont.name, fPageMarginsPx.left(), fPageMarginsPx.right()});
}

void TPages::add_footer_height(bool whole_line)
{
    // The first footer entry adds a quarter-line gap and a quarter line of height; the
    // TextLineHeight call fills the fLineHeight cache first. An ...At entry adds no line height.
    if (fFooterLines.empty()) {
        TextLineHeight();
        fFooterGap = fLineHeight / 4;
        fFooterHeight = fLineHeight / 4;
    }
    if (whole_line)
        fFooterHeight += TextLineHeight();
}

void TPages::AddLineToHeader(bool doubleline)
{
    add_header_footer(fHeaderLines, {}, doubleline ? format_double_rule : format_single_rule);
}

void TPages::AddTextToHeader(const QString &s)
{
    add_header_footer(fHeaderLines, s, 0);
}

void TPages::AddTextToHeaderAt(const QString &s, int XPos)
{
    add_header_footer(fHeaderLines, s, static_cast<std::uint32_t>(XPos) * 65536u);
}

void TPages::AddLineToFooter(bool doubleline)
{
    add_footer_height(true);
    add_header_footer(fFooterLines, {}, doubleline ? format_double_rule : format_single_rule);
}

void TPages::AddTextToFooter(const QString &s)
{
    add_footer_height(true);
    add_header_footer(fFooterLines, s, 0);
}

void TPages::AddTextToFooterAt(const QString &s, int XPos)
{
    add_footer_height(false);
    add_header_footer(fFooterLines, s, static_cast<std::uint32_t>(XPos) * 65536u);
}

void TPages::ClearHeaders()
{
    fHeaderLines.clear();
}
void TPages::ClearFooters()
{
    fFooterLines.clear();
}

void TPages::BeginGroup()
{
    // A group opens a canvas of its own: never after EndDoc.
    require_open_page();
    // Before the header is drawn no group opens, and drawing goes straight onto the page.
    if (!fHeaderDone)
        return;
    if (fGroupPage)
        throw std::runtime_error("Group already started!");
    // With no room, a new page is started and no group opens, so EndGroup will find none.
    if (!HasSpaceForLines(2)) {
        StartNewPage();
        return;
    }
    // The room left down to the footer; HasSpaceForLines compares group positions with it, so an
    // overflowing group reaches StartNewPage, which moves it.
    fGroupVerticalSpace =
        fPhysicalSizePx.y() - fCurrentYPos - fPageMarginsPx.bottom() - fFooterHeight;
    fColumnsUsedInGroup = false;
    fColumnHeaderInGroup = false;
    CloseCanvas();
    fGroupPage = std::make_unique<page_record>();
    fGroupPage->sheet = QSize(fPhysicalSizePx.x(), fGroupVerticalSpace + fPhysicalOffsetPx.y());
    OpenPageCanvas(*fGroupPage);
    // Saved so EndGroup can place the group at this page position.
    fGroupVerticalPos = fCurrentYPos;
    fCurrentYPos = 0;
}

void TPages::EndGroup()
{
    if (!fGroupPage)
        return;
    // The group fitted: it is copied back at the saved position, and the position becomes the
    // saved one plus the height used inside the group.
    const std::unique_ptr<page_record> group = std::move(fGroupPage);
    OpenPageCanvas(*fPages.back());
    fCanvas->page(QRect(QPoint(0, fGroupVerticalPos), group->sheet), *group);
    fCurrentYPos += fGroupVerticalPos;
}
