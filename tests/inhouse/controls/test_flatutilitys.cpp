/*
 * Tests the flat drawing helpers: bevel rings, colour shading, the disabled-glyph embossing,
 * placing a glyph and caption in a client rectangle, and copying the parent's drawing under a
 * control. rings paints rings onto an 8 x 8 image filled with ground, and picture turns any image
 * into a text grid, so whole expected drawings are compared as strings.
 */
#include "flatutilitys.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Three distinct colours, so picture can tell every pixel apart.
constexpr TColor light = 0x00FF00, dark = 0x0000FF, ground = 0x000000;

QImage rings(const QRect &rect, int width)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(to_qcolor(ground));
    QPainter painter(&image);
    paint_bevel_rings(painter, rect, light, dark, width);
    return image;
}

// One character per pixel: '.' ground, 'L' light, 'D' dark.
QString picture(const QImage &image)
{
    QString s;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const TColor c = to_tcolor(image.pixelColor(x, y));
            s += c == light ? 'L' : c == dark ? 'D' : '.';
        }
        s += '\n';
    }
    return s;
}

} // namespace

// QRect(1,1,5,4) covers x 1..5 and y 1..4: light runs along the top to x 4 and down the left to y
// 3, while both far corners and the whole bottom row are dark.
TEST(PaintBevelRings, OneRingOwnsItsCornersLikeAPolyline)
{
    EXPECT_EQ(picture(rings(QRect(1, 1, 5, 4), 1)).toStdString(), "........\n"
                                                                  ".LLLLD..\n"
                                                                  ".L...D..\n"
                                                                  ".L...D..\n"
                                                                  ".DDDDD..\n"
                                                                  "........\n"
                                                                  "........\n"
                                                                  "........\n");
}

TEST(PaintBevelRings, SecondRingLiesOnePixelInsideAndZeroDrawsNothing)
{
    // At width 2 the second ring is the rectangle shrunk by one pixel on each side, covering 1..4
    // in both directions.
    EXPECT_EQ(picture(rings(QRect(0, 0, 6, 6), 2)).toStdString(), "LLLLLD..\n"
                                                                  "LLLLDD..\n"
                                                                  "LL..DD..\n"
                                                                  "LL..DD..\n"
                                                                  "LDDDDD..\n"
                                                                  "DDDDDD..\n"
                                                                  "........\n"
                                                                  "........\n");
    // Width zero draws the same as an empty rectangle, and the check below shows no light pixel is
    // drawn.
    EXPECT_EQ(picture(rings(QRect(0, 0, 6, 6), 0)), picture(rings(QRect(), 3)));
    EXPECT_FALSE(picture(rings(QRect(0, 0, 6, 6), 0)).contains('L'));
}

TEST(AdvShadeColor, AmountZeroGivesTheDefault)
{
    EXPECT_EQ(adv_shade_color(clWhite, 0x123456, 0, false), TColor(0x123456));
    EXPECT_EQ(adv_shade_color(clBtnFace, clRed, 0, true), clRed);
}

TEST(AdvShadeColor, LighteningIsBoundedByHundredDarkeningIsNot)
{
    struct Case
    {
        TAdvColors amount;
        bool darker;
        TColor expected;
    };
    const Case cases[] = {
        {1, false, rgb_color(106, 106, 106)}, // L 250 + 1 capped at 100
        {50, false, rgb_color(106, 106, 106)},
        {10, true, clWhite},                  // L 250 - 10 = 240
        {50, true, rgb_color(212, 212, 212)}, // L 200: 212.5 to even
        {5, true, clWhite},                   // L 245 is above the scale: white
    };
    // Every case shades white with black as the default, so only amount and direction vary.
    for (const Case &c : cases)
        EXPECT_EQ(adv_shade_color(clWhite, clBlack, c.amount, c.darker), c.expected)
            << c.amount << (c.darker ? " darker" : " lighter");
    // Darkening black by 200 stays black.
    EXPECT_EQ(adv_shade_color(clBlack, clWhite, 200, true), clBlack); // floor at 0
}

TEST(BuildDisabledGlyph, EmbossesTheMaskColouredPixels)
{
    // Only the black pixel at (1,1) matches the mask colour; the red one beside it must be treated
    // as background.
    QImage source(4, 4, QImage::Format_RGB32);
    source.fill(Qt::white);
    source.setPixelColor(1, 1, Qt::black);
    source.setPixelColor(2, 1, Qt::red); // not the mask colour: background

    const QImage glyph = build_disabled_glyph(source, clBlack, ground, light, dark, true);
    EXPECT_EQ(glyph.size(), source.size());
    // Four rows of four characters plus newlines is exactly 20 characters. The mask pixel becomes
    // dark in place, with its light copy one pixel down and to the right at (2,2).
    EXPECT_EQ(picture(glyph).toStdString().substr(0, 20), "....\n"
                                                          ".D..\n"
                                                          "..L.\n"
                                                          "....\n");
    // With the last flag false no light copy is drawn.
    const QImage flat = build_disabled_glyph(source, clBlack, ground, light, dark, false);
    EXPECT_FALSE(picture(flat).contains('L'));
}

class PlaceGlyphAndCaption : public ::testing::Test
{
protected:
    QFont font{"Sans", 9};
    QFontMetrics fm{font};
    QRect client{0, 0, 100, 40};
};

