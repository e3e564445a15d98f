/*
 * Tests that the scope and waterfall widgets paint data, cursors, labels, scales and grid dots as
 * expected. Most tests grab or render the widget to an image and sample pixels located through
 * TSLPixelMap, which maps data coordinates to pixels inside `plot_rect()`. Others drive the widget
 * with simulated mouse input and check hit readouts and zoom events. The helpers in the anonymous
 * namespace strip text from the view, pin axis ranges and round pixel positions before the tests
 * sample them. Some tests save their images under SCOPE_GRAB_DIR so they can be inspected by eye.
 */
#include "device_pixels.h"
#include "slscope.h"
#include "slwaterfall.h"
#include "test_output.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLocale>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <vector>

namespace {

// Pixel checks need a data view without text: no title, grid or zero lines.
template <typename Model> void plain(Model &m)
{
    m.change_look([](TSLPlotLook &look) { look.title.visible = false; });
    // The axes get the same look change in turn, so any text and lines from either axis stay out
    // of the sampled pixels.
    for (TSLAxis *axis : {&m.x_axis(), &m.y_axis()}) {
        axis->change_look([](TSLAxisLook &look) {
            look.grid_visible = false;
            look.zero_line_visible = false;
        });
    }
}

void fix(TSLAxis &axis, double min, double max)
{
    // Automatic min and max are turned off before the ends are set, so the range the pixel maps
    // rely on is the one given here.
    axis.set_min_auto(false);
    axis.set_max_auto(false);
    axis.set_min(min);
    axis.set_max(max);
}

QPoint rounded(QPointF p)
{
    // Rounds each coordinate to the nearest pixel, halves away from zero, e.g. (12.5, 3.4) becomes
    // (13, 3).
    return QPoint(int(std::lround(p.x())), int(std::lround(p.y())));
}

} // namespace

TEST(ScopeView, PaintsVisibleChannelsAndCursorsInTheirColours)
{
    TSLScope scope;
    scope.resize(400, 300);
    TSLScopeModel &m = scope.model();
    plain(m);
    fix(m.x_axis(), 0, 10);
    fix(m.y_axis(), -1, 1);
    TSLChannel &line = m.add_channel();
    line.set_color(clRed);
    // A three-pixel width keeps the sampled, rounded pixel on the line even if the mapped position
    // falls between pixels.
    line.set_line_width(3);
    line.set_xy_data(std::vector<double>{0, 10}, std::vector<double>{0.5, 0.5});
    TSLChannel &hidden = m.add_channel();
    hidden.set_color(clBlue);
    hidden.set_line_width(3);
    hidden.set_xy_data(std::vector<double>{0, 10}, std::vector<double>{-0.5, -0.5});
    // The hidden blue channel must leave the background colour at its position, which the second
    // check compares against `m.look().color`.
    hidden.set_visible(false);
    TSLCursor *cursor = m.add_cursor();
    cursor->set_color(clYellow);
    cursor->set_position({2, 0});

    const QImage image = scope.grab().toImage();
    const TSLPixelMap map(m, QRectF(scope.plot_rect()));
    EXPECT_EQ(colour_at(image, rounded(map.pixel({5, 0.5}))), QColor(Qt::red));
    EXPECT_EQ(colour_at(image, rounded(map.pixel({5, -0.5}))), to_qcolor(m.look().color));
    // The check at y -0.25 is away from the cursor's y of 0, so it passes only if the cursor is
    // drawn across the plot's height at x 2.
    EXPECT_EQ(colour_at(image, rounded(map.pixel({2, -0.25}))), QColor(Qt::yellow));
}

