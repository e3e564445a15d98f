/*
 * Tests the anchors property of TFPanel and Tev. After the shown parent is resized, a control must
 * keep its distance to each anchored edge, and it stretches when anchored to opposite edges. With
 * no anchors, its centre keeps its share of the parent. A control moved after anchoring keeps the
 * new distances, and docking with setAlign overrides the anchors.
 */
#include "k_valuewins_tev.h"
#include "quarn2014.h"

#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

// A control at (20, 10, 50 x 30) in a parent of 200 x 100 that grows to 300 x 150.
TEST(Anchors, ControlsKeepTheirDistanceToTheAnchoredEdges)
{
    struct Case
    {
        TAnchors anchors;
        QRect after;
    };
    // Take akRight | akBottom as a worked example. The gaps are 200 - 70 = 130 on the right and
    // 100 - 40 = 60 at the bottom. In the 300 x 150 parent that gives x = 300 - 130 - 50 = 120 and
    // y = 150 - 60 - 30 = 60. With no anchors, the centre (45, 25) moves to (67.5, 37.5), so x =
    // 42 and y = 22.
    const Case cases[] = {
        {akLeft | akTop, {20, 10, 50, 30}},
        {akLeft | akRight | akTop, {20, 10, 150, 30}},
        {akRight | akBottom, {120, 60, 50, 30}},
        {akLeft | akTop | akRight | akBottom, {20, 10, 150, 80}},
        {0, {42, 22, 50, 30}}, // the centre keeps its share: 45 * 300 / 200, 25 * 150 / 100
    };
    for (const Case &c : cases) {
        for (const bool entry : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.anchors << (entry ? " Tev" : " TFPanel"));
            QWidget parent;
            parent.resize(200, 100);
            QWidget *control = entry ? static_cast<QWidget *>(new Tev(&parent))
                                     : static_cast<QWidget *>(new TFPanel(&parent));
            control->setGeometry(20, 10, 50, 30);
            // QObject::setProperty returns true only for a declared property, so this checks that
            // anchors is a real property and not a dynamic one.
            ASSERT_TRUE(control->setProperty("anchors", c.anchors));
            EXPECT_EQ(control->property("anchors").toInt(), c.anchors);
            parent.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
            parent.resize(300, 150);
            QRect after = c.after;
            // An entry grows to hold its edit field, in a font with tall lines higher than 30.
            if (const auto *tev = qobject_cast<Tev *>(control))
                after.setHeight(
                    std::max(after.height(), tev->edit()->sizeHint().height() + 2 * tev->border()));
            EXPECT_EQ(control->geometry(), after);
        }
    }
}

// After the move to x = 100, the right gap is 200 - 150 = 50. Growing the parent to 250 gives 250
// - 50 - 50 = 150, and shrinking back gives 100 again.
TEST(Anchors, AControlMovedLaterKeepsItsNewDistances)
{
    QWidget parent;
    parent.resize(200, 100);
    auto *panel = new TFPanel(&parent);
    panel->setGeometry(20, 10, 50, 30);
    panel->setanchors(akRight | akTop);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    panel->move(100, 10);
    parent.resize(250, 100);
    EXPECT_EQ(panel->geometry(), QRect(150, 10, 50, 30));
    parent.resize(200, 100);
    EXPECT_EQ(panel->geometry(), QRect(100, 10, 50, 30));

    // Docked, the docking rules.
    panel->setAlign(alTop);
    parent.resize(300, 100);
    EXPECT_EQ(panel->x(), 0);
}
