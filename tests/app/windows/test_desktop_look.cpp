// What a desktop sets before the program starts (its default font, its widget style, a dark
// palette for the application and for widget classes) neither cuts a text of the program's
// windows nor draws it in a colour its ground hides.
#include "device_pixels.h"
#include "k_about.h"
#include "main_window_fixture.h"
#include "page_fakes.h"
#include "program_look.h"
#include "qt_page_printer.h"
#include "test_output.h"
#include "text_fit.h"
#include "uf_errorinfo.h"
#include "uf_header.h"
#include "uf_mymessage.h"
#include "uf_preview.h"
#include "uf_tc.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

namespace {

// Below this contrast a text takes nearly the colour of its ground: light text on the window's
// light grey is 1.1 to 1, black on it 18 to 1; the faintest text drawn so by design, the
// version under the about box's logo, is 2.3 to 1.
constexpr double readable_contrast = 2;

// WCAG's contrast ratio: 1 for a colour on itself, 21 for black on white.
double contrast(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &c) {
        const auto linear = [](double v) {
            return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double la = luminance(a) + 0.05;
    const double lb = luminance(b) + 0.05;
    return la > lb ? la / lb : lb / la;
}

// The colour of most pixels of box (in root's coordinates) in root's grab: the ground a text
// there is drawn on.
QColor ground(const QImage &grab, const QRect &logical)
{
    const QRect box = device_pixels(grab, logical).intersected(grab.rect());
    std::map<QRgb, int> counts;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            ++counts[grab.pixel(x, y)];
    const auto most = std::max_element(counts.begin(), counts.end(),
                                       [](auto &a, auto &b) { return a.second < b.second; });
    return most == counts.end() ? QColor() : QColor::fromRgb(most->first);
}

// A text a widget shows and the box around it, in the widget's coordinates.
struct ShownText
{
    QString text;
    QRect box;
};

QList<ShownText> texts_of(const QWidget *w)
{
    if (const auto *l = qobject_cast<const QLabel *>(w))
        return {{l->text(), l->rect()}};
    if (qobject_cast<const QCheckBox *>(w) || qobject_cast<const QRadioButton *>(w))
        return {{static_cast<const QAbstractButton *>(w)->text(), w->rect()}};
    if (const auto *g = qobject_cast<const QGroupBox *>(w))
        return {{g->title(), w->rect()}};
    if (const auto *c = qobject_cast<const QComboBox *>(w))
        return {{c->currentText(), w->rect()}};
    if (const auto *e = qobject_cast<const QLineEdit *>(w))
        return {{e->text(), w->rect()}};
    if (const auto *bar = qobject_cast<const TTabRowBar *>(w)) {
        QList<ShownText> tabs;
        for (int i = 0; i < bar->count(); ++i)
            if (bar->isTabVisible(i))
                tabs.append({bar->tabText(i), bar->caption_rect(i)});
        return tabs;
    }
    if (const auto *p = qobject_cast<const TFlatPanel *>(w)) {
        // The caption's own box: the panel's children may cover the rest of it.
        const QFontMetrics fm(p->font());
        const QString shown = QString(p->Caption()).remove(u'&');
        const QRect text =
            QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter,
                                QSize(fm.horizontalAdvance(shown), fm.height()), p->caption_rect());
        return {{p->Caption(), text.intersected(p->caption_rect())}};
    }
    return {{w->property("Caption").toString(), w->rect()}};
}

// The texts of root's shown, enabled widgets whose colour, in an active or an inactive
// window, stands out from the ground the grab shows under them by less than readable_contrast
// (a disabled text is meant to be faint).
QStringList unreadable(QWidget *root)
{
    const QImage grab = root->grab().toImage();
    QStringList found;
    QList<QWidget *> all = root->findChildren<QWidget *>();
    all.prepend(root);
    for (const QWidget *w : all) {
        if (!w->isVisible() || !w->isEnabled() || w->width() <= 0 || w->height() <= 0 ||
            (qobject_cast<const QLineEdit *>(w) && w->parentWidget()->inherits("QComboBox")))
            continue;
        for (const ShownText &t : texts_of(w)) {
            const QRect box = t.box.intersected(w->visibleRegion().boundingRect());
            if (t.text.isEmpty() || box.isEmpty() || Qt::mightBeRichText(t.text))
                continue;
            const QColor under = ground(grab, box.translated(w->mapTo(root, QPoint(0, 0))));
            for (const auto group : {QPalette::Active, QPalette::Inactive}) {
                const QColor ink = w->palette().color(group, w->foregroundRole());
                if (contrast(ink, under) < readable_contrast)
                    found << text_fit::who(w, t.text) +
                                 QStringLiteral("%1 on %2").arg(ink.name(), under.name());
            }
        }
    }
    return found;
}

// What a user cannot read in root: texts cut by their boxes or hidden by their ground.
QStringList cut_or_hidden(QWidget *root)
{
    QStringList found = text_fit::misfits(root) + unreadable(root);
    found.removeDuplicates();
    return found;
}

// A dark palette as a desktop's theme gives it: light texts on dark grounds.
QPalette dark_palette()
{
    const QColor window(0x35, 0x35, 0x35);
    const QColor text(0xee, 0xee, 0xee);
    return QPalette(text, window, window.lighter(150), window.darker(150), window.darker(120), text,
                    Qt::white, QColor(0x2a, 0x2a, 0x2a), window);
}

// Everything the program's start-up meets from a desktop: another widget style, a dark
// application palette and, as Qt's GTK theme sets them, palettes for widget classes.
void set_desktop_look()
{
    ASSERT_TRUE(QApplication::setStyle(QStringLiteral("Windows")));
    const QPalette dark = dark_palette();
    QApplication::setPalette(dark);
    for (const char *widget_class :
         {"QAbstractButton", "QCheckBox", "QRadioButton", "QGroupBox", "QLabel", "QLineEdit",
          "QComboBox", "QTabBar", "QMenuBar", "QTextEdit", "QAbstractItemView", "QHeaderView"})
        QApplication::setPalette(dark, widget_class);
}

// Shows each window of the program besides the main window as a user opens it, and runs
// check on it: the time course, the block header, the error info, the about box, the start
// message with its progress and the print preview.
void on_every_other_window(Tf_main &w, const std::function<void(const char *, QWidget *)> &check)
{
    const auto shown = [&check](const char *name, QWidget *window) {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window)) << name;
        check(name, window);
        window->hide();
    };
    ASSERT_TRUE(f_tc && f_header && f_errorinfo && omessage);
    shown("time_course", f_tc);
    shown("header", f_header);
    shown("error_info", f_errorinfo);
    shown("about", Tf_about::instance());
    omessage->show(QStringLiteral("Start"), QStringLiteral("program is starting\rmoment please"));
    omessage->pbar(70, 100);
    shown("message", omessage->window());

    qt_page_printer pdf(qt_page_printer::pdf_only);
    printer_scope use(pdf);
    bool previewed = false;
    preview_modal_wait = [&](Tf_Preview &p) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
        previewed = true;
        check("preview", &p);
        p.close();
    };
    w.m_printClick();
    preview_modal_wait = nullptr;
    EXPECT_TRUE(previewed);
}

