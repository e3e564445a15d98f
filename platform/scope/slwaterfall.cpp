#include "slwaterfall.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

constexpr int bar_gap = 12;
constexpr int bar_width = 14;
constexpr int text_gap = 4;

int level_tick_count(const QRect &bar, const QFontMetrics &fm)
{
    // About one tick per two text lines of the bar, never fewer than 2; e.g. a 300-pixel bar with
    // 15-pixel lines gives 10.
    return std::max(2, bar.height() / (2 * fm.height()));
}

} // namespace

TSLWaterfall::TSLWaterfall(QWidget *parent)
    : TSLPlotView(std::make_unique<TSLWaterfallModel>(), parent)
{
}

void TSLWaterfall::paint_data(QPainter &painter, const TSLPixelMap &map)
{
    const TSLWaterfallModel &m = model();
    const int filled = m.column_count();
    const int lines = m.line_count();
    if (filled == 0 || lines == 0)
        return;
    const QRectF plot = map.plot();
    const double width = m.column_width();
    // The visible part, as column ages (0 = oldest) and lines, fractional at the edges.
    const double a0 = std::clamp(map.x_data(plot.left()) / width, 0.0, double(filled));
    const double a1 = std::clamp(map.x_data(plot.right()) / width, 0.0, double(filled));
    // Taking min and max keeps the order whichever way y pixels grow.
    const double l0 =
        std::clamp(std::min(map.y_data(plot.bottom()), map.y_data(plot.top())), 0.0, double(lines));
    const double l1 =
        std::clamp(std::max(map.y_data(plot.bottom()), map.y_data(plot.top())), 0.0, double(lines));
    // Negated comparisons also reject NaN bounds.
    if (!(a1 > a0) || !(l1 > l0))
        return;
    // Image row 0 holds the highest line, so the source rectangle below starts at row lines - l1.
    const double top = map.y_pixel(l1);
    const double bottom = map.y_pixel(l0);
    // Ages before `wrap` lie from the oldest slot to the ring's end, the rest from slot 0.
    const int oldest = m.oldest_slot();
    // E.g. 100 samples with oldest slot 70 give wrap 30: ages 0 to 30 read slots 70 to 100, and
    // ages from 30 on read slots from 0 on.
    const double wrap = m.samples() - oldest;
    // Draws ages from..to over the pixels they occupy, taking the same number of image columns
    // starting at first_slot; fractional edges are scaled by drawImage.
    const auto blit = [&](double from, double to, double first_slot) {
        const double left = map.x_pixel(from * width);
        const double right = map.x_pixel(to * width);
        painter.drawImage(QRectF(left, top, right - left, bottom - top), m.image(),
                          QRectF(first_slot, lines - l1, to - from, l1 - l0));
    };
    if (a0 < wrap)
        blit(a0, std::min(a1, wrap), oldest + a0);
    // The second piece starts at slot age - wrap; e.g. age 35 with wrap 30 reads slot 5.
    if (a1 > wrap)
        blit(std::max(a0, wrap), a1, std::max(a0, wrap) - wrap);
}

int TSLWaterfall::level_text_width() const
{
    const TSLAxis &levels = model().levels();
    const QFontMetrics fm(levels.look().number_font);
    const TSLRange r = levels.range();
    // Only the texts of the two range ends are measured, formatted with the step for ten ticks.
    const double step = TSLAxis::tick_step(r, 10);
    return std::max(fm.horizontalAdvance(levels.text_at(r.min, step)),
                    fm.horizontalAdvance(levels.text_at(r.max, step)));
}

int TSLWaterfall::right_margin() const
{
    if (!model().levels_visible())
        return 10;
    // Room for the gap, the bar, the gap to the labels, the widest end label and a 10-pixel edge,
    // in the order level_bar_rect places them.
    return bar_gap + bar_width + text_gap + level_text_width() + 10;
}

QRect TSLWaterfall::level_bar_rect() const
{
    if (!model().levels_visible())
        return {};
    const QRect plot = plot_rect();
    // Placed bar_gap pixels right of the data view's last pixel column and as tall as the data
    // view.
    return QRect(plot.right() + 1 + bar_gap, plot.top(), bar_width, plot.height());
}

void TSLWaterfall::paint_right(QPainter &painter, const QRect &)
{
    const QRect bar = level_bar_rect();
    if (bar.isEmpty())
        return;
    const TSLWaterfallModel &m = model();
    const auto &palette = level_palette(m.gray_scale());
    // A 1 by 256 gradient with the highest palette index on top, stretched over the bar by
    // drawImage.
    QImage scale(1, 256, QImage::Format_RGB32);
    for (int i = 0; i < 256; ++i)
        scale.setPixel(0, 255 - i, palette[i]);
    painter.drawImage(bar, scale);

    const TSLAxis &levels = m.levels();
    const TSLAxisLook &look = levels.look();
    painter.setPen(to_qcolor(look.axis_color));
    painter.setBrush(Qt::NoBrush);
    // Shrunk by one pixel so the one-pixel outline stays inside the bar.
    painter.drawRect(bar.adjusted(0, 0, -1, -1));
    const QFontMetrics fm(look.number_font);
    const int count = level_tick_count(bar, fm);
    const TSLRange r = levels.range();
    const double step = TSLAxis::tick_step(r, count);
    painter.setFont(look.number_font);
    for (double v : levels.ticks(count)) {
        // Maps a level linearly onto the bar, r.min to the bottom row and r.max to the top; e.g.
        // range 0 to 1000 on a bar from y 10 to 209 puts 500 at 109.5.
        const double y = bar.bottom() - (v - r.min) / r.span() * (bar.height() - 1);
        painter.setPen(to_qcolor(look.axis_color));
        painter.drawLine(QPointF(bar.right() + 1, y), QPointF(bar.right() + 3, y));
        painter.setPen(to_qcolor(look.number_color));
        painter.drawText(
            QRectF(bar.right() + 1 + text_gap, y - fm.height() / 2.0, width(), fm.height()),
            Qt::AlignLeft | Qt::AlignVCenter, levels.text_at(v, step));
    }
}

std::optional<TSLHit> TSLWaterfall::find_hit(QPointF pixel, const TSLPixelMap &map) const
{
    const TSLWaterfallModel &m = model();
    const double x = map.x_data(pixel.x());
    const double y = map.y_data(pixel.y());
    // Flooring gives whole cell indexes; anything outside the filled image, NaN included, fails
    // the check below and yields no hit.
    const double age = std::floor(x / m.column_width());
    const double line = std::floor(y);
    if (!(age >= 0 && age < m.column_count() && line >= 0 && line < m.line_count()))
        return std::nullopt;
    const float level = m.level(int(age), int(line));
    const TSLAxis &xa = m.x_axis();
    const TSLAxis &ya = m.y_axis();
    const QString text =
        QStringLiteral("%1; %2: %3")
            .arg(xa.text_at(xa.value_of(x)), ya.text_at(ya.value_of(y)), m.levels().text_at(level));
    // Unlike the scope, the hit stays at the mouse pixel, coloured with the level's palette
    // colour.
    return TSLHit{pixel, QColor::fromRgb(m.level_color(level)), text};
}
