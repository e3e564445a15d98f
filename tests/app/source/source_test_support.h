/*
 * Helpers that build test blocks and recording files byte for byte, and read a file back whole.
 * test_block fills a block whose header counter and samples can be predicted. write_recording puts
 * a size field before such blocks and may add a partial block. file_bytes returns what was
 * written, for comparison.
 */
#pragma once

#include "vrx_block.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>
#include <cstdint>
#include <vector>

// A block whose header counts `counter` (base 255) and whose samples all derive from `seed`.
inline std::vector<std::uint8_t> test_block(std::uint32_t counter, std::uint16_t seed = 0)
{
    std::vector<std::uint8_t> block(datablock_size, 0);
    // Base-255 digits, most significant first. For example, counter 300 gives 0, 0, 1, 45.
    block[0] = std::uint8_t(counter / 16581375u);
    block[1] = std::uint8_t(counter / 65025u % 255u);
    block[2] = std::uint8_t(counter / 255u % 255u);
    block[3] = std::uint8_t(counter % 255u);
    for (int i = 0; i < 3 * block_samples; ++i) {
        const auto sample = std::uint16_t((seed + i) % 4096);
        // Every sample is little-endian after the header. A 12-bit value that wraps at 4096 gives
        // 0, 1, …, 4095, 0 from seed 0.
        block[blockheader_size + 2 * i] = std::uint8_t(sample & 0xFF);
        block[blockheader_size + 2 * i + 1] = std::uint8_t(sample >> 8);
    }
    return block;
}

// A recording file: the size field, the blocks, then `tail` bytes of a partial block.
inline void write_recording(const QString &name,
                            const std::vector<std::vector<std::uint8_t>> &blocks,
                            std::int32_t size_field = datablock_size, int tail = 0)
{
    QFile file(name);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    // The size field is always four bytes, little-endian, whatever the host order.
    const auto field = qToLittleEndian(size_field);
    file.write(reinterpret_cast<const char *>(&field), sizeof field);
    for (const auto &block : blocks)
        file.write(reinterpret_cast<const char *>(block.data()), qint64(block.size()));
    // tail bytes of 'x' end the file. They never make a whole block when tail is less than
    // datablock_size.
    file.write(QByteArray(tail, 'x'));
}

inline QByteArray file_bytes(const QString &name)
{
    QFile file(name);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}
