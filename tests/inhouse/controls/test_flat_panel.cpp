/*
 * Checks the flat panel control end to end: its defaults, how docked children sit inside its
 * one-pixel frame and padding, how it paints its fill and two-coloured frame, that visible changes
 * repaint it, and its mouse, auto-size, property-by-name, focus enter/exit and drag-and-drop
 * behaviour. Tests that need real paint or input events use the ShownPanel fixture, which shows a
 * window holding a panel before the test body runs. PaintCounter counts the paint events a panel
 * receives.
 */
#include "device_pixels.h"
#include "quarn2014.h"
#include "tflatpanelunit.h"

#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Counts paint events through an event filter; returning false lets each event go on to the panel,
// so it still paints normally while being counted.
class PaintCounter : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// The panel is parented to window, so the window's destructor deletes it; SetUp waits until the
// window is exposed so paint and mouse events actually reach the panel.
struct ShownPanel : ::testing::Test
{
    QWidget window;
    TFlatPanel *panel = new TFlatPanel(&window);

    void SetUp() override
    {
        window.resize(300, 200);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
};

} // namespace

TEST(TFlatPanel, Defaults)
{
    TFPanel panel;
    // A fresh panel is 185 x 41 at the origin, with the same default colour for both frame edges.
    EXPECT_EQ(panel.geometry(), QRect(0, 0, 185, 41));
    EXPECT_EQ(panel.ColorHighLight(), TColor(0x8396A0));
    EXPECT_EQ(panel.ColorShadow(), TColor(0x8396A0));
    EXPECT_EQ(panel.Color(), clBtnFace);
    EXPECT_EQ(panel.Alignment(), taCenter);
    EXPECT_FALSE(panel.Transparent());
    EXPECT_EQ(panel.padding(), QMargins());
    EXPECT_EQ(panel.Align(), alNone);
    panel.set_framecolor(7, clRed); // unknown index: nothing changes
    EXPECT_EQ(panel.ColorHighLight(), TColor(0x8396A0));
    EXPECT_EQ(panel.ColorShadow(), TColor(0x8396A0));
}

TEST(TFlatPanel, DockedChildrenStayInsideTheFrameAndThePadding)
{
    TFPanel outer;
    outer.resize(100, 60);
    auto *inner = new TFPanel(&outer);
    inner->setAlign(alClient);
    EXPECT_EQ(inner->Align(), alClient);
    // Outer is 100 x 60 and a client child fills it less the one-pixel frame on each side: 1,1 and
    // 100-2 by 60-2.
    EXPECT_EQ(inner->geometry(), QRect(1, 1, 98, 58));
    outer.setPadding(QMargins(2, 3, 4, 5));
    // Padding goes inside the frame: left 1+2=3, top 1+3=4, width 100-1-2-4-1=92, height
    // 60-1-3-5-1=50.
    EXPECT_EQ(inner->geometry(), QRect(3, 4, 92, 50));
    outer.resize(120, 60);
    outer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&outer));
    // A resize of the shown panel lays the child out again: width 130-1-2-4-1=122, height
    // 70-1-3-5-1=60.
    outer.resize(130, 70);
    EXPECT_EQ(inner->geometry(), QRect(3, 4, 122, 60));
}

TEST(TFlatPanel, PaintsFillAndFrameWithoutText)
{
    TFPanel panel;
    panel.resize(10, 8);
    panel.setColor(0x112233);
    panel.setColorHighLight(0x00FF00);
    panel.setColorShadow(0x0000FF);
    // grab renders the panel without showing it. Highlight takes the top row and left column,
    // shadow the right column and bottom row, so corner (9,0) and (0,7) are shadow while (0,6) is
    // still highlight.
    const QImage image = panel.grab().toImage();
    EXPECT_EQ(to_tcolor(colour_at(image, {0, 0})), TColor(0x00FF00));
    EXPECT_EQ(to_tcolor(colour_at(image, {0, 6})), TColor(0x00FF00));
    EXPECT_EQ(to_tcolor(colour_at(image, {9, 0})), TColor(0x0000FF));
    EXPECT_EQ(to_tcolor(colour_at(image, {0, 7})), TColor(0x0000FF));
    EXPECT_EQ(to_tcolor(colour_at(image, {5, 4})), TColor(0x112233));
}

