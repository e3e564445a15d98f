/*
 * Tests DockLayout, which places a parent's children by their TAlign value. Top and bottom
 * children are stacked first across the full width, left and right children share the height left
 * between them, and the client child gets the remaining rectangle. Inset, padding and per-child
 * margins shrink the free space. Resizing, hiding, undocking or deleting a child re-places the
 * others at once. The free function dock creates the layout on its first call for a parent. It
 * returns false for a widget without a parent or one whose parent already has a foreign layout.
 */
#include "dock_layout.h"

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

struct DockFixture : ::testing::Test
{
    QWidget parent;
    DockLayout *layout = new DockLayout(&parent);

    DockFixture() { parent.resize(200, 100); }

    QWidget *child(int w, int h, TAlign align)
    {
        auto *c = new QWidget(&parent);
        c->resize(w, h);
        layout->set_align(c, align);
        return c;
    }
};

} // namespace

// Worked numbers for the 200 by 100 parent: the tops take rows 0 to 9 and 10 to 24, and the bottom
// takes rows 80 to 99. Left and right share the 55 rows from 25, and the client spans x 40 to 169,
// 130 wide.
TEST_F(DockFixture, EdgesFirstThenClientInTheRest)
{
    // Docked in an order that differs from the passes: the passes decide.
    QWidget *client = child(1, 1, alClient);
    QWidget *right = child(30, 1, alRight);
    QWidget *bottom = child(1, 20, alBottom);
    QWidget *top1 = child(1, 10, alTop);
    QWidget *top2 = child(1, 15, alTop);
    QWidget *left = child(40, 1, alLeft);

    EXPECT_EQ(top1->geometry(), QRect(0, 0, 200, 10));
    EXPECT_EQ(top2->geometry(), QRect(0, 10, 200, 15));
    EXPECT_EQ(bottom->geometry(), QRect(0, 80, 200, 20));
    EXPECT_EQ(left->geometry(), QRect(0, 25, 40, 55));
    EXPECT_EQ(right->geometry(), QRect(170, 25, 30, 55));
    EXPECT_EQ(client->geometry(), QRect(40, 25, 130, 55));

    // After the resize to 300 by 150, the bottom moves to row 130. The client becomes 230 wide
    // (300 - 40 - 30) and 105 high (130 - 25).
    parent.resize(300, 120); // the parent's resize handling re-docks
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    parent.resize(300, 150);
    EXPECT_EQ(bottom->geometry(), QRect(0, 130, 300, 20));
    EXPECT_EQ(client->geometry(), QRect(40, 25, 230, 105));
}

TEST_F(DockFixture, InsetPaddingAndMarginsShrinkTheFreeSpace)
{
    layout->set_inset(1);
    layout->set_padding(QMargins(2, 3, 4, 5));
    QWidget *top = child(1, 10, alTop);
    layout->set_margins(top, QMargins(1, 1, 1, 1));
    QWidget *client = child(1, 1, alClient);

    // x is 4: inset 1, left padding 2 and the child's margin 1. The width loses both insets (2),
    // both paddings (2 + 4) and both margins (2): 190.
    EXPECT_EQ(top->geometry(), QRect(1 + 2 + 1, 1 + 3 + 1, 200 - 2 - 6 - 2, 10));
    // One row past top's last row, plus top's bottom margin of 1.
    EXPECT_EQ(client->geometry().top(), top->geometry().bottom() + 1 + 1);
    EXPECT_EQ(client->geometry().bottom(), 100 - 1 - 5 - 1);
    // The client has no margins, so its left edge is only inset 1 plus padding 2.
    EXPECT_EQ(client->geometry().left(), 3);
    EXPECT_EQ(client->geometry().right(), 200 - 1 - 4 - 1);
}

TEST_F(DockFixture, ResizedHiddenAndUndockedChildrenMoveTheOthersAtOnce)
{
    QWidget *top = child(1, 10, alTop);
    QWidget *client = child(1, 1, alClient);
    QWidget *loose = new QWidget(&parent);
    loose->setGeometry(5, 5, 7, 7);
    parent.show(); // a hidden widget's resize events wait for its showing
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));

    top->resize(top->width(), 30);
    EXPECT_EQ(client->geometry(), QRect(0, 30, 200, 70));
    top->hide();
    EXPECT_EQ(client->geometry(), QRect(0, 0, 200, 100));
    top->show();
    layout->set_align(top, alNone);
    EXPECT_EQ(align_of(top), alNone);
    EXPECT_EQ(client->geometry(), QRect(0, 0, 200, 100));
    EXPECT_EQ(loose->geometry(), QRect(5, 5, 7, 7)); // never docked, never moved

    // Docked at the bottom with its full height of 100, it fills the parent from row 0.
    layout->set_align(client, alBottom);
    EXPECT_EQ(client->geometry(), QRect(0, 0, 200, 100)); // keeps its height of 100
    // top was undocked and client is deleted, so the layout holds no items.
    delete client;
    EXPECT_EQ(layout->count(), 0);
}

TEST(Dock, CreatesTheLayoutOnceAndRefusesForeignLayouts)
{
    QWidget parent;
    parent.resize(100, 50);
    auto *a = new QWidget(&parent);
    auto *b = new QWidget(&parent);
    a->resize(10, 10);
    ASSERT_TRUE(dock(a, alTop));
    ASSERT_TRUE(dock(b, alClient, QMargins(2, 2, 2, 2)));
    EXPECT_EQ(qobject_cast<DockLayout *>(parent.layout())->count(), 2);
    EXPECT_EQ(align_of(a), alTop);
    // b's margins of 2 on each side and a's 10 rows give x 2, y 12, width 100 - 4 and height 50 -
    // 10 - 4.
    EXPECT_EQ(b->geometry(), QRect(2, 12, 96, 36));

    QWidget orphan;
    EXPECT_FALSE(dock(&orphan, alTop));
    QWidget boxed;
    new QVBoxLayout(&boxed);
    auto *c = new QWidget(&boxed);
    EXPECT_FALSE(dock(c, alTop));
    EXPECT_EQ(align_of(c), alNone);
}
