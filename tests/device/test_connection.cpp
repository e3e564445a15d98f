// Open, connect handshake, start and stop, the block stream, purge and close.
#include "device_test_support.h"

#include <libusb.h>

#include <chrono>
#include <thread>

using namespace board_protocol;

namespace {

// Reads the serial into a 16-byte buffer and stops the string at the first NUL, or after 16 bytes
// when the text fills the buffer with no terminator.
std::string serial_of(DeviceHandle handle)
{
    char text[16];
    QVRX_GetSerialNumber(handle, text);
    return {text, strnlen(text, sizeof text)};
}

// A READ DAC answer with text from byte 4 on, the rest of the frame as given.
std::vector<uint8_t> dac_answer(const std::string &text, uint8_t filler = code_read_dac)
{
    // Starts from the emulator's READ DAC answer and fills bytes 4 up to the last byte with
    // filler, so the final byte stays as it was. The text then goes over those bytes from byte 4.
    // For example, "AB12 X" fills bytes 4 to 9, and filler follows it.
    std::vector<uint8_t> answer = answer_frame(code_read_dac);
    std::fill(answer.begin() + 4, answer.end() - 1, filler);
    std::copy(text.begin(), text.end(), answer.begin() + 4);
    return answer;
}

} // namespace

using Connection = DeviceTest;

TEST_F(Connection, AcceptedHandshakeReadsSerialAndSwitchesSoundOff)
{
    BoardConfig config;
    config.product = "QVRX Doppler";
    config.board_serial = "SN4711";
    const DeviceHandle handle = plug_and_scan(config);
    EXPECT_EQ(QVRX_Open(handle), 0);
    EXPECT_EQ(QVRX_IsOpened(handle), 1);
    // Clears the log so that the comparison below covers only the lines that QVRX_Connect writes.
    captured_lines().clear();

    EXPECT_EQ(QVRX_Connect(handle), 1);

    EXPECT_EQ(QVRX_IsConnected(handle), 1);
    EXPECT_EQ(serial_of(handle), "SN4711");
    EXPECT_FALSE(board().sound_on());
    // Connect sends exactly one sound command, and it leaves the board's sound off.
    EXPECT_EQ(board().counters().commands[code_sound], 1u);
    // The three inquiries go out in a fixed order: CONNECT, then READ DAC, then sound off. No
    // RECEIVED line follows the sound inquiry, so connect takes no answer to it.
    const std::vector<std::string> expected = {
        " USB::CONNECT::Send CONNECT request to device QVRX Doppler",
        " SEND INQUIRY: fc,0,0,63,63,63,63,63...",
        " RECEIVED 64 bytes: fc,0,0,63,63,63,63,63...63,63...",
        " USB::CONNECT::Received CONNECT confirmation from device QVRX Doppler: "
        "0xfc,0x0,0x0,0x63,0x63,0x63",
        " USB::CONNECT::Device QVRX Doppler connected",
        " USB::CONNECT::Send READ DAC request to device (Serial number of board was saved in DAC "
        "SN) QVRX Doppler",
        " SEND INQUIRY: fc,0,0,69,69,69,69,69...",
        " RECEIVED 64 bytes: fc,0,0,69,69,69,69,69...69,69...",
        " USB::CONNECT::Turn off sound ",
        " SEND INQUIRY: fc,0,0,65,65,65,65,65...",
    };
    EXPECT_EQ(captured_lines(), expected);
}

// One scripted answer to the CONNECT inquiry and the result that both QVRX_Connect and
// QVRX_IsConnected must give for it.
struct ConnectAnswerCase
{
    const char *name;
    std::vector<uint8_t> answer; // empty: the board stays silent
    // Either 1 or 0. It also decides whether the failure line must appear in the log.
    uint8_t connected;
};

class ConnectAnswer : public DeviceTest, public ::testing::WithParamInterface<ConnectAnswerCase>
{
};

