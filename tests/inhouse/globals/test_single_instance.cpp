/*
 * Runs the probe program as separate processes on one lock folder: the first takes the lock, a
 * second is refused with exit code 3 and the "already running" box, and after the first is killed
 * a third takes over its leftover lock file.
 */
#include "qutools.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString title = QStringLiteral("vevided Veltrona II");

// Starts the probe and waits until it has the lock or has ended.
void start(QProcess &p, const QString &folder)
{
    p.start(QStringLiteral(PROBE_PROGRAM), {title, folder});
    ASSERT_TRUE(p.waitForStarted());
    // Loops until a whole line is readable or the probe has ended, so readLine afterwards sees the
    // probe's first complete output line.
    while (p.state() == QProcess::Running && !p.canReadLine())
        p.waitForReadyRead(100);
}

} // namespace

TEST(SingleInstance, SecondStartIsRefusedAndADeadInstancesLockTakenOver)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());

    QProcess first;
    start(first, folder.path());
    EXPECT_EQ(first.readLine(), "locked\n");
    EXPECT_TRUE(QFile::exists(QDir(folder.path()).filePath("vevided_Veltrona_II.lock")));

    QProcess second;
    start(second, folder.path());
    ASSERT_TRUE(second.waitForFinished());
    EXPECT_EQ(second.exitCode(), 3);
    EXPECT_EQ(second.readAllStandardOutput(), "box: vevided Veltrona II is already running!!!!!\n");

    first.kill(); // leaves its lock file behind
    ASSERT_TRUE(first.waitForFinished());
    ASSERT_TRUE(QFile::exists(QDir(folder.path()).filePath("vevided_Veltrona_II.lock")));

    QProcess third;
    start(third, folder.path());
    EXPECT_EQ(third.readLine(), "locked\n");
    third.closeWriteChannel();
    ASSERT_TRUE(third.waitForFinished());
    EXPECT_EQ(third.exitCode(), 0);
}

TEST(SingleInstance, TitleBecomesASafeFileName)
{
    EXPECT_EQ(instance_lock_name("vevided Veltrona II"), "vevided_Veltrona_II.lock");
    // Slashes become underscores while dots stay, so the name cannot leave the lock folder; an
    // empty title falls back to "program".
    EXPECT_EQ(instance_lock_name("../../etc/x"), ".._.._etc_x.lock");
    EXPECT_EQ(instance_lock_name(""), "program.lock");
}
