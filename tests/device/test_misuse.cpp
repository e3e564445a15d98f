// Calls with a handle that names no open board, and with bad lengths or buffers: clear error
// codes, no crash, and nothing reaches the board.
#include "device_test_support.h"

#include <libusb.h>

#include <functional>

using namespace board_protocol;

namespace {

struct Call
{
    const char *name;
    // Wraps each export so that it takes only a handle.
    std::function<int(DeviceHandle)> run; // the result as int; void exports give 0
    // The value the wrapped call must return for a handle that names no open board.
    int expected;
};

// Shared by every call and sized like the block GetData asks for. SetUp fills it with 0xEE so that
// any write into it shows.
uint8_t buffer[6208];
// Set to 777 in SetUp. The probe reads must leave it at that value.
uint32_t probe_length;

// The calls that return int expect LIBUSB_ERROR_NO_DEVICE, except IsOpened and Connect, which give
// 0. The void exports return 0, so for them only the untouched buffers are checked.
std::vector<Call> board_calls()
{
    const int no_device = LIBUSB_ERROR_NO_DEVICE;
    return {
        {"Close", [](DeviceHandle h) { return QVRX_Close(h); }, no_device},
        {"IsOpened", [](DeviceHandle h) { return int(QVRX_IsOpened(h)); }, 0},
        {"Connect", [](DeviceHandle h) { return int(QVRX_Connect(h)); }, 0},
        {"PurgeDevice", [](DeviceHandle h) { return QVRX_PurgeDevice(h); }, no_device},
        {"Disconnect", [](DeviceHandle h) { return QVRX_Disconnect(h); }, no_device},
        {"SendStartReadInquiry", [](DeviceHandle h) { return QVRX_SendStartReadInquiry(h); },
         no_device},
        {"SendStopReadInquiry", [](DeviceHandle h) { return QVRX_SendStopReadInquiry(h); },
         no_device},
        {"GetData", [](DeviceHandle h) { return QVRX_GetData(h, 6208, buffer, 500); }, no_device},
        {"Read", [](DeviceHandle h) { return QVRX_Read(h, buffer, 64, 500, 1); }, no_device},
        {"Write", [](DeviceHandle h) { return QVRX_Write(h, buffer, 64); }, no_device},
        {"Request", [](DeviceHandle h) { return QVRX_Request(h, buffer, 64, buffer, 64, 500, 1); },
         no_device},
        {"SendInquiry",
         [](DeviceHandle h) {
             // Frame and reply are the same buffer here.
             QVRX_SendInquiry(h, buffer, buffer);
             return 0;
         },
         0},
        {"ReadProbeDataDirect",
         [](DeviceHandle h) {
             QVRX_ReadProbeDataDirect(h, buffer, &probe_length, 1);
             return 0;
         },
         0},
        {"ReadProbeDataFromBoard",
         [](DeviceHandle h) {
             QVRX_ReadProbeDataFromBoard(h, buffer, &probe_length, 1);
             return 0;
         },
         0},
        {"GetFirmwareVersion",
         [](DeviceHandle h) {
             QVRX_GetFirmwareVersion(h, reinterpret_cast<char *>(buffer));
             return 0;
         },
         0},
    };
}

} // namespace

class ClosedBoard : public DeviceTest, public ::testing::WithParamInterface<Call>
{
protected:
    // Every call must leave the caller's buffers as they were.
    void expect_untouched() const
    {
        EXPECT_TRUE(
            std::all_of(std::begin(buffer), std::end(buffer), [](uint8_t b) { return b == 0xEE; }));
        EXPECT_EQ(probe_length, 777u);
    }
    // Runs the base SetUp first, then resets the shared buffers for this call.
    void SetUp() override
    {
        DeviceTest::SetUp();
        std::fill(std::begin(buffer), std::end(buffer), 0xEE);
        probe_length = 777;
    }
};

// The handles 0 and 1 and the address of a local byte: none of them is a table entry.
TEST_P(ClosedBoard, HandleOfNoEntry)
{
    uint8_t not_an_entry = 0;
    for (const DeviceHandle handle :
         {DeviceHandle{0}, DeviceHandle{1}, reinterpret_cast<DeviceHandle>(&not_an_entry)}) {
        EXPECT_EQ(GetParam().run(handle), GetParam().expected) << handle;
        expect_untouched();
    }
}

