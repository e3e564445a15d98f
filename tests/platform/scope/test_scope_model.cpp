/*
 * Exercises TSLScopeModel without drawing anything. It covers channels and their point data, size
 * limits, axis ranges with automatic and fixed ends, zoom events and their order, tick and label
 * texts under several locales, cursors, colour schemes and the change listener. Channels, axes and
 * cursors are reached by reference through the model. The tests observe the model through the
 * callback members OnZoomChanged, OnZoomOffClick and OnCustomLabel and through the change
 * listener, assigning lambdas to them. The label tests change the global default QLocale.
 */
#include "slscope_model.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

namespace {

// NaN serves both as a data value that autoscaling must skip and as a zoom end that must be
// refused.
constexpr double nan_value = std::numeric_limits<double>::quiet_NaN();

// Splitting points into x and y vectors lets whole sequences be compared in one expectation.
std::vector<double> xs(const std::vector<QPointF> &points)
{
    std::vector<double> out;
    for (const QPointF &p : points)
        out.push_back(p.x());
    return out;
}

std::vector<double> ys(const std::vector<QPointF> &points)
{
    std::vector<double> out;
    for (const QPointF &p : points)
        out.push_back(p.y());
    return out;
}

// One OnZoomChanged call: its kind and the ranges of both axes after the change.
struct ZoomEvent
{
    TSLZoomKind kind;
    TSLRange x;
    TSLRange y;
};

// Records the zoom events and zoom-off clicks of a model, in order.
struct EventLog
{
    std::vector<ZoomEvent> zooms;
    std::vector<std::string> order;

    // The handlers replace any already set and capture this. The log must therefore stay in place
    // while the model can still fire events.
    explicit EventLog(TSLScopeModel &model)
    {
        model.OnZoomChanged = [this](TSLZoomKind kind, double x0, double x1, double y0, double y1) {
            zooms.push_back({kind, {x0, x1}, {y0, y1}});
            order.push_back("zoom");
        };
        model.x_axis().OnZoomOffClick = [this] { order.push_back("x off"); };
        model.y_axis().OnZoomOffClick = [this] { order.push_back("y off"); };
    }
};

} // namespace

TEST(ScopeChannels, AddDeleteAndBadIndexes)
{
    TSLScopeModel scope;
    for (const char *name : {"a", "b", "c"})
        scope.add_channel().set_name(name);
    // Deleting index 0 moves the later channels down by one.
    scope.delete_channel(0);
    ASSERT_EQ(scope.channel_count(), 2);
    EXPECT_EQ(scope.channel(0).name(), "b");
    EXPECT_EQ(scope.channel(1).name(), "c");
    // An index equal to the count is already out of range, and failed deletes leave the count
    // unchanged.
    EXPECT_THROW(scope.delete_channel(2), std::out_of_range);
    EXPECT_THROW(scope.delete_channel(-1), std::out_of_range);
    EXPECT_THROW(scope.channel(5), std::out_of_range);
    EXPECT_EQ(scope.channel_count(), 2);
}

TEST(ScopeChannels, LookReadsBack)
{
    TSLScopeModel scope;
    TSLChannel &ch = scope.add_channel();
    ch.set_color(0x1132E6);
    ch.set_visible(false);
    ch.set_line_width(3);
    ch.set_points_visible(true);
    ch.set_point_size(0); // below one is one
    EXPECT_EQ(ch.color(), TColor(0x1132E6));
    EXPECT_FALSE(ch.visible());
    EXPECT_EQ(ch.line_width(), 3);
    EXPECT_TRUE(ch.points_visible());
    EXPECT_EQ(ch.point_size(), 1);
}

