// The probe parameter block, read directly or from the board.
#include "device_test_support.h"

#include <chrono>
#include <optional>
#include <thread>

using namespace board_protocol;

namespace {

using ProbeRead = void (*)(DeviceHandle, uint8_t *, uint32_t *, uint8_t);

// block_length overrides the length in the answer header. payload_sent is how many payload bytes
// the board sends.
struct ProbeCase
{
    const char *name;
    std::optional<uint16_t> block_length; // in the header; default: payload size + 10
    std::size_t payload_sent;
    uint32_t length;           // what the call reports
    std::size_t payload_taken; // payload bytes copied to out
};

// Repeats the values 1 to 250 and never uses 0. For example, i = 249 gives 250 and i = 250 gives
// 1, so zero-filled missing bytes stand out.
std::vector<uint8_t> payload_of(std::size_t size)
{
    std::vector<uint8_t> payload(size);
    for (std::size_t i = 0; i < size; ++i)
        payload[i] = static_cast<uint8_t>(i % 250 + 1);
    return payload;
}

} // namespace

// The bool picks the direct read or the read from the board, together with the code that the
// answer header must carry.
class ProbeBlock : public DeviceTest,
                   public ::testing::WithParamInterface<std::tuple<bool, ProbeCase>>
{
protected:
    bool direct() const { return std::get<0>(GetParam()); }
    ProbeRead read() const
    {
        return direct() ? QVRX_ReadProbeDataDirect : QVRX_ReadProbeDataFromBoard;
    }
    uint8_t code() const { return direct() ? code_probe_param_direct : code_get_probe_param; }
};

TEST_P(ProbeBlock, DeliversHeaderAndPayload)
{
    const ProbeCase &c = std::get<1>(GetParam());
    BoardConfig config;
    config.probe_block_length = c.block_length;
    config.probe_payload = payload_of(c.payload_sent);
    const DeviceHandle handle = connected_board(config);

    // 0xEE and 12345 show which bytes and which length the call wrote. The last argument 0 leaves
    // logging off.
    std::vector<uint8_t> out(probe_out_size, 0xEE);
    uint32_t length = 12345;
    read()(handle, out.data(), &length, 0);

    EXPECT_EQ(length, c.length);
    // The first 64 bytes are the answer frame, with the block length big-endian in bytes 54 and
    // 55. For 40 payload bytes the default is 50, so byte 54 is 0 and byte 55 is 50.
    const std::vector<uint8_t> header(out.begin(), out.begin() + 64);
    std::vector<uint8_t> expected_header = answer_frame(code());
    const uint16_t block_length =
        c.block_length.value_or(static_cast<uint16_t>(c.payload_sent + 10));
    expected_header[54] = static_cast<uint8_t>(block_length >> 8);
    expected_header[55] = static_cast<uint8_t>(block_length & 0xFF);
    EXPECT_EQ(header, expected_header);

    std::vector<uint8_t> expected_payload = payload_of(c.payload_sent);
    // Payload bytes that the length asks for but that never arrived read as zero. Everything after
    // them keeps 0xEE.
    expected_payload.resize(c.payload_taken, 0); // what did not arrive is zero
    const auto payload_begin = out.begin() + 64;
    EXPECT_EQ(std::vector<uint8_t>(payload_begin, payload_begin + c.payload_taken),
              expected_payload);
    EXPECT_TRUE(std::all_of(payload_begin + c.payload_taken, out.end(),
                            [](uint8_t b) { return b == 0xEE; }));
    EXPECT_TRUE(captured_lines().empty()); // logging off
}

