#pragma once

#include "control_events.h"
#include "page_canvas.h"
#include "page_printer.h"
#include "page_record.h"

#include <QMargins>
#include <QPageLayout>
#include <QPoint>
#include <QRect>
#include <QScrollArea>
#include <QStringList>
#include <QTimer>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class preview_surface;

enum TLineSpacing
{
    lsSingle,
    lsOneAndHalf,
    lsDouble
};
enum TColAlign
{
    caLeft,
    caRight,
    caCurrency
};
enum TZoomStatus
{
    zsPercent,
    zsFit,
    zsWidth
};

struct TColRec
{
    int ColLeft = 0; // millimetres
    int ColRight = 0;
    TColAlign ColAlign = caLeft;
};

using TNewPageEvent = std::function<void(QObject *sender, int PageNumber)>;
using TZoomChangedEvent = std::function<void(QObject *sender, int Zoom, TZoomStatus ZoomStatus)>;

// A document laid out as pages in millimetres, shown as a zoomable preview of one page and
// printed. Build it with BeginDoc, drawing operations and EndDoc; the engine keeps a current
// position, starts new pages by itself and draws page headers and footers.
//
// Drawing goes into the engine's own recording of each page (page_record), in the printer's
// device pixels ("page pixels"); the preview and the printer replay it. Text is measured
// through page_metrics, which tests replace.
class TPages : public QScrollArea
{
    Q_OBJECT
    Q_PROPERTY(int Zoom READ Zoom WRITE setZoom)
    Q_PROPERTY(bool ForceScreenResolution READ ForceScreenResolution WRITE setForceScreenResolution)
    Q_PROPERTY(bool NegsToParenthesesInCurrCols MEMBER fNegsToParenthesesInCurrCols)
    Q_PROPERTY(int HangIndent MEMBER fHangIndent)

public:
    // In the class: the panels' alignment has a taCenter of its own.
    enum TTextAlign
    {
        taLeft,
        taRight,
        taCenter,
        taJustified
    };

    explicit TPages(QWidget *parent = nullptr, std::shared_ptr<page_metrics> metrics = nullptr);
    ~TPages() override;

    // --- document and page flow (millimetres) ---
    void BeginDoc();
    void EndDoc();
    void Clear();
    void NewLine();
    void NewLines(int count);
    void NewPage();
    bool HasSpaceForLines(int Count);
    void BeginGroup();
    void EndGroup();
    void AddLineToHeader(bool doubleline);
    void AddTextToHeader(const QString &s);
    void AddTextToHeaderAt(const QString &s, int XPos);
    void AddLineToFooter(bool doubleline);
    void AddTextToFooter(const QString &s);
    void AddTextToFooterAt(const QString &s, int XPos);
    void ClearHeaders();
    void ClearFooters();

    // --- text, tab stops, columns and shapes ---
    void DrawText(const QString &s);
    void DrawTextAt(const QString &s, int XPos);
    void DrawAngledTextAt(const QString &s, int XPos, int Angle);
    void DrawLine(bool doubleline);
    void DrawDashedLine();
    void DrawBox(int left, int top, int right, int bottom);
    void DrawBoxFilled(int left, int top, int right, int bottom, QColor Color);
    int DrawBMP(const QRect &rec, const QImage &bmp); // rec: left, top, right, bottom in mm
    void DrawArrow(QPoint Point1, QPoint Point2, int HeadSize, bool SolidHead);
    void SetTabStops(const std::vector<int> &values);
    void AddColumn(int left, int right, TColAlign align);
    TColRec GetColumnInfo(int index) const;
    int ColumnCount() const { return static_cast<int>(fColumns.size()); }
    void AddColumnHeaders(const QStringList &texts);
    void DrawTextAcrossCols(const QStringList &texts);
    void DrawLinesInCurrencyCols(bool doublelines);
    void ColumnHeadersNeeded() { fColumnHeaderPrinted = false; }
    void ClearColumns();
    void ClearColumnHeaders();

