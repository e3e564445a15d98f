/*
 * Checks how TPages lays text onto a recorded page: line breaks and the page-number placeholder,
 * wrapping and hanging indents, alignment, tab stops, columns with currency amounts, column
 * headers across page breaks, justified spacing, shapes and failures. Each fixture test draws
 * through a TPages bound to a recording_printer, which printer_scope puts in place, and to a
 * fixed_metrics that measures 50 pixels a character and 100 a line. It then reads the recorded
 * commands back through texts_of and commands_of. Drawing needs an open document: the last plain
 * test shows that every drawing call raises before BeginDoc or after EndDoc, and leaves the page
 * count and the recorded commands as they were.
 */
#include "page_fakes.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

// Text, tab stops, columns and shapes on the 600 dpi sheet; 50 pixels a character, 100 a line.
class PagesText : public ::testing::Test
{
protected:
    // Opens a document so that each test can draw at once; the looping tests call BeginDoc again
    // for each row, and their expectations rely on that call starting the recorded output afresh.
    void SetUp() override { pages->BeginDoc(); }
    // Reads the first page only; the tests that run onto a second page read pages()[1] themselves.
    std::vector<placed_text> texts() const { return texts_of(*pages->pages().front()); }
    std::vector<QString> strings() const
    {
        std::vector<QString> out;
        for (const placed_text &t : texts())
            out.push_back(t.s);
        return out;
    }

    // Members are built in declaration order, so the scope receives a printer that is already
    // constructed, and the engine is built only once the scope is in place; they are destroyed in
    // the reverse order.
    recording_printer printer;
    printer_scope scope{printer};
    // Held as a shared pointer so that a test can set fail on the same object the engine measures
    // with.
    std::shared_ptr<fixed_metrics> metrics = std::make_shared<fixed_metrics>(50, 100);
    std::unique_ptr<TPages> pages = std::make_unique<TPages>(nullptr, metrics);
    // 10 mm at 600 dpi is 236.2 pixels. The top margin rounds to the same number, so y positions
    // also start at left.
    static constexpr int left = 236;
    // The sheet is 4961 pixels wide; 4489 pixels between the margins divided by 50 gives 89.78, so
    // 89 whole characters.
    static constexpr int right = 4961 - 236; // 89 characters fit between the margins
};

TEST_F(PagesText, LinesAndPlaceholder)
{
    struct row
    {
        QString text;
        std::vector<QString> drawn;
        int advance; // lines
    };
    // A lone "\r" or "\n" breaks once, and so does "\n\r" read as two breaks, while "\r\n" counts
    // as one break. So "a\r\n\rb" puts a blank line between a and b and uses three lines. Only the
    // upper-case placeholder is replaced by the page number, and trailing tabs and blanks are
    // dropped.
    const std::vector<row> rows = {
        {"", {}, 1},
        {"a\r\n\rb", {"a", "b"}, 3},
        {"a\n\rb", {"a", "b"}, 3},
        {"a\rb\nc", {"a", "b", "c"}, 3},
        {"p <<PAGENUMBER>> <<pagenumber>>", {"p 1 <<pagenumber>>"}, 1},
        {"trailing\t \t", {"trailing"}, 1},
    };
    for (const row &r : rows) {
        pages->BeginDoc();
        pages->DrawText(r.text);
        EXPECT_EQ(strings(), r.drawn) << r.text.toStdString();
        // CurrentYPos is in millimetres, so the expected pixel row is converted: three lines
        // advance to 236 + 300 = 536 pixels.
        EXPECT_EQ(pages->CurrentYPos(), pages->PxToMmY(left + 100 * r.advance))
            << r.text.toStdString();
    }
}

