/*
 * Checks TColor's layout and conversions: red in the low byte and blue in the high one, negative
 * system colours mapped by to_qcolor to fixed RGB values, clNone and clDefault as transparent and
 * invalid colours, a metatype of its own, and QVariant conversion from integers and QColor.
 */
#include "tcolor.h"

#include <QVariant>
#include <gtest/gtest.h>

TEST(TColor, StoresBlueInTheHighByte)
{
    EXPECT_EQ(qint32(rgb_color(0x12, 0x34, 0x56)), 0x563412);
    EXPECT_EQ(to_qcolor(TColor(0x563412)), QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(to_tcolor(QColor(0x12, 0x34, 0x56)), TColor(0x563412));
}

TEST(TColor, SystemColoursAreNegativeAndMapToFixedValues)
{
    EXPECT_LT(qint32(clBtnFace), 0);
    EXPECT_TRUE(is_system_color(clWindowText));
    EXPECT_FALSE(is_system_color(clWhite));
    EXPECT_EQ(to_qcolor(clBtnFace), QColor(240, 240, 240));
    EXPECT_EQ(to_qcolor(clWindow), QColor(255, 255, 255));
    EXPECT_EQ(to_qcolor(system_color(200)), QColor(0, 0, 0)); // unknown index
}

TEST(TColor, NoneAndDefault)
{
    EXPECT_EQ(to_qcolor(clNone).alpha(), 0);
    EXPECT_FALSE(to_qcolor(clDefault).isValid());
}

TEST(TColor, IsItsOwnMetaType)
{
    EXPECT_STREQ(QMetaType::fromType<TColor>().name(), "TColor");
    EXPECT_NE(QMetaType::fromType<TColor>(), QMetaType::fromType<qint32>());
}

TEST(TColor, ConvertsFromNumbersAndColoursInAVariant)
{
    EXPECT_EQ(QVariant(qint32(clBtnFace)).value<TColor>(), clBtnFace);
    EXPECT_EQ(QVariant(0x563412).value<TColor>(), TColor(0x563412));
    EXPECT_EQ(QVariant(QColor(0x12, 0x34, 0x56)).value<TColor>(), TColor(0x563412));
    // Red sits in the low byte, so clRed as an int is 0x0000FF, that is 255.
    EXPECT_EQ(QVariant::fromValue(clRed).toInt(), 0x0000FF);
}
