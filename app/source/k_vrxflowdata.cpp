/*
 * Delivers measurement blocks to the run from a board through the device library or, while sim is
 * set, from a replayed raw recording. reset sizes the channel table and windows, open and
 * start_data pick and start the source, and start_data sets running, resets the block counters and
 * restarts the stopwatch. Each getdata then reads one block, times it into dmt and lmt, counts it
 * by its header and splits it into the three sample windows. get_means and sub_mean turn those
 * windows into the signals sigI, sigQ and sigR, and stop_data and close end the stream.
 */
#include "k_vrxflowdata.h"

#include "vrx_recording.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <span>

namespace {

// reset clamps the data factor to −4 .. 4.
constexpr int max_datafak = 4;
constexpr std::size_t text_buffer = 101;
// resynchronise drains in packets of this size, so its limit is 16 × 6208 / 64 = 1552 packets.
constexpr std::size_t usb_packet_size = 64;
// A board that goes on sending after its stream was stopped is not waited for beyond this.
constexpr int max_resync_packets = 16 * datablock_size / int(usb_packet_size);

} // namespace

// The fill sets every byte to the code; the three leading bytes and the last are then overwritten,
// and bytes 10 to 13 carry the on/off flag.
std::array<std::uint8_t, 64> sound_frame(bool on)
{
    std::array<std::uint8_t, 64> frame;
    frame.fill(0x65);
    frame[0] = 0xFC;
    frame[1] = 0;
    frame[2] = 0;
    std::fill(frame.begin() + 10, frame.begin() + 14, on ? 1 : 0);
    frame[63] = 0xFD;
    return frame;
}

Tvrxdata::Tvrxdata()
{
    lz_timer.init(0);
    // Recordings go to "data" beside the executable; without an application object, as in a test,
    // the folder is relative to the working directory.
    if (QCoreApplication::instance())
        data_folder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data"));
    else
        data_folder = QStringLiteral("data");
    QVRX_Init(); // no board is no failure here: open reports it
    exist = true;
}

Tvrxdata::~Tvrxdata()
{
    // Only channels that are both counted in anz_dev and present in the table are closed; close
    // may delete a too-short recording before its file is closed here.
    for (int cha = 0; cha < anz_dev && cha < int(channel.size()); ++cha) {
        close(std::uint8_t(cha));
        if (channel[cha].fraw)
            channel[cha].fraw->close();
        if (channel[cha].fsim)
            channel[cha].fsim->close();
    }
    if (exist)
        QVRX_Deinit();
}

void Tvrxdata::reinitialise_library()
{
    QVRX_Deinit();
    QVRX_Init();
    exist = true;
}

void Tvrxdata::reset(int fak)
{
    // The table keeps at least one entry even when the library counts no board, so channel[0]
    // below is always valid.
    channel.resize(std::max<std::size_t>(1, QVRX_GetDevCount()));
    datafix = block_samples;
    getanz = datablock_size;
    // Example: fak 2 gives datanz = 2 × 1024 = 2048, fak −2 gives 1024 / 2 = 512, fak 0 gives 1
    // and 1024, and fak 7 is clamped to 4, giving 4096.
    datafak = fak == 0 ? 1 : std::clamp(fak, -max_datafak, max_datafak);
    datanz = datafak >= 1 ? datafak * block_samples : block_samples / -datafak;
    timeout = 500;
    anz_dev = 1;

    o_channel &c = channel[0];
    c.rawsave = false;
    c.handle = QVRX_GetDeviceHandle(0);
    c.rawdat.assign(std::size_t(getanz), 0);
    for (auto *window : {&c.datI, &c.datQ, &c.datR})
        window->assign(std::size_t(datanz), 0);
    for (auto *signal : {&c.sigI, &c.sigQ, &c.sigR})
        signal->assign(std::size_t(datanz), 0.0f);
    c.firmware.clear();
    c.libversion.clear();
    c.serial.clear();
    c.running = false;
    raw_error.clear();
    // The files are made once and then reused; closing them makes the next recording and the next
    // replay start from their beginning.
    for (auto *file : {&c.fraw, &c.fsim}) {
        if (!*file)
            *file = std::make_unique<QFile>();
        (*file)->close();
    }
    // Channel 0's next recording is named after the current time and never takes the name of an
    // existing file.
    c.fraw->setFileName(
        free_recording_name(recording_name(data_folder, QDateTime::currentDateTime(), 0)));
}

