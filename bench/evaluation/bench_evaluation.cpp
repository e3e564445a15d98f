// One block's whole evaluation as the run does it, at the layout defaults with the gate on,
// next to the spectrum step and the FFT alone. The whole evaluation is the run's own step
// (evaluate_block): means, magnitude, gate, intensity, spectrum (FFT 1024, both smoothings,
// noise, median, fmax, display copy), magnitude after, status, and the headless window's
// display of the values (fmean course, RI, the pulse rate at every refresh). Blocks of the
// synthetic flow.
#include "flowsignal.h"
#include "h_qfft.h"
#include "headless_window.h"
#include "k_vrxflowdata.h"
#include "measurement_setup.h"
#include "u_vevided.h"
#include "uf_def.h"
#include "ufr_spektrum_eval.h"
#include "vrx_block.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int block_count = 64; // blocks cycled through, so the spectra change

std::vector<FlowBlock> flow_blocks()
{
    const FlowSignal signal;
    std::vector<FlowBlock> blocks;
    for (int n = 0; n < block_count; ++n)
        blocks.push_back(signal.block(static_cast<std::uint32_t>(n)));
    return blocks;
}

// The start-up and Start of a run, as far as the evaluation needs them.
class Setup
{
public:
    Setup() : blocks(flow_blocks()), setup(MeasurementSetup::MessageTexts::fill)
    {
        window.settings.cb_gate = true;
        attach_run_window(window);
        size_run(1);
        reset_timecourse();
        settings = window.controls();
    }
    ~Setup() { detach_run_window(window); }

    o_channel &channel() { return setup.source().channel[0]; }

    // Block n of the cycle into the channel, as getdata leaves it.
    void load(int n)
    {
        o_channel &ch = channel();
        std::copy(blocks[n].begin(), blocks[n].end(), ch.rawdat.begin());
        std::copy_n(ch.rawdat.begin(), blockheader_size, ch.header.begin());
        split_block(ch, 1);
    }

    std::vector<FlowBlock> blocks;
    MeasurementSetup setup;
    HeadlessWindow window;
    RunControls settings;
};

void BM_BlockEvaluation(benchmark::State &state)
{
    Setup s;
    int n = 0;
    for (auto _ : state) {
        s.load(n);
        n = (n + 1) % block_count;
        evaluate_block(s.settings);
    }
    if (s.window.blocks_shown != static_cast<std::uint64_t>(state.iterations()))
        state.SkipWithError("a block was not shown");
}
BENCHMARK(BM_BlockEvaluation);

// What BM_BlockEvaluation spends on putting the next block into the channel, as getdata would.
void BM_LoadBlock(benchmark::State &state)
{
    Setup s;
    int n = 0;
    for (auto _ : state) {
        s.load(n);
        n = (n + 1) % block_count;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_LoadBlock);

// The spectrum step alone: FFT, smoothing, noise, median, fmax and the display copy.
void BM_CalcFft(benchmark::State &state)
{
    Setup s;
    o_channel &ch = s.channel();
    s.load(0);
    s.setup.source().sub_mean(0, 2048, 2048);
    for (auto _ : state)
        spektrum->calc_fft(ch.sigI, ch.sigQ, 1000, false, s.settings.spectrum);
}
BENCHMARK(BM_CalcFft);

void BM_FftAlone(benchmark::State &state)
{
    Setup s;
    o_channel &ch = s.channel();
    s.load(0);
    s.setup.source().sub_mean(0, 2048, 2048);
    const int n = s.setup.source().datanz;
    for (auto _ : state) {
        fft_calc(1, ch.sigI.data(), ch.sigQ.data(), ch.sigI.data(), ch.sigQ.data(), 0, n, 0.05f);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FftAlone);

} // namespace
