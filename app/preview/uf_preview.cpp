/*
 * Runs the print preview as a loop around one Tf_Preview window. preview_loop points print_source
 * at the picture and makes the window, then keeps building the page and showing the window modally
 * until preview_repeat is 0. The refresh, orientation and printer set-up buttons set
 * preview_repeat to 1 and close the window, so the next pass rebuilds the page; margin edits
 * instead rebuild it in place. Failed builds are counted in preview_failures, and after more than
 * ten in a row the error panel asks how to go on. A scope guard deletes the window and clears
 * print_source when preview_loop returns or throws.
 */
#include "uf_preview.h"

#include "dock_layout.h"
#include "preview_icons.h"
#include "qt_page_printer.h"
#include "qu_omess.h"
#include "qu_oreg.h"
#include "rounding.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QImageWriter>
#include <QKeyEvent>
#include <QLabel>
#include <QPrintDialog>
#include <QSaveFile>
#include <QScrollBar>
#include <QStatusBar>
#include <cmath>
#include <memory>
#include <stdexcept>

o_about oabout_menu;
Tf_Preview *preview_window = nullptr;
const QImage *print_source = nullptr;
int preview_repeat = 0;
int preview_failures = 0;
std::function<void(Tf_Preview &)> preview_modal_wait;
std::function<bool(QWidget *)> preview_printer_setup;

