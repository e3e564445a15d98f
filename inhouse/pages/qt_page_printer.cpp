/*
 * Puts a QPrinter behind the printer interface. The constructor picks the system's default printer
 * or, failing that, a 600 dpi A4 PDF printer. geometry reports the sheet and the unprintable
 * border in printer pixels. begin_job opens a QPainter and hands out a painter_canvas; new_page
 * starts each further page; end_job closes the painter and, for PDF, copies the temporary part
 * file over the chosen file; abort_job discards everything. current_printer returns an injected
 * printer if there is one, else a single static instance.
 */
#include "qt_page_printer.h"

#include "painter_canvas.h"
#include "rounding.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPrinterInfo>
#include <QSaveFile>
#include <QScreen>
#include <QTemporaryFile>
#include <stdexcept>

namespace {

const QString pdf_printer_name = QStringLiteral("PDF file");

} // namespace

qt_page_printer::qt_page_printer(choice which)
{
    // pdf_only gets a null QPrinterInfo on purpose, so it takes the PDF branch just like a system
    // without a default printer.
    const QPrinterInfo system =
        which == system_default ? QPrinterInfo::defaultPrinter() : QPrinterInfo();
    if (!system.isNull()) {
        qprinter = std::make_unique<QPrinter>(system, QPrinter::HighResolution);
    } else {
        qprinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
        qprinter->setOutputFormat(QPrinter::PdfFormat);
        qprinter->setResolution(600);
        qprinter->setPrinterName(QString());
        qprinter->setPageSize(QPageSize(QPageSize::A4));
    }
    qprinter->setFullPage(true); // origin at the sheet's corner
}

qt_page_printer::~qt_page_printer()
{
    // A job still running here is aborted, so that the painter is ended and the part file is
    // deleted.
    if (painter)
        abort_job();
}

bool qt_page_printer::prints_to_file() const
{
    return qprinter->outputFormat() == QPrinter::PdfFormat;
}

QString qt_page_printer::name() const
{
    return prints_to_file() ? pdf_printer_name : qprinter->printerName();
}

printer_geometry qt_page_printer::geometry()
{
    const int resolution = qprinter->resolution();
    if (resolution <= 0 || !qprinter->isValid())
        throw std::runtime_error("the printer cannot be asked for its resolution");
    QPageLayout layout = qprinter->pageLayout();
    printer_geometry g;
    g.ppi_x = g.ppi_y = resolution;
    g.sheet = layout.fullRectPixels(resolution).size();
    // With the margins set to their minimum, marginsPixels gives the unprintable border; its left
    // and top become the offset of the printable area on the sheet.
    layout.setMargins(layout.minimumMargins());
    const QMargins minimum = layout.marginsPixels(resolution);
    g.offset = QPoint(minimum.left(), minimum.top());
    if (g.sheet.isEmpty())
        throw std::runtime_error("the printer reports no paper size");
    return g;
}

QPageLayout::Orientation qt_page_printer::orientation() const
{
    return qprinter->pageLayout().orientation();
}

void qt_page_printer::set_orientation(QPageLayout::Orientation orientation)
{
    qprinter->setPageOrientation(orientation);
}

int qt_page_printer::screen_ppi() const
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Uses 96 when there is no screen or when the rounding yields no value.
    return screen ? round_to_int(screen->logicalDotsPerInchY()).value_or(96) : 96;
}

page_canvas &qt_page_printer::begin_job(const QString &title)
{
    // painter is set only between begin_job and end_job or abort_job, so it marks a running job.
    if (painter)
        throw std::logic_error("a print job is already running");
    qprinter->setDocName(title);
    if (prints_to_file()) {
        if (target_file.isEmpty())
            throw std::runtime_error("no file chosen for the PDF printer");
        const QString folder = QFileInfo(target_file).absolutePath();
        if (!QFileInfo(folder).isDir())
            throw std::runtime_error(
                ("The folder " + QDir::toNativeSeparators(folder) + " does not exist")
                    .toStdString());
        // The part file lies in the target's own folder, hidden by its leading dot. Auto-removal
        // is off so that it outlives this QTemporaryFile and the printer can reopen it by name.
        QTemporaryFile part(folder + QStringLiteral("/.print-XXXXXX.part"));
        part.setAutoRemove(false);
        if (!part.open())
            throw std::runtime_error(
                ("cannot write into the folder of " + target_file).toStdString());
        part_file = part.fileName();
        qprinter->setOutputFileName(part_file);
    }
    painter = std::make_unique<QPainter>();
    // On failure, every step of the set-up is undone, so a later begin_job can start cleanly.
    if (!painter->begin(qprinter.get())) {
        painter.reset();
        if (!part_file.isEmpty())
            QFile::remove(part_file);
        part_file.clear();
        throw std::runtime_error("the printer cannot start the job");
    }
    canvas = std::make_unique<painter_canvas>(*painter);
    return *canvas;
}

void qt_page_printer::new_page()
{
    if (!qprinter->newPage())
        throw std::runtime_error("the printer cannot start a new page");
}

bool qt_page_printer::finish_painter()
{
    canvas.reset();
    // A missing or inactive painter counts as ended, and end() is called only on an active one.
    // The canvas is reset first because it holds a reference to the painter.
    const bool ended = !painter || !painter->isActive() || painter->end();
    painter.reset();
    return ended;
}

void qt_page_printer::end_job()
{
    if (!finish_painter())
        throw std::runtime_error("the printer could not finish the job");
    if (part_file.isEmpty())
        return;
    // part_file is cleared before the copy, so the job state is empty even when the copy fails;
    // the part itself is removed in either case.
    const QString part = std::exchange(part_file, QString());
    // The temporary part is its owner's alone; the save file gives the PDF the mode of the file
    // it replaces (or of a new file) and replaces it in one rename.
    QFile written(part);
    QSaveFile target(target_file);
    const bool saved = written.open(QIODevice::ReadOnly) && target.open(QIODevice::WriteOnly) &&
                       target.write(written.readAll()) == written.size() && target.commit();
    written.remove();
    if (!saved)
        throw std::runtime_error(("cannot write " + target_file).toStdString());
}

void qt_page_printer::abort_job()
{
    // The abort happens before the painter is ended, so ending it closes a cancelled job rather
    // than a finished one.
    qprinter->abort();
    finish_painter();
    if (!part_file.isEmpty())
        QFile::remove(std::exchange(part_file, QString()));
}

namespace {

page_printer *injected = nullptr;

} // namespace

page_printer &current_printer()
{
    if (injected)
        return *injected;
    // The static is built on first use, and only if nothing is injected by then.
    static qt_page_printer system;
    return system;
}

void set_current_printer(page_printer *printer)
{
    // Passing null returns to the static printer. The caller keeps ownership and must keep the
    // printer alive while it is injected.
    injected = printer;
}

QString get_printer_name()
{
    return current_printer().name().left(256);
}
