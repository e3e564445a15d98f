// The data source without any board: this process runs without the USB emulation, so the
// device library finds none.
#include "k_vrxflowdata.h"
#include "source_test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <functional>
#include <random>

namespace {

// Every test gets its own temporary folder. Recordings are written into it, and data_folder lies
// inside it, so saved raw files never reach a real folder. simslow is switched off so that the
// replay is read without waiting between blocks.
class DataSourceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        vrx.data_folder = dir.filePath(QStringLiteral("data"));
        vrx.simslow = false;
    }

    QString recording(std::uint32_t blocks, const char *name = "rec.vrxraw")
    {
        std::vector<std::vector<std::uint8_t>> content;
        for (std::uint32_t n = 0; n < blocks; ++n)
            content.push_back(test_block(n, std::uint16_t(1000 * n)));
        const QString file = dir.filePath(QLatin1String(name));
        write_recording(file, content);
        return file;
    }

    bool start_replay(const QString &file, int fak = 1)
    {
        vrx.reset(fak);
        vrx.sim = true;
        vrx.simdat = file;
        // open fails without a board until it has switched sim on. Here sim is already set, so
        // open and start_data both succeed only if the file can be replayed.
        return vrx.open(0) && vrx.start_data(0);
    }

    QTemporaryDir dir;
    Tvrxdata vrx;
};

} // namespace

TEST_F(DataSourceTest, ResetSizesTheWindowsByTheDataFactor)
{
    struct Case
    {
        int fak, datafak, datanz;
    };
    // A factor of 0 acts as 1, and 99 is held at 4. A positive factor multiplies the window of
    // 1024 samples, and a negative one divides it: −4 gives 256, 3 gives 3072.
    for (const Case c : {Case{0, 1, 1024}, Case{1, 1, 1024}, Case{-4, -4, 256}, Case{3, 3, 3072},
                         Case{-2, -2, 512}, Case{99, 4, 4096}}) {
        vrx.reset(c.fak);
        EXPECT_EQ(vrx.datafak, c.datafak) << c.fak;
        EXPECT_EQ(vrx.datanz, c.datanz) << c.fak;
        EXPECT_EQ(vrx.getanz, 6208);
        EXPECT_EQ(vrx.anz_dev, 1);
        ASSERT_EQ(vrx.channel.size(), 1u);
        EXPECT_EQ(vrx.channel[0].sigQ.size(), std::size_t(c.datanz));
        EXPECT_EQ(vrx.channel[0].handle, 0u);
        EXPECT_FALSE(vrx.channel[0].rawsave);
    }
}

TEST_F(DataSourceTest, WithoutABoardOpenFailsAndSwitchesToSimulation)
{
    EXPECT_FALSE(vrx.open(0)); // before any reset there is no channel
    vrx.reset(1);
    // Channel 1 does not exist after reset(1). Its open fails without switching to simulation.
    EXPECT_FALSE(vrx.open(1));
    EXPECT_FALSE(vrx.sim);
    // The first failed open on the existing channel switches to simulation. The second open then
    // succeeds.
    EXPECT_FALSE(vrx.open(0));
    EXPECT_TRUE(vrx.sim);
    EXPECT_TRUE(vrx.open(0));
    // Nothing is sent without a board, and nothing breaks.
    vrx.audio(0, true);
    vrx.sim = false;
    EXPECT_FALSE(vrx.start_data(0));
    EXPECT_FALSE(vrx.getdata(0));
    vrx.stop_data(0);
}

TEST_F(DataSourceTest, ReplaysARecordingBlockByBlockInALoop)
{
    ASSERT_TRUE(start_replay(recording(3)));
    // Three blocks give 0, 1000, 2000, and then the replay starts again at block 0. Five reads
    // show five blocks, and no block counts as lost.
    for (std::uint16_t expected : {0, 1000, 2000, 0, 1000}) {
        ASSERT_TRUE(vrx.getdata(0)) << vrx.last_error.toStdString();
        EXPECT_EQ(vrx.channel[0].datQ[0], expected);
        EXPECT_EQ(vrx.channel[0].header[3], expected / 1000);
    }
    EXPECT_EQ(vrx.channel[0].lostblocks, 0u);
    EXPECT_EQ(vrx.channel[0].blockcount, 5u);
    vrx.stop_data(0);
    EXPECT_FALSE(vrx.channel[0].fsim->isOpen());
}

