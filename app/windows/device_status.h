#pragma once

#include "vrx_block.h"

#include <QString>

// What a block header says about the board's front panel, as the status controls show it:
// item indexes of the radio groups and the gain list (-1: the byte is outside their table)
// and the probe texts.
struct DeviceStatus
{
    QString probe1;
    QString probe2;
    int burstlength = -1;
    int freq = -1;
    int penetration = 0;
    int samplewide = -1;
    int gain = -1;
    int transmode = -1;
    int lowpass = -1;
    int led = -1; // "green - OK" and the two timing errors; any other byte selects nothing
};

QString probe_text(std::uint8_t code);
DeviceStatus decode_device_status(const BlockHeader &header);
