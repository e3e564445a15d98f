#include "page_fakes.h"

#include <gtest/gtest.h>

// Rules, boxes, rotated texts and pictures: where the engine records them and what they paint.
namespace {

// An engine on a printer of `ppi` dots per inch with an A4 sheet.
struct sheet_at
{
    explicit sheet_at(int ppi) : scope(printer)
    {
        printer.geo = {ppi, ppi, QSize((ppi * 2100 + 127) / 254, (ppi * 2970 + 127) / 254),
                       QPoint(0, 0)};
    }
    recording_printer printer;
    printer_scope scope;
    TPages pages{nullptr, std::make_shared<fixed_metrics>(50, 100)};
    const page_record &page() const { return *pages.pages().front(); }
};

} // namespace

TEST(PagesShapes, RulesLieOnTheLineWithAPenThatGrowsWithTheFont)
{
    // 600 dpi: a rule's pen is a quarter millimetre (6 pixels) at 8 points, scaled with the
    // font's size, one pixel more when bold. A line of 100 pixels starts at the top margin (236);
    // a single rule is centred on it, a double one has its pens a pen apart around the centre.
    struct row
    {
        const char *what;
        std::function<void(TPages &)> draw;
        int size;
        bool bold;
        int pen;
        std::vector<int> ys;
    };
    const std::vector<row> rows = {
        {"single", [](TPages &p) { p.DrawLine(false); }, 12, false, 9, {236 + 50 - 4}},
        {"single 8 pt", [](TPages &p) { p.DrawLine(false); }, 8, false, 6, {236 + 50 - 3}},
        {"double bold", [](TPages &p) { p.DrawLine(true); }, 12, true, 10, {276, 296}},
        {"double 20 pt", [](TPages &p) { p.DrawLine(true); }, 20, false, 15, {271, 301}},
        {"dashed", [](TPages &p) { p.DrawDashedLine(); }, 12, true, 10, {236 + 50 - 5}},
    };
    for (const row &r : rows) {
        sheet_at sheet(600);
        TPages &pages = sheet.pages;
        pages.BeginDoc();
        page_font font;
        font.size = r.size;
        font.bold = r.bold;
        pages.setPageFont(font);
        r.draw(pages);
        pages.DrawText(QStringLiteral("next"));
        const auto lines = commands_of<page_cmd::line>(sheet.page());
        ASSERT_EQ(lines.size(), r.ys.size()) << r.what;
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].from, QPoint(236, r.ys[i])) << r.what;
            EXPECT_EQ(lines[i].to, QPoint(4961 - 236, r.ys[i])) << r.what;
        }
        const auto pens = commands_of<page_cmd::pen>(sheet.page());
        ASSERT_GE(pens.size(), 2u) << r.what;
        EXPECT_EQ(pens[1].value.width, r.pen) << r.what; // [0]: the canvas's own
        const auto texts = texts_of(sheet.page());
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].at, QPoint(236, 336)) << r.what; // one line further
    }
}

TEST(PagesShapes, AFilledBoxCoversTheBoxOfItsOutlineAndKeepsTheBrush)
{
    // 100 dpi: 20, 30, 60 and 50 mm lie at 78.7, 118.1, 236.2 and 196.9 pixels; the pen is
    // 2 pixels (a quarter millimetre at 8 points is 1, scaled to 12 points).
    const QColor fill(0x20, 0x80, 0xC0);
    sheet_at outlined(100), filled(100);
    outlined.pages.BeginDoc();
    outlined.pages.DrawBox(20, 30, 60, 50);
    filled.pages.BeginDoc();
    filled.pages.DrawBoxFilled(20, 30, 60, 50, fill);
    const QRect area(0, 0, 300, 300);
    const QImage outline = painted(outlined.page(), area);
    const QImage box = painted(filled.page(), area);
    EXPECT_EQ(inked(box), inked(outline));
    EXPECT_EQ(inked(outline), QRect(QPoint(78, 117), QPoint(236, 197)));
    EXPECT_EQ(box.pixelColor(150, 160), fill);
    EXPECT_EQ(box.pixelColor(79, 160), Qt::black);
    EXPECT_EQ(box.pixelColor(236, 160), Qt::black);

    const auto brushes = commands_of<page_cmd::brush>(filled.page());
    ASSERT_EQ(brushes.size(), 3u); // the canvas's own, the fill, back to white
    EXPECT_EQ(brushes[1].color, fill);
    EXPECT_EQ(brushes[2].color, Qt::white);
    EXPECT_EQ(filled.pages.CurrentYPos(), 10); // the top margin still
}

