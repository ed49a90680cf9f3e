// The settings a tick draws with, as one value (ScopeSettings,
// signal/picture.h) that the controls' own signals keep current: every
// change shows at the next tick, and no tick looks a widget up. The numbers
// the controls' handlers keep in program-wide variables (scales, positions,
// time base, reference, rate) are taken from those as the value is read.
//
// The controls are followed from the first read on, and again for a new
// main window.
//
// GTK main thread only.
#pragma once

#include "signal/picture.h"

// The settings as the controls hold them now. The view and the cursors are
// the driver's to fill in.
const ScopeSettings& scope_settings();

// Reads every control again: for a handler that redraws at once, which may
// run before the value has heard of its own change.
void read_setting_controls();

// The spectrum's settings as its combo boxes hold them (part of the value).
SpectrumSettings spectrum_settings();
