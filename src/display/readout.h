// The read-out under the screen: for each trace that is on (C1, C2, Cf), in
// its trace colour, the frequency, peak-to-peak, RMS and mean in volts (a
// sample of 1.0 stands for ksayiV volts), and in Ltetik the trigger's state:
// "Waiting for trigger" while capture runs and nothing has triggered for half
// a second, "Auto" while Auto shows the signal untriggered, "Captured" while
// Single keeps its picture (until the next Start).
//
// The refresh tick drives it. After each picture it notes where the
// picture's samples lie (the window from the trigger point on, iOrnSayisi of
// each trace drawn), which is what a save writes beside the picture; at most
// four times a second it takes their levels straight from the ring cells and
// shows those levels and the frequency over the newest samples behind the
// write index the tick loaded (measure.h). The samples are copied out only
// when a save asks for them.
// Nothing here runs on the audio thread. When capture stops, the last values
// stay.
//
// In the spectrum view the same rows show each trace's highest peak: its
// frequency under "Frequency" and its level in dBV under "Level" (the
// header of the peak-to-peak column), "—" for a trace with no peak; the RMS
// and mean columns stay empty. Back in the time view the rows show the time
// view's last values again until its next measurement.
//
// Labels, found by name on MainWin: LK1ad, LK1frekans, LK1tt, LK1rms, LK1ort
// (and the same for K2 and KF), Ltetik, and the headers label120..label123.
//
// GTK main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "signal/frequency_analysis.h"
#include "signal/measure.h"
#include "signal/picture_samples.h"

// The settings as the controls show them now (what a tick notes with its
// picture).
PictureSettings settings_now();

// The samples of the last drawn picture. Copies the samples out of the rings
// first if no copy was made since the picture was drawn; `lost` tells when
// the capture had already overwritten them, when it overwrote them while they
// were being copied, or when Start cleared the rings since the picture.
const PictureSamples& last_picture_samples();
// Where the last drawn picture lies (rate, count, trigger offset), without
// copying its samples: its traces may be empty.
const PictureSamples& last_picture_placement();

// What the read-out shows now.
struct ReadoutValues {
  bool on[kTraceCount] = {false, false, false};
  TraceReadout trace[kTraceCount];
  bool waiting = false;  // "Waiting for trigger" is shown
};
const ReadoutValues& readout_values();

// Start-up, once MainWin exists: each read-out column as wide as the widest
// text it can show (again whenever the labels' font changes), so that the
// columns keep their places as the values change.
void keep_readout_columns_steady();

// What a picture is, for the trigger state label.
enum class PictureLabel {
  triggered,  // no label
  free_run,   // "Auto"
  captured,   // "Captured": Single's picture, measured at once
};

// ---- calls of the refresh ----
// Capture (re)started: the wait for a trigger starts over.
void readout_started();
// A picture was drawn from ring index `start` on, by the tick that found the
// capture at `at` (ring_position); `on` tells which traces it drew; its
// trigger point lies `trigger_offset` samples after `start`.
// The X-Y view hands its own view, its first pair as `start`, no offset.
void readout_picture(const RingPosition& at, int32_t start, const bool on[kTraceCount],
                     MathFunction math_function, int32_t trigger_offset = 0,
                     PictureLabel label = PictureLabel::triggered, View view = View::Time);
// A tick found no trigger.
void readout_no_picture();
// The refresh ended (capture stopped): the last picture's samples are copied
// out before a Start clears the rings.
void readout_stopped();

// ---- the spectrum view ----
// Shows the peaks of the traces that are `on`.
void readout_show_peaks(const bool on[kTraceCount], const std::optional<SpectrumPeak> peak[kTraceCount]);
// The time view's headers and its last values.
void readout_show_time_view();

// Keeps the picture as readout_picture does, measures it and shows the
// values now. readout_picture calls it when the read-out is due.
void measure_picture(const RingPosition& at, int32_t start, const bool on[kTraceCount],
                     MathFunction math_function, int32_t trigger_offset = 0, View view = View::Time);