bool Tvrxdata::board_open(const o_channel &c) const
{
    return c.handle != 0 && QVRX_IsOpened(c.handle);
}

bool Tvrxdata::board_connected(const o_channel &c) const
{
    return board_open(c) && QVRX_IsConnected(c.handle);
}

bool Tvrxdata::open(std::uint8_t cha)
{
    if (sim)
        return true;
    if (cha >= anz_dev)
        return false;
    // A zero handle means no board was found at the last reset; reset asks the library again, and
    // it also resizes the windows for the current datafak.
    if (channel[cha].handle == 0)
        reset(datafak);
    o_channel &c = channel[cha];
    bool result = false;
    if (c.handle != 0) { // the library does not check handles
        if (!QVRX_IsOpened(c.handle))
            QVRX_Open(c.handle);
        if (board_open(c)) {
            QVRX_Connect(c.handle);
            QVRX_PurgeDevice(c.handle);
        }
        result = board_connected(c);
        if (result) {
            char text[text_buffer] = {};
            QVRX_GetSerialNumber(c.handle, text);
            c.serial = chars_to_string(text);
            std::fill(std::begin(text), std::end(text), 0);
            QVRX_GetFirmwareVersion(c.handle, text);
            c.firmware = chars_to_string(text);
            std::fill(std::begin(text), std::end(text), 0);
            QVRX_GetLibVersion(text);
            c.libversion = chars_to_string(text);
        }
    }
    // The source follows the result: a failed open switches to simulation and a successful one
    // switches it off.
    sim = !result;
    return result;
}

void Tvrxdata::close(std::uint8_t cha)
{
    if (cha >= anz_dev || cha >= channel.size())
        return;
    o_channel &c = channel[cha];
    if (board_open(c)) {
        QVRX_PurgeDevice(c.handle);
        QVRX_Disconnect(c.handle);
        QVRX_Close(c.handle);
    }
    if (c.fraw) {
        // A recording that holds no whole block (a full disk may leave just its size field)
        // is no recording.
        const QFileInfo raw(c.fraw->fileName());
        // Example: with 6208-byte blocks, any file below 4 + 6208 = 6212 bytes is removed.
        if (raw.exists() && raw.size() < qint64(sizeof(std::int32_t)) + datablock_size) {
            c.fraw->close();
            QFile::remove(raw.filePath());
        }
    }
}

bool Tvrxdata::simulation_file_ok()
{
    if (!QFileInfo(simdat).isFile()) {
        // A folder gets its own message; any other missing path gets the "does not exist" text.
        last_error = recording_folder_text(simdat);
        if (last_error.isEmpty())
            last_error = QStringLiteral("Simulation file %1 does not exist")
                             .arg(QDir::toNativeSeparators(simdat));
        return false;
    }
    last_error = replay_refusal(simdat);
    return last_error.isEmpty();
}

