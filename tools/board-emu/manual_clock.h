#pragma once

#include "board_model.h"

#include <atomic>
#include <chrono>
#include <memory>

// A clock that moves only when told, for tests that want blocks to fall due exactly when they
// say so. Copies share one time; the board may keep its copy after the test's copy is gone.
class ManualClock
{
public:
    using time_point = std::chrono::steady_clock::time_point;

    ManualClock() : ticks_(std::make_shared<std::atomic<time_point::rep>>(0)) {}

    time_point now() const { return time_point(time_point::duration(ticks_->load())); }
    void advance(std::chrono::nanoseconds step)
    {
        ticks_->fetch_add(std::chrono::duration_cast<time_point::duration>(step).count());
    }

    // Enough time for `count` more blocks at the given time scale.
    void advance_blocks(int count, double time_scale = 1.0)
    {
        advance(std::chrono::nanoseconds(
            static_cast<std::int64_t>(count * board_protocol::block_period_ms * 1e6 * time_scale) +
            1));
    }

    BoardModel::Clock clock() const
    {
        return [ticks = ticks_] { return time_point(time_point::duration(ticks->load())); };
    }

private:
    std::shared_ptr<std::atomic<time_point::rep>> ticks_;
};
