/*
 * Tests TPageControl, a QTabWidget whose tabs wrap into rows inside the control, above the page.
 * The FivePages fixture puts five 60 x 20 tabs into a 200-pixel wide control, so three tabs fit a
 * row. The tests read rows()->tab_rect and check clicks, hidden tabs giving up their place, and
 * Ctrl+Tab and arrow keys skipping hidden tabs. They also check the accessible tree a screen
 * reader reads and the accessible press action. A last test checks that tabs without a set width
 * grow to fit their captions.
 */
#include "accessible_grab.h"
#include "test_output.h"
#include "tpagecontrol.h"

#include <QAccessible>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Five pages with 60 x 20 tabs in a 200-pixel wide control, each page with a text field.
struct FivePages : ::testing::Test
{
    // The window is a member, so it and its child pc live for the whole test; pc is created at
    // construction and shown in SetUp.
    QWidget window;
    TPageControl *pc = new TPageControl(&window);
    QList<QLineEdit *> fields;

    void SetUp() override
    {
        window.resize(200, 300);
        pc->setGeometry(0, 0, 200, 300);
        pc->setTabWidth(60);
        pc->setTabHeight(20);
        // Each page's object name equals its caption, so visit can report the shown page through
        // objectName.
        for (const char *name : {"Setup", "Params", "Draw", "Para2", "special"}) {
            auto *page = new QWidget;
            page->setObjectName(QString::fromLatin1(name));
            fields << new QLineEdit(page);
            pc->addTab(page, QString::fromLatin1(name));
        }
        window.show();
        // The geometry checks below read a shown window, so the test stops here if the window is
        // never exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Moves a tab rectangle from the rows widget's coordinates into the control's by shifting its
    // top-left corner, so the test can check that it lies inside pc->rect().
    QRect in_control(int i) const
    {
        const QRect r = pc->rows()->tab_rect(i);
        return QRect(pc->rows()->mapTo(pc, r.topLeft()), r.size());
    }

    // The pages Ctrl+Tab (or Ctrl+Shift+Tab) shows one after the other from the first page's
    // field.
    QStringList visit(int presses, Qt::KeyboardModifiers modifiers)
    {
        // Each call starts from page 0 with focus in its field, so one call's sequence does not
        // depend on the call before.
        pc->setCurrentIndex(0);
        fields[0]->setFocus();
        QStringList seen;
        for (int n = 0; n < presses; ++n) {
            // The key goes to whichever widget has focus now, because focus moves along with the
            // page, and every page shown must belong to a visible tab.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab,
                            modifiers | Qt::ControlModifier);
            seen << pc->currentWidget()->objectName();
            EXPECT_TRUE(pc->isTabVisible(pc->currentIndex()));
        }
        return seen;
    }
};

// Only three 60-wide tabs fit into 200 pixels (180), so tabs 3 and 4 wrap to y 20. The rows are
// therefore at least 40 high, which pushes the page below y 40.
TEST_F(FivePages, TabsWrapIntoRowsInsideTheControlAndAClickShowsThePage)
{
    const QRect rows[] = {
        {0, 0, 60, 20}, {60, 0, 60, 20}, {120, 0, 60, 20}, {0, 20, 60, 20}, {60, 20, 60, 20}};
    for (int i = 0; i < pc->count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pc->rows()->tab_rect(i), rows[i]);
        EXPECT_TRUE(pc->rect().contains(in_control(i)));
    }
    EXPECT_GE(pc->rows()->height(), 40);
    EXPECT_GE(pc->currentWidget()->mapTo(pc, QPoint(0, 0)).y(), 40); // the page under the rows

    // The clicks come in scrambled order, so each one has to change the page.
    for (int i : {4, 3, 1, 0, 2}) {
        QTest::mouseClick(pc->rows(), Qt::LeftButton, {}, pc->rows()->tab_rect(i).center());
        EXPECT_EQ(pc->currentIndex(), i);
        EXPECT_TRUE(pc->currentWidget()->isVisible());
    }
}

