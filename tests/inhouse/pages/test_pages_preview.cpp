/*
 * Drives TPages both as a preview widget and as a source of print jobs. The PagesPreview fixture
 * shows the widget at 420 x 600 and waits until it is exposed. It then builds three one-line pages
 * with fixed_metrics and clears the zoom and page events, so each test sees only the events its
 * own calls cause. Printing goes to recording_printer, which keeps the target rectangle and the
 * record of each page sent. The PagesPdf tests instead install qt_page_printer in its PDF mode and
 * check the written file: its page count, its permissions and how it replaces an older file.
 */
#include "device_pixels.h"
#include "page_fakes.h"
#include "qt_page_printer.h"
#include "test_output.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

// The preview and printing of three recorded pages; a screen of 96 pixels per inch shows the
// 600 dpi sheet at 794 x 1123 pixels at 100 %.
class PagesPreview : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The handlers are set before build, so building also goes through them; SetUp clears what
        // they gathered once build returns.
        pages->OnZoomChanged = [this](QObject *, int zoom, TZoomStatus status) {
            zoom_events.push_back({zoom, status});
        };
        pages->OnPreviewPageChanged = [this](QObject *) { ++page_events; };
        // Shown and exposed so that the viewport has its real size, which fit and width zoom and
        // the scroll bars depend on.
        pages->resize(420, 600);
        pages->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pages.get()));
        build(3);
        zoom_events.clear();
        page_events = 0;
    }
    void build(int count)
    {
        pages->BeginDoc();
        for (int i = 1; i <= count; ++i) {
            // Every page after the first is started with NewPage, so count pages of one line each
            // result.
            if (i > 1)
                pages->NewPage();
            pages->DrawText(QStringLiteral("page %1").arg(i));
        }
        pages->EndDoc();
    }
    struct zoom_event
    {
        int zoom;
        TZoomStatus status;
    };

    recording_printer printer;
    printer_scope scope{printer};
    // The same metrics as the flow tests: 50 pixels a character and 100 a line.
    std::shared_ptr<fixed_metrics> metrics = std::make_shared<fixed_metrics>(50, 100);
    std::unique_ptr<TPages> pages = std::make_unique<TPages>(nullptr, metrics);
    std::vector<zoom_event> zoom_events;
    int page_events = 0;
};

TEST_F(PagesPreview, ZoomSetterIgnoresOtherValuesAndReportsEachChangeOnce)
{
    struct row
    {
        int value;
        int zoom;
        TZoomStatus status;
        size_t events;
    };
    // Values outside 10..200 leave the zoom at 100 and report nothing. Setting 150 a second time
    // reports no second change.
    for (const row &r :
         {row{5, 100, zsPercent, 0}, row{250, 100, zsPercent, 0}, row{-3, 100, zsPercent, 0},
          row{150, 150, zsPercent, 1}, row{150, 150, zsPercent, 1}, row{10, 10, zsPercent, 2},
          row{200, 200, zsPercent, 3}}) {
        pages->setZoom(r.value);
        EXPECT_EQ(pages->Zoom(), r.zoom) << r.value;
        EXPECT_EQ(pages->ZoomStatus(), r.status) << r.value;
        EXPECT_EQ(zoom_events.size(), r.events) << r.value;
    }
    // At 200 % the sheet is 4961 / 600 x 96 x 2 = 1587.5 and 7016 / 600 x 96 x 2 = 2245.1 screen
    // pixels, rounded to 1588 and 2245, plus a 10-pixel border on each side.
    EXPECT_EQ(pages->preview_surface_widget()->size(), QSize(1588 + 20, 2245 + 20));
}

