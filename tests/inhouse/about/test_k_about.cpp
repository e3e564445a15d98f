/*
 * Drives the about box and its helpers through the shared fixture. The version line is checked
 * against FileVersion strings and file dates, and brand numbers are mapped to brands and shown row
 * by row. Clicks on the version line, logo and links are replayed while the box runs modally
 * through while_modal. The logos and the box are saved as images through grab_file. A last test
 * checks where TImage32 places a picture in its box.
 */
#include "about_fixture.h"
#include "k_about_brands.h"
#include "oversion_tool.h"
#include "timage32.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>

namespace {

// Two-digit year after 2000, then month and day without padding: 5 March 2019 gives "19.3.5".
QString date_tail(const QDateTime &date)
{
    const QDate d = date.date();
    return QString::number(d.year() - 2000) + '.' + QString::number(d.month()) + '.' +
           QString::number(d.day());
}

// Counts fully opaque pixels whose RGB equals rgb; OR-ing in 0xFF000000 makes the compare ignore
// alpha, which is then checked on its own.
int count_colour(const QImage &image, QRgb rgb)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += (image.pixel(x, y) | 0xFF000000) == (rgb | 0xFF000000) &&
                 qAlpha(image.pixel(x, y)) == 255;
    return n;
}

} // namespace

TEST_F(AboutTest, VersionLine)
{
    QTemporaryDir dir;
    const struct
    {
        const char *version;
        QDateTime date; // invalid: no file
        QString expected;
    } cases[] = {
        {"2.0.1.7", QDateTime(QDate(2019, 3, 5), QTime(12, 0)), "2.0.19.3.5"},
        {"1.2.3.4", QDateTime(QDate(2018, 2, 20), QTime(0, 0, 1)), "1.2.18.2.20"},
        {"7", QDateTime(QDate(2019, 3, 5), QTime(12, 0)), "19.3.5"},        // no "."
        {"2.0", QDateTime(QDate(2020, 11, 30), QTime(8, 0)), "2.20.11.30"}, // one "."
        {"2.0.1.7", QDateTime(), "2.0."},                                   // no date
        {"2.0.1.7", QDateTime(QDate(1999, 12, 31), QTime(23, 0)), "2.0."},  // before 2000
        {"2.0.1.7", QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC), "2.0."},
    };
    int n = 0;
    for (const auto &c : cases) {
        const QString file = dir.filePath(QString("program%1").arg(n++));
        // Only dated cases create the file, so an invalid date stands for a missing file.
        if (c.date.isValid()) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_TRUE(f.setFileTime(c.date, QFileDevice::FileModificationTime));
        }
        oversion_tool::set_file_info(file, {{"FileVersion", c.version}});
        EXPECT_EQ(o_about::get_fileversion(file), c.expected) << c.version;
    }

    // The running program's line, as the box shows it.
    oversion_tool::set_file_info(QCoreApplication::applicationFilePath(),
                                 {{"FileVersion", "2.0.1.7"},
                                  {"ProductName", "Test product"},
                                  {"FileDescription", "Test description"}});
    const QDateTime built = QFileInfo(QCoreApplication::applicationFilePath()).lastModified();
    oabout->get_info();
    EXPECT_EQ(oabout->FileVersion, "2.0." + date_tail(built));
    EXPECT_EQ(oabout->ProductName, "Test product");
    // filedate uses the locale's short date format, German here because SetUp sets it.
    EXPECT_EQ(oabout->filedate, QLocale().toString(built.date(), QLocale::ShortFormat));
    while_modal([] { oabout->show(); },
                [&] {
                    const Ui::Tf_about &ui = Tf_about::instance()->ui;
                    EXPECT_EQ(ui.fp_fileversion->Caption(),
                              "Software Version :  2.0." + date_tail(built));
                    EXPECT_EQ(ui.fp_produkt->Caption(), "Test product");
                    EXPECT_EQ(ui.fp_description->Caption(), "Test description");
                    EXPECT_TRUE(ui.fp_zeit->Caption().contains(" / "));
                    EXPECT_FALSE(ui.fp_zeit->isHidden());
                });
}

TEST_F(AboutTest, BrandNumbers)
{
    // An out-of-range brand (7) gives logo number 0, and logo_nr also resets the brand itself to
    // Quarn.
    firma = static_cast<firmen>(7);
    EXPECT_EQ(o_about::logo_nr(), 0);
    EXPECT_EQ(firma, firmen::Quarn);
    firma = firmen::Marvint;
    EXPECT_EQ(o_about::logo_nr(), 3);

    // get_firma maps 1, 2 and 3 to their brands and every other number, negative or large, to
    // Quarn.
    const std::pair<int, firmen> cases[] = {
        {-1, firmen::Quarn},  {0, firmen::Quarn}, {1, firmen::_7K},    {2, firmen::Ostrel},
        {3, firmen::Marvint}, {4, firmen::Quarn}, {255, firmen::Quarn}};
    for (const auto &[nr, brand] : cases)
        EXPECT_EQ(o_about::get_firma(nr), brand) << nr;
}

