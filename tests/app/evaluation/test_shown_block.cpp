#include "h_qfft.h"
#include "u_shown_block.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr int size_limit = 195;        // 10 s of blocks of 51.2 ms
constexpr double beat_hz = 1.2;        // 72/min
constexpr int blocks_per_refresh = 22; // the result boxes' default refresh

class ShownBlockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(fft_create(2), 2);
        history.reset(size_limit);
    }
    void TearDown() override { fft_free(); }

    FmaxHistory history;
    ShownBlockStep step;
};

} // namespace

// Blocks shown as a window does it: fmax alternates in runs of five between 3 and 1 kHz
// (RI 2/3), fmean beats at 1.2 Hz, and every 22nd block refreshes the result boxes.
TEST_F(ShownBlockTest, FeedsTheHistoryAndTakesThePulseOnlyAtARefresh)
{
    std::vector<float> course;
    int refreshes = 0;
    ShownValues last;
    for (int n = 0; n < 2 * size_limit; ++n) {
        const float fmax = (n / 5) % 2 ? 1.0f : 3.0f;
        course.push_back(
            static_cast<float>(1 + 0.5 * std::sin(2 * std::numbers::pi * beat_hz * n * 0.0512)));
        if (int(course.size()) > size_limit)
            course.erase(course.begin());
        const bool refresh = (n + 1) % blocks_per_refresh == 0;
        last = step(history, fmax,
                    refresh ? std::optional(std::span<const float>(course)) : std::nullopt,
                    size_limit);
        ASSERT_EQ(history.tc_count, std::uint32_t(n + 1));
        ASSERT_EQ(last.pulse.has_value(), refresh) << "block " << n;
        if (refresh) {
            ++refreshes;
            if (n + 1 < size_limit) {
                EXPECT_EQ(*last.pulse, 0) << "course not full at block " << n;
            } else {
                EXPECT_NEAR(*last.pulse, beat_hz, 0.5 / (size_limit * 0.0512)) << "block " << n;
            }
        }
        if (n >= 20) {
            ASSERT_NEAR(last.ri, 2.0 / 3.0, 0.01) << "block " << n;
        }
    }
    EXPECT_EQ(refreshes, 2 * size_limit / blocks_per_refresh);
}
