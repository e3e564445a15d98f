#pragma once

#include <QColor>
#include <QMetaType>
#include <cstdint>

// A colour as layouts and colour files store it: $00BBGGRR for an RGB value, 0xFF000000 + index
// for a system colour (negative as a signed 32-bit value). A type of its own, so that colour
// properties can be told apart from plain integers; it converts to and from qint32 freely.
struct TColor
{
    qint32 value = 0;

    constexpr TColor() = default;
    constexpr TColor(qint32 v) : value(v) {}
    constexpr operator qint32() const { return value; }
};
Q_DECLARE_METATYPE(TColor)

constexpr TColor rgb_color(int r, int g, int b)
{
    return TColor(static_cast<qint32>((b & 0xFF) << 16 | (g & 0xFF) << 8 | (r & 0xFF)));
}

constexpr bool is_system_color(TColor c)
{
    return (static_cast<std::uint32_t>(c.value) & 0xFF000000u) == 0xFF000000u;
}

// Named colours.
inline constexpr TColor clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000,
                        clOlive = 0x008080, clNavy = 0x800000, clPurple = 0x800080,
                        clTeal = 0x808000, clGray = 0x808080, clSilver = 0xC0C0C0, clRed = 0x0000FF,
                        clLime = 0x00FF00, clYellow = 0x00FFFF, clBlue = 0xFF0000,
                        clFuchsia = 0xFF00FF, clAqua = 0xFFFF00, clWhite = 0xFFFFFF,
                        clMoneyGreen = 0xC0DCC0, clSkyBlue = 0xF0CAA6, clCream = 0xF0FBFF,
                        clMedGray = 0xA4A0A0;
inline constexpr TColor clNone = 0x1FFFFFFF, clDefault = 0x20000000;

// System colours: 0xFF000000 + the system colour index.
constexpr TColor system_color(int index)
{
    return TColor(static_cast<qint32>(0xFF000000u | static_cast<std::uint32_t>(index)));
}
inline constexpr TColor clScrollBar = system_color(0), clBackground = system_color(1),
                        clActiveCaption = system_color(2), clInactiveCaption = system_color(3),
                        clMenu = system_color(4), clWindow = system_color(5),
                        clWindowFrame = system_color(6), clMenuText = system_color(7),
                        clWindowText = system_color(8), clCaptionText = system_color(9),
                        clActiveBorder = system_color(10), clInactiveBorder = system_color(11),
                        clAppWorkSpace = system_color(12), clHighlight = system_color(13),
                        clHighlightText = system_color(14), clBtnFace = system_color(15),
                        clBtnShadow = system_color(16), clGrayText = system_color(17),
                        clBtnText = system_color(18), clInactiveCaptionText = system_color(19),
                        clBtnHighlight = system_color(20), cl3DDkShadow = system_color(21),
                        cl3DLight = system_color(22), clInfoText = system_color(23),
                        clInfoBk = system_color(24), clHotLight = system_color(26),
                        clGradientActiveCaption = system_color(27),
                        clGradientInactiveCaption = system_color(28),
                        clMenuHighlight = system_color(29), clMenuBar = system_color(30);

// The RGB value a colour stands for. System colours have fixed values (the classic desktop
// defaults), so that drawings look the same on every desktop theme.
TColor color_to_rgb(TColor c);

// clNone gives a transparent colour, clDefault an invalid one (the caller's default applies).
QColor to_qcolor(TColor c);
TColor to_tcolor(const QColor &c);
