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

    QTemporaryDir dir;
    scripted_message_service *dialogs = nullptr;
};
