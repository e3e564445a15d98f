/*
 * Builds the diagram frame and the spectrum frame at fixed sizes with dark and grey colours and
 * synthetic data, shows each one, saves its grab as a PNG, and counts pixels inside the scope's
 * plot rectangle. That rectangle is moved from scope coordinates into frame coordinates with mapTo
 * and then scaled by device_pixels, so the counts also hold on screens whose device pixel ratio is
 * not one. count_in matches one exact colour and count_coloured finds pixels that are not grey.
 */
#include "device_pixels.h"
#include "sllevels.h"
#include "test_output.h"
#include "ufr_diaf.h"
#include "ufr_spektrum.h"

#include <QDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

// Grabs of both frames as the main window sets them up, saved in the build tree for a look;
// the checks count colours in the data view only, where no text is drawn, in device pixels.

namespace {

constexpr TColor dark = 0x333333;
constexpr TColor grey = 0x666666;

// Counts the pixels of the area that match rgb, comparing only the low 24 bits so that the alpha
// bytes of the grab and of the wanted colour play no part; the loops use <= because QRect's
// bottom() and right() are inclusive.
int count_in(const QImage &image, const QRect &area, QRgb rgb)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += (image.pixel(x, y) & 0xFFFFFF) == (rgb & 0xFFFFFF);
    return n;
}

// Pixels that are not a shade of grey.
int count_coloured(const QImage &image, const QRect &area)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            // A pixel counts when any two channels differ, so greys such as dark and grey, whose
            // three channels are equal, are never counted.
            n += qRed(p) != qGreen(p) || qGreen(p) != qBlue(p);
        }
    return n;
}

QString grab_file(const char *name)
{
    // Puts the grab under FRAME_GRAB_DIR through output_file.
    return output_file(FRAME_GRAB_DIR, QString::fromUtf8(name));
}

} // namespace

TEST(FrameGrabs, DiagramFrameWithThreeChannels)
{
    Tfr_diaf frame;
    frame.resize(640, 360);
    // The box is checked before init, so the y axis fits the channels' data rather than the
    // min/max pair.
    frame.ui.cb_auto->setChecked(true);
    frame.init("Frequency signal");
    frame.set_colors(dark, grey);
    TSLScopeModel &m = frame.Scope()->model();
    m.x_axis().set_caption("Time [s]");
    m.y_axis().set_caption("Frequency [kHz]");
    const QString names[] = {"fmean", "fmaxp", "fmaxn"};
    for (int c = 0; c < 3; ++c) {
        std::vector<float> y(1024);
        for (std::size_t i = 0; i < y.size(); ++i)
            y[i] = float((3 - c) * std::sin(2 * std::numbers::pi * (c + 1) * double(i) / 1024));
        TSLChannel &channel = m.channel(c);
        channel.set_name(names[c]);
        channel.set_visible(true);
        channel.set_y_data(y);
    }
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));

    const QImage image = frame.grab().toImage();
    EXPECT_TRUE(image.save(grab_file("diagram_frame.png")));

    const QRect plot = device_pixels(
        image, frame.Scope()->plot_rect().translated(frame.Scope()->mapTo(&frame, QPoint())));
    for (int c = 0; c < 3; ++c)
        EXPECT_GT(count_in(image, plot, to_qcolor(dia_colors[c]).rgb()), plot.width() / 2) << c;
    // The dark background must still cover more than half of the data view once grid and curves
    // are drawn.
    EXPECT_GT(count_in(image, plot, to_qcolor(dark).rgb()), plot.width() * plot.height() / 2);
}

TEST(FrameGrabs, SpectrumFrameWaterfall)
{
    Tfr_spektrum frame;
    frame.resize(700, 360);
    frame.init("Frequency spectrum");
    frame.set_colors(dark, grey);
    TSLWaterfallModel &m = frame.wscope()->model();
    m.x_axis().set_caption("Time [s]");
    m.y_axis().set_caption("Frequency [kHz]");
    constexpr int columns = 300;
    constexpr int lines = 256;
    m.set_samples(columns);
    m.x_axis().set_max(15);
    m.x_axis().set_max_data_value(15);

    // A pulsing Doppler band with its maximum-frequency line drawn in at the level maximum.
    const float valmax = float(frame.ui.evp_levels->val2());
    std::vector<float> line(lines);
    for (int t = 0; t < columns; ++t) {
        // The band's upper edge pulses between 150 and 210 over a 60-column period, using only the
        // positive half of the sine: t=15 gives 210, and t from 30 to 60 stays at 150.
        const double top = 150 + 60 * std::max(0.0, std::sin(2 * std::numbers::pi * t / 60.0));
        for (int j = 0; j < lines; ++j) {
            const double inside = j >= 120 && j <= top ? 1 : 0;
            line[j] = float(inside * 700 * (1 - (j - 120) / 200.0) + 20 * ((t * 7 + j * 13) % 11));
        }
        const int ihi = int(top);
        // Three lines around int(top) are set to the level maximum; top never exceeds 210, so k
        // stays below the 256 lines.
        for (int k = ihi - 1; k <= ihi + 1; ++k)
            line[k] = valmax;
        frame.add_line(line);
    }
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));

    QImage image = frame.grab().toImage();
    EXPECT_TRUE(image.save(grab_file("spectrum_frame.png")));
    const QRect plot = device_pixels(
        image, frame.wscope()->plot_rect().translated(frame.wscope()->mapTo(&frame, QPoint())));
    // Values at the level maximum are expected to be painted in the last palette entry; false is
    // passed as the argument, as the frame starts without gray scale.
    const QRgb saturated = level_palette(false)[255];
    EXPECT_GT(count_in(image, plot, saturated), plot.width()); // the fmax line shows throughout

    EXPECT_GT(count_coloured(image, plot), plot.width() * plot.height() / 2);
    // Switching to gray scale repaints the waterfall; the layout does not change, so the same plot
    // rectangle is checked again.
    frame.ui.cb_gray->setChecked(true);
    image = frame.grab().toImage();
    EXPECT_EQ(count_coloured(image, plot), 0);
}
