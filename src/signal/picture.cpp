/*
 * Turns a drawn picture and the settings stored in it into axis values, captions, cursor values
 * and the record that goes with a save. The view picks the conversion: X-Y and spectrum return
 * from inside the switch, while the time view leaves it for the code below. Until a picture is
 * valid, its rate, sample count and trigger offset come from the settings instead. take_readout
 * fills the read-out from the levels and sets the measured flag, which picture_taken_with checks
 * before it copies those values.
 */
#include "signal/picture.h"

#include "signal/acquisition.h"
#include "signal/geometry.h"
#include "signal/i18n.h"
#include "signal/taken_with.h"
#include "signal/trace_map.h"
#include "signal/xy_map.h"

namespace {

XYScale xy_scale(const ScopeSettings& s) {
  return XYScale{static_cast<float>(s.reference_volts), s.pixels_per_volt[kTraceC1],
                 s.pixels_per_volt[kTraceC2], s.position[kTraceC1], s.position[kTraceC2]};
}

// A picture not drawn yet reads as the settings would draw it.
double rate_of(const Picture& p) { return p.valid ? p.rate : p.settings.rate; }

}  // namespace

// The rate is checked only for the spectrum, whose axis is built from it; X-Y reads volts and
// needs none. The spectrum counts its columns from the left edge of the trace area, while the
// other two conversions get the screen column as it is.
std::optional<double> column_value(const Picture& p, int column) {
  const ScopeSettings& s = p.settings;
  switch (p.view) {
    case View::XY:
      return xy_column_volts(column, xy_scale(s), s.screen);
    case View::Spectrum: {
      const double rate = rate_of(p);
      if (rate <= 0) return std::nullopt;
      return column_frequency(spectrum_axis(s.spectrum, rate), column - s.screen.trace_left(),
                              s.screen.trace_columns());
    }
    case View::Time:
      break;
  }
  const int32_t count = p.valid ? p.count : s.samples_on_screen;
  // Before the first picture, a trigger mode with a level puts time 0 at its pre-trigger position,
  // and a mode without one puts it at the first sample.
  const int32_t offset = p.valid ? p.trigger_offset
                         : uses_level(s.trigger.mode)
                             ? pre_trigger_samples(s.samples_on_screen, s.trigger.position_percent)
                             : 0;
  return column_time(column, count, offset, rate_of(p), s.screen);
}

double row_value(const Picture& p, int trace, int row) {
  const ScopeSettings& s = p.settings;
  switch (p.view) {
    case View::XY:
      return xy_row_volts(row, xy_scale(s), s.screen);
    case View::Spectrum:
      return row_dbv(row, s.spectrum.top_dbv, s.screen);
    case View::Time:
      break;
  }
  const RowScale scale{static_cast<float>(s.reference_volts), s.pixels_per_volt[trace], s.position[trace]};
  return row_volts(row, scale, s.screen);
}

// The header's extern declaration gives this const array external linkage; without it the name
// would be local to this source file.
const char kEveryChannelOffText[] = N_("Every channel is off: the C1, C2 and Cf buttons switch them on.");

const char* trigger_state_text(TriggerState state, View view) {
  if (view != View::Time) return "";
  switch (state) {
    case TriggerState::waiting:
      return N_("Waiting for trigger");
    case TriggerState::free_running:
      return N_("Auto");
    case TriggerState::captured:
      return N_("Captured");
    case TriggerState::armed:
    case TriggerState::triggered:
      break;
  }
  return "";
}

CaptionTexts caption_texts(const Picture& p, const char* const prefix[kTraceCount]) {
  CaptionTexts c;
  if (p.view == View::Spectrum) {
    c.spectrum = true;
    const SpectrumCaption sc = spectrum_caption(p.settings.spectrum, rate_of(p));
    for (int i = 0; i < 4; ++i) c.spectrum_texts[i] = sc.texts[i];
    // The trace and time texts stay empty here, so a reader has to check the spectrum flag first.
    return c;
  }
  for (int t = 0; t < kTraceCount; ++t) c.trace[t] = prefix[t] + p.settings.volts_per_div[t];
  // An X-Y picture has no time axis: its caption says so where the time
  // base stands.
  c.time = p.view == View::XY ? view_name(View::XY) : "Zmn:" + p.settings.time_per_div;
  return c;
}

CursorValues picture_cursor_values(const Picture& p) {
  const ScopeSettings& s = p.settings;
  CursorValues v;
  v.mode = s.cursor_mode;
  v.level_trace = s.cursor_trace;
  v.spectrum = p.view == View::Spectrum;
  v.xy = p.view == View::XY;
  // With the cursors off, mode, trace and view flags are set but the time and level values keep
  // their defaults.
  if (v.mode == CursorMode::Off) return v;
  for (int i = 0; i < 2; ++i) {
    // Despite its name, this holds hertz for a spectrum and volts for X-Y.
    v.time[i] = column_value(p, s.cursors.column[i]);
    v.level[i] = row_value(p, s.cursor_trace, s.cursors.row[i]);
  }
  return v;
}

TakenWith picture_taken_with(const Picture& p, const std::string& created) {
  const ScopeSettings& s = p.settings;
  TakenWith taken;
  taken.created = created;
  taken.source = s.source;
  taken.sample_rate = rate_of(p);
  taken.view = p.view;
  taken.time_per_div = s.time_per_div;
  for (int t = 0; t < kTraceCount; ++t) taken.volts_per_div[t] = s.volts_per_div[t];
  // The function of the math trace as drawn counts; the setting stands in when no math trace was
  // drawn.
  taken.math_function = p.valid && p.on[kTraceMath] ? p.math_function : s.math_function;
  taken.reference_volts = s.reference_volts;
  taken.trigger = s.trigger;
  taken.captured_channels = s.captured_channels;
  taken.cursors = picture_cursor_values(p);
  if (p.valid && p.view == View::Time && p.acquire_choice != 0)
    taken.acquire = acquire_saved_text(acquire_choice(p.acquire_choice), p.acquire_pictures);
  taken.trust = p.trust;
  // Peak levels belong to the measured values, so they are dropped from the copy until those were
  // taken; the picture keeps its own.
  if (!p.measured)
    for (std::optional<double>& peak : taken.trust.peak_dbfs) peak.reset();
  for (int t = 0; t < kTraceCount; ++t) {
    taken.on[t] = p.valid && p.on[t];
    if (taken.on[t] && p.measured) taken.readout[t] = p.readout[t];
  }
  if (p.view == View::Spectrum) {
    taken.spectrum = s.spectrum;
    for (int t = 0; t < kTraceCount; ++t) taken.peak[t] = p.spectrum.peak[t];
  }
  return taken;
}

// Needs the levels filled in beforehand. They are in sample units, so with a reference of 2 V an
// RMS of 0.25 reads 0.5 V.
void take_readout(Picture& p, const std::optional<double> frequency_hz[kTraceCount]) {
  const double volts = p.settings.reference_volts;
  for (int t = 0; t < kTraceCount; ++t) {
    TraceReadout& r = p.readout[t];
    // Clears first, so a trace that is off or has no levels keeps no values from an earlier call.
    r = TraceReadout{};
    if (!p.on[t]) continue;
    if (const std::optional<Levels>& l = p.levels[t]) {
      r.peak_to_peak_volts = l->peak_to_peak() * volts;
      r.rms_volts = l->rms * volts;
      r.mean_volts = l->mean * volts;
    }
    // Set even without levels, as the frequency comes from the caller.
    r.frequency_hz = frequency_hz[t];
  }
  p.measured = true;
}
