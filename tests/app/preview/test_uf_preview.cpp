/*
 * Runs Tf_Preview through print_bitmap, with a recording printer and a scripted message service
 * installed for each test. preview_modal_wait is replaced by a hook that counts showings, waits
 * until the window is exposed and runs the next queued step, or closes the window when the queue
 * is empty. The tests cover placing the picture inside the margins, saving by extension or filter,
 * the zoom buttons, rebuilding on refresh, orientation and setup, and Esc. They also cover the
 * panel shown after a failed build, print outcomes, PDF output through qt_page_printer, and
 * building from stored margins while the window is created.
 */
#include "page_fakes.h"
#include "qt_page_printer.h"
#include "qu_omess.h"
#include "qu_oreg.h"
#include "temp_settings.h"
#include "test_output.h"
#include "uf_preview.h"
#include "ufr_diaf.h"

#include <QDir>
#include <QFile>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <gtest/gtest.h>

// The preview window run by preview_loop, each showing handled by a scripted step that acts
// with real input events and closes the window (or leaves it to the next step).

namespace {

QString preview_file(const char *name)
{
    return output_file(PREVIEW_OUTPUT_DIR, QString::fromUtf8(name));
}

// Returns an empty array when the file cannot be opened, so a missing file never matches an
// expected header.
QByteArray head_of(const QString &file, int n)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.read(n) : QByteArray();
}

int mm_to_px(double mm)
{
    // Converts at 600 dpi with 25.4 mm to the inch, rounding to the nearest pixel: 10 mm gives
    // 236.2, that is 236.
    return static_cast<int>(std::lrint(mm * 600 / 25.4));
}

QImage picture(int w, int h)
{
    // A solid-colour picture whose only relevant property is its size.
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(0x20, 0x60, 0xA0));
    return image;
}

} // namespace

class Preview : public TempSettings
{
protected:
    using step = std::function<void(Tf_Preview &)>;

    void SetUp() override
    {
        // Settings are redirected before anything else; the service's raw pointer is kept for
        // scripting and inspection while omessage_tool takes ownership of it.
        TempSettings::SetUp();
        auto s = std::make_unique<scripted_message_service>();
        messages = s.get();
        omessage_tool::set_dialogs(std::move(s));
        preview_modal_wait = [this](Tf_Preview &w) {
            ++showings;
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
            // With no step queued, closing the window ends that showing, so tests queue exactly
            // the steps they need.
            if (steps.empty()) {
                w.close();
                return;
            }
            const step next = steps.front();
            steps.pop_front();
            next(w);
        };
    }
    void TearDown() override
    {
        // The hooks are cleared before the settings are torn down, so later tests never call into
        // this fixture's lambdas.
        preview_modal_wait = nullptr;
        preview_printer_setup = nullptr;
        omessage_tool::set_dialogs(nullptr);
        TempSettings::TearDown();
    }
    // The picture's place on the page, in page pixels.
    static QRect image_target(const Tf_Preview &w)
    {
        // Returns an empty rectangle unless the first page holds exactly one image command.
        const auto images = commands_of<page_cmd::image>(*w.Pages1->pages().at(0));
        return images.size() == 1 ? images[0].target : QRect();
    }
    static void click(QWidget *button) { QTest::mouseClick(button, Qt::LeftButton); }

    recording_printer printer;
    // Declared after printer, so the scope is destroyed before the printer it refers to.
    std::unique_ptr<printer_scope> scope = std::make_unique<printer_scope>(printer);
    scripted_message_service *messages = nullptr;
    std::deque<step> steps;
    int showings = 0;
};

