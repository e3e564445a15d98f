// The main window's commands through its menu, buttons and shortcuts, on the program's own
// start-up: exit, the recording to replay, the driver installer, expert mode, print and about.
#include "main_window_fixture.h"
#include "page_fakes.h"
#include "qt_page_printer.h"
#include "quvar.h"
#include "test_output.h"
#include "uf_errorinfo.h"
#include "uf_header.h"
#include "uf_preview.h"

#include <QAction>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QScopeGuard>
#include <stdexcept>

namespace {

// Returns the first four bytes of the file, or an empty array when it cannot be opened; the print
// test compares them with the PDF signature "%PDF".
QByteArray head_bytes(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.read(4) : QByteArray();
}

// Adds helpers for clicking menu-bar entries, typing keys into one line edit, activating and
// placing the window, and collecting the texts of recorded message boxes.
class MainCommandsTest : public MainWindowTest
{
protected:
    void TearDown() override
    {
        // The print test sets this hook to a lambda that captures its locals by reference, so it
        // is cleared before the base teardown and cannot be called after that test has ended.
        preview_modal_wait = nullptr;
        MainWindowTest::TearDown();
    }
    // Returns the texts of the boxes recorded since the last call and empties the record, so each
    // check sees only the boxes of the step just done.
    QStringList shown()
    {
        QStringList texts;
        for (const auto &b : dialogs->boxes)
            texts << b.text;
        dialogs->boxes.clear();
        return texts;
    }
    // A click on a top-level entry of the menu bar.
    static void click_menu(Tf_main &w, QAction *entry)
    {
        // The point comes from actionGeometry, so the entry must be shown on the bar for the click
        // to hit it.
        QTest::mouseClick(w.MainMenu, Qt::LeftButton, {},
                          w.MainMenu->actionGeometry(entry).center());
    }
    // Sends the key combination to the line edit inside ev_sosliquid, so window shortcuts are
    // tested with focus in a text field that has its own Ctrl+C.
    static void keys(Tf_main &w, Qt::Key key, Qt::KeyboardModifiers mods)
    {
        QTest::keyClick(w.ui.ev_sosliquid->edit(), key, mods);
    }
    static void activate(Tf_main &w)
    {
        // Window-wide shortcuts reach the window only while it is active; the assertion stops the
        // test if it never becomes active.
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        w.ui.ev_sosliquid->edit()->setFocus();
    }
    static void place(Tf_main &w)
    {
        // Leaves the maximized state and sets a fixed geometry, so the print test can compare the
        // geometry before and after printing; the short wait lets the window system apply it.
        w.setWindowState(Qt::WindowNoState);
        w.setGeometry(60, 70, 1100, 700);
        QTest::qWait(20);
    }
};

TEST_F(MainCommandsTest, ExitAsksFirst)
{
    start([&](Tf_main &w) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        // Answered No, the question is recorded once with Yes and No buttons and the window stays
        // open.
        dialogs->answer(mrNo);
        click_menu(w, w.m_exit);
        ASSERT_EQ(dialogs->boxes.size(), 1u);
        EXPECT_EQ(dialogs->boxes[0].text, QStringLiteral("Exit program  now?"));
        EXPECT_EQ(dialogs->boxes[0].buttons, unsigned(mbYes | mbNo));
        EXPECT_TRUE(w.isVisible());
        // The second click is answered Yes, which closes the window and ends start.
        dialogs->answer(mrYes);
        click_menu(w, w.m_exit);
        EXPECT_FALSE(w.isVisible());
    });
    // Once start has returned, the global f_main is null again.
    EXPECT_EQ(f_main, nullptr);
}

TEST_F(MainCommandsTest, ExitDuringARunClosesOnceTheLoopHasEnded)
{
    bool visible_when_asked = false;
    start([&](Tf_main &w) {
        // Item 1 of rg_source is the replay of a recording, which needs no board.
        w.ui.rg_source->setItemIndex(1);
        vrxdata->simslow = false;
        dialogs->answer(mrYes);
        // The predicate is called repeatedly while the run goes on; the exit is triggered once 15
        // blocks have arrived, and only while no box is recorded yet, so it happens once.
        run_until(w, [&] {
            if (blocks() < 15)
                return false;
            if (dialogs->boxes.empty()) {
                w.m_exit->trigger();
                // Read right after the trigger returns: the window must still be shown while the
                // run's loop is active.
                visible_when_asked = w.isVisible();
            }
            // Returning false leaves the ending of the run to the exit, not to the predicate.
            return false; // the exit ends the run
        });
        EXPECT_FALSE(measuring);
        EXPECT_EQ(shown(), QStringList{"Exit program  now?"});
        // The start window's timer closes it now.
        QTRY_VERIFY(!w.isVisible());
    });
    EXPECT_TRUE(visible_when_asked);
    EXPECT_EQ(f_main, nullptr);
}

