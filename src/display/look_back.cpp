// Looking back through a stopped capture: the history's copies, the row of
// controls, the shown picture and the overlay.
#include "display/look_back.h"

#include <memory>

#include "capture/capture.h"
#include "core/channel_table.h"
#include "core/state.h"
#include "display/backgrounds.h"
#include "display/cursors.h"
#include "display/frame.h"
#include "display/plot.h"
#include "display/settings.h"
#include "display/widgets.h"
#include "signal/i18n.h"
#include "signal/look_back.h"
#include "signal/measure.h"
#include "signal/scale_tables.h"

namespace {

LookBack<Picture> look;
bool overlay_on = false;
// Set while this module moves its own controls, whose handlers then do
// nothing.
bool updating_row = false;

// An older picture's copy laid into rings of its own (from cell 0), so the
// measuring that reads rings measures it; only while one is shown.
std::unique_ptr<RingCell[]> copy_rings[kHistoryChannels];

bool triggered(const Picture& p) {
  return p.state == TriggerState::triggered || p.state == TriggerState::captured;
}

// The time-base entry that puts `count` samples across the screen at
// `rate`; -1 when none does.
int time_base_entry(double rate, int32_t count) {
  for (int i = 0; i < kTimeBaseEntries; ++i) {
    TimeBase tb;
    if (compute_time_base(rate, i, &tb) && tb.samples == count) return i;
  }
  return -1;
}

GtkComboBox* time_base_combo() {
  GtkWidget* w = main_widget("CBZolcek");
  return w ? GTK_COMBO_BOX(w) : nullptr;
}

// "-12 of 64": which picture is shown, counted back from the last (0).
std::string position_text(int position, int size) {
  // TRANSLATORS: which picture of the history is shown, counted back from
  // the last (0), of how many.
  gchar* text = g_strdup_printf(_("%d of %d"), -position, size);
  std::string result = text;
  g_free(text);
  return result;
}

// The row under the read-out, as the state stands.
void update_row() {
  if (GtkWidget* row = main_widget("tableLookBack")) gtk_widget_set_visible(row, look.on());
  const bool looking = look.looking();
  const int size = look.size();
  const int at = look.position();
  if (GtkWidget* older = main_widget("BHistoryOlder"))
    gtk_widget_set_sensitive(older, looking && at + 1 < size);
  if (GtkWidget* newer = main_widget("BHistoryNewer")) gtk_widget_set_sensitive(newer, looking && at > 0);
  if (GtkWidget* where = main_widget("LHistory"))
    gtk_label_set_text(GTK_LABEL(where), looking ? position_text(at, size).c_str() : "");
  if (GtkWidget* slider = main_widget("HSPosition")) {
    updating_row = true;
    const int32_t last = looking ? look.last_first() : 0;
    const int32_t step = pan_step(look.span().count);
    gtk_range_set_range(GTK_RANGE(slider), 0, last > 0 ? last : 1);
    gtk_range_set_increments(GTK_RANGE(slider), step, std::max(step, look.span().count));
    gtk_range_set_value(GTK_RANGE(slider), looking ? look.span().first : 0);
    gtk_widget_set_sensitive(slider, looking && last > 0);
    updating_row = false;
  }
}

// The Time/Div combo shows the time base of the span shown (stepping to a
// picture that cannot show the chosen one shows it at its own).
void show_time_base_of_span() {
  GtkComboBox* combo = time_base_combo();
  if (!combo) return;
  const int entry = time_base_entry(look.shown().rate, look.span().count);
  if (entry >= 0 && entry != gtk_combo_box_get_active(combo)) gtk_combo_box_set_active(combo, entry);
}

// Makes `change` of the span shown (true when it changed anything) and
// keeps the time cursors on the times they read.
template <class Change>
bool keeping_cursor_times(Change&& change) {
  const Picture before = look.shown();
  std::optional<double> seconds[2];
  for (int i = 0; i < 2; ++i)
    seconds[i] = column_time(cursor_positions().column[i], before.count, before.trigger_offset, before.rate,
                             before.settings.screen);
  if (!change()) return false;
  if (shows_time_cursors(cursor_mode()) && seconds[0] && seconds[1]) {
    const Picture after = look.shown();
    int columns[2];
    for (int i = 0; i < 2; ++i)
      columns[i] =
          time_column(*seconds[i], after.count, after.trigger_offset, after.rate, after.settings.screen);
    place_time_cursors(columns);
  }
  return true;
}

// After a change of what is looked at: the row, then the screen.
void looked_elsewhere() {
  update_row();
  screen_needs_redrawing();
}

void copy_into_rings(const std::vector<float>* samples) {
  for (int c = 0; c < kHistoryChannels; ++c) {
    if (!copy_rings[c]) copy_rings[c].reset(new RingCell[kRingSize]());  // all zero
    const std::vector<float>& s = samples[c];
    for (std::size_t i = 0; i < s.size(); ++i) ring_set(copy_rings[c].get(), static_cast<int32_t>(i), s[i]);
  }
}

// The picture's levels and frequencies, from the rings given (the capture's,
// or an older picture's copy laid into rings of its own), and, for a copy,
// its samples as a saved file takes them.
void measure(Picture& p, const RingCell* c1, const RingCell* c2, bool copied) {
  trace_levels(c1, c2, p.math_function, p.start, p.count, p.on, p.levels);
  std::optional<double> frequency[kTraceCount];
  const int32_t end = add17bit(p.start, p.count);
  for (int t = 0; t < kTraceCount; ++t) {
    if (!p.on[t]) continue;
    const RingTrace trace = t == kTraceMath ? RingTrace{c1, c2, p.math_function}
                            : t == kTraceC1 ? RingTrace{c1, nullptr, std::nullopt}
                                            : RingTrace{c2, nullptr, std::nullopt};
    // As the live read-out, over more than the span where the samples are
    // there: what the rings kept before the span's end, or an older
    // picture's whole window (a zoomed span of it may hold too few periods).
    const SampleSpan span = look.span();
    const int32_t kept = look.source().count;
    frequency[t] = copied ? crossing_frequency(trace, kept, p.rate, kept)
                          : crossing_frequency(trace, end, p.rate, span.first + span.count);
  }
  take_readout(p, frequency);
  if (!copied) return;
  p.copied = true;
  p.lost = false;
  for (int t = 0; t < kTraceCount; ++t) {
    p.trace[t].clear();
    if (!p.on[t]) continue;
    const RingTrace trace = t == kTraceMath ? RingTrace{c1, c2, p.math_function}
                            : t == kTraceC1 ? RingTrace{c1, nullptr, std::nullopt}
                                            : RingTrace{c2, nullptr, std::nullopt};
    p.trace[t].resize(static_cast<std::size_t>(p.count));
    copy_trace(trace, p.start, p.count, p.trace[t].data());
  }
}

// 0xRRGGBB of a graphics context's foreground.
uint32_t gc_colour(GdkGC* gc) {
  GdkGCValues v;
  gdk_gc_get_values(gc, &v);
  GdkColor c = v.foreground;
  gdk_colormap_query_color(gdk_drawable_get_colormap(Ipixmap), c.pixel, &c);
  return static_cast<uint32_t>((c.red >> 8) << 16 | (c.green >> 8) << 8 | (c.blue >> 8));
}

// The field colour of the background on the screen.
uint32_t field_colour() { return scheme_colour(active_scheme(), BackgroundRole::field); }

}  // namespace

