#include "display/readout.h"

#include <clocale>
#include <string>

#include "core/channel_table.h"
#include "core/state.h"
#include "display/widgets.h"
#include "signal/i18n.h"

namespace {

PictureSamples picture;
ReadoutValues values;
ReadoutClock schedule;

RingTrace ring_trace(int trace, MathFunction math_function) {
  if (const RingCell* const* ring = kChannels[trace].ring) return RingTrace{*ring, nullptr, std::nullopt};
  return RingTrace{pfInput1, pfInput2, math_function};
}

// Setting a label's text makes GTK lay out the window again, so an unchanged
// text is left alone.
void set_text(const char* name, const std::string& text) {
  GtkWidget* label = main_widget(name);
  if (!label) return;
  if (text != gtk_label_get_text(GTK_LABEL(label))) gtk_label_set_text(GTK_LABEL(label), text.c_str());
}

void set_colour(const char* name, const GdkColor& colour) {
  GtkWidget* label = main_widget(name);
  if (!label) return;
  GtkRcStyle* style = gtk_widget_get_modifier_style(label);
  if ((style->color_flags[GTK_STATE_NORMAL] & GTK_RC_FG) &&
      gdk_color_equal(&style->fg[GTK_STATE_NORMAL], &colour))
    return;
  gtk_widget_modify_fg(label, GTK_STATE_NORMAL, &colour);
}

// The trace colour: the foreground of the trace's graphics context.
bool trace_colour(int trace, GdkColor* colour) {
  GdkGC* gc = *kChannels[trace].gc;
  if (!gc) return false;
  GdkGCValues v;
  gdk_gc_get_values(gc, &v);
  GdkColormap* colormap = gdk_gc_get_colormap(gc);
  if (!colormap) return false;
  gdk_colormap_query_color(colormap, v.foreground.pixel, colour);
  return true;
}

// One row: the trace's name and four values, in the trace's colour; empty
// when the trace is off.
void show_row_texts(int trace, bool on, const std::string (&texts)[4]) {
  const ReadoutLabels& row = kChannels[trace].readout;
  if (!on) {
    for (const char* name : {row.name, row.frequency, row.peak_to_peak, row.rms, row.mean})
      set_text(name, "");
    return;
  }
  set_text(row.name, kChannels[trace].name);
  set_text(row.frequency, texts[0]);
  set_text(row.peak_to_peak, texts[1]);
  set_text(row.rms, texts[2]);
  set_text(row.mean, texts[3]);
  GdkColor colour;
  if (trace_colour(trace, &colour))
    for (const char* name : {row.name, row.frequency, row.peak_to_peak, row.rms, row.mean})
      set_colour(name, colour);
}

void show_row(int trace) {
  // The user's own decimal sign.
  const std::string point = std::localeconv()->decimal_point;
  const TraceReadout& r = values.trace[trace];
  const std::string texts[4] = {format_frequency(r.frequency_hz, point),
                                format_volts(r.peak_to_peak_volts, point), format_volts(r.rms_volts, point),
                                format_volts(r.mean_volts, point)};
  show_row_texts(trace, values.on[trace], texts);
}

void set_headers(const char* frequency, const char* second, const char* third, const char* fourth) {
  set_text("label120", frequency);
  set_text("label121", second);
  set_text("label122", third);
  set_text("label123", fourth);
}

// What Ltetik says.
enum class TriggerState { none, waiting, free_run, captured };
TriggerState shown_state = TriggerState::none;

void set_state(TriggerState state) {
  values.waiting = state == TriggerState::waiting;
  if (shown_state == state) return;
  shown_state = state;
  switch (state) {
    case TriggerState::waiting:
      set_text("Ltetik", _("Waiting for trigger"));
      break;
    case TriggerState::free_run:
      set_text("Ltetik", _("Auto"));
      break;
    case TriggerState::captured:
      set_text("Ltetik", _("Captured"));
      break;
    default:
      set_text("Ltetik", "");
      break;
  }
}

}  // namespace

namespace {

// Copies the picture's samples out of the rings, once per picture. A tick
// only notes where its picture lies: copying 96000 samples of three traces on
// every tick would cost more than the drawing, and the read-out takes its
// levels straight from the ring cells. The copy is made when a save asks
// for the samples; until then the
// picture's window stays behind the write index, and the samples are good as
// long as the capture has not come round the ring onto them.
void copy_picture_samples() {
  float* out[kTraceCount] = {nullptr, nullptr, nullptr};
  for (int t = 0; t < kTraceCount; ++t) {
    if (!picture.on[t]) continue;
    picture.trace[t].resize(picture.count);
    out[t] = picture.trace[t].data();
  }
  copy_traces(pfInput1, pfInput2, picture.math_function, picture.start, picture.count, out, nullptr);
  picture.copied = true;
}

bool picture_still_in_rings() {
  const int32_t written =
      sub17bit(static_cast<int32_t>(ulPointer.load(std::memory_order_acquire)), picture.write_index);
  return written <= kRingSize - sub17bit(picture.write_index, picture.start);
}

}  // namespace

