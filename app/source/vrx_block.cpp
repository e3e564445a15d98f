/*
 * Turns raw block bytes into channel state. parse_block_header reads the base-255 counter from a
 * channel's current header and counts lost blocks against the previous counter, and
 * reset_block_counters prepares that count at each stream start. split_block copies the three
 * little-endian signals of rawdat into the sample windows, and chars_to_string turns the library's
 * fixed-size text buffers into strings.
 */
#include "vrx_block.h"

#include "o_channel.h"

#include <QtEndian>
#include <algorithm>
#include <cstdlib>
#include <cstring>

std::uint32_t block_counter(const BlockHeader &header)
{
    // 16581375 = 255³ and 65025 = 255². Example: bytes 0, 0, 1, 2 give 255 + 2 = 257.
    return header[0] * 16581375u + header[1] * 65025u + header[2] * 255u + header[3];
}

bool parse_block_header(o_channel &channel,
                        const std::function<void(const o_channel &)> &show_header)
{
    // Unsigned 32-bit arithmetic throughout: the offset may exceed the first counters.
    channel.counter = block_counter(channel.header) - channel.counteroffset;
    if (channel.counter_restart)
        channel.counter_restart = false;
    else if (channel.lastcounter < channel.counter)
        channel.lostblocks += channel.counter - channel.lastcounter - 1;
    if (show_header)
        show_header(channel);
    channel.lastcounter = channel.counter;
    channel.lastheader = channel.header;
    ++channel.blockcount;
    // During the first nine blocks after a start, any count of lost blocks is thrown away.
    if (channel.blockcount < 10)
        channel.lostblocks = 0;
    return true;
}

void reset_block_counters(o_channel &channel)
{
    // The next offset is one past the old counter, and lastcounter sits one below that offset.
    ++channel.counter;
    channel.lastcounter = channel.counter - 1;
    channel.counteroffset = channel.counter;
    channel.lostblocks = 0;
    channel.blockcount = 0;
}

namespace {

void copy_samples(const std::vector<std::uint8_t> &raw, std::size_t offset,
                  std::vector<std::uint16_t> &window, std::size_t at, std::size_t count)
{
    // count is cut to the room left in the window after at and to the whole 16-bit samples left in
    // raw after offset, so neither buffer is overrun.
    count = std::min({count, window.size() - std::min(at, window.size()),
                      (raw.size() - std::min(offset, raw.size())) / 2});
    qFromLittleEndian<std::uint16_t>(raw.data() + offset, qsizetype(count), window.data() + at);
}

void take_signal(const std::vector<std::uint8_t> &raw, std::size_t offset,
                 std::vector<std::uint16_t> &window, int datafak)
{
    if (datafak <= 1) {
        copy_samples(raw, offset, window, 0, block_samples / std::max(1, std::abs(datafak)));
        return;
    }
    // A window shorter than one block is left as it is.
    if (window.size() < std::size_t{block_samples})
        return;
    // Example: datafak 3 gives a 3072-sample window; samples 1024 .. 3071 move to 0 .. 2047 and
    // the new block fills 2048 .. 3071.
    std::copy(window.begin() + block_samples, window.end(), window.begin());
    copy_samples(raw, offset, window, window.size() - block_samples, block_samples);
}

} // namespace

void split_block(o_channel &channel, int datafak)
{
    take_signal(channel.rawdat, signal_q_offset, channel.datQ, datafak);
    take_signal(channel.rawdat, signal_i_offset, channel.datI, datafak);
    take_signal(channel.rawdat, signal_r_offset, channel.datR, datafak);
}

QString chars_to_string(const char *bytes, std::size_t max_bytes)
{
    if (!bytes)
        return {};
    // Without a NUL in the first max_bytes bytes, all max_bytes bytes are taken.
    const auto *end = static_cast<const char *>(std::memchr(bytes, 0, max_bytes));
    return QString::fromLatin1(bytes, end ? end - bytes : static_cast<qsizetype>(max_bytes));
}
