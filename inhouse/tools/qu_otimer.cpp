/*
 * Implements o_timer on std::chrono::steady_clock and keeps the start as a nanosecond count in
 * internzeit. Every reading method goes through get_dt and scales its seconds. over restarts the
 * stopwatch through init. Pause polls the clock and can call one event pump that all timers share.
 */
#include "qu_otimer.h"

#include <chrono>
#include <thread>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;

std::function<void()> &event_pump()
{
    // A function-local static, so one pump serves every o_timer in the program.
    static std::function<void()> pump;
    return pump;
}

std::int64_t now_ns()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
        .count();
}

} // namespace

void o_timer::set_event_pump(std::function<void()> pump)
{
    event_pump() = std::move(pump);
}

void o_timer::init(int diff_ms)
{
    internzeit = now_ns();
    difftime = diff_ms;
}

double o_timer::get_dt()
{
    const std::int64_t reading = now_ns();
    // internzeit is public; a start later than the clock reading is moved to now, so the result is
    // 0 instead of negative.
    if (reading < internzeit)
        internzeit = reading;
    return static_cast<double>(reading - internzeit) / 1e9;
}

std::int64_t o_timer::lz_sec()
{
    return static_cast<std::int64_t>(get_dt());
}

std::int64_t o_timer::laufz()
{
    return static_cast<std::int64_t>(get_dt() * 1000.0);
}

double o_timer::lz()
{
    return get_dt() * 1000000.0;
}

bool o_timer::over_cont()
{
    // The comparison is negated: with difftime 100, 0.1 s elapsed gives 100 ms and the result is
    // true.
    return !(static_cast<double>(difftime) > get_dt() * 1000.0);
}

bool o_timer::over()
{
    const bool passed = over_cont();
    // The next interval counts from this call, not from the moment the last one fell due, so any
    // lateness adds up.
    if (passed)
        init(static_cast<int>(difftime));
    return passed;
}

void o_timer::set_mp(std::uint8_t nr)
{
    if (nr < mp_ms.size())
        mp_ms[nr] = laufz();
}

void o_timer::calc_deltas()
{
    for (std::size_t i = 0; i < mp_ms.size(); ++i)
        dmp[i] = mp_ms[i] - mp_ms[0];
}

void o_timer::Pause(float zeit, bool break_)
{
    const std::int64_t start = now_ns();
    // Sleeping in short slices instead of spinning keeps a core free; the last two
    // milliseconds are spun so the wait still ends on time.
    constexpr double slice_us = 1000.0;
    for (;;) {
        if (break_ && event_pump())
            event_pump()();
        const double elapsed_us = static_cast<double>(now_ns() - start) / 1000.0;
        // Written so that a NaN zeit ends the wait.
        if (!(elapsed_us < zeit))
            return;
        if (zeit - elapsed_us > 2 * slice_us)
            std::this_thread::sleep_for(std::chrono::microseconds(static_cast<int>(slice_us)));
        else
            std::this_thread::yield();
    }
}