TEST_F(AboutTest, EveryBrandRow)
{
    const struct
    {
        QString name;
        int height;
        QString web, email;
        bool phone;
    } rows[] = {
        {"Quarn Measurement Systems", 80, "www.example.com", "info@example.com", true},
        {"7K Medical Devices", 60, "www.example.org", "sales@example.org", true},
        {"Ostrel Instruments", 60, "www.example.net", "service@example.net", true},
        {"Marvint Diagnostics", 80, "marvint.example.com", "", false},
    };
    Tf_about *f = Tf_about::instance();
    const Ui::Tf_about &ui = f->ui;
    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    f->show_firma(0);
    // The web line's position under brand 0 is the reference; every brand must keep it, since the
    // empty lines of a brand without phone numbers keep their place.
    const int web_y = ui.fp_web->y(); // within the contact panel
    for (int i = 0; i < 4; ++i) {
        f->show_firma(i);
        QCoreApplication::processEvents();
        EXPECT_EQ(static_cast<int>(firma), i);
        EXPECT_EQ(ui.sv_firma->l0_text(), rows[i].name);
        EXPECT_EQ(ui.sv_firma->height(), rows[i].height);
        EXPECT_EQ(ui.fp_web->Caption(), rows[i].web);
        EXPECT_EQ(ui.fp_email->Caption(), rows[i].email);
        // Only the first three brands have phone and fax numbers; Marvint's lines are empty yet
        // stay visible.
        EXPECT_EQ(ui.fp_phone->Caption().contains(" 555-01"), rows[i].phone);
        EXPECT_EQ(ui.fp_fax->Caption().contains(" 555-01"), rows[i].phone);
        EXPECT_EQ(ui.fp_phone->Caption().startsWith("Phone: "), rows[i].phone);
        EXPECT_EQ(ui.fp_fax->Caption().startsWith("Fax:"), rows[i].phone);
        for (TFlatPanel *p : {ui.fp_addr1, ui.fp_addr2, ui.fp_addr3})
            EXPECT_FALSE(p->Caption().isEmpty());
        EXPECT_TRUE(ui.fp_addr4->isHidden());
        EXPECT_TRUE(ui.fp_addr5->isHidden());
        // Empty lines keep their place: 20 high, or a line of their font where that is higher.
        for (TFlatPanel *p : {ui.fp_phone, ui.fp_fax, ui.fp_email, ui.fp_web}) {
            EXPECT_FALSE(p->isHidden());
            EXPECT_EQ(p->height(), std::max(20, QFontMetrics(p->font()).height()));
            // Every contact line is indented by 100 in the address panel's dock layout.
            EXPECT_EQ(ui.p_adressen->dock_layout()->margins(p).left(), 100);
        }
        EXPECT_EQ(ui.fp_web->y(), web_y) << i;
        EXPECT_EQ(ui.im_logo->Bitmap(), f->logo(i));
    }
    f->show_firma(4); // beyond the logos
    EXPECT_EQ(firma, firmen::Quarn);
    EXPECT_EQ(ui.sv_firma->l0_text(), rows[0].name);
    f->hide();

    // The logos: four different pictures, each in its brand's colour.
    QImage sheet(240, 4 * 80, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    // Each logo is drawn into its own 80-high band of a 240-wide sheet, must hold over 500 opaque
    // pixels of its brand colour, and must differ from every logo drawn before it.
    for (int i = 0; i < 4; ++i) {
        const QImage logo = f->logo(i);
        EXPECT_GT(count_colour(logo, to_qcolor(brand_rows()[i].color).rgb()), 500) << i;
        for (int j = 0; j < i; ++j)
            EXPECT_NE(logo, f->logo(j));
        p.drawImage(0, 80 * i, logo);
    }
    p.end();
    EXPECT_TRUE(sheet.save(grab_file("about_logos.png")));
}

// Each plain left click on the version line flips the expert flag, turns the line's font italic or
// back, and calls the switch hook once.
TEST_F(AboutTest, TwoClicksOnTheVersionLineSwitchExpertModeOnAndOff)
{
    is_koenner = false;
    while_modal([] { oabout->show(); },
                [&] {
                    Tf_about *f = Tf_about::instance();
                    EXPECT_TRUE(f->isModal());
                    TFlatPanel *line = f->ui.fp_fileversion;
                    EXPECT_FALSE(line->font().italic());
                    QTest::mouseClick(line, Qt::LeftButton);
                    EXPECT_TRUE(is_koenner);
                    EXPECT_TRUE(line->font().italic());
                    EXPECT_EQ(switches, 1);
                    EXPECT_TRUE(f->grab().save(grab_file("about_box.png")));
                    QTest::mouseClick(line, Qt::LeftButton);
                    EXPECT_FALSE(is_koenner);
                    EXPECT_FALSE(line->font().italic());
                    EXPECT_EQ(switches, 2);
                });
}

TEST_F(AboutTest, CtrlRightClickOnTheLogoCyclesTheBrandsInExpertModeOnly)
{
    firma = firmen::Ostrel;
    is_koenner = false;
    while_modal(
        [] { oabout->show(); },
        [&] {
            TImage32 *logo = Tf_about::instance()->ui.im_logo;
            // Not in expert mode, so Ctrl-right-click leaves the brand as it is.
            QTest::mouseClick(logo, Qt::RightButton, Qt::ControlModifier);
            EXPECT_EQ(firma, firmen::Ostrel);
            is_koenner = true;
            // In expert mode, neither a right click without Ctrl nor a Ctrl-left-click changes the
            // brand.
            QTest::mouseClick(logo, Qt::RightButton); // without Ctrl
            QTest::mouseClick(logo, Qt::LeftButton, Qt::ControlModifier);
            EXPECT_EQ(firma, firmen::Ostrel);
            // Each Ctrl-right-click moves to the next brand number and wraps after 3: from Ostrel
            // (2) to Marvint (3), Quarn (0), _7K (1) and back to Ostrel, changing the logo with
            // it.
            const firmen order[] = {firmen::Marvint, firmen::Quarn, firmen::_7K, firmen::Ostrel};
            for (firmen expected : order) {
                QTest::mouseClick(logo, Qt::RightButton, Qt::ControlModifier);
                EXPECT_EQ(firma, expected);
                EXPECT_EQ(logo->Bitmap(), Tf_about::instance()->logo(static_cast<int>(expected)));
            }
        });
}

TEST_F(AboutTest, LinksOpenTheirAddressesAndEmptyLinesNothing)
{
    firma = firmen::Quarn;
    while_modal([] { oabout->show(); },
                [&] {
                    Tf_about *f = Tf_about::instance();
                    QTest::mouseClick(f->ui.fp_web, Qt::LeftButton);
                    QTest::mouseClick(f->ui.fp_email, Qt::LeftButton);
                    f->show_firma(3);
                    QTest::mouseClick(f->ui.fp_email, Qt::LeftButton);
                    QTest::mouseClick(f->ui.fp_web, Qt::LeftButton);
                });
    EXPECT_EQ(opened, QStringList({"http://www.example.com", "mailto:info@example.com",
                                   "http://marvint.example.com"}));
}

TEST_F(AboutTest, OkClosesTheBoxAndAboutXmlIsNeverDeleted)
{
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    // about.xml is written relative to a temporary current directory; the old directory is
    // restored at the end.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    QFile xml("about.xml");
    ASSERT_TRUE(xml.open(QIODevice::WriteOnly));
    xml.write("<user/>");
    xml.close();

    bool closed_by_ok = false;
    // Clicking the close button from inside the modal loop must hide the box, which is what lets
    // show() return.
    QTimer::singleShot(0, [&] {
        Tf_about *f = Tf_about::instance();
        QTest::mouseClick(f->ui.bsw_close, Qt::LeftButton);
        closed_by_ok = !f->isVisible();
    });
    oabout->show();
    EXPECT_TRUE(closed_by_ok);
    EXPECT_TRUE(Tf_about::existing()); // closing only hides
    free_tools();
    EXPECT_EQ(Tf_about::existing(), nullptr);
    EXPECT_TRUE(QFile::exists("about.xml"));
    QFile kept("about.xml");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "<user/>");
    QDir::setCurrent(previous);
}

// smResize scales a 240x80 picture to fill the box with its 3:1 shape kept, enlarging it to
// 480x160. smOptimalScaled never enlarges and centres the picture at (120, 40). In a 120x80 box
// both modes shrink it to 120x40, placed 20 down.
TEST(Image32, FitsTheBoxOrOnlyShrinks)
{
    TImage32 im;
    im.setBitmap(QImage(240, 80, QImage::Format_ARGB32));
    const struct
    {
        QSize box;
        TScaleMode mode;
        QRect expected;
    } cases[] = {
        {{480, 160}, smResize, {0, 0, 480, 160}},
        {{480, 160}, smOptimalScaled, {120, 40, 240, 80}},
        {{120, 80}, smResize, {0, 20, 120, 40}},
        {{120, 80}, smOptimalScaled, {0, 20, 120, 40}},
    };
    for (const auto &c : cases) {
        im.resize(c.box);
        im.setScaleMode(c.mode);
        EXPECT_EQ(im.image_rect(), c.expected) << c.box.width() << ' ' << c.mode;
    }
}
