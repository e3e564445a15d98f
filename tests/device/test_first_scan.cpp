// The library as loaded: nothing scanned, nothing connected. One test, so nothing runs before it.
#include "device_test_support.h"

// Uses a plain TEST, so no fixture runs first. Before any scan the table is empty. After the scan,
// the serial is all zeros and the board is not connected, and the serial appears only after
// connect.
TEST(FirstScan, TableStartsEmptyAndSerialComesWithTheConnect)
{
    ASSERT_TRUE(BoardBus::preload_active()) << BoardBus::missing_preload_message();
    test_bus();
    EXPECT_EQ(QVRX_GetDevCount(), 0);
    EXPECT_EQ(QVRX_GetDeviceHandle(0), 0u);

    BoardConfig config;
    config.board_serial = "FIRST1";
    const std::size_t index = test_bus().add_board(config);
    EXPECT_EQ(QVRX_Init(), 1);
    const DeviceHandle handle = QVRX_GetDeviceHandle(0);
    char serial[16];
    // The buffer is filled with 'x' so that an untouched buffer cannot pass the all-zero check.
    std::memset(serial, 'x', sizeof serial);
    QVRX_GetSerialNumber(handle, serial);
    EXPECT_TRUE(std::all_of(serial, serial + sizeof serial, [](char c) { return c == 0; }));
    EXPECT_EQ(QVRX_IsConnected(handle), 0);

    ASSERT_EQ(QVRX_Open(handle), 0);
    ASSERT_EQ(QVRX_Connect(handle), 1);
    QVRX_GetSerialNumber(handle, serial);
    EXPECT_STREQ(serial, "FIRST1");
    EXPECT_EQ(QVRX_Close(handle), 0);
    test_bus().unplug(index);
}
