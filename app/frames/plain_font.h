#pragma once

#include <QFont>

// The font without bold, italic, underline or strike-out: the frames' captions and switches
// take the family and size of their window but none of its emphasis.
inline QFont plain_font(QFont font)
{
    font.setBold(false);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    return font;
}