// Cursors across the data view take exactly the pixels of a one-pixel line there, at any
// fractional position.
TEST(ScopeView, CursorsTakeThePixelsOfAOnePixelLine)
{
    TSLScope scope;
    scope.resize(300, 200);
    TSLScopeModel &m = scope.model();
    plain(m);
    fix(m.x_axis(), 0, 7);
    fix(m.y_axis(), -1.3, 1.1);
    TSLCursor *cursor = m.add_cursor();
    cursor->set_color(clYellow);
    cursor->set_kind(TSLCursorKind::Both);
    const auto image_of = [&] {
        QImage image(scope.size(), QImage::Format_ARGB32_Premultiplied);
        scope.render(&image);
        return image;
    };
    for (const QPointF at : {QPointF(0, 0), QPointF(1.37, 0.21), QPointF(3.5, -0.77),
                             QPointF(6.999, 1.0999), QPointF(2.0001, -1.2999)}) {
        SCOPED_TRACE(at.x());
        // The reference image is rendered with the cursor hidden, and then the expected cursor
        // lines are painted onto it by hand.
        cursor->set_visible(false);
        QImage expected = image_of();
        const QRect plot = scope.plot_rect();
        const QPointF pixel = TSLPixelMap(m, QRectF(plot)).pixel(at);
        {
            QPainter painter(&expected);
            painter.setClipRect(plot);
            painter.setPen(QPen(QColor(Qt::yellow), 1));
            // QRect::bottom() is top + height - 1, so adding 1 makes the vertical line reach the
            // last row of the plot; likewise right() + 1 for the horizontal line.
            painter.drawLine(QPointF(pixel.x(), plot.top()), QPointF(pixel.x(), plot.bottom() + 1));
            painter.drawLine(QPointF(plot.left(), pixel.y()), QPointF(plot.right() + 1, pixel.y()));
        }
        cursor->set_position(at);
        cursor->set_visible(true);
        // Inside the dotted border, which is drawn over the data.
        const QRect inside = plot.adjusted(1, 1, -1, -1);
        EXPECT_EQ(image_of().copy(inside), expected.copy(inside));
    }
}

// The labels drawn over the data view (a cursor's name, the readout of the nearest point) are
// measured in the font they are drawn in, the scope's: in a scope whose font is wider than the
// application's, each is drawn whole, its ink as wide as the font's tight box of the text.
TEST(ScopeView, LabelsOverTheDataAreDrawnWholeInTheScopesFont)
{
    TSLScope scope;
    scope.resize(500, 300);
    QFont wide = scope.font();
    wide.setBold(true);
    // The scope font is bold and twice the application's pixel size, so a label measured in the
    // application font would come out too narrow and be clipped.
    wide.setPixelSize(2 * QFontInfo(QApplication::font()).pixelSize());
    scope.setFont(wide);
    TSLScopeModel &m = scope.model();
    plain(m);
    fix(m.x_axis(), 0, 10);
    fix(m.y_axis(), -1, 1);
    TSLChannel &channel = m.add_channel();
    channel.set_name("fmean");
    channel.set_color(clRed);
    channel.set_xy_data(std::vector<double>{3}, std::vector<double>{-0.5});
    const QFontMetrics fm(wide);
    // The label's ink in the band of rows, right of column `from`, as the scope paints it at
    // one pixel a pixel: its width.
    const auto ink_width = [&](int top, int bottom, int from) {
        QImage image(scope.size(), QImage::Format_ARGB32_Premultiplied);
        scope.render(&image);
        const QColor ground = to_qcolor(m.look().color);
        int left = image.width();
        int right = -1;
        for (int y = std::max(top, 0); y <= std::min(bottom, image.height() - 1); ++y)
            for (int x = from; x < scope.plot_rect().right(); ++x)
                if (image.pixelColor(x, y) != ground) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        return right - left + 1;
    };
    const TSLPixelMap map(m, QRectF(scope.plot_rect()));
    const QRect plot = scope.plot_rect();

    for (const TSLCursorKind kind : {TSLCursorKind::Vertical, TSLCursorKind::Horizontal}) {
        SCOPED_TRACE(int(kind));
        TSLCursor *cursor = m.add_cursor();
        cursor->set_name("mean-fmax");
        cursor->set_color(clYellow);
        cursor->set_kind(kind);
        cursor->set_position({2, 0.5});
        const QPoint at = rounded(map.pixel({2, 0.5}));
        // The bands assume a vertical cursor's label sits just below the plot's top, right of the
        // cursor line, and a horizontal cursor's label sits just above its line, right of the
        // plot's left edge.
        const int width = kind == TSLCursorKind::Vertical
                              ? ink_width(plot.top() + 2, plot.top() + 2 + fm.height(), at.x() + 2)
                              : ink_width(at.y() - fm.height() - 1, at.y() - 1, plot.left() + 1);
        // One pixel less than the tight box is allowed for anti-aliased edges that match the
        // background.
        EXPECT_GE(width, fm.tightBoundingRect(cursor->name()).width() - 1);
        // Each kind adds a new cursor, so the previous one is hidden to keep its label out of the
        // next band.
        cursor->set_visible(false);
    }

    // The widget is shown and exposed first because the readout follows a real mouse move.
    scope.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&scope));
    const QPoint point = rounded(map.pixel({3, -0.5}));
    QTest::mouseMove(&scope, point);
    const auto hit = scope.hit_at(point);
    ASSERT_TRUE(hit);
    const QFontMetrics hit_fm(m.look().hit_label_font.resolve(wide));
    // The readout's band is taken to end 8 pixels above the hit point and to start 6 pixels to its
    // right, measured in the hit label font resolved against the scope's font.
    EXPECT_GE(ink_width(point.y() - 8 - hit_fm.height(), point.y() - 8, point.x() + 6),
              hit_fm.tightBoundingRect(hit->text).width() - 1);
}