TEST_F(PagesPreview, ZoomStepsRoundHalvesToEvenAndStayWithinLimits)
{
    struct row
    {
        int from;
        Qt::Key key;
        int to;
    };
    // A Ctrl step adds or takes 10 and rounds to the nearest ten, halves to even: 105 + 10 = 115
    // becomes 120, 95 + 10 = 105 becomes 100 and 195 + 10 = 205 becomes 200. Going up from 199 is
    // held at 200, and going down from 20 stays at 20.
    for (const row &r :
         {row{100, Qt::Key_Plus, 110}, row{95, Qt::Key_Equal, 100}, row{105, Qt::Key_Plus, 120},
          row{25, Qt::Key_Minus, 20}, row{21, Qt::Key_Minus, 10}, row{195, Qt::Key_Plus, 200},
          row{199, Qt::Key_Plus, 200}, row{200, Qt::Key_Plus, 200}, row{20, Qt::Key_Minus, 20}}) {
        pages->setZoom(r.from);
        // Key_Equal zooms in just as Key_Plus does.
        QTest::keyClick(pages.get(), r.key, Qt::ControlModifier);
        EXPECT_EQ(pages->Zoom(), r.to) << r.from << " " << r.key;
    }
    pages->setZoom(100);
    QTest::keyClick(pages.get(), Qt::Key_Plus); // without Ctrl
    EXPECT_EQ(pages->Zoom(), 100);
}

