#include "qu_otimer.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(Stopwatch, IntervalTests)
{
    o_timer t;
    t.init(0);
    EXPECT_TRUE(t.over_cont()); // an interval of 0 is over at once
    t.init(-5);
    EXPECT_TRUE(t.over());
    t.init(1'000'000'000);
    EXPECT_FALSE(t.over_cont());
    EXPECT_FALSE(t.over());
    EXPECT_EQ(t.difftime, 1'000'000'000);
}

TEST(Stopwatch, ReadingsAgreeAndNeverGoBack)
{
    o_timer t;
    t.init(10);
    const double dt = t.get_dt();
    EXPECT_GE(dt, 0);
    const std::int64_t ms = t.laufz();
    EXPECT_GE(ms, static_cast<std::int64_t>(dt * 1000));
    EXPECT_GE(t.lz(), ms * 1000.0);
    EXPECT_GE(t.lz_sec(), 0);
    // A start in the future moves back to the reading: the elapsed time is 0, not negative.
    t.internzeit += 3'600'000'000'000;
    EXPECT_EQ(t.get_dt(), 0);
}

TEST(Stopwatch, MarksAndDeltas)
{
    o_timer t;
    t.init(0);
    t.mp_ms[0] = 100;
    t.mp_ms[3] = 250;
    t.calc_deltas();
    EXPECT_EQ(t.dmp[0], 0);
    EXPECT_EQ(t.dmp[3], 150);
    EXPECT_EQ(t.dmp[5], -100); // never set: 0 - mark 0

    const auto before = t.mp_ms;
    t.set_mp(11); // no such mark: ignored
    t.set_mp(255);
    EXPECT_EQ(t.mp_ms, before);
    t.set_mp(10);
    EXPECT_GE(t.mp_ms[10], 0);
}

TEST(Stopwatch, PauseWaitsAndPumpsEvents)
{
    int pumped = 0;
    o_timer::set_event_pump([&pumped] { ++pumped; });
    o_timer watch;

    o_timer t;
    watch.init(0);
    t.Pause(0, false);
    t.Pause(-1, true);
    EXPECT_EQ(pumped, 1);          // one pass even without waiting
    t.Pause(std::nanf(""), false); // ends

    pumped = 0;
    watch.init(0);
    t.Pause(3000, true);
    EXPECT_GE(watch.lz(), 3000.0);
    EXPECT_GE(pumped, 1);

    pumped = 0;
    t.Pause(100, false);
    EXPECT_EQ(pumped, 0);
    o_timer::set_event_pump(nullptr);
    t.Pause(100, true); // no pump set: just waits
}
