// Log lines of the library: composed here, handed to the caller's callback.
#pragma once

#include "libQVRXDoppler.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

QVRX_LogCallback set_log_callback(QVRX_LogCallback callback);

// Sends one line, prefixed with the blank that begins every line, to the callback if one is set.
void log_line(std::string_view text);

// Bytes in lower-case hexadecimal without leading zeros (0x0c as "c"), joined by separator.
std::string hex_list(std::span<const uint8_t> bytes, std::string_view separator);
// Bytes in decimal, joined by separator.
std::string decimal_list(std::span<const uint8_t> bytes, std::string_view separator);

// libusb's name of a result code, such as "LIBUSB_ERROR_TIMEOUT".
std::string error_name(int code);