const PictureSamples& last_picture_samples() {
  if (picture.valid && !picture.copied && !picture.lost) {
    if (picture_still_in_rings())
      copy_picture_samples();
    else
      picture.lost = true;
  }
  return picture;
}
const ReadoutValues& readout_values() { return values; }

void readout_started() {
  schedule.started(g_get_monotonic_time());
  set_state(TriggerState::none);
  // Start clears the rings: a picture whose samples were not copied yet
  // cannot be copied any more.
  if (picture.valid && !picture.copied) picture.lost = true;
}

namespace {

// Notes the picture drawn from `start` on by the tick that loaded
// `write_index`; takes its levels when the read-out is about to show them.
void keep_picture(int32_t write_index, int32_t start, const bool on[kTraceCount], MathFunction math_function,
                  int32_t trigger_offset, View view, bool with_levels) {
  const int32_t count = iOrnSayisi < 0 ? 0 : iOrnSayisi > kRingSize ? kRingSize : iOrnSayisi;
  picture.valid = true;
  picture.view = view;
  picture.rate = dSampleRate;
  picture.count = count;
  picture.math_function = math_function;
  picture.start = start;
  picture.trigger_offset = trigger_offset;
  picture.write_index = write_index;
  picture.copied = false;
  picture.lost = false;
  for (int t = 0; t < kTraceCount; ++t) {
    picture.on[t] = on[t];
    picture.levels[t].reset();
  }
  // The levels come straight from the ring cells; the samples themselves are
  // copied only when a save asks for them.
  if (with_levels) trace_levels(pfInput1, pfInput2, math_function, start, count, on, picture.levels);
}

}  // namespace

void readout_picture(int32_t write_index, int32_t start, const bool on[kTraceCount],
                     MathFunction math_function, int32_t trigger_offset, PictureLabel label, View view) {
  set_state(label == PictureLabel::free_run   ? TriggerState::free_run
            : label == PictureLabel::captured ? TriggerState::captured
                                              : TriggerState::none);
  // Single's picture stays: what the read-out shows describes it.
  const bool due = schedule.triggered(g_get_monotonic_time());
  if (due || label == PictureLabel::captured)
    measure_picture(write_index, start, on, math_function, trigger_offset, view);
  else
    keep_picture(write_index, start, on, math_function, trigger_offset, view, false);
}

void readout_no_picture() {
  if (schedule.waiting(g_get_monotonic_time())) set_state(TriggerState::waiting);
}

// Single's "Captured" stays with its picture.
void readout_stopped() {
  if (shown_state != TriggerState::captured) set_state(TriggerState::none);
  // The next Start clears the rings: the last picture's samples are copied
  // while they are still there, so a save after it can write them.
  last_picture_samples();
}

void readout_show_peaks(const bool on[kTraceCount], const std::optional<SpectrumPeak> peak[kTraceCount]) {
  set_headers(_("Frequency"), _("Seviye"), "", "");
  const std::string point = std::localeconv()->decimal_point;
  for (int t = 0; t < kTraceCount; ++t) {
    std::optional<double> hz, dbv;
    if (peak[t]) {
      hz = peak[t]->frequency_hz;
      dbv = peak[t]->level_dbv;
    }
    const std::string texts[4] = {format_frequency(hz, point), format_dbv(dbv, point), "", ""};
    show_row_texts(t, on[t], texts);
  }
}

void readout_show_time_view() {
  set_headers(_("Frequency"), _("Peak-peak"), _("RMS"), _("Mean"));
  for (int t = 0; t < kTraceCount; ++t) show_row(t);
}

void measure_picture(int32_t write_index, int32_t start, const bool on[kTraceCount],
                     MathFunction math_function, int32_t trigger_offset, View view) {
  keep_picture(write_index, start, on, math_function, trigger_offset, view, true);
  for (int t = 0; t < kTraceCount; ++t) {
    values.on[t] = picture.on[t];
    if (!values.on[t]) {
      show_row(t);
      continue;
    }
    TraceReadout& r = values.trace[t];
    r = TraceReadout{};
    if (const std::optional<Levels>& l = picture.levels[t]) {
      r.peak_to_peak_volts = l->peak_to_peak() * ksayiV;
      r.rms_volts = l->rms * ksayiV;
      r.mean_volts = l->mean * ksayiV;
    }
    r.frequency_hz = crossing_frequency(ring_trace(t, picture.math_function), write_index, picture.rate);
    show_row(t);
  }
}
