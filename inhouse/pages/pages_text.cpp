/*
 * Lays text and simple graphics onto the current page in printer pixels, from positions given in
 * millimetres. Text comes in as lines split at CR, LF or CR LF, each with a format word: when the
 * high 16 bits are set they give an x position, and either of two rule bits draws a rule in place
 * of the text. Paragraphs are word-wrapped by fit_text_to_width, which hands back the overflow as
 * rest; DrawTabbedLine moves segments to tab stops and justifies every line of a paragraph except
 * the last. Tables use columns added left to right plus optional header lines, which print before
 * the first row drawn after they are added.
 */
#include "pages.h"

#include "rounding.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// Format-word bits tested in DrawFormattedLine: a line with either bit set is drawn as a rule and
// its text is dropped, and single wins when both are set.
constexpr std::uint32_t format_double_rule = 0x4000;
constexpr std::uint32_t format_single_rule = 0x8000;
// Replaced case-insensitively, first occurrence only, by fVirtualPageNum.
const QString page_number_tag = QStringLiteral("<<pagenumber>>");

// Strips trailing spaces and tabs from incoming lines; trim_trailing_spaces keeps tabs and is used
// on wrapped pieces.
QString trim_trailing_blanks(QString s)
{
    while (!s.isEmpty() && (s.back() == QLatin1Char(' ') || s.back() == QLatin1Char('\t')))
        s.chop(1);
    return s;
}

QString trim_trailing_spaces(QString s)
{
    while (!s.isEmpty() && s.back() == QLatin1Char(' '))
        s.chop(1);
    return s;
}

// Lines at CR, LF and CR LF; a break at the very end starts no further line.
QStringList split_lines(const QString &s)
{
    QStringList lines;
    QString current;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines.push_back(current);
            current.clear();
            if (c == QLatin1Char('\r') && i + 1 < s.size() && s[i + 1] == QLatin1Char('\n'))
                ++i;
        } else {
            current += c;
        }
    }
    // Example: a CR LF b LF gives the lines a and b; a LF LF b gives a, an empty line and b; an
    // empty string gives no lines.
    if (!current.isEmpty())
        lines.push_back(current);
    return lines;
}

// Example: -12.50 becomes (12.50); any other string is returned unchanged.
QString negative_to_parentheses(const QString &s)
{
    return s.startsWith(QLatin1Char('-')) ? QLatin1Char('(') + s.mid(1) + QLatin1Char(')') : s;
}

int rounded_px(double value)
{
    return round_to_int(value).value_or(0);
}

} // namespace

int TPages::text_width(const QString &s)
{
    return fMetrics->text_width(canvas_font(), s);
}

QString TPages::with_page_number(QString s) const
{
    const qsizetype at = s.indexOf(page_number_tag, 0, Qt::CaseInsensitive);
    if (at >= 0)
        s.replace(at, page_number_tag.size(), QString::number(fVirtualPageNum));
    return s;
}

// Cuts s to what fits in width pixels and puts the remainder in rest. The break goes just after
// the last blank (any code up to 32) inside the fitting part; with no blank, the word is split
// where the fit ends. Example: "hello world foo" with 8 characters fitting is cut after the space
// at index 5, leaving s "hello" and rest "world foo". Leading spaces of rest are skipped, but its
// last character is always kept.
void TPages::fit_text_to_width(QString &s, QString &rest, int width)
{
    rest.clear();
    if (s.isEmpty())
        return;
    int n = fMetrics->fit_count(canvas_font(), s, width);
    // Everything fits, so rest stays empty, which ends the caller's loop.
    if (n >= s.size())
        return;
    // At least one character per line, so that every paragraph ends.
    n = std::max(n, 1);
    int cut = n;
    for (int i = n; i >= 1; --i)
        if (s[i - 1].unicode() <= 32) {
            cut = i;
            break;
        }
    qsizetype start = cut;
    while (start < s.size() - 1 && s[start] == QLatin1Char(' '))
        ++start;
    rest = s.mid(start);
    s = trim_trailing_spaces(s.left(cut));
}

