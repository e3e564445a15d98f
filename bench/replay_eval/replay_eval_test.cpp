// replay_eval as a user starts it, on recordings whose blocks the run shows, hides by their PW
// timing state, or cannot replay: it ends after one pass and counts what it saw.
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <set>

namespace {

// Byte positions inside one block of the recording.
constexpr int timing_state_byte = 34;
constexpr int transceiver_mode_byte = 32;
// The tool reports these in its blocks-read count on top of the file's blocks, e.g. 11 + 60 = 71.
constexpr int priming_blocks = 11;
constexpr int block_bytes = 6208;
constexpr int samples = 1024;
constexpr int q_offset = 64, i_offset = 2112, r_offset = 4160;

struct Outcome
{
    int exit_code = -1;
    QString out, err;
    // Empty when the tool wrote no CSV file.
    QStringList csv; // lines after the heading
};

using Block = std::array<std::uint8_t, block_bytes>;

// Block n (n < 255): counter n, a 1 kHz tone of 300 counts around 2048 on I and Q, the header's
// timing state and mode set by header(n, block).
template <typename Header> QByteArray recording(int blocks, Header header)
{
    // The four bytes before the first block; the tool subtracts 4 from the file size before
    // counting whole blocks.
    QByteArray bytes("\x40\x18\x00\x00", 4);
    for (int n = 0; n < blocks; ++n) {
        Block block{};
        // The block counter; n stays below 255 so it fits in the byte.
        block[3] = std::uint8_t(n);
        for (int i = 0; i < samples; ++i) {
            // 1 kHz at 20000 samples per second, indexed over the whole file so the tone runs on
            // across block borders.
            const double phase = 2 * std::numbers::pi * 1000 * (n * samples + i) / 20000.0;
            const auto put = [&](int offset, double value) {
                // Little-endian counts around 2048, e.g. value 1 gives 2348, stored as 0x2C then
                // 0x09.
                const auto v = std::uint16_t(std::lrint(2048 + 300 * value));
                block[std::size_t(offset + 2 * i)] = std::uint8_t(v & 0xFF);
                block[std::size_t(offset + 2 * i + 1)] = std::uint8_t(v >> 8);
            };
            put(q_offset, std::sin(phase));
            put(i_offset, std::cos(phase));
            put(r_offset, 0);
        }
        // Called after the samples are written, so the header callback can override any byte.
        header(n, block);
        bytes.append(reinterpret_cast<const char *>(block.data()), qsizetype(block.size()));
    }
    return bytes;
}

class ReplayEval : public ::testing::Test
{
protected:
    Outcome run(const QByteArray &bytes)
    {
        const QString file = dir.filePath(QStringLiteral("in.vrxraw"));
        const QString csv = dir.filePath(QStringLiteral("out.csv"));
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size());
        out.close();
        QProcess process;
        process.start(QStringLiteral(REPLAY_EVAL), {file, QStringLiteral("--csv"), csv});
        Outcome r;
        // A hung tool is killed after 60 s; exit_code then stays -1.
        if (!process.waitForStarted() || !process.waitForFinished(60'000)) {
            process.kill();
            process.waitForFinished();
            ADD_FAILURE() << "replay_eval did not end";
            return r;
        }
        // A crash also reads as -1, so it fails the exit-code checks.
        r.exit_code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        r.out = QString::fromUtf8(process.readAllStandardOutput());
        r.err = QString::fromUtf8(process.readAllStandardError());
        QFile lines(csv);
        if (lines.open(QIODevice::ReadOnly)) {
            // SkipEmptyParts drops the empty piece after the last line end; removeFirst drops the
            // heading.
            r.csv = QString::fromUtf8(lines.readAll()).split(u'\n', Qt::SkipEmptyParts);
            r.csv.removeFirst();
        }
        return r;
    }

    QTemporaryDir dir;
};

} // namespace

// Blocks read, evaluated, shown and hidden, as the tool reports them.
TEST_F(ReplayEval, EndsAfterOnePassAndCountsTheHiddenBlocks)
{
    constexpr int blocks = 60;
    struct Case
    {
        const char *what;
        // With 3, blocks 0, 3, 6, ... are hidden: 20 of 60.
        int hidden_every; // every k-th block of the file is hidden; 0: none
        std::uint8_t state, mode;
    };
    const Case cases[] = {
        {"all green", 0, 0, 0},
        {"every block E1", 1, 1, 0},
        {"every block E2", 1, 2, 0},
        {"every third block E1", 3, 1, 0},
        {"timing states and modes the board does not define", 1, 7, 9},
    };
    for (const Case &c : cases) {
        const auto hidden = [&](int n) { return c.hidden_every && n % c.hidden_every == 0; };
        const Outcome r = run(recording(blocks, [&](int n, Block &block) {
            if (hidden(n)) {
                block[timing_state_byte] = c.state;
                block[transceiver_mode_byte] = c.mode;
            }
        }));
        int hidden_count = 0;
        std::set<int> shown_blocks;
        for (int n = 0; n < blocks; ++n)
            hidden(n) ? void(++hidden_count) : void(shown_blocks.insert(n));
        EXPECT_EQ(r.exit_code, 0) << c.what << ": " << r.err.toStdString();
        const QString counts = QStringLiteral("%1 blocks read, %2 evaluated, %3 shown, %4 hidden")
                                   .arg(priming_blocks + blocks)
                                   .arg(blocks)
                                   .arg(blocks - hidden_count)
                                   .arg(hidden_count);
        EXPECT_TRUE(r.out.contains(counts)) << c.what << ": " << r.out.toStdString();
        std::set<int> csv_blocks;
        for (const QString &line : r.csv)
            csv_blocks.insert(line.section(u',', 0, 0).toInt());
        EXPECT_EQ(csv_blocks, shown_blocks) << c.what;
        EXPECT_EQ(r.csv.size(), qsizetype(shown_blocks.size())) << c.what;
    }
}

TEST_F(ReplayEval, RefusesARecordingWithoutAWholeBlock)
{
    // One byte short of a block: (4 + 6207 - 4) / 6208 gives 0 whole blocks.
    const Outcome r = run(QByteArray("\x40\x18\x00\x00", 4) + QByteArray(6207, '\0'));
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_TRUE(r.err.contains(QLatin1String("no whole block"))) << r.err.toStdString();
}
