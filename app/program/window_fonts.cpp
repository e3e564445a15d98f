/*
 * Registers Wine's Tahoma files when no Tahoma family is installed, then sets an 11-pixel Tahoma
 * as the application's font.
 */
#include "window_fonts.h"

#include <QApplication>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>

void use_window_fonts()
{
    if (!QFontDatabase::families().contains(QStringLiteral("Tahoma"), Qt::CaseInsensitive))
        for (const char *file :
             {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"})
            if (QFileInfo::exists(QString::fromLatin1(file)))
                QFontDatabase::addApplicationFont(QString::fromLatin1(file));
    QFont font(QStringLiteral("Tahoma"));
    // Set in pixels, so the size does not follow the screen's dpi.
    font.setPixelSize(11);
    QApplication::setFont(font);
}
