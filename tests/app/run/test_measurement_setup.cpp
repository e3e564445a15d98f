/*
 * Checks that a MeasurementSetup, while it lives, points the global source and evaluation at its
 * own parts, fills the message texts and takes the FFT channels, and that it clears all of them
 * when destroyed. Only one may exist at a time, and the run window attached through
 * attach_run_window is left alone by it.
 */
#include "h_qfft.h"
#include "headless_window.h"
#include "measurement_setup.h"
#include "u_messages.h"
#include "uf_def.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

bool any_message_text()
{
    for (const messag &m : messages)
        if (!m.txt.isEmpty())
            return true;
    return false;
}

} // namespace

TEST(MeasurementSetup, SetsTheGlobalsAndTakesEverythingDownAgain)
{
    {
        MeasurementSetup setup(MeasurementSetup::MessageTexts::fill);
        EXPECT_EQ(vrxdata, &setup.source());
        EXPECT_EQ(spektrum, &setup.evaluation());
        EXPECT_EQ(messages[0].txt, QStringLiteral("W1: Data Simulation"));
        EXPECT_EQ(messages[10].txt, QStringLiteral("E2: PW timing settings wrong (see LED)"));
        EXPECT_NE(fft_vecx(2), nullptr); // the pulse rate's channel
        // While the set-up lives, channel 2 is taken, so creating it again reports fft_error.
        EXPECT_EQ(fft_create(2), fft_error);
    }
    EXPECT_EQ(vrxdata, nullptr);
    EXPECT_EQ(spektrum, nullptr);
    EXPECT_FALSE(any_message_text());
    // Once the set-up is gone, creating channel 2 succeeds and returns 2; the test frees it again
    // so later tests find it free.
    ASSERT_EQ(fft_create(2), 2) << "the FFT channels were not freed";
    fft_free();
}

TEST(MeasurementSetup, TheErrorWindowsTextsAreLeftToIt)
{
    set_message_texts();
    // In by_window mode the texts and flags belong to the error window: what set_message_texts
    // filled and the flag set here survive the set-up, and the loop below resets every message for
    // later tests.
    messages[0].an = true;
    {
        MeasurementSetup setup(MeasurementSetup::MessageTexts::by_window);
        EXPECT_TRUE(messages[0].an);
    }
    EXPECT_EQ(messages[1].txt,
              QStringLiteral("W2: Low Signal Intensity or too high Fmax treshhold"));
    for (messag &m : messages)
        m = messag{};
}

TEST(MeasurementSetup, OneAtATime)
{
    MeasurementSetup first(MeasurementSetup::MessageTexts::fill);
    // The second construction throws while the first still lives, and the globals keep pointing at
    // the first.
    EXPECT_THROW(MeasurementSetup(MeasurementSetup::MessageTexts::fill), std::runtime_error);
    EXPECT_EQ(vrxdata, &first.source());
    EXPECT_EQ(spektrum, &first.evaluation());
    EXPECT_FALSE(messages[0].txt.isEmpty());
}

TEST(RunWindow, AttachedAndDetachedOnItsOwn)
{
    HeadlessWindow window, other;
    attach_run_window(window);
    // Detaching a window that is not attached leaves run_window unchanged.
    detach_run_window(other);
    EXPECT_EQ(run_window, &window);
    {
        MeasurementSetup setup(MeasurementSetup::MessageTexts::fill);
        EXPECT_EQ(run_window, &window);
    }
    EXPECT_EQ(run_window, &window);
    detach_run_window(window);
    EXPECT_EQ(run_window, nullptr);
}
