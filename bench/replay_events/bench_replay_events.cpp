// How long a window event waits while the main window replays the demo recording at its real
// pace (one block per 50 ms), diagrams painted offscreen: another thread posts events every few
// milliseconds, as input arrives from the window system, and each event's delay from posting
// to handling is kept, from the end of the priming blocks on. Reports the median, the 90th
// percentile and the largest delay in ms.
#include "k_vrxflowdata.h"
#include "qu_omess.h"
#include "qu_oreg.h"
#include "qutools.h"
#include "uf_def.h"
#include "uf_main.h"

#include <QEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int replay_ms = 5000;

class StampedEvent : public QEvent
{
public:
    static inline const auto event_type = QEvent::Type(QEvent::registerEventType());
    StampedEvent() : QEvent(event_type), posted(Clock::now()) {}
    const Clock::time_point posted;
};

// Keeps the delay of each event posted once the run measures (after the priming blocks).
class Receiver : public QObject
{
public:
    std::vector<double> delays_ms;

    bool event(QEvent *e) override
    {
        if (e->type() != StampedEvent::event_type)
            return QObject::event(e);
        const auto now = Clock::now();
        if (measuring && !since_)
            since_ = now;
        const auto posted = static_cast<StampedEvent *>(e)->posted;
        if (measuring && posted >= *since_)
            delays_ms.push_back(std::chrono::duration<double, std::milli>(now - posted).count());
        return true;
    }

private:
    std::optional<Clock::time_point> since_;
};

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    const auto k = std::size_t(p * double(values.size() - 1));
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(k), values.end());
    return values[k];
}

void BM_EventDelayDuringPacedReplay(benchmark::State &state)
{
    QTemporaryDir folder;
    oreg.fis_init = false;
    oreg.set_program_file(QDir(folder.path()).filePath(QStringLiteral("vevided_Veltrona_II")));
    omessage_tool::set_dialogs(std::make_unique<scripted_message_service>());
    tools_scope tools;
    std::vector<double> delays;
    {
        Tf_main window;
        window.setWindowState(Qt::WindowNoState);
        window.resize(1313, 780);
        window.show_it();
        window.ui.rg_source->setItemIndex(1);
        window.ui.sv_simul->setl1_text(QStringLiteral(FLOWDEMO_FILE));
        QCoreApplication::processEvents();

        for (auto _ : state) {
            Receiver receiver;
            std::atomic<bool> posting = true;
            // Gaps of 3 to 9 ms, so that events arrive at every phase of a block.
            std::thread poster([&] {
                for (int i = 0; posting; ++i) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(3 + i % 7));
                    QCoreApplication::postEvent(&receiver, new StampedEvent);
                }
            });
            QTimer::singleShot(replay_ms, &window, [&window] {
                window.ui.b_start->set_Down(false);
                window.b_startClick();
            });
            window.ui.b_start->set_Down(true);
            window.b_startClick(); // returns when the run has ended
            posting = false;
            poster.join();
            QCoreApplication::removePostedEvents(&receiver);
            delays.insert(delays.end(), receiver.delays_ms.begin(), receiver.delays_ms.end());
        }
    }
    omessage_tool::set_dialogs(nullptr);
    state.counters["events"] = double(delays.size());
    state.counters["p50_ms"] = percentile(delays, 0.5);
    state.counters["p90_ms"] = percentile(delays, 0.9);
    state.counters["max_ms"] = delays.empty() ? 0 : *std::max_element(delays.begin(), delays.end());
}
BENCHMARK(BM_EventDelayDuringPacedReplay)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
