// Transfers on one board: bulk write and read with interface 0 claimed around each, and the
// frame send, exchange, request and drain built on them.
#pragma once

#include "board_table.h"
#include "inquiry_frames.h"

#include <array>
#include <cstdint>
#include <span>

inline constexpr int32_t data_block_size = 6208;
inline constexpr int answer_timeout_ms = 500;

// One answer buffer for all boards.
Answer &shared_answer();

// 0 on success or a negative libusb code; never the byte count.
int32_t bulk_write(UsbBoard &board, const uint8_t *data, int32_t length);
// Bytes received, or a negative libusb code (the bytes received before a failure are only
// logged).
int32_t bulk_read(UsbBoard &board, uint8_t *buffer, int32_t length, int32_t timeout_ms, bool log);

void frame_send(UsbBoard &board, const InquiryFrame &frame, bool log);
// Writes the frame and reads a 64-byte answer into reply, which is zero where nothing came.
void frame_exchange(UsbBoard &board, const InquiryFrame &frame, Answer &reply, bool log);
// Writes command and, when reply is not null, reads up to reply_length bytes into it. Logs only
// bytes that exist in the buffers given. Returns 0.
int32_t frame_request(UsbBoard &board, std::span<const uint8_t> command, uint8_t *reply,
                      int32_t reply_length, int32_t timeout_ms, bool log);
// Stops the stream and throws away what the board still sends.
void drain(UsbBoard &board, int32_t timeout_ms);

// The pause that follows every command.
void command_pause();
