// One block through the main window as the run shows it: the run's evaluation step with the
// window's status panel, message line and feeds of the diagrams, then the painting of what
// changed, at a client area of 1313 x 780. Blocks of the synthetic flow; offscreen.
#include "flowsignal.h"
#include "k_vrxflowdata.h"
#include "qu_omess.h"
#include "qu_oreg.h"
#include "qutools.h"
#include "tf_def.h"
#include "u_vevided.h"
#include "uf_def.h"
#include "uf_main.h"
#include "uf_tc.h"
#include "ufr_spektrum_eval.h"
#include "vrx_block.h"

#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int block_count = 64; // blocks cycled through, so the spectra change

void BM_ReplayedBlockThroughTheWindow(benchmark::State &state)
{
    QTemporaryDir folder;
    oreg.fis_init = false;
    oreg.set_program_file(QDir(folder.path()).filePath(QStringLiteral("vevided_Veltrona_II")));
    omessage_tool::set_dialogs(std::make_unique<scripted_message_service>());
    tools_scope tools;
    {
        Tf_main window;
        window.setWindowState(Qt::WindowNoState);
        window.resize(1313, 780);
        window.ui.rg_source->setItemIndex(1);
        QCoreApplication::processEvents();

        const FlowSignal signal;
        std::vector<FlowBlock> blocks;
        for (int n = 0; n < block_count; ++n)
            blocks.push_back(signal.block(static_cast<std::uint32_t>(n)));
        size_run(1);
        reset_timecourse();

        o_channel &ch = vrxdata->channel[0];
        int k = 0;
        for (auto _ : state) {
            std::copy(blocks[k].begin(), blocks[k].end(), ch.rawdat.begin());
            std::copy_n(ch.rawdat.begin(), blockheader_size, ch.header.begin());
            split_block(ch, 1);
            k = (k + 1) % block_count;
            evaluate_block(window.controls());
            QCoreApplication::processEvents(); // paints what the block changed
        }
    }
    omessage_tool::set_dialogs(nullptr);
}
BENCHMARK(BM_ReplayedBlockThroughTheWindow)->Unit(benchmark::kMillisecond);

// The result display of one evaluated block at data factor state.range(0) (1: 1024 points,
// 4: 4096), in a 1920 x 1080 window showing all four diagrams and the time-course window;
// with `paint`, the diagram area and the time-course window are rendered into images too.
void show_block(benchmark::State &state, bool paint)
{
    QTemporaryDir folder;
    oreg.fis_init = false;
    oreg.set_program_file(QDir(folder.path()).filePath(QStringLiteral("vevided_Veltrona_II")));
    omessage_tool::set_dialogs(std::make_unique<scripted_message_service>());
    tools_scope tools;
    {
        Tf_main window;
        window.setWindowState(Qt::WindowNoState);
        window.resize(1920, 1080);
        for (Tmcb *dia :
             {window.ui.cb_dia1, window.ui.cb_dia2, window.ui.cb_dia3, window.ui.cb_dia4})
            dia->setchecked(true);
        window.ui.cb_tc->setChecked(true);
        window.show_it();
        f_tc->resize(1000, 600);
        QCoreApplication::processEvents();

        const int fak = static_cast<int>(state.range(0));
        size_run(fak);
        const int n = vrxdata->datanz;
        reset_timecourse();
        window.ev_averagevaluechanged();
        refresh_count = 0;

        o_channel &ch = vrxdata->channel[0];
        const FlowSignal signal;
        for (int b = 0; b < fak; ++b) { // fills the window of fak blocks
            const FlowBlock block = signal.block(static_cast<std::uint32_t>(b));
            std::copy(block.begin(), block.end(), ch.rawdat.begin());
            std::copy_n(ch.rawdat.begin(), blockheader_size, ch.header.begin());
            split_block(ch, fak);
        }
        evaluate_block(window.controls());
        QCoreApplication::processEvents();

        QImage area(window.ui.p_mitte->size(), QImage::Format_ARGB32_Premultiplied);
        QImage course(f_tc->size(), QImage::Format_ARGB32_Premultiplied);
        for (auto _ : state) {
            window.show_values();
            if (paint) {
                window.ui.p_mitte->render(&area);
                f_tc->render(&course);
            }
        }
        state.counters["points"] = n;
    }
    omessage_tool::set_dialogs(nullptr);
}

void BM_ShowValues(benchmark::State &state)
{
    show_block(state, false);
}
BENCHMARK(BM_ShowValues)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_ShowValuesAndPaint(benchmark::State &state)
{
    show_block(state, true);
}
BENCHMARK(BM_ShowValuesAndPaint)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

} // namespace
