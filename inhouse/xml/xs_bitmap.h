#pragma once

#include <QByteArrayView>

// Whether the bytes of a BMP file hold the pixels its header claims: uncompressed rows need
// their bits, a run-length encoded bitmap at most 255 pixels for every two bytes. A header
// that cannot be read holds none. Checked before loading, so that a forged size cannot make
// the loader allocate a picture far larger than its file.
bool bitmap_holds_its_pixels(QByteArrayView bmp);
