// The bus scan, the board table and its handles.
#include "device_test_support.h"

#include <libusb.h>

#include <filesystem>
#include <set>

namespace {

// Calls one of the 16-byte text getters. The result stops at the first NUL or after 16 bytes.
std::string text16(void (*get)(DeviceHandle, char *), DeviceHandle handle)
{
    char text[16];
    get(handle, text);
    return {text, strnlen(text, sizeof text)};
}

// Counts the entries of /proc/self/fd. The iterator's own descriptor is counted in each count, so
// it cancels out when two counts are compared.
std::size_t open_descriptors()
{
    const std::filesystem::directory_iterator entries("/proc/self/fd");
    return static_cast<std::size_t>(std::distance(begin(entries), end(entries)));
}

// Sets only the USB serial. The product stays "QVRX Doppler" and the manufacturer stays "vevided",
// as the Found lines below show.
BoardConfig board_with_serial(const std::string &usb_serial)
{
    BoardConfig config;
    config.usb_serial = usb_serial;
    return config;
}

} // namespace

using Discovery = DeviceTest;

// With no board on the bus, the scan returns -1, the table is empty and entry 0 has no handle.
TEST_F(Discovery, NoBoardGivesMinusOneAndNoHandle)
{
    EXPECT_EQ(QVRX_Init(), -1);
    EXPECT_EQ(QVRX_GetDevCount(), 0);
    EXPECT_EQ(QVRX_GetDeviceHandle(0), 0u);
    EXPECT_TRUE(logged(" USB::QUSB_FAILED: No board found"));
}

// Entry 0 alone has a handle, so indexes 1 and 255 both give 0. The Found line lists the index,
// serial, product and manufacturer, and the scan does not open the board.
TEST_F(Discovery, OneBoardIsEntryZeroWithItsStrings)
{
    BoardConfig config;
    config.usb_serial = "VRX2-000042";
    config.product = "QVRX Doppler";
    config.manufacturer = "vevided";
    plug(config);

    EXPECT_GE(QVRX_Init(), 0);
    EXPECT_EQ(QVRX_GetDevCount(), 1);
    const DeviceHandle handle = QVRX_GetDeviceHandle(0);
    EXPECT_NE(handle, 0u);
    EXPECT_EQ(QVRX_GetDeviceHandle(1), 0u);
    EXPECT_EQ(QVRX_GetDeviceHandle(255), 0u);
    EXPECT_EQ(text16(QVRX_GetProductDesc, handle), "QVRX Doppler");
    EXPECT_EQ(text16(QVRX_GetManufacturerDesc, handle), "vevided");
    ASSERT_GE(captured_lines().size(), 2u);
    // rfind from position 0 only tests whether the first line starts with the version text,
    // whatever build text follows.
    EXPECT_EQ(captured_lines()[0].rfind(" Initialized libQuarnUSB: Version 1.0.0 Build ", 0), 0u);
    EXPECT_TRUE(logged(" USB::Found USB 0: VRX2-000042,QVRX Doppler,vevided"));
    EXPECT_EQ(QVRX_IsOpened(handle), 0);
}

// Texts are cut to 15 characters to leave room for the NUL in 16 bytes. For example, "Doppler
// Board Twenty" becomes "Doppler Board T".
TEST_F(Discovery, LongStringsKeepFifteenCharacters)
{
    BoardConfig config;
    config.product = "Doppler Board Twenty";
    config.manufacturer = "A Maker With A Long Name";
    const DeviceHandle handle = plug_and_scan(config);
    EXPECT_EQ(text16(QVRX_GetProductDesc, handle), "Doppler Board T");
    EXPECT_EQ(text16(QVRX_GetManufacturerDesc, handle), "A Maker With A ");
}

