#pragma once

#include "headless_window.h"
#include "k_vrxflowdata.h"
#include "measurement_setup.h"
#include "u_vevided.h"
#include "uf_def.h"
#include "ufr_spektrum_eval.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

// The measurement set-up and a headless main window for one test; everything taken down again
// afterwards.
class RunTest : public ::testing::Test
{
protected:
    void SetUp() override { attach_run_window(window); }

    // The set-up is made when the boards of the test are in place: the data source scans for
    // them.
    void make_source()
    {
        setup.emplace(MeasurementSetup::MessageTexts::fill);
        vrxdata->data_folder = dir.filePath(QStringLiteral("data"));
        vrxdata->simslow = false;
        vrxdata->reset(1);
    }

    void TearDown() override
    {
        detach_run_window(window);
        setup.reset();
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
    std::optional<MeasurementSetup> setup;
};