TEST_F(PagesPreview, AHeldButtonRepeatsUntilTheLimit)
{
    QWidget *surface = pages->preview_surface_widget();
    pages->setZoom(190);
    // A left press zooms in one step at once and arms the repeat timer.
    QTest::mousePress(surface, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(pages->Zoom(), 200);
    EXPECT_TRUE(pages->zoom_timer().isActive());
    // A repeat at the 200 % limit stops the timer instead of stepping on.
    pages->ZoomAtCursor();
    EXPECT_FALSE(pages->zoom_timer().isActive());
    QTest::mouseRelease(surface, Qt::LeftButton, {}, QPoint(20, 20));

    pages->setZoom(30);
    // A right press zooms out; at 20 % the next repeat stops the timer as well.
    QTest::mousePress(surface, Qt::RightButton, {}, QPoint(20, 20));
    EXPECT_EQ(pages->Zoom(), 20);
    pages->ZoomAtCursor();
    EXPECT_FALSE(pages->zoom_timer().isActive());
    QTest::mouseRelease(surface, Qt::RightButton, {}, QPoint(20, 20));

    int downs = 0;
    // With an OnMouseDown handler set, a press goes to the handler and neither zooms nor starts
    // the timer.
    pages->OnMouseDown = [&](QObject *, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
        ++downs;
    };
    QTest::mousePress(surface, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(pages->Zoom(), 20);
    EXPECT_EQ(downs, 1);
    EXPECT_FALSE(pages->zoom_timer().isActive());
}

TEST_F(PagesPreview, FitAndWidthStayWithinLimitsOnTinyAndHugeViews)
{
    struct row
    {
        QSize size;
        int mode;
        int zoom;
        TZoomStatus status;
    };
    // Mode -2 fits the whole sheet and -1 fits its width. On a 30-pixel view both are held at 10
    // %, and on a 3000-pixel view both at 200 %.
    for (const row &r :
         {row{QSize(30, 30), -2, 10, zsFit}, row{QSize(30, 30), -1, 10, zsWidth},
          row{QSize(3000, 3000), -1, 200, zsWidth}, row{QSize(3000, 3000), -2, 200, zsFit}}) {
        pages->resize(r.size);
        pages->setZoom(r.mode);
        EXPECT_EQ(pages->Zoom(), r.zoom) << r.size.width() << " " << r.mode;
        EXPECT_EQ(pages->ZoomStatus(), r.status);
        ASSERT_FALSE(zoom_events.empty());
        EXPECT_EQ(zoom_events.back().zoom, r.zoom);
    }
    // Fit follows the window.
    pages->resize(420, 600);
    // Fit mode is still on after the loop, so resizing makes the zoom be worked out again.
    const QSize client = pages->viewport()->size();
    // The sheet plus its 20 pixels of border has to fit both ways. The free screen pixels, at 600
    // / 96 printer pixels each, are taken as a percentage of the sheet, truncated by the integer
    // division.
    const int expected = std::min((client.width() - 20) * 600 * 100 / 4961 / 96,
                                  (client.height() - 20) * 600 * 100 / 7016 / 96);
    EXPECT_EQ(pages->Zoom(), std::max(expected, 10));
}

TEST_F(PagesPreview, PageIsClampedAndReported)
{
    EXPECT_EQ(pages->Page(), 1);
    struct row
    {
        int value;
        int page;
        int events;
    };
    // 0 and -5 clamp to page 1, and 99 to page 3, the last one. An event comes only when the page
    // actually changes, so the repeated 2 adds none.
    for (const row &r : {row{0, 1, 0}, row{99, 3, 1}, row{2, 2, 2}, row{2, 2, 2}, row{-5, 1, 3}}) {
        pages->setPage(r.value);
        EXPECT_EQ(pages->Page(), r.page) << r.value;
        EXPECT_EQ(page_events, r.events) << r.value;
    }
    // A TPages with no document keeps page 0 whatever is asked, and reports nothing.
    TPages empty(nullptr, metrics);
    int events = 0;
    empty.OnPreviewPageChanged = [&](QObject *) { ++events; };
    empty.setPage(2);
    EXPECT_EQ(empty.Page(), 0);
    EXPECT_EQ(events, 0);
}

TEST_F(PagesPreview, KeysAndWheelTurnPagesAtTheEnds)
{
    // At 200 % the sheet is taller than the view, so the vertical bar has a range with two ends to
    // reach.
    pages->setZoom(200);
    QScrollBar *v = pages->verticalScrollBar();
    ASSERT_GT(v->maximum(), 0);
    QTest::keyClick(pages.get(), Qt::Key_Up); // top of page 1
    EXPECT_EQ(pages->Page(), 1);
    pages->setPage(2);
    v->setValue(v->maximum());
    // Down at the bottom of page 2 turns to page 3 and shows it from its top.
    QTest::keyClick(pages.get(), Qt::Key_Down);
    EXPECT_EQ(pages->Page(), 3);
    EXPECT_EQ(v->value(), 0);
    // On the last page Down scrolls instead of turning.
    QTest::keyClick(pages.get(), Qt::Key_Down);
    EXPECT_EQ(pages->Page(), 3);
    EXPECT_GT(v->value(), 0);
    v->setValue(0);
    // Up at the top of page 3 turns back to page 2 and shows it from its bottom.
    QTest::keyClick(pages.get(), Qt::Key_Up);
    EXPECT_EQ(pages->Page(), 2);
    EXPECT_EQ(v->value(), v->maximum());

    // One wheel notch down, an angle delta of -120, at the bottom of page 2 turns to page 3 just
    // as the Down key does.
    QWheelEvent down(QPointF(50, 50), pages->mapToGlobal(QPointF(50, 50)), QPoint(),
                     QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(pages->viewport(), &down);
    EXPECT_EQ(pages->Page(), 3);

    // Ctrl+PageUp and Ctrl+PageDown jump to the first and the last page.
    QTest::keyClick(pages.get(), Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(pages->Page(), 1);
    QTest::keyClick(pages.get(), Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(pages->Page(), 3);
    EXPECT_EQ(v->value(), 0);
    QTest::keyClick(pages.get(), Qt::Key_PageDown, Qt::ControlModifier); // scrolls on the last page
    EXPECT_EQ(pages->Page(), 3);
    EXPECT_GT(v->value(), 0);
}

TEST_F(PagesPreview, PrintRangesGoOneToOne)
{
    // The job title is expected to be this display name followed by the word document.
    QApplication::setApplicationDisplayName(QStringLiteral("Viewer"));
    struct row
    {
        int from;
        int to;
        std::vector<int> sent; // page numbers; none: no job
    };
    // A from of 0 prints everything. A to of 0 prints up to the last page. A from above to sends
    // no job, and a to beyond the last page is cut at page 3.
    for (const row &r : {row{0, 0, {1, 2, 3}}, row{1, 0, {1, 2, 3}}, row{2, 1, {}}, row{1, 1, {1}},
                         row{2, 9, {2, 3}}}) {
        printer.jobs.clear();
        pages->PrintPages(r.from, r.to);
        if (r.sent.empty()) {
            EXPECT_TRUE(printer.jobs.empty()) << r.from << " " << r.to;
            continue;
        }
        ASSERT_EQ(printer.jobs.size(), 1u);
        const recording_printer::job &job = printer.jobs[0];
        EXPECT_EQ(job.title, "Viewer document");
        EXPECT_TRUE(job.ended);
        ASSERT_EQ(job.pages.size(), r.sent.size());
        for (size_t i = 0; i < r.sent.size(); ++i) {
            // Each page is sent as the recorded page itself, in order, onto the full sheet of the
            // printer it was laid out for.
            EXPECT_EQ(job.pages[i].record, pages->pages()[r.sent[i] - 1].get());
            EXPECT_EQ(job.pages[i].target, QRect(0, 0, 4961, 7016));
        }
    }
}

TEST_F(PagesPreview, AnotherPrinterGetsThePagesStretchedToItsSheet)
{
    printer.printer_name = QStringLiteral("Other");
    // 300 dpi A4 with other offsets and another name.
    printer.geo = {300, 300, QSize(2480, 3508), QPoint(50, 50)};
    pages->PrintPages(1, 1);
    ASSERT_EQ(printer.jobs.size(), 1u);
    ASSERT_EQ(printer.jobs[0].pages.size(), 1u);
    // The target is the other printer's sheet, while the recorded page keeps the 600-dpi sheet it
    // was laid out on.
    EXPECT_EQ(printer.jobs[0].pages[0].target, QRect(0, 0, 2480, 3508));
    EXPECT_EQ(pages->pages()[0]->sheet, QSize(4961, 7016));
}

TEST_F(PagesPreview, AnErrorWhileSendingAbortsTheJob)
{
    // new_page throws once one page is in the job, so starting the second of the three pages
    // fails.
    printer.fail_after_pages = 1;
    EXPECT_THROW(pages->PrintPages(0, 0), std::runtime_error);
    ASSERT_EQ(printer.jobs.size(), 1u);
    // The exception reaches the caller after the job was aborted, and end_job is never called.
    EXPECT_TRUE(printer.jobs[0].aborted);
    EXPECT_FALSE(printer.jobs[0].ended);
}

namespace {

// A PDF printer whose new_page always throws, so a job fails as soon as a second page is started.
class jamming_pdf_printer : public qt_page_printer
{
public:
    jamming_pdf_printer() : qt_page_printer(pdf_only) {}
    void new_page() override { throw std::runtime_error("paper jam"); }
};

// Each page object carries /Type /Page followed by a line end or a blank. The page tree's /Type
// /Pages has an s there instead and is not counted.
int pdf_page_count(const QByteArray &pdf)
{
    return static_cast<int>(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") +
                            pdf.count("/Type /Page "));
}

} // namespace

TEST(PagesPdf, ThreePagesMakeAThreePageFileAndAFailedJobNone)
{
    QTemporaryDir folder;
    auto metrics = std::make_shared<fixed_metrics>(50, 100);
    // The clean run comes first, so three.pdf already exists when the jammed run checks the
    // folder.
    for (bool jam : {false, true}) {
        std::unique_ptr<qt_page_printer> pdf =
            jam ? std::make_unique<jamming_pdf_printer>()
                : std::make_unique<qt_page_printer>(qt_page_printer::pdf_only);
        printer_scope scope(*pdf);
        const QString file = folder.filePath(jam ? "jammed.pdf" : "three.pdf");
        pdf->set_output_file(file);
        TPages pages(nullptr, metrics);
        pages.BeginDoc();
        EXPECT_EQ(pages.PrinterName(), "PDF file");
        EXPECT_EQ(pages.PrinterPxPerInch(), QPoint(600, 600));
        // A PDF has no unprintable offsets.
        EXPECT_EQ(pages.rand, QPoint(0, 0));
        for (int i = 1; i <= 3; ++i) {
            if (i > 1)
                pages.NewPage();
            pages.DrawText(QStringLiteral("page %1").arg(i));
        }
        pages.EndDoc();
        if (jam) {
            EXPECT_THROW(pages.PrintPages(0, 0), std::runtime_error);
            // The failed job leaves no file named jammed behind, visible or hidden.
            EXPECT_TRUE(QDir(folder.path())
                            .entryList(QDir::Files | QDir::Hidden)
                            .filter("jammed")
                            .isEmpty());
            // Only three.pdf from the clean run remains in the folder.
            EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
            continue;
        }
        pages.PrintPages(0, 0);
        QFile written(file);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        const QByteArray bytes = written.readAll();
        EXPECT_TRUE(bytes.startsWith("%PDF-"));
        EXPECT_EQ(pdf_page_count(bytes), 3);
    }
}

namespace {

// One page printed through the PDF printer into `file`.
void print_one_page(const QString &file)
{
    // Each call builds its own PDF printer and TPages; the scope clears the current printer on
    // return.
    qt_page_printer pdf(qt_page_printer::pdf_only);
    printer_scope scope(pdf);
    pdf.set_output_file(file);
    TPages pages(nullptr, std::make_shared<fixed_metrics>(50, 100));
    pages.BeginDoc();
    pages.DrawText(QStringLiteral("page"));
    pages.EndDoc();
    pages.PrintPages(0, 0);
}

// Sets the process's file creation mask for one test.
struct umask_scope
{
    // umask returns the mask it replaces, and the destructor puts that one back. The mask is
    // process-wide, so it applies to every file created in the meantime.
    explicit umask_scope(mode_t mask) : old(::umask(mask)) {}
    ~umask_scope() { ::umask(old); }
    mode_t old;
};

// On Unix Qt reports the user bits along with the owner bits, so both appear in every expected
// mode.
constexpr QFile::Permissions rw_owner =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;

} // namespace

TEST(PagesPdf, APrintedFileHasTheModeOfANewFileOrOfTheFileItReplaces)
{
    struct row
    {
        mode_t mask;
        std::optional<QFile::Permissions> existing;
        QFile::Permissions expected;
    };
    // A new file gets 0666 less the mask: 022 gives 0644, 027 gives 0640 and 002 gives 0664. A
    // file already there keeps its own mode: 0660 stays 0660 under mask 022, and 0600 stays 0600.
    const std::vector<row> rows = {
        {022, {}, rw_owner | QFile::ReadGroup | QFile::ReadOther},
        {027, {}, rw_owner | QFile::ReadGroup},
        {002, {}, rw_owner | QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther},
        {022, rw_owner | QFile::ReadGroup | QFile::WriteGroup, // kept, not the mask's 0644
         rw_owner | QFile::ReadGroup | QFile::WriteGroup},
        {022, rw_owner, rw_owner},
    };
    for (const row &r : rows) {
        QTemporaryDir folder;
        const QString file = folder.filePath("out.pdf");
        if (r.existing) {
            QFile old(file);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old");
            old.close();
            // Set after closing, so the old file has the wanted mode whatever the mask gave it
            // when it was created.
            ASSERT_TRUE(old.setPermissions(*r.existing));
        }
        {
            umask_scope mask(r.mask);
            // The inner block puts the old mask back before the file is checked.
            print_one_page(file);
        }
        QFile written(file);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_TRUE(written.readAll().startsWith("%PDF-"));
        EXPECT_EQ(written.permissions(), r.expected) << std::oct << r.mask;
        // Nothing but out.pdf remains, so no temporary file was left in the folder.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{"out.pdf"});
    }
}

TEST(PagesPdf, ReplacingAFileRenamesOverItWithoutRemovingItFirst)
{
    QTemporaryDir folder;
    const QString file = folder.filePath("out.pdf");
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    // The folder's events: a removal of the old file before the rename would show as a deletion
    // of its name; one rename shows as a move onto it.
    const int events = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(events, 0);
    // Only deletions and moves into the folder are watched.
    ASSERT_GE(inotify_add_watch(events, QFile::encodeName(folder.path()).constData(),
                                IN_DELETE | IN_MOVED_TO),
              0);
    print_one_page(file);
    std::vector<uint32_t> seen; // what happened to "out.pdf"
    // Aligned for inotify_event so that the records can be read where they lie.
    alignas(inotify_event) char buffer[4096];
    for (ssize_t n; (n = read(events, buffer, sizeof buffer)) > 0;) {
        // Each record is an inotify_event followed by len bytes of name, so the next record starts
        // that far on.
        for (char *at = buffer; at < buffer + n;) {
            const auto *event = reinterpret_cast<const inotify_event *>(at);
            // Records with no name concern no file in the folder and are skipped.
            if (event->len > 0 && QString::fromLocal8Bit(event->name) == "out.pdf")
                seen.push_back(event->mask & (IN_DELETE | IN_MOVED_TO));
            at += sizeof(inotify_event) + event->len;
        }
    }
    close(events);
    // Exactly one move onto out.pdf, and no deletion of it.
    EXPECT_EQ(seen, std::vector<uint32_t>{IN_MOVED_TO});
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().startsWith("%PDF-"));
}

TEST_F(PagesPreview, GrabOfAPageWithTextAndShapes)
{
    // Measured with the installed fonts, so that the grab shows the real layout.
    const auto shown = std::make_unique<TPages>();
    // Shadows the fixture's pages, so the rest of the test drives the new widget while the
    // fixture's widget stays as SetUp left it.
    const auto &pages = shown;
    pages->resize(600, 800);
    pages->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pages.get()));
    pages->BeginDoc();
    pages->AddTextToHeader(QStringLiteral("Report, page <<pagenumber>>"));
    pages->AddLineToHeader(false);
    pages->DrawText(QStringLiteral("A paragraph of text that runs on over more than one line of "
                                   "the page, wrapped at the blanks between its words."));
    pages->DrawLine(true);
    pages->AddColumn(20, 80, caLeft);
    pages->AddColumn(80, 120, caCurrency);
    pages->AddColumnHeaders({"Item", "Amount"});
    // Set before the rows are drawn, so that it applies when the -3.25 amount is drawn.
    pages->setNegsToParenthesesInCurrCols(true);
    pages->DrawTextAcrossCols({"first", "12.50"});
    pages->DrawTextAcrossCols({"second", "-3.25"});
    pages->DrawLinesInCurrencyCols(true);
    pages->DrawBoxFilled(20, 150, 100, 200, QColor(0xC0, 0xE0, 0xFF));
    pages->DrawArrow(QPoint(120, 220), QPoint(180, 160), 6, true);
    QImage gradient(64, 32, QImage::Format_RGB32);
    // Red grows by 4 per pixel along x and green by 8 along y, which stays within 0..255 over 64 x
    // 32.
    for (int x = 0; x < 64; ++x)
        for (int y = 0; y < 32; ++y)
            gradient.setPixel(x, y, qRgb(x * 4, y * 8, 128));
    pages->DrawBMP(QRect(QPoint(20, 210), QPoint(100, 250)), gradient);
    pages->EndDoc();
    // Fit mode, so the whole page shows in the 600 x 800 window; processEvents lets it repaint
    // before the grab.
    pages->setZoom(-2);
    QApplication::processEvents();
    const QImage grab = pages->grab().toImage();
    EXPECT_TRUE(grab.save(output_file(PAGES_OUTPUT_DIR, QStringLiteral("pages_preview.png"))));
    // The grab is saved for viewing; the test asserts only that it was written and that everything
    // fit on one page.
    EXPECT_EQ(pages->PageCount(), 1);
}

TEST_F(PagesPreview, AZoomStepScrollsToTheClickedPlaceOfTheSheet)
{
    // From 100 % to 110 % the sheet grows to 873 x 1235 screen pixels, 10 pixels inside the
    // surface; its frame lies around the scroll area's view. The place clicked, in whole percent of
    // the sheet (rounded down, within 0..100), becomes that percentage of the scroll range.
    struct row
    {
        int from;
        Qt::MouseButton button;
        QPoint scrolled; // before the click
        QPoint on_surface;
        QPoint percent;
    };
    // Each click is turned into whole percent of the sheet and clamped: a click in the border left
    // of or above the sheet gives 0, and one past its far edge gives 100. 437 / 873 and 618 / 1235
    // are 50.06 % and 50.04 %.
    const std::vector<row> rows = {
        // 87 / 873 = 9.97 %, 246 / 1235 = 19.92 %
        {100, Qt::LeftButton, {0, 0}, {10 + 87, 10 + 246}, {9, 19}},
        {100, Qt::LeftButton, {0, 0}, {10 + 88, 10 + 247}, {10, 20}},
        {100, Qt::LeftButton, {100, 200}, {10 + 437, 10 + 618}, {50, 50}},
        {100, Qt::LeftButton, {100, 200}, {5, 5}, {0, 0}},
        // Out to 100 %: 794 x 1123; the click lies beyond the smaller sheet.
        {110, Qt::RightButton, {0, 0}, {880, 1240}, {100, 100}},
    };
    QWidget *surface = pages->preview_surface_widget();
    QScrollBar *h = pages->horizontalScrollBar();
    QScrollBar *v = pages->verticalScrollBar();
    for (const row &r : rows) {
        pages->setZoom(r.from);
        // Scrolled before the click, yet the result depends only on where on the sheet the click
        // landed.
        h->setValue(r.scrolled.x());
        v->setValue(r.scrolled.y());
        // A left click zooms in one step to 110 % and a right click out to 100 %, with the release
        // following the press at once.
        QTest::mousePress(surface, r.button, {}, r.on_surface);
        QTest::mouseRelease(surface, r.button, {}, r.on_surface);
        ASSERT_EQ(pages->Zoom(), r.button == Qt::LeftButton ? 110 : 100);
        // Integer division: the expected scroll value is that percentage of the range, rounded
        // down.
        EXPECT_EQ(h->value(), h->maximum() * r.percent.x() / 100) << r.on_surface.x();
        EXPECT_EQ(v->value(), v->maximum() * r.percent.y() / 100) << r.on_surface.y();
    }
}

TEST_F(PagesPreview, ThePageShowsAsAWhiteSheetWithAGreyOutlineAndShadow)
{
    // The surface: a border of 10 pixels around the sheet; the outline on the sheet's outermost
    // pixels, a shadow 3 pixels wide right of and below it, offset by 3 from the corners. Drawn
    // at the scales of common screens, whatever this one's, every pixel in its colour.
    pages->setZoom(50);
    QWidget *surface = pages->preview_surface_widget();
    const int w = surface->width(), h = surface->height();
    // At 50 %, 4961 / 600 x 96 / 2 = 396.9 and 7016 / 600 x 96 / 2 = 561.3, so the sheet is 397 x
    // 561, plus the 10-pixel border on each side.
    ASSERT_EQ(QSize(w, h), QSize(397 + 20, 561 + 20));
    const QColor background = pages->palette().color(pages->backgroundRole());
    const QColor grey(0x80, 0x80, 0x80);
    struct row
    {
        QPoint at;
        QColor color;
    };
    // With w = 417 and h = 581, the outline lies on columns 10 and w - 11 and on rows 10 and h -
    // 11. The shadow fills columns w - 10 to w - 8 from row 13 down to h - 8, and rows h - 10 to h
    // - 8 from column 13 on.
    const std::vector<row> rows = {
        {{5, 5}, background},
        // the outline: left, top, right and bottom edge
        {{9, 300}, background},
        {{10, 300}, grey},
        {{11, 300}, Qt::white},
        {{200, 9}, background},
        {{200, 10}, grey},
        {{200, 11}, Qt::white},
        {{w - 12, 300}, Qt::white},
        {{w - 11, 300}, grey},
        {{200, h - 12}, Qt::white},
        {{200, h - 11}, grey},
        // the shadow
        {{w - 10, 300}, grey},
        {{w - 8, 300}, grey},
        {{w - 7, 300}, background},
        {{w - 9, 12}, background},
        {{w - 9, 13}, grey},
        {{w - 9, h - 8}, grey},
        {{w - 9, h - 7}, background},
        {{12, h - 9}, background},
        {{13, h - 9}, grey},
        {{200, h - 10}, grey},
        {{200, h - 8}, grey},
        {{200, h - 7}, background},
    };
    // Rendered at device pixel ratios from 1 to 2 with every expected colour looked up by logical
    // position, so the sheet's edges have to land on the same logical pixels at every scale.
    for (const qreal scale : {1.0, 1.25, 1.5, 2.0}) {
        QImage shown((QSizeF(w, h) * scale).toSize(), QImage::Format_ARGB32);
        // With this ratio, render paints the widget at its logical size into the larger image.
        shown.setDevicePixelRatio(scale);
        surface->render(&shown);
        for (const row &r : rows)
            EXPECT_EQ(colour_at(shown, r.at), r.color)
                << r.at.x() << "," << r.at.y() << " of " << w << " x " << h << " at " << scale;
    }
}
