/*
 * Formats byte lists and libusb result names for log lines and hands each finished line to the one
 * callback the caller registered. Without a callback, lines are still composed and then dropped.
 */
#include "usb_log.h"

#include <libusb.h>

#include <charconv>

namespace {

QVRX_LogCallback log_callback = nullptr;

std::string join(std::span<const uint8_t> bytes, std::string_view separator, int base)
{
    std::string text;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0)
            text += separator;
        // Three characters fit the longest value, "255" in decimal or "ff" in hex; no terminator
        // is needed because to_chars returns the end.
        char digits[3];
        const auto end = std::to_chars(digits, digits + sizeof digits, bytes[i], base).ptr;
        text.append(digits, end);
    }
    return text;
}

} // namespace

QVRX_LogCallback set_log_callback(QVRX_LogCallback callback)
{
    log_callback = callback;
    return callback;
}

void log_line(std::string_view text)
{
    // The leading blank comes before the text of every line.
    std::string line = " ";
    line += text;
    // Read at the moment the line is finished, so the callback may change between any two calls.
    if (log_callback)
        log_callback(line.c_str());
}

std::string hex_list(std::span<const uint8_t> bytes, std::string_view separator)
{
    return join(bytes, separator, 16);
}

std::string decimal_list(std::span<const uint8_t> bytes, std::string_view separator)
{
    return join(bytes, separator, 10);
}

std::string error_name(int code)
{
    return libusb_error_name(code);
}
