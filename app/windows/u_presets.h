#pragma once

#include <QString>

// A preset is a copy of what the main window and the start window keep in the settings file
// (their sections and those of the main window's frames), in an ini file of its own in "conf/".

// raus false reads the preset dat into both windows, true writes both windows into dat. True
// on success; the settings store works on the program's settings file again afterwards in any
// case. A preset is read only when it is a readable ini file of at most preset_size_limit
// bytes with a section of either window, and its bytes are never changed by reading it. A
// preset is written whole or not at all and replaces the file; the program's own settings file
// is no preset. A preset refused for reading gives the reason in *why, when given.
bool apply_preset(bool raus, const QString &dat, QString *why = nullptr);
// Asks for a preset in "conf/" and reads it; the outcome is shown in a message box.
void load_preset();
// Asks for a name in "conf/" and writes the preset there; the outcome is shown in a message box.
void save_preset();

// The file a preset chosen under the name `chosen` goes to: its last path component without
// control characters and without its final extension, then ".ini". Empty when no base name
// remains.
QString preset_file_name(const QString &chosen);

inline constexpr qint64 preset_size_limit = 1024 * 1024;
