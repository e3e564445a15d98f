/*
 * Tests of the recording file helpers: naming a recording from the locale's date and time, finding
 * a free name, replaying a file block by block, and appending raw blocks. Reading and writing both
 * go through an o_channel. fsim holds the replay file and fraw the file being written, and errors
 * come back in a QString. write_recording and test_block from the support header make the files,
 * and file_bytes checks what was written.
 */
#include "file_size_limit.h"
#include "o_channel.h"
#include "source_test_support.h"
#include "vrx_recording.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>

TEST(RecordingName, FollowsTheLocaleInDigits0To9AndKeepsOnlyPlainCharacters)
{
    const QDateTime when(QDate(2026, 3, 7), QTime(9, 5, 4), Qt::UTC);
    struct Case
    {
        QLocale locale;
        int channel;
        const char *name;
    };
    // One fixed UTC time and channel number in each locale. The name keeps the locale's order and
    // format, but its digits are always 0 to 9, and characters such as "/" or spaces from the
    // locale's formats do not appear.
    const Case cases[] = {
        {QLocale(QLocale::German, QLocale::Germany), 0, "07.03.26_09.05.04_0.vrxraw"},
        {QLocale(QLocale::English, QLocale::UnitedStates), 0, "3726_9.05.04AM_0.vrxraw"},
        {QLocale(QLocale::English, QLocale::UnitedStates), 2, "3726_9.05.04AM_2.vrxraw"},
        // Languages whose scripts have digits of their own keep the date and time in 0-9.
        {QLocale(QLocale::Arabic, QLocale::Egypt), 0, "732026_9.05.04_0.vrxraw"},
        {QLocale(QLocale::Burmese, QLocale::Myanmar), 0, "07-03-26_09.05.04_0.vrxraw"},
        {QLocale(QLocale::Persian, QLocale::Iran), 0, "202637_9.05.04_0.vrxraw"},
        {QLocale(QLocale::Chakma, QLocale::Bangladesh), 0, "7326_9.05.04AM_0.vrxraw"},
    };
    for (const Case &c : cases) {
        const QString name =
            recording_name(QStringLiteral("/tmp/x/data"), when, c.channel, c.locale);
        EXPECT_EQ(name, QStringLiteral("/tmp/x/data/") + QLatin1String(c.name))
            << c.locale.name().toStdString() << " " << name.toStdString();
    }
}

// A free name is returned unchanged. An existing file gets "_2" before the suffix, and then "_3"
// once "_2" exists too.
TEST(RecordingName, SecondStartInTheSameSecondGetsANameOfItsOwn)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("a_1_0.vrxraw"));
    EXPECT_EQ(free_recording_name(name), name);
    write_recording(name, {});
    EXPECT_EQ(free_recording_name(name), dir.filePath(QStringLiteral("a_1_0_2.vrxraw")));
    write_recording(dir.filePath(QStringLiteral("a_1_0_2.vrxraw")), {});
    EXPECT_EQ(free_recording_name(name), dir.filePath(QStringLiteral("a_1_0_3.vrxraw")));
}

namespace {

// Only the file is set; the file is opened by the first read_recording_block.
o_channel replay_channel(const QString &file)
{
    o_channel channel;
    channel.fsim = std::make_unique<QFile>(file);
    return channel;
}

} // namespace

TEST(RecordingReplay, LoopsOverWholeBlocksAndNeverDeliversTheTail)
{
    QTemporaryDir dir;
    // No tail, a short tail, and a tail one byte short of a block. In each case the partial block
    // is never read, and the replay wraps after block 3.
    for (const int tail : {0, 100, datablock_size - 1}) {
        const QString name = dir.filePath(QStringLiteral("loop%1.vrxraw").arg(tail));
        write_recording(name, {test_block(1, 1), test_block(2, 2), test_block(3, 3)},
                        datablock_size, tail);
        o_channel channel = replay_channel(name);
        QString error;
        std::vector<int> order;
        std::vector<bool> restarts;
        for (int i = 0; i < 7; ++i) {
            // Cleared before each read, so restarts shows which reads began the file again: the
            // first read and each wrap.
            channel.counter_restart = false;
            ASSERT_TRUE(read_recording_block(channel, error)) << error.toStdString();
            order.push_back(channel.rawdat[3]);
            restarts.push_back(channel.counter_restart);
            // The replay file is only ever opened for reading.
            EXPECT_TRUE(!channel.fsim->isOpen() || channel.fsim->openMode() == QIODevice::ReadOnly);
        }
        EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 1, 2, 3, 1})) << "tail " << tail;
        EXPECT_EQ(restarts, (std::vector<bool>{true, false, false, true, false, false, true}));
    }
}

