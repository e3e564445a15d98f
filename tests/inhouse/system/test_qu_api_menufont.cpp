/*
 * Checks that a menu font size set through SetMenuFontSize reads back, and that size 0 is ignored.
 */
#include "qu_api_menufont.h"

#include <QApplication>
#include <gtest/gtest.h>

TEST(MenuFont, SetSizeComesBack)
{
    for (int size : {13, 8}) {
        SetMenuFontSize(size);
        EXPECT_EQ(GetMenuFontSize(), size);
    }
    SetMenuFontSize(0); // no such size: nothing changes
    EXPECT_EQ(GetMenuFontSize(), 8);
}
