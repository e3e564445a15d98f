#include "tpagecontrol.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Five pages with 60 x 20 tabs in a 200-pixel wide control, each page with a text field.
struct FivePages : ::testing::Test
{
    QWidget window;
    TPageControl *pc = new TPageControl(&window);
    QList<QLineEdit *> fields;

    void SetUp() override
    {
        window.resize(200, 300);
        pc->setGeometry(0, 0, 200, 300);
        pc->setTabWidth(60);
        pc->setTabHeight(20);
        for (const char *name : {"Setup", "Params", "Draw", "Para2", "special"}) {
            auto *page = new QWidget;
            page->setObjectName(QString::fromLatin1(name));
            fields << new QLineEdit(page);
            pc->addTab(page, QString::fromLatin1(name));
        }
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    QRect in_control(int i) const
    {
        const QRect r = pc->rows()->tab_rect(i);
        return QRect(pc->rows()->mapTo(pc, r.topLeft()), r.size());
    }

    // The pages Ctrl+Tab (or Ctrl+Shift+Tab) shows one after the other from the first page's
    // field.
    QStringList visit(int presses, Qt::KeyboardModifiers modifiers)
    {
        pc->setCurrentIndex(0);
        fields[0]->setFocus();
        QStringList seen;
        for (int n = 0; n < presses; ++n) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab,
                            modifiers | Qt::ControlModifier);
            seen << pc->currentWidget()->objectName();
            EXPECT_TRUE(pc->isTabVisible(pc->currentIndex()));
        }
        return seen;
    }
};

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

    for (int i : {4, 3, 1, 0, 2}) {
        QTest::mouseClick(pc->rows(), Qt::LeftButton, {}, pc->rows()->tab_rect(i).center());
        EXPECT_EQ(pc->currentIndex(), i);
        EXPECT_TRUE(pc->currentWidget()->isVisible());
    }
}

TEST_F(FivePages, HiddenTabsTakeNoPlace)
{
    pc->setTabVisible(3, false);
    pc->setTabVisible(4, false);
    QTest::qWait(0);
    EXPECT_EQ(pc->rows()->tab_rect(2), QRect(120, 0, 60, 20));
    EXPECT_TRUE(pc->rows()->tab_rect(3).isEmpty());
    EXPECT_EQ(pc->rows()->height(), 20);
    EXPECT_LT(pc->currentWidget()->mapTo(pc, QPoint(0, 0)).y(), 40); // one row only

    pc->setTabVisible(1, false);
    pc->setTabVisible(4, true);
    EXPECT_EQ(pc->rows()->tab_rect(2), QRect(60, 0, 60, 20));
    EXPECT_EQ(pc->rows()->tab_rect(4), QRect(120, 0, 60, 20));
    // A click where a hidden tab would lie shows nothing else.
    pc->setCurrentIndex(0);
    QTest::mouseClick(pc->rows(), Qt::LeftButton, {}, QPoint(30, 30));
    EXPECT_EQ(pc->currentIndex(), 0);
}

TEST_F(FivePages, CtrlTabVisitsOnlyTheShownPages)
{
    EXPECT_EQ(visit(5, {}), (QStringList{"Params", "Draw", "Para2", "special", "Setup"}));
    pc->setTabVisible(3, false);
    pc->setTabVisible(4, false);
    EXPECT_EQ(visit(4, {}), (QStringList{"Params", "Draw", "Setup", "Params"}));
    EXPECT_EQ(visit(4, Qt::ShiftModifier), (QStringList{"Draw", "Params", "Setup", "Draw"}));
}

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
        if (r.left() != 0) {
            EXPECT_EQ(r.left(), x);
        }
        EXPECT_LE(r.right(), pc->width());
        x = r.right() + 1;
    }
}

} // namespace
