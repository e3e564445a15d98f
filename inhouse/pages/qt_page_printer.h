#pragma once

#include "page_printer.h"

#include <QPainter>
#include <QPrinter>
#include <memory>
#include <optional>

class painter_canvas;

// A QPrinter behind the printer interface. A PDF job writes to a temporary file beside the
// chosen one and saves it under the chosen name when the job ends, so a failed job leaves no
// partial file.
class qt_page_printer : public page_printer
{
public:
    enum choice
    {
        system_default, // the system's default printer, else the PDF printer
        pdf_only
    };
    explicit qt_page_printer(choice which = system_default);
    ~qt_page_printer() override;

    bool installed() const override { return true; }
    QString name() const override;
    printer_geometry geometry() override;
    QPageLayout::Orientation orientation() const override;
    void set_orientation(QPageLayout::Orientation orientation) override;
    int screen_ppi() const override;

    page_canvas &begin_job(const QString &title) override;
    void new_page() override;
    void end_job() override;
    void abort_job() override;

    bool prints_to_file() const override;
    QString output_file() const override { return target_file; }
    void set_output_file(const QString &file) override { target_file = file; }

    // For the printer setup dialog.
    QPrinter &printer() { return *qprinter; }

private:
    std::unique_ptr<QPrinter> qprinter;
    QString target_file;
    QString part_file;
    std::unique_ptr<QPainter> painter;
    std::unique_ptr<painter_canvas> canvas;
    bool finish_painter(); // false when the job could not be finished
};
