// The probe parameter block: a 64-byte header whose bytes 54 and 55 give the block length L,
// then L - 10 payload bytes.
#pragma once

#include "board_table.h"

#include <cstdint>

enum class ProbeInquiry
{
    direct,
    from_board
};

// out receives header and payload (at least 64 + 298 bytes); length receives
// L + 54 when a payload was read, otherwise L.
void read_probe_block(UsbBoard &board, ProbeInquiry inquiry, uint8_t *out, uint32_t *length,
                      bool log);
