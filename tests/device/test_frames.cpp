// The command frames, byte for byte, against the board's command table written out by hand.
#include "inquiry_frames.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Writes two hex digits and a space for each byte into a 4-byte buffer, which leaves room for the
// NUL. pop_back then drops the final space.
std::string hex_of(const InquiryFrame &frame)
{
    std::string text;
    char byte[4];
    for (const uint8_t b : frame) {
        std::snprintf(byte, sizeof byte, "%02x ", b);
        text += byte;
    }
    text.pop_back();
    return text;
}

// Puts a space before each copy, so the result joins onto "fc 00 00" with single spaces.
std::string repeated(const std::string &byte, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += " " + byte;
    return text;
}

// Start mark, two zero bytes, the code in bytes 3 to 62, end mark.
std::string plain(const std::string &code)
{
    // Adds up to 3 + 60 + 1 = 64 bytes.
    return "fc 00 00" + repeated(code, 60) + " fd";
}

struct FrameCase
{
    const char *name;
    // Refers to the frame constant rather than holding a copy of it.
    const InquiryFrame &frame;
    std::string bytes;
};

} // namespace

// Fourteen frames repeat their code from byte 3 to byte 62. SOUND_ON and SOUND_OFF have 01 or 00
// in bytes 10 to 13 instead: 3 + 7 + 4 + 49 + 1 = 64 bytes.
TEST(InquiryFrames, EveryFrameOfTheCommandTable)
{
    const FrameCase cases[] = {
        {"CONNECT", CONNECT, plain("63")},
        {"FRAME_W", FRAME_W, plain("77")},
        {"FRAME_X", FRAME_X, plain("78")},
        {"FRAME_Y", FRAME_Y, plain("79")},
        {"FRAME_7", FRAME_7, plain("37")},
        {"FRAME_V", FRAME_V, plain("76")},
        {"READ_PROBE_PARAM_DIRECT_INQUIRY", READ_PROBE_PARAM_DIRECT_INQUIRY, plain("39")},
        {"GET_PROBE_PARAM_INQUIRY", GET_PROBE_PARAM_INQUIRY, plain("30")},
        {"START_READ", START_READ, plain("80")},
        {"STOP_READ", STOP_READ, plain("82")},
        {"READ_DAC", READ_DAC, plain("69")},
        {"FIRMWARE_VERSION", FIRMWARE_VERSION, plain("29")},
        {"FRAME_G", FRAME_G, plain("67")},
        {"FRAME_95", FRAME_95, plain("95")},
        {"SOUND_ON", SOUND_ON,
         "fc 00 00 65 65 65 65 65 65 65 01 01 01 01" + repeated("65", 49) + " fd"},
        {"SOUND_OFF", SOUND_OFF,
         "fc 00 00 65 65 65 65 65 65 65 00 00 00 00" + repeated("65", 49) + " fd"},
    };
    for (const FrameCase &c : cases)
        EXPECT_EQ(hex_of(c.frame), c.bytes) << c.name;
}
