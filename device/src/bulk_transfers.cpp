#include "bulk_transfers.h"

#include "usb_log.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

namespace {

constexpr int write_timeout_ms = 500;
// Enough reads to empty the board's queue, few enough that a drain always ends.
constexpr int max_drain_reads = 8;

Answer answer_buffer;
std::array<uint8_t, data_block_size> drain_buffer;

int claim(UsbBoard &board, bool log)
{
    const int result = libusb_claim_interface(board.usb_handle, board_interface);
    if (result < 0 && log)
        log_line("Error claiming intercafe 0: " + error_name(result));
    return result;
}

// A halted endpoint stays halted, also for later opens, until the host clears it.
int cleared_on_stall(UsbBoard &board, uint8_t endpoint, int result)
{
    if (result == LIBUSB_ERROR_PIPE)
        libusb_clear_halt(board.usb_handle, endpoint);
    return result;
}

int release(UsbBoard &board, bool log)
{
    const int result = libusb_release_interface(board.usb_handle, board_interface);
    if (result < 0 && log)
        log_line("Error release interface 0: " + error_name(result));
    return result;
}

// One bulk IN transfer. A transfer that ends with nothing was only the zero-length packet
// that closed the previous, exactly filled one: it is skipped once, within the same timeout,
// so that a board that sends such packets still delivers a whole block per read.
int transfer_in(UsbBoard &board, uint8_t *buffer, int32_t length, int32_t timeout_ms, int &received)
{
    const auto start = std::chrono::steady_clock::now();
    int result = libusb_bulk_transfer(board.usb_handle, board.ep_in, buffer, length, &received,
                                      static_cast<unsigned>(timeout_ms));
    if (result < 0 || received > 0 || length == 0)
        return result;
    unsigned remaining_ms = 0; // 0: no limit, as libusb counts it
    if (timeout_ms > 0) {
        const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::steady_clock::now() - start)
                               .count();
        if (spent >= timeout_ms)
            return result;
        remaining_ms = static_cast<unsigned>(timeout_ms - spent);
    }
    return libusb_bulk_transfer(board.usb_handle, board.ep_in, buffer, length, &received,
                                remaining_ms);
}

void log_send_inquiry(std::span<const uint8_t> command)
{
    log_line("SEND INQUIRY: " + hex_list(command.first(std::min<size_t>(command.size(), 8)), ",") +
             "...");
}

void log_received(int32_t result, std::span<const uint8_t> reply)
{
    const auto head = reply.first(std::min<size_t>(reply.size(), 8));
    const auto marks = reply.size() > 54 ? reply.subspan(54, std::min<size_t>(reply.size() - 54, 2))
                                         : std::span<const uint8_t>{};
    log_line("RECEIVED " + std::to_string(result) + " bytes: " + hex_list(head, ",") + "..." +
             hex_list(marks, ",") + "...");
}

} // namespace

Answer &shared_answer()
{
    return answer_buffer;
}

void command_pause()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

int32_t bulk_write(UsbBoard &board, const uint8_t *data, int32_t length)
{
    int result = claim(board, true);
    if (result < 0)
        return result;
    int written = 0;
    result = cleared_on_stall(board, board.ep_out,
                              libusb_bulk_transfer(board.usb_handle, board.ep_out,
                                                   const_cast<uint8_t *>(data), length, &written,
                                                   write_timeout_ms));
    if (result < 0) {
        log_line("USB Return Code " + error_name(result) + ": Try writing " +
                 std::to_string(length) + " bytes, wrote " + std::to_string(written) + " bytes");
        return result;
    }
    return release(board, true);
}

int32_t bulk_read(UsbBoard &board, uint8_t *buffer, int32_t length, int32_t timeout_ms, bool log)
{
    int result = claim(board, log);
    if (result < 0)
        return result;
    int received = 0;
    result = cleared_on_stall(board, board.ep_in,
                              transfer_in(board, buffer, length, timeout_ms, received));
    if (result < 0) {
        if (log)
            log_line("USB Return Code " + error_name(result) + ": Required " +
                     std::to_string(length) + " bytes, received " + std::to_string(received) +
                     " bytes");
        return result;
    }
    result = release(board, log);
    return result < 0 ? result : received;
}

void frame_send(UsbBoard &board, const InquiryFrame &frame, bool log)
{
    bulk_write(board, frame.data(), frame.size());
    command_pause();
    if (log)
        log_send_inquiry(frame);
}

void frame_exchange(UsbBoard &board, const InquiryFrame &frame, Answer &reply, bool log)
{
    reply.fill(0);
    bulk_write(board, frame.data(), frame.size());
    if (log)
        log_send_inquiry(frame);
    command_pause();
    // A missing answer is always worth a log line, whatever the caller asked for.
    const int32_t result = bulk_read(board, reply.data(), reply.size(), answer_timeout_ms, true);
    if (log)
        log_received(result, reply);
}

int32_t frame_request(UsbBoard &board, std::span<const uint8_t> command, uint8_t *reply,
                      int32_t reply_length, int32_t timeout_ms, bool log)
{
    bulk_write(board, command.data(), static_cast<int32_t>(command.size()));
    if (log)
        log_send_inquiry(command);
    command_pause();
    if (!reply)
        return 0;
    const int32_t result = bulk_read(board, reply, reply_length, timeout_ms, log);
    if (log)
        log_received(result, {reply, static_cast<size_t>(reply_length)});
    return 0;
}

void drain(UsbBoard &board, int32_t timeout_ms)
{
    bulk_write(board, STOP_READ.data(), STOP_READ.size());
    command_pause();
    // Several blocks may be queued: read until the board has nothing whole left to give.
    for (int i = 0; i < max_drain_reads; ++i) {
        if (bulk_read(board, drain_buffer.data(), drain_buffer.size(), timeout_ms, false) !=
            data_block_size)
            break;
    }
}
