// vevided-console [--seconds N] [--recording FILE] [--raw-save]
//
// The measurement run without a window: measures on the board when one answers, else takes
// the simulation offer itself and replays a recording in real time, and prints once a second
// the time and the fmean, fmax, intensity, pulse rate and RI of the last block shown ("-" when
// none was shown in that second), the warning and error line whenever it changes, and at the
// end how many blocks were read, shown and hidden by a PW timing error (E1/E2). Exits 0 when
// the run went through and showed values, and the recording (with --raw-save) took every block.

#include "headless_window.h"
#include "k_vrxflowdata.h"
#include "measurement_setup.h"
#include "numparse.h"
#include "u_vevided.h"
#include "uf_def.h"
#include "ufr_spektrum_eval.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTextStream>

#include <csignal>
#include <exception>
#include <optional>

namespace {

constexpr double longest_run_s = 1e9; // keeps the run's milliseconds in range

volatile std::sig_atomic_t stop_requested = 0;

void request_stop(int)
{
    stop_requested = 1;
}

struct Options
{
    double seconds = 20;
    QString recording;
    bool raw_save = false;
};

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

// Messages use "\r" as line break.
QString one_line(QString text)
{
    return text.replace(u'\r', u' ');
}

std::optional<Options> parse_options(const QCoreApplication &app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Runs the measurement without a window: on the board when one answers, else on a "
        "replayed recording, and prints the results once a second."));
    parser.addHelpOption();
    const QCommandLineOption seconds(QStringLiteral("seconds"),
                                     QStringLiteral("Length of the run (default 20)."),
                                     QStringLiteral("N"), QStringLiteral("20"));
    const QCommandLineOption recording(
        QStringLiteral("recording"),
        QStringLiteral("Recording to replay without a board (default data/flowdemo.vrxraw "
                       "beside the program)."),
        QStringLiteral("FILE"));
    const QCommandLineOption raw_save(QStringLiteral("raw-save"),
                                      QStringLiteral("Record the raw blocks to data/."));
    parser.addOptions({seconds, recording, raw_save});
    parser.process(app); // exits with a message on an unknown option or --help

    Options options;
    const std::optional<double> n = parse_number(parser.value(seconds));
    if (!n || *n <= 0 || *n > longest_run_s) {
        err() << "vevided-console: --seconds takes a number of seconds above 0 and up to "
              << longest_run_s << ", not \"" << parser.value(seconds) << "\"\n";
        return std::nullopt;
    }
    options.seconds = *n;
    options.recording =
        parser.isSet(recording)
            ? parser.value(recording)
            : QDir(app.applicationDirPath()).filePath(QStringLiteral("data/flowdemo.vrxraw"));
    options.raw_save = parser.isSet(raw_save);
    return options;
}

QString fixed(double value, int width, int decimals)
{
    return QStringLiteral("%1").arg(value, width, 'f', decimals); // "." whatever the locale
}

void print_heading()
{
    out() << "   time   fmean    fmax   intensity   pulse      RI\n"
             "      s     kHz     kHz      V^2/s   1/min\n";
    out().flush();
}

// The values of the last shown block.
struct Shown
{
    float fmean = 0, fmax = 0, intensity = 0, pulse = 0, ri = 0;
};

void print_values(double seconds, const std::optional<Shown> &v)
{
    out() << fixed(seconds, 7, 1);
    if (v)
        out() << fixed(v->fmean, 8, 2) << fixed(v->fmax, 8, 2) << fixed(v->intensity, 12, 1)
              << fixed(v->pulse * 60.0, 8, 1) << fixed(v->ri, 8, 3) << '\n';
    else
        out() << "       -       -           -       -       -\n";
    out().flush();
}

// The warning and error entries switched on, in table order.
QString message_line(const HeadlessWindow &window)
{
    const QString line = window.message_line().replace(u'\r', QLatin1String("; "));
    return line.isEmpty() ? QStringLiteral("none") : line;
}

// The source the run measures on, once it has started.
void print_source()
{
    if (vrxdata->sim)
        out() << "Simulation: replaying " << vrxdata->simdat << '\n';
    else
        out() << "Measuring on the board\n";
    const o_channel &channel = vrxdata->channel[channel_index];
    if (channel.rawsave && channel.fraw)
        out() << "Recording to " << channel.fraw->fileName() << '\n';
    print_heading();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vevided-console"));
    const std::optional<Options> options = parse_options(app);
    if (!options)
        return 2;

    std::optional<MeasurementSetup> setup;
    try {
        setup.emplace(MeasurementSetup::MessageTexts::fill);
    } catch (const std::exception &e) {
        err() << "vevided-console: " << e.what() << '\n';
        return 1;
    }
    Tvrxdata &source = setup->source();
    source.reset(1);
    HeadlessWindow window;
    attach_run_window(window);

    window.settings.sv_simul = options->recording;
    window.settings.b_rawsave = options->raw_save;
    window.answers = {Answer::yes}; // "Switch to simulation?" when no board answers

    std::signal(SIGINT, request_stop);
    std::signal(SIGTERM, request_stop);

    QElapsedTimer clock;
    const auto run_ms = static_cast<qint64>(options->seconds * 1000);
    qint64 next_line_ms = 1000;
    bool started = false;
    std::optional<Shown> last_shown; // since the last line
    QString messages_shown;
    window.on_values = [&]() {
        const SpectrumValues &v = spektrum->values;
        last_shown = Shown{v.fmean, v.fmax, intensity, window.pulse, window.ri};
    };
    window.on_pump = [&]() {
        if (stop_requested)
            window.release_start();
        if (!measuring)
            return;
        if (!started) {
            started = true;
            clock.start();
            print_source();
        }
        if (const QString line = message_line(window); line != messages_shown) {
            messages_shown = line;
            out() << "Warnings and errors: " << line << '\n';
        }
        const qint64 now = clock.elapsed();
        if (now >= next_line_ms || now >= run_ms) {
            print_values(now / 1000.0, last_shown);
            last_shown.reset();
            next_line_ms = (now / 1000 + 1) * 1000;
        }
        if (now >= run_ms)
            window.release_start();
    };
    window.press_start();

    for (const QString &message : window.shown)
        err() << "vevided-console: " << one_line(message) << '\n';
    int status = window.shown.empty() ? 0 : 1;
    if (!source.raw_error.isEmpty()) { // told in the message line while running
        err() << "vevided-console: " << one_line(source.raw_error) << '\n';
        status = 1;
    }
    const std::uint64_t read = source.channel.empty() ? 0 : source.channel[0].blockcount;
    const std::uint64_t hidden = window.blocks_evaluated - window.blocks_shown;
    if (started)
        out() << "Blocks: " << read << " read, " << window.blocks_shown << " shown, " << hidden
              << " hidden by a PW timing error (E1/E2)\n";
    if (status == 0 && window.blocks_shown == 0) {
        const char *from = source.sim ? "from the recording" : "from the board";
        if (read == 0)
            err() << "vevided-console: no block read " << from << '\n';
        else
            err() << "vevided-console: no block shown: " << read << " blocks read " << from << ", "
                  << hidden << " hidden by a PW timing error (E1/E2)\n";
        status = 1;
    }
    detach_run_window(window);
    return status;
}
