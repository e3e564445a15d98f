#pragma once

#include <QString>

class QApplication;

// Where the program keeps its single-instance lock; empty: the per-user runtime folder.
struct ProgramOptions
{
    QString instance_folder;
};

// Everything of the program after the QApplication: signals, the single-instance check, the
// tools, the main window and the event loop until the main window has closed. Returns the
// program's exit code: 0, or 1 when another instance runs.
int run_vevided(QApplication &app, const ProgramOptions &options = {});
