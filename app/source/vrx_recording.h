#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <cstdint>
#include <optional>

struct o_channel;

// Raw recordings (".vrxraw"): the block size as a 32-bit little-endian integer, then whole
// blocks exactly as the board sent them. Only blocks of datablock_size bytes are accepted.

// The name of channel n's recording in folder: the short date and the long time of locale
// (without the time zone), "_", n and ".vrxraw", with every ':' turned into '.' and every character
// other than , - . 0-9 A-Z _ a-z removed.
QString recording_name(const QString &folder, const QDateTime &when, int channel,
                       const QLocale &locale = QLocale());

// name itself when no file has it, else the first of name_2, name_3, ... (before the
// extension) that is free, so that an earlier recording is never overwritten.
QString free_recording_name(const QString &name);

// Appends the channel's last block (size bytes of rawdat) to its recording fraw, creating the
// folder and the file (with the size field) when no file of that name exists yet. False,
// with the reason in error, when nothing could be written; a block that could be written
// only in part is cut off again and the recording is closed, so it keeps whole blocks.
bool append_raw_block(o_channel &channel, int size, QString &error);

// Why the recording cannot be replayed: it cannot be read, holds blocks of another size than
// datablock_size, or not one whole block. Empty when it can be replayed.
QString replay_refusal(const QString &file);

// "Simulation file <file> is a folder" when a folder was chosen as the recording to replay;
// empty otherwise.
QString recording_folder_text(const QString &file);

// Reads the next block of the recording fsim into rawdat. Opens the recording (read only)
// when it is not open, which restarts the block count; closes it after its last whole block,
// so that the next call replays it from the start. A partial trailing block is never
// delivered. False, with the reason in error, when no block was read.
bool read_recording_block(o_channel &channel, QString &error);
