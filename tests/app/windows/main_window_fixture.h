#pragma once

#include "k_vrxflowdata.h"
#include "message_service.h"
#include "qu_omess.h"
#include "qu_oreg.h"
#include "quvar.h"
#include "tf_def.h"
#include "uf_def.h"
#include "uf_main.h"
#include "vevided_program.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

// The program's own start-up on a temporary program folder with the demo recording in its
// data folder; message boxes and file dialogs answer from a script.
class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        is_koenner = false; // a test that switches expert mode by its keys leaves it on
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("data")));
        ASSERT_TRUE(QFile::copy(QStringLiteral(FLOWDEMO_FILE), demo()));
        auto service = std::make_unique<scripted_message_service>();
        dialogs = service.get();
        omessage_tool::set_dialogs(std::move(service));
    }

    void TearDown() override { omessage_tool::set_dialogs(nullptr); }

    QString path(const char *name) const
    {
        return QDir(dir.path()).filePath(QString::fromUtf8(name));
    }
    QString demo() const { return path("data/flowdemo.vrxraw"); }
    QString settings_file() const { return path("vevided_Veltrona_II.ini"); }
    QString default_preset() const { return path("conf/default..ini"); }

    // Starts the program, runs script once its main window is up, then closes the window the
    // way its close box does. The program's exit code.
    int start(const std::function<void(Tf_main &)> &script)
    {
        oreg.fis_init = false;
        oreg.set_program_file(path("vevided_Veltrona_II"));
        QTimer::singleShot(0, qApp, [&script] {
            if (f_main)
                script(*f_main);
            if (f_main)
                f_main->close();
        });
        ProgramOptions options;
        // The lock is held until the process ends: one folder for all tests.
        static QTemporaryDir instance_folder;
        options.instance_folder = instance_folder.path();
        return run_vevided(*qApp, options);
    }

    // Presses Start and keeps the run going until until() holds, checked on every pass.
    static void run_until(Tf_main &w, const std::function<bool()> &until)
    {
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (w.ui.b_start->Down() && until())
                QTest::mouseClick(w.ui.b_start, Qt::LeftButton);
        });
        poll.start(1);
        QTest::mouseClick(w.ui.b_start, Qt::LeftButton);
    }

    static std::uint64_t blocks() { return vrxdata ? vrxdata->channel[0].blockcount : 0; }

    // Expert mode, both columns, the diagrams' headers and all four diagrams: every text the
    // window can show.
    static void open_everything(Tf_main &w)
    {
        is_koenner = true;
        w.l_navirClick();
        for (Tfr_diaf *frame : {w.ui.fr_dia1, w.ui.fr_dia2, w.ui.fr_dia3})
            frame->ui.cp_dia->set_Collapsed(false);
        w.ui.fr_spektrum->ui.cp_spek->set_Collapsed(false);
        w.ui.cb_dia3->setchecked(true);
        w.ui.cb_dia4->setchecked(true);
    }

    // What check finds in the window at a size, on every page of its two page controls.
    static QStringList on_every_page(Tf_main &w, QSize size,
                                     const std::function<QStringList(QWidget *)> &check)
    {
        w.setWindowState(Qt::WindowNoState);
        w.setGeometry(QRect(QPoint(0, 0), size));
        EXPECT_TRUE(QTest::qWaitFor([&] { return w.size() == size; }));
        QStringList found;
        for (TPageControl *pc : {w.ui.pc_values, w.ui.PC_main})
            for (int i = pc->count() - 1; i >= 0; --i) {
                pc->setCurrentIndex(i);
                QTest::qWait(10);
                found << check(&w);
            }
        found.removeDuplicates();
        return found;
    }

    QTemporaryDir dir;
    scripted_message_service *dialogs = nullptr;
};
