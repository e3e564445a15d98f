/*
 * Tests the flat button family: TFlatButton, TFlatSpeedButton and Tfbutton, all usable as
 * FlatButtonCore. The Buttons fixture shows an active window with buttons a and b and logs each
 * myrepaint and click into events in order. group() puts both buttons in one group and clears that
 * log, so expectations count only what comes after it. The tests cover group rules, mouse and
 * keyboard presses, hot tracking, glyph strips and derived colours. They also cover painting, with
 * transparent faces checked both in a widget grab and on the composed screen.
 */
#include "device_pixels.h"
#include "hover_events.h"
#include "k_fbutton.h"
#include "tflatbuttonunit.h"
#include "tflatpanelunit.h"
#include "tflatspeedbuttonunit.h"

#include <QApplication>
#include <QDialog>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A shown, active window with two flat buttons side by side.
struct Buttons : ::testing::Test
{
    // Declared first, so it exists when a and b are built as its children; it owns and deletes
    // them.
    QWidget window;
    TFlatButton *a = new TFlatButton(&window);
    TFlatButton *b = new TFlatButton(&window);
    QStringList events;

    void SetUp() override
    {
        window.resize(200, 100);
        b->move(50, 0);
        for (TFlatButton *button : {a, b}) {
            const QString name = button == a ? "a" : "b";
            // name is captured by value, so each button logs its own letter into the shared events
            // list.
            button->Onmyrepaint = [this, name](QObject *) { events << name + " myrepaint"; };
            button->OnClick = [this, name](QObject *) { events << name + " click"; };
        }
        window.show();
        // Focus expectations such as hasFocus and focus-driven hot need the window to be really
        // active, so the test waits for that, not only for exposure.
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Sets both buttons alike, then clears the log so each test sees only what it causes
    // afterwards.
    void group(int index, bool allow_all_up)
    {
        for (TFlatButton *button : {a, b}) {
            button->set_GroupIndex(index);
            button->set_AllowAllUp(allow_all_up);
        }
        events.clear();
    }
};
} // namespace

TEST_F(Buttons, DownWithoutGroupStaysUpButFiresMyrepaint)
{
    // With group index 0 the request is refused, yet myrepaint still fires once.
    a->set_Down(true);
    EXPECT_FALSE(a->Down());
    EXPECT_EQ(a->State(), bsUp);
    EXPECT_EQ(events, QStringList({"a myrepaint"}));
}

TEST_F(Buttons, OneDownPerGroupAndRefusedRelease)
{
    group(1, false);
    // Trace: a goes down (a myrepaint). b's going down releases a (a second a myrepaint) and then
    // latches b (b myrepaint).
    a->set_Down(true);
    b->set_Down(true);
    EXPECT_FALSE(a->Down());
    EXPECT_EQ(a->State(), bsUp);
    EXPECT_TRUE(b->Down());
    EXPECT_EQ(b->State(), bsExclusive);
    EXPECT_EQ(events, QStringList({"a myrepaint", "a myrepaint", "b myrepaint"}));

    events.clear();
    b->set_Down(false); // the group does not allow all up
    EXPECT_TRUE(b->Down());
    EXPECT_TRUE(events.isEmpty());

    b->set_AllowAllUp(true); // tells the group
    EXPECT_TRUE(a->AllowAllUp());
    b->set_Down(false);
    EXPECT_FALSE(b->Down());
}

TEST_F(Buttons, NegativeGroupIsNeverReleasedByItsGroup)
{
    group(-2, true);
    // In a negative group, downing one button leaves the other down.
    a->set_Down(true);
    b->set_Down(true);
    EXPECT_TRUE(a->Down());
    EXPECT_TRUE(b->Down());
}

TEST_F(Buttons, GroupsNeedTheSameParentAndTheSameButtonFamily)
{
    group(1, true);
    QWidget other_panel(&window);
    auto *elsewhere = new TFlatButton(&other_panel);
    auto *speed = new TFlatSpeedButton(&window);
    auto *toggle = new Tfbutton(&window); // a flat button too: same family
    for (FlatButtonCore *button :
         std::initializer_list<FlatButtonCore *>{elsewhere, speed, toggle}) {
        button->set_GroupIndex(1);
        button->set_AllowAllUp(true);
    }
    // Only toggle, a Tfbutton in the same window, releases a. elsewhere has another parent and
    // speed is another family, so neither releases nor is released.
    a->set_Down(true);
    elsewhere->set_Down(true);
    speed->set_Down(true);
    EXPECT_TRUE(a->Down());
    EXPECT_TRUE(elsewhere->Down());
    EXPECT_TRUE(speed->Down());
    toggle->set_Down(true);
    EXPECT_FALSE(a->Down());
    EXPECT_TRUE(speed->Down());
    EXPECT_TRUE(elsewhere->Down());
}