// The scales of a scope read the same in every language: a language whose script has digits
// of its own, or whose minus sign carries a right-to-left mark, draws whole-number labels
// pixel for pixel as English does.
TEST(ScopeView, WholeNumberLabelsAreDrawnAsInEnglishInEveryLanguage)
{
    // The default locale is saved here and restored at the end, because every scope built
    // afterwards takes the default.
    const QLocale saved;
    const auto drawn_in = [](const QLocale &locale) {
        // The default is set before the scope is built, so the scope picks up this locale.
        QLocale::setDefault(locale);
        TSLScope scope;
        scope.resize(400, 300);
        fix(scope.model().x_axis(), 0, 100);
        fix(scope.model().y_axis(), -1000, 1000);
        // Both axes span whole numbers and the y axis includes negatives, so the labels carry
        // digits and minus signs.
        return scope.grab().toImage();
    };
    const QImage english = drawn_in(QLocale(QLocale::English, QLocale::UnitedStates));
    for (const QLocale &locale :
         {QLocale(QLocale::Arabic, QLocale::Egypt), QLocale(QLocale::Persian, QLocale::Iran),
          QLocale(QLocale::Burmese, QLocale::Myanmar),
          QLocale(QLocale::Bangla, QLocale::Bangladesh)}) {
        const QImage image = drawn_in(locale);
        // The whole grab must match the English one, not just the label areas.
        EXPECT_TRUE(image == english) << locale.name().toStdString();
        image.save(output_file(SCOPE_GRAB_DIR, "scales_" + locale.name() + ".png"));
    }
    QLocale::setDefault(saved);
}

TEST(WaterfallView, ShowsTheRingOldestLeftAndFollowsItsZoom)
{
    TSLWaterfall view;
    view.resize(400, 300);
    TSLWaterfallModel &w = view.model();
    plain(w);
    w.set_levels_visible(false);
    // Four samples with x max 4 make each column one data unit wide; columns are sampled at their
    // centres, k + 0.5.
    w.set_samples(4);
    w.x_axis().set_max(4);
    for (float level : {0.0f, 1000.0f, 0.0f, 1000.0f, 1000.0f}) // the first drops out
        w.add_data(std::vector<float>{level, 500});

    const auto level_at = [&](double column, double line) {
        const QImage image = view.grab().toImage();
        const TSLPixelMap map(w, QRectF(view.plot_rect()));
        return colour_at(image, rounded(map.pixel({column, line}))).rgb();
    };
    const std::vector<float> expected{1000, 0, 1000, 1000};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(level_at(k + 0.5, 0.5), w.level_color(expected[k])) << k;
    EXPECT_EQ(level_at(1.5, 1.5), w.level_color(500));

    // Zoomed to line 1 only, the whole data view shows it.
    w.y_axis().zoom_to(1, 2);
    EXPECT_EQ(level_at(1.5, 1.1), w.level_color(500));
    EXPECT_EQ(level_at(1.5, 1.9), w.level_color(500));
}

