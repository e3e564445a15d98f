// What a user meets first in the main window: the colour schemes after the first start and
// after a preset load, the pages of the settings column.
#include "accessible_grab.h"
#include "k_about.h"
#include "main_window_fixture.h"
#include "page_fakes.h"
#include "qt_page_printer.h"
#include "test_output.h"
#include "text_fit.h"
#include "tf_def.h"
#include "u_presets.h"
#include "uf_errorinfo.h"
#include "uf_header.h"
#include "uf_preview.h"
#include "uf_tc.h"
#include "whole_controls.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QXmlStreamReader>

#include <cstdlib>

namespace {

constexpr TColor dark_1 = 0x333333;
constexpr TColor dark_2 = 0x666666;
constexpr TColor bright_1 = clWhite;
constexpr TColor bright_2 = clBlack;

// Every diagram of the window paints in the scheme (background, axes).
void expect_scheme(Tf_main &w, TColor background, TColor axes)
{
    for (Tfr_diaf *frame : {w.ui.fr_dia1, w.ui.fr_dia2, w.ui.fr_dia3}) {
        SCOPED_TRACE(frame->objectName().toStdString());
        const TSLScopeModel &m = frame->Scope()->model();
        EXPECT_EQ(m.look().color, background);
        EXPECT_EQ(m.x_axis().look().axis_color, axes);
        EXPECT_EQ(m.y_axis().look().label_color, axes);
    }
    const TSLWaterfallModel &fall = w.ui.fr_spektrum->wscope()->model();
    EXPECT_EQ(fall.look().color, background);
    EXPECT_EQ(fall.y_axis().look().number_color, axes);
}

void expect_pairs_defined(const QString &ini)
{
    const QSettings s(ini, QSettings::IniFormat);
    EXPECT_EQ(s.value(QStringLiteral("f_main/evp_dark_1")).toInt(), int(dark_1));
    EXPECT_EQ(s.value(QStringLiteral("f_main/evp_dark_2")).toInt(), int(dark_2));
    EXPECT_EQ(s.value(QStringLiteral("f_main/evp_bright_1")).toInt(), int(bright_1));
    EXPECT_EQ(s.value(QStringLiteral("f_main/evp_bright_2")).toInt(), int(bright_2));
}

TEST_F(MainWindowTest, FirstStartPresetHoldsTheFixedColourPairs)
{
    start([](Tf_main &) {});
    expect_pairs_defined(default_preset());
}

TEST_F(MainWindowTest, PresetWithUndefinedColourPairsKeepsBothSchemes)
{
    start([](Tf_main &) {});
    // A preset as the first start wrote it before its colours were defined.
    const QString old = path("conf/old.ini");
    ASSERT_TRUE(QFile::copy(default_preset(), old));
    {
        QSettings s(old, QSettings::IniFormat);
        for (const char *key : {"evp_dark_1", "evp_dark_2", "evp_bright_1", "evp_bright_2"})
            s.setValue(QStringLiteral("f_main/") + QLatin1String(key), -1);
        s.setValue(QStringLiteral("f_main/rg_diacolors"), 0);
    }
    start([&](Tf_main &w) {
        ASSERT_TRUE(apply_preset(false, old));
        w.ui.rg_diacolors->setItemIndex(1);
        expect_scheme(w, bright_1, bright_2);
        w.ui.rg_diacolors->setItemIndex(0);
        expect_scheme(w, dark_1, dark_2);
    });
    expect_pairs_defined(settings_file());
}

// Expert mode, by its keys on the active window.
void switch_to_expert_mode(Tf_main &w)
{
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_T, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_TRUE(is_koenner);
    QApplication::processEvents();
}

TEST_F(MainWindowTest, ExpertPagesLieInTheColumnAndOpenByClick)
{
    start([](Tf_main &w) {
        ASSERT_NO_FATAL_FAILURE(switch_to_expert_mode(w));
        TPageControl *pc = w.ui.PC_main;
        const QRect column = w.ui.cp_navil->rect();
        for (QWidget *page :
             {w.ui.ts_special, w.ui.ts_para2, w.ui.ts_draw, w.ui.ts_params, w.ui.ts_setup}) {
            SCOPED_TRACE(page->objectName().toStdString());
            const int i = pc->indexOf(page);
            ASSERT_TRUE(pc->isTabVisible(i));
            const QRect tab = pc->rows()->tab_rect(i);
            EXPECT_EQ(tab.size(), QSize(60, 20));
            const QRect in_column(pc->rows()->mapTo(w.ui.cp_navil, tab.topLeft()), tab.size());
            EXPECT_TRUE(column.contains(in_column));
            QTest::mouseClick(pc->rows(), Qt::LeftButton, {}, tab.center());
            EXPECT_EQ(pc->currentWidget(), page);
            EXPECT_TRUE(page->isVisible());
        }
    });
}

// Screen readers, and tools that click by position, find the expert pages' tabs where they are
// drawn, inside the column, and open them by pressing; outside expert mode those tabs read as
// hidden.
TEST_F(MainWindowTest, ExpertPagesReadByScreenReadersLieInTheColumnAndOpenByPress)
{
    start([](Tf_main &w) {
        ASSERT_NO_FATAL_FAILURE(switch_to_expert_mode(w));
        TPageControl *pc = w.ui.PC_main;
        QAccessibleInterface *rows = QAccessible::queryAccessibleInterface(pc->rows());
        ASSERT_TRUE(rows);
        const QRect column(w.ui.cp_navil->mapToGlobal(QPoint(0, 0)), w.ui.cp_navil->size());
        for (QWidget *page :
             {w.ui.ts_special, w.ui.ts_para2, w.ui.ts_draw, w.ui.ts_params, w.ui.ts_setup}) {
            SCOPED_TRACE(page->objectName().toStdString());
            const int i = pc->indexOf(page);
            QAccessibleInterface *tab = rows->child(i);
            ASSERT_TRUE(tab);
            EXPECT_EQ(tab->text(QAccessible::Name), pc->tabText(i));
            EXPECT_FALSE(tab->state().invisible);
            EXPECT_TRUE(column.contains(tab->rect()));
            tab->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            EXPECT_EQ(pc->currentWidget(), page);
            EXPECT_TRUE(page->isVisible());
            EXPECT_TRUE(tab->state().selected);
        }
        EXPECT_TRUE(grab_with_accessible_rects(w.ui.cp_navil, rows)
                        .save(output_file(MAIN_WINDOW_GRAB_DIR,
                                          QStringLiteral("expert_pages_accessible.png"))));

        QTest::keyClick(&w, Qt::Key_T, Qt::ControlModifier | Qt::AltModifier);
        ASSERT_FALSE(is_koenner);
        for (QWidget *page : {w.ui.ts_special, w.ui.ts_para2}) {
            SCOPED_TRACE(page->objectName().toStdString());
            QAccessibleInterface *tab = rows->child(pc->indexOf(page));
            EXPECT_TRUE(tab->state().invisible);
            EXPECT_TRUE(tab->rect().isEmpty());
        }
    });
}

TEST_F(MainWindowTest, CtrlTabVisitsOnlyTheShownPages)
{
    start([](Tf_main &w) {
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        TPageControl *pc = w.ui.PC_main;
        const auto visit = [&](Qt::KeyboardModifiers modifiers) {
            pc->setCurrentWidget(w.ui.ts_draw);
            w.ui.ev_linewidth->edit()->setFocus();
            QStringList seen;
            for (int n = 0; n < 4; ++n) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab,
                                modifiers | Qt::ControlModifier);
                seen << pc->currentWidget()->objectName();
            }
            return seen;
        };
        EXPECT_EQ(visit({}), (QStringList{"ts_setup", "ts_params", "ts_draw", "ts_setup"}));
        EXPECT_EQ(visit(Qt::ShiftModifier),
                  (QStringList{"ts_params", "ts_setup", "ts_draw", "ts_params"}));
    });
}