TEST(ScopeData, YDataIsCopiedOverTheSampleIndex)
{
    TSLScopeModel scope;
    TSLChannel &ch = scope.add_channel();
    std::vector<float> y{3, 1, 4};
    ch.set_y_data(y);
    y[0] = 99; // the caller's buffer is reused for the next block
    // With only y given, x is the sample index 0, 1, 2.
    EXPECT_EQ(xs(ch.points()), (std::vector<double>{0, 1, 2}));
    EXPECT_EQ(ys(ch.points()), (std::vector<double>{3, 1, 4}));
}

TEST(ScopeData, XYDataOfDifferentLengthsIsRefusedAndKeepsThePoints)
{
    TSLScopeModel scope;
    TSLChannel &ch = scope.add_channel();
    const std::vector<float> x{-1, 0, 1}, y{5, 6, 7}, short_y{1};
    ch.set_xy_data(x, y);
    // The length mismatch is detected before anything is replaced.
    EXPECT_THROW(ch.set_xy_data(x, short_y), std::invalid_argument);
    EXPECT_EQ(xs(ch.points()), (std::vector<double>{-1, 0, 1}));
    EXPECT_EQ(ys(ch.points()), (std::vector<double>{5, 6, 7}));
}

TEST(ScopeData, SizeLimitDropsTheOldestAndAppendedPointsScroll)
{
    TSLScopeModel scope;
    // With a limit of 3, the five points leave only indexes 2 to 4. The running index keeps
    // counting past the dropped points.
    scope.set_size_limit(3);
    TSLChannel &ch = scope.add_channel();
    for (int i = 0; i < 5; ++i)
        ch.add_y_point(10 * i);
    EXPECT_EQ(xs(ch.points()), (std::vector<double>{2, 3, 4}));
    EXPECT_EQ(ys(ch.points()), (std::vector<double>{20, 30, 40}));

    ch.add_xy_point(7.5, -1);
    EXPECT_EQ(xs(ch.points()), (std::vector<double>{3, 4, 7.5}));

    // Setting more points than the limit keeps the newest ones at their sample index.
    const std::vector<double> y{0, 1, 2, 3, 4, 5};
    ch.set_y_data(y);
    EXPECT_EQ(xs(ch.points()), (std::vector<double>{3, 4, 5}));
    // The running index continues after set data, so the next point gets index 6.
    ch.add_y_point(6);
    EXPECT_EQ(xs(ch.points()), (std::vector<double>{4, 5, 6}));

    // Lowering the limit trims at once; 0 keeps everything.
    scope.set_size_limit(1);
    EXPECT_EQ(xs(ch.points()), (std::vector<double>{6}));
    // With the limit removed, the single kept point plus the ten added give 11.
    scope.set_size_limit(0);
    for (int i = 0; i < 10; ++i)
        ch.add_y_point(i);
    EXPECT_EQ(ch.count(), 11);
}

TEST(ScopeData, ClearRestartsTheRunningIndex)
{
    TSLScopeModel scope;
    TSLChannel &a = scope.add_channel();
    TSLChannel &b = scope.add_channel();
    a.add_y_point(1);
    a.add_y_point(2);
    b.add_y_point(3);
    // Both clear_all and the channel's own clear restart the index at 0.
    scope.clear_all();
    EXPECT_EQ(a.count(), 0);
    EXPECT_EQ(b.count(), 0);
    a.add_y_point(4);
    EXPECT_EQ(a.points().front(), QPointF(0, 4));
    a.clear();
    a.add_y_point(5);
    EXPECT_EQ(a.points().front(), QPointF(0, 5));
}

TEST(ScopeData, SnapshotIsACopy)
{
    TSLScopeModel scope;
    scope.set_size_limit(2);
    TSLChannel &ch = scope.add_channel();
    ch.add_y_point(1);
    ch.add_y_point(2);
    // Later appends that trim the channel do not reach the copy.
    const std::vector<QPointF> snap = ch.snapshot();
    ch.add_y_point(3);
    EXPECT_EQ(ys(snap), (std::vector<double>{1, 2}));
    EXPECT_EQ(ys(ch.points()), (std::vector<double>{2, 3}));
}

