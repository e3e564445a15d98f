/*
 * Times the QMath routines on block-sized float data of 1024 samples. Each benchmark builds its
 * inputs once with signal() and then calls one routine per iteration; DoNotOptimize and
 * ClobberMemory keep the unused results from being optimized away. BM_Mul writes into its own
 * input, so each iteration multiplies the previous product again.
 */
#include <quarnmath.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr int n = 1024; // one signal of a block

// A 300-count sine shifted by `phase` radians, plus a 0..6 sawtooth from t % 7, so the samples are
// not a pure tone.
std::vector<float> signal(int phase)
{
    std::vector<float> v(n);
    for (int t = 0; t < n; ++t)
        v[t] = static_cast<float>(300 * std::sin(0.3 * t + phase) + (t % 7));
    return v;
}

void BM_Magnitude(benchmark::State &state)
{
    // The two parts differ only by a phase of one radian.
    const auto re = signal(0), im = signal(1);
    std::vector<float> out(n);
    for (auto _ : state) {
        QMath_Magnitude(re.data(), im.data(), n, out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Magnitude);

void BM_Mul(benchmark::State &state)
{
    auto a = signal(0);
    const auto window = signal(2);
    for (auto _ : state) {
        // Output and first input are the same buffer.
        QMath_Mul(a.data(), window.data(), n, a.data());
        benchmark::DoNotOptimize(a.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Mul);

void BM_Max(benchmark::State &state)
{
    const auto a = signal(0);
    float largest = 0;
    for (auto _ : state) {
        QMath_Max(a.data(), n, &largest);
        benchmark::DoNotOptimize(largest);
    }
}
BENCHMARK(BM_Max);

void BM_MulConst(benchmark::State &state)
{
    const auto a = signal(0);
    std::vector<float> out(n);
    for (auto _ : state) {
        QMath_MulConst(a.data(), 0.37f, n, out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MulConst);

void BM_ConvolveGetBufferSize(benchmark::State &state)
{
    int32_t size = 0;
    for (auto _ : state) {
        QMath_ConvolveGetBufferSize(n, 11, QMATH_TYPE_F32, QMATH_CONV_DIRECT, &size);
        benchmark::DoNotOptimize(size);
    }
}
BENCHMARK(BM_ConvolveGetBufferSize);

// The full convolution of a block with a filter of `range(0)` taps.
void BM_Convolve(benchmark::State &state)
{
    const int taps = static_cast<int>(state.range(0));
    const auto a = signal(0);
    // A moving average: `taps` equal weights that sum to 1.
    const std::vector<float> filter(static_cast<std::size_t>(taps), 1.0f / taps);
    // The full convolution has n + taps - 1 outputs, e.g. 1024 + 11 - 1 = 1034.
    std::vector<float> out(n + taps - 1);
    for (auto _ : state) {
        QMath_Convolve(a.data(), n, filter.data(), taps, out.data(), QMATH_CONV_DIRECT, nullptr);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Convolve)->Arg(11)->Arg(101);

} // namespace
