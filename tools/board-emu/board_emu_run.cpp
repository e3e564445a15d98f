// board-emu-run [options] -- program [arguments]
//
// Runs a program against emulated USB Doppler boards: sets up the boards in this process and
// starts the program with the umockdev preload, so that its libusb finds them. Exits with the
// program's exit code.

#include "board_bus.h"

#include <spawn.h>
#include <sys/wait.h>

#include <charconv>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The process environment, walked by child_environment to build the program's own environment.
extern char **environ;

namespace {

// The parsed command line; the defaults give one board with the "pattern" source at real speed and
// no faults.
struct Options
{
    std::size_t boards = 1;
    std::vector<std::string> serials;
    double time_scale = 1.0;
    std::string source = "pattern";
    bool zero_length_packets = false;
    BoardFaults faults;
    // Pointers into this process's argv rather than copies; parse_options appends a trailing
    // nullptr so the vector can serve directly as posix_spawnp's argv.
    std::vector<char *> program;
};

void usage(std::ostream &out)
{
    out << "usage: board-emu-run [options] -- program [arguments]\n"
           "  --boards N        number of emulated boards (1 to 9, default 1)\n"
           "  --serial TEXT     serial of the next board (USB string and the board's own);\n"
           "                    repeat for further boards\n"
           "  --time-scale X    one block every 51.2 ms times X (default 1)\n"
           "  --source NAME     signal source:";
    // The source names come from sample_source_names, so the help lists the same names that
    // make_sample_source accepts.
    for (const auto &name : sample_source_names())
        out << ' ' << name;
    out << " (default pattern)\n"
           "  --zlp             send a zero-length packet after each block\n"
           "  --refuse-connect  answer CONNECT with a frame the host must refuse\n"
           "  --silent          take commands but send nothing\n"
           "  --unplug-at-block N  vanish when block N after START READ is due\n";
}

// Accepts the whole text or nothing: from_chars must succeed and consume every character, so "12x"
// or an empty text gives nullopt rather than 12 or 0.
template <typename Number> std::optional<Number> parse(std::string_view text)
{
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<Options> parse_options(int argc, char **argv)
{
    Options options;
    int at = 1;
    // Consumes the option's argument by moving at past it, so the loop's ++at then lands on the
    // next option; when the option is the last word, it reports and yields nullopt.
    const auto value = [&](std::string_view name) -> std::optional<std::string_view> {
        if (at + 1 >= argc) {
            std::cerr << "board-emu-run: " << name << " needs a value\n";
            return std::nullopt;
        }
        return std::string_view(argv[++at]);
    };
    // The first "--" ends option parsing; every word after it, even one that looks like an option,
    // goes to the program.
    for (; at < argc; ++at) {
        const std::string_view arg = argv[at];
        if (arg == "--") {
            options.program.assign(argv + at + 1, argv + argc);
            break;
        }
        if (arg == "--help" || arg == "-h") {
            usage(std::cout);
            // --help exits with status 0 at once, before any later argument is checked.
            std::exit(0);
        }
        if (arg == "--zlp") {
            options.zero_length_packets = true;
            continue;
        }
        if (arg == "--refuse-connect") {
            options.faults.refuse_connect = true;
            continue;
        }
        if (arg == "--silent") {
            options.faults.no_answer = true;
            continue;
        }
        // Every argument not handled above is treated as taking a value, so an unknown flag
        // swallows the next word before it is reported as unknown, and an unknown flag given last
        // reports that it needs a value.
        const auto text = value(arg);
        if (!text)
            return std::nullopt;
        if (arg == "--boards") {
            const auto n = parse<std::size_t>(*text);
            if (!n || *n < 1 || *n > 9) {
                std::cerr << "board-emu-run: --boards takes 1 to 9\n";
                return std::nullopt;
            }
            options.boards = *n;
        } else if (arg == "--serial") {
            // The k-th --serial goes to board k; serials beyond the --boards count are never used.
            options.serials.emplace_back(*text);
        } else if (arg == "--time-scale") {
            const auto scale = parse<double>(*text);
            // Written as a negated conjunction so that NaN, which from_chars can parse and which
            // fails every comparison, is rejected as well; infinity fails the upper bound.
            if (!scale || !(*scale > 0.0 && *scale <= 1000.0)) {
                std::cerr << "board-emu-run: --time-scale takes a number above 0\n";
                return std::nullopt;
            }
            options.time_scale = *scale;
        } else if (arg == "--unplug-at-block") {
            const auto n = parse<std::uint64_t>(*text);
            if (!n) {
                std::cerr << "board-emu-run: --unplug-at-block takes a block number\n";
                return std::nullopt;
            }
            options.faults.unplug_at_block = *n;
        } else if (arg == "--source") {
            // The source is built here only to check the name and is then dropped; main calls
            // make_sample_source again for each board.
            if (!make_sample_source(*text)) {
                std::cerr << "board-emu-run: unknown source " << *text << '\n';
                return std::nullopt;
            }
            options.source = *text;
        } else {
            std::cerr << "board-emu-run: unknown option " << arg << '\n';
            return std::nullopt;
        }
    }
    // Both a missing "--" and a "--" with nothing after it end here.
    if (options.program.empty()) {
        std::cerr << "board-emu-run: no program given after --\n";
        return std::nullopt;
    }
    // posix_spawnp needs the argument vector to end with a null pointer.
    options.program.push_back(nullptr);
    return options;
}

// The program's environment: ours (with the testbed's UMOCKDEV_DIR), plus the preload, and
// for sanitizer builds the permission to load the preload before the sanitizer runtime.
std::vector<std::string> child_environment()
{
    // LD_PRELOAD and ASAN_OPTIONS from our environment are merged instead of copied, e.g.
    // LD_PRELOAD=a.so becomes LD_PRELOAD=libumockdev-preload.so.0:a.so, putting the umockdev
    // preload first. Both variables are always set, even when neither was present.
    std::vector<std::string> env;
    std::string preload = BoardBus::preload_library;
    std::string asan = "verify_asan_link_order=0";
    for (char **entry = environ; *entry; ++entry) {
        const std::string_view var = *entry;
        // The substr offsets 11 and 13 are the lengths of "LD_PRELOAD=" and "ASAN_OPTIONS=".
        if (var.starts_with("LD_PRELOAD="))
            preload += ":" + std::string(var.substr(11));
        else if (var.starts_with("ASAN_OPTIONS="))
            asan = std::string(var.substr(13)) + ":" + asan;
        else
            env.emplace_back(var);
    }
    env.push_back("LD_PRELOAD=" + preload);
    env.push_back("ASAN_OPTIONS=" + asan);
    return env;
}

} // namespace

int main(int argc, char **argv)
{
    // On a parse failure the reason has already gone to stderr; the usage follows it, and the exit
    // status is 2.
    const auto options = parse_options(argc, argv);
    if (!options) {
        usage(std::cerr);
        return 2;
    }

    // The bus must exist before child_environment copies the environment, because the testbed sets
    // UMOCKDEV_DIR there; it lives until main returns, which is after the program has ended.
    BoardBus bus;
    // Serials, e.g. for --boards 3 --serial A: board 0 gets A for both serials, board 1 gets
    // VRX2-000002 and SN000002, and board 2 gets VRX2-000003 and SN000003. Board 0 without
    // --serial keeps BoardConfig's defaults.
    for (std::size_t k = 0; k < options->boards; ++k) {
        BoardConfig config;
        if (k < options->serials.size()) {
            config.usb_serial = options->serials[k];
            config.board_serial = options->serials[k];
        } else if (k > 0) {
            config.usb_serial = "VRX2-00000" + std::to_string(k + 1);
            config.board_serial = "SN00000" + std::to_string(k + 1);
        }
        config.time_scale = options->time_scale;
        config.zero_length_packet_after_block = options->zero_length_packets;
        // add_board gives the index, and board() gives that board's model; make_sample_source runs
        // once per board, and every board gets the same faults.
        BoardModel &board = bus.board(bus.add_board(config));
        board.set_sample_source(make_sample_source(options->source));
        board.set_faults(options->faults);
    }

    std::vector<std::string> env = child_environment();
    // envp points into env's strings, so env must stay unchanged until posix_spawnp has run.
    std::vector<char *> envp;
    for (auto &var : env)
        envp.push_back(var.data());
    envp.push_back(nullptr);

    // The terminal's Ctrl-C reaches the program too; we wait for it to end.
    std::signal(SIGINT, SIG_IGN);
    pid_t child = 0;
    // posix_spawnp searches PATH for program[0] and returns an error number instead of setting
    // errno, hence strerror(error); a start failure exits with 127, as shells do.
    if (const int error = posix_spawnp(&child, options->program[0], nullptr, nullptr,
                                       options->program.data(), envp.data())) {
        std::cerr << "board-emu-run: cannot start " << options->program[0] << ": "
                  << std::strerror(error) << '\n';
        return 127;
    }
    int status = 0;
    // The wait is retried when a signal interrupts it; any other waitpid failure gives 127.
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return 127;
    }
    // A program killed by a signal maps to 128 plus the signal number, e.g. SIGTERM (15) gives
    // 143; otherwise the program's own exit code passes through.
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}
