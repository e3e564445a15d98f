#include "dock_layout.h"
#include "owner_list.h"
#include "ui_f_demo.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// A window built the way the program's windows are: layout first, then the overrides in code,
// then the owner list.
class DemoWindow : public QWidget
{
public:
    DemoWindow()
    {
        ui.setupUi(this);
        ui.p_top->setAlign(alTop);
        ui.p_side->setAlign(alLeft);
        ui.fsb_navil->setAlign(alTop);
        QImage glyph(32, 16, QImage::Format_RGB32); // two images: up and disabled
        glyph.fill(Qt::white);
        glyph.setPixelColor(8, 8, Qt::black);
        ui.b_exit->setGlyph(glyph);
        ui.b_exit->setLayout(blGlyphLeft);
        record_owned_components(this);
    }
    Ui::f_demo ui;
};

} // namespace

TEST(ControlsForm, LayoutPropertiesOwnersAndDocking)
{
    DemoWindow w;
    EXPECT_EQ(w.ui.p_top->Color(), TColor(14737632));
    EXPECT_EQ(w.ui.p_top->Alignment(), taLeftJustify);
    EXPECT_EQ(w.ui.b_start->Caption(), "&Start");
    EXPECT_EQ(w.ui.b_start->GroupIndex(), 1);
    EXPECT_TRUE(w.ui.b_start->AllowAllUp());
    EXPECT_EQ(w.ui.fsb_navil->borderwidth(), 0);
    EXPECT_EQ(w.ui.b_exit->Layout(), blGlyphLeft);
    EXPECT_EQ(w.ui.b_exit->NumGlyphs(), 2);
    EXPECT_FALSE(w.ui.b_freeze->isEnabled());
    EXPECT_EQ(w.ui.b_freeze->State(), bsDisabled);

    QStringList names;
    for (QObject *c : owned_components(&w))
        names << c->objectName();
    EXPECT_EQ(names,
              QStringList({"p_top", "b_start", "b_freeze", "p_side", "fsb_navil", "b_exit"}));

    w.resize(400, 200);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(w.ui.p_top->geometry(), QRect(0, 0, 400, 40));
    EXPECT_EQ(w.ui.p_side->geometry(), QRect(0, 40, 40, 160));
    EXPECT_EQ(w.ui.fsb_navil->geometry(), QRect(1, 1, 38, 20)); // inside the panel's frame

    // Every control paints, in every look, without tripping over anything.
    w.ui.b_start->set_Down(true);
    w.ui.b_exit->setEnabled(false);
    const QImage shot = w.grab().toImage();
    EXPECT_EQ(shot.size(), w.size() * w.devicePixelRatio());
}
