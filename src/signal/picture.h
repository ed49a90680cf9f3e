// What a frame is: one picture on the screen, everything it was drawn with,
// where its samples lie in the rings, its trigger state, what was measured
// of it and how its columns and rows read. The refresh tick makes one per
// picture it draws (display/refresh.h); the read-out, the cursors and a save
// read only the last one, so that what they show and write describes the
// picture on the screen and not the controls or a later tick.
//
// Plain values: no GTK, no pointers into the program's state except the
// spectrum's bins (owned by the spectrum view, valid while it keeps them).
// Add a field where a picture grows a property; every function here is pure.
// Any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "signal/cursors.h"
#include "signal/frequency_analysis.h"
#include "signal/frequency_picture.h"
#include "signal/geometry.h"
#include "signal/input_quality.h"
#include "signal/math_function.h"
#include "signal/measure.h"
#include "signal/traces.h"
#include "signal/trigger.h"
#include "signal/view.h"

// Every setting a picture is drawn with, taken once per tick: the controls'
// signals keep one such value current, and the tick copies it. Texts as the
// controls show them; numbers as the drawing uses them.
struct ScopeSettings {
  View view = View::Time;
  std::string time_per_div;                        // CBZolcek
  std::string volts_per_div[kTraceCount];          // CBK1olcek, CBK2olcek, CBKFolcek
  double reference_volts = 0;                      // ksayiV
  int32_t samples_on_screen = 0;                   // iOrnSayisi
  float samples_per_pixel = 0;                     // fSampleNumDivPix
  float pixels_per_sample = 0;                     // fPixDivSampleNum
  float pixels_per_volt[kTraceCount] = {0, 0, 0};  // ksayiD1, ksayiD2, ksayiDf
  int16_t position[kTraceCount] = {0, 0, 0};       // k1ypoz, k2ypoz, kfypoz
  bool on[kTraceCount] = {false, false, false};    // TBK1ac, TBK2ac, TBK3ac
  bool points[kTraceCount] = {false, false, false};
  bool lines[kTraceCount] = {false, false, false};
  bool zero_markers = false;                              // CHBsifirisareti
  bool zero_axes = false;                                 // CHBsifirekseni
  MathFunction math_function = MathFunction::c1_plus_c2;  // GetFuncNo
  TriggerSettings trigger;                                // the Trigger frame
  SpectrumSettings spectrum;                              // frameSpectrum
  CursorMode cursor_mode = CursorMode::Off;
  CursorPositions cursors;
  int cursor_trace = 0;           // the trace the level cursors read
  std::string source;             // the selected device's name
  double rate = 0;                // dSampleRate
  ScreenGeometry screen;          // the screen's size (View menu, "Screen size")
  bool scales_on_screen = false;  // View menu, "Scales on screen"
  int captured_channels = 2;      // the selected device's input channels, 1 or 2
};

// The trigger's state as a picture stands, in one enum for the screen, the
// read-out's label and the saved files.
enum class TriggerState {
  armed,         // capture started, no picture yet
  waiting,       // nothing has triggered for a while: the screen keeps its last picture
  triggered,     // a triggered picture
  free_running,  // Auto without a trigger, or a view that needs none (X-Y, spectrum)
  captured,      // Single's picture, which stays until the next Start
};

// Where a picture's samples lie in the rings.
struct RingWindow {
  int32_t start = 0;           // ring index of the first sample
  int32_t count = 0;           // samples of each trace
  int32_t trigger_offset = 0;  // samples before the trigger point (time 0)
  int32_t write_index = 0;     // the write index the drawing tick loaded
  uint64_t frames = 0;         // the frame count loaded with it
  uint64_t clears = 0;         // rings_cleared when it was drawn
};

struct Picture {
  bool valid = false;  // false until the first picture
  View view = View::Time;
  TriggerState state = TriggerState::armed;
  ScopeSettings settings;                                 // as the tick that drew it found them
  double rate = 0;                                        // samples per second it was drawn at
  bool on[kTraceCount] = {false, false, false};           // traces drawn
  MathFunction math_function = MathFunction::c1_plus_c2;  // of the math trace drawn

