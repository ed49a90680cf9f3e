// The read-out under the screen: for each trace that is on (C1, C2, Cf), in
// its trace colour, the frequency, peak-to-peak, RMS and mean in volts (a
// sample of 1.0 stands for ksayiV volts), and in Ltetik the trigger's state:
// "Waiting for trigger" while capture runs and nothing has triggered for half
// a second, "Auto" while Auto shows the signal untriggered, "Captured" while
// Single keeps its picture (until the next Start).
//
// The frame driver drives it, and it reads only the last Picture
// (display/frame.h). At most four times a second, and at once for Single's
// picture, it has that picture measured (its levels straight from the ring
// cells, its frequency over the newest samples behind the write index its
// tick loaded, measure.h; the mean and RMS over the whole periods of that
// frequency the picture holds, measurements.h) and shows those values.
// When capture stops the
// picture that stays on the screen is measured and shown, so the rows
// describe it.
// Nothing here runs on the audio thread.
//
// In the spectrum view the same rows show each trace's highest peak: its
// frequency under "Frequency" and its level in dBV under "Level" (the
// header of the peak-to-peak column), "—" for a trace with no peak; the RMS
// and mean columns stay empty; the same four-a-second rule holds. Back in the time view the rows show the
// time view's last values again until its next measurement.
//
// Whether the input can be trusted shows with the values: a trace whose
// picture clipped has its name on the clip colour, and its peak-to-peak, RMS
// and mean carry "≥" or "≤" where they are bounds; Lgiris under the rows
// says "CLIP C1", "resampled from 48000" and counts the overflows since
// Start, and is shown only while it has something to say. With View "Input
// levels" on, the column under label124 gives each trace's peak level over
// the newest half second in dBFS, or "CLIP".
//
// Labels, found by name on MainWin: LK1ad, LK1frekans, LK1tt, LK1rms, LK1ort,
// LK1tepe (and the same for K2 and KF), Ltetik, Lgiris, and the headers
// label120..label124.
//
// GTK main thread only.
#pragma once

#include <gtk/gtk.h>

#include "signal/measure.h"
#include "signal/picture.h"

// What the read-out shows now.
struct ReadoutValues {
  bool on[kTraceCount] = {false, false, false};
  TraceReadout trace[kTraceCount];
  bool waiting = false;  // "Waiting for trigger" is shown
  // What the rows say about the input: bounds, CLIP, peak levels, and the
  // line under them (Lgiris).
  PictureTrust trust;
  MathFunction math_function = MathFunction::c1_plus_c2;
};
const ReadoutValues& readout_values();

// Start-up, once MainWin exists: each read-out column as wide as the widest
// text it can show (again whenever the labels' font changes), so that the
// columns keep their places as the values change.
void keep_readout_columns_steady();

// ---- calls of the frame driver ----
// Capture (re)started: the wait for a trigger starts over.
void readout_started();
// `picture` is the last picture now (kept): its trigger state in Ltetik, and
// its values when they are due.
void readout_show(const Picture& picture);
// A tick found no trigger.
void readout_no_picture();
// The refresh ended (capture stopped): the last picture's samples are copied
// out before a Start clears the rings, and the rows show its values.
void readout_stopped();
// A view was chosen: its headers; the next picture is measured at once.
void readout_view_chosen(View view);
// The next picture is measured at once (a spectrum setting changed).
void readout_measure_next();

// "toggled" of MInputLevels: the input column shown or not.
void on_MInputLevels_toggled(GtkCheckMenuItem* item, gpointer user_data);
