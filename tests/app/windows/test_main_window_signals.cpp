// SIGTERM and SIGINT while one of the program's modal dialogs is open, with the dialogs on the
// screen: the dialog closes as by Cancel or Close, no other dialog follows, and the program
// ends as by its Exit button, with exit code 0 and its whole settings file written.
#include "main_window_fixture.h"
#include "u_vevided.h"
#include "uf_preview.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QSettings>

#include <csignal>

namespace {

QString describe(QWidget *modal)
{
    if (auto *box = qobject_cast<QMessageBox *>(modal))
        return box->text();
    return QString::fromLatin1(modal->metaObject()->className());
}

QStringList settings_keys(const QString &file)
{
    QStringList keys = QSettings(file, QSettings::IniFormat).allKeys();
    keys.sort();
    return keys;
}

// Closes a dialog as its close box does, which ends its modal loop; hides one that refuses.
void close_now(QWidget *modal)
{
    if (!modal->close())
        modal->hide();
}

class SignalTest : public MainWindowTest
{
protected:
    // Starts the program with the dialogs on the screen and runs open; raises sig once the
    // modal window `dialog` (or a box whose text begins so) is up. The program's exit code.
    int run_with_signal(int sig, const QString &dialog, const std::function<void(Tf_main &)> &open)
    {
        later.clear();
        closes = 0;
        hung = false;
        omessage_tool::set_dialogs(nullptr);
        oreg.fis_init = false;
        oreg.set_program_file(path("vevided_Veltrona_II"));
        bool raised = false;
        QPointer<QWidget> signalled;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || modal == signalled)
                return;
            if (!raised && describe(modal).startsWith(dialog)) {
                raised = true;
                signalled = modal;
                std::raise(sig);
            } else if (raised) {
                later << describe(modal);
                close_now(modal); // the test fails instead of waiting
            }
        });
        watch.start(5);
        // Not a time limit: a dialog the signal left open fails the test instead of hanging.
        // Once it fires, the guard closes whatever comes up until the program has ended.
        QTimer guard;
        QObject::connect(&guard, &QTimer::timeout, [&] {
            hung = true;
            guard.setInterval(100);
            while (QWidget *modal = QApplication::activeModalWidget())
                close_now(modal);
            if (f_main) {
                f_main->ui.b_start->set_Down(false);
                f_main->close();
            }
        });
        guard.start(30000);
        QTimer::singleShot(0, qApp, [this, &open] {
            if (!f_main)
                return;
            QObject::connect(f_main, &Tf_main::closed, [this] { ++closes; });
            open(*f_main);
        });
        ProgramOptions options;
        static QTemporaryDir instance_folder;
        options.instance_folder = instance_folder.path();
        const int code = run_vevided(*qApp, options);
        EXPECT_TRUE(raised) << dialog.toStdString() << " never came up";
        return code;
    }

    // Of the last run_with_signal.
    QStringList later; // dialogs shown after the signal
    int closes = 0;    // times the main window closed
    bool hung = false;
};

// Presses Printer Setup once the preview is up.
void printer_setup_in_preview(Tf_main &w)
{
    auto *poll = new QTimer(&w);
    QObject::connect(poll, &QTimer::timeout, [poll] {
        if (preview_window && preview_window->isVisible()) {
            poll->stop();
            QTest::mouseClick(preview_window->ui.btnPrintsetup, Qt::LeftButton);
        }
    });
    poll->start(5);
    w.m_print->trigger();
}

// Replays the demo recording and runs then from inside the run.
std::function<void(Tf_main &)> during_run(const std::function<void(Tf_main &)> &then)
{
    return [then](Tf_main &w) {
        w.ui.rg_source->setItemIndex(1);
        auto *poll = new QTimer(&w);
        QObject::connect(poll, &QTimer::timeout, [poll, &w, then] {
            if (measuring) {
                poll->stop();
                then(w);
            }
        });
        poll->start(5);
        QTest::mouseClick(w.ui.b_start, Qt::LeftButton);
    };
}

