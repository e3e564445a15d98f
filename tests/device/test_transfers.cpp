// Raw writes, reads and requests, and what they log.
#include "device_test_support.h"

#include <libusb.h>

#include <numeric>

using namespace board_protocol;

using Transfers = DeviceTest;

// QVRX_Write reports success as 0 even for 128 bytes; the board sees the two 64-byte frames as two
// separate commands, each counted once.
TEST_F(Transfers, WriteReturnsZeroNotTheByteCount)
{
    const DeviceHandle handle = connected_board();
    std::array<uint8_t, 64> sound_on = make_frame(code_sound);
    // Bytes 10 to 13 of the frame set to 1 turn the board's sound on.
    std::fill(sound_on.begin() + 10, sound_on.begin() + 14, 1);

    EXPECT_EQ(QVRX_Write(handle, sound_on.data(), 64), 0);
    EXPECT_TRUE(board().sound_on());

    std::vector<uint8_t> two_frames(128);
    const auto start = make_frame(code_start_read);
    const auto stop = make_frame(code_stop_read);
    std::copy(start.begin(), start.end(), two_frames.begin());
    std::copy(stop.begin(), stop.end(), two_frames.begin() + 64);
    EXPECT_EQ(QVRX_Write(handle, two_frames.data(), 128), 0);
    EXPECT_EQ(board().counters().commands[code_start_read], 1u);
    EXPECT_EQ(board().counters().commands[code_stop_read], 1u);
}

// The last argument of QVRX_Read decides whether a failure is logged: the same 100 ms timeout logs
// nothing with 0 and one return-code line with 1. The result is the libusb error either way.
TEST_F(Transfers, ReadDeliversAnAnswerAndLogsTimeoutsOnlyWhenAsked)
{
    const DeviceHandle handle = connected_board();
    const auto request = make_frame(code_firmware_version);
    ASSERT_EQ(QVRX_Write(handle, request.data(), 64), 0);
    std::array<uint8_t, 64> answer{};
    EXPECT_EQ(QVRX_Read(handle, answer.data(), 64, 500, 0), 64);
    EXPECT_EQ(answer[3], code_firmware_version);

    EXPECT_EQ(QVRX_Read(handle, answer.data(), 64, 100, 0), LIBUSB_ERROR_TIMEOUT);
    EXPECT_TRUE(captured_lines().empty());
    EXPECT_EQ(QVRX_Read(handle, answer.data(), 64, 100, 1), LIBUSB_ERROR_TIMEOUT);
    EXPECT_TRUE(
        logged(" USB Return Code LIBUSB_ERROR_TIMEOUT: Required 64 bytes, received 0 bytes"));
}

// With a null reply of length 0, the request only writes, returns 0, and logs the sent frame once.
TEST_F(Transfers, RequestWithoutReplyOnlySends)
{
    const DeviceHandle handle = connected_board();
    const auto command = make_frame(code_firmware_version);

    EXPECT_EQ(QVRX_Request(handle, command.data(), 64, nullptr, 0, 500, 1), 0);

    EXPECT_EQ(board().counters().commands[code_firmware_version], 1u);
    EXPECT_EQ(board().queued_bytes(), 64u); // the answer was left unread
    const std::vector<std::string> expected = {" SEND INQUIRY: fc,0,0,29,29,29,29,29..."};
    EXPECT_EQ(captured_lines(), expected);
}

// With a reply buffer, the answer lands there (ATX byte 10 is 0x12), and a second line logs the
// received count and bytes.
TEST_F(Transfers, RequestWithReplyReadsAndLogs)
{
    BoardConfig config;
    config.firmware_atx = 0x12;
    const DeviceHandle handle = connected_board(config);
    const auto command = make_frame(code_firmware_version);
    std::array<uint8_t, 64> reply{};

    EXPECT_EQ(QVRX_Request(handle, command.data(), 64, reply.data(), 64, 500, 1), 0);

    EXPECT_EQ(reply[10], 0x12);
    const std::vector<std::string> expected = {
        " SEND INQUIRY: fc,0,0,29,29,29,29,29...",
        " RECEIVED 64 bytes: fc,0,0,29,29,29,29,29...29,29...",
    };
    EXPECT_EQ(captured_lines(), expected);
}

// Logging must stay inside the buffers given; the sanitizer run checks the reads.
TEST_F(Transfers, RequestLogsOnlyBytesThatExist)
{
    // With a 3-byte command and a 10-byte reply, the logged command stops after its three bytes
    // and the reply after its first eight; nothing is read past either end.
    const DeviceHandle handle = connected_board();
    const std::vector<uint8_t> command = {0xFC, 0x00, 0x00};
    std::vector<uint8_t> reply(10);
    std::iota(reply.begin(), reply.end(), 1);

    // The read times out, yet the request still returns 0.
    EXPECT_EQ(QVRX_Request(handle, command.data(), 3, reply.data(), 10, 50, 1), 0);

    // The timeout code -7 is logged as the byte count. The reply bytes shown are the 1 to 8 put
    // there beforehand, so the failed read left the buffer in place.
    const std::vector<std::string> expected = {
        " SEND INQUIRY: fc,0,0...",
        " USB Return Code LIBUSB_ERROR_TIMEOUT: Required 10 bytes, received 0 bytes",
        " RECEIVED -7 bytes: 1,2,3,4,5,6,7,8......",
    };
    EXPECT_EQ(captured_lines(), expected);
}

TEST_F(Transfers, ShortAnswerLeavesTheRestOfTheReplyZero)
{
    const DeviceHandle handle = connected_board();
    std::vector<uint8_t> short_answer = answer_frame(code_firmware_version);
    // Cut to 20 bytes, the answer still carries the version at bytes 10 to 12: 21, 43 and 7 read
    // as ATX 2.1 and STM 4.3.7.
    short_answer.resize(20);
    short_answer[10] = 21;
    short_answer[11] = 43;
    short_answer[12] = 7;
    board().set_replies(code_firmware_version, {short_answer});

    char text[64];
    QVRX_GetFirmwareVersion(handle, text);

    EXPECT_STREQ(text, "Firmware ATX: 2.1 STM: 4.3.7");
    EXPECT_TRUE(logged(" RECEIVED 20 bytes: fc,0,0,29,29,29,29,29...0,0..."));
}

// When the board never answers, the read times out and the version is formed from a zeroed reply,
// so every field reads 0.
TEST_F(Transfers, SilentBoardGivesAZeroAnswer)
{
    const DeviceHandle handle = connected_board();
    BoardFaults faults;
    faults.no_answer = true;
    board().set_faults(faults);

    char text[64];
    QVRX_GetFirmwareVersion(handle, text);

    EXPECT_STREQ(text, "Firmware ATX: 0.0 STM: 0.0.0");
    EXPECT_TRUE(
        logged(" USB Return Code LIBUSB_ERROR_TIMEOUT: Required 64 bytes, received 0 bytes"));
    EXPECT_TRUE(logged(" RECEIVED -7 bytes: 0,0,0,0,0,0,0,0...0,0..."));
}