TEST_F(Preview, ThePictureFillsThePageInsideTheMarginsKeepingItsShape)
{
    struct row
    {
        QSize picture;
        int orientation; // item of rg_orie
        QSize borders;   // as stored
        QRect mm;        // left, top, right, bottom of the picture
        QSize borders_after;
        QSize sheet = QSize(4961, 7016); // portrait, page pixels at 600 dpi
    };
    // Example, first row: the portrait sheet of 4961 px is 210 mm; 10 mm margins leave 190 mm of
    // width, and the 2:1 picture is then 95 mm tall, spanning 10..200 by 10..105. In the second
    // row, the landscape page is 210 mm tall, so 190 mm of height makes the 1:4 picture 47.5 mm
    // wide, ending near 57 mm. The 2362 px sheets are 100 mm square.
    const std::vector<row> rows = {
        {{1000, 500}, 0, {10, 10}, QRect(QPoint(10, 10), QPoint(200, 105)), {10, 10}},
        {{500, 2000}, 1, {10, 10}, QRect(QPoint(10, 10), QPoint(57, 200)), {10, 10}},
        // Margins below the printer's offsets are raised to them.
        {{1000, 1000}, 0, {2, 3}, QRect(QPoint(6, 6), QPoint(204, 204)), {6, 6}},
        // Margins that leave no paper keep a millimetre of it; the entries stay.
        {{1000, 1000}, 0, {99, 99}, QRect(QPoint(99, 99), QPoint(111, 111)), {99, 99}},
        {{1000, 1000}, 0, {60, 99}, QRect(QPoint(49, 49), QPoint(51, 51)), {60, 99}, {2362, 2362}},
        {{3000, 1000}, 0, {60, 60}, QRect(QPoint(49, 49), QPoint(51, 50)), {60, 60}, {2362, 2362}},
    };
    for (const row &r : rows) {
        printer.geo.sheet = r.sheet;
        // The stored orientation and margins are written before each build, and the preview reads
        // them when it opens.
        write_ini(QString("[f_Preview]\nrg_orie=%1\nevp_border_1=%2\nevp_border_2=%3\n")
                      .arg(r.orientation)
                      .arg(r.borders.width())
                      .arg(r.borders.height())
                      .toUtf8());
        QRect target;
        QSize borders;
        // The step runs inside print_bitmap, before target and borders leave scope, so capturing
        // them by reference holds.
        steps.push_back([&](Tf_Preview &w) {
            target = image_target(w);
            borders = QSize(w.ui.evp_border->rval1(), w.ui.evp_border->rval2());
            w.close();
        });
        const QImage source = picture(r.picture.width(), r.picture.height());
        print_bitmap(source);
        const QPoint top_left(mm_to_px(r.mm.left()), mm_to_px(r.mm.top()));
        const QPoint bottom_right(mm_to_px(r.mm.right()), mm_to_px(r.mm.bottom()));
        EXPECT_EQ(target, QRect(top_left, QSize(bottom_right.x() - top_left.x(),
                                                bottom_right.y() - top_left.y())))
            << r.picture.width();
        EXPECT_EQ(borders, r.borders_after) << r.picture.width();
        // The printer is asked for the stored orientation.
        EXPECT_EQ(printer.wanted, r.orientation ? QPageLayout::Landscape : QPageLayout::Portrait);
        // After the loop the global preview window pointer is cleared again.
        EXPECT_EQ(preview_window, nullptr);
    }
}

