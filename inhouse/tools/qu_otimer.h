#pragma once

#include <array>
#include <cstdint>
#include <functional>

// Stopwatch on the monotonic clock: time since the last start in seconds, milliseconds or
// microseconds, an interval test that can restart it, eleven marks of elapsed milliseconds,
// and a timed wait that can keep the program's events flowing.
class o_timer
{
public:
    // The event pump that Pause calls while waiting with break_ true (the program sets it to
    // QCoreApplication::processEvents); without one Pause just waits.
    static void set_event_pump(std::function<void()> pump);

    void init(int diff_ms);       // starts the stopwatch; interval difftime = diff_ms
    double get_dt();              // seconds since the start, never negative
    std::int64_t lz_sec();        // whole seconds since the start
    std::int64_t laufz();         // whole milliseconds since the start
    double lz();                  // microseconds since the start
    bool over_cont();             // at least difftime milliseconds have passed
    bool over();                  // as over_cont; when true the stopwatch restarts
    void set_mp(std::uint8_t nr); // mark nr (0..10; larger numbers are ignored) = laufz
    void calc_deltas();           // dmp[i] = mp_ms[i] - mp_ms[0]
    // Waits until zeit microseconds have passed; with break_ the event pump runs at least
    // once and then about every millisecond.
    void Pause(float zeit, bool break_);

    std::int64_t internzeit = 0; // clock reading at the start (nanoseconds)
    std::array<std::int64_t, 11> mp_ms{};
    std::array<std::int64_t, 11> dmp{};
    std::int64_t difftime = 0; // interval in milliseconds
};