void TPages::DrawFormattedLine(QString text, std::uint32_t format)
{
    text = with_page_number(trim_trailing_blanks(text));
    // A zero format word applies nothing, so lines from DrawText keep whatever format is current.
    if (format != 0)
        ApplyFormatWord(format);
    if (format & format_single_rule) {
        EnsureLine();
        DrawRule(text_left(), text_right(), false);
        NewLine();
    } else if (format & format_double_rule) {
        EnsureLine();
        DrawRule(text_left(), text_right(), true);
        NewLine();
    } else if (text.isEmpty()) {
        NewLine();
    } else if (format < 65536) {
        if (fAlign == taRight || fAlign == taCenter)
            DrawAlignedParagraph(text);
        else
            DrawParagraph(text);
    } else {
        DrawTextAt(text, static_cast<int>(format >> 16));
    }
}

void TPages::DrawParagraph(const QString &text)
{
    const int h = MmToPxX(fHangIndent);
    QString s = text;
    QString rest;
    for (bool first = true;; first = false) {
        EnsureLine();
        const int left = text_left();
        const int right = text_right();
        int x = left;
        if (first && h < 0)
            x -= h;
        else if (!first && h > 0 && h < right - left)
            x += h;
        // The wrapping width shrinks with the indent; rest carries the overflow, and
        // DrawTabbedLine may add to it.
        fit_text_to_width(s, rest, right - x);
        DrawTabbedLine(s, rest, right, x);
        if (rest.isEmpty())
            break;
        s = rest;
        NewLine();
    }
    NewLine();
}

// Draws one line of a paragraph from x. Each tab's text goes to the first tab stop past the text
// before it plus a space, and overflow after tabs is put in front of rest for the next line.
void TPages::DrawTabbedLine(QString s, QString &rest, int right, int x)
{
    QString tail;
    int available = right - x;
    const int y = fCurrentYPos;
    while (s.contains(QLatin1Char('\t'))) {
        const qsizetype tab = s.indexOf(QLatin1Char('\t'));
        const QString after = s.mid(tab + 1);
        // tail holds text not yet drawn: the part after this tab, then whatever did not fit after
        // the previous stop.
        tail = tail.isEmpty() ? after : after + QLatin1Char(' ') + tail;
        s = s.left(tab) + QLatin1Char(' ');
        const int w = text_width(s);
        const int *stop = std::find_if(fTab.begin(), fTab.end(), [&](int t) { return t > x + w; });
        // When no stop is left, or the stop lies within 5 pixels of the right edge, the tab's text
        // goes to the next line with the rest, and only the segment before it is drawn here.
        if (stop == fTab.end() || *stop >= right - 5) {
            s.chop(1);
            break;
        }
        fCanvas->text(x, y, s);
        x = *stop;
        available = right - x;
        s = tail;
        fit_text_to_width(s, tail, available);
    }
    if (!tail.isEmpty())
        rest = rest.isEmpty() ? tail : tail + QLatin1Char(' ') + rest;
    const qsizetype blanks = s.count(QLatin1Char(' '));
    // Only lines that wrap and contain blanks are justified, with the gap shared among the blanks.
    // Example: 1000 pixels available, text 940 wide and 4 blanks give 15 extra pixels per blank. A
    // paragraph's last line and left-aligned text keep normal spacing.
    if (fAlign == taLeft || rest.isEmpty() || blanks == 0) {
        fCanvas->text(x, y, s);
        return;
    }
    fCanvas->set_word_spacing(available - text_width(s), static_cast<int>(blanks));
    fCanvas->text(x, y, s);
    // Reset so that later text is not spread.
    fCanvas->set_word_spacing(0, 0);
}

void TPages::DrawAlignedParagraph(QString text)
{
    // Right-aligned and centred lines have no tab stops, so each tab counts as four spaces.
    text.replace(QLatin1Char('\t'), QStringLiteral("    "));
    QString rest;
    for (;;) {
        const int left = text_left();
        const int right = text_right();
        fit_text_to_width(text, rest, right - left);
        const int w = text_width(text);
        // Example: with left 100, right 1100 and text 400 wide, centred text starts at 400 and
        // right-aligned text at 699.
        const int x = fAlign == taRight ? right - w - 1 : left + (right - left - w) / 2;
        EnsureLine();
        fCanvas->text(x, fCurrentYPos, text);
        if (rest.isEmpty())
            break;
        text = rest;
        NewLine();
    }
    NewLine();
}

