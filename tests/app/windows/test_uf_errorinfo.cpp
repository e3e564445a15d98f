/*
 * Tests the error-info dialog. Constructing Tf_errorinfo resets the global messages table, fills
 * in the texts of the warnings and errors, and sizes and centres the window. Each exec shows a
 * fixed, read-only help text. A zero-delay timer reads that text while the dialog is up and modal,
 * then presses Close to end exec.
 */
#include "uf_errorinfo.h"

#include "uf_def.h"
#include "window_test.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

using ErrorInfo = WindowTest;

TEST_F(ErrorInfo, CreationFillsTheMessageTable)
{
    // Every entry is first marked on and given the text "stale", so the checks show that the
    // constructor resets all twenty entries rather than finding them empty.
    for (messag &m : messages)
        m = {true, "stale"};
    Tf_errorinfo w;
    for (int i = 0; i < 20; ++i) {
        EXPECT_FALSE(messages[i].an) << i;
        // Only indices 0 to 2 and 9 to 12 carry a text. Every other index must be left empty.
        if (i != 0 && i != 1 && i != 2 && i != 9 && i != 10 && i != 11 && i != 12) {
            EXPECT_TRUE(messages[i].txt.isEmpty()) << i;
        }
    }
    EXPECT_EQ(messages[0].txt, "W1: Data Simulation");
    EXPECT_EQ(messages[1].txt, "W2: Low Signal Intensity or too high Fmax treshhold");
    EXPECT_EQ(messages[2].txt, "W3: Blocks not shown: unknown timing state or PW/CW mode");
    EXPECT_EQ(messages[9].txt, "E1: PW timing settings wrong (see LED)");
    EXPECT_EQ(messages[10].txt, "E2: PW timing settings wrong (see LED)");
    EXPECT_EQ(messages[11].txt, "E3: Cannot write recording");
    EXPECT_EQ(messages[12].txt, "E4: No data from device");
    EXPECT_EQ(w.windowTitle(), "Error info");
    EXPECT_EQ(w.size(), QSize(430, 287));
    // The window must be centred on the available area of its own screen.
    EXPECT_EQ(w.geometry().center(), w.screen()->availableGeometry().center());
}

TEST_F(ErrorInfo, EachShowGivesTheHelpTextOnce)
{
    const QStringList expected = {
        "Detailed warning and error information",
        "",
        "",
        "W1: Data Simulation:",
        "Warning: Data come from simulation, NOT from devices. Any change in the settings "
        "parameter have no effect to the shown data, only the evaluation can be effected",
        "",
        "W2: Low Signal Intensity or Fmax treshhold is too high",
        "Warning: Signal Intensity is quite low, maybe increase of GAIN can help",
        "or the the Fmax treshhold setting is too high (see PARAMS -> FFT)",
        "",
        "W3: Blocks not shown: unknown timing state or PW/CW mode",
        "Warning: The blocks come, but their header gives a timing state (LED) other than 0, 1 "
        "and 2, or a mode other than PW and CW, so no diagram or value is updated. The device, or "
        "the recording replayed, sends what this program does not know; a recording may hold no "
        "measurement at all.",
        "",
        "E1: PW timing settings wrong (see also LED)",
        QString::fromUtf8("Error: burst length + 2\u00b5s  > Penetration depth"),
        "",
        "E2: PW timing settings wrong (see also LED)",
        QString::fromUtf8("Error: Penetration depth + sample width > 48 \u00b5s"),
        "",
        "E3: Cannot write recording (raw save)",
        "Error: The raw recording cannot take further blocks, for the reason shown (the disk is "
        "full, the file too large, the folder not writable). The blocks recorded so far are kept; "
        "the measurement goes on without recording.",
        "",
        "E4: No data from device",
        "Error: No block has come from the device for a second: it was unplugged, lost its power "
        "or stopped sending. Check the USB cable, then press Stop and Start. The blocks received "
        "so far are kept; the message goes when blocks come again.",
    };
    Tf_errorinfo w;
    EXPECT_NE(w.ui.Memo1->toPlainText(), expected.join('\n')); // the layout's text until shown
    EXPECT_TRUE(w.ui.Memo1->isReadOnly());
    // The dialog is shown twice. The second round must also give the text exactly once, so a show
    // that appended the text again would fail there.
    for (int show = 0; show < 2; ++show) {
        QStringList seen;
        bool was_modal = false;
        // The zero-delay timer fires inside exec's event loop. So it sees the dialog visible and
        // modal, and its click on Close is what lets exec return.
        QTimer::singleShot(0, &w, [&] {
            was_modal = w.isModal() && w.isVisible();
            seen = w.ui.Memo1->toPlainText().split('\n');
            // The picture is saved only in the second round, after the text has been put in once
            // already.
            if (show == 1)
                save_grab(w, "error_info.png");
            QTest::mouseClick(w.ui.b_close, Qt::LeftButton);
        });
        w.exec();
        EXPECT_TRUE(was_modal);
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(seen, expected) << show;
    }
}
