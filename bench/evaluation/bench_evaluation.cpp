// One block's whole evaluation at the layout defaults, with the gate on, next to the FFT
// alone: split, means, magnitude, gate, intensity, spectrum (FFT 1024, both smoothings,
// noise, median, fmax, display copy), magnitude after, RI. Blocks of the synthetic flow.
#include "flowsignal.h"
#include "h_qfft.h"
#include "headless_window.h"
#include "k_vrxflowdata.h"
#include "u_pulse.h"
#include "u_qmath.h"
#include "u_vevided.h"
#include "uf_def.h"
#include "ufr_spektrum_eval.h"
#include "vrx_block.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

constexpr int block_count = 64; // blocks cycled through, so the spectra change
constexpr int size_limit = 195; // 10 s of time course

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
    Setup() : blocks(flow_blocks())
    {
        fft_create(2);
        source.reset(1);
        evaluation.emplace(1);
        vrxdata = &source;
        spektrum = &*evaluation;
        run_window = &window;
        const int n = source.datanz;
        for (Arrsingle *a : {&gate_win, &gate_curve, &mag_after, &mag_before})
            a->assign(static_cast<std::size_t>(n), 0.0f);
        make_gate();
        spektrum->reset(n);
        fmax_history.reset(size_limit);
        settings = window.controls();
    }
    ~Setup()
    {
        evaluation.reset();
        fft_free();
    }

    o_channel &channel() { return source.channel[0]; }

    std::vector<FlowBlock> blocks;
    Tvrxdata source;
    std::optional<SpectrumEvaluation> evaluation;
    HeadlessWindow window;
    RunControls settings;
};

void magnitude(const Arrsingle &re, const Arrsingle &im, Arrsingle &out)
{
    QMath_Magnitude(re.data(), im.data(), static_cast<std::int32_t>(out.size()), out.data());
}

void BM_BlockEvaluation(benchmark::State &state)
{
    Setup s;
    o_channel &ch = s.channel();
    const RunControls &c = s.settings;
    int n = 0;
    for (auto _ : state) {
        std::copy(s.blocks[n].begin(), s.blocks[n].end(), ch.rawdat.begin());
        n = (n + 1) % block_count;
        split_block(ch, 1);
        float mi = 0, mq = 0, mr = 0;
        s.source.get_means(0, &mi, &mq, &mr);
        s.source.sub_mean(0, static_cast<float>(c.ev_imean), static_cast<float>(c.ev_qmean));
        magnitude(ch.sigI, ch.sigQ, mag_before);
        apply_gate();
        intensity = signal_intensity(mag_after);
        intensity_low = std::nearbyint(c.spectrum.ev_intensity) > intensity;
        spektrum->calc_fft(ch.sigI, ch.sigQ, intensity, intensity_low, c.spectrum);
        magnitude(ch.sigI, ch.sigQ, mag_after);
        benchmark::DoNotOptimize(fmax_history.resistance_index(spektrum->values.fmax));
        ++fmax_history.tc_count;
    }
}
BENCHMARK(BM_BlockEvaluation);

// The spectrum step alone: FFT, smoothing, noise, median, fmax and the display copy.
void BM_CalcFft(benchmark::State &state)
{
    Setup s;
    o_channel &ch = s.channel();
    split_block(ch, 1);
    s.source.sub_mean(0, 2048, 2048);
    for (auto _ : state)
        spektrum->calc_fft(ch.sigI, ch.sigQ, 1000, false, s.settings.spectrum);
}
BENCHMARK(BM_CalcFft);

void BM_FftAlone(benchmark::State &state)
{
    Setup s;
    o_channel &ch = s.channel();
    split_block(ch, 1);
    s.source.sub_mean(0, 2048, 2048);
    const int n = s.source.datanz;
    for (auto _ : state) {
        fft_calc(1, ch.sigI.data(), ch.sigQ.data(), ch.sigI.data(), ch.sigQ.data(), 0, n, 0.05f);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FftAlone);

} // namespace
