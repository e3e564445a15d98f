#pragma once

// The windows are laid out for Tahoma. Wine's font package carries it, in a folder fontconfig
// does not list: its files are registered with the application when they are there and no
// Tahoma is installed. Without them the windows take the platform's substitute.
void register_window_fonts();