// GTK main thread (the frame driver, a running tick).
void look_back_drawn(const Picture& picture) {
  if (!look.on() || picture.view != View::Time || !triggered(picture)) return;
  const bool math = picture.on[kTraceMath];
  const RingCell* rings[kHistoryChannels] = {picture.on[kTraceC1] || math ? pfInput1 : nullptr,
                                             picture.on[kTraceC2] || math ? pfInput2 : nullptr};
  look.drawn(picture, g_get_real_time(), rings);
}

// GTK main thread (the frame driver, the tick that found capture stopped;
// also Look back switched on while stopped).
void look_back_stopped() {
  const Picture& last = last_picture();
  const RingPosition at = ring_position();
  // A time picture whose samples the rings still hold (a Start in between
  // cleared them; a picture kept while the window was hidden may have been
  // overwritten since).
  if (look.on() && last.valid && last.view == View::Time && last.clears == rings_cleared &&
      picture_still_in_ring(last.frames, at.frames, sub17bit(last.write_index, last.start))) {
    // Where it lies is all it takes: the rings hold its samples, and every
    // span shown is measured and copied afresh.
    Picture where = last;
    where.copied = false;
    for (std::vector<float>& t : where.trace) std::vector<float>().swap(t);
    look.stopped(where, kept_samples(at.write_index, at.frames - frames_at_clear));
  }
  update_row();
  // The read-out says which picture it is.
  if (look.looking()) screen_needs_redrawing();
}