TEST(ScopeAxes, AutoscaleFollowsVisibleFiniteData)
{
    TSLScopeModel scope;
    TSLChannel &a = scope.add_channel();
    TSLChannel &hidden = scope.add_channel();
    // Only visible channels and finite values count. x spans 1 to 4, y spans -2 to 5 with the NaN
    // skipped, and the hidden channel's ±100 is ignored.
    a.set_xy_data(std::vector<double>{1, 2, 3, 4}, std::vector<double>{-2, nan_value, 5, 1});
    hidden.set_y_data(std::vector<double>{100, -100});
    hidden.set_visible(false);
    EXPECT_EQ(scope.x_axis().range(), (TSLRange{1, 4}));
    EXPECT_EQ(scope.y_axis().range(), (TSLRange{-2, 5}));

    // A fixed minimum stays while the maximum follows the data.
    scope.y_axis().set_min_auto(false);
    scope.y_axis().set_min(0);
    EXPECT_EQ(scope.y_axis().range(), (TSLRange{0, 5}));
    EXPECT_TRUE(scope.y_axis().max_auto());

    // Fixed ends ignore the data.
    scope.y_axis().set_max_auto(false);
    scope.y_axis().set_max(2);
    EXPECT_EQ(scope.y_axis().range(), (TSLRange{0, 2}));
}

TEST(ScopeAxes, EmptyOrFlatDataStillGivesARange)
{
    TSLScopeModel scope;
    EXPECT_EQ(scope.y_axis().range(), (TSLRange{-1, 1})); // no data: the set values
    TSLChannel &ch = scope.add_channel();
    ch.set_y_data(std::vector<double>{5, 5, 5});
    // Flat data at 5 is widened by 0.5 on each side so the range never has zero span.
    EXPECT_EQ(scope.y_axis().range(), (TSLRange{4.5, 5.5}));
    ch.set_y_data(std::vector<double>{0, 0});
    scope.y_axis().set_min_auto(false);
    scope.y_axis().set_min(0);
    EXPECT_EQ(scope.y_axis().range(), (TSLRange{0, 1})); // opens above the fixed minimum
}

TEST(ScopeAxes, TimeCourseShowsSamplesAsSeconds)
{
    // 195 points fill a 10 s course; the minimum follows the data, the maximum is fixed.
    TSLScopeModel scope;
    scope.set_size_limit(195);
    TSLAxis &x = scope.x_axis();
    x.set_min_auto(true);
    x.set_max_auto(false);
    x.set_max(10);
    x.set_max_data_value(195);
    TSLChannel &ch = scope.add_channel();
    for (int i = 0; i < 100; ++i)
        ch.add_y_point(i);
    EXPECT_DOUBLE_EQ(x.value_of(195), 10);
    EXPECT_DOUBLE_EQ(x.data_of(5), 97.5);
    EXPECT_EQ(x.range(), (TSLRange{0, 10}));

    // Full and scrolling: with an automatic maximum the axis follows the newest points.
    for (int i = 100; i < 300; ++i)
        ch.add_y_point(i);
    // After 300 points with a limit of 195, indexes 105 to 299 remain, and the automatic ends
    // follow them.
    x.set_max_auto(true);
    const TSLRange r = x.range();
    EXPECT_DOUBLE_EQ(r.min, x.value_of(105));
    EXPECT_DOUBLE_EQ(r.max, x.value_of(299));
}

