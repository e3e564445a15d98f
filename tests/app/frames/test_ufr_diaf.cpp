/*
 * Tests Tfr_diaf, the diagram frame with a collapsible header, an autoscale box, a min/max pair
 * and a scope. It checks the layout defaults, what init and reset_it do to the scope's channels
 * and cursors, and how line width and colours reach the model and the painted pixels. It also
 * checks how the autoscale box and the pair drive the y axis, and which settings section stores
 * each control. The DiagramFrame fixture records each OnZoomChanged call of the scope, so tests
 * can check the zoom kind and the y limits that each control change produced.
 */
#include "device_pixels.h"
#include "frame_host.h"
#include "owner_list.h"
#include "temp_settings.h"
#include "ufr_diaf.h"

#include <QFontInfo>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// One recorded zoom callback, keeping the kind and the y limits and dropping the other two values.
struct ZoomEvent
{
    TSLZoomKind kind;
    double y_min;
    double y_max;
};

class DiagramFrame : public ::testing::Test
{
protected:
    DiagramFrame()
    {
        frame.resize(480, 300);
        // The two unnamed doubles are ignored; only the last two, the y limits, are kept.
        scope().OnZoomChanged = [this](TSLZoomKind kind, double, double, double y_min,
                                       double y_max) {
            zooms.push_back({kind, y_min, y_max});
        };
    }
    TSLScopeModel &scope() { return frame.Scope()->model(); }
    Tevp &pair() { return *frame.ui.evp_minmax; }

    Tfr_diaf frame;
    std::vector<ZoomEvent> zooms;
};

} // namespace

TEST_F(DiagramFrame, LayoutOwnsItsControlsAndHoldsOneChannelAndTwoHiddenCursors)
{
    QStringList names;
    // owned_components returns the frame's components in layout order, which the expected list
    // fixes.
    for (QObject *c : owned_components(&frame))
        names << c->objectName();
    EXPECT_EQ(names, QStringList({"p_dia", "cp_dia", "cb_auto", "evp_minmax", "Scope"}));

    EXPECT_EQ(pair().valmin(), -2048);
    EXPECT_EQ(pair().valmax(), 2048);
    EXPECT_EQ(pair().val1(), -2048);
    EXPECT_EQ(pair().val2(), 2048);
    EXPECT_EQ(pair().increment(), 10);
    EXPECT_EQ(pair().val_anzstellen(), 0);
    EXPECT_EQ(pair().proz(), 15);
    EXPECT_FALSE(pair().cb_visible());
    EXPECT_EQ(pair().val1_col(), clWhite);
    EXPECT_EQ(frame.ui.cb_auto->text(), "Auto scale");
    EXPECT_EQ(frame.ui.cp_dia->height(), 50);
    EXPECT_EQ(frame.ui.cp_dia->headercolor(), clSilver);
    EXPECT_TRUE(frame.ui.cp_dia->Collapsedenabled());

    EXPECT_EQ(scope().channel_count(), 1);
    ASSERT_EQ(scope().cursor_count(), 2);
    EXPECT_EQ(scope().cursor(0).color(), clAqua);
    EXPECT_EQ(scope().cursor(1).color(), TColor(0x00B899));
    EXPECT_FALSE(scope().cursor(0).visible());
    EXPECT_EQ(scope().look().color, TColor(0x333333));
    EXPECT_EQ(scope().y_axis().look().size, 55);
    EXPECT_EQ(scope().x_axis().look().size, 45);
    // The y axis zoom span is bounded from 1e-7 to 1e8.
    EXPECT_EQ(scope().y_axis().zoom_min_span(), 1e-7);
    EXPECT_EQ(scope().y_axis().zoom_max_span(), 1e8);
}