// GTK main thread (capture's Start, through the frame driver).
void look_back_started() {
  look.started();
  for (auto& ring : copy_rings) ring.reset();
  update_row();
}

// GTK main thread (the frame driver's redraw while stopped).
std::optional<Picture> look_back_picture() {
  if (!look.looking()) return std::nullopt;
  Picture p = look.shown();
  // Drawn on the screen as it is now, whatever size it had then.
  p.settings.screen = scope_settings().screen;
  p.settings.scales_on_screen = scope_settings().scales_on_screen;
  // The time base of the span, as the Time/Div combo shows it.
  TimeBase tb;
  const int entry = time_base_entry(p.rate, p.count);
  if (entry >= 0 && compute_time_base(p.rate, entry, &tb)) {
    p.settings.samples_on_screen = tb.samples;
    p.settings.samples_per_pixel = tb.samples_per_pixel;
    p.settings.pixels_per_sample = tb.pixels_per_sample;
    if (GtkComboBox* combo = time_base_combo()) {
      if (gchar* text = gtk_combo_box_get_active_text(combo)) {
        p.settings.time_per_div = text;
        g_free(text);
      }
    }
  }
  p.write_index = add17bit(p.start, p.count);
  p.measured = false;
  if (const std::vector<float>* copy = look.samples()) {
    copy_into_rings(copy);
    measure(p, copy_rings[kTraceC1].get(), copy_rings[kTraceC2].get(), true);
  } else {
    p.copied = false;
    for (auto& t : p.trace) t.clear();
    measure(p, pfInput1, pfInput2, false);
  }
  int64_t taken = 0;
  p.looking_back = look.taken_at(look.position(), &taken)
                       ? history_position_text(look.position(), look.size(), taken)
                       : position_text(look.position(), look.size());
  return p;
}

