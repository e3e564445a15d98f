// The 64-byte command frames of the board: start mark, two zero bytes, the command code in
// every other byte, end mark.
#pragma once

#include <array>
#include <cstdint>

using InquiryFrame = std::array<uint8_t, 64>;

inline constexpr uint8_t frame_start_mark = 0xFC;
inline constexpr uint8_t frame_end_mark = 0xFD;

constexpr InquiryFrame make_frame(uint8_t code)
{
    InquiryFrame frame{};
    frame.fill(code);
    frame[0] = frame_start_mark;
    frame[1] = 0;
    frame[2] = 0;
    frame[63] = frame_end_mark;
    return frame;
}

constexpr InquiryFrame make_sound_frame(bool on)
{
    InquiryFrame frame = make_frame(0x65);
    for (int i = 10; i <= 13; ++i)
        frame[i] = on ? 0x01 : 0x00;
    return frame;
}

inline constexpr InquiryFrame CONNECT = make_frame(0x63);
inline constexpr InquiryFrame READ_PROBE_PARAM_DIRECT_INQUIRY = make_frame(0x39);
inline constexpr InquiryFrame GET_PROBE_PARAM_INQUIRY = make_frame(0x30);
inline constexpr InquiryFrame START_READ = make_frame(0x80);
inline constexpr InquiryFrame STOP_READ = make_frame(0x82);
inline constexpr InquiryFrame READ_DAC = make_frame(0x69);
inline constexpr InquiryFrame FIRMWARE_VERSION = make_frame(0x29);
inline constexpr InquiryFrame SOUND_ON = make_sound_frame(true);
inline constexpr InquiryFrame SOUND_OFF = make_sound_frame(false);

// Further commands of the board that no operation of the library sends. Their meaning is not
// known; they are named after their codes.
inline constexpr InquiryFrame FRAME_W = make_frame(0x77);
inline constexpr InquiryFrame FRAME_X = make_frame(0x78);
inline constexpr InquiryFrame FRAME_Y = make_frame(0x79);
inline constexpr InquiryFrame FRAME_7 = make_frame(0x37);
inline constexpr InquiryFrame FRAME_V = make_frame(0x76);
inline constexpr InquiryFrame FRAME_G = make_frame(0x67);
inline constexpr InquiryFrame FRAME_95 = make_frame(0x95);
