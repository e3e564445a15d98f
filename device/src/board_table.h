// The per-board record, the fixed table of three boards, and the bus scan that fills it.
#pragma once

#include "libQVRXDoppler.h"

#include <libusb.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>

inline constexpr uint16_t board_vendor_id = 0x0483;
inline constexpr uint16_t board_product_id = 0x5740;
inline constexpr uint8_t board_interface = 0;
inline constexpr uint8_t board_ep_in = 0x81;
inline constexpr uint8_t board_ep_out = 0x02;

// A 64-byte answer frame of the board.
using Answer = std::array<uint8_t, 64>;

struct UsbBoard
{
    libusb_device *usb_device = nullptr;        // one reference held while stored
    libusb_device_handle *usb_handle = nullptr; // null unless opened
    libusb_device_descriptor descriptor{};
    char board_serial[16]{}; // read from the board by a connect
    char usb_serial[16]{};
    char product[16]{}; // names the board in log lines
    char manufacturer[16]{};
    uint8_t port = 0;
    uint8_t bus = 0;
    uint8_t address = 0;
    uint8_t ep_in = 0;
    uint8_t ep_out = 0;
    std::atomic<int32_t> reading{0};
    Answer answer{};
    uint8_t opened = 0;
    uint8_t connected = 0;
    // The kernel driver was taken off interface 0 at open; close gives it back.
    bool driver_detached = false;
};

using BoardTable = std::array<UsbBoard, 3>;

// The text of a 16-byte string field, which need not end in a NUL.
inline std::string field_text(const char (&field)[16])
{
    return {field, strnlen(field, sizeof field)};
}

BoardTable &board_table();
uint8_t board_count();

// The table entry that handle names, or null when it names none.
UsbBoard *board_from_handle(DeviceHandle handle);
DeviceHandle handle_of(const UsbBoard &board);

// Scans the bus and fills the table with the first three boards found: a negative libusb code
// when a step failed, -1 when no board was found, otherwise the number of boards.
int32_t scan_boards();
