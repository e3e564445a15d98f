#include "page_fakes.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <cmath>
#include <gtest/gtest.h>

// Text measured with the installed fonts, proven against what a painter draws.
namespace {

page_font sized(int pixel_size, bool bold = false)
{
    page_font font;
    font.pixel_size = pixel_size;
    font.bold = bold;
    return font;
}

const QString sample = QStringLiteral("Flow 12.5 cm/s, mean: WM iij");

} // namespace

TEST(FontPageMetrics, EveryLeadingPartFitsIntoItsOwnWidthAndNoMore)
{
    font_page_metrics metrics;
    for (const page_font &font : {sized(20), sized(100), sized(100, true)}) {
        SCOPED_TRACE(font.pixel_size);
        const int n = static_cast<int>(sample.size());
        for (int k = 1; k <= n; ++k) {
            const int w = metrics.text_width(font, sample.left(k));
            ASSERT_GT(w, metrics.text_width(font, sample.left(k - 1))) << k;
            EXPECT_EQ(metrics.fit_count(font, sample, w), k) << k;
            EXPECT_EQ(metrics.fit_count(font, sample, w - 1), k - 1) << k;
        }
        EXPECT_EQ(metrics.fit_count(font, sample, -5), 0);
        EXPECT_EQ(metrics.fit_count(font, sample, 1 << 30), n);
        EXPECT_EQ(metrics.fit_count(font, QString(), 100), 0);
        EXPECT_EQ(metrics.text_width(font, QString()), 0);
    }
}

TEST(FontPageMetrics, SizesFollowThePixelSize)
{
    font_page_metrics metrics;
    const int line = metrics.line_height(sized(100));
    EXPECT_GE(line, 100); // ascent and descent span the em at least
    // The font in use may be the language's own, with lines far taller than the em.
    const QFontMetrics fm(to_qfont(sized(100)));
    EXPECT_EQ(line, fm.height() + fm.leading());
    EXPECT_NEAR(metrics.line_height(sized(200)), 2 * line, 3);
    const int width = metrics.text_width(sized(100), sample);
    EXPECT_NEAR(metrics.text_width(sized(200), sample), 2 * width, width / 50);
    EXPECT_GE(metrics.text_width(sized(100, true), sample), width);
}

TEST(FontPageMetrics, TextPaintsWithinTheWidthAndLineMeasured)
{
    // Placed with its top at y: the ink lies below y, within one line, and within the width
    // measured (a bearing of a few pixels aside).
    font_page_metrics metrics;
    for (const int size : {25, 100}) {
        SCOPED_TRACE(size);
        const page_font font = sized(size);
        page_record page;
        page.sheet = QSize(4000, 400);
        recording_canvas canvas(page);
        canvas.set_font(font);
        canvas.text(100, 100, sample, QRect());
        const QRect ink = inked(painted(page, QRect(QPoint(0, 0), page.sheet)));
        const int w = metrics.text_width(font, sample);
        const int slack = size / 10 + 1;
        EXPECT_GE(ink.left(), 100 - slack);
        EXPECT_LE(ink.right(), 100 + w + slack);
        EXPECT_GE(ink.right(), 100 + w - size); // the last letter reaches near the end
        EXPECT_GE(ink.top(), 100);
        EXPECT_LT(ink.bottom(), 100 + metrics.line_height(font));
    }
}

TEST(FontPageMetrics, AParagraphWrapsWithinTheMarginsAndJustifiedLinesReachTheRightOne)
{
    // 150 dpi, 12 points: 25 pixels; margins of 10 mm leave 59 to 1181 pixels.
    recording_printer printer;
    printer.geo = {150, 150, QSize(1240, 1754), QPoint(0, 0)};
    printer_scope scope(printer);
    QString text;
    for (int i = 0; i < 40; ++i)
        text += QStringLiteral("word%1 flow ").arg(i * 37);
    for (const TPages::TTextAlign align : {TPages::taLeft, TPages::taJustified}) {
        SCOPED_TRACE(align);
        TPages pages; // the installed fonts
        pages.BeginDoc();
        pages.setTextAlign(align);
        pages.DrawText(text);
        const page_record &page = *pages.pages().front();
        const auto lines = texts_of(page);
        ASSERT_GE(lines.size(), 4u);
        const int line_height = lines[1].at.y() - lines[0].at.y();
        const QFont font = to_qfont(commands_of<page_cmd::font>(page).back().value);
        int ragged = 0;
        for (size_t i = 0; i < lines.size(); ++i) {
            const QRect strip(0, lines[i].at.y(), 1240, line_height);
            const QImage strip_image = painted(page, strip);
            const QRect ink = inked(strip_image);
            EXPECT_GE(ink.left(), 59 - 2) << i;
            EXPECT_LE(ink.right(), 1181 + 2) << i;
            const bool last = i + 1 == lines.size();
            if (align == TPages::taJustified && !last) {
                // The line's last glyph ends at the margin; its ink stops short of that by the
                // glyph's right bearing, one pixel for the ink's last column and one for glyph
                // positions rounded to whole pixels.
                const QChar end = lines[i].s.back();
                const qreal bearing = QFontMetricsF(font, &strip_image).rightBearing(end);
                EXPECT_GE(ink.right(), 1181 - 2 - std::ceil(bearing))
                    << i << " ends in '" << QString(end).toStdString() << "', bearing " << bearing;
            }
            if (ink.right() < 1181 - 25)
                ++ragged;
        }
        if (align == TPages::taLeft) {
            EXPECT_GE(ragged, 2); // the justified lines' reach is not the text's own
        } else {
            EXPECT_LE(ragged, 1);
        }
    }
}