TEST_F(ShownPanel, EveryVisibleChangeRepaints)
{
    const std::vector<std::function<void()>> changes = {
        [&] { panel->setCaption("Results"); },
        [&] { panel->setEnabled(false); },
        [&] { panel->setEnabled(true); },
        [&] { panel->setTransparent(true); },
        [&] { panel->setColorHighLight(clRed); },
        [&] { panel->setColorShadow(clBlue); },
        [&] { panel->setAlignment(taLeftJustify); },
    };
    PaintCounter counter;
    panel->installEventFilter(&counter);
    for (size_t i = 0; i < changes.size(); ++i) {
        // Flushing pending events before zeroing the count keeps repaints left over from the
        // previous change from being credited to this one.
        QCoreApplication::processEvents();
        counter.paints = 0;
        changes[i]();
        QCoreApplication::processEvents();
        // The index tells which lambda in changes failed to cause a repaint.
        EXPECT_GT(counter.paints, 0) << "change " << i;
    }
}

TEST_F(ShownPanel, ClickNeedsTheLeftButtonReleasedInside)
{
    int clicks = 0, double_clicks = 0, resizes = 0;
    QStringList mouse;
    panel->OnClick = [&](QObject *sender) {
        EXPECT_EQ(sender, panel);
        ++clicks;
    };
    panel->OnDblClick = [&](QObject *) { ++double_clicks; };
    panel->OnResize = [&](QObject *) { ++resizes; };
    panel->OnMouseDown = [&](QObject *, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
        mouse << QString("down %1 %2").arg(x).arg(y);
    };

    // OnMouseDown gets panel-local coordinates, so the press at 3,4 is reported as "down 3 4".
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(3, 4));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(mouse, QStringList({"down 3 4"}));
    // A right-button click raises no OnClick.
    QTest::mouseClick(panel, Qt::RightButton);
    EXPECT_EQ(clicks, 1);
    QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(3, 4));
    // Rows run from 0 to height-1, so releasing at y = height is just below the panel and the
    // press-release pair is not a click.
    QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(3, panel->height()));
    EXPECT_EQ(clicks, 1);
    QTest::mouseDClick(panel, Qt::LeftButton);
    EXPECT_EQ(double_clicks, 1);
    // OnResize fires once for the one resize.
    panel->resize(50, 50);
    EXPECT_EQ(resizes, 1);
}

