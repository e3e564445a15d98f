#include "tcolor.h"

#include <array>

namespace {

// Indexed by system colour number; 25 is unused and reads as black.
constexpr std::array<TColor, 31> system_rgb = {
    rgb_color(200, 200, 200), rgb_color(0, 0, 0),       rgb_color(153, 180, 209),
    rgb_color(191, 205, 219), rgb_color(240, 240, 240), rgb_color(255, 255, 255),
    rgb_color(100, 100, 100), rgb_color(0, 0, 0),       rgb_color(0, 0, 0),
    rgb_color(0, 0, 0),       rgb_color(180, 180, 180), rgb_color(244, 247, 252),
    rgb_color(171, 171, 171), rgb_color(51, 153, 255),  rgb_color(255, 255, 255),
    rgb_color(240, 240, 240), rgb_color(160, 160, 160), rgb_color(109, 109, 109),
    rgb_color(0, 0, 0),       rgb_color(67, 78, 84),    rgb_color(255, 255, 255),
    rgb_color(105, 105, 105), rgb_color(227, 227, 227), rgb_color(0, 0, 0),
    rgb_color(255, 255, 225), rgb_color(0, 0, 0),       rgb_color(0, 102, 204),
    rgb_color(185, 209, 234), rgb_color(215, 228, 242), rgb_color(51, 153, 255),
    rgb_color(240, 240, 240),
};

} // namespace

TColor color_to_rgb(TColor c)
{
    if (!is_system_color(c))
        return c;
    const auto index = static_cast<std::uint32_t>(c.value) & 0xFFu;
    return index < system_rgb.size() ? system_rgb[index] : clBlack;
}

QColor to_qcolor(TColor c)
{
    if (c == clNone)
        return Qt::transparent;
    if (c == clDefault)
        return QColor();
    const qint32 rgb = color_to_rgb(c);
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

TColor to_tcolor(const QColor &c)
{
    if (!c.isValid())
        return clDefault;
    if (c.alpha() == 0)
        return clNone;
    return rgb_color(c.red(), c.green(), c.blue());
}

namespace {

// Layouts and files hand colour properties over as plain numbers (or as colours from a
// designer); set by name, a TColor property must accept them.
const bool conversions_registered = [] {
    QMetaType::registerConverter<qint32, TColor>([](qint32 v) { return TColor(v); });
    QMetaType::registerConverter<TColor, qint32>([](TColor c) { return c.value; });
    QMetaType::registerConverter<QColor, TColor>(to_tcolor);
    return true;
}();

} // namespace
