/*
 * Reads the probe parameter block from an open board. It first drains what the stream still sends,
 * then sends one of two inquiries and reads a 64-byte header. It takes the block length L from
 * header bytes 54 and 55, and only when L is within 11..308 it reads L - 10 payload bytes. Header
 * and payload pass through file-level buffers shared by every call before they are copied into the
 * caller's out buffer.
 */
#include "probe_block.h"

#include "bulk_transfers.h"
#include "usb_log.h"

#include <array>
#include <cstring>
#include <span>
#include <string>

namespace {

constexpr int32_t probe_drain_timeout_ms = 50;
constexpr int32_t probe_read_timeout_ms = 100;
constexpr uint32_t min_block_length = 11;
constexpr uint32_t max_block_length = 308;

std::array<uint8_t, 64> probe_header;
// Holds the largest payload, 308 - 10 = 298 bytes, with room left over.
std::array<uint8_t, 309> probe_payload;

void log_request(const UsbBoard &board, ProbeInquiry inquiry)
{
    // Logged before sending, so the line appears even when the inquiry itself fails.
    const char *name = inquiry == ProbeInquiry::direct
                           ? "USB::Send READ_PROBE_PARAM_DIRECT_INQUIRY to device "
                           : "USB::Send GET_PROBE_PARAM_INQUIRY to device ";
    log_line(name + field_text(board.product) + ", SN:" + field_text(board.board_serial));
}

void send_inquiry(UsbBoard &board, ProbeInquiry inquiry)
{
    // The direct inquiry also reads a 64-byte answer into the shared answer; the other is a bare
    // write followed by the command pause.
    if (inquiry == ProbeInquiry::direct) {
        frame_exchange(board, READ_PROBE_PARAM_DIRECT_INQUIRY, shared_answer(), false);
    } else {
        bulk_write(board, GET_PROBE_PARAM_INQUIRY.data(), GET_PROBE_PARAM_INQUIRY.size());
        command_pause();
    }
}

void log_header(int32_t result)
{
    // Logs bytes 0..9, the two length bytes 54 and 55, and the end byte 63.
    const std::span header(probe_header);
    log_line("RECEIVED " + std::to_string(result) +
             " bytes: " + decimal_list(header.first(10), ",") + "...[" +
             decimal_list(header.subspan(54, 2), ",") + "]..." + std::to_string(header[63]));
}

void log_payload(int32_t result)
{
    // Logs all 309 buffer bytes, not just the ones that were read.
    log_line("RECEIVED " + std::to_string(result) + " bytes: " + decimal_list(probe_payload, ",") +
             ",");
}

} // namespace

void read_probe_block(UsbBoard &board, ProbeInquiry inquiry, uint8_t *out, uint32_t *length,
                      bool log)
{
    // Stale stream data would otherwise be read as the header.
    drain(board, probe_drain_timeout_ms);
    // Cleared on every call, so a short read cannot carry an earlier block's bytes into out.
    probe_payload.fill(0);
    if (log)
        log_request(board, inquiry);
    send_inquiry(board, inquiry);

    probe_header.fill(0);
    const int32_t header_result =
        bulk_read(board, probe_header.data(), probe_header.size(), probe_read_timeout_ms, true);
    if (log)
        log_header(header_result);
    // The header is copied whatever header_result is; a failed read leaves zeros, so L is 0 and
    // the function returns with length 0.
    std::memcpy(out, probe_header.data(), probe_header.size());
    // Big-endian: byte 54 = 0x01 and byte 55 = 0x2C give L = 300, a 290-byte payload and a
    // reported length of 354.
    const uint32_t block_length = probe_header[54] * 256u + probe_header[55];
    *length = block_length;
    // Out of range, out holds only the header and *length is L itself.
    if (block_length < min_block_length || block_length > max_block_length)
        return;

    // L = 11 reads 1 byte; L = 308 reads 298.
    const uint32_t payload_length = block_length - 10;
    const int32_t payload_result =
        bulk_read(board, probe_payload.data(), static_cast<int32_t>(payload_length),
                  probe_read_timeout_ms, true);
    // Bytes that did not arrive stay zero.
    std::memcpy(out + probe_header.size(), probe_payload.data(), payload_length);
    *length = block_length + 54;
    if (log)
        log_payload(payload_result);
}
