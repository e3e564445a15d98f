// Texts that describe a board and the library.
#pragma once

#include "board_table.h"

#include <cstdint>
#include <string>

// "1.0.0 Build " and the library's build date and time ("Feb 20 2018 07:31:59").
std::string library_version();

// Writes the NUL-terminated version text into the 64 bytes of out; returns its length.
int32_t write_library_version(char *out);
// Asks the board for its firmware and writes "Firmware ATX: a.b STM: c.d.e" into 64 bytes.
void write_firmware_version(UsbBoard &board, char *out);
