// The main window measuring on an emulated flow board under the real libusb.
// Before Qt, whose "signals" keyword the sample source uses as a name.
#include "flow_sample_source.h"

#include "board_bus.h"
#include "file_size_limit.h"
#include "main_window_fixture.h"
#include "ufr_diaf.h"
#include "vrx_block.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <stdexcept>

namespace {

BoardBus &bus()
{
    static BoardBus instance;
    return instance;
}

constexpr std::uint32_t first_counter = 7000;

class MainWindowBoardTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(BoardBus::preload_active()) << BoardBus::missing_preload_message();
        MainWindowTest::SetUp();
        BoardConfig config;
        config.time_scale = 0.2; // a block every 10 ms
        config.first_block_counter = first_counter;
        index = bus().add_board(config);
        board().set_sample_source(std::make_shared<FlowSampleSource>());
    }

    void TearDown() override
    {
        if (!board().gone())
            bus().unplug(index);
        MainWindowTest::TearDown();
    }

    BoardModel &board() { return bus().board(index); }

    // The recording holds, in order and byte for byte, the first `blocks` blocks the board sent.
    void expect_board_blocks_recorded(const QString &name, std::uint64_t blocks)
    {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const QByteArray bytes = file.readAll();
        ASSERT_EQ(bytes.size(), qsizetype(4 + blocks * datablock_size));
        for (std::uint64_t k = 0; k < blocks; ++k) {
            const auto *block =
                reinterpret_cast<const std::uint8_t *>(bytes.constData()) + 4 + k * datablock_size;
            BlockHeader header;
            std::copy_n(block, blockheader_size, header.begin());
            const auto expected = board().compose_block(block_counter(header) - first_counter);
            ASSERT_TRUE(std::equal(expected.begin(), expected.end(), block)) << "block " << k;
        }
    }

    std::size_t index = 0;
};

TEST_F(MainWindowBoardTest, UsbRecordsEveryCompleteBlockOfTheBoard)
{
    start([&](Tf_main &w) {
        w.ui.rg_source->setItemIndex(0);
        w.ui.b_rawsave->set_Down(true);
        std::uint64_t sent = 0;
        bool w1 = false;
        run_until(w, [&] {
            w1 = w1 || messages[0].an || w.ui.p_mitte->Color() != 0xFFFFFF;
            sent = board().counters().blocks_sent;
            return blocks() >= 11 + 30;
        });
        EXPECT_TRUE(dialogs->boxes.empty());
        EXPECT_FALSE(w1);
        EXPECT_EQ(w.ui.rg_source->ItemIndex(), 0);
        // The front panel the synthetic flow reports: a 2 MHz Doppler probe, burst 2 µs,
        // 2 MHz, 26 µs deep, 5 µs wide, gain 45, PW, 10 kHz, timing green.
        EXPECT_EQ(w.ui.sv_probe1->l1_text(), QStringLiteral("Doppler 2 MHz"));
        EXPECT_EQ(w.ui.sv_Probe2->l1_text(), QStringLiteral("No probe"));
        EXPECT_EQ(w.ui.rg_burstlength->ItemIndex(), 1);
        EXPECT_EQ(w.ui.rg_freq->ItemIndex(), 1);
        EXPECT_EQ(w.ui.ev_penetration->value(), 26);
        EXPECT_EQ(w.ui.rg_Samplewide->ItemIndex(), 1);
        EXPECT_EQ(w.ui.combo_gain->currentIndex(), 3);
        EXPECT_EQ(w.ui.rg_transmode->ItemIndex(), 0);
        EXPECT_EQ(w.ui.rg_lowpass->ItemIndex(), 3);
        EXPECT_EQ(w.ui.rg_LED->ItemIndex(), 0);
        expect_board_blocks_recorded(vrxdata->channel[0].fraw->fileName(), sent);
    });
}

TEST_F(MainWindowBoardTest, AnExceptionInAPassKeepsEveryCompleteBlock)
{
    start([&](Tf_main &w) {
        w.ui.rg_source->setItemIndex(0);
        w.ui.b_rawsave->set_Down(true);
        std::uint64_t sent = 0;
        vrxdata->header_table = [&, headers = 0](const o_channel &) mutable {
            sent = board().counters().blocks_sent;
            if (++headers == 25)
                throw std::runtime_error("broken block");
        };
        QTest::mouseClick(w.ui.b_start, Qt::LeftButton);
        ASSERT_EQ(dialogs->boxes.size(), 1u);
        EXPECT_FALSE(w.ui.b_start->Down());
        EXPECT_FALSE(measuring);
        // The block whose header failed was already complete: it is recorded too.
        expect_board_blocks_recorded(vrxdata->channel[0].fraw->fileName(), sent);

        vrxdata->header_table = nullptr;
        run_until(w, [] { return blocks() >= 15; });
        EXPECT_GE(blocks(), 15u);
    });
}

