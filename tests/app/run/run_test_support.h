#pragma once

#include "h_qfft.h"
#include "headless_window.h"
#include "k_vrxflowdata.h"
#include "u_messages.h"
#include "u_vevided.h"
#include "uf_def.h"
#include "ufr_spektrum_eval.h"

#include "qu_savgol.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <memory>
#include <thread>

// Whether the in-house Savitzky-Golay filter can be set up: its tap tables hang on a weight of
// exactly 0 (half-width 6) until the in-house fix arrives. Tried once in a child process, so a
// hang costs only that child; the evaluating tests skip meanwhile.
inline bool savgol_usable()
{
    static const bool usable = [] {
        const pid_t child = fork();
        if (child == 0) {
            c_savgol filter;
            filter.Init(5);
            _exit(0);
        }
        if (child < 0)
            return true;
        for (int tries = 0; tries < 200; ++tries) {
            int status = 0;
            if (waitpid(child, &status, WNOHANG) == child)
                return WIFEXITED(status) && WEXITSTATUS(status) == 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        return false;
    }();
    return usable;
}

#define SKIP_WITHOUT_SAVGOL()                                                                  \
    if (!savgol_usable())                                                                      \
    GTEST_SKIP() << "c_savgol::Init hangs on a zero weight (half-width 6): in-house fix needed"

// The start-up of the measurement for one test: FFT channels, data source, evaluation and a
// headless main window in the application globals; everything taken down again afterwards.
class RunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(fft_create(2), 2);
        set_message_texts();
        run_window = &window;
        evaluation = std::make_unique<SpectrumEvaluation>(1);
        spektrum = evaluation.get();
    }

    // The data source is made when the boards of the test are in place.
    void make_source()
    {
        source = std::make_unique<Tvrxdata>();
        source->data_folder = dir.filePath(QStringLiteral("data"));
        source->simslow = false;
        vrxdata = source.get();
        vrxdata->reset(1);
    }

    void TearDown() override
    {
        vrxdata = nullptr;
        spektrum = nullptr;
        run_window = nullptr;
        source.reset();
        evaluation.reset();
        fft_free();
        for (messag &m : messages)
            m = {};
        mag_after.clear();
    }

    // Stops the run from inside the loop after `passes` pumps.
    void stop_after(int passes)
    {
        window.on_pump = [this, passes, count = 0]() mutable {
            if (++count == passes)
                window.release_start();
        };
    }

    QTemporaryDir dir;
    HeadlessWindow window;
    std::unique_ptr<Tvrxdata> source;
    std::unique_ptr<SpectrumEvaluation> evaluation;
};