TEST_F(PagesText, WrappingBreaksAtBlanksOrHardAndEndsOnSheetsTooNarrow)
{
    struct row
    {
        QMargins margins; // mm
        int hang;         // mm
        QString text;
        std::vector<QString> lines;
        std::vector<int> x;
    };
    // It has no blank, so the break falls hard after the 89th character.
    const QString long_word(100, QLatin1Char('w'));
    // 150 mm lies at 3543 pixels and 5 mm at 118; -500 mm pushes the first line's start out to 236
    // + 11811 pixels, where only a single character is placed.
    const std::vector<row> rows = {
        // 89 characters fit: the break falls on the last blank before them.
        {{10, 10, 10, 10},
         0,
         QString(80, 'a') + " " + QString(20, 'b'),
         {QString(80, 'a'), QString(20, 'b')},
         {left, left}},
        {{10, 10, 10, 10}, 0, long_word, {long_word.left(89), long_word.mid(89)}, {left, left}},
        // Margins wider than the sheet: nothing fits, one character a line.
        {{150, 10, 150, 10}, 0, "abc", {"a", "b", "c"}, {3543, 3543, 3543}},
        // A hanging indent of -5 mm indents the first line, +5 mm all the others.
        {{10, 10, 10, 10},
         -5,
         QString(80, 'a') + " " + QString(10, 'b'),
         {QString(80, 'a'), QString(10, 'b')},
         {left + 118, left}},
        {{10, 10, 10, 10},
         5,
         QString(80, 'a') + " " + QString(10, 'b'),
         {QString(80, 'a'), QString(10, 'b')},
         {left, left + 118}},
        // A huge negative indent leaves no room on the first line.
        {{10, 10, 10, 10}, -500, "ab", {"a", "b"}, {left + 11811, left}},
    };
    for (const row &r : rows) {
        pages->BeginDoc();
        pages->setPageMargins(r.margins);
        pages->setHangIndent(r.hang);
        pages->DrawText(r.text);
        EXPECT_EQ(strings(), r.lines) << r.text.toStdString();
        std::vector<int> xs;
        for (const placed_text &t : texts())
            xs.push_back(t.at.x());
        EXPECT_EQ(xs, r.x) << r.text.toStdString();
    }
}

TEST_F(PagesText, AlignedParagraphs)
{
    // Right alignment ends the text one pixel before the right margin: "abc" is 150 pixels wide,
    // so it starts at 4725 - 150 - 1 = 4574.
    pages->setTextAlign(TPages::taRight);
    pages->DrawText(QStringLiteral("abc"));
    pages->setTextAlign(TPages::taCenter);
    pages->DrawText(QStringLiteral("abcd"));
    pages->setTextAlign(TPages::taRight);
    // DrawTextAt with right alignment ends the text one pixel before the given position rather
    // than starting it there.
    pages->DrawTextAt(QStringLiteral("xy"), 100);
    const auto t = texts();
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].at.x(), right - 150 - 1);
    // Centring splits the 4289 pixels left over, (4489 - 200) / 2 = 2144, and puts that much to
    // the left of "abcd".
    EXPECT_EQ(t[1].at.x(), left + (right - left - 200) / 2);
    EXPECT_EQ(t[2].at.x(), pages->MmToPxX(100) - 100 - 1);
}

