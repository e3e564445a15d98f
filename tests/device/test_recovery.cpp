// Getting a board back after what happens on real hardware: a replug while the board is open,
// a halted endpoint, and a kernel driver that holds the board's interface.
#include "device_test_support.h"

#include <libusb.h>

using namespace board_protocol;

namespace {

int32_t read_block(DeviceHandle handle, std::vector<uint8_t> &block)
{
    block.assign(block_length, 0);
    return QVRX_GetData(handle, block_length, block.data(), 500);
}

} // namespace

using Recovery = DeviceTest;

// A board that refused the connect stays open. When the user replugs it (or pulls it) and the
// program scans again, the entry must not keep the dead handle, or every retry fails.
TEST_F(Recovery, RescanClosesTheHandleOfADeviceThatLeftTheEntry)
{
    for (const bool replugged : {true, false}) {
        SCOPED_TRACE(replugged ? "replugged" : "pulled");
        const std::size_t first = plug();
        ASSERT_EQ(QVRX_Init(), 1);
        const DeviceHandle handle = QVRX_GetDeviceHandle(0);
        BoardFaults faults;
        faults.refuse_connect = true;
        board(first).set_faults(faults);
        ASSERT_EQ(QVRX_Open(handle), 0);
        ASSERT_EQ(QVRX_Connect(handle), 0);

        unplug(first);
        const std::size_t second = replugged ? plug() : 0;
        QVRX_Deinit();
        EXPECT_EQ(QVRX_Init(), replugged ? 1 : -1);

        EXPECT_EQ(QVRX_IsOpened(handle), 0);
        if (!replugged)
            continue;
        // The data source's retry: open when not open, then connect.
        ASSERT_EQ(QVRX_Open(handle), 0);
        EXPECT_EQ(QVRX_Connect(handle), 1);
        ASSERT_EQ(QVRX_SendStartReadInquiry(handle), 0);
        std::vector<uint8_t> block;
        EXPECT_EQ(read_block(handle, block), block_length);
        EXPECT_EQ(block, board(second).compose_block(0));
        QVRX_SendStopReadInquiry(handle);
        QVRX_Close(handle);
        unplug(second);
    }
}

// One stall must not leave the board unusable: the halt is cleared, the failing read still
// reports it, and the stream goes on; closing, scanning and connecting again work too.
TEST_F(Recovery, StallOfTheDataEndpointIsClearedAndTheStreamGoesOn)
{
    const DeviceHandle handle = connected_board();
    BoardFaults faults;
    faults.stall_at_block = 1;
    board().set_faults(faults);
    ASSERT_EQ(QVRX_SendStartReadInquiry(handle), 0);

    std::vector<uint8_t> block;
    ASSERT_EQ(read_block(handle, block), block_length);
    EXPECT_EQ(block, board().compose_block(0));
    EXPECT_EQ(read_block(handle, block), LIBUSB_ERROR_PIPE);
    for (uint64_t n = 2; n < 5; ++n) { // block 1 went with the stall
        ASSERT_EQ(read_block(handle, block), block_length) << n;
        EXPECT_EQ(block, board().compose_block(n));
    }

    QVRX_SendStopReadInquiry(handle);
    QVRX_PurgeDevice(handle);
    QVRX_Disconnect(handle);
    QVRX_Close(handle);
    QVRX_Deinit();
    ASSERT_EQ(QVRX_Init(), 1);
    ASSERT_EQ(QVRX_Open(handle), 0);
    EXPECT_EQ(QVRX_Connect(handle), 1);
}

// A stall in the handshake, on either endpoint, refuses that connect only.
TEST_F(Recovery, StallDuringTheHandshakeRefusesOnlyThatConnect)
{
    for (const bool out : {false, true}) {
        SCOPED_TRACE(out ? "command endpoint" : "answer endpoint");
        const std::size_t index = plug();
        ASSERT_EQ(QVRX_Init(), 1);
        const DeviceHandle handle = QVRX_GetDeviceHandle(0);
        ASSERT_EQ(QVRX_Open(handle), 0);
        if (out)
            board(index).stall_out();
        else
            board(index).stall_in();

        EXPECT_EQ(QVRX_Connect(handle), 0);
        EXPECT_TRUE(logged(" USB Return Code LIBUSB_ERROR_PIPE: " +
                           std::string(out ? "Try writing 64 bytes, wrote 0 bytes"
                                           : "Required 64 bytes, received 0 bytes")));
        QVRX_PurgeDevice(handle); // what the data source does after any connect
        EXPECT_EQ(QVRX_Connect(handle), 1);
        QVRX_Close(handle);
        unplug(index);
    }
}

struct DriverCase
{
    const char *name;
    const char *kernel_driver; // bound to the board at plug-in; empty: none
    uint64_t requests;         // disconnects and connects each, over the whole run
};

class KernelDriver : public DeviceTest, public ::testing::WithParamInterface<DriverCase>
{
protected:
    BoardBus::KernelDriverRequests requests() const
    {
        return test_bus().kernel_driver_requests(bus_index());
    }
};

// Taken off once at open and given back once at close, never around the transfers between:
// the claim and release of every transfer must not reach the kernel driver.
TEST_P(KernelDriver, IsTakenOffOnceAtOpenAndGivenBackOnceAtClose)
{
    BoardConfig config;
    config.kernel_driver = GetParam().kernel_driver;
    const bool has_driver = !config.kernel_driver.empty();
    const DeviceHandle handle = plug_and_scan(config);
    EXPECT_EQ(test_bus().kernel_driver_bound(bus_index()), has_driver);

    ASSERT_EQ(QVRX_Open(handle), 0);
    EXPECT_EQ(requests().disconnects, GetParam().requests);
    EXPECT_FALSE(test_bus().kernel_driver_bound(bus_index()));
    ASSERT_EQ(QVRX_Connect(handle), 1);
    QVRX_PurgeDevice(handle);
    ASSERT_EQ(QVRX_SendStartReadInquiry(handle), 0);
    std::vector<uint8_t> block;
    for (int n = 0; n < 20; ++n)
        ASSERT_EQ(read_block(handle, block), block_length) << n;
    QVRX_SendStopReadInquiry(handle);
    QVRX_PurgeDevice(handle);
    QVRX_Disconnect(handle);
    // A failed transfer leaves the interface claimed; the close must still give it back.
    uint8_t answer[64];
    ASSERT_EQ(QVRX_Read(handle, answer, 64, 50, 0), LIBUSB_ERROR_TIMEOUT);
    EXPECT_EQ(requests().disconnects, GetParam().requests);
    EXPECT_EQ(requests().connects, 0u);

    ASSERT_EQ(QVRX_Close(handle), 0);
    EXPECT_EQ(requests().disconnects, GetParam().requests);
    EXPECT_EQ(requests().connects, GetParam().requests);
    EXPECT_EQ(test_bus().kernel_driver_bound(bus_index()), has_driver);
}

INSTANTIATE_TEST_SUITE_P(Bound, KernelDriver,
                         ::testing::Values(DriverCase{"serial_port_driver", "cdc_acm", 1},
                                           DriverCase{"none", "", 0}),
                         [](const auto &info) { return std::string(info.param.name); });
