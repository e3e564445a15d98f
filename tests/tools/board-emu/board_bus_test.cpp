/*
 * Drives emulated boards through the real libusb API, so enumeration, descriptors, bulk transfers,
 * stalls, unplugs and kernel-driver handling are checked as a host program would meet them. Every
 * test first requires BoardBus::preload_active() and reports missing_preload_message() when it is
 * false. The fixture adds one board to a BoardBus, then starts libusb; tests open it with
 * open_board, send frames with write and receive answers or blocks with read, while the test
 * reaches the same board through bus.board(0) to change its clock, faults or stalls and to read
 * its counters. Standalone tests build their own bus with several or unusual boards.
 */
#include "board_bus.h"
#include "manual_clock.h"

#include <gtest/gtest.h>
#include <libusb.h>

#include <array>
#include <string>
#include <vector>

using namespace board_protocol;

namespace {

// Long enough that a read on a streaming board gets its block well before giving up; only the
// silent-board test uses a shorter wait on purpose.
constexpr unsigned int timeout_ms = 2000;

// A fresh bus with one fast board, and libusb started after it, as the device library does.
class BoardBusTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An ASSERT in SetUp ends the test before its body runs, so no test touches libusb when
        // the preload is inactive.
        ASSERT_TRUE(BoardBus::preload_active()) << BoardBus::missing_preload_message();
        BoardConfig config;
        // A time scale of 0.05 shortens the block period, so the streaming test gets its three
        // blocks quickly; the manual-clock tests advance by periods at the same 0.05 scale so that
        // they stay in step with this board.
        config.time_scale = 0.05;
        bus.add_board(config);
        // Started after add_board so that libusb sees the board from its first device list.
        ASSERT_EQ(libusb_init(&context), 0);
    }

    void TearDown() override
    {
        // Only the fixture's own handle is closed here; a test that opens a second handle closes
        // it itself, and the handle is closed before libusb_exit ends the context.
        if (handle)
            libusb_close(handle);
        if (context)
            libusb_exit(context);
    }

    libusb_device_handle *open_board()
    {
        // Returns null when no device has the vendor and product ids; the claim is only an EXPECT,
        // so a failed claim is reported but the handle is still returned.
        libusb_device_handle *h = libusb_open_device_with_vid_pid(context, vendor_id, product_id);
        if (h) {
            EXPECT_EQ(libusb_claim_interface(h, interface_number), 0);
        }
        return h;
    }

    int write(libusb_device_handle *h, std::uint8_t code)
    {
        // Sends one whole frame of frame_size bytes to endpoint_out; the result is bytes written
        // or a negative libusb code, so callers compare it either with frame_size or with an error
        // such as LIBUSB_ERROR_PIPE.
        auto frame = make_frame(code);
        int written = 0;
        const int result =
            libusb_bulk_transfer(h, endpoint_out, frame.data(), frame_size, &written, timeout_ms);
        return result < 0 ? result : written;
    }

    // Bytes received, or the negative libusb code.
    int read(libusb_device_handle *h, std::vector<std::uint8_t> &buffer, unsigned int timeout)
    {
        // The buffer's size is the transfer's capacity, so a buffer of two blocks shows whether a
        // transfer ends after one block or runs on into the next.
        int received = 0;
        const int result = libusb_bulk_transfer(
            h, endpoint_in, buffer.data(), static_cast<int>(buffer.size()), &received, timeout);
        return result < 0 ? result : received;
    }

    BoardBus bus;
    libusb_context *context = nullptr;
    libusb_device_handle *handle = nullptr;
};

// A failed read is turned into the text "error " followed by the libusb code, so a test can expect
// a string or an error in one EXPECT_EQ.
std::string ascii_string(libusb_device_handle *h, std::uint8_t index)
{
    unsigned char text[64] = {};
    const int n = libusb_get_string_descriptor_ascii(h, index, text, sizeof text);
    return n < 0 ? "error " + std::to_string(n) : std::string(reinterpret_cast<char *>(text), n);
}

} // namespace

