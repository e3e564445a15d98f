/*
 * Keeps one axis's settings and turns them into the range shown, the tick values and their labels.
 * Each setter stores its value and reports through notify to the owning plot model. set_zoom only
 * stores the zoom, so zoom_to and the model's own zoom calls add the repaint and the zoom event.
 * base_range asks the owner for the data extent, converts it with value_of and opens an empty
 * result; range prefers the zoom. ticks and tick_spacing both work on range(), and text_at takes
 * that spacing to choose its decimals.
 */
#include "slaxis.h"

#include "numformat.h"
#include "slplot_model.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// An empty range cannot be drawn: open it around its fixed end, or both ways.
TSLRange opened(TSLRange r, bool keep_min, bool keep_max)
{
    if (r.max > r.min)
        return r;
    // Ten percent of a zero end would leave the range empty, so zero pads by 1. For example, a min
    // of 50 pads by 5.
    const double pad = r.min == 0 ? 1 : std::abs(r.min) * 0.1;
    if (keep_min && !keep_max)
        return {r.min, r.min + pad};
    if (keep_max && !keep_min)
        return {r.max - pad, r.max};
    return {r.min - pad, r.max + pad};
}

} // namespace

TSLAxis::TSLAxis(TSLPlotModel &owner, double min, double max)
    : owner_(owner), min_(min), max_(max), max_data_value_(std::numeric_limits<double>::quiet_NaN())
{
}

void TSLAxis::set_min(double value)
{
    // Non-finite input is dropped without a notify, so min_ stays finite.
    if (!std::isfinite(value))
        return;
    min_ = value;
    notify();
}

void TSLAxis::set_min_auto(bool on)
{
    min_auto_ = on;
    notify();
}

void TSLAxis::set_max(double value)
{
    if (!std::isfinite(value))
        return;
    max_ = value;
    notify();
}

void TSLAxis::set_max_auto(bool on)
{
    max_auto_ = on;
    notify();
}

void TSLAxis::set_max_data_value(double data)
{
    max_data_value_ = data;
    notify();
}

double TSLAxis::scale() const
{
    // NaN (the constructor's default) or zero means there is no data value, and a scale of 1 keeps
    // values equal to data. Example: max 10 with data value 500 gives scale 0.02, so data 250
    // shows as 5.
    if (!std::isfinite(max_data_value_) || max_data_value_ == 0)
        return 1;
    const double s = max_ / max_data_value_;
    // A max_ of 0 would give a zero scale, and data_of would then divide by it. Overflow to
    // infinity falls back to 1 in the same way.
    return std::isfinite(s) && s != 0 ? s : 1;
}

double TSLAxis::value_of(double data) const
{
    return data * scale();
}

double TSLAxis::data_of(double value) const
{
    return value / scale();
}

TSLRange TSLAxis::base_range() const
{
    const auto extent = owner_.data_extent(*this);
    TSLRange r{min_, max_};
    // The extent is in data coordinates, so it passes through value_of. Without an extent, the set
    // ends stay.
    if (extent && min_auto_)
        r.min = value_of(extent->min);
    if (extent && max_auto_)
        r.max = value_of(extent->max);
    // An automatic end can pass a fixed one, or a negative scale can reverse the extent.
    if (r.min > r.max)
        std::swap(r.min, r.max);
    // An automatic end with no data counts as fixed, so opened keeps it and pads the other end.
    const bool min_fixed = !min_auto_ || !extent;
    const bool max_fixed = !max_auto_ || !extent;
    return opened(r, min_fixed, max_fixed);
}

TSLRange TSLAxis::range() const
{
    return zoom_ ? *zoom_ : base_range();
}

bool TSLAxis::set_zoom(double lo, double hi)
{
    if (!std::isfinite(lo) || !std::isfinite(hi))
        return false;
    if (lo > hi)
        std::swap(lo, hi);
    // Halving before adding keeps lo + hi from overflowing near the largest doubles.
    const double centre = lo / 2 + hi / 2;
    // The span is clamped around the same centre. Example: lo 0 and hi 1e-9 give a span of 1e-7,
    // so the zoom is -4.95e-8 .. 5.05e-8.
    const double span = std::clamp(hi - lo, zoom_min_span_, zoom_max_span_);
    zoom_ = TSLRange{centre - span / 2, centre + span / 2};
    return true;
}

