#pragma once

// The windows are laid out for Tahoma at 8 points of the 96-dpi screen they were drawn on, 11
// pixels (fonts_in_pixels). Wine's font package carries it, in a folder fontconfig does not
// list: its files are registered with the application when they are there and no Tahoma is
// installed; without them the platform's substitute stands in. That font is then the
// application's in place of the desktop's default font: widgets made before they have a parent
// (the pages of a page control) are sized in it, drawings that take the application's font
// (the diagrams' scales) use it, and Qt's own dialogs match the windows.
void use_window_fonts();
