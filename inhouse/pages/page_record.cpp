/*
 * Records canvas calls as a list of commands in a page_record and plays them back into another
 * canvas. Each recording_canvas call appends exactly one command, except page(). replay visits the
 * commands in recorded order and makes the matching call, so a font, pen, brush or word-spacing
 * command affects the drawings that follow it. page() does not nest a record: it copies the other
 * record's commands in, moved to the target's top-left, so every record stays one flat list.
 */
#include "page_record.h"

#include <type_traits>

namespace {

// Merges the lambdas into one visitor with all their call operators in scope, so std::visit picks
// the lambda matching the variant's alternative.
template <class... Ts> struct overloaded : Ts...
{
    using Ts::operator()...;
};

// Works on its by-value copy and returns it. Only commands that carry a position are moved;
// settings fall to the generic lambda unchanged. Example: text at (10, 5) shifted by (0, 300)
// comes back at (10, 305).
page_command shifted(page_command command, QPoint by)
{
    std::visit(overloaded{[by](page_cmd::text &c) {
                              c.at += by;
                              // A null clip means "not clipped", so it is left as it is rather
                              // than moved.
                              if (!c.clip.isNull())
                                  c.clip.translate(by);
                          },
                          [by](page_cmd::line &c) {
                              c.from += by;
                              c.to += by;
                          },
                          [by](page_cmd::polygon &c) { c.points.translate(by); },
                          [by](page_cmd::rectangle &c) { c.rect.translate(by); },
                          [by](page_cmd::image &c) { c.target.translate(by); }, [](auto &) {}},
               command);
    return command;
}

} // namespace

bool page_record::has_drawing() const
{
    // An empty record, or one holding only settings, gives false.
    for (const page_command &c : commands)
        if (std::holds_alternative<page_cmd::text>(c) ||
            std::holds_alternative<page_cmd::line>(c) ||
            std::holds_alternative<page_cmd::polygon>(c) ||
            std::holds_alternative<page_cmd::rectangle>(c) ||
            std::holds_alternative<page_cmd::image>(c))
            return true;
    return false;
}

void replay(const page_record &record, page_canvas &canvas)
{
    // There is no page case: nested pages were already flattened when they were recorded.
    for (const page_command &command : record.commands)
        std::visit(
            overloaded{
                [&](const page_cmd::font &c) { canvas.set_font(c.value); },
                [&](const page_cmd::pen &c) { canvas.set_pen(c.value); },
                [&](const page_cmd::brush &c) { canvas.set_brush(c.color); },
                [&](const page_cmd::word_spacing &c) {
                    canvas.set_word_spacing(c.extra, c.blanks);
                },
                [&](const page_cmd::text &c) { canvas.text(c.at.x(), c.at.y(), c.s, c.clip); },
                [&](const page_cmd::line &c) { canvas.line(c.from, c.to); },
                [&](const page_cmd::polygon &c) { canvas.polygon(c.points); },
                [&](const page_cmd::rectangle &c) { canvas.rectangle(c.rect); },
                [&](const page_cmd::image &c) { canvas.image(c.target, c.picture); },
            },
            command);
}

// The setters only append a command; nothing is applied until a replay.
void recording_canvas::set_font(const page_font &font)
{
    add(page_cmd::font{font});
}

void recording_canvas::set_pen(const page_pen &pen)
{
    add(page_cmd::pen{pen});
}

void recording_canvas::set_brush(QColor color)
{
    add(page_cmd::brush{color});
}

void recording_canvas::set_word_spacing(int extra, int blanks)
{
    add(page_cmd::word_spacing{extra, blanks});
}

void recording_canvas::text(int x, int y, const QString &s, const QRect &clip)
{
    add(page_cmd::text{QPoint(x, y), s, clip});
}

void recording_canvas::line(QPoint from, QPoint to)
{
    add(page_cmd::line{from, to});
}

void recording_canvas::polygon(const QPolygon &points)
{
    add(page_cmd::polygon{points});
}

void recording_canvas::rectangle(const QRect &rect)
{
    add(page_cmd::rectangle{rect});
}

void recording_canvas::image(const QRect &target_rect, const QImage &picture)
{
    add(page_cmd::image{target_rect, picture});
}

// Only the top-left of target_rect is used; its size and the nested record's sheet are not copied.
void recording_canvas::page(const QRect &target_rect, const page_record &record)
{
    // Only the engine's own groups come here, always 1:1.
    for (const page_command &c : record.commands)
        target.commands.push_back(shifted(c, target_rect.topLeft()));
}
