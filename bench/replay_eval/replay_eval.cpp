// replay_eval RECORDING [--csv FILE]
//
// Runs a recording through the measurement run as fast as it can (no replay pacing), with the
// layout defaults, until every block has been evaluated once, and prints the speed. With --csv
// it writes one line per evaluated block: block,intensity,noise,fmean,fmaxp,fmaxn,fmax
// (V²/s and kHz, "." decimals).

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
    const qint64 bytes = QFileInfo(recording).size();
    const qint64 blocks = bytes > 4 ? (bytes - 4) / datablock_size : 0;
    if (blocks <= 0) {
        std::cerr << "replay_eval: " << argv[1] << " holds no block\n";
        return 1;
    }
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
    HeadlessWindow window;
    attach_run_window(window);
    window.settings.rg_source = 1;
    window.settings.sv_simul = recording;

    using clock = std::chrono::steady_clock;
    clock::time_point first;
    window.on_values = [&]() {
        const qint64 k = qint64(window.blocks_shown) - 1;
        if (k == 0)
            first = clock::now();
        if (csv.is_open()) {
            const SpectrumValues &v = spektrum->values;
            csv << (priming_blocks + k) % blocks << ',';
            for (const float value : {intensity, v.noise, v.fmean, v.fmaxp, v.fmaxn})
                put(csv, value), csv << ',';
            put(csv, v.fmax);
            csv << '\n';
        }
        if (k + 1 == blocks)
            window.release_start();
    };
    window.press_start();
    const double seconds = std::chrono::duration<double>(clock::now() - first).count();
    detach_run_window(window);

    for (const QString &text : window.shown)
        std::cerr << "replay_eval: " << text.toStdString() << '\n';
    if (window.blocks_shown != std::uint64_t(blocks)) {
        std::cerr << "replay_eval: evaluated " << window.blocks_shown << " of " << blocks
                  << " blocks\n";
        return 1;
    }
    const double rate = seconds > 0 ? double(blocks) / seconds : 0;
    std::printf("%lld blocks in %.3f s: %.0f blocks/s, %.0f x real time\n",
                static_cast<long long>(blocks), seconds, rate, rate * block_seconds);
    if (csv.is_open() && !csv.flush()) {
        std::cerr << "replay_eval: cannot write " << argv[3] << '\n';
        return 1;
    }
    return 0;
}