// The message box of a failed run puts the diagram's channels back, as a user would before
// the next Start.
struct restoring_service : scripted_message_service
{
    Tfr_diaf *frame = nullptr;
    TModalResult message_box(const QString &caption, const QString &text, TMsgDlgType type,
                             unsigned buttons) override
    {
        frame->reset_it();
        return scripted_message_service::message_box(caption, text, type, buttons);
    }
};

// A pass that fails inside the display ends the run the way the Start button's handler ends
// it, and the recording keeps whole blocks, each as the board sent it.
TEST_F(MainWindowBoardTest, AFailingDisplayEndsTheRunAndKeepsTheRecording)
{
    start([&](Tf_main &w) {
        auto service = std::make_unique<restoring_service>();
        restoring_service *boxes = service.get();
        service->frame = w.ui.fr_dia1;
        omessage_tool::set_dialogs(std::move(service));
        w.ui.rg_source->setItemIndex(0);
        w.ui.b_rawsave->set_Down(true);
        TSLScopeModel &d1 = w.ui.fr_dia1->Scope()->model();
        QTimer remove;
        QObject::connect(&remove, &QTimer::timeout, [&] {
            if (blocks() < 14)
                return;
            while (d1.channel_count() > 0)
                d1.delete_channel(0);
        });
        remove.start(1);
        QTest::mouseClick(w.ui.b_start, Qt::LeftButton);
        remove.stop();
        EXPECT_FALSE(w.ui.b_start->Down());
        EXPECT_EQ(w.ui.b_start->Caption(), QStringLiteral("Start"));
        EXPECT_FALSE(measuring);
        ASSERT_EQ(boxes->boxes.size(), 1u);
        EXPECT_TRUE(boxes->boxes[0].text.startsWith(QStringLiteral("Measurement ended: ")));

        ASSERT_TRUE(vrxdata->channel[0].fraw);
        const QString recording = vrxdata->channel[0].fraw->fileName();
        ASSERT_TRUE(QFileInfo::exists(recording)) << recording.toStdString();
        const qint64 recorded = (QFileInfo(recording).size() - 4) / datablock_size;
        EXPECT_GE(recorded, 14);
        expect_board_blocks_recorded(recording, std::uint64_t(recorded));

        ASSERT_EQ(d1.channel_count(), dia_count);
        channel_index = 3; // no such channel: an error, not a read past the table
        EXPECT_THROW(w.show_values(), std::out_of_range);
        channel_index = 0;
        run_until(w, [] { return blocks() >= 15; });
        EXPECT_GE(blocks(), 15u);
        EXPECT_EQ(boxes->boxes.size(), 1u);
    });
}

TEST_F(MainWindowBoardTest, AFullDiskIsToldInTheMessageLineWhileTheRunGoesOn)
{
    board().set_time_scale(1.0); // the board's own pace: a loaded machine loses no block
    start([&](Tf_main &w) {
        w.ui.rg_source->setItemIndex(0);
        w.ui.b_rawsave->set_Down(true);
        QString line;
        bool lost_while_shown = false;
        QString first;
        {
            const FileSizeLimit limit(4 + 20 * datablock_size + 1000); // room for 20 blocks
            run_until(w, [&] {
                if (w.ui.l_message->isVisible()) {
                    line = w.ui.l_message->text();
                    lost_while_shown = lost_while_shown || vrxdata->channel[0].lostblocks != 0;
                }
                return blocks() >= 20 + 30;
            });
            first = vrxdata->channel[0].fraw->fileName();
        }
        EXPECT_TRUE(dialogs->boxes.empty());
        EXPECT_TRUE(line.startsWith(QLatin1String("E3: Cannot write recording ")))
            << line.toStdString();
        EXPECT_TRUE(line.endsWith(": " + qt_error_string(EFBIG))) << line.toStdString();
        EXPECT_FALSE(lost_while_shown);
        EXPECT_EQ(vrxdata->channel[0].lostblocks, 0u);
        expect_board_blocks_recorded(first, 20);

        // Started again on the full disk: the size field fits, no block does.
        QString second;
        {
            const FileSizeLimit limit(1000);
            run_until(w, [&] { return blocks() >= 15; });
            second = vrxdata->channel[0].fraw->fileName();
        }
        EXPECT_NE(second, first);
        EXPECT_FALSE(QFileInfo::exists(second));
        const QStringList recordings =
            QDir(QFileInfo(first).path()).entryList({QStringLiteral("*.vrxraw")});
        EXPECT_EQ(recordings.size(), 2) << recordings.join(u' ').toStdString(); // and flowdemo
        EXPECT_TRUE(recordings.contains(QFileInfo(first).fileName()));
    });
}

} // namespace
