/*
 * Checks bitmap_holds_its_pixels against BMP files built by hand, where the header's size, bit
 * depth and compression fields are set independently of how many pixel bytes follow. Each case
 * pairs claimed dimensions with the bytes actually present and states whether they are enough.
 */
#include "xs_bitmap.h"

#include <QByteArray>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// A BMP file: the 14-byte file header, an info header of `info` bytes with the given size
// fields, then `data` bytes of pixels.
QByteArray bmp(quint32 info, qint32 width, qint32 height, quint16 bits, quint32 compression,
               int data)
{
    // The 14-byte file header plus the info header. The pixel offset at 10 points just past both
    // headers, and the info size at 14 tells the reader which header layout follows.
    QByteArray b(14 + info, '\0');
    b[0] = 'B';
    b[1] = 'M';
    qToLittleEndian<quint32>(14 + info, b.data() + 10);
    qToLittleEndian<quint32>(info, b.data() + 14);
    // The 12-byte core header stores 16-bit width, height and bit count at other offsets and has
    // no compression field.
    if (info == 12) {
        qToLittleEndian<quint16>(static_cast<quint16>(width), b.data() + 18);
        qToLittleEndian<quint16>(static_cast<quint16>(height), b.data() + 20);
        qToLittleEndian<quint16>(bits, b.data() + 24);
    } else {
        qToLittleEndian<qint32>(width, b.data() + 18);
        qToLittleEndian<qint32>(height, b.data() + 22);
        qToLittleEndian<quint16>(bits, b.data() + 28);
        qToLittleEndian<quint32>(compression, b.data() + 30);
    }
    // The pixel data is zero bytes; only its length matters to the check.
    return b + QByteArray(data, '\0');
}

} // namespace

TEST(BitmapHoldsItsPixels, ClaimedPixelsAgainstTheData)
{
    // For 1 bit, a 64-pixel row is 8 bytes, so two rows fill 16. At 65 pixels a row takes 9 bytes,
    // padded to 12, so 24 are needed. At 24 bits, 2 x 3 needs 24 bytes, but only 16 are given.
    const struct
    {
        const char *name;
        QByteArray file;
        bool holds;
    } cases[] = {
        {"24 bits 2 x 2 in 16 bytes", bmp(40, 2, 2, 24, 0, 16), true},
        {"24 bits 2 x 3 in 16 bytes", bmp(40, 2, 3, 24, 0, 16), false},
        {"top down", bmp(40, 2, -2, 24, 0, 16), true},
        {"negative width", bmp(40, -4194307, 2, 24, 0, 16), false},
        {"largest sizes", bmp(40, INT32_MIN, INT32_MIN, 32, 0, 16), false},
        {"1 bit 64 x 2 in 16 bytes", bmp(40, 64, 2, 1, 0, 16), true},
        {"1 bit 65 x 2 in 16 bytes", bmp(40, 65, 2, 1, 0, 16), false},
        {"no bits", bmp(40, 1, 1, 0, 0, 16), false},
        {"core header", bmp(12, 2, 2, 24, 0, 12), true},
        {"core header, too wide", bmp(12, 1000, 2, 24, 0, 12), false},
        {"RLE8, 255 pixels a pair", bmp(40, 255, 2, 8, 1, 4), true},
        {"RLE8, one pixel more", bmp(40, 256, 2, 8, 1, 4), false},
        {"RLE4 4194307 wide", bmp(40, 4194307, 1, 4, 2, 57), false},
        {"v5 header", bmp(124, 2, 2, 32, 3, 16), true},
        {"no magic", bmp(40, 2, 2, 24, 0, 16).replace(0, 2, "XX"), false},
        {"cut header", bmp(40, 2, 2, 24, 0, 0).left(20), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(bitmap_holds_its_pixels(c.file), c.holds) << c.name;
}