// Hiding tabs 3 and 4 leaves one row of three, so the rows shrink to 20 and the page moves up.
TEST_F(FivePages, HiddenTabsTakeNoPlace)
{
    pc->setTabVisible(3, false);
    pc->setTabVisible(4, false);
    // qWait(0) lets queued updates run before the geometry is read.
    QTest::qWait(0);
    EXPECT_EQ(pc->rows()->tab_rect(2), QRect(120, 0, 60, 20));
    EXPECT_TRUE(pc->rows()->tab_rect(3).isEmpty());
    EXPECT_EQ(pc->rows()->height(), 20);
    EXPECT_LT(pc->currentWidget()->mapTo(pc, QPoint(0, 0)).y(), 40); // one row only

    // With tab 1 hidden, tab 2 moves left into its slot at 60, and the shown-again tab 4 takes the
    // third slot at 120.
    pc->setTabVisible(1, false);
    pc->setTabVisible(4, true);
    EXPECT_EQ(pc->rows()->tab_rect(2), QRect(60, 0, 60, 20));
    EXPECT_EQ(pc->rows()->tab_rect(4), QRect(120, 0, 60, 20));
    // A click where a hidden tab would lie shows nothing else.
    pc->setCurrentIndex(0);
    // y 30 lies in the former second row, where tab 3 used to be. The visible tabs 0, 2 and 4 now
    // fit one row, so the click hits no tab.
    QTest::mouseClick(pc->rows(), Qt::LeftButton, {}, QPoint(30, 30));
    EXPECT_EQ(pc->currentIndex(), 0);
}

// Five presses go through all pages and wrap round to Setup. With tabs 3 and 4 hidden the cycle is
// Setup, Params, Draw, and Shift runs it backwards: Draw, Params, Setup, Draw.
TEST_F(FivePages, CtrlTabVisitsOnlyTheShownPages)
{
    EXPECT_EQ(visit(5, {}), (QStringList{"Params", "Draw", "Para2", "special", "Setup"}));
    pc->setTabVisible(3, false);
    pc->setTabVisible(4, false);
    EXPECT_EQ(visit(4, {}), (QStringList{"Params", "Draw", "Setup", "Params"}));
    EXPECT_EQ(visit(4, Qt::ShiftModifier), (QStringList{"Draw", "Params", "Setup", "Draw"}));
}

// With tab 1 hidden, Right from 0 jumps to 2 and Left goes back to 0. Left again wraps past the
// start to the last tab, 4.
TEST_F(FivePages, ArrowKeysOnTheRowsSkipHiddenTabs)
{
    pc->setTabVisible(1, false);
    pc->setCurrentIndex(0);
    pc->rows()->setFocus();
    QTest::keyClick(pc->rows(), Qt::Key_Right);
    EXPECT_EQ(pc->currentIndex(), 2);
    QTest::keyClick(pc->rows(), Qt::Key_Left);
    EXPECT_EQ(pc->currentIndex(), 0);
    QTest::keyClick(pc->rows(), Qt::Key_Left);
    EXPECT_EQ(pc->currentIndex(), 4);
}

// A screen reader, or a tool that clicks by position, reads one tab a page: where the rows draw
// it, under its caption; a hidden tab as invisible and nowhere.
TEST_F(FivePages, ScreenReadersFindEachTabWhereItIsDrawn)
{
    // Moving the window makes screen and window coordinates differ, so the assert on origin can
    // tell screen coordinates apart.
    window.move(150, 90);
    pc->setTabVisible(1, false);
    QAccessibleInterface *rows = QAccessible::queryAccessibleInterface(pc->rows());
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->role(), QAccessible::PageTabList);
    EXPECT_EQ(rows->childCount(), pc->count());
    // In the rows' coordinates.
    const QRect drawn[] = {{0, 0, 60, 20}, {}, {60, 0, 60, 20}, {120, 0, 60, 20}, {0, 20, 60, 20}};
    const QPoint origin = pc->rows()->mapToGlobal(QPoint(0, 0));
    ASSERT_NE(origin, pc->rows()->mapTo(&window, QPoint(0, 0))); // the screen's, not the window's
    const QRect control(pc->mapToGlobal(QPoint(0, 0)), pc->size());
    for (int i = 0; i < pc->count(); ++i) {
        SCOPED_TRACE(i);
        // Asking twice must give the same interface, and its parent must be rows, so the tree can
        // be walked both ways.
        QAccessibleInterface *tab = rows->child(i);
        ASSERT_TRUE(tab);
        EXPECT_EQ(rows->child(i), tab);
        EXPECT_EQ(tab->parent(), rows);
        EXPECT_EQ(rows->indexOfChild(tab), i);
        EXPECT_EQ(tab->role(), QAccessible::PageTab);
        EXPECT_EQ(tab->text(QAccessible::Name), pc->tabText(i));
        const bool hidden = drawn[i].isEmpty();
        EXPECT_EQ(tab->state().invisible, hidden);
        EXPECT_EQ(tab->state().selectable, !hidden);
        // A hidden tab still counts as a child, but it has no place and cannot be selected.
        if (hidden) {
            EXPECT_TRUE(tab->rect().isEmpty());
            continue;
        }
        EXPECT_EQ(tab->rect(), drawn[i].translated(origin));
        EXPECT_TRUE(control.contains(tab->rect()));
        const QPoint centre = tab->rect().center();
        // childAt takes screen coordinates, so the centre of each drawn tab must hit that tab.
        EXPECT_EQ(rows->childAt(centre.x(), centre.y()), tab);
    }
    // Saves the image that grab_with_accessible_rects makes of the window and rows to a file under
    // PAGE_CONTROL_GRAB_DIR; the test fails if saving fails.
    EXPECT_TRUE(grab_with_accessible_rects(&window, rows)
                    .save(output_file(PAGE_CONTROL_GRAB_DIR,
                                      QStringLiteral("page_control_accessible.png"))));

    // A removed tab is read no more; the others keep their captions.
    QAccessibleInterface *last = rows->child(4);
    // Removing tab 0 shifts the rest down. The interface held for the old tab 4 becomes invalid,
    // index 4 no longer exists, and its caption "special" is now read at index 3.
    pc->removeTab(0);
    EXPECT_EQ(rows->childCount(), 4);
    EXPECT_FALSE(last->isValid());
    EXPECT_EQ(rows->child(4), nullptr);
    EXPECT_EQ(rows->child(3)->text(QAccessible::Name), QStringLiteral("special"));
}