TEST_F(SignalTest, ClosesTheOpenDialogThenTheProgramWithItsSettings)
{
    // The settings file of a program closed by its close box.
    ASSERT_EQ(start([](Tf_main &) {}), 0);
    const QStringList complete = settings_keys(settings_file());
    ASSERT_GT(complete.size(), 100);

    struct Case
    {
        const char *dialog;
        int sig;
        std::function<void(Tf_main &)> open;
    };
    const Case cases[] = {
        {"Tf_Preview", SIGINT, [](Tf_main &w) { w.m_print->trigger(); }},
        {"QPrintDialog", SIGTERM, printer_setup_in_preview},
        {"Tf_Preview", SIGTERM, during_run([](Tf_main &w) { w.m_print->trigger(); })},
        {"QPrintDialog", SIGINT, during_run(printer_setup_in_preview)},
        // Cancelled, the offer must not be followed by "Can not start measure".
        {"No connection to device.\nSwitch to simulation?", SIGTERM,
         [](Tf_main &w) { QTest::mouseClick(w.ui.b_start, Qt::LeftButton); }},
        // Cancelled, the file dialog must not be followed by "Preset loading canceled".
        {"QFileDialog", SIGTERM,
         [](Tf_main &w) { QTest::mouseClick(w.ui.b_preload, Qt::LeftButton); }},
        {"Exit program  now?", SIGINT, [](Tf_main &w) { w.m_exit->trigger(); }},
        {"Tf_errorinfo", SIGTERM,
         [](Tf_main &w) {
             w.l_mess(1, true); // the button shows with a message
             QTest::mouseClick(w.ui.b_errorinfo, Qt::LeftButton);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.dialog);
        ASSERT_TRUE(QFile::remove(settings_file()));
        EXPECT_EQ(run_with_signal(c.sig, QString::fromUtf8(c.dialog), c.open), 0);
        EXPECT_EQ(later.join('|').toStdString(), "");
        EXPECT_FALSE(hung);
        EXPECT_EQ(closes, 1);
        EXPECT_FALSE(f_main);
        EXPECT_EQ(preview_window, nullptr);
        // Every key of a close by the close box (the preview adds its own).
        const QStringList written = settings_keys(settings_file());
        QStringList missing;
        for (const QString &key : complete)
            if (!written.contains(key))
                missing << key;
        EXPECT_EQ(missing.join(' ').toStdString(), "");
    }
}

// Notes whether a main window was ever shown.
class MainWindowShows : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<Tf_main *>(watched))
            shown = true;
        return false;
    }
    bool shown = false;
};

// A signal while start-up shows a box (the main window is being made): the box closes, and the
// program ends once the window is made, without showing it, as by its Exit button: the settings
// are stored where the file can be written.
TEST_F(SignalTest, DuringStartUpEndsTheProgramWithoutShowingTheWindow)
{
    ASSERT_EQ(start([](Tf_main &) {}), 0);
    const QStringList complete = settings_keys(settings_file());
    ASSERT_GT(complete.size(), 100);

    struct Case
    {
        const char *what;
        std::function<void()> arrange; // on the program folder of a first start
        QString box;
        bool settings_written;
    };
    const Case cases[] = {
        {"settings file is a folder", [this] { QDir().mkpath(settings_file()); },
         QStringLiteral("Cannot read the settings file ") + settings_file() +
             QStringLiteral("\n\n(the program starts with default settings and leaves the file "
                            "unchanged)"),
         false},
        {"data folder is a file",
         [this] {
             QDir(path("data")).removeRecursively();
             QFile(path("data")).open(QIODevice::WriteOnly);
         },
         QStringLiteral("Cannot make the data folder\n") + path("data/"), true},
        {"diagram settings are no XML",
         [this] {
             QDir().mkpath(path("conf"));
             QFile file(path("conf/diaas.xml"));
             file.open(QIODevice::WriteOnly);
             file.write("<diagrams");
         },
         path("conf/diaas.xml") + QStringLiteral("\n"), true}, // and what the reader says
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(path("conf")).removeRecursively();
        QFile::remove(settings_file());
        QFile::remove(path("data"));
        QDir().mkpath(path("data"));
        c.arrange();
        MainWindowShows shows;
        qApp->installEventFilter(&shows);
        EXPECT_EQ(run_with_signal(SIGTERM, c.box, [](Tf_main &) {}), 0);
        qApp->removeEventFilter(&shows);
        EXPECT_FALSE(shows.shown);
        EXPECT_EQ(later.join('|').toStdString(), "");
        EXPECT_FALSE(hung);
        EXPECT_EQ(closes, 1);
        EXPECT_FALSE(f_main);
        if (c.settings_written) {
            EXPECT_EQ(settings_keys(settings_file()), complete);
        }
        QDir(settings_file()).removeRecursively();
    }
}

} // namespace
