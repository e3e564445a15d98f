#pragma once

#include <QPageLayout>
#include <QPoint>
#include <QSize>
#include <QString>
#include <memory>

class page_canvas;

// A printer's device geometry, in its device pixels.
struct printer_geometry
{
    int ppi_x = 0;
    int ppi_y = 0;
    QSize sheet;   // the whole sheet
    QPoint offset; // unprintable offset of the printable area from the sheet's corner
};

// The printer the pages go to. Tests put their own in place (set_current_printer).
class page_printer
{
public:
    virtual ~page_printer() = default;

    virtual bool installed() const = 0;
    virtual QString name() const = 0;
    // Throws when the printer cannot be asked.
    virtual printer_geometry geometry() = 0;
    virtual QPageLayout::Orientation orientation() const = 0;
    virtual void set_orientation(QPageLayout::Orientation orientation) = 0;
    // The screen's pixels per inch, for pages measured on screen and for the preview.
    virtual int screen_ppi() const = 0;

    // A print job: begin_job gives the canvas of the first page, whose origin is the sheet's
    // corner. An error while sending: abort_job, which leaves nothing behind.
    virtual page_canvas &begin_job(const QString &title) = 0;
    virtual void new_page() = 0;
    virtual void end_job() = 0;
    virtual void abort_job() = 0;

    // A printer that writes a file (the PDF printer) needs the file's name before a job.
    virtual bool prints_to_file() const { return false; }
    virtual QString output_file() const { return {}; }
    virtual void set_output_file(const QString &) {}
};

// The system's default printer, else a PDF printer named "PDF file" at 600 dpi.
page_printer &current_printer();
// Replaces the current printer (nullptr: the system's again). The printer must outlive its use.
void set_current_printer(page_printer *printer);

// The current printer's name.
QString get_printer_name();
// The current printer's paper, "A4 (210 x 297mm)" and the like; "" when it cannot be asked.
QString get_paper_size_name();