TEST_F(BoardBusTest, LibusbEnumeratesTheBoardAndReadsItsStrings)
{
    libusb_device **list = nullptr;
    const ssize_t count = libusb_get_device_list(context, &list);
    ASSERT_EQ(count, 1);
    libusb_device_descriptor descriptor{};
    ASSERT_EQ(libusb_get_device_descriptor(list[0], &descriptor), 0);
    EXPECT_EQ(descriptor.idVendor, vendor_id);
    EXPECT_EQ(descriptor.idProduct, product_id);
    // The first board sits on bus 1 at address 2; the later setup tests rely on each added board
    // taking the next address.
    EXPECT_EQ(libusb_get_bus_number(list[0]), 1);
    EXPECT_EQ(libusb_get_device_address(list[0]), 2);

    libusb_config_descriptor *configuration = nullptr;
    ASSERT_EQ(libusb_get_active_config_descriptor(list[0], &configuration), 0);
    // Only the first interface and its first alternate setting are checked: the OUT endpoint
    // first, then the IN endpoint with the packet size.
    const libusb_interface_descriptor &interface = configuration->interface[0].altsetting[0];
    EXPECT_EQ(interface.bInterfaceNumber, interface_number);
    ASSERT_EQ(interface.bNumEndpoints, 2);
    EXPECT_EQ(interface.endpoint[0].bEndpointAddress, endpoint_out);
    EXPECT_EQ(interface.endpoint[1].bEndpointAddress, endpoint_in);
    EXPECT_EQ(interface.endpoint[1].wMaxPacketSize, packet_size);
    libusb_free_config_descriptor(configuration);

    ASSERT_EQ(libusb_open(list[0], &handle), 0);
    // Freed with unref set to 1 once the device is open; the open handle holds its own reference,
    // so the device outlives the list.
    libusb_free_device_list(list, 1);
    // The strings are compared with the configuration the board was built from, not with fixed
    // text.
    const BoardConfig config = bus.board(0).config();
    EXPECT_EQ(ascii_string(handle, descriptor.iSerialNumber), config.usb_serial);
    EXPECT_EQ(ascii_string(handle, descriptor.iProduct), config.product);
    EXPECT_EQ(ascii_string(handle, descriptor.iManufacturer), config.manufacturer);
}

TEST_F(BoardBusTest, ExchangesAConnectFrameAndStreamsWholeBlocksInOrder)
{
    handle = open_board();
    ASSERT_NE(handle, nullptr);
    // The emulated bus must accept this call like a real device does.
    ASSERT_EQ(libusb_set_auto_detach_kernel_driver(handle, 1), 0);

    ASSERT_EQ(write(handle, code_connect), static_cast<int>(frame_size));
    std::vector<std::uint8_t> answer(frame_size);
    ASSERT_EQ(read(handle, answer, timeout_ms), static_cast<int>(frame_size));
    const auto accepted = make_frame(code_connect);
    // The board answers a connect by echoing the very frame the host sent.
    EXPECT_TRUE(std::equal(answer.begin(), answer.end(), accepted.begin()));

    ASSERT_EQ(write(handle, code_start_read), static_cast<int>(frame_size));
    std::vector<std::uint8_t> block(block_size);
    // Blocks arrive from number 0 on, whole and in order, each equal to what compose_block gives
    // for that number.
    for (std::uint64_t n = 0; n < 3; ++n) {
        ASSERT_EQ(read(handle, block, timeout_ms), static_cast<int>(block_size));
        EXPECT_EQ(block, bus.board(0).compose_block(n)) << "block " << n;
    }
    ASSERT_EQ(write(handle, code_stop_read), static_cast<int>(frame_size));
    EXPECT_FALSE(bus.board(0).streaming());
    // The start and stop commands do not count as connects: the counter holds only the one connect
    // sent.
    EXPECT_EQ(bus.board(0).counters().commands[code_connect], 1u);
}

TEST_F(BoardBusTest, SilentBoardTimesOutAndKeepsServing)
{
    handle = open_board();
    ASSERT_NE(handle, nullptr);
    std::vector<std::uint8_t> answer(frame_size);
    // No command was sent, so nothing is queued and the 100 ms read times out; the board must
    // still answer the connect that follows.
    EXPECT_EQ(read(handle, answer, 100), LIBUSB_ERROR_TIMEOUT);
    ASSERT_EQ(write(handle, code_connect), static_cast<int>(frame_size));
    EXPECT_EQ(read(handle, answer, timeout_ms), static_cast<int>(frame_size));
}

TEST_F(BoardBusTest, ZeroLengthPacketEndsATransferAfterEachBlock)
{
    handle = open_board();
    ASSERT_NE(handle, nullptr);
    ManualClock clock;
    // With the manual clock the board makes blocks only when the test advances it, so exactly two
    // blocks are queued before the read.
    bus.board(0).set_clock(clock.clock());
    bus.board(0).set_zero_length_packet_after_block(true);
    ASSERT_EQ(write(handle, code_start_read), static_cast<int>(frame_size));
    clock.advance_blocks(2, 0.05);
    std::vector<std::uint8_t> two_blocks(2 * block_size);
    // Each two-block read returns one block, because the zero-length packet after a block ends the
    // transfer.
    EXPECT_EQ(read(handle, two_blocks, timeout_ms), static_cast<int>(block_size));
    EXPECT_EQ(read(handle, two_blocks, timeout_ms), static_cast<int>(block_size));
}

