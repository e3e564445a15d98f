#pragma once

#include "board_model.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// Emulated USB bus: a umockdev testbed whose /dev/bus/usb nodes answer the usbfs ioctls that
// libusb issues, each board backed by a BoardModel.
//
// Create the bus before libusb_init in the process that uses libusb, or in a parent that
// starts that process (board-emu-run). The libusb process needs the umockdev preload in its
// environment (LD_PRELOAD=libumockdev-preload.so.0; CMake: BOARD_EMU_ENVIRONMENT); without it
// libusb sees no board at all, so tests check preload_active() first and fail loudly.
//
// Boards appear as bus 1, devices 2, 3, ... in the order they are added; a board's model stays
// at the same address for the life of the bus. add_board throws std::runtime_error when the
// testbed refuses the device. One bus at a time per process: the testbed sets UMOCKDEV_DIR.
class BoardBus
{
public:
    BoardBus();
    ~BoardBus();
    BoardBus(const BoardBus &) = delete;
    BoardBus &operator=(const BoardBus &) = delete;

    // Adds a board and returns its index.
    std::size_t add_board(const BoardConfig &config = {});
    std::size_t board_count() const;
    BoardModel &board(std::size_t index);
    std::string device_node(std::size_t index) const; // "/dev/bus/usb/001/002"

    // Requests of the host to take interface 0 from its kernel driver (disconnect, also as part
    // of disconnect-and-claim) and to give it back (connect), and whether the driver holds it.
    struct KernelDriverRequests
    {
        std::uint64_t disconnects = 0;
        std::uint64_t connects = 0;
    };
    KernelDriverRequests kernel_driver_requests(std::size_t index) const;
    bool kernel_driver_bound(std::size_t index) const;

    // Pulls the board out: transfers in flight end with ESHUTDOWN, later ioctls fail with
    // ENODEV, a "remove" uevent goes out and the device leaves sysfs.
    void unplug(std::size_t index);

    // Whether this process runs under the umockdev preload, and what to tell when it does not.
    static bool preload_active();
    static std::string missing_preload_message();
    static constexpr const char *preload_library = "libumockdev-preload.so.0";

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