// The scripted list replaces the board's answer to the CONNECT code. An empty list leaves the
// board with no answer at all.
TEST_P(ConnectAnswer, DecidesConnected)
{
    const DeviceHandle handle = connected_board(); // connected before: a refusal must clear it
    const ConnectAnswerCase &c = GetParam();
    std::vector<std::vector<uint8_t>> replies;
    if (!c.answer.empty())
        replies.push_back(c.answer);
    board().set_replies(code_connect, replies);

    EXPECT_EQ(QVRX_Connect(handle), c.connected);
    EXPECT_EQ(QVRX_IsConnected(handle), c.connected);
    // Compares a bool with the expectation, so the failure line must appear exactly when the
    // handshake is refused, and never on success.
    EXPECT_EQ(logged(" USB::CONNECT::Connection to device QVRX Doppler failed"), c.connected == 0);
}

// Takes the frame by value and returns a changed copy. at() throws std::out_of_range if the index
// lies past the frame.
std::vector<uint8_t> changed(std::vector<uint8_t> bytes, std::size_t at, uint8_t value)
{
    bytes.at(at) = value;
    return bytes;
}

// A CONNECT answer with different values in bytes 1 and 2 and in bytes 10 up to the last byte.
// Bytes 0, 3 to 9 and the last byte keep their values.
std::vector<uint8_t> tail_not_0x63()
{
    std::vector<uint8_t> answer = answer_frame(code_connect);
    std::fill(answer.begin() + 10, answer.end() - 1, 0x11);
    answer[1] = 0x22;
    answer[2] = 0x33;
    return answer;
}

// Together, the cases show that connect checks the first byte, bytes 3 to 9 and byte 63. Changing
// bytes 1, 2 or 10 to 62 still gives a connection. Each test is named after the case's name field.
INSTANTIATE_TEST_SUITE_P(
    Handshake, ConnectAnswer,
    ::testing::Values(
        ConnectAnswerCase{"plain", answer_frame(code_connect), 1},
        ConnectAnswerCase{"only_bytes_3_to_9_matter", tail_not_0x63(), 1},
        ConnectAnswerCase{"byte_9_wrong", changed(answer_frame(code_connect), 9, 0x62), 0},
        ConnectAnswerCase{"byte_3_wrong", changed(answer_frame(code_connect), 3, 0), 0},
        ConnectAnswerCase{"no_start_mark", changed(answer_frame(code_connect), 0, 0xFB), 0},
        ConnectAnswerCase{"no_end_mark", changed(answer_frame(code_connect), 63, 0), 0},
        ConnectAnswerCase{"silent_board", {}, 0}),
    [](const auto &info) { return std::string(info.param.name); });

// The board refuses the handshake, so connect returns 0 and never sends READ DAC. The serial is
// read only after a successful CONNECT.
TEST_F(Connection, RefusingBoardIsNotConnected)
{
    const DeviceHandle handle = plug_and_scan();
    BoardFaults faults;
    faults.refuse_connect = true;
    board().set_faults(faults);
    ASSERT_EQ(QVRX_Open(handle), 0);

    EXPECT_EQ(QVRX_Connect(handle), 0);
    EXPECT_EQ(QVRX_IsConnected(handle), 0);
    EXPECT_EQ(board().counters().commands[code_read_dac], 0u);
    EXPECT_TRUE(logged(" USB::CONNECT::Connection to device QVRX Doppler failed"));
}

// The answers the board gives to READ DAC, in order, and the serial that connect must keep from
// them.
struct SerialCase
{
    const char *name;
    std::vector<std::vector<uint8_t>> dac_answers;
    const char *serial;
};

class SerialNumber : public DeviceTest, public ::testing::WithParamInterface<SerialCase>
{
};

// Connect returns 1 whatever the DAC answers are, even when there are none. Only the serial
// depends on them, and the first answer is ignored whatever it holds.
TEST_P(SerialNumber, ComesFromTheSecondDacAnswer)
{
    const DeviceHandle handle = plug_and_scan();
    board().set_replies(code_read_dac, GetParam().dac_answers);
    ASSERT_EQ(QVRX_Open(handle), 0);

    EXPECT_EQ(QVRX_Connect(handle), 1);
    EXPECT_EQ(serial_of(handle), GetParam().serial);
}