TEST(ScopeZoom, ZoomToFiresWithTheNewRanges)
{
    TSLScopeModel scope;
    EventLog log(scope);
    // Both y ends are fixed first. The event still carries the x range, which is 0 to 1024 by
    // default without data.
    scope.y_axis().set_max_auto(false);
    scope.y_axis().set_min_auto(false);
    EXPECT_TRUE(scope.y_axis().zoom_to(30, -10)); // reversed ends are swapped
    ASSERT_EQ(log.zooms.size(), 1u);
    EXPECT_EQ(log.zooms[0].kind, TSLZoomKind::ZoomTo);
    EXPECT_EQ(log.zooms[0].x, (TSLRange{0, 1024}));
    EXPECT_EQ(log.zooms[0].y, (TSLRange{-10, 30}));
    EXPECT_TRUE(scope.y_axis().zoomed());

    // A NaN end makes zoom_to return false without an event or a change of range.
    EXPECT_FALSE(scope.y_axis().zoom_to(nan_value, 1));
    EXPECT_EQ(log.zooms.size(), 1u);
    EXPECT_EQ(scope.y_axis().range(), (TSLRange{-10, 30}));
}

TEST(ScopeZoom, SpanLimitsHoldAroundTheCentre)
{
    TSLScopeModel scope;
    // The two arguments bound the span. The zero span of 5..5 grows to 1e-7 around 5, and the 2e9
    // span of -1e9..1e9 shrinks to 1e8 around 0.
    scope.y_axis().set_zoom_spans(1e-7, 1e8);
    scope.y_axis().zoom_to(5, 5);
    EXPECT_NEAR(scope.y_axis().range().min, 5 - 0.5e-7, 1e-12);
    EXPECT_NEAR(scope.y_axis().range().max, 5 + 0.5e-7, 1e-12);
    scope.y_axis().zoom_to(-1e9, 1e9);
    EXPECT_EQ(scope.y_axis().range(), (TSLRange{-0.5e8, 0.5e8}));
}

TEST(ScopeZoom, ZoomOffClickRestoresFiresThenCallsTheButtonHandler)
{
    TSLScopeModel scope;
    EventLog log(scope);
    scope.x_axis().zoom_to(100, 200);
    // The ZoomOff event with the x range restored to 0..1024 comes first, then the button handler.
    scope.x_axis().zoom_off_click();
    EXPECT_FALSE(scope.x_axis().zoomed());
    EXPECT_EQ(log.order, (std::vector<std::string>{"zoom", "zoom", "x off"}));
    EXPECT_EQ(log.zooms.back().kind, TSLZoomKind::ZoomOff);
    EXPECT_EQ(log.zooms.back().x, (TSLRange{0, 1024}));

    // Pressing it while not zoomed still reaches the handler (coupled diagrams rely on it).
    scope.y_axis().zoom_off_click();
    EXPECT_EQ(log.order.back(), "y off");

    // Zooming both axes off from code is one event and no click.
    scope.zoom_to({1, 2}, {3, 4});
    // Zooming both axes together before this sets up the state that zoom_off must undo in one
    // event.
    log.order.clear();
    scope.zoom_off();
    EXPECT_EQ(log.order, (std::vector<std::string>{"zoom"}));
    EXPECT_FALSE(scope.x_axis().zoomed());
    EXPECT_FALSE(scope.y_axis().zoomed());
}

TEST(ScopeZoom, CoupledHandlersWithAGuardDoNotLoop)
{
    // Two plots that follow each other's zoom, as a spectrum and its waterfall do.
    TSLScopeModel a, b;
    bool guard = false;
    int calls = 0;
    // Trace: a's zoom calls a's handler (call 1), which zooms b. b's handler (call 2) sees the
    // guard and returns, so a is not zoomed again.
    auto follow = [&](TSLScopeModel &other) {
        return [&](TSLZoomKind, double x0, double x1, double, double) {
            ++calls;
            if (guard)
                return;
            guard = true;
            other.x_axis().zoom_to(x0, x1);
            guard = false;
        };
    };
    a.OnZoomChanged = follow(b);
    b.OnZoomChanged = follow(a);
    a.x_axis().zoom_to(10, 20);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(b.x_axis().range(), (TSLRange{10, 20}));
}