namespace {

// Lines are separated by \r. preview_loop may show this text with a failed save's file name
// appended.
const QString error_panel_text =
    QStringLiteral("\rPlease, retry it again\r(maybe decrease printing resolution (dpi) can "
                   "help)\ror cancel action\r");
// chosen_filter in btnsaveClick reports the index in this list: 0 for JPEG, 1 for bitmaps.
const QStringList save_filters = {QStringLiteral("JPEG-Grafikdatei (*.jpg)"),
                                  QStringLiteral("Bitmaps (*.bmp)")};

// Image format by extension, case ignored; empty for any other extension.
QByteArray format_of(const QString &file)
{
    // suffix is the part after the last dot. "a.JPG" gives "jpg" and so JPEG, while a name without
    // a dot gives an empty suffix and an empty format.
    const QString ext = QFileInfo(file).suffix().toLower();
    if (ext == QLatin1String("bmp"))
        return "BMP";
    if (ext == QLatin1String("png"))
        return "PNG";
    if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg"))
        return "JPEG";
    return {};
}

// Writes the picture through a temporary file; false when that failed.
bool write_image(const QImage &image, const QString &file, const char *format)
{
    // QSaveFile writes to a temporary file and only replaces the target on commit, so an existing
    // file stays as it was when writing fails; cancelWriting discards the temporary file.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    QImageWriter writer(&out, format);
    if (!writer.write(image)) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

// The file dialog asked about replacing the name as typed, not about one with an extension
// appended: that one is asked about here. False when the user keeps the file there.
bool may_replace(const QString &file)
{
    // Short-circuit: the user is asked only when the file already exists.
    return !QFileInfo::exists(file) ||
           omessage_tool::ask_yes_no(
               file + QStringLiteral(" already exists.\rDo you want to replace it?"));
}

bool run_printer_setup(QWidget *parent)
{
    if (preview_printer_setup)
        return preview_printer_setup(parent);
    // Only a qt_page_printer gets the system dialog. Any other printer returns false as if
    // cancelled, so btnPrintsetupClick leaves the orientation buttons as they are.
    auto *printer = dynamic_cast<qt_page_printer *>(&current_printer());
    if (!printer)
        return false;
    QPrintDialog dialog(&printer->printer(), parent);
    // The dialog edits the QPrinter it is given; only Accepted counts as confirmed.
    return dialog.exec() == QDialog::Accepted;
}

} // namespace

Tf_Preview::Tf_Preview(QWidget *parent) : TFautoform(parent)
{
    ui.setupUi(this);
    dock(ui.ToolBar1, alTop);
    dock(ui.StatusBar1, alBottom);
    dock(ui.cp_buttons, alBottom);

    const std::pair<QToolButton *, preview_glyph> buttons[] = {
        {ui.btnPrint, preview_glyph::print},      {ui.btnsave, preview_glyph::save},
        {ui.btnPrintsetup, preview_glyph::setup}, {ui.btnZoomIn, preview_glyph::zoom_in},
        {ui.btnZoomOut, preview_glyph::zoom_out}, {ui.btnFirst, preview_glyph::first},
        {ui.btnPrev, preview_glyph::previous},    {ui.btnNext, preview_glyph::next},
        {ui.btnLast, preview_glyph::last},        {ui.btnrefresh, preview_glyph::refresh},
        {ui.btnClose, preview_glyph::close}};
    // Each button gets its drawn icon, with the caption under it and a flat look until hovered.
    for (const auto &[button, glyph] : buttons) {
        button->setIcon(preview_icon(glyph));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setAutoRaise(true);
    }
    // Panel 0 shows the failure count or the page, panel 1 the zoom, and panel 2 the printer and
    // paper. Only panel 2 stretches (factor 1), and panel 1 keeps the default alignment.
    constexpr std::array<int, 3> panel_widths = {20, 110, 50};
    for (int i = 0; i < 3; ++i) {
        status_panels[i] = new QLabel(ui.StatusBar1);
        status_panels[i]->setMinimumWidth(panel_widths[i]);
        if (i != 1)
            status_panels[i]->setAlignment(Qt::AlignCenter);
        ui.StatusBar1->addWidget(status_panels[i], i == 2 ? 1 : 0);
    }

    connect(ui.btnPrint, &QToolButton::clicked, this, &Tf_Preview::BtnPrintClick);
    connect(ui.btnsave, &QToolButton::clicked, this, &Tf_Preview::btnsaveClick);
    connect(ui.btnPrintsetup, &QToolButton::clicked, this, &Tf_Preview::btnPrintsetupClick);
    connect(ui.btnZoomIn, &QToolButton::clicked, this, &Tf_Preview::btnZoomInClick);
    connect(ui.btnZoomOut, &QToolButton::clicked, this, &Tf_Preview::btnZoomOutClick);
    connect(ui.btnrefresh, &QToolButton::clicked, this, &Tf_Preview::btnrefreshClick);
    connect(ui.btnClose, &QToolButton::clicked, this, &Tf_Preview::BtnCloseClick);
    for (QToolButton *b : {ui.btnFirst, ui.btnPrev, ui.btnNext, ui.btnLast})
        connect(b, &QToolButton::clicked, this, [this, b] { btnFirstClick(b); });
    ui.rg_orie->OnClick = [this](QObject *) { rg_orieClick(); };
    ui.evp_border->value1changed = [this](QObject *) { evp_bordervaluechanged(); };
    ui.evp_border->value2changed = [this](QObject *) { evp_bordervaluechanged(); };
    ui.b_continue->OnClick = [this](QObject *) { b_continueClick(); };

    // The old creation order: the creation handler runs before the stored settings are
    // applied, so restoring them fires the handlers with the window ready.
    FormCreate();
    finish_create();
}

Tf_Preview::~Tf_Preview()
{
    // From here on evp_bordervaluechanged no longer builds the page.
    form_ready = false;
}

void Tf_Preview::FormCreate()
{
    // Keeps the margin handlers from building the page until Pages1 and the panels exist.
    form_ready = false;
    resize(800, 600);
    Pages1 = new TPages(this);
    Pages1->setObjectName(QStringLiteral("Pages1"));
    dock(Pages1, alClient);
    Pages1->OnPreviewPageChanged = [this](QObject *) { Pages1PreviewPageChanged(); };
    Pages1->OnZoomChanged = [this](QObject *, int zoom, TZoomStatus status) {
        Pages1ZoomChanged(zoom, status);
    };
    Pages1->viewport()->setCursor(magnifier_cursor());
    // The printer takes the orientation buttons' setting before the first build.
    set_printer_orientation();
    ui.cp_selection->set_headercaption(QStringLiteral("Printing Error !!!"));
    ui.cp_selection->hide();
    // error_text keeps the bare text, so preview_loop can append a file name on each round without
    // adding it up.
    error_text = error_panel_text;
    ui.l_error->setText(box_text(error_text));
    form_ready = true;
}

void Tf_Preview::showEvent(QShowEvent *event)
{
    TFautoform::showEvent(event);
    FormShow();
}

void Tf_Preview::FormShow()
{
    Pages1->setZoom(-2);
    // Next and Last are only enabled here; with one page they keep whatever state they had.
    if (Pages1->PageCount() > 1) {
        ui.btnNext->setEnabled(true);
        ui.btnLast->setEnabled(true);
    }
    status_panels[2]->setText(get_printer_name() + QStringLiteral("  -  ") + get_paper_size_name());
    // Only a shown error panel is placed: centred horizontally, with its middle at a third of the
    // window's height.
    if (ui.cp_selection->isVisibleTo(this))
        ui.cp_selection->move(width() / 2 - ui.cp_selection->width() / 2,
                              height() / 3 - ui.cp_selection->height() / 2);
    activateWindow();
}

void Tf_Preview::keyPressEvent(QKeyEvent *event)
{
    // Escape closes without touching preview_repeat, so preview_loop goes on by the value it
    // already holds.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    TFautoform::keyPressEvent(event);
}

void Tf_Preview::closeEvent(QCloseEvent *event)
{
    TFautoform::closeEvent(event);
    // closed is what ends show_preview_modal's local event loop.
    emit closed();
}

bool Tf_Preview::build_preview_page()
{
    try {
        // Every throw lands in the catch, which clears the page and disables printing.
        if (!print_source || print_source->isNull())
            throw std::runtime_error("no picture to print");
        Pages1->Clear();
        Pages1->setOrientation(current_printer().orientation());
        Pages1->BeginDoc();
        const QPoint paper = Pages1->PaperSize();
        // Margins that leave at least a millimetre of paper; the entries stay as typed.
        const int bx =
            std::min(round_to_int(ui.evp_border->val1()).value_or(0), (paper.x() - 1) / 2);
        const int by =
            std::min(round_to_int(ui.evp_border->val2()).value_or(0), (paper.y() - 1) / 2);
        int W = std::max(paper.x() - 2 * bx, 1);
        const int H = std::max(paper.y() - 2 * by, 1);
        // Checked before the width is divided by the height.
        if (print_source->width() <= 0 || print_source->height() <= 0)
            throw std::runtime_error("the picture has no area");
        const float a =
            static_cast<float>(print_source->width()) / static_cast<float>(print_source->height());
        // The height follows the width at the picture's aspect ratio; when it does not fit, the
        // height becomes H and the width shrinks instead. Example: space 190 by 100 and a 200 by
        // 400 picture give a = 0.5 and h = 380 > 100, so h = 100 and W = 50.
        int h = round_to_int(W / a).value_or(H);
        if (h > H) {
            h = H;
            W = trunc_to_int(H * a).value_or(1);
        }
        W = std::max(W, 1);
        h = std::max(h, 1);
        // Only a nonzero result from DrawBMP counts as drawn, and only then is Print enabled.
        const bool drawn =
            Pages1->DrawBMP(QRect(QPoint(bx, by), QPoint(bx + W, by + h)), *print_source) != 0;
        Pages1->EndDoc();
        status_panels[0]->setText(QString::number(preview_failures));
        ui.btnPrint->setEnabled(drawn);
        return drawn;
    } catch (...) {
        // Nothing half-built may be printed; saving the picture still works.
        Pages1->Clear();
        ui.btnPrint->setEnabled(false);
        return false;
    }
}

void Tf_Preview::update_page_buttons()
{
    // Pages count from 1; on a single page all four buttons are disabled.
    const int page = Pages1->Page();
    ui.btnFirst->setEnabled(page != 1);
    ui.btnPrev->setEnabled(page != 1);
    ui.btnNext->setEnabled(page != Pages1->PageCount());
    ui.btnLast->setEnabled(page != Pages1->PageCount());
}

void Tf_Preview::BtnPrintClick()
{
    page_printer &printer = current_printer();
    // When printing to a file, a PDF name is asked for first; cancelling returns with nothing
    // printed and the window still open.
    if (printer.prints_to_file()) {
        const QFileInfo last(printer.output_file());
        file_request request;
        request.kind = file_request::save_file;
        request.title = windowTitle();
        // Without an earlier output file the dialog opens in the home folder.
        request.folder = printer.output_file().isEmpty() ? QDir::homePath() : last.absolutePath();
        request.file_name = last.fileName();
        request.filters = {QStringLiteral("PDF (*.pdf)")};
        const std::optional<QString> chosen = omessage_tool::dialogs().file_dialog(request);
        if (!chosen)
            return;
        QString file = *chosen;
        // A name without a .pdf suffix (case ignored) gets one, for example "report" becomes
        // "report.pdf". The dialog did not ask about that new name, so may_replace asks.
        if (QFileInfo(file).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) != 0) {
            file += QStringLiteral(".pdf");
            if (!may_replace(file))
                return;
        }
        printer.set_output_file(file);
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::optional<QString> failure;
    try {
        // Prints page 1 only.
        Pages1->PrintPages(1, 1);
    } catch (const std::exception &e) {
        // A std::exception's message is added to the error box; any other exception leaves the
        // text empty, so only the generic lines show.
        failure = QString::fromUtf8(e.what());
    } catch (...) {
        failure = QString();
    }
    QApplication::restoreOverrideCursor();
    if (!failure)
        omessage_tool::ShowMessage(QStringLiteral("Image succesfull printed"));
    else
        omessage_tool::ShowMessage(QStringLiteral("error\rImage was not printed") +
                                   (failure->isEmpty() ? QString() : u'\r' + *failure));
    // The window closes after success and after failure alike; preview_repeat is left as it is.
    close();
}

void Tf_Preview::btnsaveClick()
{
    if (!print_source)
        return;
    int chosen_filter = 0;
    file_request request;
    request.kind = file_request::save_file;
    request.title = windowTitle();
    request.filters = save_filters;
    request.filter_index = 0;
    request.chosen_filter = &chosen_filter;
    const std::optional<QString> chosen = omessage_tool::dialogs().file_dialog(request);
    if (!chosen)
        return;
    QString name = *chosen;
    QByteArray format = format_of(name);
    // The typed extension decides the format, so "x.png" is saved as PNG. Only a missing or
    // unknown extension falls back to the chosen filter.
    if (format.isEmpty()) {
        const bool bitmap = chosen_filter == 1;
        name += bitmap ? QStringLiteral(".bmp") : QStringLiteral(".jpg");
        format = bitmap ? "BMP" : "JPEG";
        if (!may_replace(name))
            return;
    }
    // The target folder is created first; the picture is written as an RGB32 copy.
    const bool saved =
        QDir().mkpath(QFileInfo(name).absolutePath()) &&
        write_image(print_source->convertToFormat(QImage::Format_RGB32), name, format);
    // After a failed save the window stays open for another try.
    if (!saved) {
        omessage_tool::ShowMessage(QStringLiteral("Error saving \r") + name);
        return;
    }
    omessage_tool::ShowMessage(QStringLiteral("Image saved to \r") + name);
    close();
}

void Tf_Preview::set_printer_orientation()
{
    // Item 0 means portrait; any other index means landscape.
    current_printer().set_orientation(ui.rg_orie->ItemIndex() == 0 ? QPageLayout::Portrait
                                                                   : QPageLayout::Landscape);
}

void Tf_Preview::rg_orieClick()
{
    set_printer_orientation();
    // Closes the window with preview_repeat 1, so preview_loop rebuilds the page in the new
    // orientation.
    btnrefreshClick();
}

void Tf_Preview::btnPrintsetupClick()
{
    // The preview stays on screen under the printer dialog; the page is rebuilt afterwards,
    // confirmed or not.
    set_printer_orientation();
    // The printer starts from the buttons' orientation; only after a confirmed dialog do the
    // buttons follow what was chosen there.
    if (run_printer_setup(this))
        ui.rg_orie->setItemIndex(current_printer().orientation() == QPageLayout::Portrait ? 0 : 1);
    btnrefreshClick();
}

void Tf_Preview::btnZoomInClick()
{
    // ZoomIndex runs from 0 to 5 as an index into zoom_steps; Pages1ZoomChanged resets it from the
    // zoom actually in use.
    if (ZoomIndex < 5)
        Pages1->setZoom(zoom_steps[++ZoomIndex]);
}

void Tf_Preview::btnZoomOutClick()
{
    if (ZoomIndex > 0)
        Pages1->setZoom(zoom_steps[--ZoomIndex]);
}

void Tf_Preview::btnrefreshClick()
{
    // preview_loop sees the 1 after the window closes and builds the page again.
    preview_repeat = 1;
    close();
}

void Tf_Preview::BtnCloseClick()
{
    preview_repeat = 0;
    close();
}

void Tf_Preview::btnFirstClick(QObject *sender)
{
    // Updates are off so that the page change and the scroll reset repaint only once.
    Pages1->setUpdatesEnabled(false);
    // Any sender other than First, Prev and Next is taken as Last.
    if (sender == ui.btnFirst)
        Pages1->setPage(1);
    else if (sender == ui.btnPrev)
        Pages1->setPage(Pages1->Page() - 1);
    else if (sender == ui.btnNext)
        Pages1->setPage(Pages1->Page() + 1);
    else
        Pages1->setPage(Pages1->PageCount());
    Pages1->horizontalScrollBar()->setValue(0);
    Pages1->verticalScrollBar()->setValue(0);
    Pages1->setUpdatesEnabled(true);
    update_page_buttons();
}

void Tf_Preview::evp_bordervaluechanged()
{
    // Margin edits rebuild the page in place, without closing the window.
    if (form_ready)
        build_preview_page();
}

void Tf_Preview::b_continueClick()
{
    // Continue only closes once an option is chosen; otherwise it is unchecked again and the
    // window stays.
    if (ui.rg_selection->ItemIndex() < 0)
        ui.b_continue->setchecked(false);
    else
        close();
}

void Tf_Preview::Pages1PreviewPageChanged()
{
    status_panels[0]->setText(
        QStringLiteral("  Page %1 of %2").arg(Pages1->Page()).arg(Pages1->PageCount()));
    update_page_buttons();
}

void Tf_Preview::Pages1ZoomChanged(int Zoom, TZoomStatus ZoomStatus)
{
    // A zoom maps to the first step at or above it. Example: 60 gives index 2 (75), so the next
    // zoom-in goes to 100; anything above 150 gives 5.
    ZoomIndex = Zoom <= 25    ? 0
                : Zoom <= 50  ? 1
                : Zoom <= 75  ? 2
                : Zoom <= 100 ? 3
                : Zoom <= 150 ? 4
                              : 5;
    // Fit and width modes show a word; any other mode shows the percentage.
    status_panels[1]->setText(ZoomStatus == zsFit     ? QStringLiteral("Fit")
                              : ZoomStatus == zsWidth ? QStringLiteral("Width")
                                                      : QString::number(Zoom) + QLatin1Char('%'));
}

void show_preview_modal(const QRect &place)
{
    if (omessage_tool::dialogs_ended()) { // the program is ending: as if closed at once
        preview_repeat = 0;
        return;
    }
    // preview_window must exist here.
    Tf_Preview &w = *preview_window;
    // Moving and resizing are done on a shown window. It is then hidden, because Qt applies a
    // change of modality only when the window is shown again.
    w.show();
    w.move(place.topLeft());
    w.resize(place.size());
    w.hide();
    w.setWindowModality(Qt::ApplicationModal);
    w.show();
    // When set, the replaceable wait takes over from the local event loop.
    if (preview_modal_wait) {
        preview_modal_wait(w);
        return;
    }
    QEventLoop loop;
    QObject::connect(&w, &Tf_Preview::closed, &loop, &QEventLoop::quit);
    // A window that has already closed would never emit closed again, so the loop is not started
    // for it.
    if (w.isVisible())
        loop.exec();
}

namespace {

// Saves the picture that cannot be printed; the name of the file when that failed.
std::optional<QString> save_failed_picture()
{
    // The file sits in oreg.datapath under a fixed name and is overwritten on each save.
    const QString file = QDir(oreg.datapath).filePath(QStringLiteral("lastprinterror.bmp"));
    if (QDir().mkpath(oreg.datapath) && write_image(*print_source, file, "BMP"))
        return std::nullopt;
    return file;
}

} // namespace

void preview_loop(const QImage &bitmap)
{
    // The pointer is valid only while preview_loop runs; the guard below clears it.
    print_source = &bitmap;
    preview_failures = 0;
    // The guard's destructor runs on every return and every exception, so each call ends with no
    // window and no picture.
    struct window_end
    {
        ~window_end()
        {
            delete preview_window;
            preview_window = nullptr;
            print_source = nullptr;
        }
    } end;
    // A window is made only when none exists.
    if (!preview_window)
        preview_window = new Tf_Preview(nullptr);
    Tf_Preview &w = *preview_window;
    std::optional<QString> not_written;
    do {
        // The window's place is taken on each pass, so it reappears where the user left it.
        const QRect place(w.pos(), w.size());
        preview_repeat = 0;
        // The margin entries are raised to at least Pages1->rand, never lowered.
        if (w.ui.evp_border->val1() < w.Pages1->rand.x())
            w.ui.evp_border->setval1(w.Pages1->rand.x());
        if (w.ui.evp_border->val2() < w.Pages1->rand.y())
            w.ui.evp_border->setval2(w.Pages1->rand.y());
        w.hide();
        // A successful build resets the count and shows the window. A failed one sets
        // preview_repeat to 2, so the loop builds again without showing anything.
        if (w.build_preview_page()) {
            preview_failures = 0;
            show_preview_modal(place);
        } else {
            preview_repeat = 2;
            ++preview_failures;
        }
        // On the tenth failure in a row the picture is saved once; not_written keeps the file name
        // if that save failed.
        if (preview_failures == 10)
            not_written = save_failed_picture();
        // From the eleventh failure the count starts again. The error panel shows the text, with
        // the unwritten file's name when there is one, and stays modal with the toolbar hidden
        // until Continue closes it.
        if (preview_failures > 10) {
            preview_failures = 0;
            w.ui.l_error->setText(box_text(not_written ? w.error_text + QStringLiteral("\r") +
                                                             *not_written +
                                                             QStringLiteral(" was not written\r")
                                                       : w.error_text));
            w.ui.cp_selection->show();
            w.ui.cp_selection->raise();
            w.ui.ToolBar1->hide();
            w.ui.b_continue->setchecked(false);
            show_preview_modal(place);
            w.ui.cp_selection->hide();
            w.ui.ToolBar1->show();
            w.repaint();
            w.hide();
            // Option 0 shows the preview once more, and option 1 ends the loop. With any other
            // index preview_repeat keeps its value and the loop builds again.
            if (w.ui.rg_selection->ItemIndex() == 0)
                show_preview_modal(place);
            else if (w.ui.rg_selection->ItemIndex() == 1)
                preview_repeat = 0;
        }
    } while (preview_repeat != 0);
}

void print_bitmap(const QImage &bitmap)
{
    // Printing always goes through the preview loop.
    preview_loop(bitmap);
}
