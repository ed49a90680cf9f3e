#include "display/readout.h"

#include <algorithm>
#include <clocale>
#include <string>
#include <utility>
#include <vector>

#include "capture/capture.h"
#include "core/channel_table.h"
#include "core/state.h"
#include "display/controls.h"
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

// Whether the capture has left the picture's samples alone so far: the
// rings not cleared since, and the capture not yet round onto its oldest
// sample.
bool picture_still_in_rings() {
  return picture.clears == rings_cleared &&
         picture_still_in_ring(picture.frames, captured_frames.load(std::memory_order_acquire),
                               sub17bit(picture.write_index, picture.start));
}

// Copies the picture's samples out of the rings, once per picture. A tick
// only notes where its picture lies: copying 96000 samples of three traces on
// every tick would cost more than the drawing, and the read-out takes its
// levels straight from the ring cells. The copy is made when a save asks
// for the samples; until then the
// picture's window stays behind the write index, and the samples are good as
// long as the capture has not come round the ring onto them. The check is
// made again once the copy is made: the capture goes on meanwhile, and a
// copy that it overtook holds other samples.
void copy_picture_samples() {
  if (!picture_still_in_rings()) {
    picture.lost = true;
    return;
  }
  float* out[kTraceCount] = {nullptr, nullptr, nullptr};
  for (int t = 0; t < kTraceCount; ++t) {
    if (!picture.on[t]) continue;
    picture.trace[t].resize(picture.count);
    out[t] = picture.trace[t].data();
  }
  copy_traces(pfInput1, pfInput2, picture.math_function, picture.start, picture.count, out, nullptr);
  if (picture_still_in_rings())
    picture.copied = true;
  else
    picture.lost = true;
}

}  // namespace

namespace {

// Pixel width of the widest of `texts` in `label`'s font.
int widest_in(GtkWidget* label, const std::vector<std::string>& texts) {
  int widest = 0;
  for (const std::string& text : texts) {
    PangoLayout* layout = gtk_widget_create_pango_layout(label, text.c_str());
    int width = 0;
    pango_layout_get_pixel_size(layout, &width, nullptr);
    g_object_unref(layout);
    widest = std::max(widest, width);
  }
  return widest;
}

// GTK main thread ("style-set" of a read-out label, and once at start-up): a
// column as wide as the widest text it can show, so that the columns do not
// move as the numbers change. `data` tells the column: 0 the trace's name,
// 1 its frequency, 2 a voltage.
void size_readout_label(GtkWidget* label, GtkStyle*, gpointer data) {
  const int column = GPOINTER_TO_INT(data);
  int width = 0;
  if (column == 0) {
    std::vector<std::string> names;
    for (const Channel& channel : kChannels) names.push_back(channel.name);
    width = widest_in(label, names);
  } else {
    const std::string point = std::localeconv()->decimal_point;
    for (char digit = '0'; digit <= '9'; ++digit)
      width = std::max(width, widest_in(label, widest_value_texts(column == 1, point, digit)));
  }
  gtk_widget_set_size_request(label, width, -1);
}

}  // namespace

void keep_readout_columns_steady() {
  for (const Channel& channel : kChannels) {
    const ReadoutLabels& row = channel.readout;
    const std::pair<const char*, int> labels[] = {
        {row.name, 0}, {row.frequency, 1}, {row.peak_to_peak, 2}, {row.rms, 2}, {row.mean, 2}};
    for (const auto& [name, column] : labels) {
      GtkWidget* label = main_widget(name);
      if (!label) continue;
      size_readout_label(label, nullptr, GINT_TO_POINTER(column));
      g_signal_connect(label, "style-set", G_CALLBACK(size_readout_label), GINT_TO_POINTER(column));
    }
  }
}

const PictureSamples& last_picture_samples() {
  if (picture.valid && !picture.copied && !picture.lost) copy_picture_samples();
  return picture;
}
const PictureSamples& last_picture_placement() { return picture; }
const ReadoutValues& readout_values() { return values; }

void readout_started() {
  schedule.started(g_get_monotonic_time());
  set_state(TriggerState::none);
}

namespace {

// The active entry text of the combo box `name`, or an empty text.
std::string combo_text(const char* name) {
  GtkWidget* combo = main_widget(name);
  gchar* entry = combo ? gtk_combo_box_get_active_text(GTK_COMBO_BOX(combo)) : nullptr;
  std::string text = entry ? entry : "";
  g_free(entry);
  return text;
}

}  // namespace

PictureSettings settings_now() {
  PictureSettings s;
  s.time_per_div = combo_text("CBZolcek");
  for (int t = 0; t < kTraceCount; ++t) s.volts_per_div[t] = combo_text(kChannels[t].scale_combo);
  s.reference_volts = ksayiV;
  s.trigger = trigger_settings_now();
  const InputDev* device = selected_device_record();
  s.source = device ? device->szName : "";
  return s;
}

namespace {

// Notes the picture drawn from `start` on by the tick that found the capture
// at `at`; takes its levels when the read-out is about to show them.
void keep_picture(const RingPosition& at, int32_t start, const bool on[kTraceCount],
                  MathFunction math_function, int32_t trigger_offset, View view, bool with_levels) {
  const int32_t count = iOrnSayisi < 0 ? 0 : iOrnSayisi > kRingSize ? kRingSize : iOrnSayisi;
  picture.valid = true;
  picture.view = view;
  picture.rate = dSampleRate;
  picture.count = count;
  picture.math_function = math_function;
  picture.start = start;
  picture.trigger_offset = trigger_offset;
  picture.write_index = at.write_index;
  picture.frames = at.frames;
  picture.clears = rings_cleared;
  picture.copied = false;
  picture.lost = false;
  for (int t = 0; t < kTraceCount; ++t) {
    picture.on[t] = on[t];
    picture.levels[t].reset();
  }
  picture.settings = settings_now();
  // The levels come straight from the ring cells; the samples themselves are
  // copied only when a save asks for them. Levels the capture overtook while
  // they were taken are of other samples.
  if (!with_levels) return;
  trace_levels(pfInput1, pfInput2, math_function, start, count, on, picture.levels);
  if (!picture_still_in_rings())
    for (int t = 0; t < kTraceCount; ++t) picture.levels[t].reset();
}

}  // namespace

void readout_picture(const RingPosition& at, int32_t start, const bool on[kTraceCount],
                     MathFunction math_function, int32_t trigger_offset, PictureLabel label, View view) {
  set_state(label == PictureLabel::free_run   ? TriggerState::free_run
            : label == PictureLabel::captured ? TriggerState::captured
                                              : TriggerState::none);
  // Single's picture stays: what the read-out shows describes it.
  const bool due = schedule.triggered(g_get_monotonic_time());
  if (due || label == PictureLabel::captured)
    measure_picture(at, start, on, math_function, trigger_offset, view);
  else
    keep_picture(at, start, on, math_function, trigger_offset, view, false);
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

void measure_picture(const RingPosition& at, int32_t start, const bool on[kTraceCount],
                     MathFunction math_function, int32_t trigger_offset, View view) {
  keep_picture(at, start, on, math_function, trigger_offset, view, true);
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
    r.frequency_hz = crossing_frequency(ring_trace(t, picture.math_function), at.write_index, picture.rate);
    show_row(t);
  }
}