bool TSLAxis::zoom_to(double lo, double hi)
{
    if (!set_zoom(lo, hi))
        return false;
    // The repaint comes first, and the event then reads the new range through range().
    owner_.changed();
    owner_.fire_zoom_changed(TSLZoomKind::ZoomTo);
    return true;
}

void TSLAxis::zoom_off_click()
{
    zoom_.reset();
    owner_.changed();
    owner_.fire_zoom_changed(TSLZoomKind::ZoomOff);
    // The hook runs after the model's zoom event.
    if (OnZoomOffClick)
        OnZoomOffClick();
}

void TSLAxis::set_zoom_spans(double min_span, double max_span)
{
    // The negated comparisons also reject NaN, and an invalid pair changes neither span. The
    // current zoom is not re-clamped and nothing is notified.
    if (!(min_span > 0) || !(max_span >= min_span) || !std::isfinite(max_span))
        return;
    zoom_min_span_ = min_span;
    zoom_max_span_ = max_span;
}

void TSLAxis::set_precision(int digits)
{
    precision_ = std::clamp(digits, 1, 15);
    notify();
}

void TSLAxis::set_caption(const QString &text)
{
    caption_ = text;
    notify();
}

double TSLAxis::tick_step(TSLRange range, int max_count)
{
    const double span = range.span();
    if (!(span > 0) || !std::isfinite(span) || max_count < 1)
        return 0;
    // Example: span 10 and max_count 4 give raw 2.5, magnitude 1 and norm 2.5, so the factor is 5
    // and the step 5. The step is never below raw, so there are at most max_count intervals.
    const double raw = span / max_count;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    const double norm = raw / magnitude;
    const double factor = norm <= 1 ? 1 : norm <= 2 ? 2 : norm <= 5 ? 5 : 10;
    return factor * magnitude;
}

void TSLAxis::set_tick_intervals(int n)
{
    tick_intervals_ = std::max(0, n);
    notify();
}

double TSLAxis::tick_spacing(int max_count) const
{
    const TSLRange r = range();
    // Equal intervals give the exact span / n and ignore max_count.
    if (tick_intervals_ > 0)
        return r.span() / tick_intervals_;
    return tick_step(r, max_count);
}

std::vector<double> TSLAxis::ticks(int max_count) const
{
    const TSLRange r = range();
    std::vector<double> result;
    if (tick_intervals_ > 0) {
        for (int i = 0; i <= tick_intervals_; ++i)
            result.push_back(i == tick_intervals_ ? r.max : r.min + i * r.span() / tick_intervals_);
        return result;
    }
    const double step = tick_step(r, max_count);
    if (step <= 0)
        return result;
    // The tolerance keeps a tick that lies on r.min. Example: if r.min / step comes out as
    // 3.0000000000000004, ceil alone would skip to 4.
    const double first = std::ceil(r.min / step - 1e-9);
    // max_count + 1 is the most ticks a 1-2-5 step can fit. The break usually ends the loop at
    // r.max, with a small tolerance.
    for (int i = 0; i <= max_count + 1; ++i) {
        double v = (first + i) * step;
        if (v > r.max + step * 1e-9)
            break;
        if (std::abs(v) < step * 1e-9)
            v = 0; // no "-0"
        result.push_back(v);
    }
    return result;
}

QString TSLAxis::text_at(double value, double step) const
{
    // The hook is asked first, even for non-finite values. An empty optional falls through to the
    // axis's own label.
    if (OnCustomLabel) {
        if (auto text = OnCustomLabel(value))
            return *text;
    }
    if (!std::isfinite(value))
        return QStringLiteral("-");
    // Decimals come from the step: a step of 0.05 has log10 -1.3, which floors to -2, so 2
    // decimals; a step of 5 gives 0. The 1e-9 keeps a power of ten such as 0.001 whose logarithm
    // falls a hair below -3 from getting an extra decimal. Step 0, tiny steps and values of 1e7 or
    // more use 'g' with precision_.
    if (step >= 1e-4 && std::abs(value) < 1e7) {
        const int decimals = std::max(0, -static_cast<int>(std::floor(std::log10(step) + 1e-9)));
        return with_locale_separator(QString::number(value, 'f', decimals));
    }
    return with_locale_separator(QString::number(value, 'g', precision_));
}

void TSLAxis::notify()
{
    owner_.changed();
}