TEST_F(PagesText, TabStops)
{
    struct row
    {
        std::vector<int> stops;
        QString error;
        int first_stop_px; // 0: not checked
    };
    // Stops are in millimetres. Without a usable stop, the first tab lands at 472 pixels (20 mm).
    // Trailing zeros are accepted, but a zero followed by a later stop is refused, and equal stops
    // count as out of order. A stop at 10 mm (236 pixels) lies before "x" ends at 286 pixels, so
    // it is skipped.
    const std::vector<row> rows = {
        {{}, "", 472},
        {{0, 0}, "", 472},
        {{10, 0, 0}, "", 472}, // 236 lies before the text's end
        {{15}, "", 354},
        {{-5}, "", 0},
        {{0, 10}, "Tabs stops must be greater than 0.", 0},
        {{10, 10}, "Tabs stops must be in ascending order", 0},
    };
    for (const row &r : rows) {
        pages->BeginDoc();
        QString error;
        // Only runtime_error is caught, so any other exception fails the test instead of being
        // recorded as the error text.
        try {
            pages->SetTabStops(r.stops);
        } catch (const std::runtime_error &e) {
            error = e.what();
        }
        EXPECT_EQ(error, r.error);
        if (r.first_stop_px == 0)
            continue;
        pages->DrawText(QStringLiteral("x\ty"));
        const auto t = texts();
        ASSERT_EQ(t.size(), 2u);
        EXPECT_EQ(t[1].at.x(), r.first_stop_px);
    }
    // A tab with no stop before the right edge ends the line; the rest starts the next one.
    pages->BeginDoc();
    // The stops at 1 and 2 mm (24 and 47 pixels) lie before the ten a's end at 736 pixels, and no
    // later stop exists.
    pages->SetTabStops({1, 2});
    pages->DrawText(QString(10, 'a') + "\tb");
    EXPECT_EQ(strings(), (std::vector<QString>{QString(10, 'a'), "b"}));
    EXPECT_EQ(texts()[1].at.y(), left + 100);
}

TEST_F(PagesText, ColumnsAndCurrency)
{
    // Columns are given in millimetres; a column may start exactly where the previous one ends,
    // but 99 mm lies inside 50 to 100 mm.
    pages->AddColumn(10, 50, caLeft);
    EXPECT_NO_THROW(pages->AddColumn(50, 100, caCurrency)); // touching
    try {
        pages->AddColumn(99, 120, caRight);
        FAIL();
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "Columns overlap!");
    }
    // The index is zero-based, so with two columns index 2 is out of range, while index 1 is the
    // currency column.
    EXPECT_THROW(pages->GetColumnInfo(2), std::out_of_range);
    EXPECT_EQ(pages->GetColumnInfo(1).ColRight, 100);

    pages->setNegsToParenthesesInCurrCols(true);
    // The currency text is recorded before the left column's text, which is why t[0] is the
    // amount.
    pages->DrawTextAcrossCols({"name", "-12.50"});
    pages->setNegsToParenthesesInCurrCols(false);
    pages->DrawTextAcrossCols({"", "-12.50"});
    const auto t = texts();
    ASSERT_EQ(t.size(), 3u);
    const int col_right = pages->MmToPxX(100);
    EXPECT_EQ(t[0].s, "(12.50)");
    // "(12.50)" is 350 pixels wide and ends one character (50 pixels) past the column's right
    // edge, so that the closing parenthesis hangs outside it and the digits line up with the plain
    // amounts below.
    EXPECT_EQ(t[0].at.x(), col_right - 350 + 50 - 1);
    EXPECT_EQ(t[0].clip.right(), col_right + 50 - 1);
    EXPECT_EQ(t[1].s, "name");
    EXPECT_EQ(t[1].clip.right(), pages->MmToPxX(50) - 1); // up to the next drawn column
    EXPECT_EQ(t[2].s, "-12.50");
    // Without parentheses, "-12.50" (300 pixels) ends one pixel before the column's right edge.
    EXPECT_EQ(t[2].at.x(), col_right - 300 - 1);
}

TEST_F(PagesText, ColumnHeadersAheadOfTheFirstRow)
{
    int started = 0;
    // Counts header starts; headers requested once are drawn only once, ahead of the first row.
    pages->OnStartColumnHeader = [&](QObject *) { ++started; };
    pages->AddColumn(10, 50, caLeft);
    pages->AddColumnHeaders({"Name"});
    pages->DrawTextAcrossCols({"row"});
    pages->DrawTextAcrossCols({"row"});
    EXPECT_EQ(started, 1);
    EXPECT_EQ(strings(), (std::vector<QString>{"Name", "row", "row"}));
    // The row lies below the header line plus a third of a line: 100 + 33 pixels.
    EXPECT_EQ(texts()[1].at.y(), left + 100 + 33);
}

