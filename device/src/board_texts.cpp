/*
 * Builds the library's version text and a board's firmware version text. Both go through
 * write_text, which zeroes the 64-byte caller buffer and copies at most 63 characters, so the text
 * always ends in a NUL.
 */
#include "board_texts.h"

#include "bulk_transfers.h"
#include "usb_log.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>

namespace {

constexpr size_t version_text_size = 64;

std::string version_digits(uint8_t value)
{
    // Splits one byte into tens and units: 23 gives "2.3" and 105 gives "10.5".
    return std::to_string(value / 10) + "." + std::to_string(value % 10);
}

void write_text(const std::string &text, char *out)
{
    std::memset(out, 0, version_text_size);
    std::memcpy(out, text.data(), std::min(text.size(), version_text_size - 1));
}

} // namespace

std::string library_version()
{
    // __DATE__ and __TIME__ have the forms "Feb 20 2018" and "07:31:59".
    return std::string("1.0.0 Build ") + __DATE__ + " " + __TIME__;
}

int32_t write_library_version(char *out)
{
    const std::string text = library_version();
    write_text(text, out);
    // Matches what write_text copied: a 70-character text reports 63.
    return static_cast<int32_t>(std::min(text.size(), version_text_size - 1));
}

void write_firmware_version(UsbBoard &board, char *out)
{
    Answer &answer = shared_answer();
    // Uses the shared answer buffer, so a later exchange overwrites these bytes.
    frame_exchange(board, FIRMWARE_VERSION, answer, true);
    log_line("USB::Firmware Version Array from DEV " + field_text(board.board_serial) + ": " +
             hex_list(std::span(answer).first(5), ",") + "...");
    // Bytes 10 to 12 of the answer, for example 23, 41 and 7, give "Firmware ATX: 2.3 STM: 4.1.7".
    const uint8_t atx = answer[10];
    const uint8_t stm = answer[11];
    const uint8_t stm_build = answer[12];
    write_text("Firmware ATX: " + version_digits(atx) + " STM: " + version_digits(stm) + "." +
                   std::to_string(stm_build),
               out);
}