TEST(ScopeLabels, HookReplacesTextAndNoTextKeepsTheAxisOwn)
{
    // The C locale gives '.' as the separator. It stays the default until a later test changes it.
    QLocale::setDefault(QLocale::c());
    TSLScopeModel scope;
    TSLAxis &x = scope.x_axis();
    // Without a hook, the axis writes the value itself.
    EXPECT_EQ(x.text_at(200, 100), "200");
    EXPECT_EQ(x.text_at(0.25, 0.05), "0.25");
    // Returning nullopt keeps the axis's own text, as -200 shows. 200 becomes 200 * 50 / 1000 =
    // 10.0.
    x.OnCustomLabel = [](double v) -> std::optional<QString> {
        if (v < 0)
            return std::nullopt;
        return QString::number(v * 50 / 1000, 'f', 1); // samples to milliseconds
    };
    EXPECT_EQ(x.text_at(200, 100), "10.0");
    EXPECT_EQ(x.text_at(-200, 100), "-200");
}

// Every language writes the labels with digits 0-9 and '-' in front; only the decimal
// separator is the language's.
TEST(ScopeLabels, OwnLabelsAreDigits0To9WithTheUsersSeparator)
{
    TSLScopeModel scope;
    // The default locale is saved so that it can be restored after the loop for later tests.
    const QLocale saved;
    const struct
    {
        QLocale locale;
        const char *separator;
    } cases[] = {
        {QLocale::c(), "."},
        {QLocale(QLocale::German, QLocale::Germany), ","},
        {QLocale(QLocale::Arabic, QLocale::Egypt), "\u066b"},
        {QLocale(QLocale::Persian, QLocale::Iran), "\u066b"},
        {QLocale(QLocale::Burmese, QLocale::Myanmar), "."},
        {QLocale(QLocale::Chakma, QLocale::Bangladesh), "."},
    };
    for (const auto &c : cases) {
        QLocale::setDefault(c.locale);
        SCOPED_TRACE(c.locale.name().toStdString());
        const QString separator = QString::fromUtf8(c.separator);
        EXPECT_EQ(scope.y_axis().text_at(-500, 100), "-500");
        EXPECT_EQ(scope.y_axis().text_at(12000, 2000), "12000"); // no group separator
        EXPECT_EQ(scope.y_axis().text_at(-0.25, 0.05), "-0" + separator + "25");
        // Without a spacing argument, a small value is written in exponent form with a two-digit
        // exponent.
        EXPECT_EQ(scope.y_axis().text_at(1.5e-7), "1" + separator + "5e-07");
    }
    QLocale::setDefault(saved);
}

TEST(ScopeLabels, TicksStepOneTwoFive)
{
    TSLScopeModel scope;
    scope.x_axis().set_min_auto(false);
    scope.x_axis().set_max_auto(false);
    // On the default 0..1024 with six ticks asked, 1024 / 6 is about 171 and the step becomes 200.
    // On -0.3..0.3 with four, 0.15 becomes 0.2.
    EXPECT_EQ(scope.x_axis().ticks(6), (std::vector<double>{0, 200, 400, 600, 800, 1000}));
    scope.x_axis().zoom_to(-0.3, 0.3);
    EXPECT_EQ(scope.x_axis().ticks(4), (std::vector<double>{-0.2, 0, 0.2}));
}

