#pragma once

#include "h_libQVRXDoppler.h"
#include "quvar_types.h"
#include "vrx_block.h"

#include <QFile>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

// Everything the data source keeps per channel (per board): recording files, the last block,
// its signal windows, the current and previous header, counter state and lost blocks, the
// board's handle and texts, and the means.
struct o_channel
{
    std::unique_ptr<QFile> fraw;      // raw recording being written
    std::unique_ptr<QFile> fsim;      // recording being replayed, read only
    std::vector<std::uint8_t> rawdat; // the last block as read
    std::vector<std::uint16_t> datI, datQ, datR;
    std::uint64_t blockcount = 0; // blocks parsed since the last start
    BlockHeader header{};
    BlockHeader lastheader{};
    bool running = false;
    DeviceHandle handle = 0; // 0: no board
    bool rawsave = false;
    std::uint32_t counter = 0;
    std::uint32_t counteroffset = 0;
    std::uint32_t lastcounter = 0;
    std::uint64_t lostblocks = 0;
    bool counter_restart = false; // the next block starts the count afresh (a replay reopened)
    QString firmware, libversion, serial;
    float meanI = 0, meanQ = 0, meanR = 0;
    Arrsingle sigI, sigQ, sigR; // datI − I mean, datQ − Q mean, datR
};