TEST_F(PagesText, ShapesKeepThePosition)
{
    const int y = pages->CurrentYPos();
    EXPECT_EQ(
        pages->DrawBMP(QRect(QPoint(10, 20), QPoint(110, 70)), QImage(4, 2, QImage::Format_RGB32)),
        1);
    pages->DrawBox(10, 10, 20, 20);
    EXPECT_EQ(pages->CurrentYPos(), y);
    const auto images = commands_of<page_cmd::image>(*pages->pages().front());
    ASSERT_EQ(images.size(), 1u);
    // 10, 20, 110 and 70 mm lie at 236.2, 472.4, 2598.4 and 1653.5 pixels.
    EXPECT_EQ(images[0].target, QRect(QPoint(236, 472), QSize(2362, 1182)));
    EXPECT_EQ(images[0].picture.size(), QSize(4, 2));
    // The box outline is recorded as four separate lines.
    EXPECT_EQ(commands_of<page_cmd::line>(*pages->pages().front()).size(), 4u);
}

TEST_F(PagesText, AnArrowWithoutLengthDrawsItsShaftThenFails)
{
    // The arrow runs from 10 to 50 mm at a height of 10 mm. Its head has its tip at 50 mm (1181
    // pixels), its base 5 mm (118 pixels) back at 1063, and it spreads 118 pixels either side of
    // 236.
    pages->DrawArrow(QPoint(10, 10), QPoint(50, 10), 5, true);
    const auto heads = commands_of<page_cmd::polygon>(*pages->pages().front());
    ASSERT_EQ(heads.size(), 1u);
    EXPECT_EQ(heads[0].points, QPolygon({QPoint(1181, 236), QPoint(1063, 118), QPoint(1063, 354)}));
    // A zero-length arrow still records its shaft before it raises, hence two lines but only the
    // first head.
    EXPECT_THROW(pages->DrawArrow(QPoint(30, 30), QPoint(30, 30), 5, true), std::domain_error);
    EXPECT_EQ(commands_of<page_cmd::line>(*pages->pages().front()).size(), 2u);
    EXPECT_EQ(commands_of<page_cmd::polygon>(*pages->pages().front()).size(), 1u);
}

TEST_F(PagesText, AFailingMeasurementDrawsNothing)
{
    // The measurement fails before any text is recorded, so the exception leaves the page empty.
    metrics->fail = true;
    EXPECT_THROW(pages->DrawText(QStringLiteral("text")), std::runtime_error);
    EXPECT_TRUE(texts().empty());
}