void save_grab(QWidget *window, const QString &name)
{
    EXPECT_TRUE(
        window->grab().save(output_file(MAIN_WINDOW_GRAB_DIR, name + QStringLiteral(".png"))));
}

// The look the program sets for itself again after each test.
class DesktopTest : public MainWindowTest
{
protected:
    void TearDown() override
    {
        QApplication::setFont(font);
        set_program_look();
        MainWindowTest::TearDown();
    }

    const QFont font = QApplication::font();
};

} // namespace

// The tests' application has the program's look from the start: Fusion's light palette, which
// the forms are drawn with and which Fusion gives under the offscreen platform's theme, with
// every role of every group set (a role left unset comes from the platform theme, at start-up
// or when the theme changes).
TEST(ProgramLook, EveryRoleOfEveryGroupIsSetToFusionsLightPalette)
{
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    const QPalette light = fusion->standardPalette();
    const QPalette palette = QApplication::palette();
    for (int g = 0; g < QPalette::NColorGroups; ++g)
        for (int r = 0; r < QPalette::NColorRoles; ++r) {
            const auto group = QPalette::ColorGroup(g);
            const auto role = QPalette::ColorRole(r);
            if (role == QPalette::NoRole)
                continue;
            SCOPED_TRACE(testing::Message() << "group " << g << " role " << r);
            EXPECT_TRUE(palette.isBrushSet(group, role));
            // As painted: eight bits a channel.
            EXPECT_EQ(palette.color(group, role).name(QColor::HexArgb).toStdString(),
                      light.color(group, role).name(QColor::HexArgb).toStdString());
        }
}

// A desktop's large default font: the windows use their own. (The about box and the start
// message name Windows families, for which the desktop's fonts stand in: their rows take the
// lines of the fonts that do.)
TEST_F(DesktopTest, TextsOfEveryWindowFitAtALargeDesktopFont)
{
    QFont large = QApplication::font();
    large.setPixelSize(3 * QFontInfo(large).pixelSize());
    QApplication::setFont(large);
    start([](Tf_main &w) {
        open_everything(w);
        const QStringList main_misfits = on_every_page(w, QSize(1366, 768), text_fit::misfits);
        EXPECT_TRUE(main_misfits.isEmpty()) << main_misfits.join(u'\n').toStdString();
        save_grab(&w, QStringLiteral("large_font_main_window"));
        on_every_other_window(w, [](const char *name, QWidget *window) {
            SCOPED_TRACE(name);
            const QStringList misfits = text_fit::misfits(window);
            EXPECT_TRUE(misfits.isEmpty()) << misfits.join(u'\n').toStdString();
            save_grab(window, QStringLiteral("large_font_") + QLatin1String(name));
        });
    });
}

// Another widget style and a dark palette, set before the program starts as a desktop sets
// them: every text of every window fits and reads on its ground.
TEST_F(DesktopTest, TextsOfEveryWindowFitAndReadUnderADesktopsStyleAndDarkPalette)
{
    set_desktop_look();
    start([](Tf_main &w) {
        open_everything(w);
        const QStringList found = on_every_page(w, QSize(1366, 768), cut_or_hidden);
        EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
        save_grab(&w, QStringLiteral("desktop_look_main_window"));
        on_every_other_window(w, [](const char *name, QWidget *window) {
            SCOPED_TRACE(name);
            const QStringList found = cut_or_hidden(window);
            EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
            save_grab(window, QStringLiteral("desktop_look_") + QLatin1String(name));
        });
    });
}