// GTK main thread (the frame driver, painting the shown picture).
void paint_look_back_overlay(const Picture& shown) {
  if (!overlay_on || !look.looking() || shown.looking_back.empty() || shown.view != View::Time || !Ipixmap)
    return;
  const ScopeSettings& s = shown.settings;
  const uint32_t field = field_colour();
  GdkGC* dim[kTraceCount] = {nullptr, nullptr, nullptr};
  for (int t = 0; t < kTraceCount; ++t) {
    dim[t] = gdk_gc_new(Ipixmap);
    const uint32_t rgb = overlay_colour(gc_colour(*kChannels[t].gc), field);
    const GdkColor colour = {0, static_cast<guint16>((rgb >> 16 & 0xFF) * 0x101),
                             static_cast<guint16>((rgb >> 8 & 0xFF) * 0x101),
                             static_cast<guint16>((rgb & 0xFF) * 0x101)};
    gdk_gc_set_rgb_fg_color(dim[t], &colour);
  }
  const PictureHistory<Picture>& history = look.history();
  // The history's own index of the picture shown (-1: a last picture it
  // does not hold).
  const int shown_index = history.size() - look.size() + look.position();
  std::vector<float> math;  // an older picture's math trace, made from its C1 and C2
  for (int i = 0; i < history.size(); ++i) {
    if (i == shown_index) continue;
    const auto& entry = history.at(i);
    // Its trigger point on the shown one's column, at the shown time base;
    // a picture that does not hold the whole span is left out.
    const int32_t first = entry.picture.trigger_offset - shown.trigger_offset;
    if (first < 0 || first + shown.count > entry.picture.count) continue;
    for (int t = 0; t < kTraceCount; ++t) {
      if (!entry.picture.on[t] || !s.on[t]) continue;
      const std::vector<float>& c1 = entry.samples[kTraceC1];
      const std::vector<float>& c2 = entry.samples[kTraceC2];
      const float* samples = nullptr;
      if (t == kTraceMath) {
        math.resize(static_cast<std::size_t>(shown.count));
        for (int32_t k = 0; k < shown.count; ++k)
          math[k] = math_sample(entry.picture.math_function, c1[first + k], c2[first + k]);
        samples = math.data();
      } else {
        samples = (t == kTraceC1 ? c1 : c2).data() + first;
      }
      const RowScale scale{static_cast<float>(s.reference_volts), s.pixels_per_volt[t], s.position[t]};
      draw_sample_trace(samples, shown.count, scale, s.screen, dim[t], s.points[t] ? 0 : 1);
    }
  }
  for (GdkGC* gc : dim) g_object_unref(gc);
}

// GTK main thread.
bool look_back_pan(int divisions) {
  if (!look.looking()) return false;
  if (keeping_cursor_times(
          [&] { return look.pan(static_cast<int64_t>(divisions) * pan_step(look.span().count)); }))
    looked_elsewhere();
  return true;
}

// GTK main thread.
bool look_back_step(int steps) {
  if (!look.looking()) return false;
  if (keeping_cursor_times([&] { return look.step(steps); })) {
    show_time_base_of_span();
    looked_elsewhere();
  }
  return true;
}

// GTK main thread.
void on_MLookBack_toggled(GtkCheckMenuItem* item, gpointer) {
  const bool was_looking = look.looking();
  look.set_on(gtk_check_menu_item_get_active(item));
  if (!look.on()) {
    for (auto& ring : copy_rings) ring.reset();
    update_row();
    // The picture of the stop again, as the screen showed it before.
    if (was_looking) screen_needs_redrawing();
    return;
  }
  if (!capture_is_running()) look_back_stopped();
  update_row();
}

// GTK main thread.
void on_BHistoryOlder_clicked(GtkButton*, gpointer) { look_back_step(1); }
void on_BHistoryNewer_clicked(GtkButton*, gpointer) { look_back_step(-1); }

// GTK main thread.
void on_CHBOverlay_toggled(GtkToggleButton* button, gpointer) {
  overlay_on = gtk_toggle_button_get_active(button);
  if (look.looking()) screen_needs_redrawing();
}

// GTK main thread.
void on_HSPosition_value_changed(GtkRange* range, gpointer) {
  if (updating_row || !look.looking()) return;
  const int32_t first = static_cast<int32_t>(gtk_range_get_value(range));
  if (keeping_cursor_times([&] { return look.set_first(first); })) screen_needs_redrawing();
}

// GTK main thread: "changed" of CBZolcek, after on_CBZolcek_changed.
void on_look_back_time_base_changed(GtkComboBox* combo, gpointer) {
  if (!look.looking()) return;
  const Picture shown = look.shown();
  TimeBase tb;
  if (!compute_time_base(shown.rate, gtk_combo_box_get_active(combo), &tb)) return;
  if (tb.samples == shown.count) return;
  if (keeping_cursor_times([&] { return look.zoom(tb.samples, shown.settings.trigger.position_percent); })) {
    looked_elsewhere();
  } else {
    // The samples shown do not hold that span: the combo goes back to the
    // time base on the screen.
    show_time_base_of_span();
  }
}
