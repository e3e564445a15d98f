#pragma once

#include <QCursor>
#include <QIcon>

// The preview's button images and its magnifier cursor ("MGLASS"), drawn in code.
enum class preview_glyph
{
    print,
    save,
    setup,
    zoom_in,
    zoom_out,
    first,
    previous,
    next,
    last,
    refresh,
    close
};

QIcon preview_icon(preview_glyph glyph);
QCursor magnifier_cursor();
