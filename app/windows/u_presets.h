#pragma once

#include <QString>

// A preset is a copy of what the main window and the start window keep in the settings file,
// in a file of its own. raus false reads the preset dat into both windows, true writes both
// windows into dat. True on success; the settings store works on the program's settings file
// again afterwards in any case.
bool apply_preset(bool raus, const QString &dat);
