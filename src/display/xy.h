// The X-Y view's refresh: channel 1 against channel 2 over the screen's time
// span (the newest iOrnSayisi sample pairs behind the write index; no
// trigger), on the same background, in channel 1's colour, as points or
// lines after channel 1's choice (RBK1nokta / RBK1cizgi), with each
// channel's zero axis when "Draw zero axis." is on: channel 1's a column in
// its colour, channel 2's a row in its own. No zero markers, no math trace.
// The mapping is xy_map.h. The read-out measures C1 and C2 over the pairs.
//
// GTK main thread only.
#pragma once

#include "display/screen_view.h"

// The X-Y view (its pictures have no trigger: free-running). Without a
// second channel the driver shows the time view instead.
ScreenView& xy_view();