  // Where its samples lie (the flat names are the ones the saving code reads).
  int32_t start = 0;
  int32_t count = 0;
  int32_t trigger_offset = 0;
  // Modes with a level: time 0 is the level's crossing, this fraction of a
  // sample before the trigger point's sample (the picture is drawn shifted
  // by it, and its samples file counts time from it).
  float crossing_before = 0;
  int32_t write_index = 0;
  uint64_t frames = 0;
  uint64_t clears = 0;

  // The samples, copied out once when a save or the end of capture asks.
  bool copied = false;                    // trace holds the picture's samples
  bool lost = false;                      // overwritten or cleared before they were copied
  std::vector<float> trace[kTraceCount];  // count samples of each trace that was on

  // Measured of this picture: levels of its own samples (mean and RMS over
  // the whole periods of its frequency where that is known), frequency
  // behind its write index, in volts (measured false until they were taken).
  bool measured = false;
  std::optional<Levels> levels[kTraceCount];
  TraceReadout readout[kTraceCount];

  // The acquisition mode it was made in (an entry of kAcquireChoices,
  // signal/acquisition.h; 0: Normal) and the pictures that holds. An
  // average's samples are its own: `trace` holds them, copied.
  int acquire_choice = 0;
  int acquire_pictures = 0;

  // A spectrum picture's spectra and peaks (view Spectrum).
  SpectrumPicture spectrum;

  // While looking back through a stopped capture: which picture of the
  // history this is ("-12 of 64, 14:03:21.480"), for the read-out; its start
  // and count are the span shown, its trigger point may lie off the screen.
  // Empty otherwise.
  std::string looking_back;

  // Whether its input can be trusted: clipping and gaps of its own samples,
  // resampling and overflows when it was taken, peak levels measured with
  // its values.
  PictureTrust trust;

  RingWindow window() const { return {start, count, trigger_offset, write_index, frames, clears}; }
};

// ---- axes ----
// What a column of the trace area reads: seconds from the trigger point
// (time view), Hz (spectrum), channel 1 volts (X-Y); nullopt where it has no
// value (no rate yet).
std::optional<double> column_value(const Picture& picture, int column);
// What a row reads on `trace`: volts (time view), dBV (spectrum), channel 2
// volts (X-Y, any trace).
double row_value(const Picture& picture, int trace, int row);

// ---- texts ----
// The read-out's trigger label for a state, untranslated: "" (armed,
// triggered), "Waiting for trigger", "Auto", "Captured". X-Y and the
// spectrum are free-running and say nothing.
const char* trigger_state_text(TriggerState state, View view);
// What the label says instead while capture runs with every channel off (the
// screen stays empty): which buttons switch them on. Untranslated.
extern const char kEveryChannelOffText[];

// What the caption strip of a saved picture says. A time or X-Y picture: each
// trace's scale after its prefix ("K1:1 V", "K2:", "Kf:") and the time base
// ("Zmn:1 ms") or, for X-Y, "X-Y"; a spectrum picture: its four scale texts
// (spectrum_caption) in `spectrum`.
struct CaptionTexts {
  bool spectrum = false;
  std::string trace[kTraceCount];
  std::string time;
  std::string spectrum_texts[4];
};
// `prefix[t]` is each trace's caption prefix (channel table).
CaptionTexts caption_texts(const Picture& picture, const char* const prefix[kTraceCount]);

// What the cursors read over the picture, where the settings put them.
CursorValues picture_cursor_values(const Picture& picture);

// How the picture was taken, for the PNG chunks and the CSV header
// (taken_with.h): `created` is the save's time text.
struct TakenWith;
TakenWith picture_taken_with(const Picture& picture, const std::string& created);

// ---- measuring ----
// The read-out's values of the picture from its levels (sample units, times
// its reference voltage) and each trace's frequency; marks it measured.
void take_readout(Picture& picture, const std::optional<double> frequency_hz[kTraceCount]);
