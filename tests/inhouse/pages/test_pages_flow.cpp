#include "page_fakes.h"

#include <gtest/gtest.h>

// Page model and page flow on a 600 dpi A4 sheet with 6 mm offsets; text 50 pixels a
// character, 100 a line, so positions follow from the layout rules alone.
class PagesFlow : public ::testing::Test
{
protected:
    recording_printer printer;
    printer_scope scope{printer};
    // Shared with the TPages, so a test can change height and have the engine measure again
    // without building a new one.
    std::shared_ptr<fixed_metrics> metrics = std::make_shared<fixed_metrics>(50, 100);
    std::unique_ptr<TPages> pages = std::make_unique<TPages>(nullptr, metrics);

    // Pages count from 1 here; at() throws if a test asks for a page the document does not have.
    const page_record &page(int n) const { return *pages->pages().at(n - 1); }
    // 10 mm at 600 dpi are 236.2 pixels, so the default margins sit at 236.
    static constexpr int margin = 236; // 10 mm
    static constexpr int sheet_height = 7016;
};

TEST_F(PagesFlow, UnitsFollowThePrinterAndRoundHalvesToEven)
{
    pages->BeginDoc();
    EXPECT_EQ(pages->PrinterPxPerInch(), QPoint(600, 600));
    // 4961 and 7016 pixels at 600 dpi are 210.0 and 296.99 mm.
    EXPECT_EQ(pages->PaperSize(), QPoint(210, 297));
    // The printer's 142-pixel offsets are 6.01 mm.
    EXPECT_EQ(pages->rand, QPoint(6, 6));
    EXPECT_EQ(pages->PageMargins(), QMargins(10, 10, 10, 10));
    EXPECT_EQ(pages->PrinterName(), "Recorder");
    EXPECT_EQ(pages->MmToPxX(10), 236);
    EXPECT_EQ(pages->PxToMmX(1500), 64);  // 63.5
    EXPECT_EQ(pages->PxToMmX(4500), 190); // 190.5: to even, not away from zero
    pages->DrawText(QStringLiteral("x"));
    ASSERT_EQ(texts_of(page(1)).size(), 1u);
    // The first line starts at the corner of the top and left margins.
    EXPECT_EQ(texts_of(page(1))[0].at, QPoint(margin, margin));
    // 12 points at 600 dpi: a pixel size, never a point size.
    const auto fonts = commands_of<page_cmd::font>(page(1));
    ASSERT_FALSE(fonts.empty());
    EXPECT_EQ(fonts.back().value.pixel_size, 100);
}

TEST_F(PagesFlow, LineSpacingRoundsHalvesToEven)
{
    struct row
    {
        int line;
        TLineSpacing spacing;
        int step;
    };
    // Each line height times the spacing factor, halves going to the even neighbour: 15 x 1.5 =
    // 22.5 becomes 22, and 17 x 1.5 = 25.5 becomes 26. Double and single spacing need no rounding.
    for (const row r : {row{15, lsOneAndHalf, 22}, row{17, lsOneAndHalf, 26}, row{15, lsDouble, 30},
                        row{15, lsSingle, 15}}) {
        metrics->height = r.line;
        // Setting the font, even the same one, gets the changed metrics->height measured before
        // the document begins.
        pages->setPageFont(pages->PageFont()); // measure anew
        pages->setLineSpacing(r.spacing);
        pages->BeginDoc();
        pages->DrawText(QStringLiteral("a"));
        pages->DrawText(QStringLiteral("b"));
        const auto texts = texts_of(page(1));
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[1].at.y() - texts[0].at.y(), r.step) << r.line << " " << r.spacing;
    }
}

TEST_F(PagesFlow, ALineBreaksOnlyWhenItWouldReachTheBottomMargin)
{
    // Between top and bottom margin lie 7016 - 2 * 236 = 6544 pixels = 16 lines of 409.
    struct row
    {
        int line;
        int on_first_page;
    };
    // 409 x 16 = 6544 fills the space exactly, so the sixteenth line would touch the bottom margin
    // and goes to page 2. At 408 the sixteen lines end 16 pixels short and stay on page 1.
    for (const row r : {row{409, 15}, row{408, 16}}) {
        metrics->height = r.line;
        pages->setPageFont(pages->PageFont());
        pages->BeginDoc();
        for (int i = 0; i < 20; ++i)
            pages->DrawText(QString::number(i));
        pages->EndDoc();
        // Twenty lines need a second page in both cases, and that page starts again at the top
        // margin.
        ASSERT_EQ(pages->PageCount(), 2);
        EXPECT_EQ(static_cast<int>(texts_of(page(1)).size()), r.on_first_page) << r.line;
        EXPECT_EQ(texts_of(page(2)).front().at.y(), margin);
    }
}

