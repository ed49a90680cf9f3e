// What a saved file says about how it was taken: the text chunks of a PNG
// picture and the samples file (CSV) written beside a picture.
//
// Pure: no GTK; the save handler reads the controls and the read-out and
// hands their values in. Numbers are written with a dot decimal whatever the
// user's locale, so any program reads them back. Any thread.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "signal/cursors.h"
#include "signal/frequency_picture.h"
#include "signal/input_quality.h"
#include "signal/math_function.h"
#include "signal/measure.h"
#include "signal/picture_samples.h"
#include "signal/traces.h"
#include "signal/trigger.h"
#include "signal/view.h"

struct TakenWith {
  std::string created;                                    // ISO 8601 with the UTC offset
  std::string source;                                     // the sound device's name
  double sample_rate = 0;                                 // samples per second
  std::string time_per_div;                               // as CBZolcek shows it
  std::string volts_per_div[kTraceCount];                 // as CBK1olcek, CBK2olcek, CBKFolcek show them
  MathFunction math_function = MathFunction::c1_plus_c2;  // as GetFuncNo
  double reference_volts = 0;                             // sbRefVolt
  TriggerSettings trigger;                                // mode, source, edge, level, position
  bool on[kTraceCount] = {false, false, false};           // traces the picture shows
  TraceReadout readout[kTraceCount];                      // what the read-out shows, in volts
  View view = View::Time;                                 // what the picture shows
  // The spectrum view's settings and each trace's peak (view Spectrum).
  SpectrumSettings spectrum;
  std::optional<SpectrumPeak> peak[kTraceCount];
  CursorValues cursors;  // what the cursors read, when they are on
  // Input channels the sound device captured: with one, channel 2 was never
  // captured, and no file says anything of it (its ring holds only zeros).
  int captured_channels = 2;
  std::string acquire;  // the time view's acquisition (acquire_saved_text); empty in Normal
  PictureTrust trust;   // clipping, peak levels, gaps and resampling of the picture
  // The measurements table's rows while its window is open
  // (measurement_pairs, signal/measurement_table.h); none otherwise.
  std::vector<std::pair<std::string, std::string>> measurements;
};

// How the picture was triggered: "Zero crossing C1 rising", or for the modes
// with a level also the level as the read-out writes volts and the
// position, as in "Normal C1 rising 250 mV at 10 %".
std::string trigger_text(const TriggerSettings& trigger);

// "Ondulo 1.0.0".
std::string software_name();

using TextPairs = std::vector<std::pair<std::string, std::string>>;

// Key and value of every text a saved picture carries, in this order:
// Software, Creation Time, Source, Ondulo:SampleRate ("192000"),
// Ondulo:View ("Time", "X-Y"), Ondulo:TimePerDiv, Ondulo:C1VoltsPerDiv, Ondulo:C2VoltsPerDiv,
// Ondulo:MathVoltsPerDiv, Ondulo:Math, Ondulo:ReferenceVolts ("3.00"),
// Ondulo:Trigger (trigger_text), Ondulo:Acquire ("Average 16 of 16"; only
// in a mode other than Normal), Ondulo:Channels ("C1,Cf": the traces on),
// then for each trace on (C1, C2, Math) each read-out value that it has
// (C2 and Ondulo:C2VoltsPerDiv left out, also from Ondulo:Channels, when
// only one channel was captured):
// Ondulo:<trace>Frequency, ...PeakToPeak, ...RMS, ...Mean, written as the
// read-out shows them ("1.000 kHz", "3.00 V", "≥ 6.00 V" for a bound of a
// clipped trace), then ...Clip ("CLIP") when it clipped and ...PeakDBFS
// ("-6.0 dBFS") when it has a peak level. After the traces come
// Ondulo:Resampled ("resampled from 48000") when the sound server resampled
// the stream, Ondulo:Gaps ("412 980": gaps_text, input_quality.h) when the
// picture spans lost frames and Ondulo:Overflows ("2") when the capture lost
// frames since Start.
//
// A spectrum picture (view Spectrum) carries no time-view scales and no
// trigger; after Ondulo:SampleRate come Ondulo:View ("Spectrum"),
// Ondulo:SpectrumPoints ("8192"), Ondulo:SpectrumWindow ("Hann"),
// Ondulo:SpectrumAxis ("Log 10 Hz-24 kHz"), Ondulo:SpectrumAveraging ("Off",
// "4", "16"), Ondulo:LevelPerDiv ("10 dB/Div"), Ondulo:SpectrumTopLevel
// ("+20 dBV"), Ondulo:Math, Ondulo:ReferenceVolts, Ondulo:Channels, then
// for each trace on its peak: Ondulo:<trace>PeakFrequency ("1.000 kHz") and
// Ondulo:<trace>PeakLevel ("+0.5 dBV"), or "—" for both when it has none,
// then Ondulo:Resampled, Ondulo:Gaps and Ondulo:Overflows as above.
//
// Either ends with the cursors' texts while cursors are on (cursor_pairs),
// then the measurements' (`measurements`).
//
// Every value is one line (one_line, signal/one_line.h).
TextPairs picture_texts(const TakenWith& taken);

// The samples file: one "# <key>: <value>" line per pair of picture_texts,
// the value quoted as a CSV field (csv_field) where it holds a comma or a
// double quote,
// a header row "time_s" plus "C1_V", "C2_V", "Cf_V" for the traces on (no
// C2 when only one channel was captured), and
// one row per sample: the time from the trigger point in seconds (negative
// before it; from the first sample of an untriggered picture), then each
// trace's sample times the reference voltage (an X-Y picture's samples are
// its C1 and C2 pairs). samples.trace[t] must hold
// samples.count values for every trace t that samples.on[t] names.
std::string samples_csv(const TakenWith& taken, const PictureSamples& samples);

// The samples file of a spectrum picture: the "# <key>: <value>" lines of
// picture_texts, a header row "frequency_Hz" plus "C1_dBV", "C2_dBV",
// "Cf_dBV" for the traces on, and one row per bin from 0 Hz to half the rate:
// its frequency and each trace's averaged level, never below
// kSpectrumFloorDbv ("-200.00" for a bin with no power at all).
std::string spectrum_csv(const TakenWith& taken, const SpectrumPicture& spectrum);

// The samples file's name beside a picture: "OND-001.png" gives
// "OND-001.csv"; a name without an extension gets ".csv" added.
std::string samples_file_name(const std::string& picture_name);
