// Channel and trigger controls: the on/off toggles swap their indicator
// images, the position sliders set k1ypoz/k2ypoz/kfypoz, and the "<", "0",
// ">" buttons move a slider to a division line (the slider's adjustment
// clamps to -150..150 and runs the position handler only on a real change).
// The handlers (callbacks.h) run on the GTK main thread; the helpers below
// are pure.
#pragma once

#include <cstdint>

// The value the "<" (direction -1) or ">" (+1) button asks for from slider
// value v: (trunc(v / 30) + direction) * 30, before the adjustment clamps it.
double position_button_target(double v, int direction);

// A slider value as a position: truncated toward zero.
int16_t position_from_slider(double v);