TEST_F(PagesFlow, HeadersAndFootersOnEveryPageWithTheirEvents)
{
    std::vector<QString> events;
    // Each handler appends a marker, so the vector holds the order of page starts, headers and
    // footers.
    pages->OnStartPageHeader = [&](QObject *) { events.push_back("header"); };
    pages->OnEndPageHeader = [&](QObject *) { events.push_back("/header"); };
    pages->OnStartPageFooter = [&](QObject *) { events.push_back("footer"); };
    pages->OnEndPageFooter = [&](QObject *) { events.push_back("/footer"); };
    pages->OnNewPage = [&](QObject *, int n) { events.push_back("page " + QString::number(n)); };
    pages->BeginDoc();
    pages->AddTextToHeader(QStringLiteral("Page <<PageNumber>> of <<pagenumber>>"));
    pages->AddTextToFooter(QStringLiteral("foot"));
    pages->DrawText(QStringLiteral("body"));
    pages->NewPage();
    pages->DrawText(QStringLiteral("more"));
    pages->EndDoc();

    // On each page the new-page event comes first, then the header, then the footer, each with its
    // start before its end.
    EXPECT_EQ(events, (std::vector<QString>{"page 1", "header", "/header", "footer", "/footer",
                                            "page 2", "header", "/header", "footer", "/footer"}));
    ASSERT_EQ(pages->PageCount(), 2);
    // Footer: gap and height start at a quarter line, the line adds a whole one.
    const int footer_y = sheet_height + 25 - margin - 125;
    for (int n : {1, 2}) {
        const auto texts = texts_of(page(n));
        ASSERT_EQ(texts.size(), 3u);
        // Only the exact spelling <<PageNumber>> is replaced; the lower-case token stays as
        // written.
        EXPECT_EQ(texts[0].s, QString("Page %1 of <<pagenumber>>").arg(n));
        EXPECT_EQ(texts[0].at.y(), margin);
        EXPECT_EQ(texts[1].at.y(), margin + 100 + 50); // half a line below the header
        EXPECT_EQ(texts[2].s, "foot");
        EXPECT_EQ(texts[2].at.y(), footer_y);
    }
}

TEST_F(PagesFlow, AFooterNeverDrawsTheHeaderAndAPageWithOnlyAFooterIsDropped)
{
    pages->BeginDoc();
    pages->AddTextToHeader(QStringLiteral("head"));
    pages->AddTextToFooter(QStringLiteral("foot"));
    pages->DrawText(QStringLiteral("body"));
    pages->NewPage(); // nothing follows on page 2
    pages->EndDoc();
    // Page 2 would hold nothing but its footer, so it is dropped. Page 1 has its footer once, with
    // no header drawn after it.
    ASSERT_EQ(pages->PageCount(), 1);
    const auto texts = texts_of(page(1));
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].s, "head");
    EXPECT_EQ(texts[2].s, "foot");
}

TEST_F(PagesFlow, EmptyLastPageIsDroppedButASinglePageKept)
{
    pages->BeginDoc();
    pages->EndDoc();
    // A document with no content still keeps its one page.
    EXPECT_EQ(pages->PageCount(), 1);
    pages->BeginDoc();
    pages->DrawText(QStringLiteral("a"));
    pages->NewPage();
    pages->EndDoc();
    EXPECT_EQ(pages->PageCount(), 1);
    // After the empty last page is dropped, the current page is still within the page count.
    EXPECT_EQ(pages->Page(), 1);
}

TEST_F(PagesFlow, EndDocWithoutAnOpenDocumentDoesNothing)
{
    int shown = 0;
    pages->OnPreviewPageChanged = [&](QObject *) { ++shown; };
    pages->EndDoc(); // never begun
    EXPECT_EQ(pages->PageCount(), 0);
    EXPECT_EQ(pages->Page(), 0);
    EXPECT_EQ(shown, 0);
    pages->BeginDoc();
    pages->DrawText(QStringLiteral("p1"));
    pages->NewPage();
    pages->DrawText(QStringLiteral("p2"));
    pages->NewPage();
    pages->EndDoc();
    ASSERT_EQ(pages->PageCount(), 2);
    pages->setPage(2);
    shown = 0;
    // A second EndDoc on a finished document keeps its pages and the page shown, and reports no
    // page change.
    pages->EndDoc();
    ASSERT_EQ(pages->PageCount(), 2);
    EXPECT_EQ(texts_of(page(2)).front().s, "p2");
    EXPECT_EQ(pages->Page(), 2);
    EXPECT_EQ(shown, 0);
}

