// The built program, copied into a folder of its own with the demo recording beside it, run
// offscreen with its own runtime folder and ended by signals.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>

namespace {

// Each test gets two fresh temporary folders: one holds the program copy with its data beside it,
// the other stands in as the runtime folder, so one test's files and lock never meet another's.
class ProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(runtime.isValid());
        // QFile::copy does not create folders, so the data folder must exist before the demo
        // recording is copied into it; the copy also fails if the target exists, which the fresh
        // folder rules out.
        QDir(folder.path()).mkpath(QStringLiteral("data"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(PROGRAM_FILE), program()));
        ASSERT_TRUE(QFile::copy(QStringLiteral(FLOWDEMO_FILE), file("data/flowdemo.vrxraw")));
    }

    QString file(const char *name) const
    {
        return QDir(folder.path()).filePath(QString::fromUtf8(name));
    }
    QString program() const { return file("vevided_Veltrona_II"); }

    void start(QProcess &p) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // With the offscreen platform the program runs without a display, and XDG_RUNTIME_DIR
        // points at the test's own runtime folder, where lock_file looks for the lock.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        p.setProcessEnvironment(env);
        // The program runs in the folder it was copied to, and the tests look there, through
        // file(), for the preset and the settings it writes.
        p.setWorkingDirectory(folder.path());
        p.start(program(), {});
        ASSERT_TRUE(p.waitForStarted());
    }

    // Waits, without a time limit of its own, until the file exists or the process has ended.
    static bool wait_for(const QString &name, QProcess &p)
    {
        // Polls every 20 ms while qWait keeps events flowing; only an outer test timeout bounds a
        // program that runs on without writing the file.
        while (!QFile::exists(name)) {
            if (p.state() == QProcess::NotRunning)
                return false;
            QTest::qWait(20);
        }
        return true;
    }

    QString lock_file() const
    {
        return QDir(runtime.path()).filePath(QStringLiteral("vevided_Veltrona_II.lock"));
    }

    // The exit code means something only for a normal exit; a process killed by the signal reports
    // CrashExit, which the second check catches.
    static int terminate(QProcess &p)
    {
        ::kill(pid_t(p.processId()), SIGTERM);
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        return p.exitCode();
    }

    QTemporaryDir folder;
    QTemporaryDir runtime;
};

TEST_F(ProgramTest, SigtermStoresTheSettingsAndASecondRunWritesNoPreset)
{
    QProcess first;
    start(first);
    ASSERT_TRUE(wait_for(file("conf/default..ini"), first)) << first.readAllStandardError().data();
    EXPECT_EQ(terminate(first), 0) << first.readAllStandardError().data();
    const QSettings settings(file("vevided_Veltrona_II.ini"), QSettings::IniFormat);
    EXPECT_TRUE(settings.childGroups().contains(QStringLiteral("f_main")));
    EXPECT_TRUE(settings.childGroups().contains(QStringLiteral("f_def")));

    ASSERT_TRUE(QFile::remove(file("conf/default..ini")));
    QProcess second;
    start(second);
    // No preset appears on this run, so waiting for it would last until the process ends; the lock
    // file is the sign that the second run is up.
    ASSERT_TRUE(wait_for(lock_file(), second));
    EXPECT_EQ(terminate(second), 0);
    EXPECT_FALSE(QFile::exists(file("conf/default..ini")));
}

TEST_F(ProgramTest, ASecondInstanceSaysSoWhileTheFirstRunsOn)
{
    QProcess first;
    start(first);
    ASSERT_TRUE(wait_for(file("conf/default..ini"), first));

    QProcess second;
    start(second);
    QByteArray said;
    // Stderr is read in steps of up to 100 ms until the message arrives or the second process has
    // exited on its own.
    while (!said.contains("already running") && second.state() == QProcess::Running) {
        second.waitForReadyRead(100);
        said += second.readAllStandardError();
    }
    EXPECT_TRUE(said.contains("vevided Veltrona II is already running")) << said.data();
    // The second process may have ended already; its exit code is not checked, only that the first
    // keeps running and then ends with 0.
    terminate(second);
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_EQ(terminate(first), 0);
}

} // namespace