// The table has three entries. With four boards the scan returns 3, gives three distinct non-zero
// handles, and logs no fourth entry.
TEST_F(Discovery, FourBoardsFillTheThreeEntries)
{
    for (const char *serial : {"B1", "B2", "B3", "B4"})
        plug(board_with_serial(serial));

    EXPECT_EQ(QVRX_Init(), 3);
    EXPECT_EQ(QVRX_GetDevCount(), 3);
    std::set<DeviceHandle> handles;
    for (uint8_t i = 0; i < 3; ++i)
        handles.insert(QVRX_GetDeviceHandle(i));
    EXPECT_EQ(handles.size(), 3u);
    EXPECT_FALSE(handles.count(0));
    EXPECT_EQ(QVRX_GetDeviceHandle(3), 0u);
    EXPECT_FALSE(logged(" USB::Found USB 3: B4,QVRX Doppler,vevided"));
}

// Deinit followed by Init keeps the handle of entry 0 and its opened and connected flags. The
// board can still start and deliver a block.
TEST_F(Discovery, RescanKeepsOpenedAndConnected)
{
    const DeviceHandle handle = connected_board();

    for (int i = 0; i < 3; ++i) {
        QVRX_Deinit();
        EXPECT_GE(QVRX_Init(), 0);
    }

    EXPECT_EQ(QVRX_GetDeviceHandle(0), handle);
    EXPECT_EQ(QVRX_IsOpened(handle), 1);
    EXPECT_EQ(QVRX_IsConnected(handle), 1);
    // The board stayed open through the scans: it still streams.
    EXPECT_EQ(QVRX_SendStartReadInquiry(handle), 0);
    std::vector<uint8_t> block(block_length);
    EXPECT_EQ(QVRX_GetData(handle, block_length, block.data(), 500), block_length);
    QVRX_SendStopReadInquiry(handle);
}

// After the first board is unplugged, the scan returns -1. The new board then gets the same handle
// value for entry 0 that the first board had, and it opens and connects through that handle.
TEST_F(Discovery, RescanAfterUnplugFindsTheNewBoard)
{
    const DeviceHandle first = plug_and_scan(board_with_serial("FIRST"));
    unplug(0);
    EXPECT_EQ(QVRX_Init(), -1);
    EXPECT_EQ(QVRX_GetDevCount(), 0);

    plug(board_with_serial("SECOND"));
    EXPECT_EQ(QVRX_Init(), 1);
    EXPECT_EQ(QVRX_GetDeviceHandle(0), first);
    EXPECT_TRUE(logged(" USB::Found USB 0: SECOND,QVRX Doppler,vevided"));
    EXPECT_EQ(QVRX_Open(first), 0);
    EXPECT_EQ(QVRX_Connect(first), 1);
}

// The program scans again after every failed start: a scan must not keep anything open, such
// as the descriptors of a libusb context of its own (two per scan, 400 over this loop). The
// emulator's thread may hold one descriptor for a moment while the count is taken.
TEST_F(Discovery, RescansLeaveTheOpenDescriptorsAsTheyWere)
{
    plug_and_scan();
    // Taken after the first scan, so whatever that scan set up is part of the baseline.
    const std::size_t before = open_descriptors();
    for (int i = 0; i < 200; ++i) {
        QVRX_Deinit();
        ASSERT_EQ(QVRX_Init(), 1);
    }
    EXPECT_LE(open_descriptors(), before + 1);
}

// The sanitizer run reports any device reference, list or handle that a scan leaves behind.
TEST_F(Discovery, RepeatedInitAndDeinitWithBoardsComingAndGoing)
{
    // Each round plugs a board with a new serial and scans it four times. The open and close go
    // through entry 0 after Deinit, so the table outlives Deinit. With every board unplugged, the
    // last scan finds none.
    for (int round = 0; round < 5; ++round) {
        const std::size_t index = plug(board_with_serial("ROUND" + std::to_string(round)));
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(QVRX_Init(), 1);
            QVRX_Deinit();
        }
        const DeviceHandle handle = QVRX_GetDeviceHandle(0);
        EXPECT_EQ(QVRX_Open(handle), 0);
        EXPECT_EQ(QVRX_Close(handle), 0);
        unplug(index);
    }
    EXPECT_EQ(QVRX_Init(), -1);
}