TEST_F(DiagramFrame, InitGivesTenHiddenChannelsKeepingTheLayoutsLastOne)
{
    // Seven added channels plus the one from the layout make eight; changing the width of one and
    // the points of another makes the reset done by init visible.
    for (int i = 1; i < 8; ++i)
        scope().add_channel().set_name(QString("layout %1").arg(i));
    scope().channel(3).set_line_width(4);
    scope().channel(5).set_points_visible(true);
    ASSERT_TRUE(frame.ui.cp_dia->headerfont().bold()); // as laid out
    ASSERT_TRUE(frame.ui.cb_auto->font().bold());
    // linewidth is a static member shared by all frames, so it is restored right after init to
    // keep later tests unaffected.
    const int saved = Tfr_diaf::linewidth;
    Tfr_diaf::linewidth = 2;
    frame.init("Amplitude signal");
    Tfr_diaf::linewidth = saved;

    ASSERT_EQ(scope().channel_count(), dia_count);
    // init keeps the layout's last channel, "layout 7", as channel 0 and builds the rest up to
    // dia_count.
    EXPECT_EQ(scope().channel(0).name(), "layout 7");
    for (int i = 0; i < dia_count; ++i) {
        SCOPED_TRACE(i);
        const TSLChannel &channel = scope().channel(i);
        EXPECT_EQ(channel.color(), dia_colors[i]);
        EXPECT_FALSE(channel.visible());
        EXPECT_EQ(channel.line_width(), 2);
        EXPECT_FALSE(channel.points_visible());
        EXPECT_EQ(channel.point_size(), 1);
    }
    EXPECT_EQ(frame.ui.cp_dia->headercaption(), "Amplitude signal");
    EXPECT_EQ(scope().look().title.text, "Amplitude signal");
    EXPECT_FALSE(scope().look().title.visible);
    // init clears the bold fonts that the layout set.
    EXPECT_FALSE(frame.ui.cp_dia->headerfont().bold());
    EXPECT_FALSE(frame.ui.cb_auto->font().bold());
    EXPECT_EQ(align_of(frame.ui.p_dia), alClient);
    EXPECT_EQ(align_of(frame.Scope()), alClient);
}

TEST_F(DiagramFrame, InitGivesTenCursorsTheLayoutsKeepingTheirColours)
{
    frame.init("Amplitude spectrum");
    ASSERT_EQ(scope().cursor_count(), dia_count);
    EXPECT_EQ(scope().cursor(0).color(), clAqua);
    EXPECT_EQ(scope().cursor(1).color(), TColor(0x00B899));
    for (int i = 2; i < dia_count; ++i)
        EXPECT_EQ(scope().cursor(i).color(), cursor_colors[i]) << i;
    for (int i = 0; i < dia_count; ++i)
        EXPECT_FALSE(scope().cursor(i).visible()) << i;

    const struct
    {
        int index;
        QString name;
        QPointF at;
    } placed[] = {{0, "Cursor 1", {0, -1}}, {1, "Cursor 2", {100, 1}}};
    for (const auto &p : placed) {
        const TSLCursor &cursor = scope().cursor(p.index);
        EXPECT_EQ(cursor.name(), p.name);
        EXPECT_EQ(cursor.kind(), TSLCursorKind::Both);
        EXPECT_EQ(cursor.position(), p.at);
    }
}

TEST_F(DiagramFrame, ResetKeepsTheOwnersCursorsButHidesAndRecoloursChannels)
{
    frame.init("Frequency signal");
    scope().channel(1).set_visible(true);
    scope().channel(1).set_color(clBlack);
    scope().cursor(2).set_visible(true);
    scope().cursor(2).set_color(clRed);
    scope().cursor(2).set_name("fmax2");

    // reset_it restores each channel's visibility and colour, but leaves the cursors as the owner
    // set them.
    frame.reset_it();

    EXPECT_EQ(scope().channel_count(), dia_count);
    EXPECT_FALSE(scope().channel(1).visible());
    EXPECT_EQ(scope().channel(1).color(), dia_colors[1]);
    EXPECT_EQ(scope().cursor_count(), dia_count);
    EXPECT_TRUE(scope().cursor(2).visible());
    EXPECT_EQ(scope().cursor(2).color(), clRed);
    EXPECT_EQ(scope().cursor(2).name(), "fmax2");
}

TEST_F(DiagramFrame, LineWidthReachesEveryChannelButNotTheSharedWidth)
{
    frame.init("Amplitude spectrum");
    scope().channel(3).set_name("fft sagof");
    scope().channel(3).set_visible(true);
    scope().channel(3).set_line_width(2);

    // set_linewidth reaches every channel, including the named visible one, yet leaves the static
    // default at 1, which reset_it then applies again.
    frame.set_linewidth(3);

    for (int i = 0; i < dia_count; ++i)
        EXPECT_EQ(scope().channel(i).line_width(), 3) << i;
    EXPECT_EQ(Tfr_diaf::linewidth, 1);
    frame.reset_it(); // the shared width comes back
    EXPECT_EQ(scope().channel(3).line_width(), 1);
}