void TPages::DrawText(const QString &s)
{
    require_open_page();
    EnsureLine();
    // An empty string still produces one blank line.
    if (s.isEmpty()) {
        NewLine();
        return;
    }
    for (const QString &line : split_lines(s))
        DrawFormattedLine(line, 0);
}

void TPages::DrawTextAt(const QString &s, int XPos)
{
    require_open_page();
    if (s.isEmpty())
        return;
    EnsureLine();
    int x = MmToPxX(XPos);
    const QString text = with_page_number(s);
    const int w = text_width(text);
    // XPos is the anchor in mm: right alignment ends the text one pixel left of it, and centring
    // puts the text's middle there. No NewLine follows, so several calls can share one line.
    if (fAlign == taRight)
        x = x - w - 1;
    else if (fAlign == taCenter)
        x = x - w / 2 - 1;
    fCanvas->text(x, fCurrentYPos, text);
}

void TPages::DrawAngledTextAt(const QString &s, int XPos, int Angle)
{
    require_open_page();
    if (s.isEmpty())
        return;
    EnsureLine();
    page_font rotated = canvas_font();
    // The angle comes in degrees and is stored in tenths; the upright font is restored so that
    // later text is not rotated. The page-number tag and alignment are not applied here.
    rotated.angle_tenths = Angle * 10;
    fCanvas->set_font(rotated);
    fCanvas->text(MmToPxX(XPos), fCurrentYPos, s);
    fCanvas->set_font(canvas_font());
}

int TPages::rule_pen_width(bool with_bold) const
{
    // Rules thicken with the font: fDefaultLineWidth × size / 8, so 2 at size 12 gives 3, and bold
    // adds 1 when with_bold is set.
    return mul_div(fDefaultLineWidth, fFont.size, 8) + (with_bold && fFont.bold ? 1 : 0);
}

void TPages::DrawRule(int x1, int x2, bool doubleline)
{
    const int p = rule_pen_width(true);
    const int lh = TextLineHeight();
    fCanvas->set_pen({.width = p, .color = fPenColor});
    if (doubleline) {
        // Rules are centred in the line. With line height 40 and pen width 3, the double rule lies
        // 17 and 23 pixels below the line top, and the single rule 19.
        const int y = fCurrentYPos + lh / 2 - p;
        fCanvas->line(QPoint(x1, y), QPoint(x2, y));
        fCanvas->line(QPoint(x1, y + 2 * p), QPoint(x2, y + 2 * p));
    } else {
        const int y = fCurrentYPos + lh / 2 - p / 2;
        fCanvas->line(QPoint(x1, y), QPoint(x2, y));
    }
}

void TPages::DrawLine(bool doubleline)
{
    require_open_page();
    header_if_due();
    DrawRule(text_left(), text_right(), doubleline);
    NewLine();
}

void TPages::DrawDashedLine()
{
    require_open_page();
    header_if_due();
    // A single rule in dashes of 2 mm and gaps of 1 mm, the same on paper at any resolution.
    const int p = rule_pen_width(true);
    // Example: at 600 ppi there are about 23.6 pixels per mm, giving dashes of 47.2 and gaps of
    // 23.6 pixels.
    const double px_per_mm = fPrinterPxPerInch.x() / 25.4;
    fCanvas->set_pen({.width = p, .color = fPenColor, .dash = 2 * px_per_mm, .gap = 1 * px_per_mm});
    const int y = fCurrentYPos + TextLineHeight() / 2 - p / 2;
    fCanvas->line(QPoint(text_left(), y), QPoint(text_right(), y));
    // Back to a solid pen for later drawing.
    fCanvas->set_pen({.width = p, .color = fPenColor});
    NewLine();
}

void TPages::DrawBox(int left, int top, int right, int bottom)
{
    require_open_page();
    header_if_due();
    const QPoint tl(MmToPxX(left), MmToPxY(top));
    const QPoint br(MmToPxX(right), MmToPxY(bottom));
    fCanvas->set_pen({.width = rule_pen_width(true), .color = fPenColor});
    // Outline only, drawn as four lines, so the current brush does not fill it; DrawBoxFilled is
    // the filled form.
    fCanvas->line(tl, QPoint(br.x(), tl.y()));
    fCanvas->line(QPoint(br.x(), tl.y()), br);
    fCanvas->line(br, QPoint(tl.x(), br.y()));
    fCanvas->line(QPoint(tl.x(), br.y()), tl);
}

