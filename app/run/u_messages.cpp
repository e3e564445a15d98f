/*
 * Resets every entry of the table and writes each text at its l_mess number less one; the numbered
 * constants place W3, E3 and E4.
 */
#include "u_messages.h"

#include "uf_def.h"

void set_message_texts()
{
    for (messag &m : messages)
        m = messag{};
    messages[0].txt = QStringLiteral("W1: Data Simulation");
    messages[1].txt = QStringLiteral("W2: Low Signal Intensity or too high Fmax treshhold");
    messages[not_shown_message - 1].txt =
        QStringLiteral("W3: Blocks not shown: unknown timing state or PW/CW mode");
    // E1 and E2 sit at entries 9 and 10, switched by the loop as l_mess 10 and 11.
    messages[9].txt = QStringLiteral("E1: PW timing settings wrong (see LED)");
    messages[10].txt = QStringLiteral("E2: PW timing settings wrong (see LED)");
    messages[recording_error_message - 1].txt = QStringLiteral("E3: Cannot write recording");
    messages[no_data_message - 1].txt = QStringLiteral("E4: No data from device");
}