// A column docked at the right that sizes itself to the visible one of its two children, as
// a side column shows either its content or a narrow strip.
TEST(TFlatPanel, AutoSizeFitsTheVisibleChildrenAlongItsFreeAxis)
{
    QWidget window;
    window.resize(400, 300);
    auto *column = new TFPanel(&window);
    column->setAlign(alRight);
    auto *content = new TFPanel(column);
    content->resize(180, 10);
    content->setAlign(alRight);
    auto *strip = new TFPanel(column);
    strip->resize(20, 10);
    strip->setAlign(alRight);
    strip->hide();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    column->setautosize(true);
    // Width is the 180-pixel visible child plus one frame pixel each side, 182; docked right in a
    // 400-wide window it starts at 218 and takes the full 300 height.
    EXPECT_EQ(column->geometry(), QRect(400 - 182, 0, 182, 300)); // inside its frame
    content->hide();
    strip->show();
    // With only the 20-wide strip visible: 20 + 2 = 22.
    EXPECT_EQ(column->width(), 22);
    strip->resize(30, strip->height());
    EXPECT_EQ(column->width(), 32);
    column->setPadding(QMargins(2, 0, 3, 0));
    // Horizontal padding is added too: 30 + 2 frame + 2 + 3 = 37.
    EXPECT_EQ(column->width(), 37);
    // The strip starts after frame and left padding (1+2=3) and spans the height minus the frame,
    // 300-2=298.
    EXPECT_EQ(strip->geometry(), QRect(3, 1, 30, 298));
    EXPECT_EQ(column->x(), 400 - 37); // the parent docks it anew

    // A panel docked at the top fits its height to stacked children and to placed ones.
    auto *top = new TFPanel(&window);
    top->setAlign(alTop);
    auto *a = new TFPanel(top);
    a->resize(10, 20);
    a->setAlign(alTop);
    auto *b = new TFPanel(top);
    b->resize(10, 30);
    b->setAlign(alTop);
    dock(b, alTop, QMargins(0, 4, 0, 0));
    top->show();
    top->setautosize(true);
    // The expected height counts the 4-pixel top margin given to b by dock along with both frame
    // pixels: 56.
    EXPECT_EQ(top->height(), 1 + 20 + 4 + 30 + 1);
    EXPECT_EQ(top->width(), 400); // its width is the parent's to give
    auto *placed = new TFPanel(top);
    placed->setGeometry(5, 60, 40, 30);
    placed->show();
    // A placed child counts by where it ends: bottom 60+30=90 plus the bottom frame pixel gives
    // 91.
    EXPECT_EQ(top->height(), 60 + 30 + 1);

    // Off: the panel keeps its size.
    top->setautosize(false);
    placed->hide();
    // With auto-size off, hiding the placed child leaves the height at 91.
    EXPECT_EQ(top->height(), 91);
}

TEST(TFlatPanel, LayoutsSetPropertiesByNameFromPlainNumbers)
{
    TFPanel panel;
    // setProperty returns true only when the named property exists and the plain int converts to
    // its TColor type.
    EXPECT_TRUE(panel.setProperty("Color", 0x112233));
    EXPECT_EQ(panel.Color(), TColor(0x112233));
    EXPECT_TRUE(panel.setProperty("ColorShadow", qint32(clBtnShadow)));
    EXPECT_EQ(panel.ColorShadow(), clBtnShadow);
    EXPECT_TRUE(panel.setProperty("Alignment", int(taRightJustify)));
    EXPECT_EQ(panel.Alignment(), taRightJustify);
    // Reading back yields a variant holding TColor, not the int it was set from.
    EXPECT_EQ(panel.property("Color").value<TColor>(), TColor(0x112233));
}

TEST(TFlatPanel, EnterAndExitFollowTheFocusWithinTheWindow)
{
    QWidget window;
    window.resize(300, 200);
    auto *outside = new QLineEdit(&window);
    auto *panel = new TFlatPanel(&window);
    panel->setGeometry(0, 40, 200, 100);
    auto *inner1 = new QLineEdit(panel);
    auto *inner2 = new QLineEdit(panel);
    inner2->move(0, 40);
    QStringList events;
    panel->OnEnter = [&](QObject *sender) { events << (sender == panel ? "enter" : "?"); };
    panel->OnExit = [&](QObject *sender) { events << (sender == panel ? "exit" : "?"); };
    window.show();
    // The window must be active for setFocus and clicks to move keyboard focus.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    outside->setFocus();
    // Clears anything recorded while focus was put on the line edit outside the panel.
    events.clear();

    // Clicking a child line edit moves focus into the panel from outside, which raises one
    // OnEnter.
    QTest::mouseClick(inner1, Qt::LeftButton);
    EXPECT_EQ(events, QStringList{"enter"});
    QTest::keyClick(inner1, Qt::Key_Tab); // within the panel: nothing
    EXPECT_TRUE(inner2->hasFocus());
    EXPECT_EQ(events, QStringList{"enter"});

    // Another window taking and giving back the focus is no leaving.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_TRUE(inner2->hasFocus());
    EXPECT_EQ(events, QStringList{"enter"});

    // Focus moving to a widget outside the panel raises OnExit.
    QTest::mouseClick(outside, Qt::LeftButton);
    EXPECT_EQ(events, (QStringList{"enter", "exit"}));
}

