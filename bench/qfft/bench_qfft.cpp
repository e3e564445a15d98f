#include "h_qfft.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// One block's spectrum as the evaluation asks for it: 1024 samples at 0.05 ms.
void BM_FftCalcBlock(benchmark::State &state)
{
    const int n = static_cast<int>(state.range(0));
    std::vector<float> re(n), im(n);
    for (int t = 0; t < n; ++t) {
        re[t] = static_cast<float>(300 * std::cos(0.3 * t) + (t % 7));
        im[t] = static_cast<float>(300 * std::sin(0.3 * t) - (t % 5));
    }
    fft_create(1);
    const fft_vector &mag = *fft_vecmagf(1);
    for (auto _ : state) {
        fft_calc(1, re.data(), im.data(), re.data(), im.data(), 0, n, 0.05f);
        benchmark::DoNotOptimize(mag.data());
        benchmark::ClobberMemory();
    }
    fft_free();
}
BENCHMARK(BM_FftCalcBlock)->Arg(1024)->Arg(256)->Arg(4096);

// The pulse rate's transform: a 10 s time course of 195 points, padded to four times that.
void BM_FftCalcPulseCourse(benchmark::State &state)
{
    const int n = 195;
    std::vector<float> course(n + 1), zeros(n + 1);
    for (int t = 0; t < n; ++t)
        course[t] = static_cast<float>(std::sin(0.4 * t) + 0.3 * std::sin(0.8 * t));
    fft_create(2);
    const fft_vector &mag = *fft_vecmag(2);
    for (auto _ : state) {
        fft_calc(2, course.data(), zeros.data(), course.data(), zeros.data(), 0, n, 0.0512f);
        benchmark::DoNotOptimize(mag.data());
        benchmark::ClobberMemory();
    }
    fft_free();
}
BENCHMARK(BM_FftCalcPulseCourse);

} // namespace