TEST_F(Buttons, PressDragAndReleaseInside)
{
    // The press focuses the button and starts a drag. Moving off shows it up and moving back shows
    // it down, and the release inside ends the drag with one click.
    QTest::mousePress(a, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(a->State(), bsDown);
    EXPECT_TRUE(a->dragging());
    EXPECT_TRUE(a->hasFocus());
    QTest::mouseMove(a, QPoint(40, 5));
    EXPECT_EQ(a->State(), bsUp);
    QTest::mouseMove(a, QPoint(5, 5));
    EXPECT_EQ(a->State(), bsDown);
    QTest::mouseRelease(a, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(a->State(), bsUp);
    EXPECT_FALSE(a->dragging());
    EXPECT_EQ(events, QStringList({"a click"}));
}

TEST_F(Buttons, ReleaseOnTheBottomOrRightNeighbourRowIsOutside)
{
    // height and width are one past the last row and column, so both releases fall outside and
    // give no click; (width - 1, height - 1) is still inside.
    for (const QPoint &outside : {QPoint(5, a->height()), QPoint(a->width(), 5)}) {
        QTest::mousePress(a, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseRelease(a, Qt::LeftButton, {}, outside);
        EXPECT_EQ(a->State(), bsUp);
        EXPECT_FALSE(a->dragging());
    }
    QTest::mousePress(a, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(a, Qt::LeftButton, {}, QPoint(a->width() - 1, a->height() - 1));
    EXPECT_EQ(events, QStringList({"a click"}));
}

TEST_F(Buttons, OnlyTheLeftButtonEndsAPress)
{
    // A right release does not end a left press, and a right click starts nothing; only the later
    // left release clicks.
    QTest::mousePress(a, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(a, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_TRUE(a->dragging());
    EXPECT_TRUE(events.isEmpty());
    QTest::mouseClick(a, Qt::RightButton, {}, QPoint(5, 5)); // a right press presses nothing
    EXPECT_TRUE(events.isEmpty());
    QTest::mouseRelease(a, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(events, QStringList({"a click"}));
}

TEST_F(Buttons, ToggleLatchesAndReleasesByClicks)
{
    group(1, true);
    // The first click latches (bsExclusive) and logs myrepaint before click; pressing the latched
    // button keeps it latched until release, which unlatches it. Once all-up is refused, the
    // second click cannot unlatch.
    QTest::mouseClick(a, Qt::LeftButton);
    EXPECT_TRUE(a->Down());
    EXPECT_EQ(a->State(), bsExclusive);
    QTest::mousePress(a, Qt::LeftButton);
    EXPECT_EQ(a->State(), bsExclusive); // a down button stays latched while pressed
    QTest::mouseRelease(a, Qt::LeftButton);
    EXPECT_FALSE(a->Down());
    EXPECT_EQ(a->State(), bsUp);
    EXPECT_EQ(events, QStringList({"a myrepaint", "a click", "a myrepaint", "a click"}));

    group(1, false);
    QTest::mouseClick(a, Qt::LeftButton);
    QTest::mouseClick(a, Qt::LeftButton);
    EXPECT_TRUE(a->Down());
    EXPECT_EQ(a->State(), bsExclusive);
}

TEST_F(Buttons, SpaceBarPressesAndClicks)
{
    group(1, true);
    a->setFocus();
    // In a group allowing all up, space down latches and space up releases with one click; in a
    // group without all-up, a whole key click leaves it down.
    QTest::keyPress(a, Qt::Key_Space);
    EXPECT_TRUE(a->Down());
    QTest::keyRelease(a, Qt::Key_Space);
    EXPECT_FALSE(a->Down());
    EXPECT_EQ(events.count("a click"), 1);

    group(1, false);
    QTest::keyClick(a, Qt::Key_Space);
    EXPECT_TRUE(a->Down());

    b->setFocus();
    QTest::keyPress(b, Qt::Key_Space); // ungrouped after all
    b->set_GroupIndex(0);
    // Ungrouped, space shows bsDown only while held, and the release gives b's single click.
    QTest::keyPress(b, Qt::Key_Space);
    EXPECT_EQ(b->State(), bsDown);
    QTest::keyRelease(b, Qt::Key_Space);
    EXPECT_EQ(b->State(), bsUp);
    EXPECT_EQ(events.count("b click"), 1);
}

TEST_F(Buttons, DisabledButtonsIgnoreTheMouseAndComeBackLatched)
{
    group(1, true);
    // Disabling keeps Down but shows bsDisabled, and clicks are ignored. Enabling shows
    // bsExclusive again, or bsUp once released.
    a->set_Down(true);
    a->setEnabled(false);
    EXPECT_EQ(a->State(), bsDisabled);
    events.clear();
    QTest::mouseClick(a, Qt::LeftButton);
    EXPECT_TRUE(events.isEmpty());
    EXPECT_TRUE(a->Down());
    a->setEnabled(true);
    EXPECT_EQ(a->State(), bsExclusive);
    a->set_Down(false);
    a->setEnabled(false);
    a->setEnabled(true);
    EXPECT_EQ(a->State(), bsUp);
}

TEST_F(Buttons, HotFollowsThePointerAndFocusButNotWhileDragging)
{
    // Entering b takes hot from a. While b is pressed it stays hot through a leave, and releasing
    // outside at x -5 clears it. Focus moves hot the same way.
    send_enter(a);
    EXPECT_TRUE(a->hot());
    send_enter(b); // one hot button per family
    EXPECT_FALSE(a->hot());
    EXPECT_TRUE(b->hot());

    QTest::mousePress(b, Qt::LeftButton);
    send_leave(b);
    EXPECT_TRUE(b->hot());
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(-5, 5));
    EXPECT_FALSE(b->hot());

    a->setFocus();
    EXPECT_TRUE(a->hot());
    b->setFocus();
    EXPECT_FALSE(a->hot());
}

TEST_F(Buttons, DoubleClickFiresOnlyOnADownButton)
{
    int double_clicks = 0;
    a->OnDblClick = [&](QObject *) { ++double_clicks; };
    // Not down: no double click. Latched in a group: one.
    QTest::mouseDClick(a, Qt::LeftButton);
    EXPECT_EQ(double_clicks, 0);
    group(1, true);
    a->set_Down(true);
    QTest::mouseDClick(a, Qt::LeftButton);
    EXPECT_EQ(double_clicks, 1);
}

TEST(FlatButtonGlyph, StripWidthDecidesTheNumberOfImages)
{
    TFlatButton button;
    const auto strip = [](int w, int h) {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::white);
        return image;
    };
    // A 64 by 16 strip gives 4 images and an 80 by 16 strip gives 1. After setNumGlyphs(3), a 50
    // wide strip and an empty image both leave 3. A margin of -2 is stored as -1.
    button.setGlyph(strip(64, 16));
    EXPECT_EQ(button.NumGlyphs(), 4);
    button.setGlyph(strip(80, 16));
    EXPECT_EQ(button.NumGlyphs(), 1);
    button.setNumGlyphs(3);
    button.setGlyph(strip(50, 16));
    EXPECT_EQ(button.NumGlyphs(), 3);
    button.setGlyph(QImage());
    EXPECT_EQ(button.NumGlyphs(), 3);
    button.setMargin(-2);
    EXPECT_EQ(button.Margin(), -1);
}

TEST(FlatButtonGlyph, DrawsTheStateImageWithTheMaskColourTransparent)
{
    // Two 4 x 4 images: the first green, the second (disabled) red, each with a white mask
    // pixel in the bottom-left corner.
    QImage strip(8, 4, QImage::Format_RGB32);
    strip.fill(Qt::green);
    for (int y = 0; y < 4; ++y)
        for (int x = 4; x < 8; ++x)
            strip.setPixelColor(x, y, Qt::red);
    // The bottom-left pixel of each 4 by 4 image is the mask colour.
    strip.setPixelColor(0, 3, Qt::white);
    strip.setPixelColor(4, 3, Qt::white);

    TFlatButton button;
    button.resize(12, 12);
    button.setColor(clBlue);
    button.setGlyph(strip);
    ASSERT_EQ(button.NumGlyphs(), 2);
    QImage image = button.grab().toImage();
    // The image's top left lands at (4, 4) in the 12 by 12 button.
    const QPoint at = button.GlyphPos();
    EXPECT_EQ(at, QPoint(4, 4));
    EXPECT_EQ(colour_at(image, at + QPoint(1, 1)), QColor(Qt::green));
    // The masked pixel lets the blue face through, while (1, 1) shows the enabled image's green.
    EXPECT_EQ(colour_at(image, at + QPoint(0, 3)), QColor(Qt::blue)); // masked: the face
    button.setEnabled(false);
    image = button.grab().toImage();
    // Disabled, the second image, red, is drawn.
    EXPECT_EQ(colour_at(image, at + QPoint(1, 1)), QColor(Qt::red));
}

TEST(FlatButtonPaint, WithoutGlyphAndCaptionOnlyFaceAndFrame)
{
    TFlatSpeedButton speed;
    speed.resize(10, 10);
    speed.setColor(0x102030);
    // Without glyph and caption and with borderwidth 0, even the corners show the face; with
    // borderwidth 1 the corner pixel takes ColorBorder.
    speed.setBorderwidth(0);
    QImage image = speed.grab().toImage();
    EXPECT_EQ(to_tcolor(colour_at(image, {0, 0})), TColor(0x102030));
    EXPECT_EQ(to_tcolor(colour_at(image, {9, 9})), TColor(0x102030));
    speed.setBorderwidth(1);
    image = speed.grab().toImage();
    EXPECT_EQ(to_tcolor(colour_at(image, {0, 0})), speed.ColorBorder());
}

TEST(FlatButtonColours, AdvancedColoursDeriveFromTheFace)
{
    TFlatButton button;
    button.setColor(rgb_color(100, 100, 100));
    // Turning advanced colours on also sets ParentColor, so the test switches it off and sets the
    // face again before checking the derived colours.
    button.setUseAdvColors(true);
    EXPECT_TRUE(button.ParentColor());
    button.setParentColor(false);
    button.setColor(rgb_color(100, 100, 100));
    button.setAdvColorDown(20);
    EXPECT_EQ(button.ColorDown(), adv_shade_color(rgb_color(100, 100, 100), 0, 20, true));
    EXPECT_EQ(button.ColorFocused(), adv_shade_color(rgb_color(100, 100, 100), 0, 10, false));
}

TEST(FlatButtonDialog, ClickGivesTheModalResult)
{
    QDialog dialog;
    auto *ok = new TFlatButton(&dialog);
    ok->setModalResult(QDialog::Accepted);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // The click sets the dialog's result to Accepted and closes it.
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(Buttons, TfbuttonColoursFollowDown)
{
    auto *start = new Tfbutton(&window);
    auto *freeze = new Tfbutton(&window);
    // A new Tfbutton is 100 by 30 and has its own Color and ColorDown.
    EXPECT_EQ(start->size(), QSize(100, 30));
    EXPECT_EQ(start->Color(), TColor(0xC6BDB2));
    EXPECT_EQ(start->ColorDown(), TColor(0xE6B911));
    int clicks = 0;
    start->OnClick = [&](QObject *) { ++clicks; };
    for (Tfbutton *t : {start, freeze}) {
        t->set_GroupIndex(1);
        t->set_AllowAllUp(true);
    }

    // While down, border and highlight take ColorDown; once the group releases it, shadow and
    // focused take Color. Neither change counts as a click.
    start->set_Down(true);
    EXPECT_EQ(start->ColorBorder(), TColor(0xE6B911));
    EXPECT_EQ(start->ColorHighLight(), TColor(0xE6B911));
    EXPECT_EQ(clicks, 0);
    freeze->set_Down(true); // releases start through the group
    EXPECT_FALSE(start->Down());
    EXPECT_EQ(start->ColorShadow(), TColor(0xC6BDB2));
    EXPECT_EQ(start->ColorFocused(), TColor(0xC6BDB2));

    start->set_GroupIndex(0);
    QTest::mouseClick(start, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(start->ColorBorder(), TColor(0xC6BDB2));

    start->set_GroupIndex(1);
    // In group 1, doclick latches the button and counts as a click, so the face paints in
    // ColorDown.
    start->doclick();
    EXPECT_TRUE(start->Down());
    EXPECT_EQ(clicks, 2);

    const QImage face = start->grab().toImage();
    EXPECT_EQ(to_tcolor(colour_at(face, {0, 0})), TColor(0xE6B911));
    EXPECT_EQ(to_tcolor(colour_at(face, {50, 15})), TColor(0xE6B911));
}

TEST(Tfbutton, SwitchingEnabledRemovesStrikeOut)
{
    // Covers both directions: enabled to disabled, and disabled to enabled. Strike-out set in
    // between is gone either way.
    for (bool enabled : {false, true}) {
        Tfbutton button;
        if (enabled)
            button.setEnabled(false);
        QFont f = button.font();
        f.setStrikeOut(true);
        button.setFont(f);
        button.setEnabled(enabled);
        EXPECT_FALSE(button.font().strikeOut()) << enabled;
    }
}

TEST_F(Buttons, AcceleratorTogglesAGroupedButtonAndClicks)
{
    group(1, true);
    a->setCaption("&Start");
    // Alt+S matches the & in "&Start". It latches the grouped button with myrepaint then click,
    // and a disabled button ignores it.
    QTest::keyClick(&window, Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(a->Down());
    EXPECT_EQ(events, QStringList({"a myrepaint", "a click"}));
    a->setEnabled(false);
    QTest::keyClick(&window, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(events.count("a click"), 1);
}

TEST(FlatButtonPaint, DefaultButtonHasATwoPixelBorderWhileUp)
{
    TFlatButton button;
    button.resize(10, 10);
    button.setColor(0x102030);
    button.setColorBorder(0x0000FF);
    button.setDefault(true);
    QImage image = button.grab().toImage();
    // The default button's border shows at (1, 1) and the face at (2, 2); not default, (1, 1) is
    // face too.
    EXPECT_EQ(to_tcolor(colour_at(image, {1, 1})), TColor(0x0000FF));
    EXPECT_EQ(to_tcolor(colour_at(image, {2, 2})), TColor(0x102030));
    button.setDefault(false);
    image = button.grab().toImage();
    EXPECT_EQ(to_tcolor(colour_at(image, {1, 1})), TColor(0x102030));
}

TEST(FlatButtonColours, FollowsTheParentPanelUntilGivenItsOwn)
{
    TFlatPanel panel;
    auto *button = new TFlatSpeedButton(&panel);
    panel.setColor(0x203040);
    EXPECT_TRUE(button->ParentColor());
    EXPECT_EQ(button->Color(), TColor(0x203040));
    // Following the panel ends with the button's own setColor; the later panel change no longer
    // reaches it.
    button->setColor(0x000080);
    panel.setColor(0x405060);
    EXPECT_FALSE(button->ParentColor());
    EXPECT_EQ(button->Color(), TColor(0x000080));
}

namespace {

// A window that paints itself in one known colour.
class RedWindow : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // Fills everything red, so red inside the button can only come from the parent.
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), Qt::red); }
};

} // namespace

// Where a flat button does not fill its face, the parent's drawing shows through it.
TEST(FlatButtonPaint, TransparentModesShowTheParentsDrawing)
{
    struct Case
    {
        TTransparentMode mode;
        bool hot;
        QColor face;
    };
    // tmAlways never fills the face. tmNotFocused fills it with ColorFocused only when hot. tmNone
    // fills it with Color.
    const Case cases[] = {
        {tmAlways, false, Qt::red},
        {tmAlways, true, Qt::red},
        {tmNotFocused, false, Qt::red},
        {tmNotFocused, true, to_qcolor(0xE1EAEB)}, // ColorFocused
        {tmNone, false, to_qcolor(0x102030)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " hot " << c.hot);
        RedWindow window;
        window.resize(100, 60);
        auto *button = new TFlatButton(&window);
        button->setGeometry(20, 10, 40, 30);
        button->setColor(0x102030);
        button->setTransparentMode(c.mode);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        if (c.hot)
            button->MouseEnter();
        const QImage shot = window.grab().toImage();
        EXPECT_EQ(colour_at(shot, {40, 25}), c.face); // inside the frame; no caption
        // (5, 5) lies left of and above the button, which starts at (20, 10).
        EXPECT_EQ(colour_at(shot, {5, 5}), QColor(Qt::red));
    }
}

namespace {

// A widget that paints a yellow band over its top five rows and its own colour below.
class Banded : public QWidget
{
public:
    explicit Banded(QColor colour, QWidget *parent = nullptr) : QWidget(parent), colour(colour) {}
    QColor colour;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), colour);
        painter.fillRect(0, 0, width(), 5, Qt::yellow);
    }
};

// What the window shows now, as its backing store composed it from the updates so far. Taken
// from a grab of the whole screen: on a scaled screen the offscreen platform's grab of one window
// is cut to its size in logical pixels.
QColor on_screen(QWidget &window, QPoint at)
{
    // Pending paint events run first, so the screen shows every update made so far.
    QCoreApplication::processEvents();
    // grabWindow(0) takes the whole screen; mapToGlobal turns the window point into screen
    // coordinates.
    return colour_at(window.screen()->grabWindow(0).toImage(), window.mapToGlobal(at));
}

} // namespace

// An unfilled face shows whatever lies beneath the button: the parent's whole drawing, a
// sibling below the button, a window's drawing through a container that paints nothing.
TEST(FlatButtonPaint, AnUnfilledFaceShowsWhatLiesBeneath)
{
    struct Case
    {
        const char *beneath;
        QPoint at; // in the window, inside the button's frame
        QColor face;
    };
    // (40, 2) lies in the window's yellow band, which the button at y 0 covers.
    const Case cases[] = {
        {"parent band", {40, 2}, Qt::yellow},
        {"parent", {40, 20}, Qt::red},
        {"lower sibling", {40, 20}, Qt::green},
        {"container", {40, 20}, Qt::red},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.beneath);
        Banded window(Qt::red);
        window.resize(100, 60);
        QWidget *parent = &window;
        if (QString(c.beneath) == "lower sibling")
            (new Banded(Qt::green, &window))->setGeometry(30, 10, 70, 50);
        if (QString(c.beneath) == "container") {
            // A plain QWidget paints nothing, so the window's red must show through both it and
            // the button.
            parent = new QWidget(&window);
            parent->setGeometry(window.rect());
        }
        auto *button = new TFlatButton(parent);
        button->setGeometry(20, 0, 40, 30);
        button->setColor(0x102030);
        button->setTransparentMode(tmAlways);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_EQ(on_screen(window, c.at), c.face);
        EXPECT_EQ(colour_at(window.grab().toImage(), c.at), c.face);
    }
}

// Hot, the tmNotFocused face is filled; it shows the parent again when the pointer leaves or
// the button is disabled, and a repaint of the parent beneath it reaches the screen.
TEST(FlatButtonPaint, AnUnfilledFaceFollowsHotChangesAndTheParentsRepaints)
{
    Banded window(Qt::red);
    window.resize(100, 60);
    auto *button = new TFlatButton(&window);
    button->setGeometry(20, 0, 40, 30);
    button->setColor(0x102030);
    button->setTransparentMode(tmNotFocused);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Not hot, the tmNotFocused face is unfilled and shows the red window.
    EXPECT_EQ(on_screen(window, {40, 20}), QColor(Qt::red));

    send_enter(button);
    EXPECT_EQ(on_screen(window, {40, 20}), to_qcolor(button->ColorFocused()));
    send_leave(button);
    EXPECT_EQ(on_screen(window, {40, 20}), QColor(Qt::red));
    EXPECT_EQ(on_screen(window, {40, 2}), QColor(Qt::yellow));

    window.colour = Qt::blue;
    // The rectangle from (30, 15) to (34, 19) lies inside the button's area from (20, 0) to (59,
    // 29). The new blue must still reach the screen there.
    window.update(QRect(30, 15, 5, 5)); // wholly under the button
    EXPECT_EQ(on_screen(window, {32, 17}), QColor(Qt::blue));

    window.update();
    send_enter(button);
    button->setEnabled(false);
    // Hot fills the face; disabling drops that fill, so the repainted blue parent shows again.
    EXPECT_EQ(on_screen(window, {40, 20}), QColor(Qt::blue));
}
