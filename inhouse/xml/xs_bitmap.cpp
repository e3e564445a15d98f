/*
 * Checks the header fields of a BMP file against how many bytes follow its pixel offset, without
 * decoding any pixels. The header is read in one of two layouts, chosen by its size field.
 */
#include "xs_bitmap.h"

#include <QtEndian>

#include <cstdint>
#include <cstdlib>

namespace {

constexpr qsizetype file_header_size = 14;

template <typename T> T read_le(QByteArrayView bytes, qsizetype at)
{
    return qFromLittleEndian<T>(bytes.data() + at);
}

} // namespace

// A buffer shorter than the file header plus a 12-byte info header, or one not starting with "BM",
// is refused before any field is read.
bool bitmap_holds_its_pixels(QByteArrayView bmp)
{
    if (bmp.size() < file_header_size + 12 || !bmp.startsWith("BM"))
        return false;
    const quint32 offset = read_le<quint32>(bmp, 10);
    const quint32 info_size = read_le<quint32>(bmp, file_header_size);
    std::int64_t width = 0, height = 0;
    quint32 bits = 0, compression = 0;
    // Header fields are little-endian at fixed offsets; the longer layout stores signed 32-bit
    // sizes.
    if (info_size == 12) { // the old core header: 16-bit sizes, never compressed
        width = read_le<quint16>(bmp, 18);
        height = read_le<quint16>(bmp, 20);
        bits = read_le<quint16>(bmp, 24);
    } else {
        if (info_size < 16 || bmp.size() < file_header_size + 16)
            return false;
        width = std::abs(std::int64_t{read_le<qint32>(bmp, 18)});
        height = std::abs(std::int64_t{read_le<qint32>(bmp, 22)}); // negative: rows top down
        bits = read_le<quint16>(bmp, 28);
        if (info_size >= 20 && bmp.size() >= file_header_size + 20)
            compression = read_le<quint32>(bmp, 30);
    }
    const std::int64_t data = offset < bmp.size() ? bmp.size() - offset : 0;
    const std::int64_t pixels = width * height;
    constexpr quint32 rle8 = 1, rle4 = 2;
    if (compression == rle8 || compression == rle4)
        return pixels <= data / 2 * 255;
    // A bitmap with zero bits per pixel is refused. Otherwise, 100×100 pixels at 24 bits need
    // data*8/24 ≥ 10000, so at least 30000 bytes after the offset; row padding is not counted.
    return bits > 0 && pixels <= data * 8 / bits;
}
