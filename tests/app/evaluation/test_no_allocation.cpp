// After the first block, evaluating a block allocates nothing: the working spectra, the
// filters, the FFT plans and the history are all sized once.
#include "h_qfft.h"
#include "u_pulse.h"
#include "ufr_spektrum_eval.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

std::atomic<long> allocations{0};

} // namespace

// Replaces global operator new for the whole test binary so every heap request bumps the counter;
// a zero-size request asks malloc for one byte, so a null result only ever means failure and
// throws bad_alloc.
void *operator new(std::size_t size)
{
    ++allocations;
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void *p) noexcept
{
    std::free(p);
}
// The sized delete must also release with free, since memory now comes from malloc.
void operator delete(void *p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

TEST(EvaluationHotPath, AllocatesNothingAfterTheFirstBlock)
{
    ASSERT_EQ(fft_create(2), 2);
    {
        SpectrumEvaluation spectrum;
        spectrum.reset(1024);
        FmaxHistory history;
        history.reset(195);
        PulseRate pulse;
        const SpectrumSettings defaults;
        std::vector<float> i(1024), q(1024), mag(1024), course(195);
        // Block n has a tone whose phase step, 0.01·n rad per sample, changes each block, so no
        // two blocks are the same.
        auto block = [&](int n) {
            for (int t = 0; t < 1024; ++t) {
                i[t] = static_cast<float>(300 * std::cos(0.01 * n * t) + t % 7);
                q[t] = static_cast<float>(300 * std::sin(0.01 * n * t) - t % 5);
                mag[t] = std::hypot(i[t], q[t]);
            }
            const float intensity = signal_intensity(mag);
            spectrum.calc_fft(i, q, intensity, false, defaults);
            history.resistance_index(spectrum.values.fmax);
            ++history.tc_count;
            course[n % 195] = spectrum.values.fmean;
            pulse.pulse_rate(course, 195);
        };
        // The first block may allocate while things are sized; counting starts after it.
        block(0);
        const long before = allocations;
        // 299 more blocks wrap the 195-entry course ring.
        for (int n = 1; n < 300; ++n)
            block(n);
        EXPECT_EQ(allocations - before, 0);
    }
    fft_free();
}

} // namespace
