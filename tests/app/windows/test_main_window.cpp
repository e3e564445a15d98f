// The main window through the program's own start-up: first and second start, the run on the
// demo recording, the simulation question, closing during a run and the status panel.
#include "device_status.h"
#include "k_about.h"
#include "main_window_fixture.h"
#include "quvar.h"
#include "test_output.h"
#include "tqmeminifile.h"
#include "u_vevided.h"
#include "uf_errorinfo.h"
#include "uf_header.h"
#include "uf_tc.h"

#include <algorithm>
#include <stdexcept>

#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>

namespace {

// TColor keeps red in its lowest byte, as the value of red shows.
constexpr TColor white = 0xFFFFFF;
constexpr TColor red = 0x0000FF;

// What every stopped run leaves.
void expect_idle(Tf_main &w)
{
    EXPECT_EQ(w.ui.b_start->Caption(), QStringLiteral("Start"));
    EXPECT_FALSE(w.ui.b_start->Down());
    EXPECT_FALSE(w.ui.b_freeze->Down());
    EXPECT_FALSE(w.ui.b_freeze->isEnabled());
    EXPECT_FALSE(measuring);
    EXPECT_FALSE(w.ui.l_message->isVisible());
    EXPECT_EQ(w.ui.p_mitte->Color(), white);
    EXPECT_TRUE(w.ui.cp_preset->isEnabled());
    EXPECT_TRUE(w.ui.rg_source->isEnabled());
}

TEST_F(MainWindowTest, FirstStartSetsTheDefaultsAndWritesTheDefaultPreset)
{
    // start's result must be 0, and the checks run while the window is up.
    EXPECT_EQ(start([&](Tf_main &w) {
                  EXPECT_TRUE(w.isVisible());
                  EXPECT_EQ(w.windowTitle(), QStringLiteral("vevided Veltrona II"));
                  // With no settings the window starts maximized and the three diagram frames get
                  // their defaults.
                  EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
                  EXPECT_FALSE(w.ui.cp_navil->Collapsed());
                  EXPECT_TRUE(w.ui.cp_navir->Collapsed());
                  EXPECT_FALSE(w.ui.fr_dia1->ui.cb_auto->isChecked());
                  EXPECT_EQ(w.ui.fr_dia1->ui.evp_minmax->val1(), -2000);
                  EXPECT_EQ(w.ui.fr_dia1->ui.evp_minmax->val2(), 2000);
                  EXPECT_TRUE(w.ui.fr_dia2->ui.cb_auto->isChecked());
                  EXPECT_EQ(w.ui.fr_dia2->ui.evp_minmax->valmin(), -2000);
                  EXPECT_EQ(w.ui.fr_dia2->ui.evp_minmax->val2(), 500);
                  EXPECT_TRUE(w.ui.fr_dia3->ui.cb_auto->isChecked());
                  EXPECT_EQ(w.ui.fr_dia3->ui.evp_minmax->val1(), -10);
                  EXPECT_EQ(w.ui.fr_dia3->ui.evp_minmax->val2(), 10);
                  EXPECT_TRUE(w.ui.cb_dataq->isChecked());
                  EXPECT_FALSE(w.ui.cb_datai->isChecked());
                  EXPECT_FALSE(w.ui.cb_datamf->isChecked());
                  EXPECT_EQ(w.ui.sv_simul->l1_text(), demo());
                  EXPECT_TRUE(QFile::exists(default_preset()));
                  // The boxes the window moved into the frames: into a header, beside a scale.
                  EXPECT_EQ(w.ui.cb_dataq->parentWidget(), w.ui.fr_dia1->ui.cp_dia->HeaderPanel());
                  EXPECT_EQ(w.ui.ev_tcduration->parentWidget(), w.ui.fr_dia3->ui.cp_dia);
                  // run_window points at the window while it is up.
                  EXPECT_EQ(run_window, &w);
              }),
              0);

    // The default preset must hold exactly these six sections; they are sorted before comparing,
    // so their order plays no part.
    const QSettings preset(default_preset(), QSettings::IniFormat);
    QStringList sections = preset.childGroups();
    sections.sort();
    EXPECT_EQ(sections,
              (QStringList{"f_def", "f_main", "fr_dia1", "fr_dia2", "fr_dia3", "fr_spektrum"}));
    const QSettings settings(settings_file(), QSettings::IniFormat);
    EXPECT_TRUE(settings.childGroups().contains(QStringLiteral("f_main")));
    EXPECT_TRUE(settings.childGroups().contains(QStringLiteral("f_def")));
    // Moved boxes stay keys of the window, the frames keep their own.
    EXPECT_TRUE(settings.contains(QStringLiteral("f_main/cb_dataq_checked")));
    EXPECT_TRUE(settings.contains(QStringLiteral("f_main/ev_tcduration")));
    EXPECT_FALSE(settings.contains(QStringLiteral("fr_dia1/cb_dataq_checked")));
    EXPECT_TRUE(settings.contains(QStringLiteral("fr_dia1/cb_auto_checked")));
}

TEST_F(MainWindowTest, SecondStartRestoresAndWritesNoPreset)
{
    start([](Tf_main &w) {
        w.ui.ev_average->setvalue(33);
        w.ui.cb_datai->setChecked(true);
        w.ui.cb_datamf->setChecked(true);
        w.ui.cb_smooth->setChecked(false);
        w.ui.evp_dark->setval1(12345); // overwritten by every start
    });
    // The preset is removed after the first start; its absence after the second start shows that
    // no new one is written once settings exist.
    ASSERT_TRUE(QFile::remove(default_preset()));
    start([](Tf_main &w) {
        EXPECT_EQ(w.ui.ev_average->value(), 33);
        EXPECT_TRUE(w.ui.cb_datai->isChecked());
        EXPECT_TRUE(w.ui.cb_datamf->isChecked());
        EXPECT_TRUE(w.ui.cb_dataq->isChecked()); // after every start
        // cb_smooth was unchecked before the close yet is checked again on this start.
        EXPECT_TRUE(w.ui.cb_smooth->isChecked());
        EXPECT_TRUE(w.ui.cb_fftmagf->isChecked());
        // evp_dark gets 0x333333 and 0x666666 again, whatever was stored.
        EXPECT_EQ(w.ui.evp_dark->val1(), 0x333333);
        EXPECT_EQ(w.ui.evp_dark->val2(), 0x666666);
    });
    EXPECT_FALSE(QFile::exists(default_preset()));
}

TEST_F(MainWindowTest, SomePlacementKeysMissingIsNoFirstStart)
{
    {
        // A settings file holding only width and one sv_simul key is no first start: the window is
        // not maximized and no preset is written.
        TQmeminifile ini(settings_file());
        ini.WriteInteger(QStringLiteral("f_main"), QStringLiteral("width"), 900);
        ini.WriteString(QStringLiteral("f_main"), QStringLiteral("sv_simul_txt0"),
                        QStringLiteral("x"));
        ASSERT_TRUE(ini.flush());
    }
    start([](Tf_main &w) {
        EXPECT_FALSE(w.windowState() & Qt::WindowMaximized);
        // Unlike on a first start, where cp_navil is expanded.
        EXPECT_TRUE(w.ui.cp_navil->Collapsed()); // as laid out
    });
    EXPECT_FALSE(QFile::exists(default_preset()));
}

TEST_F(MainWindowTest, RestoredControlsThatDifferFromTheLayoutAreShown)
{
    {
        TQmeminifile ini(settings_file());
        const QString s = QStringLiteral("f_main");
        // "width" and "windowstate" both begin with "wi" and get 700; top, left and height get 1.
        for (const char *key : {"top", "left", "height", "width", "windowstate"})
            ini.WriteInteger(s, QString::fromLatin1(key), key[0] == 'w' && key[1] == 'i' ? 700 : 1);
        ini.WriteString(s, QStringLiteral("ev_sosliquid"), QStringLiteral("1500"));
        ini.WriteInteger(s, QStringLiteral("rg_source"), 1);
        ini.WriteBool(s, QStringLiteral("cb_gate_checked"), true);
        // Stored expanded, cp_navir is shown expanded and fp_navir stays hidden.
        ini.WriteBool(s, QStringLiteral("cp_navir_collapsed"), false);
        ini.WriteBool(s, QStringLiteral("cb_dia3_checked"), true);
        ini.WriteString(s, QStringLiteral("sv_simul_txt1"), QStringLiteral("/elsewhere/a.vrxraw"));
        // Written, never read: a stored error LED and single step.
        ini.WriteInteger(s, QStringLiteral("rg_LED"), 1);
        ini.WriteBool(s, QStringLiteral("cb_break_checked"), true);
        ini.WriteBool(QStringLiteral("fr_dia2"), QStringLiteral("cb_auto_checked"), false);
        ASSERT_TRUE(ini.flush());
    }
    start([](Tf_main &w) {
        EXPECT_EQ(w.ui.ev_sosliquid->value(), 1500);
        EXPECT_EQ(w.ui.rg_source->ItemIndex(), 1);
        EXPECT_TRUE(w.ui.cb_gate->isChecked());
        EXPECT_FALSE(w.ui.cp_navir->Collapsed());
        EXPECT_TRUE(w.ui.cp_navir->isVisible());
        EXPECT_FALSE(w.ui.fp_navir->isVisible());
        EXPECT_TRUE(w.ui.cb_dia3->checked());
        EXPECT_EQ(w.ui.sv_simul->l1_text(), QStringLiteral("/elsewhere/a.vrxraw"));
        // The stored LED and single step are ignored: rg_LED has no item selected and cb_break
        // stays unchecked.
        EXPECT_EQ(w.ui.rg_LED->ItemIndex(), -1);
        EXPECT_FALSE(w.ui.cb_break->isChecked());
        EXPECT_FALSE(w.ui.fr_dia2->ui.cb_auto->isChecked());
        EXPECT_FALSE(w.windowState() & Qt::WindowMaximized);
    });
}

TEST_F(MainWindowTest, ReplayShowsTheRunAndLeavesTheWindowIdle)
{
    start([&](Tf_main &w) {
        w.setWindowState(Qt::WindowNoState);
        // A fixed size gives the saved picture the same dimensions on every run.
        w.resize(1313, 780);
        w.ui.rg_source->setItemIndex(1);
        vrxdata->simslow = false;
        std::uint64_t shown_red = 0;
        // Counts the calls that saw the W1 message on a red p_mitte; the run ends after 11 + 40 =
        // 51 blocks.
        run_until(w, [&] {
            if (w.ui.p_mitte->Color() == red && w.ui.l_message->isVisible() &&
                w.ui.l_message->text() == QStringLiteral("W1: Data Simulation"))
                ++shown_red;
            return blocks() >= 11 + 40;
        });
        EXPECT_GT(shown_red, 0u);
        EXPECT_TRUE(dialogs->boxes.empty());
        // The four diagrams were fed.
        EXPECT_GT(w.ui.fr_dia1->Scope()->model().channel(1).count(), 0);
        EXPECT_GT(w.ui.fr_dia2->Scope()->model().channel(1).count(), 0);
        expect_idle(w);
        // The picture is saved to the output folder and checked for after start returns.
        w.grab().save(output_file(MAIN_WINDOW_GRAB_DIR, QStringLiteral("main_window_replay.png")));
    });
    EXPECT_TRUE(
        QFile::exists(output_file(MAIN_WINDOW_GRAB_DIR, QStringLiteral("main_window_replay.png"))));
}

TEST_F(MainWindowTest, NoBoardAsksAndSwitchesToSimulation)
{
    struct Case
    {
        TModalResult answer;
        bool runs;
    };
    // Answered Yes, the window switches rg_source to item 1 and runs on the recording, showing W1;
    // answered Cancel, it stays on item 0 and reports that it cannot start.
    for (const Case c : {Case{mrYes, true}, Case{mrCancel, false}}) {
        SCOPED_TRACE(c.answer);
        // The record is cleared so boxes[0] is this case's first box.
        dialogs->boxes.clear();
        dialogs->answer(c.answer);
        start([&](Tf_main &w) {
            w.ui.rg_source->setItemIndex(0);
            vrxdata->simslow = false;
            bool w1 = false;
            run_until(w, [&] {
                // w1 stays true once the W1 state has been seen.
                w1 = w1 || (w.ui.p_mitte->Color() == red && w.ui.l_message->isVisible());
                return blocks() >= 15;
            });
            ASSERT_FALSE(dialogs->boxes.empty());
            EXPECT_EQ(dialogs->boxes[0].text,
                      QStringLiteral("No connection to device.\rSwitch to simulation?"));
            EXPECT_EQ(w1, c.runs);
            EXPECT_EQ(w.ui.rg_source->ItemIndex(), c.runs ? 1 : 0);
            if (!c.runs) {
                EXPECT_EQ(dialogs->boxes.back().text, QStringLiteral("Can not start measure"));
            }
            expect_idle(w);
            w.ui.rg_source->setItemIndex(0); // the next case starts on USB again
        });
    }
}

TEST_F(MainWindowTest, SimulationSourceAsksNothing)
{
    start([&](Tf_main &w) {
        w.ui.rg_source->setItemIndex(1);
        vrxdata->simslow = false;
        run_until(w, [] { return blocks() >= 12; });
        EXPECT_TRUE(dialogs->boxes.empty());
        expect_idle(w);
    });
}

TEST_F(MainWindowTest, CloseDuringARunEndsTheRunFirst)
{
    // Starts true, so the test fails unless the predicate ran and saw the window still shown after
    // close().
    bool closed_inside = true;
    start([&](Tf_main &w) {
        w.ui.rg_source->setItemIndex(1);
        w.ui.ev_average->setvalue(44);
        vrxdata->simslow = false;
        run_until(w, [&] {
            if (blocks() < 20)
                return false;
            w.close(); // refused while the handler runs: the run ends, the timer closes
            closed_inside = !w.isVisible();
            return false;
        });
        EXPECT_FALSE(measuring);
    });
    EXPECT_FALSE(closed_inside);
    EXPECT_EQ(f_main, nullptr);
    const QSettings settings(settings_file(), QSettings::IniFormat);
    // The value set during the run is saved when the window finally closes.
    EXPECT_EQ(settings.value(QStringLiteral("f_main/ev_average")).toDouble(), 44);
}

// The user closes the window while a box of the Start handler is open, then answers.
struct closing_service : scripted_message_service
{
    // The window to close and the box text at which to close it.
    Tf_main *window = nullptr;
    QString close_at;
    TModalResult answer = mrYes;
    TModalResult message_box(const QString &caption, const QString &text, TMsgDlgType type,
                             unsigned buttons) override
    {
        // Records the box first, then closes the window from inside the matching box while its own
        // loop is still active.
        scripted_message_service::message_box(caption, text, type, buttons);
        if (text == close_at) {
            window->close();
            QTest::qWait(300); // the box's own loop: the exit timer ticks meanwhile
        }
        return answer;
    }
};

TEST_F(MainWindowTest, CloseWhileTheStartHandlerAsksIsRefusedUntilItReturns)
{
    // The close comes during the simulation question answered Yes, or during the final failure box
    // answered Cancel.
    const std::pair<const char *, TModalResult> cases[] = {
        {"No connection to device.\rSwitch to simulation?", mrYes},
        {"Can not start measure", mrCancel},
    };
    for (const auto &[close_at, answer] : cases) {
        SCOPED_TRACE(close_at);
        bool visible_after_start = false;
        start([&](Tf_main &w) {
            w.ui.rg_source->setItemIndex(0);
            // The service replaces the dialogs for this start; set_dialogs takes ownership.
            auto service = std::make_unique<closing_service>();
            service->window = &w;
            service->close_at = QString::fromLatin1(close_at);
            service->answer = answer;
            omessage_tool::set_dialogs(std::move(service));
            QTest::mouseClick(w.ui.b_start, Qt::LeftButton);
            // The window must still be shown and vrxdata still set when the click returns, so the
            // close waits until the handler has ended.
            visible_after_start = w.isVisible() && vrxdata != nullptr;
            EXPECT_FALSE(measuring);
        });
        EXPECT_TRUE(visible_after_start);
        // The settings are still written once the window closes.
        EXPECT_TRUE(QFile::exists(settings_file()));
    }
}

TEST_F(MainWindowTest, StartPressedWhileTheHandlerUnwindsGoesBackUp)
{
    start([&](Tf_main &w) {
        w.ui.rg_source->setItemIndex(1);
        // A missing recording makes the start fail.
        w.ui.sv_simul->setl1_text(path("data/missing.vrxraw"));
        // "Simulation file does not exist": while the failed start still shows its messages,
        // the user presses Start again.
        struct pressing_service : scripted_message_service
        {
            Tf_main *window;
            bool down_after_press = true;
            TModalResult message_box(const QString &caption, const QString &text, TMsgDlgType type,
                                     unsigned buttons) override
            {
                // The second press comes during the failed start's last box; the button must be up
                // again right after it.
                if (text == QLatin1String("Can not start measure")) {
                    QTest::mouseClick(window->ui.b_start, Qt::LeftButton);
                    down_after_press = window->ui.b_start->Down();
                }
                return scripted_message_service::message_box(caption, text, type, buttons);
            }
        };
        auto service = std::make_unique<pressing_service>();
        // The raw pointer is taken before the move hands ownership to omessage_tool, so the test
        // can still read the record afterwards.
        pressing_service *boxes = service.get();
        service->window = &w;
        omessage_tool::set_dialogs(std::move(service));
        QTest::mouseClick(w.ui.b_start, Qt::LeftButton);
        EXPECT_FALSE(boxes->down_after_press);
        // Only one "Can not start measure" is recorded, so the second press started no second
        // attempt.
        EXPECT_EQ(std::count_if(boxes->boxes.begin(), boxes->boxes.end(),
                                [](const auto &b) { return b.text == "Can not start measure"; }),
                  1);
        expect_idle(w);
    });
}

TEST_F(MainWindowTest, MessageLineTakesOnlyNumbersOfTheTable)
{
    start([&](Tf_main &w) {
        // Message 1 shows the line and turns p_mitte red.
        w.l_mess(1, true);
        EXPECT_TRUE(w.ui.l_message->isVisible());
        EXPECT_EQ(w.ui.p_mitte->Color(), red);
        w.l_mess(-1, false); // changes nothing
        w.l_mess(25, false); // beyond the table: redraws only
        // Number n is entry n - 1 of messages, so message 1 is still set in messages[0].
        EXPECT_TRUE(messages[0].an);
        EXPECT_TRUE(w.ui.l_message->isVisible());
        // Set messages are joined by newlines in number order.
        w.l_mess(2, true);
        EXPECT_EQ(w.ui.l_message->text(),
                  QStringLiteral("W1: Data Simulation\nW2: Low Signal Intensity or too high Fmax "
                                 "treshhold"));
        // Number 0 with false hides the line and the error button and turns p_mitte white,
        // although messages 1 and 2 were set.
        w.l_mess(0, false);
        EXPECT_FALSE(w.ui.l_message->isVisible());
        EXPECT_FALSE(w.ui.b_errorinfo->isVisible());
        EXPECT_EQ(w.ui.p_mitte->Color(), white);
    });
}

TEST_F(MainWindowTest, ADataFolderThatCannotBeMadeIsReportedOnce)
{
    // A plain file takes the data folder's name so the folder cannot be made; start still returns
    // 0 and reports it in one box.
    ASSERT_TRUE(QDir(path("data")).removeRecursively());
    QFile blocker(path("data"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_EQ(start([](Tf_main &w) { EXPECT_TRUE(w.isVisible()); }), 0);
    ASSERT_EQ(dialogs->boxes.size(), 1u);
    EXPECT_TRUE(dialogs->boxes[0].text.startsWith(QStringLiteral("Cannot make the data folder")));
    EXPECT_TRUE(QFile::exists(settings_file()));
}

TEST_F(MainWindowTest, SecondaryWindowsFollowTheMainWindow)
{
    start([&](Tf_main &w) {
        // All three secondary windows exist while the main window is up; after start returns, all
        // three pointers are null.
        ASSERT_TRUE(f_tc && f_header && f_errorinfo);
        // "show TC form" shows the time-course window; closing that window unchecks it.
        is_koenner = true;
        w.show_it();
        w.ui.PC_main->setCurrentWidget(w.ui.ts_para2);
        // The click lands 5 pixels in, on the box itself.
        QTest::mouseClick(w.ui.cb_tc, Qt::LeftButton, {}, QPoint(5, w.ui.cb_tc->height() / 2));
        EXPECT_TRUE(w.ui.cb_tc->isChecked());
        EXPECT_TRUE(f_tc->isVisible());
        f_tc->close();
        EXPECT_FALSE(w.ui.cb_tc->isChecked());
        EXPECT_FALSE(f_tc->isVisible());

        // The about box's expert switch reaches the window.
        is_koenner = false;
        // With is_koenner false, the switch hides the special menu.
        on_koenner_switched();
        EXPECT_FALSE(w.m_special->menuAction()->isVisible());

        // The header table shows the blocks' headers while it is visible: byte 4 of the demo
        // recording is its 2 MHz Doppler probe, 0x82.
        f_header->show();
        w.ui.rg_source->setItemIndex(1);
        vrxdata->simslow = false;
        run_until(w, [] { return blocks() >= 12; });
        // 130 is 0x82 in decimal.
        EXPECT_EQ(f_header->cell(5, 1), QStringLiteral("130"));
        // After the run the idle timer is active with a 1000 ms interval.
        EXPECT_EQ(w.idle_timer->interval(), 1000);
        EXPECT_TRUE(w.idle_timer->isActive());
    });
    EXPECT_TRUE(f_tc.isNull());
    EXPECT_TRUE(f_header.isNull());
    EXPECT_TRUE(f_errorinfo.isNull());
}

TEST_F(MainWindowTest, ShortcutsOfTheHiddenMenus)
{
    start([&](Tf_main &w) {
        int config = 0, presets = 0, koenner = 0, header = 0;
        // Counts the triggers of each action, so a shortcut reaching an entry shows as a count.
        QObject::connect(w.m_config, &QAction::triggered, [&] { ++config; });
        QObject::connect(w.m_presets, &QAction::triggered, [&] { ++presets; });
        QObject::connect(w.m_koenner, &QAction::triggered, [&] { ++koenner; });
        QObject::connect(w.m_header, &QAction::triggered, [&] { ++header; });
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        QLineEdit *edit = w.ui.ev_sosliquid->edit();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_P, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_T, Qt::ControlModifier | Qt::AltModifier);
        QTest::keyClick(edit, Qt::Key_H, Qt::ControlModifier | Qt::AltModifier);
        // Ctrl+C and Ctrl+P stay with the line edit and reach neither entry, while Ctrl+Alt+T and
        // Ctrl+Alt+H trigger once each although their menus are hidden.
        EXPECT_EQ(config, 0);
        EXPECT_EQ(presets, 0);
        EXPECT_EQ(koenner, 1); // the special menu is hidden outside expert mode
        EXPECT_EQ(header, 1);
        EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("1800"));
    });
}

TEST_F(MainWindowTest, FrameSectionsComeFromTheMainWindowsFrames)
{
    start([&](Tf_main &w) {
        // The main window's frames and the f_tc window's frames get different values; the saved
        // sections must hold the main window's, so the f_tc frames do not overwrite them.
        w.ui.fr_dia1->ui.evp_minmax->setval2(1234);
        f_tc->ui.fr_dia1->ui.evp_minmax->setval2(777);
        w.ui.fr_dia2->ui.cb_auto->setChecked(false);
        f_tc->ui.fr_dia2->ui.cb_auto->setChecked(true);
    });
    const QSettings settings(settings_file(), QSettings::IniFormat);
    EXPECT_EQ(settings.value(QStringLiteral("fr_dia1/evp_minmax_2")).toDouble(), 1234);
    // A cleared box is stored as "0".
    EXPECT_EQ(settings.value(QStringLiteral("fr_dia2/cb_auto_checked")).toString(),
              QStringLiteral("0"));
}

TEST(MainWindowHandlers, GateAndTimeCourseWaitForTheWindow)
{
    // The settings' handlers may fire while the window restores, before it is attached.
    ASSERT_EQ(run_window, nullptr);
    // With no window attached, make_gate and reset_timecourse must leave the sixteen 0.5 values as
    // they are; clearing them afterwards leaves gate_win empty for later tests.
    gate_win.assign(16, 0.5f);
    make_gate();
    reset_timecourse();
    EXPECT_EQ(gate_win, std::vector<float>(16, 0.5f));
    gate_win.clear();
}

TEST_F(MainWindowTest, MenuShowsTheDriverEntryOnlyWithBothInstallerFiles)
{
    // The files add up across iterations: none, then install_zadic.exe, then both; only with both
    // are the driver entry and the Extra menu shown, and the Setup menu stays hidden each time.
    for (int files = 0; files <= 2; ++files) {
        SCOPED_TRACE(files);
        if (files >= 1)
            QFile(path("install_zadic.exe")).open(QIODevice::WriteOnly);
        if (files >= 2)
            QFile(path("zadic.exe")).open(QIODevice::WriteOnly);
        start([&](Tf_main &w) {
            EXPECT_EQ(w.m_usbdriver->isVisible(), files == 2);
            EXPECT_EQ(w.m_Extra->menuAction()->isVisible(), files == 2);
            EXPECT_FALSE(w.m_setup->menuAction()->isVisible());
        });
    }
}

TEST_F(MainWindowTest, ShowItFollowsExpertModeAndLocksWhileMeasuring)
{
    start([&](Tf_main &w) {
        EXPECT_FALSE(w.m_special->menuAction()->isVisible());
        EXPECT_FALSE(w.ui.PC_main->isTabVisible(w.ui.PC_main->indexOf(w.ui.ts_special)));
        is_koenner = true;
        // show_it applies is_koenner: the special menu, the ts_para2 tab and rg_size are shown.
        w.show_it();
        EXPECT_TRUE(w.m_special->menuAction()->isVisible());
        EXPECT_TRUE(w.ui.PC_main->isTabVisible(w.ui.PC_main->indexOf(w.ui.ts_para2)));
        EXPECT_FALSE(w.ui.rg_size->isHidden());
        is_koenner = false;
        // Channel 3 "Mag" follows cb_datam, channel 4 "dataMF" follows cb_datamf ("Mag").
        QTest::mouseClick(w.ui.cb_datamf, Qt::LeftButton);
        TSLScopeModel &d1 = w.ui.fr_dia1->Scope()->model();
        // Each channel's visibility must match its box.
        EXPECT_EQ(d1.channel(4).visible(), w.ui.cb_datamf->isChecked());
        EXPECT_EQ(d1.channel(3).visible(), w.ui.cb_datam->isChecked());

        w.ui.rg_source->setItemIndex(1);
        vrxdata->simslow = false;
        bool locked = false;
        // Read during the run: cp_preset and rg_source are both disabled while measuring.
        run_until(w, [&] {
            locked = !w.ui.cp_preset->isEnabled() && !w.ui.rg_source->isEnabled();
            return blocks() >= 12;
        });
        EXPECT_TRUE(locked);
        // show_it is called again after the run, with expert mode off.
        w.show_it();
    });
}

} // namespace
