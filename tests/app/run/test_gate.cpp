/*
 * Checks the time-course size limit, then the gate window that make_gate builds and apply_gate
 * uses, on the globals of the RunTest fixture. The gate tests fill gate_win with 1024 zeros first,
 * which sets the window's length that the checks index up to 1023.
 */
#include "run_test_support.h"

#include <algorithm>

TEST(TimeCourse, SizeLimitIsOnePointPerBlockRoundedHalfToEven)
{
    struct Case
    {
        double seconds;
        int points;
    };
    // For example, 10 s gives 195 points and 5 s gives 98; std::max keeps the expected limit at
    // one point at least.
    for (const Case c : {Case{10, 195}, Case{80, 1562}, Case{120, 2344}, Case{5, 98}})
        EXPECT_EQ(timecourse_size_limit(c.seconds), std::max(1, c.points)) << c.seconds;
}

using GateTest = RunTest;

TEST_F(GateTest, FullWidthAndZeroSlopeOpensTheWholeWindow)
{
    make_source();
    window.settings.ev_gatewidth = 100;
    window.settings.ev_gateslope = 0;
    gate_win.assign(1024, 0);
    make_gate();
    // A zero slope is raised to 1, so the edges are one sample wide: the first sample sits at 0.5
    // and the last at 0.5 * (1 + tanh 1).
    EXPECT_EQ(window.settings.ev_gateslope, 1);
    EXPECT_NEAR(gate_win[0], 0.5, 1e-6);
    EXPECT_GT(*std::min_element(gate_win.begin() + 4, gate_win.end() - 4), 0.999f);
    EXPECT_NEAR(gate_win[1023], 0.5 * (1 + std::tanh(1.0)), 1e-5);
}

TEST_F(GateTest, DefaultGateFallsOffOutsideItsWidth)
{
    make_source();
    gate_win.assign(1024, 0);
    make_gate(); // width 75 %: open from 128 to 896, edges of 50 samples
    EXPECT_EQ(window.settings.ev_gateslope, 50);
    EXPECT_NEAR(gate_win[512], 1, 1e-5);
    EXPECT_NEAR(gate_win[128], 0.5, 1e-3);
    EXPECT_NEAR(gate_win[896], 0.5, 1e-3);
    EXPECT_LT(gate_win[0], 0.01);
    EXPECT_LT(gate_win[1023], 0.01);
}

TEST_F(GateTest, ApplyGateScalesSignalsAndTheCurve)
{
    make_source();
    gate_win.assign(1024, 0);
    make_gate();
    o_channel &c = vrxdata->channel[0];
    c.sigI.assign(1024, 2);
    c.sigQ.assign(1024, 4);
    c.sigR.assign(1024, -1);
    apply_gate();
    EXPECT_FLOAT_EQ(c.sigI[512], 2 * gate_win[512]);
    EXPECT_FLOAT_EQ(c.sigR[10], -gate_win[10]);
    const float m = *std::max_element(c.sigQ.begin(), c.sigQ.end());
    ASSERT_EQ(gate_curve.size(), 1024u);
    // The curve is the window scaled by the largest sigQ value, here 4 at the window's open
    // middle.
    EXPECT_FLOAT_EQ(gate_curve[300], gate_win[300] * m);
}