TEST(TFlatPanel, DragOverAsksTheHandlerAndDropReportsWhere)
{
    TFlatPanel panel;
    panel.resize(100, 50);
    QStringList events;
    bool take = false;
    panel.OnDragOver = [&](QObject *sender, QObject *, int x, int y, TDragState state,
                           bool &accept) {
        EXPECT_EQ(sender, &panel);
        events << QString("over %1 %2,%3").arg(state).arg(x).arg(y);
        accept = take;
    };
    panel.OnDragDrop = [&](QObject *, QObject *, int x, int y) {
        events << QString("drop %1,%2").arg(x).arg(y);
    };
    QMimeData data;
    data.setText("preset");
    // Builds both a move and a drop event but sends only the one matching type; the result is
    // whether the panel accepted it.
    const auto send = [&](QEvent::Type type, QPoint at) {
        // QDragMoveEvent is given the type explicitly so one object serves both DragEnter and
        // DragMove.
        QDragMoveEvent move(at, Qt::MoveAction, &data, Qt::LeftButton, {}, type);
        QDropEvent drop(at, Qt::MoveAction, &data, Qt::LeftButton, {});
        QEvent *event = type == QEvent::Drop ? static_cast<QEvent *>(&drop) : &move;
        QCoreApplication::sendEvent(&panel, event);
        return event->isAccepted();
    };
    // The handler still runs when it refuses: this rejected enter is recorded, which is why five
    // events are expected.
    EXPECT_FALSE(send(QEvent::DragEnter, {5, 6}));
    take = true;
    EXPECT_TRUE(send(QEvent::DragEnter, {5, 6}));
    EXPECT_TRUE(send(QEvent::DragMove, {7, 8}));
    send(QEvent::Drop, {9, 10});
    QDragLeaveEvent leave; // delivered by the platform's drag only: handed on directly
    static_cast<QObject &>(panel).event(&leave);
    ASSERT_EQ(events.size(), 5) << events.join("; ").toStdString();
    EXPECT_EQ(events.mid(0, 4), (QStringList{QString("over %1 5,6").arg(dsDragEnter),
                                             QString("over %1 5,6").arg(dsDragEnter),
                                             QString("over %1 7,8").arg(dsDragMove), "drop 9,10"}));
    // Only the state of the leave call is checked; its coordinates are not compared.
    EXPECT_TRUE(events[4].startsWith(QString("over %1").arg(dsDragLeave)));
}

// Inside a handler a drop is taken unless the handler refuses it; without one it is not.
TEST(TFlatPanel, DragOverAcceptsUnlessTheHandlerRefuses)
{
    QMimeData data;
    data.setText("preset");
    TFlatPanel panel;
    panel.resize(100, 50);
    const auto accepted = [&] {
        QDragEnterEvent enter({5, 6}, Qt::MoveAction, &data, Qt::LeftButton, {});
        enter.setAccepted(true); // whatever the event came with, the panel decides
        QCoreApplication::sendEvent(&panel, &enter);
        return enter.isAccepted();
    };
    // With no OnDragOver handler the enter is rejected even though it arrived accepted.
    EXPECT_FALSE(accepted()); // no handler
    QList<bool> starts;
    panel.OnDragOver = [&](QObject *, QObject *, int, int, TDragState, bool &accept) {
        // Records the accept value the handler is handed, which starts at true both times.
        starts << accept;
    };
    EXPECT_TRUE(accepted()); // a handler that leaves it alone
    panel.OnDragOver = [&](QObject *, QObject *, int, int, TDragState, bool &accept) {
        starts << accept;
        accept = false;
    };
    EXPECT_FALSE(accepted());
    EXPECT_EQ(starts, (QList<bool>{true, true}));
}
