#pragma once

class QWidget;

// The layouts give their fonts in points of the 96-dpi screen they were drawn on, and mean that
// many pixels: every font set on root or a widget inside it becomes the pixel size it had
// there (8 points: 11 pixels), so that texts keep the size their boxes were made for.
void fonts_in_pixels(QWidget *root);