TEST_F(BoardBusTest, WithoutZeroLengthPacketsOneReadMergesTwoBlocks)
{
    handle = open_board();
    ASSERT_NE(handle, nullptr);
    ManualClock clock;
    bus.board(0).set_clock(clock.clock());
    ASSERT_EQ(write(handle, code_start_read), static_cast<int>(frame_size));
    clock.advance_blocks(2, 0.05);
    std::vector<std::uint8_t> two_blocks(2 * block_size);
    // Without the zero-length packet nothing ends the transfer after the first block, so one read
    // fills the whole two-block buffer.
    EXPECT_EQ(read(handle, two_blocks, timeout_ms), static_cast<int>(2 * block_size));
}

TEST_F(BoardBusTest, StalledEndpointFailsWithPipeUntilCleared)
{
    handle = open_board();
    ASSERT_NE(handle, nullptr);
    // A stalled IN endpoint fails each read with LIBUSB_ERROR_PIPE until the host clears the halt;
    // afterwards a full connect exchange works again.
    bus.board(0).stall_in();
    std::vector<std::uint8_t> answer(frame_size);
    EXPECT_EQ(read(handle, answer, timeout_ms), LIBUSB_ERROR_PIPE);
    ASSERT_EQ(libusb_clear_halt(handle, endpoint_in), 0);
    ASSERT_EQ(write(handle, code_connect), static_cast<int>(frame_size));
    EXPECT_EQ(read(handle, answer, timeout_ms), static_cast<int>(frame_size));

    bus.board(0).stall_out();
    EXPECT_EQ(write(handle, code_connect), LIBUSB_ERROR_PIPE);
    // The write refused by the stalled OUT endpoint never reaches the board, so the connect count
    // stays at 1 until the halt is cleared.
    EXPECT_EQ(bus.board(0).counters().commands[code_connect], 1u);
    ASSERT_EQ(libusb_clear_halt(handle, endpoint_out), 0);
    EXPECT_EQ(write(handle, code_connect), static_cast<int>(frame_size));
    EXPECT_EQ(bus.board(0).counters().commands[code_connect], 2u);
}

TEST_F(BoardBusTest, UnplugWhileStreamingEndsTransfersWithAnError)
{
    handle = open_board();
    ASSERT_NE(handle, nullptr);
    ManualClock clock;
    bus.board(0).set_clock(clock.clock());
    BoardFaults faults;
    // Blocks 0 and 1 are delivered; when the clock reaches the next period the board unplugs, and
    // reads and writes then fail with LIBUSB_ERROR_NO_DEVICE.
    faults.unplug_at_block = 2;
    bus.board(0).set_faults(faults);
    ASSERT_EQ(write(handle, code_start_read), static_cast<int>(frame_size));
    clock.advance_blocks(2, 0.05);
    std::vector<std::uint8_t> block(block_size);
    EXPECT_EQ(read(handle, block, timeout_ms), static_cast<int>(block_size));
    EXPECT_EQ(read(handle, block, timeout_ms), static_cast<int>(block_size));
    clock.advance_blocks(1, 0.05);
    EXPECT_EQ(read(handle, block, timeout_ms), LIBUSB_ERROR_NO_DEVICE);
    EXPECT_EQ(write(handle, code_stop_read), LIBUSB_ERROR_NO_DEVICE);
    EXPECT_TRUE(bus.board(0).gone());
}

TEST_F(BoardBusTest, UnplugByTheTestEndsAReadInFlight)
{
    handle = open_board();
    ASSERT_NE(handle, nullptr);
    std::vector<std::uint8_t> block(block_size);
    // An asynchronous transfer with timeout 0, which in libusb means no timeout, so only the
    // unplug can end it; the callback sets done through user_data.
    libusb_transfer *transfer = libusb_alloc_transfer(0);
    int done = 0;
    libusb_fill_bulk_transfer(
        transfer, handle, endpoint_in, block.data(), static_cast<int>(block.size()),
        [](libusb_transfer *t) { *static_cast<int *>(t->user_data) = 1; }, &done, 0);
    ASSERT_EQ(libusb_submit_transfer(transfer), 0);
    // The unplug comes from the test side while the transfer is in flight, and libusb must
    // complete it with the no-device status.
    bus.unplug(0);
    while (!done)
        ASSERT_EQ(libusb_handle_events_completed(context, &done), 0);
    EXPECT_EQ(transfer->status, LIBUSB_TRANSFER_NO_DEVICE);
    libusb_free_transfer(transfer);
}