TEST(PlotView, HitReadoutNamesTheNearestPoint)
{
    // The C locale makes the readout format numbers as "0.5" and "-0.5", which the expected text
    // below spells out.
    QLocale::setDefault(QLocale::c());
    TSLScope scope;
    scope.resize(400, 300);
    TSLScopeModel &m = scope.model();
    fix(m.x_axis(), 0, 10);
    fix(m.y_axis(), -1, 1);
    TSLChannel &ch = m.add_channel();
    ch.set_name("fmean");
    ch.set_color(clLime);
    ch.set_xy_data(std::vector<double>{2, 8}, std::vector<double>{0.5, -0.5});
    m.x_axis().OnCustomLabel = [](double v) -> std::optional<QString> {
        // The hook formats x = 8 as "800 ms", and this text appears in the readout in place of the
        // plain number.
        return QString::number(v * 100) + " ms";
    };
    const TSLPixelMap map(m, QRectF(scope.plot_rect()));
    // The query is 3 pixels right of and 2 pixels above the point, yet the readout gives the
    // point's exact pixel, not the mouse position.
    const auto hit = scope.hit_at(map.pixel({8, -0.5}) + QPointF(3, -2));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->text, "fmean: 800 ms; -0.5");
    EXPECT_EQ(hit->pixel, map.pixel({8, -0.5}));
    // The channel was given clLime, and the readout colour must equal Qt::green.
    EXPECT_EQ(hit->color, QColor(Qt::green));
    EXPECT_FALSE(scope.hit_at(map.pixel({5, 0}))); // far from both points
    EXPECT_FALSE(scope.hit_at(QPointF(1, 1)));     // outside the data view

    TSLWaterfall view;
    view.resize(400, 300);
    TSLWaterfallModel &w = view.model();
    w.set_samples(2);
    w.x_axis().set_max(2);
    w.add_data(std::vector<float>{100, 900});
    const TSLPixelMap wmap(w, QRectF(view.plot_rect()));
    const auto level = view.hit_at(wmap.pixel({0.5, 1.5}));
    ASSERT_TRUE(level);
    EXPECT_EQ(level->text, "0.5; 1.5: 900");
    EXPECT_EQ(level->color, QColor::fromRgb(w.level_color(900)));
    // Two samples make room for two columns, but only one line has been added, so column 1 is
    // empty.
    EXPECT_FALSE(view.hit_at(wmap.pixel({1.5, 1.5}))); // no column there yet
}

// The axes and grid are kept from paint to paint; whatever changes them must show at once,
// exactly as a view set up that way from the start paints it.
TEST(PlotView, KeptFrameFollowsEveryChangeOfAxesLookAndSize)
{
    const auto set_up = [](TSLScope &scope) {
        scope.resize(400, 300);
        TSLScopeModel &m = scope.model();
        m.change_look([](TSLPlotLook &look) { look.title.text = QStringLiteral("Flow"); });
        fix(m.x_axis(), 0, 10);
        fix(m.y_axis(), -1, 1);
        TSLChannel &line = m.add_channel();
        line.set_color(clRed);
        line.set_xy_data(std::vector<double>{0, 10}, std::vector<double>{-0.5, 0.5});
    };
    // Rendering into a fresh image paints the widget once, which builds the kept axes and grid.
    const auto image_of = [](TSLScope &scope) {
        QImage image(scope.size(), QImage::Format_ARGB32_Premultiplied);
        scope.render(&image);
        return image;
    };
    using Change = std::function<void(TSLScope &)>;
    const std::vector<std::pair<const char *, Change>> changes = {
        {"y range", [](TSLScope &s) { fix(s.model().y_axis(), -3, 2); }},
        {"x zoom",
         [](TSLScope &s) {
             s.model().zoom_to({2, 5}, {-1, 1});
         }},
        {"size", [](TSLScope &s) { s.resize(460, 330); }},
        {"grid colour",
         [](TSLScope &s) {
             s.model().x_axis().change_look([](TSLAxisLook &l) { l.grid_color = clYellow; });
         }},
        {"colours", [](TSLScope &s) { s.model().set_colors(clNavy, clWhite); }},
        {"caption", [](TSLScope &s) { s.model().y_axis().set_caption(QStringLiteral("kHz")); }},
        {"title",
         [](TSLScope &s) {
             s.model().change_look([](TSLPlotLook &l) { l.title.text = QStringLiteral("Gate"); });
         }},
        {"label hook", [](TSLScope &s) {
             s.model().x_axis().OnCustomLabel = [](double v) -> std::optional<QString> {
                 return QStringLiteral("<%1>").arg(v);
             };
         }}};
    for (const auto &[name, change] : changes) {
        SCOPED_TRACE(name);
        TSLScope kept;
        set_up(kept);
        // `kept` is painted before the change, so its kept frame exists already and must be
        // rebuilt. `fresh` gets the change before any paint, and the two must render identically.
        image_of(kept);
        change(kept);
        TSLScope fresh;
        set_up(fresh);
        change(fresh);
        EXPECT_EQ(image_of(kept), image_of(fresh));
    }
}

