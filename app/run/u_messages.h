#pragma once

// Fills the warning and error table `messages` (uf_def.h): every entry switched off and
// emptied, then the texts of W1, W2, E1 and E2 set. The error-information window calls it when
// it is created; tools and tests without that window get the same texts through the
// measurement set-up.
void set_message_texts();