void TPages::DrawBoxFilled(int left, int top, int right, int bottom, QColor Color)
{
    require_open_page();
    header_if_due();
    fCanvas->set_pen({.width = rule_pen_width(true), .color = fPenColor});
    // The fill colour applies to this box only; the brush then goes back to fBrushColor.
    fCanvas->set_brush(Color);
    fCanvas->rectangle(mm_rect_to_px(left, top, right, bottom));
    fCanvas->set_brush(fBrushColor);
}

int TPages::DrawBMP(const QRect &rec, const QImage &bmp)
{
    require_open_page();
    header_if_due();
    if (bmp.isNull())
        throw std::runtime_error("the picture is empty");
    fCanvas->image(mm_rect_to_px(rec.left(), rec.top(), rec.right(), rec.bottom()),
                   bmp.convertToFormat(QImage::Format_ARGB32));
    return 1;
}

void TPages::DrawArrow(QPoint Point1, QPoint Point2, int HeadSize, bool SolidHead)
{
    require_open_page();
    header_if_due();
    const QPoint p1(MmToPxX(Point1.x()), MmToPxY(Point1.y()));
    const QPoint p2(MmToPxX(Point2.x()), MmToPxY(Point2.y()));
    // Head length is in mm along X, with a negative value treated as 0.
    const int s = MmToPxX(std::max(HeadSize, 0));
    fCanvas->set_pen({.width = rule_pen_width(false), .color = fPenColor});
    fCanvas->line(p1, p2);
    const double dx = p2.x() - p1.x();
    const double dy = p2.y() - p1.y();
    const double length = std::hypot(dx, dy);
    if (length == 0)
        throw std::domain_error("An arrow needs two different points.");
    // u runs along the arrow and n at right angles to it. Example: p1 (0,0), p2 (100,0) and s 10
    // give base (90,0) and a head triangle (100,0), (90,−10), (90,10), 20 pixels wide.
    const double ux = dx / length, uy = dy / length;
    const double nx = dy / length, ny = -dx / length;
    const QPoint base = p2 - QPoint(rounded_px(s * ux), rounded_px(s * uy));
    const QPoint side(rounded_px(s * nx), rounded_px(s * ny));
    // A solid head is filled in the pen colour; otherwise the current brush fills it.
    if (SolidHead)
        fCanvas->set_brush(fPenColor);
    fCanvas->polygon(QPolygon({p2, base + side, base - side}));
    if (SolidHead)
        fCanvas->set_brush(fBrushColor);
}

void TPages::SetTabStops(const std::vector<int> &values)
{
    fTab.fill(0);
    // Takes up to 20 values in mm; trailing zeros do not count.
    int count = std::min<int>(static_cast<int>(values.size()), 20);
    while (count > 0 && values[count - 1] == 0)
        --count;
    fTabCount = count;
    // Two or more stops are taken as given; the first must be above 0 and each must be above the
    // one before, or an exception is thrown.
    if (count > 1) {
        if (values[0] <= 0)
            throw std::runtime_error("Tabs stops must be greater than 0.");
        for (int i = 0; i < count; ++i) {
            if (i > 0 && values[i] <= values[i - 1])
                throw std::runtime_error("Tabs stops must be in ascending order");
            fTab[i] = MmToPxX(values[i]);
        }
        return;
    }
    // One value sets a regular grid at that spacing, and no value sets a 20 mm grid: {15} gives
    // stops at 15, 30, …, 300 mm. This case always sets twenty stops.
    const int grid = count == 1 ? values[0] : 20;
    for (int i = 0; i < 20; ++i)
        fTab[i] = MmToPxX(double(i + 1) * grid);
    fTabCount = 20;
}

void TPages::AddColumn(int left, int right, TColAlign align)
{
    const int l = MmToPxX(left);
    // Columns must be added left to right; a column may start exactly where the previous one ends.
    if (!fColumns.empty() && l < fColumns.back().right)
        throw std::runtime_error("Columns overlap!");
    fColumns.push_back({l, MmToPxX(right), align});
}