TEST(PlotView, ZoomOffButtonsAndRubberBandFireTheirEvents)
{
    TSLScope scope;
    scope.resize(400, 300);
    TSLScopeModel &m = scope.model();
    fix(m.x_axis(), 0, 100);
    fix(m.y_axis(), 0, 10);
    scope.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&scope));

    std::vector<TSLZoomKind> kinds;
    TSLRange x_zoom, y_zoom;
    int x_offs = 0, y_offs = 0;
    m.OnZoomChanged = [&](TSLZoomKind kind, double x0, double x1, double y0, double y1) {
        kinds.push_back(kind);
        x_zoom = {x0, x1};
        y_zoom = {y0, y1};
    };
    m.x_axis().OnZoomOffClick = [&] { ++x_offs; };
    m.y_axis().OnZoomOffClick = [&] { ++y_offs; };

    const QRect plot = scope.plot_rect();
    // The drag runs from a quarter to a half of the plot in both directions.
    const QPoint from = plot.topLeft() + QPoint(plot.width() / 4, plot.height() / 4);
    const QPoint to = plot.topLeft() + QPoint(plot.width() / 2, plot.height() / 2);
    const TSLPixelMap map(m, QRectF(plot));
    QTest::mousePress(&scope, Qt::LeftButton, {}, from);
    QTest::mouseMove(&scope, to);
    QTest::mouseRelease(&scope, Qt::LeftButton, {}, to);
    ASSERT_EQ(kinds, std::vector<TSLZoomKind>{TSLZoomKind::RubberBand});
    EXPECT_DOUBLE_EQ(x_zoom.min, map.x_data(from.x()));
    EXPECT_DOUBLE_EQ(x_zoom.max, map.x_data(to.x()));
    // Pixel y grows downward, so the lower data bound comes from the release point and the upper
    // bound from the press point.
    EXPECT_DOUBLE_EQ(y_zoom.min, map.y_data(to.y()));
    EXPECT_DOUBLE_EQ(y_zoom.max, map.y_data(from.y()));
    EXPECT_TRUE(m.x_axis().zoomed());

    // A click without a drag zooms nothing.
    QTest::mouseClick(&scope, Qt::LeftButton, {}, to);
    // The count stays at one: the click after the drag adds no zoom event.
    EXPECT_EQ(kinds.size(), 1u);

    QTest::mouseClick(&scope, Qt::LeftButton, {}, scope.x_zoom_off_rect().center());
    EXPECT_EQ(x_offs, 1);
    // The x zoom-off button resets only the x axis; y stays zoomed until its own button is
    // clicked.
    EXPECT_FALSE(m.x_axis().zoomed());
    EXPECT_TRUE(m.y_axis().zoomed());
    QTest::mouseClick(&scope, Qt::LeftButton, {}, scope.y_zoom_off_rect().center());
    EXPECT_EQ(y_offs, 1);
    EXPECT_FALSE(m.y_axis().zoomed());
    EXPECT_EQ(kinds.back(), TSLZoomKind::ZoomOff);
}

