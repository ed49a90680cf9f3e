// What is written over the screen's picture (signal/screen_marks.h says
// what and where): the scales of the time and X-Y views while View →
// "Scales on screen" is on, and the spectrum view's frequency and level
// marks always. Like the cursors they are drawn over the picture, never into
// Ipixmap: by the refresh's copy onto the window, by the screen's expose and
// by a save on its own copy. They describe the picture on the screen (the
// last Picture), or what the controls would draw before the first.
//
// GTK main thread only.
#pragma once

#include <gtk/gtk.h>

// True when the screen shows marks now (a save then draws them on its copy).
bool screen_marks_shown();

// Draws them onto `target`, whose point (x0, y0) is the screen pixmap's top
// left corner, inside `clip` (null: the whole screen).
void draw_screen_marks(GdkDrawable* target, int x0, int y0, const GdkRectangle* clip);
