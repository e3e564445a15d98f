/*
 * Measures page text with QFontMetrics on the page font converted by to_qfont: widths, the longest
 * prefix that fits a width, and line height including leading.
 */
#include "page_canvas.h"
#include "painter_canvas.h"

#include <QFont>
#include <QFontMetrics>

int font_page_metrics::text_width(const page_font &font, const QString &s)
{
    return QFontMetrics(to_qfont(font)).horizontalAdvance(s);
}

int font_page_metrics::fit_count(const page_font &font, const QString &s, int width)
{
    const QFontMetrics metrics(to_qfont(font));
    // The widths of the leading parts grow with their length: search the longest that fits.
    int lo = 0;
    int hi = static_cast<int>(s.size());
    while (lo < hi) {
        // Rounding up makes lo move on each pass. Example: "abc" where two characters fit: mid 2
        // fits (lo 2), mid 3 does not (hi 2), result 2.
        const int mid = (lo + hi + 1) / 2;
        if (metrics.horizontalAdvance(s.left(mid)) <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

int font_page_metrics::line_height(const page_font &font)
{
    const QFontMetrics metrics(to_qfont(font));
    return metrics.height() + metrics.leading();
}