bool Tvrxdata::start_data(std::uint8_t cha)
{
    if (cha >= channel.size())
        return false;
    bool result = false;
    if (sim) {
        // choose_recording is asked only when simdat is not a file; declining leaves simdat
        // unchanged, and the check below then fails.
        if (!QFileInfo(simdat).isFile() && choose_recording) {
            if (const auto other = choose_recording())
                simdat = *other;
        }
        result = simulation_file_ok();
        o_channel &c = channel[cha];
        if (!c.fsim)
            c.fsim = std::make_unique<QFile>();
        // Closing the replay file makes read_recording_block reopen it from the first block, which
        // also restarts its block count.
        c.fsim->close();
        c.fsim->setFileName(simdat);
    } else {
        if (!board_connected(channel[cha]))
            open(cha);
        if (board_connected(channel[cha])) {
            QVRX_SendStartReadInquiry(channel[cha].handle);
            result = true;
        }
    }
    o_channel &c = channel[cha];
    c.running = result;
    // Each start resets the counters and the stopwatch, so lost-block counting and replay pacing
    // begin afresh.
    reset_block_counters(c);
    lz_timer.init(0);
    lmt = lz_timer.lz();
    return result;
}

void Tvrxdata::stop_data(std::uint8_t cha)
{
    if (cha >= channel.size())
        return;
    o_channel &c = channel[cha];
    c.running = false;
    if (!sim && board_connected(c))
        QVRX_SendStopReadInquiry(c.handle);
    close(cha);
    if (c.fsim)
        c.fsim->close();
    if (c.fraw)
        c.fraw->close();
}

void Tvrxdata::resynchronise(const o_channel &c)
{
    // Whatever is left of the broken block is drained, so the next read starts a block. The
    // board may send the rest of it only after a pause longer than the read that gave up: it
    // is taken packet by packet until the board has been silent for a whole read timeout.
    if (!board_open(c))
        return;
    QVRX_SendStopReadInquiry(c.handle);
    QVRX_PurgeDevice(c.handle);
    std::array<std::uint8_t, usb_packet_size> packet;
    for (int n = 0; n < max_resync_packets; ++n)
        if (QVRX_GetData(c.handle, int(packet.size()), packet.data(), timeout) < 0)
            break;
    QVRX_SendStartReadInquiry(c.handle);
}

bool Tvrxdata::read_device_block(std::uint8_t cha)
{
    // A read with no running stream starts it first, which may open the board or switch to
    // simulation.
    if (!channel[cha].running)
        start_data(cha);
    o_channel &c = channel[cha];
    if (c.rawdat.size() < std::size_t(getanz))
        c.rawdat.resize(std::size_t(getanz));
    // With no board handle, the library is not called and the read counts as failed with −1.
    const int got = c.handle != 0 ? QVRX_GetData(c.handle, getanz, c.rawdat.data(), timeout) : -1;
    if (got != getanz) {
        last_error = got < 0 ? QStringLiteral("No block from the board (error %1)").arg(got)
                             : QStringLiteral("Incomplete block from the board: %1 of %2 bytes")
                                   .arg(got)
                                   .arg(getanz);
        // Resynchronising is done only while the stream runs; after a failed start there is
        // nothing to drain.
        if (c.running)
            resynchronise(c);
        return false;
    }
    // Once raw_error is set, no further block is appended, so the recording stays stopped for the
    // rest of the run.
    if (c.rawsave && raw_error.isEmpty())
        append_raw_block(c, getanz, raw_error);
    return true;
}

bool Tvrxdata::read_sim_block(std::uint8_t cha)
{
    o_channel &c = channel[cha];
    // A missing replay file object is made with simdat as its name, so the read below can open it.
    if (!c.fsim)
        c.fsim = std::make_unique<QFile>(simdat);
    return read_recording_block(c, last_error);
}

double Tvrxdata::replay_wait_us()
{
    if (!sim || !simslow)
        return 0;
    // Example: lmt 10000 µs, stopwatch now 30000 µs: 50000 − 20000 = 30000 µs to wait; a result
    // that would be negative is 0.
    return std::max(0.0, replay_interval_us - (lz_timer.lz() - lmt));
}