// Worked cases: "AB12 X" stops at the blank and gives "AB12". "XY\0Z", four bytes long, stops at
// the NUL and gives "XY". Fourteen letters are cut to "ABCDEFGHIJK". A blank in the first place
// gives an empty serial. Fewer than two answers also give an empty serial.
INSTANTIATE_TEST_SUITE_P(
    Rules, SerialNumber,
    ::testing::Values(
        SerialCase{"ends_at_blank", {dac_answer("FIRST"), dac_answer("AB12 X")}, "AB12"},
        SerialCase{"ends_at_nul", {dac_answer(""), dac_answer(std::string("XY\0Z", 4))}, "XY"},
        SerialCase{"cut_to_eleven", {dac_answer(""), dac_answer("ABCDEFGHIJKLMN")}, "ABCDEFGHIJK"},
        SerialCase{"leading_blank_is_empty", {dac_answer(""), dac_answer(" AB", ' ')}, ""},
        SerialCase{"second_answer_missing", {dac_answer("ONLYFIRST")}, ""},
        SerialCase{"no_answer_at_all", {}, ""}),
    [](const auto &info) { return std::string(info.param.name); });

// Each call returns the reading state from before the call. Start gives 0 and then 1, and stop
// gives 1 and then 0. A repeated stop still leaves the board idle.
TEST_F(Connection, StartAndStopReturnThePreviousState)
{
    const DeviceHandle handle = connected_board();
    EXPECT_EQ(QVRX_SendStartReadInquiry(handle), 0);
    EXPECT_EQ(QVRX_SendStartReadInquiry(handle), 1);
    EXPECT_TRUE(board().streaming());
    EXPECT_EQ(QVRX_SendStopReadInquiry(handle), 1);
    EXPECT_EQ(QVRX_SendStopReadInquiry(handle), 0);
    EXPECT_FALSE(board().streaming());
}

// The parameter says whether the emulator sends a zero-length packet after each block. GetData
// must return whole blocks either way.
class BlockStream : public DeviceTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(BlockStream, BlocksArriveWholeAndInOrder)
{
    BoardConfig config;
    config.zero_length_packet_after_block = GetParam();
    config.first_block_counter = 250; // crosses a digit of the base-255 counter
    config.settings.probe1 = 0x84;
    config.settings.gain = 45;
    const DeviceHandle handle = connected_board(config);
    ASSERT_EQ(QVRX_SendStartReadInquiry(handle), 0);

    std::vector<uint8_t> block(block_length);
    // Ten blocks in a row. The counters run 250, 251 and so on up to 259, so for n = 5 the counter
    // is 255. Each block must match byte for byte what the emulator composed as its n-th block.
    for (uint32_t n = 0; n < 10; ++n) {
        ASSERT_EQ(QVRX_GetData(handle, block_length, block.data(), 500), block_length)
            << "block " << n;
        EXPECT_EQ(decode_block_counter(block.data()), 250 + n);
        EXPECT_EQ(block, board().compose_block(n));
    }
    QVRX_SendStopReadInquiry(handle);
    // No block was dropped, so the reads kept pace with the board.
    EXPECT_EQ(board().counters().blocks_dropped, 0u);
}

INSTANTIATE_TEST_SUITE_P(ZeroLengthPacket, BlockStream, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "after_block" : "none"; });

// The board is connected but not started, so no block comes. GetData waits the 500 ms and returns
// the timeout code, and the 6208 in the log line is the block_length it was asked for.
TEST_F(Connection, SilentBoardTimesOut)
{
    const DeviceHandle handle = connected_board();
    std::vector<uint8_t> block(block_length);
    EXPECT_EQ(QVRX_GetData(handle, block_length, block.data(), 500), LIBUSB_ERROR_TIMEOUT);
    EXPECT_TRUE(
        logged(" USB Return Code LIBUSB_ERROR_TIMEOUT: Required 6208 bytes, received 0 bytes"));
}

