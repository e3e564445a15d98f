/*
 * Times c_savgol on one synthetic 1024-line spectrum under Google Benchmark, with half-widths 5
 * and 50. Three cases run: a filter set up by Init, a filter set up by Init_mean, and both filters
 * applied in turn to the same input. Each case builds its filters and input once, so only calc is
 * timed.
 */
#include "qu_savgol.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

Arrsingle spectrum(int n)
{
    Arrsingle v(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k)
        v[k] = static_cast<float>(100 * std::exp(-0.001 * (k - 400) * (k - 400)) + 1 + (k % 13));
    return v;
}

// One spectrum of a block (1024 lines) through one filter of the given half-width.
void smooth(benchmark::State &state, bool moving_average)
{
    const int half_width = static_cast<int>(state.range(0));
    const Arrsingle in = spectrum(1024);
    Arrsingle out(in.size());
    c_savgol filter;
    if (moving_average)
        filter.Init_mean(half_width);
    else
        filter.Init(half_width);
    // Init or Init_mean runs before the loop, so its cost stays out of the timing.
    for (auto _ : state) {
        filter.calc(in, 1024, out);
        // Keeps the optimizer from dropping calc's writes, which nothing else reads.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

void BM_SavitzkyGolay(benchmark::State &state)
{
    smooth(state, false);
}
void BM_MovingAverage(benchmark::State &state)
{
    smooth(state, true);
}
BENCHMARK(BM_SavitzkyGolay)->Arg(5)->Arg(50);
BENCHMARK(BM_MovingAverage)->Arg(5)->Arg(50);

// What the evaluation does per block: the moving average, then Savitzky-Golay.
void BM_BothSmoothings(benchmark::State &state)
{
    const int half_width = static_cast<int>(state.range(0));
    const Arrsingle in = spectrum(1024);
    Arrsingle mean(in.size()), smoothed(in.size());
    c_savgol average, savgol;
    average.Init_mean(half_width);
    savgol.Init(half_width);
    for (auto _ : state) {
        average.calc(in, 1024, mean);
        savgol.calc(in, 1024, smoothed);
        benchmark::DoNotOptimize(smoothed.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BothSmoothings)->Arg(5)->Arg(50);

} // namespace