TEST_F(Preview, SavingWritesByExtensionOrAppendsTheChosenFiltersOne)
{
    QTemporaryDir folder;
    struct row
    {
        QString typed;
        int filter;
        QString written;
        QByteArray magic;
    };
    // A name without a known extension gets the chosen filter's extension (0 for JPEG, 1 for
    // bitmap); known extensions are kept whatever their case; "scan 12.03" has an unknown suffix
    // and gets one appended; missing subfolders are created.
    const std::vector<row> rows = {
        {"pic", 1, "pic.bmp", "BM"},
        {"pic", 0, "pic.jpg", "\xFF\xD8\xFF"},
        {"upper.PNG", 1, "upper.PNG", "\x89PNG"},
        {"photo.jpeg", 1, "photo.jpeg", "\xFF\xD8\xFF"},
        {"shot.Bmp", 0, "shot.Bmp", "BM"},
        {"scan 12.03", 0, "scan 12.03.jpg", "\xFF\xD8\xFF"},
        {"new/sub/pic", 1, "new/sub/pic.bmp", "BM"},
    };
    const QImage source = picture(64, 32);
    for (const row &r : rows) {
        // Each queued file answer is taken by the save dialog of the next click.
        messages->answer_file(folder.filePath(r.typed), r.filter);
        steps.push_back([](Tf_Preview &w) { click(w.ui.btnsave); });
        print_bitmap(source);
        const QString file = folder.filePath(r.written);
        // The file's leading bytes must match the format's signature, so the extension really
        // selects the writer.
        EXPECT_EQ(head_of(file, r.magic.size()), r.magic) << r.typed.toStdString();
        ASSERT_FALSE(messages->boxes.empty());
        EXPECT_EQ(messages->boxes.back().text, "Image saved to \r" + file);
        EXPECT_EQ(QImage(file).size(), source.size());
    }
    EXPECT_EQ(messages->file_requests.back().filters,
              QStringList({"JPEG-Grafikdatei (*.jpg)", "Bitmaps (*.bmp)"}));
    // Each save closed the preview, so there is one showing per row.
    EXPECT_EQ(showings, static_cast<int>(rows.size())); // each save closed the preview
}

