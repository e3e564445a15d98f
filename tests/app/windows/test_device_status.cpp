// The board's front-panel bytes of a block header as the status panel shows them, and the
// panel itself fed from the header of the current block.
#include "device_status.h"
#include "main_window_fixture.h"

namespace {

// One table row: the header byte to set, its value, a pointer to the DeviceStatus field that byte
// decodes into, and the item index expected there (-1 for none).
struct Byte
{
    std::size_t index;
    std::uint8_t value;
    int DeviceStatus::*field;
    int expected;
};

TEST(DeviceStatusDecoder, EachByteSelectsItsItemOrNone)
{
    // Each byte maps only its listed values to items; any other value gives -1, e.g. byte 31 = 50
    // gives gain -1 while 15 and 85 give 0 and 7. Byte 29 is passed through as a number: 17 gives
    // 17.
    const Byte table[] = {
        {27, 1, &DeviceStatus::burstlength, 0},   {27, 8, &DeviceStatus::burstlength, 3},
        {27, 3, &DeviceStatus::burstlength, -1},  {28, 2, &DeviceStatus::freq, 1},
        {28, 4, &DeviceStatus::freq, 2},          {28, 0, &DeviceStatus::freq, -1},
        {29, 17, &DeviceStatus::penetration, 17}, {30, 5, &DeviceStatus::samplewide, 1},
        {30, 30, &DeviceStatus::samplewide, 3},   {30, 2, &DeviceStatus::samplewide, -1},
        {31, 15, &DeviceStatus::gain, 0},         {31, 85, &DeviceStatus::gain, 7},
        {31, 50, &DeviceStatus::gain, -1},        {32, 0, &DeviceStatus::transmode, 0},
        {32, 1, &DeviceStatus::transmode, 1},     {32, 2, &DeviceStatus::transmode, -1},
        {33, 149, &DeviceStatus::lowpass, 0},     {33, 74, &DeviceStatus::lowpass, 1},
        {33, 49, &DeviceStatus::lowpass, 2},      {33, 36, &DeviceStatus::lowpass, 3},
        {33, 50, &DeviceStatus::lowpass, -1},     {34, 0, &DeviceStatus::led, 0},
        {34, 2, &DeviceStatus::led, 2},           {34, 3, &DeviceStatus::led, -1},
    };
    for (const Byte &b : table) {
        SCOPED_TRACE(testing::Message() << "byte " << b.index << " = " << int(b.value));
        // All other header bytes stay zero, so each row tests one byte alone.
        BlockHeader header{};
        header[b.index] = b.value;
        // The pointer-to-member picks the field this row checks out of the decoded status.
        EXPECT_EQ(decode_device_status(header).*b.field, b.expected);
    }
}

TEST(DeviceStatusDecoder, ProbeTexts)
{
    // A high bit with a frequency reads as Doppler; 0x80 with no frequency and 0x03 with two
    // frequencies are undefined.
    const std::pair<std::uint8_t, const char *> table[] = {
        {0x00, "No probe"},
        {0x01, "1 MHz"},
        {0x02, "2 MHz"},
        {0x04, "4 MHz"},
        {0x08, "8 MHz"},
        {0x81, "Doppler 1 MHz"},
        {0x82, "Doppler 2 MHz"},
        {0x84, "Doppler 4 MHz"},
        {0x88, "Doppler 8 MHz"},
        {0xFF, "Unknown probe"},
        {0x03, "Undefined status byte"},
        {0x80, "Undefined status byte"},
    };
    for (const auto &[code, text] : table) {
        BlockHeader header{};
        // Bytes 4 and 5 get the same code, so both probe texts are checked against one table.
        header[4] = code;
        header[5] = code;
        const DeviceStatus s = decode_device_status(header);
        EXPECT_EQ(s.probe1, QString::fromLatin1(text)) << int(code);
        EXPECT_EQ(s.probe2, QString::fromLatin1(text)) << int(code);
    }
}

TEST_F(MainWindowTest, StatusPanelShowsTheHeaderAndHidesTheSampleVolumeInCw)
{
    start([](Tf_main &w) {
        // The status panel is expanded so that the sample-volume panel's height can be compared
        // below.
        w.ui.cp_navir->set_Collapsed(false);
        w.show_it();
        BlockHeader &header = vrxdata->channel[channel_index].header;
        header.fill(0);
        header[4] = 0x84;
        // Byte 5 = 3 matches the 0x03 row of the probe table and reads as "Undefined status byte".
        header[5] = 3;
        // Byte 27 = 4 is expected to select item 2 of the burst-length group.
        header[27] = 4;
        header[29] = 12;
        header[31] = 45;
        // Byte 33 = 50 is not a lowpass value, so no lowpass item is selected.
        header[33] = 50;
        header[34] = 1;
        w.show_device_status();
        EXPECT_EQ(w.ui.sv_probe1->l1_text(), QStringLiteral("Doppler 4 MHz"));
        EXPECT_EQ(w.ui.sv_Probe2->l1_text(), QStringLiteral("Undefined status byte"));
        EXPECT_EQ(w.ui.rg_burstlength->ItemIndex(), 2);
        EXPECT_EQ(w.ui.ev_penetration->value(), 12);
        EXPECT_EQ(w.ui.combo_gain->currentIndex(), 3);
        EXPECT_EQ(w.ui.rg_lowpass->ItemIndex(), -1);
        EXPECT_EQ(w.rg_LED(), 1);
        EXPECT_EQ(w.rg_transmode(), 0);
        const int pw_height = w.ui.cp_samplevolume->height();
        EXPECT_GT(pw_height, 0);

        // Transmission mode 1 collapses the sample-volume panel to zero height; mode 0 restores
        // it.
        header[32] = 1; // CW
        w.show_device_status();
        EXPECT_EQ(w.ui.cp_samplevolume->height(), 0);
        header[32] = 0;
        w.show_device_status();
        EXPECT_GT(w.ui.cp_samplevolume->height(), 0);

        // An unchanged header repaints nothing.
        QCoreApplication::processEvents();
        // The processEvents above flushes the repaints already queued, so this count includes only
        // what the last show_device_status triggers.
        int paints = 0;
        struct counter : QObject
        {
            int *n;
            bool eventFilter(QObject *, QEvent *e) override
            {
                if (e->type() == QEvent::Paint || e->type() == QEvent::UpdateRequest)
                    ++*n;
                // Returning false lets every event through; the filter only counts.
                return false;
            }
        } filter;
        filter.n = &paints;
        // The filter watches every child widget of the status panel.
        for (QWidget *c : w.ui.cp_navir->findChildren<QWidget *>())
            c->installEventFilter(&filter);
        w.show_device_status();
        QCoreApplication::processEvents();
        EXPECT_EQ(paints, 0);
    });
}

} // namespace