// Block 0 is read before the sound inquiries, and blocks 1 to 3 after them with counters in
// sequence. So the inquiry traffic neither used up nor split any block data.
TEST_F(Connection, SoundInquiryWhileStreamingKeepsBlockBoundaries)
{
    const DeviceHandle handle = connected_board();
    ASSERT_EQ(QVRX_SendStartReadInquiry(handle), 0);
    std::vector<uint8_t> block(block_length);
    ASSERT_EQ(QVRX_GetData(handle, block_length, block.data(), 500), block_length);

    // Bytes 10 to 13 set to 1 switch the sound on. Setting them back to 0 below switches it off.
    std::array<uint8_t, 64> frame = make_frame(code_sound);
    std::fill(frame.begin() + 10, frame.begin() + 14, 1);
    std::array<uint8_t, 64> reply;
    // The reply is filled in advance so that any write into it would show. While the board
    // streams, the reply buffer stays untouched.
    reply.fill(0xAA);
    QVRX_SendInquiry(handle, frame.data(), reply.data());
    EXPECT_TRUE(board().sound_on());
    EXPECT_TRUE(std::all_of(reply.begin(), reply.end(), [](uint8_t b) { return b == 0xAA; }));

    frame[10] = frame[11] = frame[12] = frame[13] = 0;
    // A null reply buffer is accepted for the sound inquiry.
    QVRX_SendInquiry(handle, frame.data(), nullptr);
    EXPECT_FALSE(board().sound_on());

    for (uint32_t n = 1; n < 4; ++n) {
        ASSERT_EQ(QVRX_GetData(handle, block_length, block.data(), 500), block_length);
        EXPECT_EQ(decode_block_counter(block.data()), n);
    }
    QVRX_SendStopReadInquiry(handle);
}

// After 400 ms of streaming, purge must stop the board, empty its queue and log the product and
// serial SN000001 of the connected board.
TEST_F(Connection, PurgeLeavesNoQueuedBlock)
{
    const DeviceHandle handle = connected_board();
    ASSERT_EQ(QVRX_SendStartReadInquiry(handle), 0);
    // Let the board fill its queue with several blocks.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));

    EXPECT_EQ(QVRX_PurgeDevice(handle), 0);

    EXPECT_FALSE(board().streaming());
    EXPECT_EQ(board().queued_bytes(), 0u);
    EXPECT_TRUE(logged(" USB::Purge USB device QVRX Doppler, SN:SN000001"));
    // Purge stops the board but leaves the reading state to the stop command.
    EXPECT_EQ(QVRX_SendStopReadInquiry(handle), 1);
}