// Every text of the window fits its box at the two common screen sizes, on every page, with
// both columns and the diagrams' headers open; grabs show the window as a user sees it.
TEST_F(MainWindowTest, TextsFitAtTheCommonScreenSizes)
{
    start([](Tf_main &w) {
        open_everything(w);
        for (const QSize size : {QSize(1920, 1080), QSize(1366, 768)}) {
            SCOPED_TRACE(size.width());
            const QStringList misfits = on_every_page(w, size, text_fit::misfits);
            EXPECT_TRUE(misfits.isEmpty()) << misfits.join(u'\n').toStdString();
            const QString name =
                QStringLiteral("main_window_%1x%2.png").arg(size.width()).arg(size.height());
            EXPECT_TRUE(w.grab().save(output_file(MAIN_WINDOW_GRAB_DIR, name)));
        }
        ASSERT_TRUE(f_tc);
        f_tc->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f_tc));
        const QStringList tc = text_fit::misfits(f_tc);
        EXPECT_TRUE(tc.isEmpty()) << tc.join(u'\n').toStdString();
    });
}

// No control of the window sticks out of what its parents show or lies under another widget, at
// the two common screen sizes, on every page, with both columns and the diagrams' headers open;
// nor of the other windows it opens.
TEST_F(MainWindowTest, ControlsAreWholeAtTheCommonScreenSizes)
{
    start([](Tf_main &w) {
        open_everything(w);
        for (const QSize size : {QSize(1920, 1080), QSize(1366, 768)}) {
            SCOPED_TRACE(size.width());
            const QStringList cut = on_every_page(w, size, whole_controls::cut);
            EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
        }
        ASSERT_TRUE(f_tc && f_header && f_errorinfo);
        QWidget *const others[] = {f_tc, f_header, f_errorinfo, Tf_about::instance()};
        for (QWidget *other : others) {
            SCOPED_TRACE(other->objectName().toStdString());
            other->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(other));
            const QStringList cut = whole_controls::cut(other);
            EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
            other->hide();
        }
    });
}