TEST_F(DiagramFrame, LineWidthIsPaintedAsSet)
{
    frame.init("Signal");
    TSLChannel &flat = scope().channel(0);
    flat.set_visible(true);
    flat.set_color(clRed);
    // A red horizontal line at y 0.5 spans x 0 to 1024; title, grid and zero lines are hidden so
    // that only the line can be red.
    flat.set_xy_data(std::vector<double>{0, 1024}, std::vector<double>{0.5, 0.5});
    scope().change_look([](TSLPlotLook &look) { look.title.visible = false; });
    for (TSLAxis *axis : {&scope().x_axis(), &scope().y_axis()})
        axis->change_look([](TSLAxisLook &look) {
            look.grid_visible = false;
            look.zero_line_visible = false;
        });
    // The pair is set to -1..1, so the line lies well inside the plot.
    pair().setval1(-1);
    pair().setval2(1);
    const auto red_rows = [&] {
        const QImage image = frame.Scope()->grab().toImage();
        const QRect plot = device_pixels(image, frame.Scope()->plot_rect());
        int rows = 0;
        // Scans only the plot's middle column, counting the rows painted pure red.
        for (int y = plot.top(), x = plot.center().x(); y <= plot.bottom(); ++y)
            rows += image.pixelColor(x, y) == QColor(Qt::red);
        return rows;
    };
    // lw widget pixels are lw × ratio device pixels; where that is not whole, the painter fills
    // the rows whose centres the line covers: the whole number just below it or just above.
    const qreal ratio = frame.Scope()->devicePixelRatioF();
    for (int lw : {1, 3, 5}) {
        SCOPED_TRACE(lw);
        frame.set_linewidth(lw);
        const int rows = red_rows();
        // Example: lw 3 at ratio 1.5 is 4.5 device pixels, so 4 or 5 rows pass.
        EXPECT_GE(rows, std::floor(lw * ratio));
        EXPECT_LE(rows, std::ceil(lw * ratio));
    }
}

TEST_F(DiagramFrame, ColoursPaintTheDataViewAndEveryAxisPart)
{
    frame.init("Amplitude signal");
    const TColor col1 = 0xFFFFFF;
    const TColor col2 = 0x000000;
    frame.set_colors(col1, col2);

    const TSLPlotLook &look = scope().look();
    EXPECT_EQ(look.color, col1);
    EXPECT_EQ(look.title.color, col2);
    EXPECT_EQ(look.hit_label_color, col2);
    EXPECT_TRUE(look.hit_point_channel_color);
    EXPECT_EQ(look.zoom_color, col2);
    EXPECT_EQ(look.trail_color, trail_color);
    EXPECT_EQ(look.trail_font_color, trail_color);
    for (const TSLAxis *axis : {&scope().x_axis(), &scope().y_axis()}) {
        const TSLAxisLook &a = axis->look();
        EXPECT_EQ(a.axis_color, col2);
        EXPECT_EQ(a.number_color, col2);
        EXPECT_EQ(a.label_color, col2);
        EXPECT_EQ(a.grid_color, col2);
        EXPECT_EQ(a.zero_line_color, col2);
    }

    // The data view (no text there: title hidden, cursors hidden) shows the new background
    // with the dotted grid in col2, and nothing of the layout's colours.
    const QImage image = frame.Scope()->grab().toImage();
    // The rectangle is inset by 2 widget pixels to keep the plot's border out of the count.
    const QRect plot = device_pixels(image, frame.Scope()->plot_rect().adjusted(2, 2, -2, -2));
    int background = 0, grid = 0, other = 0;
    for (int y = plot.top(); y <= plot.bottom(); ++y)
        for (int x = plot.left(); x <= plot.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            background += c == Qt::white;
            grid += c == Qt::black;
            other += c != Qt::white && c != Qt::black;
        }
    // The white background must fill more than three quarters of the view, and nothing but white
    // or black may appear.
    EXPECT_GT(background, plot.width() * plot.height() * 3 / 4);
    EXPECT_GT(grid, 0);
    EXPECT_EQ(other, 0);
}

TEST_F(DiagramFrame, UncheckedAutoscaleZoomsYToThePairAndFollowsIt)
{
    frame.ui.cb_auto->setChecked(false);
    frame.init("Amplitude signal");
    EXPECT_EQ(scope().y_axis().range(), (TSLRange{-2048, 2048}));

    zooms.clear();
    // Each pair change zooms the y axis to the pair's current values: raising val2 alone gives
    // -2048..1500.
    pair().setval2(1500);
    EXPECT_EQ(scope().y_axis().range(), (TSLRange{-2048, 1500}));
    pair().setval1(-300);
    EXPECT_EQ(scope().y_axis().range(), (TSLRange{-300, 1500}));
    // Two changes give two ZoomTo callbacks, the last with -300 and 1500.
    ASSERT_EQ(zooms.size(), 2u);
    EXPECT_EQ(zooms.back().kind, TSLZoomKind::ZoomTo);
    EXPECT_EQ(zooms.back().y_min, -300);
    EXPECT_EQ(zooms.back().y_max, 1500);
}

