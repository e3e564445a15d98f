/*
 * Turns every explicitly set point-size font under a widget into the pixel size it had at 96 dpi.
 */
#include "pixel_fonts.h"

#include <QWidget>
#include <cmath>

namespace {

constexpr double design_dpi = 96;

void to_pixels(QWidget *w)
{
    // Inherited fonts and fonts already given in pixels (point size -1) are left alone.
    if (!w->testAttribute(Qt::WA_SetFont) || w->font().pointSizeF() <= 0)
        return;
    QFont f = w->font();
    // 8 points × 96 / 72 = 10.67, which rounds to 11 pixels.
    f.setPixelSize(int(std::lround(f.pointSizeF() * design_dpi / 72)));
    w->setFont(f);
}

} // namespace

void fonts_in_pixels(QWidget *root)
{
    to_pixels(root);
    for (QWidget *w : root->findChildren<QWidget *>())
        to_pixels(w);
}
