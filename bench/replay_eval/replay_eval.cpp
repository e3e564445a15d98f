// replay_eval RECORDING [--csv FILE]
//
// Runs a recording once through the measurement run as fast as it can (no replay pacing), with
// the layout defaults: one pass per block of the file, after the 11 priming blocks the run
// reads first. Prints how many blocks were read, evaluated and shown, how many a PW timing
// error (E1/E2, or a timing state the board does not define) hid, and the speed. Hidden blocks
// are no failure; the exit status is 1 when the recording cannot be replayed, a pass read no
// block, or the CSV cannot be written, and 2 on a wrong command line.
//
// With --csv it writes one line per shown block: block,intensity,noise,fmean,fmaxp,fmaxn,fmax
// (V²/s and kHz, "." decimals), block being the block's index in the file. The intensity is
// the run's, which it takes from the previous pass's magnitudes: each line's intensity is that
// of the block read before it (for the first pass, what the previous run left: zeros).

#include "headless_window.h"
#include "k_vrxflowdata.h"
#include "measurement_setup.h"
#include "u_vevided.h"
#include "uf_def.h"
#include "ufr_spektrum_eval.h"
#include "vrx_block.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

namespace {

constexpr int priming_blocks = 11; // read by the run before it evaluates
constexpr double block_seconds = 0.0512;

void put(std::ostream &out, float value)
{
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    out.write(text, end - text);
}

int usage()
{
    std::cerr << "usage: replay_eval RECORDING [--csv FILE]\n";
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2 && !(argc == 4 && std::string(argv[2]) == "--csv"))
        return usage();
    const QString recording = QString::fromLocal8Bit(argv[1]);
    // Whole blocks in the file; the run refuses a recording without one.
    const qint64 blocks = std::max<qint64>(0, (QFileInfo(recording).size() - 4) / datablock_size);
    std::ofstream csv;
    if (argc == 4) {
        csv.open(argv[3], std::ios::trunc);
        if (!csv) {
            std::cerr << "replay_eval: cannot write " << argv[3] << '\n';
            return 1;
        }
        csv << "block,intensity,noise,fmean,fmaxp,fmaxn,fmax\n";
    }

    MeasurementSetup setup(MeasurementSetup::MessageTexts::fill);
    setup.source().simslow = false;
    const auto blocks_read = [&setup]() { return setup.source().channel[0].blockcount; };
    HeadlessWindow window;
    attach_run_window(window);
    window.settings.rg_source = 1;
    window.settings.sv_simul = recording;

    using clock = std::chrono::steady_clock;
    clock::time_point first, last;
    qint64 passes = 0; // the loop pumps once per pass
    window.on_pump = [&]() {
        if (!measuring)
            return;
        last = clock::now();
        if (++passes == 1)
            first = last;
        if (passes >= blocks)
            window.release_start();
    };
    window.on_values = [&]() {
        if (!csv.is_open())
            return;
        const SpectrumValues &v = spektrum->values;
        csv << (blocks_read() - 1) % std::uint64_t(blocks) << ',';
        for (const float value : {intensity, v.noise, v.fmean, v.fmaxp, v.fmaxn})
            put(csv, value), csv << ',';
        put(csv, v.fmax);
        csv << '\n';
    };
    window.press_start();
    detach_run_window(window);

    int status = 0;
    for (const QString &text : window.shown) {
        std::cerr << "replay_eval: " << text.toStdString() << '\n';
        status = 1;
    }
    if (passes == 0)
        return 1;
    const qint64 evaluated = qint64(window.blocks_evaluated);
    const qint64 hidden = evaluated - qint64(window.blocks_shown);
    std::printf("%lld blocks read, %lld evaluated, %lld shown, %lld hidden by a PW timing error "
                "(E1/E2) or an unknown timing state\n",
                static_cast<long long>(blocks_read()), static_cast<long long>(evaluated),
                static_cast<long long>(window.blocks_shown), static_cast<long long>(hidden));
    if (evaluated < passes) {
        std::cerr << "replay_eval: " << passes - evaluated << " of " << passes
                  << " passes read no block: " << setup.source().last_error.toStdString() << '\n';
        status = 1;
    }
    const double seconds = std::chrono::duration<double>(last - first).count();
    const double rate = seconds > 0 ? double(passes - 1) / seconds : 0;
    std::printf("%lld passes in %.3f s: %.0f blocks/s, %.0f x real time\n",
                static_cast<long long>(passes), seconds, rate, rate * block_seconds);
    if (csv.is_open() && !csv.flush()) {
        std::cerr << "replay_eval: cannot write " << argv[3] << '\n';
        status = 1;
    }
    return status;
}