TEST_F(DiagramFrame, CheckedAutoscaleFollowsTheDataAndIgnoresThePair)
{
    frame.init("Frequency signal");
    TSLChannel &fmean = scope().channel(0);
    fmean.set_visible(true);
    fmean.set_y_data(std::vector<double>{-5, 2, 7});

    zooms.clear();
    // Checking the box sends one ZoomOff and fits the y axis to the data's minimum and maximum, -5
    // and 7, with no padding.
    frame.ui.cb_auto->setChecked(true);
    EXPECT_EQ(scope().y_axis().range(), (TSLRange{-5, 7}));
    ASSERT_EQ(zooms.size(), 1u);
    EXPECT_EQ(zooms[0].kind, TSLZoomKind::ZoomOff);

    // While autoscale is checked, the pair's values leave the range and the zoom unchanged.
    pair().setval1(-100);
    pair().setval2(100);
    EXPECT_EQ(scope().y_axis().range(), (TSLRange{-5, 7}));
    EXPECT_FALSE(scope().y_axis().zoomed());

    frame.ui.cb_auto->setChecked(false); // at once to the pair's current values
    EXPECT_EQ(scope().y_axis().range(), (TSLRange{-100, 100}));
}

TEST_F(DiagramFrame, AutoscalePressesTheYAxisZoomOffButton)
{
    int clicks = 0;
    // OnZoomOffClick counts the presses of the y axis zoom-off button.
    scope().y_axis().OnZoomOffClick = [&] { ++clicks; };
    frame.ui.cb_auto->setChecked(true);
    frame.init("Frequency signal");
    EXPECT_EQ(clicks, 2); // the box's click and init
}

using DiagramFrameSettings = TempSettings;

TEST_F(DiagramFrameSettings, ControlsLiveInTheFramesSectionAndComeBackBeforeInit)
{
    // Tf_host runs the overrides before the stored settings are loaded, so they set the pair's
    // ±2000 bounds that loading then keeps.
    const auto overrides = [](Tf_host &w) {
        Tevp &pair = *w.fr_dia1->ui.evp_minmax;
        pair.setvalmin(-2000);
        pair.setvalmax(2000);
        pair.setval1(-2000);
        pair.setval2(2000);
    };
    {
        // The first host writes its settings when it goes out of scope; the second host reads them
        // back.
        Tf_host w(overrides);
        EXPECT_EQ(w.fr_dia1->Scope()->model().y_axis().range(), (TSLRange{-2000, 2000}));
        w.fr_dia1->ui.cb_auto->setChecked(false);
        w.fr_dia1->ui.evp_minmax->setval1(-500);
        w.fr_dia1->ui.evp_minmax->setval2(700);
        w.fr_dia1->ui.cp_dia->set_Collapsed(true);
    }
    // The keys lie in the frame's own section, in this order; f_main has no cb_auto_checked of its
    // own.
    const TQmeminifile ini = stored();
    EXPECT_EQ(ini.ReadSection("fr_dia1"),
              QStringList({"cp_dia_collapsed", "cb_auto_checked", "evp_minmax_1", "evp_minmax_2",
                           "evp_minmaxchecked"}));
    EXPECT_FALSE(ini.ReadSection("f_main").contains("cb_auto_checked"));
    // 0 is only the fallback of ReadFloat; the stored -500 must come back.
    EXPECT_EQ(ini.ReadFloat("fr_dia1", "evp_minmax_1", 0), -500);

    Tf_host again(overrides);
    Tfr_diaf &f = *again.fr_dia1;
    EXPECT_TRUE(f.ui.cp_dia->Collapsed());
    EXPECT_FALSE(f.ui.cb_auto->isChecked());
    EXPECT_EQ(f.ui.evp_minmax->val1(), -500);
    EXPECT_EQ(f.ui.evp_minmax->val2(), 700);
    // valmin is not among the stored keys, so the override stays while the stored val1 and val2
    // are restored.
    EXPECT_EQ(f.ui.evp_minmax->valmin(), -2000); // the owner's override stands
    // With autoscale unchecked on loading, the y axis follows the restored pair.
    EXPECT_EQ(f.Scope()->model().y_axis().range(), (TSLRange{-500, 700}));
}

TEST_F(DiagramFrameSettings, AControlTheWindowMovesIntoTheHeaderStaysInTheWindowsSection)
{
    Tcb *cb_datai = nullptr;
    {
        Tf_host w([&cb_datai](Tf_host &host) {
            // The box is created with the host window as owner, inside the overrides.
            cb_datai = new Tcb(&host);
            cb_datai->setObjectName("cb_datai");
        });
        // It is moved into the frame's header as parent, yet its owner stays the window.
        cb_datai->setParent(w.fr_dia1->ui.cp_dia);
        dock(cb_datai, alRight);
        cb_datai->setChecked(true);
        EXPECT_EQ(owner_of(cb_datai), &w);
    }
    const TQmeminifile ini = stored();
    // The key is stored under the owner's section, f_main, not under the section of the frame that
    // holds it.
    EXPECT_TRUE(ini.ReadBool("f_main", "cb_datai_checked", false));
    EXPECT_FALSE(ini.ReadSection("fr_dia1").contains("cb_datai_checked"));
}