TEST_F(MainCommandsTest, TheRecordingToReplayIsChosenAmongExistingFiles)
{
    // Makes data/other holding a copy of the demo recording, so one chosen file exists besides the
    // demo.
    ASSERT_TRUE(QDir(path("data")).mkpath("other"));
    ASSERT_TRUE(QFile::copy(demo(), path("data/other/b.vrxraw")));
    start([&](Tf_main &w) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        struct Case
        {
            const char *answer; // null: cancelled
            QString l1;
        };
        const QString other = path("data/other/b.vrxraw");
        // The cases run in order on the same window: a missing file keeps the demo, a cancel keeps
        // it, an existing file replaces it; l1 is the full path expected and l2 its file name.
        const Case cases[] = {
            {"data/other/missing.vrxraw", demo()},
            {nullptr, demo()},
            {"data/other/b.vrxraw", other},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(c.answer ? c.answer : "cancel");
            if (c.answer)
                dialogs->answer_file(path(c.answer));
            else
                dialogs->cancel_file();
            // Each click on sv_simul must issue a file request titled "SIM-dat" that opens in the
            // data folder.
            QTest::mouseClick(w.ui.sv_simul, Qt::LeftButton);
            ASSERT_FALSE(dialogs->file_requests.empty());
            EXPECT_EQ(dialogs->file_requests.back().title, QStringLiteral("SIM-dat"));
            EXPECT_EQ(QDir(dialogs->file_requests.back().folder), QDir(path("data")));
            EXPECT_EQ(w.ui.sv_simul->l1_text(), c.l1);
            EXPECT_EQ(w.ui.sv_simul->l2_text(), QFileInfo(c.l1).fileName());
        }
        // A missing file is passed over without any message box.
        EXPECT_TRUE(dialogs->boxes.empty());
    });
}

TEST_F(MainCommandsTest, InstallerPresentOnlyWithBothFiles)
{
    start([&](Tf_main &) {
        const std::pair<bool, bool> cases[] = {
            {false, false}, {true, false}, {false, true}, {true, true}};
        // Each pair says which of the two files exists; both are removed first so an earlier case
        // leaves nothing behind, and opening for writing creates an empty file.
        for (const auto &[install, zadic] : cases) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(install).arg(zadic).toStdString());
            QFile::remove(path("install_zadic.exe"));
            QFile::remove(path("zadic.exe"));
            if (install)
                QFile(path("install_zadic.exe")).open(QIODevice::WriteOnly);
            if (zadic)
                QFile(path("zadic.exe")).open(QIODevice::WriteOnly);
            // Only the pair {true, true} may report the installer as present; the files' contents
            // play no part.
            EXPECT_EQ(Tf_main::usb_installer_present(), install && zadic);
        }
    });
}

