// The X-Y view's refresh: channel 1 against channel 2 over the screen's time
// span (the newest iOrnSayisi sample pairs behind the write index; no
// trigger), on the same background, in channel 1's colour, as points or
// lines after channel 1's choice (RBK1nokta / RBK1cizgi), with each
// channel's zero axis when "Draw zero axis." is on: channel 1's a column in
// its colour, channel 2's a row in its own. No zero markers, no math trace.
// The mapping is xy_map.h.
//
// GTK main thread only.
#pragma once

#include <cstdint>

#include "signal/ring_cell.h"

// Draws the X-Y picture of the sample pairs before the write index of `at`
// (where the tick found the capture) into Ipixmap, asks image1 to redraw and
// hands the picture to the read-out.
void draw_xy_picture(const RingPosition& at);
