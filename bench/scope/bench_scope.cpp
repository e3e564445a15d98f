/*
 * Times the waterfall and scope views from slscope and slwaterfall, each rendered into an
 * off-screen 800×400 RGB32 image. The waterfall model is first filled with one whole course of
 * 2344 columns and gets a fixed x maximum of 120. One case then times adding one more column, and
 * another times a repaint after the course has been overrun by 100 columns. The scope case times a
 * repaint with 1, 6 or 9 channels of sine data.
 */
#include "slscope.h"
#include "slwaterfall.h"

#include <QImage>
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr int spectrum_lines = 800;  // 1024 spectrum lines less 112 at each end
constexpr int course_samples = 2344; // 120 s of 51.2 ms blocks
const QSize view_size(800, 400);

std::vector<float> spectrum(int t)
{
    std::vector<float> line(spectrum_lines);
    for (int j = 0; j < spectrum_lines; ++j)
        line[j] = float(500 + 450 * std::sin(0.02 * j + 0.1 * t));
    return line;
}

void fill_waterfall(TSLWaterfallModel &w, int columns)
{
    w.set_samples(course_samples);
    w.x_axis().set_max(120);
    for (int t = 0; t < columns; ++t)
        w.add_data(spectrum(t));
}

void BM_WaterfallAddColumn(benchmark::State &state)
{
    TSLWaterfallModel w;
    // The model is already full before timing starts, so every timed add_data lands on a complete
    // course.
    fill_waterfall(w, course_samples);
    const std::vector<float> line = spectrum(0);
    for (auto _ : state)
        w.add_data(line);
}
BENCHMARK(BM_WaterfallAddColumn);

void BM_WaterfallRepaint(benchmark::State &state)
{
    TSLWaterfall view;
    view.resize(view_size);
    fill_waterfall(view.model(), course_samples + 100); // wrapped ring: two blits
    // The image is made once, and each iteration only renders into it.
    QImage image(view_size, QImage::Format_RGB32);
    for (auto _ : state)
        view.render(&image);
}
BENCHMARK(BM_WaterfallRepaint)->Unit(benchmark::kMicrosecond);

// Repaint of a scope with state.range(0) channels of state.range(1) points each.
void BM_ScopeRepaint(benchmark::State &state)
{
    TSLScope scope;
    scope.resize(view_size);
    // One buffer is refilled for each channel and handed to set_y_data. The phase offset c makes
    // the traces differ, with amplitude ±1500.
    std::vector<float> y(state.range(1));
    for (int c = 0; c < state.range(0); ++c) {
        for (std::size_t i = 0; i < y.size(); ++i)
            y[i] = float(1500 * std::sin(0.03 * i + c));
        TSLChannel &ch = scope.model().add_channel();
        // The colour steps by a fixed amount per channel, so every channel gets its own colour.
        ch.set_color(0x1132E6 + c * 0x203040);
        ch.set_y_data(y);
    }
    QImage image(view_size, QImage::Format_RGB32);
    for (auto _ : state)
        scope.render(&image);
}
BENCHMARK(BM_ScopeRepaint)
    ->Args({1, 1024})
    ->Args({6, 1024})
    ->Args({9, 4096})
    ->Unit(benchmark::kMicrosecond);

} // namespace
