#include "vevided_program.h"

#include "program_look.h"
#include "qu_omess.h"
#include "qutools.h"
#include "quvar.h"
#include "uf_main.h"
#include "window_fonts.h"

#include <QApplication>
#include <QScopeGuard>
#include <QSocketNotifier>

#include <csignal>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr char title[] = "vevided Veltrona II";

int signal_pipe[2] = {-1, -1};
bool window_made = false; // the main window's constructor has returned

// SIGTERM and SIGINT: through the event loop (also a dialog's), open dialogs close as by Cancel
// or Close and none is shown any more, and the main window closes as its Exit button closes
// it, storing the settings. A signal while that window is being made (at a start-up box)
// closes it unseen once it is made; before it exists (a second instance at its message) they
// end the program.
void on_signal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signal_pipe[1], &byte, 1);
}

class signal_bridge
{
public:
    signal_bridge()
    {
        if (signal_pipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM, 0, signal_pipe) != 0)
            return;
        notifier = std::make_unique<QSocketNotifier>(signal_pipe[0], QSocketNotifier::Read);
        QObject::connect(notifier.get(), &QSocketNotifier::activated, [] {
            char byte = 0;
            [[maybe_unused]] const auto got = ::read(signal_pipe[0], &byte, 1);
            if (!f_main)
                _exit(0);
            omessage_tool::end_dialogs();
            if (window_made)
                f_main->b_closeClick();
        });
        struct sigaction action = {};
        action.sa_handler = on_signal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(SIGTERM, &action, &old_term);
        sigaction(SIGINT, &action, &old_int);
    }
    ~signal_bridge()
    {
        sigaction(SIGTERM, &old_term, nullptr);
        sigaction(SIGINT, &old_int, nullptr);
    }
    signal_bridge(const signal_bridge &) = delete;
    signal_bridge &operator=(const signal_bridge &) = delete;

private:
    std::unique_ptr<QSocketNotifier> notifier;
    struct sigaction old_term = {};
    struct sigaction old_int = {};
};

} // namespace

int run_vevided(QApplication &app, const ProgramOptions &options)
{
    signal_bridge signals_;
    app.setApplicationDisplayName(QString::fromLatin1(title));
    set_program_look();
    use_window_fonts();
    app.setQuitOnLastWindowClosed(false);
    tools_scope tools;
    if (check_single_instance(options.instance_folder))
        return 1;
    firma = firmen::Ostrel;
    is_koenner = false; // expert mode is never stored: every start begins without it

    std::unique_ptr<Tf_main> window(new Tf_main);
    window_made = true;
    const auto unmade = qScopeGuard([] { window_made = false; });
    if (omessage_tool::dialogs_ended()) { // a signal came while the window was being made
        window->b_closeClick();
    } else {
        QObject::connect(window.get(), &Tf_main::closed, &app, &QCoreApplication::quit,
                         Qt::QueuedConnection);
        app.exec();
    }
    window.reset(); // stores both windows' sections
    return 0;
}