TEST(PagesShapes, AnAngledTextTurnsCounterClockwiseAboutItsTopLeftWithoutAdvancing)
{
    struct row
    {
        int angle;
        std::function<void(QRect ink, QPoint at)> check;
    };
    const std::vector<row> rows = {
        {0,
         [](QRect ink, QPoint at) {
             EXPECT_GE(ink.top(), at.y());
             EXPECT_GT(ink.width(), ink.height());
         }},
        {90, // reads upwards, the letters right of the point
         [](QRect ink, QPoint at) {
             EXPECT_LE(ink.bottom(), at.y());
             EXPECT_GE(ink.left(), at.x());
             EXPECT_GT(ink.height(), ink.width());
         }},
        {-90, // reads downwards, the letters left of the point
         [](QRect ink, QPoint at) {
             EXPECT_GE(ink.top(), at.y());
             EXPECT_LE(ink.right(), at.x());
             EXPECT_GT(ink.height(), ink.width());
         }},
    };
    for (const row &r : rows) {
        sheet_at sheet(600);
        TPages &pages = sheet.pages;
        pages.BeginDoc();
        pages.DrawAngledTextAt(QStringLiteral("MMMMMM"), 100, r.angle);
        pages.DrawAngledTextAt(QString(), 100, r.angle); // draws nothing
        pages.DrawTextAt(QStringLiteral("x"), 20);
        const QPoint at(pages.MmToPxX(100), 236);
        const auto texts = texts_of(sheet.page());
        ASSERT_EQ(texts.size(), 2u) << r.angle;
        EXPECT_EQ(texts[0].at, at) << r.angle;
        EXPECT_EQ(texts[1].at.y(), 236) << r.angle; // the position did not move
        // The font turned for the text alone.
        std::vector<int> angles;
        for (const page_command &c : sheet.page().commands) {
            if (const auto *f = std::get_if<page_cmd::font>(&c))
                angles.push_back(f->value.angle_tenths);
            else if (std::holds_alternative<page_cmd::text>(c))
                angles.push_back(-1);
        }
        EXPECT_EQ(angles, (std::vector<int>{0, r.angle * 10, -1, 0, -1})) << r.angle;

        // Only the turned text, painted around its point.
        page_record alone = sheet.page();
        alone.commands.erase(alone.commands.begin() + 5, alone.commands.end());
        const QRect area(at - QPoint(800, 800), QSize(1600, 1600));
        const QRect ink = inked(painted(alone, area)).translated(area.topLeft());
        ASSERT_FALSE(ink.isEmpty()) << r.angle;
        SCOPED_TRACE(r.angle);
        r.check(ink, at);
    }
}

TEST(PagesShapes, APictureFillsThePixelsFromItsLeftAndTopEdgeUpToItsRightAndBottomEdge)
{
    // At 100 dpi 10, 20, 110 and 70 mm lie at 39.4, 78.7, 433.1 and 275.6 pixels.
    sheet_at sheet(100);
    sheet.pages.BeginDoc();
    QImage red(3, 5, QImage::Format_RGB32);
    red.fill(Qt::red);
    sheet.pages.DrawBMP(QRect(QPoint(10, 20), QPoint(110, 70)), red);
    const QImage image = painted(sheet.page(), QRect(QPoint(0, 0), sheet.page().sheet));
    EXPECT_EQ(inked(image), QRect(QPoint(39, 79), QPoint(432, 275)));
    EXPECT_EQ(image.pixelColor(200, 200), Qt::red);
}

TEST(PagesShapes, DashesOfTwoAndGapsOfOneMillimetreAtAnyResolution)
{
    // Margins of 10 mm leave a line of 190 mm: 63 dashes and gaps of 3 mm, then a dash cut to
    // 1 mm at the right margin. The pen is a single rule's at 12 points: 0.375 mm.
    for (const int ppi : {600, 150}) {
        SCOPED_TRACE(ppi);
        sheet_at sheet(ppi);
        sheet.pages.BeginDoc();
        sheet.pages.DrawDashedLine();
        const auto lines = commands_of<page_cmd::line>(sheet.page());
        ASSERT_EQ(lines.size(), 1u);
        const QImage strip =
            painted(sheet.page(), QRect(0, lines[0].from.y() - 20, sheet.page().sheet.width(), 40));
        const double mm_per_px = 25.4 / ppi;
        std::vector<std::pair<int, int>> runs; // inked pixels, first and past the last
        for (int x = 0; x < strip.width(); ++x) {
            if (strip.pixel(x, 20) == qRgb(255, 255, 255))
                continue;
            if (runs.empty() || runs.back().second != x)
                runs.emplace_back(x, x);
            runs.back().second = x + 1;
        }
        ASSERT_EQ(runs.size(), 64u);
        EXPECT_NEAR(runs.front().first * mm_per_px, 10.0, mm_per_px);
        EXPECT_NEAR(runs.back().second * mm_per_px, 200.0, mm_per_px);
        for (size_t i = 0; i + 1 < runs.size(); ++i) {
            EXPECT_NEAR((runs[i].second - runs[i].first) * mm_per_px, 2.0, mm_per_px) << i;
            EXPECT_NEAR((runs[i + 1].first - runs[i].second) * mm_per_px, 1.0, mm_per_px) << i;
        }
        EXPECT_NEAR((runs.back().second - runs.back().first) * mm_per_px, 1.0, mm_per_px);
        // Within the pen's width rounded to pixels, and its edge rows.
        EXPECT_NEAR(inked(strip).height() * mm_per_px, 0.375, 2 * mm_per_px);
    }
}
