// The channel table: what each of the three traces (C1, C2, Cf; numbered as
// in signal/traces.h) is bound to in the scope state and in the main window.
// The refresh, the read-out, the export, the channel handlers and window
// construction all find a trace's ring, colour, scale, position and controls
// here, so a trace is described once.
//
// The pointers name scope state (core/state.h) and the names name widgets on
// MainWin: GTK main thread only.
#pragma once

#include <gtk/gtk.h>

#include <cstdint>

#include "signal/ring_cell.h"
#include "signal/traces.h"

// The read-out row of a trace (display/readout.h).
struct ReadoutLabels {
  const char* name;  // shows the trace's name, in its colour
  const char* frequency;
  const char* peak_to_peak;
  const char* rms;
  const char* mean;
  const char* peak;  // its input's peak level in dBFS, or "CLIP" while it clipped
};

struct Channel {
  const char* name;             // "C1", "C2", "Cf"
  RingCell** ring;              // its ring: &pfInput1, &pfInput2; null for Cf, made from both
  GdkGC** gc;                   // its colour, as the context's foreground: &gck1, &gck2, &gckf
  const char* colour_button;    // CLRBk1, CLRBk2, CLRBkf
  const char* scale_combo;      // volts per division: CBK1olcek, CBK2olcek, CBKFolcek
  float* pixels_per_volt;       // what the combo sets: &ksayiD1, &ksayiD2, &ksayiDf
  const char* position_slider;  // HSK1ypoz, HSK2ypoz, HSKFypoz
  int16_t* position;            // what the slider sets: &k1ypoz, &k2ypoz, &kfypoz
  const char* on_toggle;        // the trace is drawn while it is down: TBK1ac, TBK2ac, TBK3ac
  const char* on_image;         // shown on the toggle while it is down: IK1bagli, IK2bagli, IKFbagli
  const char* off_image;        // and while it is up: IK1baglidegil, ...
  const char* points_radio;     // points mode: RBK1nokta, RBK2nokta, RBKfnokta
  const char* lines_radio;      // lines mode: RBK1cizgi, RBK2cizgi, RBKfcizgi
  const char* caption;          // before its scale in a saved picture's caption: "K1:", "K2:", "Kf:"
  ReadoutLabels readout;        // LK1ad ..., LK2ad ..., LKFad ...
};

// Indexed by kTraceC1, kTraceC2, kTraceMath.
extern const Channel kChannels[kTraceCount];