TEST_F(PagesFlow, AGroupIsMergedWhereItBegan)
{
    pages->BeginDoc();
    pages->DrawText(QStringLiteral("before"));
    pages->BeginGroup();
    pages->DrawText(QStringLiteral("in 1"));
    pages->DrawText(QStringLiteral("in 2"));
    pages->EndGroup();
    pages->DrawText(QStringLiteral("after"));
    pages->EndDoc();
    const auto texts = texts_of(page(1));
    ASSERT_EQ(texts.size(), 4u);
    // Entering and leaving a group adds no space: the lines stay 100 pixels apart.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(texts[i].at.y(), margin + 100 * i) << texts[i].s.toStdString();
}

TEST_F(PagesFlow, AGroupThatOutgrowsThePageMovesUnderTheNextHeader)
{
    pages->BeginDoc();
    pages->AddTextToHeader(QStringLiteral("head"));
    // With the header, the body starts at 236 + 150 = 386. Sixty lines end at 6386, and the bottom
    // margin lies at 7016 - 236 = 6780.
    for (int i = 0; i < 60; ++i)
        pages->DrawText(QStringLiteral("fill"));
    pages->BeginGroup(); // room for three lines
    for (int i = 0; i < 5; ++i)
        pages->DrawText(QStringLiteral("grouped %1").arg(i));
    // Drawn before EndGroup, yet it has to follow the whole group on page 2.
    pages->DrawText(QStringLiteral("after"));
    pages->EndGroup(); // the group already ended at the page break
    pages->EndDoc();
    ASSERT_EQ(pages->PageCount(), 2);
    for (const placed_text &t : texts_of(page(1)))
        EXPECT_FALSE(t.s.startsWith("grouped"));
    const auto texts = texts_of(page(2));
    ASSERT_EQ(texts.size(), 7u);
    EXPECT_EQ(texts[0].s, "head"); // once: the page break inside the group drew it already
    // The header line plus half a line: 236 + 100 + 50.
    const int body = margin + 150;
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(texts[i + 1].s, QString("grouped %1").arg(i));
        EXPECT_EQ(texts[i + 1].at.y(), body + 100 * i);
    }
    EXPECT_EQ(texts[6].s, "after");
    EXPECT_EQ(texts[6].at.y(), body + 500);
}

TEST_F(PagesFlow, GroupErrorsAndAGroupBeforeAnythingIsDrawn)
{
    pages->BeginDoc();
    pages->BeginGroup(); // nothing drawn yet: no group
    EXPECT_NO_THROW(pages->NewPage());
    pages->DrawText(QStringLiteral("x"));
    pages->BeginGroup();
    try {
        // A second BeginGroup while one is open throws with this message.
        pages->BeginGroup();
        FAIL();
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "Group already started!");
    }
    try {
        // NewPage inside an open group throws.
        pages->NewPage();
        FAIL();
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "Cannot call NewPage within a group block.");
    }
}

TEST_F(PagesFlow, BeginGroupWithLessThanTwoLinesLeftStartsAPage)
{
    pages->BeginDoc();
    for (int i = 0; i < 64; ++i) // then at 6636: one more line fits, two do not
        pages->DrawText(QStringLiteral("fill"));
    // 6780 - 6636 = 144 pixels remain: room for 100 but not for 200.
    ASSERT_FALSE(pages->HasSpaceForLines(2));
    pages->BeginGroup();
    // BeginGroup started a new page instead of opening a group, so the next BeginGroup is the
    // first open one.
    EXPECT_EQ(pages->PageCount(), 2);
    EXPECT_NO_THROW(pages->BeginGroup()); // no group was open
}

TEST_F(PagesFlow, OrientationTakesEffectAtTheNextBeginDoc)
{
    pages->BeginDoc();
    // Only recorded here; the current document keeps its portrait layout.
    pages->setOrientation(QPageLayout::Landscape);
    EXPECT_EQ(pages->Orientation(), QPageLayout::Portrait);
    pages->BeginDoc();
    EXPECT_EQ(pages->Orientation(), QPageLayout::Landscape);
    // recording_printer transposes its sheet in landscape, so the width and height in millimetres
    // swap.
    EXPECT_EQ(pages->PaperSize(), QPoint(297, 210));
}