// Header lengths 11 to 308 give 64 + (length − 10), so 40 payload bytes give 104. Lengths 309 and
// 10 are reported as they are, and no payload is copied. In half_sent, 210 gives 264: 200 bytes
// are taken, of which 100 are zero.
INSTANTIATE_TEST_SUITE_P(
    Lengths, ProbeBlock,
    ::testing::Combine(::testing::Bool(),
                       ::testing::Values(ProbeCase{"default", std::nullopt, 40, 104, 40},
                                         ProbeCase{"longest", std::nullopt, 298, 362, 298},
                                         ProbeCase{"too_long", 309, 40, 309, 0},
                                         ProbeCase{"shortest", std::nullopt, 1, 65, 1},
                                         ProbeCase{"too_short", 10, 40, 10, 0},
                                         ProbeCase{"half_sent", 210, 100, 264, 200})),
    [](const auto &info) {
        return std::string(std::get<0>(info.param) ? "direct_" : "from_board_") +
               std::get<1>(info.param).name;
    });

using ProbeBlockLog = DeviceTest;

// The payload line lists 309 bytes, the 3 received and 306 zeros, even though it says 3 bytes. The
// length is 64 + 3 = 67.
TEST_F(ProbeBlockLog, LogsRequestHeaderAndWholePayloadBuffer)
{
    BoardConfig config;
    config.probe_payload = {7, 8, 9};
    const DeviceHandle handle = connected_board(config);
    std::vector<uint8_t> out(probe_out_size);
    uint32_t length = 0;

    QVRX_ReadProbeDataDirect(handle, out.data(), &length, 1);

    std::string payload_line = " RECEIVED 3 bytes: 7,8,9,";
    for (int i = 3; i < 309; ++i)
        payload_line += "0,";
    const std::vector<std::string> expected = {
        " USB::Send READ_PROBE_PARAM_DIRECT_INQUIRY to device QVRX Doppler, SN:SN000001",
        " RECEIVED 64 bytes: 252,0,0,57,57,57,57,57,57,57...[0,13]...253",
        payload_line,
    };
    EXPECT_EQ(captured_lines(), expected);
    EXPECT_EQ(length, 67u);
}

// The read from the board names GET_PROBE_PARAM_INQUIRY in its log line instead of the direct
// inquiry.
TEST_F(ProbeBlockLog, FromBoardNamesItsInquiry)
{
    const DeviceHandle handle = connected_board();
    std::vector<uint8_t> out(probe_out_size);
    uint32_t length = 0;
    QVRX_ReadProbeDataFromBoard(handle, out.data(), &length, 1);
    ASSERT_FALSE(captured_lines().empty());
    EXPECT_EQ(captured_lines()[0],
              " USB::Send GET_PROBE_PARAM_INQUIRY to device QVRX Doppler, SN:SN000001");
    EXPECT_EQ(captured_lines()[1],
              " RECEIVED 64 bytes: 252,0,0,48,48,48,48,48,48,48...[0,50]...253");
}

// With no answer, the length is 0, the 64 header bytes are zeroed and the payload part is left
// untouched.
TEST_F(ProbeBlockLog, SilentBoardGivesAZeroHeader)
{
    const DeviceHandle handle = connected_board();
    BoardFaults faults;
    faults.no_answer = true;
    board().set_faults(faults);
    std::vector<uint8_t> out(probe_out_size, 0xEE);
    uint32_t length = 12345;

    QVRX_ReadProbeDataFromBoard(handle, out.data(), &length, 0);

    EXPECT_EQ(length, 0u);
    EXPECT_TRUE(std::all_of(out.begin(), out.begin() + 64, [](uint8_t b) { return b == 0; }));
    EXPECT_TRUE(std::all_of(out.begin() + 64, out.end(), [](uint8_t b) { return b == 0xEE; }));
}

// A direct read during streaming stops the board. The header carries the probe code at byte 3, and
// the payload starts with 1, so no queued block was taken as the answer.
TEST_F(ProbeBlockLog, StopsAStreamAndSkipsItsBlocks)
{
    const DeviceHandle handle = connected_board();
    ASSERT_EQ(QVRX_SendStartReadInquiry(handle), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::vector<uint8_t> out(probe_out_size);
    uint32_t length = 0;

    QVRX_ReadProbeDataDirect(handle, out.data(), &length, 0);

    EXPECT_FALSE(board().streaming());
    EXPECT_EQ(length, 104u);
    EXPECT_EQ(out[3], code_probe_param_direct);
    EXPECT_EQ(out[64], 1);
}