TEST_F(PlaceGlyphAndCaption, CaptionAloneIsCentred)
{
    const QString caption = "Start";
    // The caption is measured with the same flags the tests expect the helper to use, so the sizes
    // compare exactly.
    const QRect measured = fm.boundingRect(QRect(0, 0, 100, 0), Qt::TextSingleLine, caption);
    const int tw = measured.width(), th = measured.height();
    for (TButtonLayout layout : {blGlyphLeft, blGlyphTop}) {
        const GlyphAndCaption p =
            place_glyph_and_caption(fm, client, 0, layout, 4, -1, QSize(), 1, caption);
        EXPECT_EQ(p.text_bounds.size(), QSize(tw, th));
        EXPECT_EQ(p.text_bounds.left(), (100 - tw + 1) / 2) << layout;
        EXPECT_EQ(p.text_bounds.top(), (40 - th + 1) / 2) << layout;
    }
}

TEST_F(PlaceGlyphAndCaption, GlyphAloneIsCentredAndPressMovesIt)
{
    // Four 16 x 16 images in the strip, so the glyph is 16 x 16 and centres at (100-16)/2=42,
    // (40-16)/2=12.
    const QSize strip(64, 16); // four images of 16 x 16
    GlyphAndCaption p = place_glyph_and_caption(fm, client, 0, blGlyphTop, 4, -1, strip, 4, {});
    EXPECT_EQ(p.glyph_pos, QPoint(42, 12));
    EXPECT_TRUE(p.text_bounds.isEmpty());
    // A translated client moves the glyph with it, and the pressed state (1) adds one more pixel
    // on each axis.
    p = place_glyph_and_caption(fm, client.translated(5, 7), 1, blGlyphTop, 4, -1, strip, 4, {});
    EXPECT_EQ(p.glyph_pos, QPoint(42 + 5 + 1, 12 + 7 + 1));
}

TEST_F(PlaceGlyphAndCaption, GlyphAndCaptionSideBySide)
{
    const QString caption = "Go";
    const QRect measured = fm.boundingRect(QRect(0, 0, 100, 0), Qt::TextSingleLine, caption);
    const int tw = measured.width(), th = measured.height();
    const QSize strip(16, 16);

    // Fixed spacing, automatic margin: the pair is centred.
    GlyphAndCaption p =
        place_glyph_and_caption(fm, client, 0, blGlyphLeft, 4, -1, strip, 1, caption);
    // The glyph, 4 pixels of spacing and the caption are centred as one block: (100 - (20 + tw) +
    // 1) / 2.
    const int margin = (100 - (16 + 4 + tw) + 1) / 2;
    EXPECT_EQ(p.glyph_pos.x(), margin);
    EXPECT_EQ(p.text_bounds.left(), margin + 16 + 4);

    // Both automatic: margin and spacing a third of the free width each.
    p = place_glyph_and_caption(fm, client, 0, blGlyphRight, -1, -1, strip, 1, caption);
    // The free width is split three ways: margin, spacing and the margin on the far side.
    const int third = (100 - (16 + tw)) / 3;
    EXPECT_EQ(p.glyph_pos.x(), 100 - third - 16);
    EXPECT_EQ(p.text_bounds.right() + 1, p.glyph_pos.x() - third);

    // Fixed margin, automatic spacing: the caption is centred in what is left.
    p = place_glyph_and_caption(fm, client, 0, blGlyphBottom, -1, 2, strip, 1, caption);
    // With the glyph below, the fixed margin of 2 is measured from the bottom: 40-2-16=22.
    EXPECT_EQ(p.glyph_pos.y(), 40 - 2 - 16);
    // The caption is centred in the height left over by margin, glyph and caption, so spacing is
    // half of it.
    const int spacing = (40 - (2 + 16) - th) / 2;
    EXPECT_EQ(p.text_bounds.bottom() + 1, p.glyph_pos.y() - spacing);
}

namespace {

// Paints red on its left half and blue on its right half.
class TwoColours : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(0, 0, width() / 2, height(), Qt::red);
        // The right half uses width - width/2 so an odd width leaves no unpainted column.
        painter.fillRect(width() / 2, 0, width() - width() / 2, height(), Qt::blue);
    }
};

// Paints the parent's drawing onto a white canvas the control's size; anything left white was not
// copied.
QImage copied_under(const QWidget &control)
{
    QImage canvas(control.size(), QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    copy_parent_image(control, painter);
    return canvas;
}

} // namespace

TEST(CopyParentImage, PaintsTheParentsOwnDrawingUnderTheControlAndNoChild)
{
    TwoColours parent;
    parent.resize(100, 50);
    QWidget control(&parent);
    // The control spans x 40..59 and the parent splits at 50, so the control's (5,5) is the
    // parent's red (45,15) and (15,15) its blue (55,25).
    control.setGeometry(40, 10, 20, 20);
    // The green sibling covers the same area, and the red and blue expectations show it is left
    // out.
    QWidget sibling(&parent); // a child lying over the control is not the parent's drawing
    sibling.setGeometry(40, 10, 20, 20);
    sibling.setAutoFillBackground(true);
    QPalette green;
    green.setColor(QPalette::Window, Qt::green);
    sibling.setPalette(green);

    QImage image = copied_under(control);
    EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(15, 15), QColor(Qt::blue));

    // Only what lies inside the parent.
    control.setGeometry(90, 40, 20, 20);
    image = copied_under(control);
    EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(15, 5), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(5, 15), QColor(Qt::white));

    // A control without a parent gets nothing copied, so the canvas stays white.
    QWidget orphan;
    orphan.resize(20, 20);
    image = copied_under(orphan);
    EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::white));
}