// A matching device that cannot be opened or whose serial cannot be read, or a device of another
// kind, placed first, between or last among two good boards: the good boards still fill the table.
TEST_F(Discovery, UnreadableOrForeignDeviceDoesNotHideTheBoards)
{
    // Devices with the good boards' ids that fail to open or to give their serial make Init return
    // that libusb code. Both good boards still go into the table. Devices with other ids give a
    // result of 2.
    const struct
    {
        const char *name;
        bool openable;
        SerialString serial_string;
        std::uint16_t vendor_id;
        std::uint16_t product_id;
        int32_t result;          // of QVRX_Init
        const char *skipped_log; // the line that names the skipped device, if any
    } kinds[] = {
        {"unopenable", false, SerialString::readable, 0x0483, 0x5740, LIBUSB_ERROR_NO_DEVICE,
         " USB::Open libusb: LIBUSB_ERROR_NO_DEVICE"},
        {"no serial string", true, SerialString::absent, 0x0483, 0x5740, LIBUSB_ERROR_INVALID_PARAM,
         " USB::Get ascii string descriptor: LIBUSB_ERROR_INVALID_PARAM"},
        {"failing serial string", true, SerialString::failing, 0x0483, 0x5740, LIBUSB_ERROR_PIPE,
         " USB::Get ascii string descriptor: LIBUSB_ERROR_PIPE"},
        {"other product", true, SerialString::readable, 0x0483, 0x5741, 2, nullptr},
        {"other vendor", true, SerialString::readable, 0x1234, 0x5740, 2, nullptr},
    };
    for (const auto &kind : kinds) {
        for (std::size_t odd_place = 0; odd_place < 3; ++odd_place) {
            SCOPED_TRACE(std::string(kind.name) + " at place " + std::to_string(odd_place));
            // The emulator index of the odd device. The three devices of a round are taken to sit
            // at consecutive indices, so with odd_place 1 and odd 7 the loop at the end unplugs 6,
            // 7 and 8.
            std::size_t odd = 0;
            const char *good_names[] = {"GOOD-A", "GOOD-B"};
            std::size_t next_good = 0;
            for (std::size_t place = 0; place < 3; ++place) {
                BoardConfig config;
                if (place == odd_place) {
                    config.usb_serial = "ODD";
                    config.product = "ODD";
                    config.openable = kind.openable;
                    config.serial_string = kind.serial_string;
                    config.vendor_id = kind.vendor_id;
                    config.product_id = kind.product_id;
                    odd = plug(config);
                } else {
                    // Serial and product both become GOOD-A or GOOD-B, which is why the Found
                    // lines below repeat the name.
                    config.usb_serial = config.product = good_names[next_good++];
                    plug(config);
                }
            }
            // Clears the log so that the line counts below cover only this scan.
            captured_lines().clear();

            EXPECT_EQ(QVRX_Init(), kind.result);
            EXPECT_EQ(QVRX_GetDevCount(), 2);
            std::set<std::string> products;
            // The order of the good boards in the table is not fixed, so their products are
            // compared as a set.
            for (uint8_t i = 0; i < 2; ++i)
                products.insert(text16(QVRX_GetProductDesc, QVRX_GetDeviceHandle(i)));
            EXPECT_EQ(products, (std::set<std::string>{"GOOD-A", "GOOD-B"}));
            EXPECT_EQ(QVRX_GetDeviceHandle(2), 0u);
            const auto found = [this](int entry, const std::string &name) {
                return logged(" USB::Found USB " + std::to_string(entry) + ": " + name + "," +
                              name + ",vevided");
            };
            EXPECT_TRUE((found(0, "GOOD-A") && found(1, "GOOD-B")) ||
                        (found(0, "GOOD-B") && found(1, "GOOD-A")));
            if (kind.skipped_log) {
                EXPECT_TRUE(logged(kind.skipped_log));
                EXPECT_EQ(captured_lines().size(), 4u); // the version, two boards, the skip
            } else {
                // Ignored without a word and without being asked for its strings.
                EXPECT_EQ(captured_lines().size(), 3u);
                EXPECT_EQ(board(odd).counters().control_requests, 0u);
            }
            for (std::size_t place = 0; place < 3; ++place)
                unplug(odd - odd_place + place);
        }
    }
}
