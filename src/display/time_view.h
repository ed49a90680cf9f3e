// The time view: each tick looks for the most recent trigger point of the
// trigger channel (trigger.h: a zero crossing, or the level in the modes that
// have one) that still has a full screen of captured samples around it, and
// its picture shows from there: zero markers, zero axes, the traces C1, C2
// and math, in the modes with a level the trigger point and level markers.
// Without a trigger there is no new picture, except that Auto then shows the
// newest samples untriggered once nothing has triggered for a while; Single
// keeps its first triggered picture (its state "captured": the driver stops
// the capture) until Start arms it again. A picture that is the one the
// screen shows already (the same window of samples, every setting it is
// drawn from the same) is not painted again.
//
// GTK main thread only.
#pragma once

#include "display/screen_view.h"

ScreenView& time_view();
