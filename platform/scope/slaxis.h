#pragma once

#include "tcolor.h"

#include <QFont>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class TSLPlotModel;

// A closed interval of axis values (or of data, where a function says so).
struct TSLRange
{
    double min = 0;
    double max = 0;

    double span() const { return max - min; }
    bool operator==(const TSLRange &) const = default;
};

// How an axis is drawn.
struct TSLAxisLook
{
    TColor axis_color = 0x666666;
    TColor number_color = 0x666666;
    TColor label_color = 0x666666;
    TColor grid_color = 0x666666;
    TColor zero_line_color = clSilver;
    QFont number_font;
    QFont label_font;
    bool grid_visible = true; // dotted
    bool zero_line_visible = true;
    int size = 45; // width of a Y axis, height of an X axis, in pixels

    bool operator==(const TSLAxisLook &) const = default;
};

// One axis of a plot: a base range whose ends are fixed or follow the data, an optional zoom
// over it, number labels that a hook may replace, and the zoom-off button's event.
//
// Data coordinates become axis values through the maximum's data value: when it is set, the
// data value D stands at the axis value max, so value = data * max / D (a time course keeps
// sample numbers as data and shows seconds). Without it, values are the data.
class TSLAxis
{
public:
    // Replaces the label at an axis value; no text keeps the axis's own label.
    using CustomLabel = std::function<std::optional<QString>(double value)>;

    TSLAxis(TSLPlotModel &owner, double min, double max);
    TSLAxis(const TSLAxis &) = delete;
    TSLAxis &operator=(const TSLAxis &) = delete;

    double min() const { return min_; }
    void set_min(double value);
    bool min_auto() const { return min_auto_; }
    void set_min_auto(bool on);
    double max() const { return max_; }
    void set_max(double value);
    bool max_auto() const { return max_auto_; }
    void set_max_auto(bool on);
    // NaN: no data value (values are data).
    double max_data_value() const { return max_data_value_; }
    void set_max_data_value(double data);

    double value_of(double data) const;
    double data_of(double value) const;

    // The range shown when not zoomed: fixed ends as set, automatic ends from the data.
    TSLRange base_range() const;
    // The range shown.
    TSLRange range() const;

    bool zoomed() const { return zoom_.has_value(); }
    // Shows lo .. hi (swapped when reversed, widened or narrowed to the zoom span limits) and
    // fires the plot's zoom event. Non-finite ends change nothing: false.
    bool zoom_to(double lo, double hi);
    // The axis's zoom-off button, pressed by the user or from code: back to the base range,
    // the plot's zoom event, then OnZoomOffClick.
    void zoom_off_click();

    double zoom_min_span() const { return zoom_min_span_; }
    double zoom_max_span() const { return zoom_max_span_; }
    void set_zoom_spans(double min_span, double max_span);

    int precision() const { return precision_; }
    void set_precision(int digits);

    QString caption() const { return caption_; }
    void set_caption(const QString &text);

    const TSLAxisLook &look() const { return look_; }
    template <typename Edit> void change_look(Edit &&edit)
    {
        edit(look_);
        notify();
    }

    // Ticks at n equal intervals of the shown range, both ends included, in place of round
    // values; 0 for round values.
    int tick_intervals() const { return tick_intervals_; }
    void set_tick_intervals(int n);

    // Tick values inside range(): at most max_count of them on a 1-2-5 step, or the ends of the
    // equal intervals.
    std::vector<double> ticks(int max_count) const;
    // The distance between the values of ticks(max_count).
    double tick_spacing(int max_count) const;
    static double tick_step(TSLRange range, int max_count);
    // The label at an axis value: the hook's text, else the value with as many decimals as
    // the tick step needs (step 0: precision significant digits), written as every number of
    // the windows is (with_locale_separator).
    QString text_at(double value, double step = 0) const;

    CustomLabel OnCustomLabel;
    std::function<void()> OnZoomOffClick;

private:
    friend class TSLPlotModel;
    double scale() const;
    bool set_zoom(double lo, double hi);
    void notify();

    TSLPlotModel &owner_;
    double min_;
    double max_;
    bool min_auto_ = false;
    bool max_auto_ = false;
    double max_data_value_;
    std::optional<TSLRange> zoom_;
    double zoom_min_span_ = 1e-7;
    double zoom_max_span_ = 1e8;
    int precision_ = 3;
    int tick_intervals_ = 0;
    QString caption_;
    TSLAxisLook look_;
};