    // --- properties ---
    TLineSpacing LineSpacing() const { return fLineSpacing; }
    void setLineSpacing(TLineSpacing value) { fLineSpacing = value; }
    QPageLayout::Orientation Orientation() const;
    void setOrientation(QPageLayout::Orientation value) { fOrientation = value; }
    bool ForceScreenResolution() const { return fForceScreenResolution; }
    void setForceScreenResolution(bool value) { fForceScreenResolution = value; }
    TTextAlign TextAlign() const { return fAlign; }
    void setTextAlign(TTextAlign value) { fAlign = value; }
    int HangIndent() const { return fHangIndent; }
    void setHangIndent(int value) { fHangIndent = value; }
    bool NegsToParenthesesInCurrCols() const { return fNegsToParenthesesInCurrCols; }
    void setNegsToParenthesesInCurrCols(bool value) { fNegsToParenthesesInCurrCols = value; }
    // The text font; its size in points.
    const page_font &PageFont() const { return fFont; }
    void setPageFont(const page_font &font);

    page_canvas *Canvas() const { return fCanvas.get(); }
    int CurrentYPos() const;
    void setCurrentYPos(int value);
    int LineHeight();
    QString PrinterName() const { return fCurrentPrinter; }
    QMargins PageMargins() const; // mm
    void setPageMargins(const QMargins &margins);
    QPoint PaperSize() const;
    QPoint PrinterPxPerInch() const { return fPrinterPxPerInch; }
    int VirtualPageNum() const { return fVirtualPageNum; }
    void setVirtualPageNum(int value) { fVirtualPageNum = value; }
    // The printer's unprintable offsets in millimetres.
    QPoint rand;

    // The recorded pages; page n is entry n - 1.
    const std::vector<std::unique_ptr<page_record>> &pages() const { return fPages; }

    // --- preview and printing ---
    int Zoom() const { return fZoom; }
    void setZoom(int value);
    TZoomStatus ZoomStatus() const { return fZoomStatus; }
    int Page() const { return fCurrPreviewPage; }
    void setPage(int value);
    int PageCount() const { return static_cast<int>(fPages.size()); }
    void PrintPages(int PrintFrom, int PrintTo);
    // One step of the repeated zoom while a mouse button is held (the zoom timer's tick).
    void ZoomAtCursor();
    QTimer &zoom_timer() { return fZoomTimer; }
    QWidget *preview_surface_widget() const;

    // --- events ---
    TNewPageEvent OnNewPage;
    TNotifyEvent OnStartPageHeader, OnEndPageHeader, OnStartPageFooter, OnEndPageFooter;
    TNotifyEvent OnStartColumnHeader, OnEndColumnHeader;
    TZoomChangedEvent OnZoomChanged;
    TNotifyEvent OnPreviewPageChanged;
    // When assigned, a mouse-down on the engine does not zoom.
    TMouseEvent OnMouseDown;

    // Page pixels from millimetres and back.
    int MmToPxX(double mm) const;
    int MmToPxY(double mm) const;
    int PxToMmX(int px) const;
    int PxToMmY(int px) const;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    friend class preview_surface;

    struct THdrFtrRec
    {
        QString text;
        std::uint32_t Format;
        QString FontName;
        int LeftMargin;
        int RightMargin;
    };
    struct column
    {
        int left;
        int right;
        TColAlign align;
    };
    struct column_header_line
    {
        QStringList texts;
        std::uint32_t format;
    };
    struct text_state
    {
        std::uint32_t format;
        QString font_name;
        TTextAlign align;
        int left;
        int right;
    };

