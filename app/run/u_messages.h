#pragma once

// Numbers of l_mess (entry + 1) beyond W1, W2, E1 and E2.
inline constexpr int not_shown_message = 3;        // W3: headers the evaluation cannot show
inline constexpr int recording_error_message = 12; // E3; the run puts the reason into its text
inline constexpr int no_data_message = 13;         // E4: the board has sent nothing for a while

// Fills the warning and error table `messages` (uf_def.h): every entry switched off and
// emptied, then the texts of W1 to W3 and E1 to E4 set. The error-information window calls it when
// it is created; tools and tests without that window get the same texts through the
// measurement set-up.
void set_message_texts();