bool Tvrxdata::getdata(std::uint8_t cha)
{
    if (cha >= channel.size())
        return false;
    const bool ok = sim ? read_sim_block(cha) : read_device_block(cha);
    // The time is taken even when the read failed, so replay pacing counts from the end of every
    // call.
    const double now = lz_timer.lz();
    dmt = now - lmt;
    lmt = now;
    if (!ok)
        return false;
    o_channel &c = channel[cha];
    // The header is the block's first 64 bytes; parse_block_header counts this header and then
    // keeps it as lastheader.
    std::copy_n(c.rawdat.begin(), blockheader_size, c.header.begin());
    parse_block_header(c, header_table);
    // Splitting follows the datafak set by reset, which sized the windows to match.
    split_block(c, datafak);
    return true;
}

namespace {

// The single-precision sum of the samples, added one by one from the first. Samples are whole
// numbers, so while their total stays within 2^24 every partial sum is a whole number that
// single precision holds exactly: each addition is exact and the sum is the integer total.
// One integer sum gives it without waiting on every addition; larger totals, which round on
// the way, take the one-by-one sum.
float sample_sum(std::span<const std::uint16_t> samples)
{
    constexpr std::uint32_t exact_limit = std::uint32_t(1) << 24;
    constexpr std::size_t max_count = 65537; // 65537 × 65535 < 2^32: the integer sum cannot wrap
    if (samples.size() <= max_count) {
        const std::uint32_t total =
            std::accumulate(samples.begin(), samples.end(), std::uint32_t(0));
        if (total <= exact_limit)
            return float(total);
    }
    float sum = 0;
    for (const std::uint16_t sample : samples)
        sum += sample;
    return sum;
}

// out[i] = samples[i] - offset, in single precision.
void minus(std::span<const std::uint16_t> samples, float offset, std::span<float> out)
{
    for (std::size_t i = 0; i < samples.size(); ++i)
        out[i] = float(samples[i]) - offset;
}

} // namespace

void Tvrxdata::get_means(int cha, float *pmi, float *pmq, float *pmr)
{
    if (cha < 0 || std::size_t(cha) >= channel.size())
        return;
    o_channel &c = channel[cha];
    const auto mean = [this](const std::vector<std::uint16_t> &window) {
        // Only the first datanz samples are averaged. Example: datafak −2 gives datanz 512, so the
        // mean is the sum of 512 samples / 512; an empty window gives 0.
        const std::size_t n = std::min(window.size(), std::size_t(std::max(datanz, 0)));
        return n > 0 ? sample_sum(std::span(window).first(n)) / float(n) : 0.0f;
    };
    c.meanI = mean(c.datI);
    c.meanQ = mean(c.datQ);
    c.meanR = mean(c.datR);
    if (pmi)
        *pmi = c.meanI;
    if (pmq)
        *pmq = c.meanQ;
    if (pmr)
        *pmr = c.meanR;
}

void Tvrxdata::sub_mean(int cha, float mi, float mq)
{
    if (cha < 0 || std::size_t(cha) >= channel.size())
        return;
    o_channel &c = channel[cha];
    // n is the shortest of datanz and the six vectors, so neither the reads nor the writes go past
    // any window.
    const std::size_t n = std::min({std::size_t(std::max(datanz, 0)), c.datI.size(), c.sigI.size(),
                                    c.datQ.size(), c.sigQ.size(), c.datR.size(), c.sigR.size()});
    // One signal at a time: loops the compiler can vectorise.
    minus(std::span(c.datI).first(n), mi, c.sigI);
    minus(std::span(c.datQ).first(n), mq, c.sigQ);
    // The third signal is copied unchanged: no mean is taken off it.
    std::copy_n(c.datR.begin(), n, c.sigR.begin());
}

void Tvrxdata::audio(int cha, bool an)
{
    if (cha < 0 || std::size_t(cha) >= channel.size() || !board_open(channel[cha]))
        return;
    // The reply buffer is filled by the library but not looked at.
    const auto frame = sound_frame(an);
    std::array<std::uint8_t, 64> reply{};
    QVRX_SendInquiry(channel[cha].handle, frame.data(), reply.data());
}