TEST(PlotView, GrabsOfAScopeAndAWaterfallForTheEye)
{
    TSLScope scope;
    scope.resize(640, 360);
    TSLScopeModel &m = scope.model();
    m.set_colors(rgb_color(51, 51, 51), rgb_color(160, 160, 160));
    m.change_look([](TSLPlotLook &look) { look.title.text = "Amplitude signal"; });
    m.x_axis().set_caption("Time [ms]");
    m.y_axis().set_caption("Signal-Amplitude [digits]");
    m.x_axis().OnCustomLabel = [](double v) -> std::optional<QString> {
        return QString::number(v * 50 / 1000, 'f', 1);
    };
    // Each of the three channels takes its colour and name by index c.
    const TColor colours[] = {0x1132E6, 0xE6B911, 0x2DB464};
    const char *names[] = {"Im", "Re", "Mag"};
    std::vector<float> y(1024);
    for (int c = 0; c < 3; ++c) {
        for (int i = 0; i < 1024; ++i) {
            // t runs once around the circle over the 1024 samples, so the channels show 5 periods
            // of sine and cosine and 5 arches of the rectified sine.
            const double t = i / 1024.0 * 2 * std::numbers::pi;
            y[i] = float(c == 0   ? 1500 * std::sin(5 * t)
                         : c == 1 ? 1500 * std::cos(5 * t)
                                  : 1500 * std::abs(std::sin(2.5 * t)));
        }
        TSLChannel &ch = m.add_channel();
        ch.set_name(names[c]);
        ch.set_color(colours[c]);
        ch.set_y_data(y);
    }
    TSLCursor *cursor = m.add_cursor();
    cursor->set_name("Cursor 1");
    cursor->set_kind(TSLCursorKind::Both);
    cursor->set_color(0x00B899);
    cursor->set_position({300, 1000});
    const QString scope_file =
        output_file(SCOPE_GRAB_DIR, QStringLiteral("scope_three_channels.png"));
    EXPECT_TRUE(scope.grab().save(scope_file));

    TSLWaterfall view;
    view.resize(640, 360);
    TSLWaterfallModel &w = view.model();
    w.set_colors(rgb_color(51, 51, 51), rgb_color(160, 160, 160));
    w.change_look([](TSLPlotLook &look) { look.title.text = "Frequency spectrum"; });
    w.x_axis().set_caption("Time [s]");
    w.y_axis().set_caption("Frequency [kHz]");
    const int lines = 400;
    w.y_axis().OnCustomLabel = [](double v) -> std::optional<QString> {
        return QString::number(v / lines * 20 - 10, 'f', 2);
    };
    // 195 samples spread over 10 s; the 150 lines added below leave the ring part empty.
    w.set_samples(195);
    w.x_axis().set_max(10);
    w.x_axis().set_max_data_value(10);
    std::minstd_rand noise(7);
    std::uniform_real_distribution<float> jitter(0, 60);
    std::vector<float> line(lines);
    for (int t = 0; t < 150; ++t) {
        // `top` swings between 260 and 340 with a period of 20 lines. The lines between 200 and
        // `top` get a level that falls from 700 to 280 at `top`, plus noise from 0 to 60.
        const double top = 260 + 80 * std::max(0.0, std::sin(2 * std::numbers::pi * t / 20.0));
        for (int j = 0; j < lines; ++j) {
            const double inside =
                j > 200 && j < top ? 700 * (1 - (j - 200) / (top - 200) * 0.6) : 0;
            line[j] = float(inside + jitter(noise));
        }
        // `top` is never below 260, so this index stays within the 400 lines.
        line[int(top)] = 1000; // the maximum-frequency line
        w.add_data(line);
    }
    const QString waterfall_file = output_file(SCOPE_GRAB_DIR, QStringLiteral("waterfall.png"));
    EXPECT_TRUE(view.grab().save(waterfall_file));
}

// The grid's dots fall on the very pixels of the painter's dotted one-pixel line.
TEST(PlotDots, MatchThePaintersDottedLine)
{
    struct Case
    {
        QPoint from;
        int length;
        Qt::Orientation along;
    };
    // Lengths 10, 11 and 12 end the dash pattern at different phases, and length 0 draws a single
    // point. The last case runs along row 39, the image's bottom row.
    const Case cases[] = {{{5, 3}, 0, Qt::Vertical},    {{5, 3}, 10, Qt::Vertical},
                          {{5, 3}, 11, Qt::Vertical},   {{5, 3}, 12, Qt::Vertical},
                          {{0, 7}, 37, Qt::Horizontal}, {{2, 39}, 36, Qt::Horizontal}};
    TSLDots dots;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.length);
        QImage expected(40, 40, QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::black);
        // Both images start as the same black image, so any pixel the two drawings treat
        // differently shows in the comparison.
        QImage got = expected;
        {
            QPainter painter(&expected);
            QPen pen(QColor(Qt::green));
            pen.setStyle(Qt::DotLine);
            painter.setPen(pen);
            const QPoint to =
                c.from + (c.along == Qt::Vertical ? QPoint(0, c.length) : QPoint(c.length, 0));
            painter.drawLine(QPointF(c.from), QPointF(to));
        }
        {
            QPainter painter(&got);
            dots.draw(painter, Qt::green, c.from, c.length, c.along);
        }
        EXPECT_EQ(got, expected);
    }
}
