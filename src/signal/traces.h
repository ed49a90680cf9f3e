// The three traces of the screen, numbered as every table of them is: C1 and
// C2 (the two input channels) and Cf (the math channel). What each trace is
// bound to in the window (its ring, colour, controls) is the channel table,
// core/channel_table.h. Pure: any thread.
#pragma once

#include "signal/i18n.h"

enum { kTraceC1 = 0, kTraceC2 = 1, kTraceMath = 2, kTraceCount = 3 };

// "C1", "C2", "Cf": the trace's name on its channel block (a catalogue key,
// the same in every language), in the read-out, the saved samples and the
// picture's texts.
constexpr const char* kTraceNames[kTraceCount] = {N_("C1"), N_("C2"), N_("Cf")};