TEST(RecordingReplay, RefusesWhatIsNoRecordingOfWholeBlocks)
{
    QTemporaryDir dir;
    struct Case
    {
        const char *what;
        std::int32_t size_field;
        int blocks;
        int tail;
        const char *error_part;
    };
    // A size field other than datablock_size is named with its number. A size field of 10 or less
    // names "10 bytes". A file without one whole block says "no whole block".
    const Case cases[] = {
        {"larger blocks", 8192, 2, 0, "8192"},
        {"smaller blocks", 1024, 2, 0, "1024"},
        {"block size 10 or less", 10, 1, 0, "10 bytes"},
        {"no block at all", datablock_size, 0, 0, "no whole block"},
        {"only a partial block", datablock_size, 0, 3000, "no whole block"},
    };
    for (const Case &c : cases) {
        const QString name = dir.filePath(QString::fromLatin1(c.what));
        write_recording(name, std::vector(std::size_t(c.blocks), test_block(1)), c.size_field,
                        c.tail);
        o_channel channel = replay_channel(name);
        QString error;
        EXPECT_FALSE(read_recording_block(channel, error)) << c.what;
        // Reading again after a refusal still fails, so one refused file cannot deliver data on a
        // later call.
        EXPECT_FALSE(read_recording_block(channel, error)) << c.what;
        EXPECT_TRUE(error.contains(QLatin1String(c.error_part))) << error.toStdString();
    }
    o_channel missing = replay_channel(dir.filePath(QStringLiteral("missing")));
    QString error;
    EXPECT_FALSE(read_recording_block(missing, error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(RecordingWrite, HoldsTheSizeFieldAndEveryBlockInOrder)
{
    QTemporaryDir dir;
    o_channel channel;
    // The folders "new" and "sub" do not exist yet. Appending creates them.
    const QString name = dir.filePath(QStringLiteral("new/sub/run_0.vrxraw"));
    channel.fraw = std::make_unique<QFile>(name);
    QByteArray expected("\x40\x18\x00\x00", 4);
    QString error;
    for (std::uint32_t n = 0; n < 5; ++n) {
        channel.rawdat = test_block(n, std::uint16_t(n));
        // The first append also writes the size field. That is where the four leading bytes of the
        // expected content come from.
        ASSERT_TRUE(append_raw_block(channel, datablock_size, error)) << error.toStdString();
        expected.append(reinterpret_cast<const char *>(channel.rawdat.data()), datablock_size);
    }
    channel.fraw->close();
    const QByteArray bytes = file_bytes(name);
    EXPECT_EQ(bytes.size(), 4 + 5 * datablock_size);
    EXPECT_EQ(bytes, expected);

    // Raw save switched off and on within one run continues the same file.
    channel.fraw->open(QIODevice::WriteOnly | QIODevice::Append);
    // With the file reopened for appending, the block goes after the first five. No second size
    // field is written, so the file grows by one block exactly.
    ASSERT_TRUE(append_raw_block(channel, datablock_size, error));
    channel.fraw->close();
    EXPECT_EQ(file_bytes(name).size(), 4 + 6 * datablock_size);
}

TEST(RecordingWrite, NeverTouchesAFileItDidNotCreate)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("earlier.vrxraw"));
    write_recording(name, {test_block(9)});
    const QByteArray before = file_bytes(name);
    o_channel channel;
    // The file exists with a recording of its own. Appending must fail with an error and leave its
    // bytes as they were.
    channel.fraw = std::make_unique<QFile>(name);
    channel.rawdat = test_block(1);
    QString error;
    EXPECT_FALSE(append_raw_block(channel, datablock_size, error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(file_bytes(name), before);
}

TEST(RecordingWrite, ReportsAFolderThatCannotBeMade)
{
    QTemporaryDir dir;
    write_recording(dir.filePath(QStringLiteral("plainfile")), {});
    o_channel channel;
    // "plainfile" is a file, so no folder can be made under it, and the append must report that.
    channel.fraw = std::make_unique<QFile>(dir.filePath(QStringLiteral("plainfile/run.vrxraw")));
    channel.rawdat = test_block(1);
    QString error;
    EXPECT_FALSE(append_raw_block(channel, datablock_size, error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(RecordingWrite, AFullDiskNamesTheSystemsReasonAndKeepsWholeBlocks)
{
    QTemporaryDir dir;
    o_channel channel;
    const QString name = dir.filePath(QStringLiteral("run_0.vrxraw"));
    channel.fraw = std::make_unique<QFile>(name);
    QByteArray expected("\x40\x18\x00\x00", 4);
    QString error;
    {
        // Room for the size field, two blocks and part of a third: that write stops short.
        const FileSizeLimit limit(4 + 2 * datablock_size + 1000);
        for (std::uint32_t n = 0; n < 2; ++n) {
            channel.rawdat = test_block(n, std::uint16_t(n));
            ASSERT_TRUE(append_raw_block(channel, datablock_size, error)) << error.toStdString();
            expected.append(reinterpret_cast<const char *>(channel.rawdat.data()), datablock_size);
        }
        channel.rawdat = test_block(2);
        // The third block does not fit under the limit. The call fails, the file is closed, and
        // the part already written is dropped, so only the size field and two whole blocks remain.
        EXPECT_FALSE(append_raw_block(channel, datablock_size, error));
    }
    // The message ends in the system's text for EFBIG and names the file with native separators.
    EXPECT_TRUE(error.endsWith(": " + qt_error_string(EFBIG))) << error.toStdString();
    EXPECT_TRUE(error.contains(QDir::toNativeSeparators(name))) << error.toStdString();
    EXPECT_FALSE(channel.fraw->isOpen());
    EXPECT_EQ(file_bytes(name), expected);

    // A device that takes nothing at all.
    o_channel full;
    // Writes to this device fail with ENOSPC. Unbuffered makes the append's own write meet that
    // error, and its text ends the message.
    full.fraw = std::make_unique<QFile>(QStringLiteral("/dev/full"));
    ASSERT_TRUE(full.fraw->open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    full.rawdat = test_block(1);
    EXPECT_FALSE(append_raw_block(full, datablock_size, error));
    EXPECT_TRUE(error.endsWith(": " + qt_error_string(ENOSPC))) << error.toStdString();
}
