// The main window's sound switch on an emulated flow board under the real libusb.
// Before Qt, whose "signals" keyword the sample source uses as a name.
#include "flow_sample_source.h"

#include "board_bus.h"
#include "board_protocol.h"
#include "main_window_fixture.h"

namespace {

BoardBus &bus()
{
    // One bus for the whole test program, made on first use and kept across tests; each test adds
    // its own board to it.
    static BoardBus instance;
    return instance;
}

class MainCommandsBoardTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        // The emulated bus works only with its preload active; without it the test stops with the
        // message before any window starts.
        ASSERT_TRUE(BoardBus::preload_active()) << BoardBus::missing_preload_message();
        MainWindowTest::SetUp();
        BoardConfig config;
        config.time_scale = 0.2;
        index = bus().add_board(config);
        // Each board is given a FlowSampleSource.
        board().set_sample_source(std::make_shared<FlowSampleSource>());
    }
    void TearDown() override
    {
        // A board already gone is not unplugged a second time.
        if (!board().gone())
            bus().unplug(index);
        MainWindowTest::TearDown();
    }
    BoardModel &board() { return bus().board(index); }
    // Counts the sound commands the board received; the difference before and after a click gives
    // the frames that click sent.
    std::uint32_t sound_frames() { return board().counters().commands[board_protocol::code_sound]; }

    std::size_t index = 0;
};

TEST_F(MainCommandsBoardTest, SoundSwitchReachesTheBoardOnlyDuringAUsbRun)
{
    start([&](Tf_main &w) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        struct Seen
        {
            bool checked;
            bool sound_on;
            std::uint32_t frames;
        };
        // Two clicks: off, then on again; what the board saw after each.
        const auto two_clicks = [&] {
            std::vector<Seen> seen;
            for (int i = 0; i < 2; ++i) {
                const std::uint32_t before = sound_frames();
                // On its box: the box takes clicks on itself and its caption only.
                QTest::mouseClick(w.ui.cb_audio, Qt::LeftButton, {},
                                  QPoint(8, w.ui.cb_audio->height() / 2));
                seen.push_back(
                    {w.ui.cb_audio->isChecked(), board().sound_on(), sound_frames() - before});
            }
            return seen;
        };
        // Selects the source, runs until 12 blocks have arrived, does the two clicks once, and
        // ends the run by returning true as soon as they are recorded.
        const auto clicks_in_run = [&](int source) {
            w.ui.rg_source->setItemIndex(source);
            vrxdata->simslow = false;
            std::vector<Seen> seen;
            run_until(w, [&] {
                if (blocks() >= 12 && seen.empty())
                    seen = two_clicks();
                return !seen.empty();
            });
            return seen;
        };
        w.ui.PC_main->setCurrentWidget(w.ui.ts_draw);
        ASSERT_TRUE(w.ui.cb_audio->isChecked());

        // cb_audio starts checked, so in each pair the first click unchecks it and the second
        // checks it again; the order is idle, USB (item 0), then replay (item 1).
        const std::vector<Seen> idle = two_clicks();
        const std::vector<Seen> usb = clicks_in_run(0);
        const std::vector<Seen> replay = clicks_in_run(1);
        ASSERT_EQ(idle.size(), 2u);
        ASSERT_EQ(usb.size(), 2u);
        ASSERT_EQ(replay.size(), 2u);
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            // Idle and during a replay the box toggles but no frame reaches the board; during a
            // USB run each click sends exactly one frame and the board's sound state follows the
            // box.
            EXPECT_EQ(idle[i].checked, i == 1);
            EXPECT_EQ(idle[i].frames, 0u);
            EXPECT_EQ(replay[i].frames, 0u);
            EXPECT_EQ(usb[i].frames, 1u);
            EXPECT_EQ(usb[i].sound_on, usb[i].checked);
        }
        EXPECT_FALSE(usb[0].checked);
        EXPECT_TRUE(usb[1].checked);
        EXPECT_TRUE(dialogs->boxes.empty());
    });
}

} // namespace