// The print preview of the window, at its place over the window at both sizes.
TEST_F(MainWindowTest, TextsOfThePrintPreviewFit)
{
    qt_page_printer pdf(qt_page_printer::pdf_only);
    printer_scope use(pdf);
    start([](Tf_main &w) {
        for (const QSize size : {QSize(1920, 1080), QSize(1366, 768)}) {
            SCOPED_TRACE(size.width());
            w.setWindowState(Qt::WindowNoState);
            w.setGeometry(QRect(QPoint(0, 0), size));
            ASSERT_TRUE(QTest::qWaitFor([&] { return w.size() == size; }));
            QStringList misfits;
            bool shown = false;
            preview_modal_wait = [&](Tf_Preview &p) {
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
                shown = true;
                misfits = text_fit::misfits(&p);
                p.close();
            };
            w.m_printClick();
            preview_modal_wait = nullptr;
            EXPECT_TRUE(shown);
            EXPECT_TRUE(misfits.isEmpty()) << misfits.join(u'\n').toStdString();
        }
    });
}

// What a layout file says of its fonts: its root widget's name and the widgets whose own font
// there is 8 points.
struct EightPointFonts
{
    QString root;
    QStringList widgets;
};

EightPointFonts eight_point_fonts(const char *form)
{
    QFile file(QStringLiteral(FORMS_DIR "/") + QLatin1String(form));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << form;
    struct Open
    {
        QString element, name;
    };
    std::vector<Open> open; // the elements around the reader, outermost first
    const auto inside = [&open](std::initializer_list<Open> path) {
        if (open.size() < path.size())
            return false;
        auto o = open.end() - std::ptrdiff_t(path.size());
        for (const Open &p : path) {
            if (o->element != p.element || (!p.name.isEmpty() && o->name != p.name))
                return false;
            ++o;
        }
        return true;
    };
    EightPointFonts fonts;
    QXmlStreamReader xml(&file);
    while (xml.readNext() != QXmlStreamReader::EndDocument && !xml.hasError()) {
        if (xml.isEndElement())
            open.pop_back();
        if (!xml.isStartElement())
            continue;
        open.push_back(
            {xml.name().toString(), xml.attributes().value(QLatin1String("name")).toString()});
        if (open.back().element == u"widget" && fonts.root.isEmpty())
            fonts.root = open.back().name;
        if (inside({{"widget", {}}, {"property", "font"}, {"font", {}}, {"pointsize", {}}})) {
            if (xml.readElementText().toInt() == 8)
                fonts.widgets << open[open.size() - 4].name;
            open.pop_back(); // readElementText went past its end
        }
    }
    EXPECT_FALSE(xml.hasError()) << form << ": " << xml.errorString().toStdString();
    return fonts;
}

