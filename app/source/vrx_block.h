#pragma once

#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

struct o_channel;

// One measurement block (DataBlock): a 64-byte BlockHeader, then the quadrature, in-phase and
// third signal, 1024 little-endian unsigned 16-bit samples each.
inline constexpr int datablock_size = 6208;
inline constexpr int blockheader_size = 64;
inline constexpr int block_samples = 1024;
inline constexpr std::size_t signal_q_offset = 64;
inline constexpr std::size_t signal_i_offset = 2112;
inline constexpr std::size_t signal_r_offset = 4160;

using BlockHeader = std::array<std::uint8_t, blockheader_size>;

// Header bytes the program gives a meaning to.
namespace header_byte {
inline constexpr std::size_t probe1 = 4;
inline constexpr std::size_t probe2 = 5;
inline constexpr std::size_t burst_length = 27;
inline constexpr std::size_t transmit_frequency = 28;
inline constexpr std::size_t penetration_depth = 29;
inline constexpr std::size_t sample_width = 30;
inline constexpr std::size_t gain = 31;
inline constexpr std::size_t transceiver_mode = 32; // 0 pulsed (PW), 1 continuous (CW)
inline constexpr std::size_t low_pass = 33;
inline constexpr std::size_t timing_state = 34; // 0 OK, 1 and 2 PW timing errors
} // namespace header_byte

// The block counter of bytes 0 to 3: base 255, most significant byte first.
std::uint32_t block_counter(const BlockHeader &header);

// Counts the block whose header was just copied into channel.header: the counter relative
// to the start, lost blocks from its gap to the previous one (none during the first nine
// blocks after a start, none for a counter that did not advance, none right after a replay
// reopened its recording). show_header, when set, sees header and lastheader before the
// current header becomes the last one. Never rejects a block.
bool parse_block_header(o_channel &channel,
                        const std::function<void(const o_channel &)> &show_header = {});

// At each start of the stream.
void reset_block_counters(o_channel &channel);

// Copies the three signals of channel.rawdat into datQ, datI and datR. A factor of 1 or less
// fills the start of each window with 1024 / |datafak| samples; a factor above 1 shifts the
// windows left by one block and puts the new block at their end.
void split_block(o_channel &channel, int datafak);

// Text of a NUL-terminated byte array of at most max_bytes bytes, one character per byte of
// the same code (0 .. 255).
QString chars_to_string(const char *bytes, std::size_t max_bytes = 101);