TColRec TPages::GetColumnInfo(int index) const
{
    if (index < 0 || index >= ColumnCount())
        throw std::out_of_range("GetColumnInfo: index out of range");
    const column &c = fColumns[index];
    return {PxToMmX(c.left), PxToMmX(c.right), c.align};
}

void TPages::AddColumnHeaders(const QStringList &texts)
{
    // A header line keeps at most 20 texts, and the current format word is captured so the header
    // is redrawn in that format later. Clearing fColumnHeaderPrinted makes the headers print
    // before the next row.
    fColumnHeaderList.push_back({texts.mid(0, 20), GetFormatWord()});
    fColumnHeaderPrinted = false;
}

void TPages::ClearColumns()
{
    // Headers belong to the columns and are cleared with them.
    fColumns.clear();
    fColumnHeaderList.clear();
}

void TPages::ClearColumnHeaders()
{
    fColumnHeaderList.clear();
}

void TPages::DrawColumnHeaders()
{
    if (fColumnHeaderList.empty() || fColumns.empty())
        return;
    EnsureLine();
    fColumnHeaderPrinted = true;
    // Header lines may change font and alignment through their formats, so both are restored
    // afterwards.
    const page_font saved_font = fFont;
    const TTextAlign saved_align = fAlign;
    fire(OnStartColumnHeader, this);
    for (const column_header_line &line : fColumnHeaderList) {
        ApplyFormatWord(line.format);
        draw_across_columns(line.texts);
    }
    fire(OnEndColumnHeader, this);
    // A third of a line of space separates the headers from the rows.
    fCurrentYPos += fLineHeight / 3;
    if (!(fFont == saved_font))
        setPageFont(saved_font);
    fAlign = saved_align;
    if (fGroupPage)
        fColumnHeaderInGroup = true;
}

void TPages::column_headers_if_due()
{
    if (!fColumnHeaderList.empty() && !fColumnHeaderPrinted) {
        // Room for the headers plus two lines, so that headers are not left at a page end without
        // rows under them. Example: 2 header lines need space for 4.
        if (!HasSpaceForLines(static_cast<int>(fColumnHeaderList.size()) + 2))
            StartNewPage();
        DrawColumnHeaders();
    }
    if (fGroupPage)
        fColumnsUsedInGroup = true;
}

void TPages::DrawTextAcrossCols(const QStringList &texts)
{
    require_open_page();
    EnsureLine();
    column_headers_if_due();
    draw_across_columns(texts);
}

void TPages::draw_across_columns(const QStringList &texts)
{
    EnsureLine();
    const int lh = TextLineHeight();
    const int y = fCurrentYPos;
    // Texts are drawn right to left so that each column knows where the column to its right
    // begins. Left-aligned text may run past its own right edge up to that point; the rightmost
    // column may run up to the right margin.
    int next = fPhysicalSizePx.x() - fPageMarginsPx.right();
    for (qsizetype i = texts.size() - 1; i >= 0; --i) {
        // Texts beyond the last column and empty texts are skipped and leave next unchanged.
        if (i >= ColumnCount() || texts[i].isEmpty())
            continue;
        const column &c = fColumns[i];
        QString s = texts[i];
        if (c.align == caCurrency && fNegsToParenthesesInCurrCols)
            s = negative_to_parentheses(s);
        const int w = text_width(s);
        if (c.align == caLeft) {
            fCanvas->text(c.left, y, s, QRect(QPoint(c.left, y), QPoint(next - 1, y + lh - 1)));
        } else if (c.align == caCurrency && s.endsWith(QLatin1Char(')'))) {
            const int paren = text_width(QStringLiteral(")"));
            fCanvas->text(c.right - w + paren - 1, y, s,
                          QRect(QPoint(c.left, y), QPoint(c.right + paren - 1, y + lh - 1)));
        } else {
            // Right and other alignments end one pixel inside the column's right edge and are
            // clipped to the column.
            fCanvas->text(c.right - w - 1, y, s,
                          QRect(QPoint(c.left, y), QPoint(c.right - 1, y + lh - 1)));
        }
        next = c.left;
    }
    NewLine();
}

void TPages::DrawLinesInCurrencyCols(bool doublelines)
{
    require_open_page();
    EnsureLine();
    column_headers_if_due();
    for (const column &c : fColumns)
        if (c.align == caCurrency)
            DrawRule(c.left, c.right, doublelines);
    NewLine();
}
