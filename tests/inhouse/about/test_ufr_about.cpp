/*
 * Embeds the small about frame in a host widget with brand _7K. Checks its layout, its version
 * line, the logo it takes from the about box, and the switch between logo and clock label on
 * clicks.
 */
#include "about_fixture.h"
#include "ufr_about.h"

#include <QApplication>

TEST_F(AboutTest, FrameShowsLogoAndVersionOrAClock)
{
    firma = firmen::_7K;
    QWidget host;
    host.resize(200, 120);
    auto *frame = new Tfr_about(&host);
    frame->setGeometry(0, 0, 180, 70);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    const Ui::Tfr_about &ui = frame->ui;
    // The frame ends up 50 high even though its geometry asked for 70.
    EXPECT_EQ(frame->height(), 50);
    EXPECT_EQ(ui.FP_version->Caption(), oabout->FileVersion);
    EXPECT_EQ(ui.im_logo->Bitmap(), Tf_about::instance()->logo(1));
    // The about box is created only to supply logo 1 and is not shown.
    EXPECT_FALSE(Tf_about::instance()->isVisible()); // made for its logo, not shown
    const QRect drawn = ui.im_logo->image_rect();
    EXPECT_LE(drawn.width(), 240); // never enlarged
    EXPECT_LE(drawn.height(), ui.im_logo->height());
    EXPECT_FALSE(ui.im_logo->isHidden());
    EXPECT_TRUE(ui.l_logo->isHidden());
    EXPECT_FALSE(ui.FP_version->isHidden());
    EXPECT_TRUE(host.grab().save(grab_file("about_frame.png")));

    // A right click on the logo swaps logo and version for a clock label that starts with today's
    // short date and a line break; a left click on the label swaps back.
    QTest::mouseClick(ui.im_logo, Qt::RightButton);
    EXPECT_TRUE(ui.im_logo->isHidden());
    EXPECT_FALSE(ui.l_logo->isHidden());
    EXPECT_TRUE(ui.FP_version->isHidden());
    const QString today = QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
    EXPECT_TRUE(ui.l_logo->text().startsWith(today + '\n')) << ui.l_logo->text().toStdString();
    EXPECT_TRUE(host.grab().save(grab_file("about_frame_clock.png")));

    QTest::mouseClick(ui.l_logo, Qt::LeftButton);
    EXPECT_FALSE(ui.im_logo->isHidden());
    EXPECT_TRUE(ui.l_logo->isHidden());
    EXPECT_FALSE(ui.FP_version->isHidden());

    // Any other click on the logo: the about box.
    bool shown = false;
    while_modal([&] { QTest::mouseClick(ui.im_logo, Qt::LeftButton); },
                [&] { shown = Tf_about::instance()->isVisible(); });
    EXPECT_TRUE(shown);
}
