#pragma once

// The windows are laid out for Qt's Fusion style and its light palette. Whatever style,
// platform theme or palette the desktop asks for, this makes them the application's own: Fusion,
// and the light palette with every colour role of every colour group set, so that no theme
// palette (widget-class palettes included) fills in a role, at start-up or at a later theme
// change. The Windows font families the forms name get the same stand-ins in every language
// (windows_families.h). Called once the QApplication exists, before any window is made.
void set_program_look();
