// Version and firmware texts, the status export and the log callback.
#include "device_test_support.h"

#include <regex>

using namespace board_protocol;

using Texts = DeviceTest;

// The 32 characters are "1.0.0 Build ", an 11-character date whose day is space-padded (as in "Mar
// 5 2019"), a space and hh:mm:ss. The 'x' fill shows that the call itself writes the terminator at
// index 32.
TEST_F(Texts, LibVersionIsVersionAndBuildTime)
{
    char text[64];
    std::memset(text, 'x', sizeof text);
    EXPECT_EQ(QVRX_GetLibVersion(text), 32);
    EXPECT_EQ(text[32], '\0');
    EXPECT_TRUE(std::regex_match(
        text, std::regex(R"(1\.0\.0 Build [A-Z][a-z]{2} [ 123]\d \d{4} \d\d:\d\d:\d\d)")))
        << text;
}

// Filling the buffer with 0x5A shows that the call returns 0 without writing a single byte.
TEST_F(Texts, LastStatusIsNeverSet)
{
    char text[128];
    std::memset(text, 0x5A, sizeof text);
    EXPECT_EQ(QVRX_GetLastStatus(text), 0);
    EXPECT_TRUE(std::all_of(text, text + sizeof text, [](char c) { return c == 0x5A; }));
}

struct FirmwareCase
{
    uint8_t atx, stm, patch;
    const char *text;
};

class FirmwareVersion : public DeviceTest, public ::testing::WithParamInterface<FirmwareCase>
{
};

// Bytes 10 to 12 hold ATX, STM and patch. ATX is split into tens and units, so 12 reads as 1.2 and
// 255 as 25.5, while STM 34 with patch 5 gives 3.4.5.
TEST_P(FirmwareVersion, IsFormedFromAnswerBytesTenToTwelve)
{
    BoardConfig config;
    config.firmware_atx = GetParam().atx;
    config.firmware_stm = GetParam().stm;
    config.firmware_patch = GetParam().patch;
    const DeviceHandle handle = connected_board(config);

    char text[64];
    std::memset(text, 'x', sizeof text);
    QVRX_GetFirmwareVersion(handle, text);

    EXPECT_STREQ(text, GetParam().text);
    // Everything after the text is zeroed, not just the terminator, overwriting the 'x' fill.
    EXPECT_TRUE(
        std::all_of(text + strlen(text), text + sizeof text, [](char c) { return c == 0; }));
    EXPECT_TRUE(logged(" USB::Firmware Version Array from DEV SN000001: fc,0,0,29,29..."));
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, FirmwareVersion,
    ::testing::Values(FirmwareCase{12, 34, 5, "Firmware ATX: 1.2 STM: 3.4.5"},
                      FirmwareCase{0, 9, 255, "Firmware ATX: 0.0 STM: 0.9.255"},
                      FirmwareCase{255, 100, 0, "Firmware ATX: 25.5 STM: 10.0.0"}));

TEST_F(Texts, CallbackGetsEachLineAndCanBeRemoved)
{
    const DeviceHandle handle = connected_board();

    EXPECT_EQ(QVRX_SendStartReadInquiry(handle), 0);
    const std::vector<std::string> expected = {
        " USB::Send START READ to device QVRX Doppler",
        " SEND INQUIRY: fc,0,0,80,80,80,80,80...",
    };
    EXPECT_EQ(captured_lines(), expected);

    captured_lines().clear();
    // The setter hands back the callback it was given, so passing null returns null; after that,
    // stop and purge deliver no lines.
    EXPECT_EQ(QVRX_SetLoggingOutputStreamCallback(nullptr), nullptr);
    QVRX_SendStopReadInquiry(handle);
    QVRX_PurgeDevice(handle);
    EXPECT_TRUE(captured_lines().empty());

    // Once it is set again, the stop alone delivers two lines.
    EXPECT_EQ(QVRX_SetLoggingOutputStreamCallback(capture_line), capture_line);
    QVRX_SendStopReadInquiry(handle);
    EXPECT_EQ(captured_lines().size(), 2u);
}
