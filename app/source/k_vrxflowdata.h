#pragma once

#include "o_channel.h"
#include "qu_otimer.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// The sound command frame: the code 0x65 between the frame marks, bytes 10 to 13 set to 1 for
// sound on and 0 for sound off.
std::array<std::uint8_t, 64> sound_frame(bool on);

// The one source of measurement blocks: a board through the device library, or a raw
// recording replayed in an endless loop (simulation). Delivers one block per getdata as three
// signal windows, keeps the block counters, writes the raw recording and switches the board's
// sound. The board is only ever purged, connected, stopped, closed or sounded while it is open.
class Tvrxdata
{
public:
    static constexpr double replay_interval_us = 50000; // replay paces to one block per 50 ms

    Tvrxdata();  // initialises the device library
    ~Tvrxdata(); // closes every channel and releases the library
    Tvrxdata(const Tvrxdata &) = delete;
    Tvrxdata &operator=(const Tvrxdata &) = delete;

    // Releases the device library and initialises it again, which scans for boards anew: a
    // start that failed tries once more with what is plugged in now.
    void reinitialise_library();
    // At start-up and every Start: channel table, window lengths for data factor fak (0 is 1;
    // 1 .. 4 windows of fak blocks, −4 .. −1 the first 1024 / |fak| samples), channel 0's
    // board handle, files and the name of the next recording.
    void reset(int fak);
    // Opens and connects channel cha's board; true only when it is open and connected.
    // A failure switches the source to simulation. True at once while simulating.
    bool open(std::uint8_t cha);
    void close(std::uint8_t cha);
    // Starts the stream: the board's, or the replay of simdat (asking for another file through
    // choose_recording when it does not exist). False when nothing will come.
    bool start_data(std::uint8_t cha);
    void stop_data(std::uint8_t cha);
    // One block into the channel's windows; false when no complete block came. A replay is
    // read at once: the caller waits for replay_wait_us first.
    bool getdata(std::uint8_t cha);
    // Microseconds until the replay's next block is due, replay_interval_us after the end of
    // the last getdata; 0 when it is due, or when blocks are not paced (a board, or simslow off).
    double replay_wait_us();
    void get_means(int cha, float *pmi, float *pmq, float *pmr);
    void sub_mean(int cha, float mi, float mq);
    void audio(int cha, bool an);

    o_timer lz_timer;
    double lmt = 0; // µs, stopwatch reading at the end of the last getdata
    std::vector<o_channel> channel;
    int datafak = 1;
    int datafix = block_samples;
    int datanz = block_samples;
    int getanz = datablock_size;
    int anz_dev = 0;
    int timeout = 500; // ms
    bool exist = false;
    double dmt = 0; // µs between the ends of the last two getdata calls
    QString simdat;
    bool sim = false;
    bool simslow = true;

    QString data_folder; // where recordings are written
    QString last_error;  // why the last start or read failed
    QString raw_error;   // why the recording stopped taking blocks; empty while it works

    // Asked when the recording to replay does not exist: gives the file to use instead, or
    // nothing when the user declines.
    std::function<std::optional<QString>()> choose_recording;
    // Sees each block's header and the previous one (the header table).
    std::function<void(const o_channel &)> header_table;

private:
    bool read_device_block(std::uint8_t cha);
    bool read_sim_block(std::uint8_t cha);
    void resynchronise(const o_channel &c);
    bool board_open(const o_channel &c) const;
    bool board_connected(const o_channel &c) const;
    bool simulation_file_ok();
};