TEST_F(MainCommandsTest, DriverInstallerNeedsAnAdministratorAndRunsByItsFullPath)
{
    start([&](Tf_main &w) {
        // A program folder whose name the command line must keep in one piece.
        const QString folder = path("my \"usb\" tools");
        ASSERT_TRUE(QDir().mkpath(folder));
        // The scope guard puts programpath back even when an assertion returns early, so later
        // tests see the original folder.
        const QString kept = oreg.programpath;
        const auto restore = qScopeGuard([&] { oreg.programpath = kept; });
        oreg.programpath = folder;
        const QString installer = QDir(folder).filePath("install_zadic.exe");
        QStringList started;
        // run_and_wait is a replaceable function member; the real one is kept for the last step
        // and a recorder takes its place meanwhile.
        const auto real_start = w.run_and_wait;
        w.run_and_wait = [&](const QString &command_line) { started << command_line; };
        // Levels 0 and 1 both give the administrator message and start nothing; level 2 is the
        // first that starts the installer.
        for (const int level : {0, 1}) {
            w.admin_level = [level] { return level; };
            w.m_usbdriver->trigger();
            EXPECT_EQ(shown(), QStringList{"To install driver you have to start the program "
                                           "with Administration privileges"});
        }
        EXPECT_TRUE(started.isEmpty());

        w.admin_level = [] { return 2; };
        w.m_usbdriver->trigger();
        EXPECT_TRUE(shown().isEmpty());
        ASSERT_EQ(started.size(), 1);
        // Split back, the command line must give the installer's full path as one argument despite
        // the spaces and quotes in the folder name.
        EXPECT_EQ(QProcess::splitCommand(started[0]), QStringList{installer});

        // An exception from admin_level or from run_and_wait is caught and reported with the same
        // message, and no second box follows.
        w.admin_level = []() -> int { throw std::runtime_error("no token"); };
        w.m_usbdriver->trigger();
        EXPECT_EQ(shown(), QStringList{"Oops, error while USB installation"});
        w.admin_level = [] { return 2; };
        w.run_and_wait = [](const QString &) { throw std::runtime_error("no fork"); };
        w.m_usbdriver->trigger();
        EXPECT_EQ(shown(), QStringList{"Oops, error while USB installation"});

        // The real start: the installer has ended when the entry returns.
        w.run_and_wait = real_start;
        QFile script(installer);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The script sleeps 0.3 s, then creates "installed" beside itself; that file existing
        // right after trigger returns shows the entry waited for the process to end.
        script.write("#!/bin/sh\nsleep 0.3\ntouch \"$(dirname \"$0\")/installed\"\n");
        script.close();
        // Owner execute permission is needed to start the script directly.
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        w.m_usbdriver->trigger();
        EXPECT_TRUE(QFile::exists(QDir(folder).filePath("installed")));
        EXPECT_TRUE(shown().isEmpty());
    });
}

TEST_F(MainCommandsTest, ExpertModeKeysWorkWithTheSpecialMenuHiddenAndShown)
{
    start([&](Tf_main &w) {
        activate(w);
        QAction *special = w.m_special->menuAction();
        // At start the header window exists but is hidden, and so is the special menu outside
        // expert mode.
        ASSERT_TRUE(f_header);
        ASSERT_FALSE(f_header->isVisible());
        ASSERT_FALSE(special->isVisible());
        // Ctrl+Alt+T with the special menu hidden still switches expert mode on: is_koenner is set
        // and both the menu and the ts_special tab appear.
        keys(w, Qt::Key_T, Qt::ControlModifier | Qt::AltModifier);
        EXPECT_TRUE(is_koenner);
        EXPECT_TRUE(special->isVisible());
        EXPECT_TRUE(w.ui.PC_main->isTabVisible(w.ui.PC_main->indexOf(w.ui.ts_special)));
        // Ctrl+Alt+H shows the header window.
        keys(w, Qt::Key_H, Qt::ControlModifier | Qt::AltModifier);
        EXPECT_TRUE(f_header->isVisible());
        // Shown, the menu's own shortcuts are no second trigger.
        activate(w);
        // With the special menu now shown, the same key toggles once, so expert mode goes off
        // again and the menu hides.
        keys(w, Qt::Key_T, Qt::ControlModifier | Qt::AltModifier);
        EXPECT_FALSE(is_koenner);
        EXPECT_FALSE(special->isVisible());
        // Activation is repeated before each key, so the shortcut reaches the main window rather
        // than the header window shown above.
        activate(w);
        keys(w, Qt::Key_H, Qt::ControlModifier | Qt::AltModifier);
        EXPECT_FALSE(f_header->isVisible());
        // The hidden Setup entries' Ctrl+C stays the number field's copy.
        w.ui.ev_sosliquid->edit()->selectAll();
        keys(w, Qt::Key_C, Qt::ControlModifier);
        // "1800" is the field's text, so the clipboard holding it shows that Ctrl+C copied the
        // selection.
        EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("1800"));
    });
}