TEST(PagesOutsideADocument, EveryDrawingCallRaisesInsteadOfDrawing)
{
    recording_printer printer;
    printer_scope scope(printer);
    const auto metrics = std::make_shared<fixed_metrics>(50, 100);
    struct call
    {
        const char *name;
        std::function<void(TPages &)> run;
    };
    const QImage picture(4, 2, QImage::Format_RGB32);
    const std::vector<call> calls = {
        {"DrawText", [](TPages &p) { p.DrawText(QStringLiteral("text")); }},
        {"DrawText empty", [](TPages &p) { p.DrawText({}); }},
        {"DrawTextAt", [](TPages &p) { p.DrawTextAt(QStringLiteral("text"), 20); }},
        {"DrawAngledTextAt", [](TPages &p) { p.DrawAngledTextAt(QStringLiteral("t"), 20, 90); }},
        {"DrawLine", [](TPages &p) { p.DrawLine(true); }},
        {"DrawDashedLine", [](TPages &p) { p.DrawDashedLine(); }},
        {"DrawBox", [](TPages &p) { p.DrawBox(10, 10, 20, 20); }},
        {"DrawBoxFilled", [](TPages &p) { p.DrawBoxFilled(10, 10, 20, 20, Qt::red); }},
        {"DrawBMP", [&](TPages &p) { p.DrawBMP(QRect(QPoint(10, 10), QPoint(20, 20)), picture); }},
        {"DrawArrow", [](TPages &p) { p.DrawArrow(QPoint(10, 10), QPoint(50, 10), 5, true); }},
        {"DrawTextAcrossCols",
         [](TPages &p) {
             p.DrawTextAcrossCols({"a", "1"});
         }},
        {"DrawLinesInCurrencyCols", [](TPages &p) { p.DrawLinesInCurrencyCols(true); }},
        {"NewLine", [](TPages &p) { p.NewLine(); }},
        {"NewLines", [](TPages &p) { p.NewLines(2); }},
        {"NewPage", [](TPages &p) { p.NewPage(); }},
        {"CurrentYPos past the sheet",
         [](TPages &p) {
             // Moving below the sheet and back would otherwise force a page break.
             p.setCurrentYPos(100000);
             p.setCurrentYPos(10);
         }},
        {"BeginGroup and DrawText",
         [](TPages &p) {
             p.BeginGroup();
             p.DrawText(QStringLiteral("grouped"));
         }},
    };
    // Columns and a header line, so that every call would draw at once.
    const auto prepare = [](TPages &p) {
        p.AddTextToHeader(QStringLiteral("head"));
        p.AddColumn(10, 50, caLeft);
        p.AddColumn(50, 90, caCurrency);
        p.AddColumnHeaders({"Name", "Sum"});
    };
    // Without BeginDoc no page exists, so the command count is read only for a document that was
    // begun and ended.
    for (const bool ended : {false, true}) {
        for (const call &c : calls) {
            TPages pages(nullptr, metrics);
            if (ended) {
                pages.BeginDoc();
                pages.DrawText(QStringLiteral("body"));
                pages.EndDoc();
            }
            prepare(pages);
            const int count = pages.PageCount();
            const size_t commands = ended ? pages.pages().front()->commands.size() : 0;
            try {
                c.run(pages);
                ADD_FAILURE() << c.name << " drew outside a document, ended " << ended;
            } catch (const std::runtime_error &e) {
                EXPECT_STREQ(e.what(), "no page is open for drawing") << c.name;
            }
            EXPECT_EQ(pages.PageCount(), count) << c.name;
            if (ended) {
                EXPECT_EQ(pages.pages().front()->commands.size(), commands) << c.name;
            }
        }
    }
}

TEST_F(PagesText, JustifiedLinesSpreadTheirRoomOverTheirBlanksButNotTheLastLine)
{
    // 89 characters of 50 pixels fit into the 4489 pixels between the margins.
    struct row
    {
        TPages::TTextAlign align;
        QString text;
        std::vector<page_cmd::word_spacing> spacing; // in order, with the texts between
    };
    const QString a40(40, 'a'), b40(40, 'b'), c20(20, 'c'), d20(20, 'd');
    const std::vector<row> rows = {
        // "a40 b40" is 81 characters, 4050 pixels: 439 over one blank.
        {TPages::taJustified, a40 + " " + b40 + " " + c20, {{439, 1}, {0, 0}}},
        // "a30 b30 c20" is 82 characters, 4100 pixels: 389 over two blanks.
        {TPages::taJustified,
         QString(30, 'a') + " " + QString(30, 'b') + " " + c20 + " " + d20,
         {{389, 2}, {0, 0}}},
        {TPages::taLeft, a40 + " " + b40 + " " + c20, {}},
        {TPages::taJustified, a40 + " " + c20, {}},   // one line, the last
        {TPages::taJustified, QString(100, 'w'), {}}, // no blank to spread over
    };
    for (const row &r : rows) {
        pages->BeginDoc();
        pages->setTextAlign(r.align);
        pages->DrawText(r.text);
        std::vector<std::pair<int, int>> spacing;
        // Counts the texts recorded after the first spacing command and before the second, which
        // resets the spacing to zero.
        int texts_before_reset = 0;
        for (const page_command &c : pages->pages().front()->commands) {
            if (const auto *w = std::get_if<page_cmd::word_spacing>(&c))
                spacing.emplace_back(w->extra, w->blanks);
            else if (std::holds_alternative<page_cmd::text>(c) && spacing.size() == 1)
                ++texts_before_reset;
        }
        std::vector<std::pair<int, int>> expected;
        for (const page_cmd::word_spacing &w : r.spacing)
            expected.emplace_back(w.extra, w.blanks);
        EXPECT_EQ(spacing, expected) << r.text.toStdString();
        // Rows that expect no spacing record no spacing command at all, so there is nothing to
        // count for them.
        if (!expected.empty()) {
            EXPECT_EQ(texts_before_reset, 1) << r.text.toStdString(); // the first line alone
        }
    }
}