TEST_F(DataSourceTest, RestartsItsLostBlockCountWhenTheReplayStartsOver)
{
    ASSERT_TRUE(start_replay(recording(12)));
    // Thirty reads of twelve blocks wrap twice. The counter falls from 11 to 0 each time, and the
    // replay's restart keeps that from counting as lost blocks.
    for (int i = 0; i < 30; ++i)
        ASSERT_TRUE(vrx.getdata(0));
    EXPECT_EQ(vrx.channel[0].lostblocks, 0u);
}

TEST_F(DataSourceTest, ReplayNeverWritesARecording)
{
    ASSERT_TRUE(start_replay(recording(2)));
    // rawsave is set after the start, so replayed blocks would be appended if a replay could save.
    // The data folder must still not exist afterwards.
    vrx.channel[0].rawsave = true;
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(vrx.getdata(0));
    vrx.stop_data(0);
    EXPECT_FALSE(QDir(vrx.data_folder).exists());
}

TEST_F(DataSourceTest, DataFactorsShapeTheWindows)
{
    ASSERT_TRUE(start_replay(recording(4), -4));
    ASSERT_TRUE(vrx.getdata(0));
    EXPECT_EQ(vrx.channel[0].datQ.size(), 256u);
    // Factor −4 keeps 256 samples of block 0, the last of them 255.
    EXPECT_EQ(vrx.channel[0].datQ.back(), 255);

    ASSERT_TRUE(start_replay(recording(4), 3));
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(vrx.getdata(0));
    const auto &q = vrx.channel[0].datQ;
    // Factor 3 reads four blocks and keeps the last three, oldest first: the blocks starting at
    // 1000, 2000 and 3000.
    EXPECT_EQ(q[0], 1000);
    EXPECT_EQ(q[1024], 2000);
    EXPECT_EQ(q[2048], 3000);
}

TEST_F(DataSourceTest, MissingRecordingAsksForAnother)
{
    const QString other = recording(2, "other.vrxraw");
    int asked = 0;
    // Called once when the recording is missing. The returned path replaces simdat, and the replay
    // starts from it.
    vrx.choose_recording = [&]() -> std::optional<QString> {
        ++asked;
        return other;
    };
    EXPECT_TRUE(start_replay(dir.filePath(QStringLiteral("gone.vrxraw"))));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(vrx.simdat, other);
    EXPECT_TRUE(vrx.getdata(0));

    vrx.choose_recording = [&]() -> std::optional<QString> {
        ++asked;
        return std::nullopt;
    };
    // No choice makes the start fail. The channel is not running, and the error says the file does
    // not exist.
    EXPECT_FALSE(start_replay(dir.filePath(QStringLiteral("gone.vrxraw"))));
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(vrx.channel[0].running);
    EXPECT_TRUE(vrx.last_error.contains(QLatin1String("does not exist")));
}

// A size field of 8192 is refused at start, with the number in the error. getdata then fails as
// well.
TEST_F(DataSourceTest, RefusesARecordingOfOtherBlocksAtStart)
{
    const QString file = dir.filePath(QStringLiteral("big.vrxraw"));
    write_recording(file, {test_block(1), test_block(2)}, 8192);
    EXPECT_FALSE(start_replay(file));
    EXPECT_TRUE(vrx.last_error.contains(QLatin1String("8192"))) << vrx.last_error.toStdString();
    EXPECT_FALSE(vrx.getdata(0));
}

TEST_F(DataSourceTest, MeansAndMeanFreeSignals)
{
    vrx.reset(1);
    auto &c = vrx.channel[0];
    c.datI.assign(1024, 2048);
    c.datQ.assign(1024, 1000);
    for (int i = 0; i < 1024; ++i)
        c.datR[i] = std::uint16_t(i);
    float mi = 0, mq = 0, mr = 0;
    vrx.get_means(0, &mi, &mq, &mr);
    EXPECT_EQ(mi, 2048.0f);
    EXPECT_EQ(mq, 1000.0f);
    // datR holds 0 to 1023, so its mean is 1023 / 2 = 511.5.
    EXPECT_FLOAT_EQ(mr, 511.5f);
    EXPECT_EQ(c.meanI, 2048.0f);
    vrx.sub_mean(0, 2048, 2000);
    EXPECT_EQ(c.sigI[5], 0.0f);
    EXPECT_EQ(c.sigQ[5], -1000.0f);
    for (int i = 0; i < 1024; ++i)
        ASSERT_EQ(c.sigR[i], float(c.datR[i]));
}