// The board has been scanned but not opened, so no out transfer may reach it.
TEST_P(ClosedBoard, FoundButNotOpened)
{
    const DeviceHandle handle = plug_and_scan();
    EXPECT_EQ(GetParam().run(handle), GetParam().expected);
    expect_untouched();
    EXPECT_EQ(board().counters().out_transfers, 0u);
}

// After close, the call sends nothing beyond what connect already sent, and the board stays
// closed.
TEST_P(ClosedBoard, ClosedAfterConnect)
{
    const DeviceHandle handle = connected_board();
    ASSERT_EQ(QVRX_Close(handle), 0);
    const auto transfers = board().counters().out_transfers;

    EXPECT_EQ(GetParam().run(handle), GetParam().expected);

    expect_untouched();
    EXPECT_EQ(board().counters().out_transfers, transfers);
    EXPECT_EQ(QVRX_IsOpened(handle), 0);
}

INSTANTIATE_TEST_SUITE_P(Exports, ClosedBoard, ::testing::ValuesIn(board_calls()),
                         [](const auto &info) { return std::string(info.param.name); });

using Misuse = DeviceTest;

// Close keeps the connected flag. A connect on the closed board returns 0 and clears it.
TEST_F(Misuse, ConnectOnAClosedBoardClearsConnected)
{
    const DeviceHandle handle = connected_board();
    ASSERT_EQ(QVRX_Close(handle), 0);
    EXPECT_EQ(QVRX_IsConnected(handle), 1);
    EXPECT_EQ(QVRX_Connect(handle), 0);
    EXPECT_EQ(QVRX_IsConnected(handle), 0);
}

// With handle 0, the text getters leave the buffer alone, and open reports LIBUSB_ERROR_NO_DEVICE.
TEST_F(Misuse, TextsOfAHandleOfNoEntryLeaveTheBufferAlone)
{
    char text[16];
    std::memset(text, 'x', sizeof text);
    QVRX_GetSerialNumber(0, text);
    QVRX_GetProductDesc(0, text);
    QVRX_GetManufacturerDesc(0, text);
    EXPECT_TRUE(std::all_of(text, text + sizeof text, [](char c) { return c == 'x'; }));
    EXPECT_EQ(QVRX_IsConnected(0), 0);
    EXPECT_EQ(QVRX_Open(0), LIBUSB_ERROR_NO_DEVICE);
}

// A negative length or timeout, or a null buffer, gives LIBUSB_ERROR_INVALID_PARAM, and the
// unchanged out-transfer count shows that nothing reached the board.
TEST_F(Misuse, BadLengthsAndBuffersAreRefusedBeforeTheBus)
{
    const DeviceHandle handle = connected_board();
    const auto transfers = board().counters().out_transfers;
    uint8_t data[64] = {};
    const int invalid = LIBUSB_ERROR_INVALID_PARAM;

    EXPECT_EQ(QVRX_GetData(handle, -1, data, 500), invalid);
    EXPECT_EQ(QVRX_GetData(handle, 64, nullptr, 500), invalid);
    EXPECT_EQ(QVRX_GetData(handle, 64, data, -1), invalid);
    EXPECT_EQ(QVRX_Read(handle, data, -64, 500, 1), invalid);
    EXPECT_EQ(QVRX_Read(handle, nullptr, 64, 500, 1), invalid);
    EXPECT_EQ(QVRX_Write(handle, data, -1), invalid);
    EXPECT_EQ(QVRX_Write(handle, nullptr, 64), invalid);
    EXPECT_EQ(QVRX_Request(handle, nullptr, 64, data, 64, 500, 1), invalid);
    EXPECT_EQ(QVRX_Request(handle, data, -1, data, 64, 500, 1), invalid);
    EXPECT_EQ(QVRX_Request(handle, data, 64, data, -1, 500, 1), invalid);
    EXPECT_EQ(QVRX_Request(handle, data, 64, data, 64, -1, 1), invalid);

    EXPECT_EQ(board().counters().out_transfers, transfers);
    // Null buffers to the void exports are ignored.
    QVRX_SendInquiry(handle, nullptr, data);
    QVRX_ReadProbeDataDirect(handle, nullptr, nullptr, 1);
    QVRX_GetFirmwareVersion(handle, nullptr);
    EXPECT_EQ(board().counters().out_transfers, transfers);
    // With a null buffer, the library version call returns 0.
    EXPECT_EQ(QVRX_GetLibVersion(nullptr), 0);
}
