/*
 * Builds the error-information dialog. The close button is docked at the bottom with a 10 px
 * margin and the memo fills the rest. The dialog is 430 by 287, centred on the available screen
 * area. Construction also sets the shared message texts. Each showing refills the memo with the
 * fixed help text, so the dialog opens with the full text every time.
 */
#include "uf_errorinfo.h"

#include "dock_layout.h"
#include "owner_list.h"
#include "u_messages.h"

#include <QGuiApplication>
#include <QScreen>

Tf_errorinfo::Tf_errorinfo(QWidget *parent) : QDialog(parent)
{
    ui.setupUi(this);
    dock(ui.b_close, alBottom, QMargins(10, 10, 10, 10));
    dock(ui.Memo1, alClient);
    record_owned_components(this);
    ui.b_close->OnClick = [this](QObject *) { close(); };
    // Called directly rather than through an OnCreate hook, so the texts and size are set once the
    // constructor returns.
    FormCreate();
}

void Tf_errorinfo::FormCreate()
{
    set_message_texts();
    resize(430, 287);
    // Falls back to the primary screen when the dialog has no screen yet; the offset of
    // rect().center() after the resize places the 430 by 287 frame's centre on the area's centre.
    const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    move(s->availableGeometry().center() - rect().center());
}

void Tf_errorinfo::showEvent(QShowEvent *event)
{
    // The text is filled before the base class handles the show, so the dialog never appears with
    // stale content.
    FormShow();
    QDialog::showEvent(event);
}

void Tf_errorinfo::FormShow()
{
    QStringList lines;
    // One string per line, with empty strings as blank lines between entries. The char16_t
    // literals keep the µ sign independent of how the source is encoded.
    for (const char16_t *line : {
             u"Detailed warning and error information",
             u"",
             u"",
             u"W1: Data Simulation:",
             u"Warning: Data come from simulation, NOT from devices. Any change in the settings "
             u"parameter have no effect to the shown data, only the evaluation can be effected",
             u"",
             u"W2: Low Signal Intensity or Fmax treshhold is too high",
             u"Warning: Signal Intensity is quite low, maybe increase of GAIN can help",
             u"or the the Fmax treshhold setting is too high (see PARAMS -> FFT)",
             u"",
             u"W3: Blocks not shown: unknown timing state or PW/CW mode",
             u"Warning: The blocks come, but their header gives a timing state (LED) other than "
             u"0, 1 and 2, or a mode other than PW and CW, so no diagram or value is updated. "
             u"The device, or the recording replayed, sends what this program does not know; a "
             u"recording may hold no measurement at all.",
             u"",
             u"E1: PW timing settings wrong (see also LED)",
             u"Error: burst length + 2µs  > Penetration depth",
             u"",
             u"E2: PW timing settings wrong (see also LED)",
             u"Error: Penetration depth + sample width > 48 µs",
             u"",
             u"E3: Cannot write recording (raw save)",
             u"Error: The raw recording cannot take further blocks, for the reason shown (the "
             u"disk is full, the file too large, the folder not writable). The blocks recorded "
             u"so far are kept; the measurement goes on without recording.",
             u"",
             u"E4: No data from device",
             u"Error: No block has come from the device for a second: it was unplugged, lost "
             u"its power or stopped sending. Check the USB cable, then press Stop and Start. The "
             u"blocks received so far are kept; the message goes when blocks come again.",
         })
        lines << QString::fromUtf16(line);
    ui.Memo1->setPlainText(lines.join(u'\n')); // replaces what the window showed before
}
