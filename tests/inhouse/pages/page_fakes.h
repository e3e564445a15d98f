#pragma once

#include "page_canvas.h"
#include "page_printer.h"
#include "page_record.h"
#include "pages.h"
#include "painter_canvas.h"

#include <QApplication>
#include <QPainter>
#include <memory>
#include <stdexcept>
#include <variant>
#include <vector>

// Text measured without fonts: every character `advance` pixels wide, every line `height` high.
// A paragraph that never ends measures without end and fills the memory page by page: after
// `measures_left` measurements the metrics throw, so such a fault fails its test at once.
class fixed_metrics : public page_metrics
{
public:
    fixed_metrics(int advance_px, int height_px) : advance(advance_px), height(height_px) {}
    int text_width(const page_font &, const QString &s) override
    {
        count_measure();
        return advance * static_cast<int>(s.size());
    }
    int fit_count(const page_font &, const QString &s, int width) override
    {
        count_measure();
        if (fail)
            throw std::runtime_error("text measurement failed");
        return std::clamp(width / advance, 0, static_cast<int>(s.size()));
    }
    int line_height(const page_font &) override { return height; }

    int advance;
    int height;
    bool fail = false;
    int measures_left = 100000;

private:
    void count_measure()
    {
        if (--measures_left < 0)
            throw std::length_error("text measured without end");
    }
};

// A printer that records what it is sent. Its default: 600 dpi, A4, 6 mm unprintable offsets.
class recording_printer : public page_printer
{
public:
    struct sent_page
    {
        QRect target;
        const page_record *record;
    };
    struct job
    {
        QString title;
        QPageLayout::Orientation orientation;
        std::vector<sent_page> pages;
        bool ended = false;
        bool aborted = false;
    };

    bool installed() const override { return present; }
    QString name() const override { return printer_name; }
    printer_geometry geometry() override
    {
        if (geometry_fails)
            throw std::runtime_error("printer does not answer");
        printer_geometry g = geo;
        if (wanted == QPageLayout::Landscape)
            g.sheet.transpose();
        return g;
    }
    QPageLayout::Orientation orientation() const override
    {
        if (orientation_fails)
            throw std::runtime_error("printer does not answer");
        return wanted;
    }
    void set_orientation(QPageLayout::Orientation o) override { wanted = o; }
    int screen_ppi() const override { return screen; }

    page_canvas &begin_job(const QString &title) override
    {
        if (job_fails)
            throw std::runtime_error("printer offline");
        jobs.push_back({title, wanted, {}});
        return sheet_canvas;
    }
    void new_page() override
    {
        if (static_cast<int>(jobs.back().pages.size()) == fail_after_pages)
            throw std::runtime_error("paper jam");
    }
    void end_job() override { jobs.back().ended = true; }
    void abort_job() override { jobs.back().aborted = true; }

    bool present = true;
    bool geometry_fails = false;
    bool orientation_fails = false;
    bool job_fails = false;
    QString printer_name = QStringLiteral("Recorder");
    printer_geometry geo{600, 600, QSize(4961, 7016), QPoint(142, 142)};
    QPageLayout::Orientation wanted = QPageLayout::Portrait;
    int screen = 96;
    int fail_after_pages = -1; // new_page throws once this many pages were sent
    std::vector<job> jobs;

private:
    struct job_canvas : page_canvas
    {
        recording_printer &owner;
        explicit job_canvas(recording_printer &o) : owner(o) {}
        void set_font(const page_font &) override {}
        void set_pen(const page_pen &) override {}
        void set_brush(QColor) override {}
        void set_word_spacing(int, int) override {}
        void text(int, int, const QString &, const QRect &) override {}
        void line(QPoint, QPoint) override {}
        void polygon(const QPolygon &) override {}
        void rectangle(const QRect &) override {}
        void image(const QRect &, const QImage &) override {}
        void page(const QRect &target, const page_record &record) override
        {
            owner.jobs.back().pages.push_back({target, &record});
        }
    } sheet_canvas{*this};
};

// Puts a printer in place for one test.
struct printer_scope
{
    explicit printer_scope(page_printer &printer) { set_current_printer(&printer); }
    ~printer_scope() { set_current_printer(nullptr); }
};

// The texts of a page in order, with their positions.
struct placed_text
{
    QPoint at;
    QString s;
    QRect clip;
};
inline std::vector<placed_text> texts_of(const page_record &page)
{
    std::vector<placed_text> out;
    for (const page_command &c : page.commands)
        if (const auto *t = std::get_if<page_cmd::text>(&c))
            out.push_back({t->at, t->s, t->clip});
    return out;
}

template <class Command> std::vector<Command> commands_of(const page_record &page)
{
    std::vector<Command> out;
    for (const page_command &c : page.commands)
        if (const auto *t = std::get_if<Command>(&c))
            out.push_back(*t);
    return out;
}

// The part `area` of a page (page pixels), painted on white as a printer would.
inline QImage painted(const page_record &page, const QRect &area)
{
    QImage image(area.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(-area.topLeft());
    painter_canvas canvas(painter);
    replay(page, canvas);
    return image;
}

// The smallest rectangle around the pixels of an image that are not white.
inline QRect inked(const QImage &image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                box |= QRect(x, y, 1, 1);
    return box;
}
