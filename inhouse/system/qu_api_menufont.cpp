/*
 * Reads and sets the point size of the application-wide font for menus; setting changes menus and
 * menu bars, reading looks at menus.
 */
#include "qu_api_menufont.h"

#include "rounding.h"

#include <QApplication>
#include <QFontInfo>
#include <QScreen>

int GetMenuFontSize()
{
    const QFont font = QApplication::font("QMenu");
    if (font.pointSize() > 0)
        return font.pointSize();
    // A font given in pixels: points = pixels * 72 / dots per inch.
    const QScreen *screen = QGuiApplication::primaryScreen();
    const int dpi = screen ? static_cast<int>(screen->logicalDotsPerInchY()) : 96;
    // pointSize() is not positive for a pixel-sized font; example: 16 px at 96 dpi gives 16 * 72 /
    // 96 = 12 points.
    return mul_div(QFontInfo(font).pixelSize(), 72, dpi);
}

void SetMenuFontSize(int FontSize)
{
    if (FontSize <= 0)
        return;
    for (const char *kind : {"QMenu", "QMenuBar"}) {
        QFont font = QApplication::font(kind);
        font.setPointSize(FontSize);
        QApplication::setFont(font, kind);
    }
}