TEST(ScopeLabels, EqualIntervalTicksSpanTheShownRange)
{
    TSLScopeModel scope;
    TSLAxis &x = scope.x_axis();
    x.set_min_auto(false);
    x.set_max_auto(false);
    x.set_min(3.7);
    x.set_max(13.2);
    // Five equal intervals over 3.7..13.2 give a step of 9.5 / 5 = 1.9 and six ticks. The last
    // tick is exactly the maximum.
    x.set_tick_intervals(5);
    const std::vector<double> t = x.ticks(20); // the count asked for plays no part
    ASSERT_EQ(t.size(), 6u);
    for (int i = 0; i <= 5; ++i)
        EXPECT_NEAR(t[i], 3.7 + i * 1.9, 1e-12) << i;
    EXPECT_EQ(t.back(), 13.2);
    EXPECT_NEAR(x.tick_spacing(20), 1.9, 1e-12);

    x.zoom_to(5, 6); // the zoomed range is the shown one
    EXPECT_EQ(x.ticks(3).front(), 5);
    EXPECT_EQ(x.ticks(3).back(), 6);

    x.set_tick_intervals(0); // round values again
    // With the zoom undone, the range is 3.7..13.2 again and the round step of 1 gives 4 to 13.
    x.zoom_off_click();
    EXPECT_EQ(x.ticks(10), (std::vector<double>{4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
    EXPECT_EQ(x.tick_spacing(10), 1);
}

TEST(ScopeCursors, UpToTenWithTheirSettings)
{
    TSLScopeModel scope;
    // The count check below shows max_cursors is 10. The eleventh add returns nullptr instead of
    // throwing.
    for (int i = 0; i < TSLScopeModel::max_cursors; ++i)
        ASSERT_NE(scope.add_cursor(), nullptr);
    EXPECT_EQ(scope.add_cursor(), nullptr);
    EXPECT_EQ(scope.cursor_count(), 10);

    TSLCursor &c = scope.cursor(1);
    c.set_name("Cursor 2");
    c.set_kind(TSLCursorKind::Both);
    c.set_color(0x00B899);
    c.set_visible(false);
    c.set_position({100, 1});
    // Setting only x keeps the y from set_position, so the position becomes (7, 1).
    c.set_x(7);
    EXPECT_EQ(c.name(), "Cursor 2");
    EXPECT_EQ(c.kind(), TSLCursorKind::Both);
    EXPECT_EQ(c.color(), TColor(0x00B899));
    EXPECT_FALSE(c.visible());
    EXPECT_EQ(c.position(), QPointF(7, 1));
    EXPECT_THROW(scope.cursor(10), std::out_of_range);
}

TEST(ScopeLook, SetColorsSetsTheWholeScheme)
{
    TSLScopeModel scope;
    // The first colour goes to the plot itself and the second to the title, hit label, zoom frame
    // and every axis part. The trail colours stay clGreen.
    scope.set_colors(rgb_color(51, 51, 51), rgb_color(102, 102, 102));
    const TSLPlotLook &look = scope.look();
    const TColor col2 = rgb_color(102, 102, 102);
    EXPECT_EQ(look.color, rgb_color(51, 51, 51));
    EXPECT_EQ(look.title.color, col2);
    EXPECT_EQ(look.hit_label_color, col2);
    EXPECT_EQ(look.zoom_color, col2);
    EXPECT_TRUE(look.hit_point_channel_color);
    EXPECT_EQ(look.trail_color, clGreen);
    EXPECT_EQ(look.trail_font_color, clGreen);
    for (const TSLAxis *axis : {&scope.x_axis(), &scope.y_axis()}) {
        const TSLAxisLook &a = axis->look();
        EXPECT_EQ(a.axis_color, col2);
        EXPECT_EQ(a.number_color, col2);
        EXPECT_EQ(a.label_color, col2);
        EXPECT_EQ(a.grid_color, col2);
        EXPECT_EQ(a.zero_line_color, col2);
    }
}

TEST(ScopeLook, EveryChangeReachesTheListener)
{
    TSLScopeModel scope;
    int changes = 0;
    // The six notifications come from add_channel, add_y_point, add_cursor, set_x, set_caption and
    // change_look, one each.
    scope.set_change_listener([&] { ++changes; });
    TSLChannel &ch = scope.add_channel();
    ch.add_y_point(1);
    scope.add_cursor()->set_x(3);
    scope.y_axis().set_caption("Frequency [kHz]");
    scope.change_look([](TSLPlotLook &look) { look.title.visible = false; });
    EXPECT_EQ(changes, 6);
}
