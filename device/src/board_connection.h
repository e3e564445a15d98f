// A board's life after the scan: open, connect handshake, start and stop of the block stream,
// purge and close. All but open_board need an open board.
#pragma once

#include "board_table.h"
#include "inquiry_frames.h"

#include <cstdint>

int32_t open_board(UsbBoard &board);
int32_t close_board(UsbBoard &board);
// The handshake; also reads the board's serial number and switches its sound off.
uint8_t connect_board(UsbBoard &board);
void purge_board(UsbBoard &board);
void disconnect_board(UsbBoard &board);
// Both return the reading state before the call.
int32_t start_reading(UsbBoard &board);
int32_t stop_reading(UsbBoard &board);