TEST_F(Preview, SavingAsksBeforeReplacingAFileItNamedItselfAndReportsFailures)
{
    QTemporaryDir folder;
    QFile existing(folder.filePath("old.jpg"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("keep");
    existing.close();
    QFile blocker(folder.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    // Replies are queued in order: an existing name declined, a path under a regular file, which
    // cannot be written, and a cancelled dialog.
    messages->answer_file(folder.filePath("old"), 0);
    messages->answer(mrNo);
    messages->answer_file(folder.filePath("file/x.bmp"), 1);
    messages->cancel_file();
    steps.push_back([&](Tf_Preview &w) {
        click(w.ui.btnsave); // replacing declined
        EXPECT_TRUE(w.isVisible());
        click(w.ui.btnsave); // cannot be written
        EXPECT_TRUE(w.isVisible());
        click(w.ui.btnsave); // cancelled
        EXPECT_TRUE(w.isVisible());
        w.close();
    });
    const QImage source = picture(10, 10);
    print_bitmap(source);
    EXPECT_EQ(head_of(folder.filePath("old.jpg"), 4), "keep");
    // The three clicks show only two boxes, a yes/no question and an error; the cancel shows none.
    ASSERT_EQ(messages->boxes.size(), 2u);
    EXPECT_EQ(messages->boxes[0].buttons, unsigned(mbYes | mbNo));
    EXPECT_EQ(messages->boxes[1].text, "Error saving \r" + folder.filePath("file/x.bmp"));
}

TEST_F(Preview, ZoomButtonsStopAtTheirLimitsAndFitShowsItsPercentage)
{
    steps.push_back([](Tf_Preview &w) {
        EXPECT_EQ(w.Pages1->ZoomStatus(), zsFit);
        EXPECT_EQ(w.status_panels[1]->text(), "Fit");
        const int fit = w.Pages1->Zoom();
        // The fit percentage maps to a zoom index by these thresholds: for example, a fit of 60
        // gives index 2.
        const int index = fit <= 25    ? 0
                          : fit <= 50  ? 1
                          : fit <= 75  ? 2
                          : fit <= 100 ? 3
                          : fit <= 150 ? 4
                                       : 5;
        EXPECT_EQ(w.ZoomIndex, index);
        // Six clicks are more than the five steps between the ends, so the zoom stops at 25 and
        // 200.
        for (int i = 0; i < 6; ++i)
            click(w.ui.btnZoomOut);
        EXPECT_EQ(w.Pages1->Zoom(), 25);
        EXPECT_EQ(w.ZoomIndex, 0);
        EXPECT_EQ(w.status_panels[1]->text(), "25%");
        for (int i = 0; i < 6; ++i)
            click(w.ui.btnZoomIn);
        EXPECT_EQ(w.Pages1->Zoom(), 200);
        EXPECT_EQ(w.ZoomIndex, 5);
        // A single page leaves the next-page button hidden.
        EXPECT_FALSE(w.ui.btnNext->isVisible());
        w.close();
    });
    const QImage source = picture(100, 50);
    print_bitmap(source);
    EXPECT_EQ(showings, 1);
}

TEST_F(Preview, RefreshOrientationAndSetupRebuildThePage)
{
    write_ini("[f_Preview]\nrg_orie=1\n");
    int setups = 0;
    // The first setup turns the printer to portrait and confirms; the second declines.
    preview_printer_setup = [&](QWidget *parent) {
        EXPECT_TRUE(parent->isVisible()); // the preview stays on screen under the dialog
        ++setups;
        if (setups == 2)
            return false;
        printer.set_orientation(QPageLayout::Portrait);
        return true;
    };
    std::vector<QPageLayout::Orientation> shown;
    const auto record = [&](Tf_Preview &w) { shown.push_back(w.Pages1->Orientation()); };
    // The comma operator records the shown orientation and then acts, so each step logs the page
    // it found.
    steps.push_back([&](Tf_Preview &w) { record(w), click(w.ui.btnrefresh); });
    steps.push_back([&](Tf_Preview &w) { record(w), w.ui.rg_orie->setItemIndex(0); });
    steps.push_back([&](Tf_Preview &w) { record(w), w.ui.rg_orie->setItemIndex(1); });
    steps.push_back([&](Tf_Preview &w) { record(w), click(w.ui.btnPrintsetup); }); // confirmed
    steps.push_back([&](Tf_Preview &w) {
        record(w);
        EXPECT_EQ(w.ui.rg_orie->ItemIndex(), 0);
        click(w.ui.btnPrintsetup); // not confirmed: rebuilt all the same
    });
    steps.push_back([&](Tf_Preview &w) { record(w), click(w.ui.btnClose); });
    const QImage source = picture(100, 50);
    print_bitmap(source);
    using O = QPageLayout::Orientation;
    // Refresh keeps landscape, the radio group switches to portrait and back, and the confirmed
    // setup gives portrait, which the declined one keeps.
    EXPECT_EQ(shown, (std::vector<O>{O::Landscape, O::Landscape, O::Portrait, O::Landscape,
                                     O::Portrait, O::Portrait}));
    EXPECT_EQ(setups, 2);
}

TEST_F(Preview, EscClosesAlsoWithThePageFocused)
{
    steps.push_back([](Tf_Preview &w) {
        w.Pages1->setFocus();
        // The key goes to the page widget, yet the window still closes.
        QTest::keyClick(w.Pages1, Qt::Key_Escape);
        EXPECT_FALSE(w.isVisible());
    });
    const QImage source = picture(100, 50);
    print_bitmap(source);
    EXPECT_EQ(showings, 1);
}

TEST_F(Preview, TenFailuresSaveThePictureElevenOfferRetryOrCancel)
{
    QTemporaryDir root;
    const QString saved_datapath = oreg.datapath;
    QFile blocker(root.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The data folder of a program folder that cannot be written, as the settings tool finds it.
    QDir(root.path()).mkdir("prog");
    // A settings tool configured with a probe that calls prog unwritable, so its data path falls
    // back to the user data folder.
    oreg_tool installed;
    installed.set_program_file(root.filePath("prog/vevided"));
    installed.set_user_config_folder(root.filePath("config"));
    installed.set_user_data_folder(root.filePath("userdata"));
    installed.set_folder_writable_probe(
        [&](const QString &folder) { return QDir::cleanPath(folder) != root.filePath("prog"); });
    // Dialogs are stubbed so init shows nothing.
    installed.set_dialogs(
        {[](const QString &) {}, [](const QString &) {}, [](const QString &) {}, {}, {}, {}});
    installed.init();
    ASSERT_EQ(QDir::cleanPath(installed.datapath), root.filePath("userdata"));

    struct row
    {
        QString datapath;
        bool writable;
        int choice; // item of rg_selection
    };
    // The prog row is writable on disk, since the probe only affected installed.init; blocker/data
    // lies under a regular file, so nothing can be written there.
    const std::vector<row> rows = {
        {root.filePath("prog"), true, 1},
        {installed.datapath, true, 1},
        {root.filePath("blocker/data"), false, 1},
        {root.filePath("prog"), true, 0},
    };
    for (const row &r : rows) {
        oreg.datapath = r.datapath;
        // Earlier output is removed, so the exists check sees only this build's file.
        const QString bitmap = QDir(r.datapath).filePath("lastprinterror.bmp");
        QFile::remove(bitmap);
        // A failing orientation makes the build fail, which brings up the selection panel instead
        // of the toolbar.
        printer.orientation_fails = true;
        showings = 0;
        steps.push_back([&](Tf_Preview &w) {
            EXPECT_TRUE(w.ui.cp_selection->isVisible());
            // The panel is centred horizontally and centred on one third of the window's height.
            EXPECT_EQ(w.ui.cp_selection->x(), w.width() / 2 - w.ui.cp_selection->width() / 2);
            EXPECT_EQ(w.ui.cp_selection->y(), w.height() / 3 - w.ui.cp_selection->height() / 2);
            EXPECT_FALSE(w.ui.ToolBar1->isVisible());
            EXPECT_EQ(w.ui.l_error->text().contains(bitmap + " was not written"), !r.writable);
            EXPECT_EQ(QFile::exists(bitmap), r.writable);
            w.ui.rg_selection->setItemIndex(r.choice);
            click(w.ui.b_continue);
            EXPECT_FALSE(w.isVisible());
        });
        // Choice 0 retries: the preview is shown again with nothing to print, and closing it
        // rebuilds, this time successfully, giving three showings.
        if (r.choice == 0) {
            steps.push_back([&](Tf_Preview &w) { // the retry: nothing to print, saving works
                EXPECT_FALSE(w.ui.cp_selection->isVisible());
                EXPECT_TRUE(w.ui.ToolBar1->isVisible());
                EXPECT_FALSE(w.ui.btnPrint->isEnabled());
                EXPECT_TRUE(w.ui.btnsave->isEnabled());
                printer.orientation_fails = false;
                w.close();
            });
            steps.push_back([&](Tf_Preview &w) { // built again, now successfully
                EXPECT_TRUE(w.ui.btnPrint->isEnabled());
                EXPECT_EQ(w.status_panels[0]->text(), "0");
                w.close();
            });
        }
        const QImage source = picture(40, 20);
        print_bitmap(source);
        EXPECT_EQ(showings, r.choice == 0 ? 3 : 1);
        EXPECT_TRUE(steps.empty());
        if (r.writable) {
            EXPECT_EQ(head_of(bitmap, 2), "BM");
            EXPECT_EQ(QImage(bitmap).size(), source.size());
        }
    }
    // The global data path is restored for later tests.
    oreg.datapath = saved_datapath;
}

TEST_F(Preview, ContinueWithoutAChoiceStaysOpen)
{
    printer.orientation_fails = true;
    steps.push_back([&](Tf_Preview &w) {
        // With no item selected, continue leaves the window open and the button unchecked; an item
        // is then chosen so that closing ends the loop.
        w.ui.rg_selection->setItemIndex(-1);
        click(w.ui.b_continue);
        EXPECT_TRUE(w.isVisible());
        EXPECT_FALSE(w.ui.b_continue->checked());
        w.ui.rg_selection->setItemIndex(1);
        w.close();
    });
    const QImage source = picture(40, 20);
    print_bitmap(source);
    EXPECT_EQ(showings, 1);
}

TEST_F(Preview, PrintingReportsItsOutcomeAndCloses)
{
    struct row
    {
        bool fails;
        QString message;
    };
    for (const row &r : {row{false, "Image succesfull printed"},
                         row{true, "error\rImage was not printed\rprinter offline"}}) {
        printer.jobs.clear();
        printer.job_fails = r.fails;
        steps.push_back([](Tf_Preview &w) {
            click(w.ui.btnPrint);
            EXPECT_FALSE(w.isVisible());
        });
        const QImage source = picture(40, 20);
        print_bitmap(source);
        ASSERT_FALSE(messages->boxes.empty());
        EXPECT_EQ(messages->boxes.back().text, r.message);
        // A failed job leaves no recorded job.
        EXPECT_EQ(printer.jobs.size(), r.fails ? 0u : 1u);
    }
}

TEST_F(Preview, WithoutAPrinterNothingIsSent)
{
    printer.present = false;
    recording_printer none;
    none.present = false;
    // The inner printer_scope replaces the fixture's printer for this test; neither printer is
    // present.
    printer_scope use(none);
    steps.push_back([](Tf_Preview &w) { click(w.ui.btnPrint); });
    const QImage source = picture(40, 20);
    print_bitmap(source);
    ASSERT_FALSE(messages->boxes.empty());
    EXPECT_EQ(messages->boxes.back().text,
              "error\rImage was not printed\rNo printer driver is currently installed.");
    EXPECT_TRUE(none.jobs.empty());
}

TEST_F(Preview, ADiagramFramePrintedToPdfShownAndSaved)
{
    // A PDF-only qt_page_printer writes real files.
    qt_page_printer pdf(qt_page_printer::pdf_only);
    printer_scope use(pdf);
    Tfr_diaf frame;
    frame.resize(640, 360);
    frame.init("Frequency signal");
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    const QImage grab = frame.grab().toImage();
    frame.hide();

    const QString printed = preview_file("printed_diagram.pdf");
    const QString saved = preview_file("saved_diagram.png");
    QFile::remove(printed);
    QFile::remove(saved);
    // The file replies are queued in order: print cancelled, print to printed, print cancelled
    // again, save to saved with filter 0, whose .png extension is kept.
    messages->cancel_file();
    messages->answer_file(printed);
    messages->cancel_file();
    messages->answer_file(saved, 0);
    steps.push_back([&](Tf_Preview &w) {
        // The status panel names the printer and the page format.
        EXPECT_EQ(w.status_panels[2]->text(), "PDF file  -  A4 (297 x 210mm)");
        EXPECT_TRUE(w.grab().save(preview_file("preview.png")));
        click(w.ui.btnPrint); // the file dialog is cancelled: nothing happens
        EXPECT_TRUE(w.isVisible());
        EXPECT_TRUE(messages->boxes.empty());
        click(w.ui.btnPrint);
        EXPECT_FALSE(w.isVisible());
    });
    steps.push_back([](Tf_Preview &w) {
        click(w.ui.btnPrint); // proposes the last file; cancelled
        EXPECT_TRUE(w.isVisible());
        click(w.ui.btnsave);
    });
    print_bitmap(grab);
    print_bitmap(grab);

    ASSERT_EQ(messages->boxes.size(), 2u);
    EXPECT_EQ(messages->boxes[0].text, "Image succesfull printed");
    EXPECT_EQ(messages->file_requests[0].filters, QStringList("PDF (*.pdf)"));
    // Four file requests: two prints in the first showing, then the print and the save in the
    // second.
    ASSERT_EQ(messages->file_requests.size(), 4u);
    // The first answered print had no earlier file to propose; the later print proposes the
    // printed file's folder and name.
    EXPECT_EQ(messages->file_requests[1].file_name, "");
    EXPECT_EQ(
        QDir(messages->file_requests[2].folder).filePath(messages->file_requests[2].file_name),
        printed);
    QFile pdf_file(printed);
    ASSERT_TRUE(pdf_file.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf_file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    // Counting "/Type /Page" followed by a newline or space skips "/Type /Pages", so exactly one
    // page must be written.
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page "), 1);
    EXPECT_EQ(head_of(saved, 4), "\x89PNG");
    EXPECT_EQ(QImage(saved).size(), grab.size());
    EXPECT_EQ(QImage(preview_file("preview.png")).isNull(), false);
}

TEST_F(Preview, PrintingToAFolderThatDoesNotExistSaysSo)
{
    qt_page_printer pdf(qt_page_printer::pdf_only);
    printer_scope use(pdf);
    QTemporaryDir folder;
    const QString missing = folder.filePath("no/such");
    messages->answer_file(missing + "/page.pdf");
    steps.push_back([](Tf_Preview &w) { click(w.ui.btnPrint); });
    const QImage source = picture(40, 20);
    print_bitmap(source);
    ASSERT_EQ(messages->boxes.size(), 1u);
    EXPECT_EQ(messages->boxes[0].text,
              "error\rImage was not printed\rThe folder " + missing + " does not exist");
    // The missing folder is reported and is not created.
    EXPECT_FALSE(QFile::exists(missing));
}

TEST_F(Preview, PrintingToPdfAddsTheExtensionAndAsksBeforeReplacing)
{
    qt_page_printer pdf(qt_page_printer::pdf_only);
    printer_scope use(pdf);
    QTemporaryDir folder;
    const QString report = folder.filePath("report.pdf");
    QFile existing(report);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("keep");
    existing.close();

    // Queue: report is declined at the replace question; report again is accepted, then its
    // success box is acknowledged; "scan 12.03" gets .pdf appended and its box acknowledged.
    messages->answer_file(folder.filePath("report"));
    messages->answer(mrNo);
    messages->answer_file(folder.filePath("report"));
    messages->answer(mrYes);
    messages->answer(mrOk);
    messages->answer_file(folder.filePath("scan 12.03"));
    messages->answer(mrOk);
    steps.push_back([&](Tf_Preview &w) {
        click(w.ui.btnPrint); // replacing declined: nothing printed
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(head_of(report, 4), "keep");
        click(w.ui.btnPrint);
    });
    steps.push_back([](Tf_Preview &w) { click(w.ui.btnPrint); });
    const QImage source = picture(40, 20);
    print_bitmap(source);
    print_bitmap(source);

    const QString question = report + " already exists.\rDo you want to replace it?";
    ASSERT_EQ(messages->boxes.size(), 4u);
    EXPECT_EQ(messages->boxes[0].text, question);
    EXPECT_EQ(messages->boxes[0].buttons, unsigned(mbYes | mbNo));
    EXPECT_EQ(messages->boxes[1].text, question);
    EXPECT_EQ(messages->boxes[2].text, "Image succesfull printed");
    EXPECT_EQ(messages->boxes[3].text, "Image succesfull printed");
    // Every queued reply was consumed.
    EXPECT_EQ(messages->unanswered, 0);
    EXPECT_TRUE(head_of(report, 5).startsWith("%PDF-"));
    EXPECT_TRUE(head_of(folder.filePath("scan 12.03.pdf"), 5).startsWith("%PDF-"));
}

TEST_F(Preview, StoredMarginsBuildThePageWhileTheWindowIsCreated)
{
    const QImage source = picture(40, 20);
    // With print_source set, the constructor builds the page from stored margins when there are
    // any.
    print_source = &source;
    {
        Tf_Preview w; // nothing stored: nothing built
        EXPECT_EQ(w.Pages1->PageCount(), 0);
    }
    // A stored left margin of 20 mm is enough to build one page, placed at mm_to_px(20).
    write_ini("[f_Preview]\nevp_border_1=20\n");
    {
        Tf_Preview w;
        ASSERT_EQ(w.Pages1->PageCount(), 1);
        EXPECT_EQ(image_target(w).left(), mm_to_px(20));
        EXPECT_FALSE(w.isVisible());
    }
    print_source = nullptr;
}

TEST_F(Preview, APictureWithoutAreaIsAFailedBuild)
{
    steps.push_back([](Tf_Preview &w) {
        EXPECT_TRUE(w.ui.cp_selection->isVisible());
        EXPECT_TRUE(w.ui.l_error->text().contains("was not written"));
        w.ui.rg_selection->setItemIndex(1);
        w.close();
    });
    // A picture without width counts as a failed build, so the selection panel appears; choosing 1
    // and closing ends the loop after one showing.
    const QImage empty(0, 20, QImage::Format_RGB32);
    print_bitmap(empty);
    EXPECT_EQ(showings, 1);
}
