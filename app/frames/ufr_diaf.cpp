/*
 * Builds the diagram frame and keeps its scope's channels, cursors and Y range in step with the
 * header controls. The constructor docks the header, switch, range editor and scope, gives the
 * scope its base layout, and routes both range edits and the autoscale switch to evp_diachange.
 * init must follow the owner's settings load: it sets captions and plain fonts, hides the
 * channels, calls reset_it to bring the scope to dia_count channels and cursors, then applies the
 * stored range. All state lives in the scope model reached through ui.
 */
#include "ufr_diaf.h"

#include "dock_layout.h"
#include "owner_list.h"
#include "pixel_fonts.h"
#include "plain_font.h"

namespace {

// What the layout holds of the scope besides its widget: one channel and two hidden cursors.
void lay_out_scope(TSLScopeModel &m)
{
    m.add_channel();
    for (TColor color : {clAqua, TColor(0x00B899)}) {
        TSLCursor *cursor = m.add_cursor();
        cursor->set_color(color);
        cursor->set_visible(false);
    }
    m.change_look([](TSLPlotLook &look) {
        look.color = 0x333333;
        look.border_color = 0x7F7F7F;
        look.title.text = QStringLiteral("scope");
        look.title.color = 0x7F7F7F;
        look.hit_point_color = clLime;
        look.hit_label_color = clWhite;
    });
    m.y_axis().set_zoom_spans(1e-7, 1e8);
    for (TSLAxis *axis : {&m.x_axis(), &m.y_axis()}) {
        axis->set_precision(3);
        axis->change_look([](TSLAxisLook &look) {
            look.axis_color = 0x666666;
            look.grid_color = 0x666666;
            look.zero_line_color = clSilver;
        });
    }
    m.y_axis().change_look([](TSLAxisLook &look) { look.size = 55; });
    m.x_axis().change_look([](TSLAxisLook &look) { look.size = 45; });
}

} // namespace

Tfr_diaf::Tfr_diaf(QWidget *parent) : QWidget(parent)
{
    ui.setupUi(this);
    fonts_in_pixels(this);
    dock(ui.p_dia, alClient);
    dock(ui.cp_dia, alTop);
    dock(ui.Scope, alClient);
    dock(ui.cb_auto, alLeft);
    dock(ui.evp_minmax, alLeft);
    lay_out_scope(ui.Scope->model());

    // Both range edits and the switch share one handler, which ignores its sender and rereads all
    // three controls.
    ui.evp_minmax->value1changed = [this](QObject *sender) { evp_diachange(sender); };
    ui.evp_minmax->value2changed = [this](QObject *sender) { evp_diachange(sender); };
    ui.cb_auto->OnClick = [this](QObject *sender) { evp_diachange(sender); };
    record_owned_components(this);
}

void Tfr_diaf::init(const QString &title)
{
    ui.cp_dia->set_headercaption(title);
    ui.cp_dia->setFont(plain_font(ui.cp_dia->font()));
    ui.cp_dia->set_headerfont(plain_font(ui.cp_dia->headerfont()));
    ui.cb_auto->setFont(plain_font(ui.cb_auto->font()));

    TSLScopeModel &m = ui.Scope->model();
    m.change_look([&title](TSLPlotLook &look) {
        look.title.text = title;
        look.title.visible = false;
    });
    for (int i = 0; i < m.channel_count(); ++i)
        m.channel(i).set_visible(false);

    // The frame paints no background of its own, so it shows its parent's colour.
    ui.p_dia->setAlign(alClient);
    dock(ui.Scope, alClient);

    reset_it();
    // Applies the range just loaded from settings, as a control change would.
    evp_diachange(this);
}

void Tfr_diaf::reset_it()
{
    TSLScopeModel &m = ui.Scope->model();
    // Deleting from the front leaves the last existing channel as channel 0; with three channels,
    // indexes 0 and 1 go, then nine are added to reach ten.
    while (m.channel_count() > 1)
        m.delete_channel(0);
    while (m.channel_count() < dia_count)
        m.add_channel();
    for (int i = 0; i < dia_count; ++i) {
        TSLChannel &channel = m.channel(i);
        channel.set_color(dia_colors[i]);
        channel.set_visible(false);
        channel.set_line_width(linewidth);
        channel.set_points_visible(false);
        channel.set_point_size(1);
    }

    // Cursors are only added, never removed or recoloured: with the layout's two, i runs 2 to 9
    // and picks cursor_colors[2] to cursor_colors[9].
    while (m.cursor_count() < dia_count) {
        const int i = m.cursor_count();
        TSLCursor *cursor = m.add_cursor();
        cursor->set_color(cursor_colors[i]);
        cursor->set_visible(false);
    }
    // Only cursors 0 and 1 are placed; the loop above ensures both exist, since dia_count is ten.
    const auto place = [&m](int i, const QString &name, QPointF at) {
        TSLCursor &cursor = m.cursor(i);
        cursor.set_name(name);
        cursor.set_kind(TSLCursorKind::Both);
        cursor.set_position(at);
    };
    place(0, QStringLiteral("Cursor 1"), {0, -1});
    place(1, QStringLiteral("Cursor 2"), {100, 1});
}

void Tfr_diaf::set_linewidth(int lw)
{
    TSLScopeModel &m = ui.Scope->model();
    // Covers every current channel, not just dia_count of them, and leaves the static linewidth
    // for the next reset_it.
    for (int i = 0; i < m.channel_count(); ++i)
        m.channel(i).set_line_width(lw);
}

void Tfr_diaf::set_colors(TColor col1, TColor col2)
{
    ui.Scope->model().set_colors(col1, col2);
    // The trails and their text take trail_color, not col1 or col2.
    ui.Scope->model().change_look([](TSLPlotLook &look) {
        look.trail_color = trail_color;
        look.trail_font_color = trail_color;
    });
}

void Tfr_diaf::evp_diachange(QObject *)
{
    TSLAxis &y = ui.Scope->model().y_axis();
    if (ui.cb_auto->isChecked())
        y.zoom_off_click();
    else
        y.zoom_to(ui.evp_minmax->val1(), ui.evp_minmax->val2());
}