// The means are single-precision sums of the samples, added one by one, over the window
// length: also for windows of four blocks and for totals beyond 2^24, where the sums round.
TEST_F(DataSourceTest, MeansAreTheSinglePrecisionSums)
{
    std::mt19937 random(7);
    const auto random_samples = [&random](std::uint16_t mask) {
        return [&random, mask](int) { return std::uint16_t(random() & mask); };
    };
    const struct
    {
        const char *name;
        int fak;
        std::function<std::uint16_t(int)> sample;
    } cases[] = {
        {"zeros", 1, [](int) { return std::uint16_t(0); }},
        {"full scale", 1, [](int) { return std::uint16_t(4095); }},
        {"full scale, four blocks", 4, [](int) { return std::uint16_t(4095); }},
        {"quarter block", -4, [](int i) { return std::uint16_t(i * 16); }},
        {"12-bit noise", 1, random_samples(4095)},
        {"16-bit noise", 1, random_samples(65535)},
        {"16-bit noise, four blocks", 4, random_samples(65535)},
        {"all bits set", 4, [](int) { return std::uint16_t(65535); }},
    };
    for (const auto &c : cases) {
        vrx.reset(c.fak);
        auto &ch = vrx.channel[0];
        float expected[3] = {};
        for (auto *window : {&ch.datI, &ch.datQ, &ch.datR}) {
            std::generate(window->begin(), window->end(),
                          [&, i = 0]() mutable { return c.sample(i++); });
            window->resize(window->size() + 5, 65535); // beyond datanz: not part of the mean
        }
        // The expected means add the first datanz samples in float, one by one, and then divide by
        // datanz. This is the order of rounding the means must follow.
        for (int k = 0; auto *window : {&ch.datI, &ch.datQ, &ch.datR}) {
            float sum = 0;
            for (int i = 0; i < vrx.datanz; ++i)
                sum += (*window)[i];
            expected[k++] = sum / float(vrx.datanz);
        }
        float mi = -1, mq = -1, mr = -1;
        vrx.get_means(0, &mi, &mq, &mr);
        // Compares the bit patterns, so any difference in rounding fails, even one in the last
        // bit.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(mi), std::bit_cast<std::uint32_t>(expected[0]))
            << c.name;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(mq), std::bit_cast<std::uint32_t>(expected[1]))
            << c.name;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(mr), std::bit_cast<std::uint32_t>(expected[2]))
            << c.name;
    }
}

TEST(SoundFrame, CarriesTheStateInBytesTenToThirteen)
{
    for (const bool on : {true, false}) {
        std::array<std::uint8_t, 64> expected;
        expected.fill(0x65);
        expected[0] = 0xFC;
        expected[1] = expected[2] = 0;
        // Only bytes 10 to 13 change with the state: 1 when on, 0 when off. The first three bytes,
        // the last byte and the 0x65 filler stay the same.
        expected[10] = expected[11] = expected[12] = expected[13] = on ? 1 : 0;
        expected[63] = 0xFD;
        EXPECT_EQ(sound_frame(on), expected);
    }
}

TEST_F(DataSourceTest, StopRemovesARecordingWithoutAWholeBlock)
{
    struct Case
    {
        qint64 size;
        bool kept;
    };
    // Sizes up to one byte short of the size field plus a block leave no whole block, and
    // stop_data removes the file. At exactly one block it is kept.
    for (const Case c : {Case{0, false}, Case{4, false}, Case{4 + datablock_size - 1, false},
                         Case{4 + datablock_size, true}}) {
        vrx.reset(1);
        // The file reset(1) names for raw saving. It is written here directly, so stop_data judges
        // only its size.
        const QString name = vrx.channel[0].fraw->fileName();
        ASSERT_TRUE(QDir().mkpath(vrx.data_folder));
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(c.size, 'x'));
        file.close();
        vrx.stop_data(0);
        EXPECT_EQ(QFileInfo::exists(name), c.kept) << c.size;
        QFile::remove(name);
    }
}
