// The console runner as a user starts it: on the demo recording, on an emulated board
// streaming the flow signal, and with bad input.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

constexpr qint64 block_bytes = 6208;

struct Values
{
    double time, fmean, fmax, intensity, pulse, ri;
};

struct Outcome
{
    int exit_code = -1;
    QString out, err;
    std::vector<Values> lines; // the result lines, in order
};

// The result lines: six numbers with "." decimals; heading and source lines are skipped.
std::vector<Values> result_lines(const QString &out)
{
    std::vector<Values> lines;
    for (const QString &line : out.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(u' ', Qt::SkipEmptyParts);
        if (fields.size() != 6)
            continue;
        double v[6];
        bool all = true;
        for (int k = 0; k < 6; ++k) {
            bool ok = false;
            v[k] = fields[k].toDouble(&ok);
            all = all && ok && fields[k].contains(u'.');
        }
        if (all)
            lines.push_back({v[0], v[1], v[2], v[3], v[4], v[5]});
    }
    return lines;
}

// The console in a folder of its own with the demo recording in data/, so that what it
// records stays in the test's folder.
class VevidedConsole : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("data")));
        ASSERT_TRUE(QFile::copy(QStringLiteral(VEVIDED_CONSOLE), program()));
        ASSERT_TRUE(QFile::copy(QStringLiteral(FLOWDEMO_FILE),
                                data().filePath(QStringLiteral("flowdemo.vrxraw"))));
    }

    QString program() const { return dir.filePath(QStringLiteral("vevided-console")); }
    QDir data() const { return QDir(dir.filePath(QStringLiteral("data"))); }

    Outcome run(const QString &command, const QStringList &arguments)
    {
        QProcess process;
        process.start(command, arguments);
        Outcome r;
        if (!process.waitForStarted() || !process.waitForFinished(120'000)) {
            process.kill();
            process.waitForFinished();
            ADD_FAILURE() << "the console did not end";
            return r;
        }
        r.exit_code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        r.out = QString::fromUtf8(process.readAllStandardOutput());
        r.err = QString::fromUtf8(process.readAllStandardError());
        r.lines = result_lines(r.out);
        return r;
    }

    // Values of the flow signal: fmax between end-diastole and systole, fmean below it, the
    // intensity above the warning level, RI between 0 and 1.
    static void expect_plausible(const Outcome &r)
    {
        ASSERT_FALSE(r.lines.empty()) << r.out.toStdString();
        double last_time = 0;
        for (const Values &v : r.lines) {
            EXPECT_GT(v.time, last_time);
            last_time = v.time;
            EXPECT_GT(v.fmax, 0.5);
            EXPECT_LT(v.fmax, 4.0);
            EXPECT_GT(v.fmean, 0);
            EXPECT_LT(v.fmean, v.fmax);
            EXPECT_GT(v.intensity, 100);
            EXPECT_GE(v.pulse, 0); // 0 until ten seconds of time course are in
            EXPECT_GE(v.ri, 0);
            EXPECT_LE(v.ri, 1);
        }
    }

    QStringList recordings() const
    {
        QStringList names = data().entryList({QStringLiteral("*.vrxraw")}, QDir::Files);
        names.removeAll(QStringLiteral("flowdemo.vrxraw"));
        return names;
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(VevidedConsole, WithoutABoardReplaysTheDemoRecording)
{
    const Outcome r = run(program(), {QStringLiteral("--seconds"), QStringLiteral("2")});
    EXPECT_EQ(r.exit_code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QLatin1String("Simulation: replaying"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QLatin1String("flowdemo.vrxraw"))) << r.out.toStdString();
    expect_plausible(r);
    EXPECT_TRUE(recordings().isEmpty());
}

TEST_F(VevidedConsole, MeasuresAndRecordsOnTheEmulatedBoard)
{
    const Outcome r =
        run(QStringLiteral(BOARD_EMU_RUN),
            {QStringLiteral("--source"), QStringLiteral("flow"), QStringLiteral("--"), program(),
             QStringLiteral("--seconds"), QStringLiteral("2"), QStringLiteral("--raw-save")});
    EXPECT_EQ(r.exit_code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QLatin1String("Measuring on the board"))) << r.out.toStdString();
    expect_plausible(r);

    // The board's complete blocks, priming included, in a recording of their own.
    const QStringList names = recordings();
    ASSERT_EQ(names.size(), 1);
    QFile file(data().filePath(names[0]));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_GT(bytes.size(), 4);
    EXPECT_EQ(bytes.left(4), QByteArray("\x40\x18\x00\x00", 4));
    EXPECT_EQ((bytes.size() - 4) % block_bytes, 0);
    EXPECT_GT((bytes.size() - 4) / block_bytes, 11);
    EXPECT_EQ(static_cast<unsigned char>(bytes[4 + 4]), 0x82); // the flow's 2 MHz probe
}

// The demo recording with a PW timing error in the header of every block, or of every other
// one: the hidden blocks give no values, the W/E line says why, and the end tells blocks read
// and hidden from no block read.
TEST_F(VevidedConsole, BlocksHiddenByATimingErrorAreToldApart)
{
    constexpr int timing_state_byte = 34;
    const struct
    {
        const char *what;
        char state;
        int every;
        const char *message;
        int exit_code;
    } cases[] = {
        {"E1 on every block", 1, 1, "E1: PW timing settings wrong (see LED)", 1},
        {"E2 on every other block", 2, 2, "E2: PW timing settings wrong (see LED)", 0},
    };
    QFile demo(QStringLiteral(FLOWDEMO_FILE));
    ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
    const QByteArray bytes = demo.readAll();
    for (const auto &c : cases) {
        QByteArray changed = bytes;
        for (qint64 k = 0; 4 + (k + 1) * block_bytes <= changed.size(); k += c.every)
            changed[4 + k * block_bytes + timing_state_byte] = c.state;
        const QString name = data().filePath(QStringLiteral("timing.vrxraw"));
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(changed), changed.size());
        file.close();

        const Outcome r = run(program(), {QStringLiteral("--seconds"), QStringLiteral("2"),
                                          QStringLiteral("--recording"), name});
        EXPECT_EQ(r.exit_code, c.exit_code) << c.what << ": " << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(QLatin1String(c.message)))
            << c.what << ": " << r.out.toStdString();
        const QRegularExpression blocks(
            QStringLiteral("Blocks: (\\d+) read, (\\d+) shown, (\\d+) hidden"));
        const QRegularExpressionMatch m = blocks.match(r.out);
        ASSERT_TRUE(m.hasMatch()) << c.what << ": " << r.out.toStdString();
        const int read = m.captured(1).toInt(), shown = m.captured(2).toInt(),
                  hidden = m.captured(3).toInt();
        EXPECT_GT(read, 11) << c.what;
        EXPECT_GT(hidden, 0) << c.what;
        EXPECT_LE(shown + hidden, read - 11) << c.what; // the priming blocks are not evaluated
        EXPECT_FALSE(r.err.contains(QLatin1String("no block read"))) << r.err.toStdString();
        if (c.every == 1) {
            EXPECT_EQ(shown, 0);
            EXPECT_TRUE(r.lines.empty()) << c.what << ": values of hidden blocks printed";
            EXPECT_TRUE(r.err.contains(QLatin1String("hidden by a PW timing error")))
                << r.err.toStdString();
        } else {
            EXPECT_NEAR(shown, hidden, 2) << c.what;
            expect_plausible(r);
        }
    }
}

TEST_F(VevidedConsole, BadInputEndsWithAMessage)
{
    const struct
    {
        QStringList arguments;
        const char *says;
    } cases[] = {
        {{QStringLiteral("--seconds"), QStringLiteral("0")}, "--seconds"},
        {{QStringLiteral("--seconds"), QStringLiteral("soon")}, "--seconds"},
        {{QStringLiteral("--seconds"), QStringLiteral("1e300")}, "--seconds"},
        {{QStringLiteral("--recording"), QStringLiteral("/nonexistent.vrxraw")},
         "Can not start measure"},
        {{QStringLiteral("--speed")}, "speed"},
    };
    for (const auto &c : cases) {
        const Outcome r = run(program(), c.arguments);
        const std::string arguments = c.arguments.join(u' ').toStdString();
        EXPECT_NE(r.exit_code, 0) << arguments;
        EXPECT_TRUE(r.err.contains(QLatin1String(c.says)))
            << arguments << ": " << r.err.toStdString();
        EXPECT_TRUE(r.lines.empty()) << arguments;
    }
    EXPECT_TRUE(recordings().isEmpty());
}
