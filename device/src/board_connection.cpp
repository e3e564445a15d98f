#include "board_connection.h"

#include "bulk_transfers.h"
#include "usb_log.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr int32_t drain_timeout_ms = 100;
constexpr size_t serial_first_byte = 4;
constexpr size_t serial_max_length = 11;

bool connect_accepted(const Answer &answer)
{
    return answer[0] == frame_start_mark && answer[63] == frame_end_mark &&
           std::all_of(answer.begin() + 3, answer.begin() + 10,
                       [](uint8_t byte) { return byte == CONNECT[3]; });
}

// The serial number stands in the READ DAC answer from byte 4 on, ended by a blank or NUL.
void store_serial(UsbBoard &board, const Answer &answer)
{
    const auto first = answer.begin() + serial_first_byte;
    const auto end = std::find_if(first, first + serial_max_length,
                                  [](uint8_t byte) { return byte == ' ' || byte == 0; });
    std::memset(board.board_serial, 0, sizeof board.board_serial);
    std::copy(first, end, board.board_serial);
}

std::string connect_answer_text(const Answer &answer)
{
    return "0x" + hex_list(std::span(answer).first(6), ",0x");
}

} // namespace

int32_t open_board(UsbBoard &board)
{
    if (board.opened)
        return 0;
    libusb_device_handle *handle = nullptr;
    const int result = libusb_open(board.usb_device, &handle);
    if (result < 0) {
        log_line("USB::Error open and get device handle by VID PID and serial number");
        return result;
    }
    // The board's ids are those of a serial port, so a kernel driver may hold the interface.
    // It is taken off once here, not around every transfer: libusb's automatic detach would
    // give it back after each release, many times a second while streaming.
    board.driver_detached = libusb_kernel_driver_active(handle, board_interface) == 1 &&
                            libusb_detach_kernel_driver(handle, board_interface) == 0;
    board.usb_handle = handle;
    board.opened = 1;
    return 0;
}

int32_t close_board(UsbBoard &board)
{
    if (board.driver_detached) {
        // A failed transfer leaves the interface claimed, and a claimed one cannot go back.
        libusb_release_interface(board.usb_handle, board_interface);
        libusb_attach_kernel_driver(board.usb_handle, board_interface);
        board.driver_detached = false;
    }
    libusb_close(board.usb_handle);
    board.usb_handle = nullptr;
    board.opened = 0;
    return 0;
}

uint8_t connect_board(UsbBoard &board)
{
    const std::string product = field_text(board.product);
    log_line("USB::CONNECT::Send CONNECT request to device " + product);
    frame_exchange(board, CONNECT, board.answer, true);
    log_line("USB::CONNECT::Received CONNECT confirmation from device " + product + ": " +
             connect_answer_text(board.answer));

    if (!connect_accepted(board.answer)) {
        board.connected = 0;
        log_line("USB::CONNECT::Connection to device " + product + " failed");
        return 0;
    }

    board.connected = 1;
    log_line("USB::CONNECT::Device " + product + " connected");
    log_line("USB::CONNECT::Send READ DAC request to device (Serial number of board was saved in "
             "DAC SN) " +
             product);
    frame_exchange(board, READ_DAC, board.answer, true);
    // The board answers READ DAC twice; the serial number is in the second answer.
    Answer &serial_answer = shared_answer();
    serial_answer.fill(0);
    bulk_read(board, serial_answer.data(), serial_answer.size(), answer_timeout_ms, true);
    store_serial(board, serial_answer);
    log_line("USB::CONNECT::Turn off sound ");
    frame_send(board, SOUND_OFF, true);
    return 1;
}

void purge_board(UsbBoard &board)
{
    log_line("USB::Purge USB device " + field_text(board.product) +
             ", SN:" + field_text(board.board_serial));
    drain(board, drain_timeout_ms);
}

void disconnect_board(UsbBoard &board)
{
    drain(board, drain_timeout_ms);
}

int32_t start_reading(UsbBoard &board)
{
    log_line("USB::Send START READ to device " + field_text(board.product));
    frame_send(board, START_READ, true);
    return board.reading.exchange(1);
}

int32_t stop_reading(UsbBoard &board)
{
    log_line("USB::Send STOP READ to device " + field_text(board.product));
    frame_send(board, STOP_READ, true);
    return board.reading.exchange(0);
}