// The layouts' fonts are meant as pixels of the screen they were drawn on, whatever screen the
// program runs on: 8 points there are 11 pixels.
TEST_F(MainWindowTest, EightPointFontsOfTheLayoutsAreElevenPixels)
{
    start([](Tf_main &w) {
        ASSERT_TRUE(f_header && f_tc);
        const std::pair<const char *, QWidget *> forms[] = {
            {"uf_main.ui", &w},
            {"ufr_diaf.ui", w.ui.fr_dia1},
            {"ufr_diaf.ui", w.ui.fr_dia2},
            {"ufr_diaf.ui", w.ui.fr_dia3},
            {"ufr_spektrum.ui", w.ui.fr_spektrum},
            {"uf_header.ui", f_header.data()},
            {"uf_tc.ui", f_tc.data()},
        };
        for (const auto &[form, root] : forms) {
            const EightPointFonts fonts = eight_point_fonts(form);
            EXPECT_FALSE(fonts.widgets.isEmpty()) << form;
            for (const QString &name : fonts.widgets) {
                const auto *widget = name == fonts.root ? root : root->findChild<QWidget *>(name);
                ASSERT_TRUE(widget) << form << ": " << name.toStdString();
                EXPECT_EQ(widget->font().pixelSize(), 11)
                    << root->objectName().toStdString() << "/" << name.toStdString();
            }
        }
    });
}

// Light text on dark ground or dark on light: their greys lie at least half the scale apart.
void expect_readable(const QColor &text, const QColor &ground, const QString &who)
{
    EXPECT_GE(std::abs(qGray(text.rgb()) - qGray(ground.rgb())), 128)
        << who.toStdString() << ": " << text.name().toStdString() << " on "
        << ground.name().toStdString();
}

TEST_F(MainWindowTest, CaptionsOfTheDiagramSelectionAndTheProbeBoxesRead)
{
    start([](Tf_main &w) {
        for (Tmcb *dia : {w.ui.cb_dia1, w.ui.cb_dia2, w.ui.cb_dia3, w.ui.cb_dia4})
            expect_readable(dia->palette().color(QPalette::WindowText), to_qcolor(dia->Color()),
                            dia->objectName());
        w.l_navirClick();
        EXPECT_FALSE(w.ui.sv_probe1->isEnabled());
        EXPECT_FALSE(w.ui.sv_Probe2->isEnabled());
        // Every disabled text of the device column, the probe boxes' among them.
        int texts = 0;
        for (QWidget *shown : w.ui.sb_info->findChildren<QWidget *>()) {
            const auto *label = qobject_cast<QLabel *>(shown);
            const auto *group = qobject_cast<QGroupBox *>(shown);
            const auto *item = qobject_cast<QAbstractButton *>(shown);
            const QString text = label   ? label->text()
                                 : group ? group->title()
                                 : item  ? item->text()
                                         : QString();
            if (!shown->isVisible() || shown->isEnabled() || text.isEmpty())
                continue;
            ++texts;
            const QPalette &p = shown->palette();
            expect_readable(p.color(QPalette::Disabled, QPalette::WindowText),
                            p.color(QPalette::Disabled, QPalette::Window),
                            shown->objectName() + QLatin1Char(' ') + text);
        }
        EXPECT_GE(texts, 4);
    });
}