TEST_F(BoardBusTest, TwoHandlesOnOneBoardGetTheirOwnCompletions)
{
    handle = open_board();
    ASSERT_NE(handle, nullptr);
    libusb_device_handle *second = open_board();
    ASSERT_NE(second, nullptr);
    // Each handle reads the answer to its own command; byte 3 of an answer holds the command code,
    // which tells the two answers apart.
    ASSERT_EQ(write(second, code_firmware_version), static_cast<int>(frame_size));
    std::vector<std::uint8_t> answer(frame_size);
    ASSERT_EQ(read(second, answer, timeout_ms), static_cast<int>(frame_size));
    EXPECT_EQ(answer[3], code_firmware_version);
    ASSERT_EQ(write(handle, code_connect), static_cast<int>(frame_size));
    ASSERT_EQ(read(handle, answer, timeout_ms), static_cast<int>(frame_size));
    EXPECT_EQ(answer[3], code_connect);
    // Closed here because TearDown closes only the fixture's handle.
    libusb_close(second);
}

TEST(BoardBusSetup, SeveralBoardsEnumerateWithTheirSerials)
{
    ASSERT_TRUE(BoardBus::preload_active()) << BoardBus::missing_preload_message();
    BoardBus bus;
    for (const char *serial : {"FIRST", "SECOND", "THIRD"}) {
        BoardConfig config;
        config.usb_serial = serial;
        bus.add_board(config);
    }
    libusb_context *context = nullptr;
    ASSERT_EQ(libusb_init(&context), 0);
    libusb_device **list = nullptr;
    const ssize_t count = libusb_get_device_list(context, &list);
    std::vector<std::string> serials;
    for (ssize_t k = 0; k < count; ++k) {
        libusb_device_handle *h = nullptr;
        ASSERT_EQ(libusb_open(list[k], &h), 0);
        // Index 3 is the serial string's index on a board whose serial is readable.
        serials.push_back(ascii_string(h, 3));
        libusb_close(h);
    }
    libusb_free_device_list(list, 1);
    libusb_exit(context);
    // Sorted because the test does not rely on the order in which libusb lists the devices.
    std::sort(serials.begin(), serials.end());
    EXPECT_EQ(serials, (std::vector<std::string>{"FIRST", "SECOND", "THIRD"}));
}

TEST(BoardBusSetup, OddDevicesShowTheirIdsAndSerialFaultsToLibusb)
{
    ASSERT_TRUE(BoardBus::preload_active()) << BoardBus::missing_preload_message();
    BoardBus bus;
    // For each case the ids and serial index the device descriptor must show and the text
    // ascii_string returns: libusb refuses index 0 with LIBUSB_ERROR_INVALID_PARAM, and a failing
    // serial stalls with LIBUSB_ERROR_PIPE.
    const struct
    {
        SerialString serial_string;
        std::uint16_t product_id;
        std::uint8_t serial_index;
        std::string serial; // as ascii_string reads it
    } cases[] = {
        {SerialString::absent, product_id, 0,
         "error " + std::to_string(LIBUSB_ERROR_INVALID_PARAM)},
        {SerialString::failing, product_id, 3, "error " + std::to_string(LIBUSB_ERROR_PIPE)},
        {SerialString::readable, 0x5741, 3, "VRX2-000001"}};
    for (const auto &c : cases) {
        BoardConfig config;
        config.serial_string = c.serial_string;
        config.product_id = c.product_id;
        bus.add_board(config);
    }
    libusb_context *context = nullptr;
    ASSERT_EQ(libusb_init(&context), 0);
    libusb_device **list = nullptr;
    // Exactly three devices, one for each case.
    ASSERT_EQ(libusb_get_device_list(context, &list), 3);
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const auto &c = cases[k];
        libusb_device *device = nullptr;
        // Case k is found at address k + 2, the order in which the boards were added; the device
        // list ends with a null entry, which stops the search.
        for (libusb_device **d = list; *d; ++d)
            if (libusb_get_device_address(*d) == k + 2)
                device = *d;
        ASSERT_TRUE(device);
        libusb_device_descriptor descriptor{};
        ASSERT_EQ(libusb_get_device_descriptor(device, &descriptor), 0);
        EXPECT_EQ(descriptor.idVendor, vendor_id);
        EXPECT_EQ(descriptor.idProduct, c.product_id);
        EXPECT_EQ(descriptor.iSerialNumber, c.serial_index);
        libusb_device_handle *h = nullptr;
        ASSERT_EQ(libusb_open(device, &h), 0);
        EXPECT_EQ(ascii_string(h, descriptor.iSerialNumber), c.serial) << k;
        // Whatever the serial does, every device still answers the product string.
        EXPECT_EQ(ascii_string(h, descriptor.iProduct), "QVRX Doppler") << k;
        libusb_close(h);
    }
    libusb_free_device_list(list, 1);
    libusb_exit(context);
}