TEST_F(PagesText, ATabStopFromFivePixelsBeforeTheRightEdgeOnEndsTheLine)
{
    // A stop every 100 mm (2362 pixels); a sheet of 2603 pixels puts the right edge of the text
    // at 2367, five pixels after the stop, so the stop is not taken; one pixel more and it is.
    struct row
    {
        int sheet_width;
        std::vector<QString> drawn;
        std::vector<QPoint> at;
    };
    for (const row &r : {row{2603, {"x", "y"}, {QPoint(left, left), QPoint(left, left + 100)}},
                         row{2604, {"x ", "y"}, {QPoint(left, left), QPoint(2362, left)}}}) {
        // The sheet width is changed before BeginDoc, which then lays out with the new width: 2603
        // - 236 leaves the right edge at 2367.
        printer.geo.sheet.setWidth(r.sheet_width);
        pages->BeginDoc();
        pages->SetTabStops({100});
        pages->DrawText(QStringLiteral("x\ty"));
        std::vector<QPoint> at;
        for (const placed_text &t : texts())
            at.push_back(t.at);
        EXPECT_EQ(strings(), r.drawn) << r.sheet_width;
        EXPECT_EQ(at, r.at) << r.sheet_width;
    }
}

TEST_F(PagesText, CurrencyRulesLieUnderTheCurrencyColumnsAlone)
{
    // Columns 10-50 left, 50-90 currency, 90-120 right, 120-150 currency. A 12-point rule's pen
    // is 9 pixels; the rules lie as DrawLine's on the current line, then the line advances.
    struct row
    {
        bool doublelines;
        bool headers;
        std::vector<int> ys;
    };
    const int line = left;                // no column headers
    const int below_headers = left + 133; // a header line and a third
    // A single rule is centred on the line less half its 9-pixel pen (50 - 4), and a double one
    // lies 9 pixels either side of the centre (41 and 59).
    for (const row &r :
         {row{false, false, {line + 50 - 4}}, row{true, false, {line + 41, line + 59}},
          row{false, true, {below_headers + 46}}}) {
        pages->BeginDoc();
        pages->AddColumn(10, 50, caLeft);
        pages->AddColumn(50, 90, caCurrency);
        pages->AddColumn(90, 120, caRight);
        pages->AddColumn(120, 150, caCurrency);
        if (r.headers)
            pages->AddColumnHeaders({"Item", "Sum", "Note", "Total"});
        pages->DrawLinesInCurrencyCols(r.doublelines);
        pages->DrawText(QStringLiteral("next"));
        std::vector<std::pair<QPoint, QPoint>> lines;
        for (const page_cmd::line &l : commands_of<page_cmd::line>(*pages->pages().front()))
            lines.emplace_back(l.from, l.to);
        std::vector<std::pair<QPoint, QPoint>> expected;
        for (const int y : r.ys)
            for (const auto &[from, to] : {std::pair{50, 90}, std::pair{120, 150}})
                expected.emplace_back(QPoint(pages->MmToPxX(from), y),
                                      QPoint(pages->MmToPxX(to), y));
        // Sorts by y, then x, because the test checks where the rules lie but not the order in
        // which they are drawn.
        std::sort(lines.begin(), lines.end(), [](const auto &a, const auto &b) {
            return std::pair(a.first.y(), a.first.x()) < std::pair(b.first.y(), b.first.x());
        });
        EXPECT_EQ(lines, expected) << r.doublelines << r.headers;
        // Either way, the following text lies one line below the rules.
        EXPECT_EQ(texts().back().at.y(), (r.headers ? below_headers : line) + 100);
    }
}

