#pragma once

#include "slaxis.h"

#include <functional>
#include <optional>

enum class TSLZoomKind
{
    ZoomTo,     // from code
    RubberBand, // dragged by the user
    ZoomOff,    // back to the base range
};

struct TSLTitle
{
    QString text;
    bool visible = true;
    QFont font;
    TColor color = 0x7F7F7F;

    bool operator==(const TSLTitle &) const = default;
};

// What a plot looks like besides its axes.
struct TSLPlotLook
{
    TColor color = 0x333333;        // background
    TColor border_color = 0x7F7F7F; // dotted frame of the data view
    TSLTitle title;
    TColor zoom_color = clWhite; // rubber band
    TColor hit_point_color = clLime;
    bool hit_point_channel_color = false; // the hit point takes its channel's colour
    QFont hit_label_font;
    TColor hit_label_color = clWhite;
    TColor trail_color = clGreen;
    TColor trail_font_color = clGreen;

    bool operator==(const TSLPlotLook &) const = default;
};

// What a scope and a waterfall share: two axes, their look, zooming and its event.
class TSLPlotModel
{
public:
    using ZoomChanged = std::function<void(TSLZoomKind kind, double x_min, double x_max,
                                           double y_min, double y_max)>;

    virtual ~TSLPlotModel() = default;
    TSLPlotModel(const TSLPlotModel &) = delete;
    TSLPlotModel &operator=(const TSLPlotModel &) = delete;

    TSLAxis &x_axis() { return x_axis_; }
    const TSLAxis &x_axis() const { return x_axis_; }
    TSLAxis &y_axis() { return y_axis_; }
    const TSLAxis &y_axis() const { return y_axis_; }

    const TSLPlotLook &look() const { return look_; }
    template <typename Edit> void change_look(Edit &&edit)
    {
        edit(look_);
        changed();
    }

    // The two-colour scheme of a diagram: background col1; title, hit-point label, rubber band
    // and everything of both axes col2; the hit point takes its channel's colour; trails green.
    void set_colors(TColor col1, TColor col2);

    // Both axes at once, one zoom event.
    bool zoom_to(TSLRange x, TSLRange y, TSLZoomKind kind = TSLZoomKind::ZoomTo);
    // Both axes back to their base ranges, one zoom event; no zoom-off click.
    void zoom_off();

    ZoomChanged OnZoomChanged;

    // Where an axis's data lie (in data coordinates), for its automatic ends; none without data.
    virtual std::optional<TSLRange> data_extent(const TSLAxis &axis) const = 0;

    // The view's repaint request; one listener.
    void set_change_listener(std::function<void()> listener) { listener_ = std::move(listener); }

protected:
    TSLPlotModel(TSLRange x, TSLRange y);
    // Every change of what is shown ends here.
    virtual void changed();

private:
    friend class TSLAxis;
    void fire_zoom_changed(TSLZoomKind kind);

    TSLAxis x_axis_;
    TSLAxis y_axis_;
    TSLPlotLook look_;
    std::function<void()> listener_;
};
