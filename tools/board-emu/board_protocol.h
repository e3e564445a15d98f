#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Wire facts of the USB Doppler board, shared by the emulated board and its tests.
namespace board_protocol {

inline constexpr std::uint16_t vendor_id = 0x0483;
inline constexpr std::uint16_t product_id = 0x5740;
inline constexpr std::uint8_t interface_number = 0;
inline constexpr std::uint8_t endpoint_out = 0x02;
inline constexpr std::uint8_t endpoint_in = 0x81;
inline constexpr std::size_t packet_size = 64;

inline constexpr std::size_t frame_size = 64;
inline constexpr std::uint8_t frame_start = 0xFC;
inline constexpr std::uint8_t frame_end = 0xFD;

// Command codes the board understands; every other code is taken and ignored.
inline constexpr std::uint8_t code_connect = 0x63;
inline constexpr std::uint8_t code_read_dac = 0x69;
inline constexpr std::uint8_t code_firmware_version = 0x29;
inline constexpr std::uint8_t code_start_read = 0x80;
inline constexpr std::uint8_t code_stop_read = 0x82;
inline constexpr std::uint8_t code_sound = 0x65; // bytes 10 to 13: 1 on, 0 off
inline constexpr std::uint8_t code_probe_param_direct = 0x39;
inline constexpr std::uint8_t code_get_probe_param = 0x30;

inline constexpr std::size_t serial_offset = 4;        // READ DAC answer: serial from byte 4
inline constexpr std::size_t firmware_offset = 10;     // firmware answer: bytes 10, 11, 12
inline constexpr std::size_t probe_length_offset = 54; // probe header: block length, big-endian

// One measurement block: a 64-byte header and three signals of 1024 unsigned 16-bit samples,
// little-endian, one block per 1024 samples of 50 us.
inline constexpr std::size_t block_size = 6208;
inline constexpr std::size_t header_size = 64;
inline constexpr std::size_t samples_per_signal = 1024;
inline constexpr std::size_t signal_q_offset = 64;
inline constexpr std::size_t signal_i_offset = 2112;
inline constexpr std::size_t signal_r_offset = 4160;
inline constexpr double block_period_ms = 51.2;

// Header bytes the program reads.
inline constexpr std::size_t header_probe1 = 4;
inline constexpr std::size_t header_probe2 = 5;
inline constexpr std::size_t header_burst = 27;
inline constexpr std::size_t header_transmit_frequency = 28;
inline constexpr std::size_t header_depth = 29;
inline constexpr std::size_t header_sample_width = 30;
inline constexpr std::size_t header_gain = 31;
inline constexpr std::size_t header_mode = 32;
inline constexpr std::size_t header_low_pass = 33;
inline constexpr std::size_t header_timing_state = 34;

// The block counter in header bytes 0 to 3 counts in base 255, most significant byte first;
// write_block_counter (flowsignal.h) writes it.
inline constexpr std::uint32_t counter_modulus = 255u * 255u * 255u * 255u;

constexpr std::uint32_t decode_block_counter(const std::uint8_t *header)
{
    return header[0] * (255u * 255u * 255u) + header[1] * (255u * 255u) + header[2] * 255u +
           header[3];
}

// A command frame as the host builds it: the code everywhere between the marks.
constexpr std::array<std::uint8_t, frame_size> make_frame(std::uint8_t code)
{
    std::array<std::uint8_t, frame_size> frame{};
    frame.fill(code);
    frame[0] = frame_start;
    frame[1] = 0;
    frame[2] = 0;
    frame[frame_size - 1] = frame_end;
    return frame;
}

} // namespace board_protocol