TEST_F(PagesText, ColumnHeadersStartEveryPageAndNeverStandAloneAtItsFoot)
{
    // Between the margins lie 6544 pixels. Rows follow the header line and a third (133 px).
    struct row
    {
        const char *what;
        bool page_header;
        int filled_lines; // plain lines before the table
        int rows;
        int header_events;
        int names_on_page1;
        int page2_header_y;  // of "Name" on page 2
        QString page2_first; // the first row on page 2
    };
    const std::vector<row> rows = {
        // 64 rows fit under the headers (369 + 64 * 100 reaches 6769 < 6780).
        {"break within the table", false, 0, 70, 2, 1, left, "row 64"},
        {"under a page header", true, 0, 70, 2, 1, left + 150, "row 62"},
        // 63 lines leave room for two (6536 + 200 < 6780) but not for three: the headers move on.
        {"headers at the foot", false, 63, 1, 1, 0, left, "row 0"},
    };
    int header_events = 0;
    pages->OnStartColumnHeader = [&](QObject *) { ++header_events; };
    for (const row &r : rows) {
        pages->BeginDoc();
        if (r.page_header)
            pages->AddTextToHeader(QStringLiteral("head"));
        for (int i = 0; i < r.filled_lines; ++i)
            pages->DrawText(QStringLiteral("fill"));
        // Reset after the filler lines so that only this row's header starts are counted.
        header_events = 0;
        pages->AddColumn(10, 100, caLeft);
        pages->AddColumnHeaders({"Name"});
        for (int i = 0; i < r.rows; ++i)
            pages->DrawTextAcrossCols({QStringLiteral("row %1").arg(i)});
        pages->EndDoc();
        // Every row spills onto exactly a second page, so both pages can be read.
        ASSERT_EQ(pages->PageCount(), 2) << r.what;
        EXPECT_EQ(header_events, r.header_events) << r.what;
        const auto page1 = texts_of(*pages->pages()[0]);
        EXPECT_EQ(std::count_if(page1.begin(), page1.end(),
                                [](const placed_text &t) { return t.s == "Name"; }),
                  r.names_on_page1)
            << r.what;
        std::vector<placed_text> page2;
        // The page header repeats on page 2, so it is dropped before looking for the column
        // header.
        for (const placed_text &t : texts_of(*pages->pages()[1]))
            if (t.s != "head")
                page2.push_back(t);
        ASSERT_GE(page2.size(), 2u) << r.what;
        EXPECT_EQ(page2[0].s, "Name") << r.what;
        EXPECT_EQ(page2[0].at.y(), r.page2_header_y) << r.what;
        EXPECT_EQ(page2[1].s, r.page2_first) << r.what;
        EXPECT_EQ(page2[1].at.y(), r.page2_header_y + 133) << r.what;
    }
    // Asked for again, the headers come before the next row on the same page.
    pages->BeginDoc();
    pages->AddColumn(10, 100, caLeft);
    pages->AddColumnHeaders({"Name"});
    pages->DrawTextAcrossCols({"a"});
    // Asks for the headers again; they are drawn before the next row without a page break.
    pages->ColumnHeadersNeeded();
    pages->DrawTextAcrossCols({"b"});
    EXPECT_EQ(strings(), (std::vector<QString>{"Name", "a", "Name", "b"}));
}