// Disconnect drains the queued bytes without ending on a Purge log line. It leaves both the opened
// flag and the connected flag set.
TEST_F(Connection, DisconnectDrainsAndKeepsTheFlags)
{
    const DeviceHandle handle = connected_board();
    ASSERT_EQ(QVRX_SendStartReadInquiry(handle), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    EXPECT_EQ(QVRX_Disconnect(handle), 0);

    EXPECT_EQ(board().queued_bytes(), 0u);
    EXPECT_TRUE(captured_lines().empty() ||
                captured_lines().back().find("Purge") == std::string::npos);
    EXPECT_EQ(QVRX_IsOpened(handle), 1);
    EXPECT_EQ(QVRX_IsConnected(handle), 1);
}

// Block 1 is cut to 3000 bytes. GetData reports that short count, and the next read starts on a
// fresh block with counter 2, so the cut block did not spill into it.
TEST_F(Connection, PartialBlockIsReportedShortAndTheNextIsWhole)
{
    const DeviceHandle handle = connected_board();
    BoardFaults faults;
    faults.partial_block = 1;
    faults.partial_block_bytes = 3000;
    board().set_faults(faults);
    ASSERT_EQ(QVRX_SendStartReadInquiry(handle), 0);

    std::vector<uint8_t> block(block_length);
    EXPECT_EQ(QVRX_GetData(handle, block_length, block.data(), 500), block_length);
    EXPECT_EQ(QVRX_GetData(handle, block_length, block.data(), 500), 3000);
    EXPECT_EQ(QVRX_GetData(handle, block_length, block.data(), 500), block_length);
    EXPECT_EQ(decode_block_counter(block.data()), 2u);
    QVRX_SendStopReadInquiry(handle);
}

// When the endpoint stalls at the first block, GetData returns LIBUSB_ERROR_PIPE instead of
// waiting for the timeout.
TEST_F(Connection, StalledEndpointGivesPipeError)
{
    const DeviceHandle handle = connected_board();
    BoardFaults faults;
    faults.stall_at_block = 0;
    board().set_faults(faults);
    ASSERT_EQ(QVRX_SendStartReadInquiry(handle), 0);

    std::vector<uint8_t> block(block_length);
    EXPECT_EQ(QVRX_GetData(handle, block_length, block.data(), 500), LIBUSB_ERROR_PIPE);
}

// Reads whole blocks until the first result that is not a whole block. That result must be a
// negative error code, and not the timeout.
TEST_F(Connection, UnplugWhileStreamingGivesErrorsAndNoCrash)
{
    const DeviceHandle handle = connected_board();
    BoardFaults faults;
    faults.unplug_at_block = 3;
    board().set_faults(faults);
    ASSERT_EQ(QVRX_SendStartReadInquiry(handle), 0);

    std::vector<uint8_t> block(block_length);
    int32_t result = 0;
    int whole = 0;
    while ((result = QVRX_GetData(handle, block_length, block.data(), 500)) == block_length)
        ++whole;
    EXPECT_LE(whole, 3); // fewer when the unplug overtook queued blocks
    EXPECT_LT(result, 0);
    EXPECT_NE(result, LIBUSB_ERROR_TIMEOUT);

    // The program's stop and close path must run through on a board that is gone.
    EXPECT_EQ(QVRX_SendStopReadInquiry(handle), 1);
    // Purge, disconnect and close return 0 even though the board is gone. Close clears the opened
    // flag, and a new open then fails with LIBUSB_ERROR_NO_DEVICE because no board is found.
    EXPECT_EQ(QVRX_PurgeDevice(handle), 0);
    EXPECT_EQ(QVRX_Disconnect(handle), 0);
    EXPECT_EQ(QVRX_Close(handle), 0);
    EXPECT_EQ(QVRX_IsOpened(handle), 0);
    EXPECT_EQ(QVRX_Open(handle), LIBUSB_ERROR_NO_DEVICE);
    EXPECT_TRUE(logged(" USB::Error open and get device handle by VID PID and serial number"));
    // With the only board unplugged, a new scan finds nothing.
    EXPECT_EQ(QVRX_Init(), -1);
}

// Opening an open board again returns 0. A second close returns LIBUSB_ERROR_NO_DEVICE, and the
// same handle can be opened and connected again afterwards.
TEST_F(Connection, OpenTwiceAndCloseAfterConnect)
{
    const DeviceHandle handle = connected_board();
    EXPECT_EQ(QVRX_Open(handle), 0);
    EXPECT_EQ(QVRX_IsOpened(handle), 1);

    EXPECT_EQ(QVRX_Close(handle), 0);
    EXPECT_EQ(QVRX_IsOpened(handle), 0);
    EXPECT_EQ(QVRX_IsConnected(handle), 1); // the last connect's result, until the next connect
    EXPECT_EQ(QVRX_Close(handle), LIBUSB_ERROR_NO_DEVICE);

    EXPECT_EQ(QVRX_Open(handle), 0);
    EXPECT_EQ(QVRX_Connect(handle), 1);
}