TEST_F(PagesFlow, WithoutAPrinterOrWhenItFailsTheScreenMeasuresAnA4Sheet)
{
    struct row
    {
        bool present;
        bool fails;
    };
    // No printer at all, and a printer whose geometry call throws, both fall back to the same
    // screen layout.
    for (const row r : {row{false, false}, row{true, true}}) {
        recording_printer other;
        other.present = r.present;
        other.geometry_fails = r.fails;
        // Replaces the fixture's printer for this pass. The engine below is built after this scope
        // and destroyed before it.
        printer_scope use(other);
        TPages engine(nullptr, metrics);
        engine.BeginDoc();
        EXPECT_EQ(engine.PrinterPxPerInch(), QPoint(96, 96));
        // 210 and 297 mm at 96 ppi are 793.7 and 1122.5 pixels.
        EXPECT_EQ(engine.pages().front()->sheet, QSize(794, 1123));
        EXPECT_EQ(engine.rand, QPoint(0, 0));
        EXPECT_EQ(get_paper_size_name(), "");
        engine.EndDoc();
        try {
            // Printing still needs a printer: it throws before any job starts.
            engine.PrintPages(1, 1);
            FAIL();
        } catch (const std::runtime_error &e) {
            EXPECT_STREQ(e.what(), "No printer driver is currently installed.");
        }
        EXPECT_TRUE(other.jobs.empty());
    }
}

TEST_F(PagesFlow, PaperNames)
{
    struct row
    {
        QSize sheet;
        QString name;
    };
    // 4724 x 7087 pixels at 600 dpi are 200 x 300 mm, which has no known name. 5100 x 6600 pixels
    // are 8.5 x 11 inches.
    for (const row &r :
         {row{QSize(4961, 7016), "A4 (210 x 297mm)"}, row{QSize(7016, 4961), "A4 (297 x 210mm)"},
          row{QSize(4724, 7087), "Custom (200 x 300mm)"},
          row{QSize(5100, 6600), QString::fromUtf8("Letter (8½ x 11\")")}}) {
        // get_paper_size_name reads the geometry of the current printer, so changing the fixture
        // printer's sheet changes the name.
        printer.geo.sheet = r.sheet;
        EXPECT_EQ(get_paper_size_name(), r.name);
    }
}

TEST_F(PagesFlow, CurrentPositionAndMarginsInMillimetres)
{
    pages->BeginDoc();
    // Margins are given in millimetres and take effect in the document already begun.
    pages->setPageMargins(QMargins(20, 30, 20, 30));
    EXPECT_EQ(pages->CurrentYPos(), 30);
    pages->DrawText(QStringLiteral("a"));
    EXPECT_EQ(texts_of(page(1))[0].at, QPoint(pages->MmToPxX(20), pages->MmToPxY(30)));
    pages->setCurrentYPos(100);
    EXPECT_EQ(pages->CurrentYPos(), 100);
    // 100 pixels at 600 dpi are 4.23 mm.
    EXPECT_EQ(pages->LineHeight(), 4); // 100 pixels
}

TEST_F(PagesFlow, AGroupStillOpenAtTheEndIsKept)
{
    pages->BeginDoc();
    pages->DrawText(QStringLiteral("before"));
    pages->BeginGroup();
    pages->DrawText(QStringLiteral("grouped"));
    pages->EndDoc();
    const auto texts = texts_of(page(1));
    ASSERT_EQ(texts.size(), 2u);
    // The grouped line is kept at EndDoc, in the place right below the first line.
    EXPECT_EQ(texts[1].at.y(), margin + 100);
}

TEST_F(PagesFlow, ForcedScreenResolutionMeasuresOnScreenAndPrintsToTheWholeSheet)
{
    // The layout is measured at 96 ppi whatever the printer's own resolution.
    pages->setForceScreenResolution(true);
    pages->BeginDoc();
    pages->EndDoc();
    EXPECT_EQ(pages->PrinterPxPerInch(), QPoint(96, 96));
    EXPECT_EQ(pages->pages().front()->sheet, QSize(794, 1123)); // the printer's sheet, rounded
    pages->PrintPages(1, 1);
    ASSERT_EQ(printer.jobs.size(), 1u);
    ASSERT_EQ(printer.jobs[0].pages.size(), 1u);
    // Printing stretches the 794 x 1123 page over the printer's whole 4961 x 7016 sheet, from its
    // corner at (0, 0).
    EXPECT_EQ(printer.jobs[0].pages[0].target, QRect(0, 0, 4961, 7016));
}

TEST_F(PagesFlow, ANewDocumentKeepsNoRoomForTheLastOnesFooter)
{
    pages->BeginDoc();
    pages->AddTextToFooter(QStringLiteral("foot"));
    pages->EndDoc();
    pages->BeginDoc(); // no footer any more
    for (int i = 0; i < 70; ++i)
        pages->DrawText(QStringLiteral("line"));
    pages->EndDoc();
    // 65 lines end at 236 + 6500 = 6736, above the bottom margin at 6780; a 66th line would pass
    // it.
    EXPECT_EQ(texts_of(page(1)).size(), 65u); // as many as without a footer ever
}