TEST(BoardBusSetup, UnopenableDeviceIsListedButCannotBeOpened)
{
    ASSERT_TRUE(BoardBus::preload_active()) << BoardBus::missing_preload_message();
    BoardBus bus;
    BoardConfig config;
    config.openable = false;
    bus.add_board(config);
    libusb_context *context = nullptr;
    ASSERT_EQ(libusb_init(&context), 0);
    libusb_device **list = nullptr;
    ASSERT_EQ(libusb_get_device_list(context, &list), 1);
    libusb_device_handle *h = nullptr;
    // The device is listed and has a descriptor, yet opening it fails with LIBUSB_ERROR_NO_DEVICE.
    EXPECT_EQ(libusb_open(list[0], &h), LIBUSB_ERROR_NO_DEVICE);
    libusb_free_device_list(list, 1);
    libusb_exit(context);
}

// usbfs: a bound kernel driver keeps the interface from being claimed until the host
// disconnects it; connect gives it back, but not while the interface is claimed.
TEST(BoardBusSetup, KernelDriverHoldsTheInterfaceUntilDisconnected)
{
    ASSERT_TRUE(BoardBus::preload_active()) << BoardBus::missing_preload_message();
    BoardBus bus;
    BoardConfig config;
    // Only the first board, at address 2, has a bound kernel driver; the second one added has
    // none.
    config.kernel_driver = "cdc_acm";
    bus.add_board(config);
    bus.add_board(); // no driver
    libusb_context *context = nullptr;
    ASSERT_EQ(libusb_init(&context), 0);
    libusb_device **list = nullptr;
    ASSERT_EQ(libusb_get_device_list(context, &list), 2);
    libusb_device_handle *bound = nullptr, *free = nullptr;
    for (libusb_device **d = list; *d; ++d)
        ASSERT_EQ(libusb_open(*d, libusb_get_device_address(*d) == 2 ? &bound : &free), 0);
    libusb_free_device_list(list, 1);

    EXPECT_EQ(libusb_kernel_driver_active(bound, interface_number), 1);
    // Claiming fails with LIBUSB_ERROR_BUSY while the driver holds the interface; detaching frees
    // it and the bus shows the driver unbound.
    EXPECT_EQ(libusb_claim_interface(bound, interface_number), LIBUSB_ERROR_BUSY);
    EXPECT_EQ(libusb_detach_kernel_driver(bound, interface_number), 0);
    EXPECT_FALSE(bus.kernel_driver_bound(0));
    EXPECT_EQ(libusb_kernel_driver_active(bound, interface_number), 0);
    EXPECT_EQ(libusb_claim_interface(bound, interface_number), 0);
    // Reattaching is refused while the interface is claimed and succeeds only after the release.
    EXPECT_EQ(libusb_attach_kernel_driver(bound, interface_number), LIBUSB_ERROR_BUSY);
    EXPECT_EQ(libusb_release_interface(bound, interface_number), 0);
    EXPECT_EQ(libusb_attach_kernel_driver(bound, interface_number), 0);
    EXPECT_TRUE(bus.kernel_driver_bound(0));
    // The requests the bus received for that board: one disconnect from the detach and two
    // connects.
    EXPECT_EQ(bus.kernel_driver_requests(0).disconnects, 1u);
    EXPECT_EQ(bus.kernel_driver_requests(0).connects, 2u);

    EXPECT_EQ(libusb_kernel_driver_active(free, interface_number), 0);
    EXPECT_EQ(libusb_claim_interface(free, interface_number), 0);
    EXPECT_EQ(libusb_release_interface(free, interface_number), 0);
    EXPECT_FALSE(bus.kernel_driver_bound(1));
    // A board without a driver can be claimed and released directly, and the bus receives no
    // driver requests for it.
    EXPECT_EQ(bus.kernel_driver_requests(1).disconnects, 0u);
    EXPECT_EQ(bus.kernel_driver_requests(1).connects, 0u);

    libusb_close(bound);
    libusb_close(free);
    libusb_exit(context);
}