// The labels of the frequency course's time axis, as the diagram draws them with room for
// about six.
QStringList time_labels(Tf_main &w)
{
    const TSLAxis &x = w.ui.fr_dia3->Scope()->model().x_axis();
    QStringList texts;
    for (double v : x.ticks(5))
        texts << x.text_at(v, x.tick_spacing(5));
    return texts;
}

TEST_F(MainWindowTest, IdleTimeAxisReadsTheDurationAsARunDoes)
{
    const QStringList seconds = {"0", "2", "4", "6", "8", "10"};
    start([&](Tf_main &w) { EXPECT_EQ(time_labels(w), seconds); });
    start([&](Tf_main &w) {
        EXPECT_EQ(time_labels(w), seconds); // stored settings, before Start
        w.ui.rg_source->setItemIndex(1);
        vrxdata->simslow = false;
        QStringList running;
        run_until(w, [&] {
            if (blocks() < 3)
                return false;
            running = time_labels(w);
            return true;
        });
        EXPECT_EQ(running, seconds);
    });
}

TEST_F(MainWindowTest, ShowingTheWindowRefreshesIt)
{
    start([](Tf_main &w) {
        is_koenner = true; // without the expert switch, which refreshes the window itself
        EXPECT_FALSE(w.ui.rg_size->isVisibleTo(w.ui.ts_draw));
        w.hide();
        w.show();
        EXPECT_TRUE(w.ui.rg_size->isVisibleTo(w.ui.ts_draw));
        EXPECT_TRUE(w.ui.PC_main->isTabVisible(w.ui.PC_main->indexOf(w.ui.ts_para2)));
    });
}

TEST_F(MainWindowTest, CentredOnItsScreenWhenNotMaximised)
{
    start([](Tf_main &w) {
        w.setWindowState(Qt::WindowNoState);
        w.setGeometry(5, 5, 600, 400);
        w.centre_on_screen();
        // Halving an odd size, and at a screen scale rounding device pixels to window pixels,
        // may leave the centre a pixel off on each axis.
        const QPoint off = w.frameGeometry().center() - w.screen()->availableGeometry().center();
        EXPECT_LE(std::abs(off.x()), 1);
        EXPECT_LE(std::abs(off.y()), 1);
        EXPECT_EQ(w.size(), QSize(600, 400));
    });
}

// Freeze holds every diagram while it is down; the run goes on reading the board.
TEST_F(MainWindowTest, FreezeHoldsTheDiagramsWhileDown)
{
    start([&](Tf_main &w) {
        w.ui.rg_source->setItemIndex(1);
        vrxdata->simslow = false;
        const TSLChannel &signal = w.ui.fr_dia1->Scope()->model().channel(1);
        std::uint64_t frozen_at = 0;
        std::vector<QPointF> held;
        bool held_still = true;
        bool moved_after = false;
        run_until(w, [&] {
            if (frozen_at == 0 && blocks() >= 5) {
                QTest::mouseClick(w.ui.b_freeze, Qt::LeftButton);
                EXPECT_TRUE(w.ui.b_freeze->Down());
                frozen_at = blocks();
                held = signal.points();
            } else if (frozen_at && w.ui.b_freeze->Down()) {
                held_still = held_still && signal.points() == held;
                if (blocks() >= frozen_at + 5)
                    QTest::mouseClick(w.ui.b_freeze, Qt::LeftButton);
            } else if (frozen_at) {
                moved_after = signal.points() != held;
            }
            return moved_after;
        });
        EXPECT_TRUE(held_still);
        EXPECT_TRUE(moved_after);
        EXPECT_FALSE(w.ui.b_freeze->Down());
    });
}

} // namespace
