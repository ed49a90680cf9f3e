// The screen's size and whether its scales are written on it: the two
// View-menu choices every view, the backgrounds, the cursors and a save
// draw with. Only the values live here (the bottom of the display layer);
// screen.h changes the size, which remakes the screen pixmap.
//
// GTK main thread only.
#pragma once

#include "signal/geometry.h"

// The screen as it is now: kStartScreen (300 x 300) at start-up.
const ScreenGeometry& screen_geometry();
void set_screen_geometry_value(const ScreenGeometry& g);

// View → "Scales on screen": off at start-up.
bool scales_on_screen();
void set_scales_on_screen_value(bool on);