TEST_F(MainCommandsTest, PrintShowsTheWindowAgainOnEveryPath)
{
    // A pdf_only printer writes to the file chosen through the file dialog; printer_scope installs
    // it for this test.
    qt_page_printer pdf(qt_page_printer::pdf_only);
    printer_scope use(pdf);
    const QString printed =
        output_file(MAIN_WINDOW_GRAB_DIR, QStringLiteral("printed_main_window.pdf"));
    // Removed first, so the checks at the end pass only if this test printed.
    QFile::remove(printed);
    start([&](Tf_main &w) {
        place(w);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        const QRect before = w.geometry();
        // The picture is the window below its menu as the screen shows it, in device pixels.
        const QSize client = QSize(w.width(), w.height() - w.MainMenu->geometry().bottom() - 1) *
                             w.devicePixelRatioF();
        struct Case
        {
            const char *name;
            std::function<void(Tf_Preview &)> in_preview;
            QStringList messages;
        };
        // Printing answers the file request and reports success; the Close button reports nothing;
        // an exception from inside the preview is caught and reported as an error.
        const Case cases[] = {
            {"printed",
             [&](Tf_Preview &p) {
                 dialogs->answer_file(printed);
                 QTest::mouseClick(p.ui.btnPrint, Qt::LeftButton);
             },
             {"Image succesfull printed"}},
            {"cancelled",
             [](Tf_Preview &p) { QTest::mouseClick(p.ui.btnClose, Qt::LeftButton); },
             {}},
            {"throwing",
             [](Tf_Preview &) { throw std::runtime_error("printer gone"); },
             {"error\rImage was not printed"}},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            bool hidden = false;
            QSize picture;
            // The hook replaces the preview's modal loop, so it runs while the preview is up and
            // records whether the main window was hidden and the size of print_source before doing
            // the case's action.
            preview_modal_wait = [&](Tf_Preview &p) {
                hidden = !w.isVisible();
                picture = print_source ? print_source->size() : QSize();
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
                c.in_preview(p);
            };
            click_menu(w, w.m_print);
            // Every path must hide the window during the preview and show it again afterwards with
            // the same geometry, not maximized.
            EXPECT_TRUE(hidden);
            EXPECT_EQ(picture, client);
            EXPECT_TRUE(w.isVisible());
            EXPECT_EQ(w.geometry(), before);
            EXPECT_FALSE(w.windowState() & Qt::WindowMaximized);
            EXPECT_EQ(shown(), c.messages);
        }
    });
    EXPECT_TRUE(QFile::exists(printed));
    EXPECT_EQ(head_bytes(printed), QByteArray("%PDF"));
}

TEST_F(MainCommandsTest, ErrorInfoShowsTheHelpModally)
{
    start([&](Tf_main &w) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        // Message 1 being set makes b_errorinfo visible.
        w.l_mess(1, true);
        ASSERT_TRUE(w.ui.b_errorinfo->isVisible());
        bool shown_modal = false;
        // The single shot fires inside the modal loop the click starts; it checks that f_errorinfo
        // is the active modal widget, then rejects it so the click can return.
        QTimer::singleShot(0, [&] {
            shown_modal = f_errorinfo && QApplication::activeModalWidget() == f_errorinfo;
            if (f_errorinfo)
                f_errorinfo->reject();
        });
        QTest::mouseClick(w.ui.b_errorinfo, Qt::LeftButton);
        EXPECT_TRUE(shown_modal);
        // After the dialog is closed, f_errorinfo still exists and is only hidden.
        EXPECT_FALSE(f_errorinfo->isVisible());
        EXPECT_TRUE(w.isVisible());
    });
}

TEST_F(MainCommandsTest, AboutShowsTheAboutBoxFreedWithTheTools)
{
    start([&](Tf_main &w) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        bool shown_modal = false;
        // Fires inside the about box's modal loop: checks it is the active modal widget, saves a
        // picture of it, then accepts it so the menu click returns.
        QTimer::singleShot(0, [&] {
            Tf_about *box = Tf_about::existing();
            shown_modal = box && box->isVisible() && QApplication::activeModalWidget() == box;
            if (box) {
                box->grab().save(
                    output_file(MAIN_WINDOW_GRAB_DIR, QStringLiteral("about_from_menu.png")));
                box->accept();
            }
        });
        click_menu(w, w.m_about);
        EXPECT_TRUE(shown_modal);
        // The box outlives its closing while the window is up; once start has returned it is
        // freed.
        EXPECT_NE(Tf_about::existing(), nullptr);
    });
    EXPECT_EQ(Tf_about::existing(), nullptr);
}

} // namespace
