// Fonts of layouts in pixels, and panel captions clear of the panel's docked children.
#include "dock_layout.h"
#include "pixel_fonts.h"
#include "tflatpanelunit.h"

#include <QFontMetrics>
#include <QLabel>
#include <QStyle>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// fonts_in_pixels turns point sizes into pixel sizes at a ratio of 4/3: 8 pt becomes 11 px (10.67,
// rounded) and 12 pt becomes 16 px. Bold is kept, an inheriting child stays inheriting without
// WA_SetFont, and a font already set in pixels stays at 9.
TEST(PixelFonts, PointSizesOfTheLayoutBecomeTheirPixelsAtDesignResolution)
{
    QWidget window;
    QFont bold(QStringLiteral("Tahoma"), 8);
    bold.setBold(true);
    window.setFont(bold);
    auto *inherits = new QLabel(&window);
    auto *own = new QLabel(&window);
    QFont large(QStringLiteral("Tahoma"));
    large.setPointSizeF(12);
    own->setFont(large);
    auto *pixels = new QLabel(&window);
    QFont nine(QStringLiteral("Tahoma"));
    nine.setPixelSize(9);
    pixels->setFont(nine);

    fonts_in_pixels(&window);
    EXPECT_EQ(window.font().pixelSize(), 11);
    EXPECT_TRUE(window.font().bold());
    EXPECT_EQ(inherits->font().pixelSize(), 11);
    EXPECT_FALSE(inherits->testAttribute(Qt::WA_SetFont));
    EXPECT_EQ(own->font().pixelSize(), 16);
    EXPECT_EQ(pixels->font().pixelSize(), 9);
}

// With a 16-wide child docked left and a 110-wide one docked right, the caption box runs from x 16
// to 300 - 110 - 1 = 189. The caption, centred in that box, must fit and touch neither child, and
// hiding the right child gives its width back to the box.
TEST(PanelCaption, StaysClearOfTheChildrenDockedAtTheSides)
{
    TFlatPanel panel;
    panel.resize(300, 17);
    panel.setCaption(QStringLiteral("Amplitude signal"));
    auto *left = new QWidget(&panel);
    left->resize(16, 17);
    dock(left, alLeft);
    auto *right = new QWidget(&panel);
    right->resize(110, 17);
    dock(right, alRight);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));

    const QRect box = panel.caption_rect();
    EXPECT_EQ(box.left(), left->geometry().right() + 1);
    EXPECT_EQ(box.right(), right->geometry().left() - 1);
    const QFontMetrics fm(panel.font());
    const QRect text =
        QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter,
                            QSize(fm.horizontalAdvance(panel.Caption()), fm.height()), box);
    ASSERT_LE(text.width(), box.width());
    EXPECT_FALSE(text.intersects(right->geometry()));
    EXPECT_FALSE(text.intersects(left->geometry()));

    right->hide();
    EXPECT_EQ(panel.caption_rect().right(), panel.rect().right());
}

} // namespace
