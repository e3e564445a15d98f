#pragma once

#include "page_canvas.h"

#include <QSize>
#include <variant>
#include <vector>

// A page as the engine's own recording of canvas calls, in page pixels. Replaying it into a
// canvas repeats the calls; stretching is up to the canvas (see page_canvas::page).
namespace page_cmd {
struct font
{
    page_font value;
};
struct pen
{
    page_pen value;
};
struct brush
{
    QColor color;
};
struct word_spacing
{
    int extra;
    int blanks;
};
struct text
{
    QPoint at;
    QString s;
    QRect clip;
};
struct line
{
    QPoint from;
    QPoint to;
};
struct polygon
{
    QPolygon points;
};
struct rectangle
{
    QRect rect;
};
struct image
{
    QRect target;
    QImage picture;
};
} // namespace page_cmd

using page_command = std::variant<page_cmd::font, page_cmd::pen, page_cmd::brush,
                                  page_cmd::word_spacing, page_cmd::text, page_cmd::line,
                                  page_cmd::polygon, page_cmd::rectangle, page_cmd::image>;

struct page_record
{
    QSize sheet;
    std::vector<page_command> commands;

    // Whether anything visible was drawn (settings alone do not count).
    bool has_drawing() const;
};

void replay(const page_record &record, page_canvas &canvas);

// Appends to a record; another page drawn 1:1 is copied in, shifted to its place.
class recording_canvas : public page_canvas
{
public:
    explicit recording_canvas(page_record &record) : target(record) {}

    void set_font(const page_font &font) override;
    void set_pen(const page_pen &pen) override;
    void set_brush(QColor color) override;
    void set_word_spacing(int extra, int blanks) override;
    void text(int x, int y, const QString &s, const QRect &clip) override;
    void line(QPoint from, QPoint to) override;
    void polygon(const QPolygon &points) override;
    void rectangle(const QRect &rect) override;
    void image(const QRect &target_rect, const QImage &picture) override;
    void page(const QRect &target_rect, const page_record &record) override;

private:
    page_record &target;
    // Built in place: copying a finished command trips a false uninitialised-use warning.
    template <class Command> void add(Command command)
    {
        target.commands.emplace_back(std::in_place_type<Command>, std::move(command));
    }
};