// Pressing a tab through its accessible action does what a click on it does; a hidden or disabled
// tab keeps the page shown.
TEST_F(FivePages, PressingATabForScreenReadersShowsItsPageAsAClickDoes)
{
    // The window must be active and the rows focused, so that the focus states below can be
    // checked.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    pc->rows()->setFocus();
    pc->setTabVisible(1, false);
    pc->setTabEnabled(3, false);
    QAccessibleInterface *rows = QAccessible::queryAccessibleInterface(pc->rows());
    ASSERT_TRUE(rows);
    EXPECT_TRUE(rows->child(3)->state().disabled);
    // Records the index of each tabBarClicked signal, to compare accessible presses with real
    // clicks.
    QSignalSpy clicked(pc, &QTabWidget::tabBarClicked);

    struct Press
    {
        int tab;
        int shown;
    };
    // Each press gives a tab and the page expected after it. The hidden tab 1 and the disabled tab
    // 3 leave page 4 shown, and the others switch to their own tab.
    for (const auto [tab, shown] : {Press{4, 4}, Press{1, 4}, Press{3, 4}, Press{0, 0}, {2, 2}}) {
        SCOPED_TRACE(tab);
        QAccessibleActionInterface *action = rows->child(tab)->actionInterface();
        ASSERT_TRUE(action);
        EXPECT_EQ(action->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
        action->doAction(QAccessibleActionInterface::pressAction());
        EXPECT_EQ(pc->currentIndex(), shown);
        EXPECT_TRUE(pc->currentWidget()->isVisible());
        for (int i = 0; i < pc->count(); ++i)
            EXPECT_EQ(rows->child(i)->state().selected, i == shown) << i;
        // The shown tab becomes the focused child of the rows, and the name of the rows follows
        // the shown tab's caption.
        EXPECT_EQ(rows->focusChild(), rows->child(shown));
        EXPECT_TRUE(rows->child(shown)->state().focused);
        EXPECT_EQ(rows->text(QAccessible::Name), pc->tabText(shown));
    }
    QList<int> clicks;
    for (const QList<QVariant> &args : clicked)
        clicks << args.at(0).toInt();
    // Only the three presses that changed or confirmed a page emit tabBarClicked; the presses on
    // the hidden and the disabled tab emit nothing.
    EXPECT_EQ(clicks, (QList<int>{4, 0, 2}));
}

// In button style with no tab width set, each tab must be wider than the advance of its caption,
// follow the tab before it without a gap, and stay within the control's right edge.
TEST(PageControl, TabsWithoutWidthFitTheirCaptions)
{
    QWidget window;
    auto *pc = new TPageControl(&window);
    pc->setGeometry(0, 0, 400, 100);
    pc->setButtonStyle(true);
    for (const char *caption : {"Main Values", "Continous Flow", "Pulsatile Flow", "Special"})
        pc->addTab(new QWidget, QString::fromLatin1(caption));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    int x = 0;
    for (int i = 0; i < pc->count(); ++i) {
        const QRect r = pc->rows()->tab_rect(i);
        SCOPED_TRACE(pc->tabText(i).toStdString());
        EXPECT_GT(r.width(), pc->rows()->fontMetrics().horizontalAdvance(pc->tabText(i)));
        // A tab at left 0 starts a new row, so only the other tabs are checked against the end of
        // the previous tab plus one.
        if (r.left() != 0) {
            EXPECT_EQ(r.left(), x);
        }
        EXPECT_LE(r.right(), pc->width());
        x = r.right() + 1;
    }
}

} // namespace