    // page model
    void UpdatePrinterMetrics();
    void OpenPageCanvas(page_record &record);
    void CloseCanvas();
    void apply_font_to_canvas();
    int TextLineHeight();
    page_font canvas_font() const;
    // The page pixels of millimetres from the left and top edge up to the right and bottom edge.
    QRect mm_rect_to_px(int left, int top, int right, int bottom) const;
    // Drawing needs the canvas of a page (or group) between BeginDoc and EndDoc.
    void require_open_page() const;
    void EnsureLine();
    void header_if_due();
    void StartNewPage();
    void open_new_page();
    void DrawPageHeader();
    void DrawPageFooter();
    void DrawHeaderFooterLines(const std::vector<THdrFtrRec> &lines);
    void add_header_footer(std::vector<THdrFtrRec> &list, const QString &text, std::uint32_t extra);
    void add_footer_height(bool whole_line);
    std::uint32_t GetFormatWord() const;
    void ApplyFormatWord(std::uint32_t format);
    text_state save_text_state() const;
    void restore_text_state(const text_state &state);
    int text_left() const { return fPageMarginsPx.left(); }
    int text_right() const { return fPhysicalSizePx.x() - fPageMarginsPx.right(); }

    // text
    int text_width(const QString &s);
    void fit_text_to_width(QString &s, QString &rest, int width);
    void DrawFormattedLine(QString text, std::uint32_t format);
    void DrawParagraph(const QString &text);
    void DrawTabbedLine(QString s, QString &rest, int right, int x);
    void DrawAlignedParagraph(QString text);
    QString with_page_number(QString s) const;
    int rule_pen_width(bool with_bold) const;
    void DrawRule(int x1, int x2, bool doubleline);
    void DrawColumnHeaders();
    void column_headers_if_due();
    void draw_across_columns(const QStringList &texts);

    // preview
    int screen_ppi() const;
    int PageToScreenX(int px) const;
    int PageToScreenY(int px) const;
    void PositionPreviewSurface();
    void PaintPreview(QPainter &painter, const QRect &client);
    void ZoomAtPoint(QPoint at, bool zoom_in);
    void GoToPreviewPage(int page, int vertical_position);
    void reapply_zoom_mode();

    std::shared_ptr<page_metrics> fMetrics;
    preview_surface *fPreviewSurface;
    std::unique_ptr<page_canvas> fCanvas;
    page_record *fCanvasTarget = nullptr;
    std::unique_ptr<page_record> fGroupPage;
    std::vector<std::unique_ptr<page_record>> fPages;
    std::vector<THdrFtrRec> fHeaderLines, fFooterLines;
    std::vector<column> fColumns;
    std::vector<column_header_line> fColumnHeaderList;
    QTimer fZoomTimer;
    std::array<int, 20> fTab{};
    int fTabCount = 0;
    QString fCurrentPrinter;
    QPageLayout::Orientation fOrientation = QPageLayout::Portrait;
    int fDefaultLineWidth = 0;
    int fVirtualPageNum = 0;
    int fCurrPreviewPage = 0;
    bool fZoomIn = false;
    int fLineHeight = 0;
    TLineSpacing fLineSpacing = lsSingle;
    int fCurrentYPos = 0;
    int fHangIndent = 0;
    TTextAlign fAlign = taLeft;
    QMargins fPageMarginsPx; // widths from the sheet's edges, page pixels
    bool fHasPrinterInstalled = false;
    QPoint fPrinterPxPerInch;
    QPoint fPhysicalSizePx;
    QPoint fPhysicalOffsetPx;
    int fZoom = 100;
    TZoomStatus fZoomStatus = zsPercent;
    bool fNegsToParenthesesInCurrCols = false;
    bool fForceScreenResolution = false;
    bool fHeaderDone = false;
    int fFooterHeight = 0;
    int fFooterGap = 0;
    bool fInHeaderOrFooter = false;
    bool fColumnHeaderPrinted = false;
    bool fColumnHeaderInGroup = false;
    bool fColumnsUsedInGroup = false;
    int fGroupVerticalSpace = 0;
    int fGroupVerticalPos = 0;
    page_font fFont;
    QColor fPenColor = Qt::black;
    QColor fBrushColor = Qt::white;
    bool fShown = false; // the preview exists on screen: zoom values are computed
};
