#include "display/readout.h"

#include <algorithm>
#include <clocale>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "capture/capture.h"
#include "core/channel_table.h"
#include "display/frame.h"
#include "display/settings.h"
#include "display/widgets.h"
#include "signal/acquisition.h"
#include "signal/i18n.h"
#include "signal/input_quality.h"

namespace {

ReadoutValues values;
ReadoutClock schedule;
// The next picture is measured whether or not it is due (a new view or
// spectrum setting shows at once).
bool measure_next = false;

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

// The trace's name; while it clipped, on the clip colour, which marks the
// row.
void set_name(int trace, bool clipped) {
  GtkWidget* label = main_widget(kChannels[trace].readout.name);
  if (!label) return;
  const std::string text = kChannels[trace].name;
  const bool marked = gtk_label_get_use_markup(GTK_LABEL(label));
  if (clipped == marked && text == gtk_label_get_text(GTK_LABEL(label))) return;
  if (!clipped) {
    gtk_label_set_text(GTK_LABEL(label), text.c_str());
    return;
  }
  gchar* markup = g_markup_printf_escaped("<span background=\"#%06X\" foreground=\"#000000\">%s</span>",
                                          kClipMarkColour, text.c_str());
  gtk_label_set_markup(GTK_LABEL(label), markup);
  g_free(markup);
}

// One row: the trace's name, four values and its input peak (or CLIP), in
// the trace's colour; empty when the trace is off.
void show_row_texts(int trace, bool on, const std::string (&texts)[5], bool clipped) {
  const ReadoutLabels& row = kChannels[trace].readout;
  if (!on) {
    for (const char* name : {row.name, row.frequency, row.peak_to_peak, row.rms, row.mean, row.peak})
      set_text(name, "");
    return;
  }
  set_name(trace, clipped);
  set_text(row.frequency, texts[0]);
  set_text(row.peak_to_peak, texts[1]);
  set_text(row.rms, texts[2]);
  set_text(row.mean, texts[3]);
  set_text(row.peak, texts[4]);
  GdkColor colour;
  if (trace_colour(trace, &colour))
    for (const char* name : {row.name, row.frequency, row.peak_to_peak, row.rms, row.mean, row.peak})
      set_colour(name, colour);
}

void show_row(int trace) {
  // The user's own decimal sign.
  const std::string point = std::localeconv()->decimal_point;
  const TraceReadout& r = values.trace[trace];
  // Values of clipped samples that can only be too small (or too large) say so.
  const TraceTrust trust = values.trust.trace(trace, values.math_function);
  const std::string texts[5] = {
      format_frequency(r.frequency_hz, point),
      bounded_text(trust.peak_to_peak, format_volts(r.peak_to_peak_volts, point)),
      bounded_text(trust.rms, format_volts(r.rms_volts, point)),
      bounded_text(trust.mean, format_volts(r.mean_volts, point)),
      trust.clipped ? clip_mark() : format_dbfs(values.trust.peak_dbfs[trace], point)};
  show_row_texts(trace, values.on[trace], texts, trust.clipped);
}

// The line about the input under the rows, shown only while it has
// something to say.
void show_input_notes() {
  GtkWidget* label = main_widget("Lgiris");
  if (!label) return;
  const std::string notes = input_notes(values.trust, values.on, values.math_function);
  set_text("Lgiris", notes);
  if (notes.empty())
    gtk_widget_hide(label);
  else
    gtk_widget_show(label);
}

void set_headers(const char* frequency, const char* second, const char* third, const char* fourth) {
  set_text("label120", frequency);
  set_text("label121", second);
  set_text("label122", third);
  set_text("label123", fourth);
}

TriggerState shown_state = TriggerState::armed;
const char* shown_state_text = "";  // what Ltetik says, untranslated

// While capture runs with every channel off.
bool running_with_every_channel_off() {
  if (!capture_is_running()) return false;
  const ScopeSettings& s = scope_settings();
  return std::none_of(std::begin(s.on), std::end(s.on), [](bool on) { return on; });
}

// An average on the screen says how full it is in the trigger state's place.
void show_average_state(const Picture& p) {
  if (!p.valid || p.view != View::Time || p.acquire_pictures == 0) return;
  const std::string filling = acquire_state_text(acquire_choice(p.acquire_choice), p.acquire_pictures);
  if (filling.empty()) return;
  set_text("Ltetik", filling);
  // No state's text: the next state sets its own again.
  static const char kAverageShown[] = "\x01";
  shown_state_text = kAverageShown;
}

void set_state(TriggerState state, View view) {
  values.waiting = state == TriggerState::waiting;
  shown_state = state;
  const char* text =
      running_with_every_channel_off() ? kEveryChannelOffText : trigger_state_text(state, view);
  if (std::strcmp(shown_state_text, text) == 0) return;
  shown_state_text = text;
  set_text("Ltetik", *text ? _(text) : "");
}

// The values of the last picture (measured) in the rows.
void show_measured(const Picture& p) {
  values.trust = p.trust;
  values.math_function = p.math_function;
  for (int t = 0; t < kTraceCount; ++t) {
    values.on[t] = p.on[t];
    values.trace[t] = p.on[t] ? p.readout[t] : TraceReadout{};
    show_row(t);
  }
  show_input_notes();
}

void show_peaks(const Picture& p) {
  values.trust = p.trust;
  set_headers(_("Frequency"), _("Seviye"), "", "");
  const std::string point = std::localeconv()->decimal_point;
  for (int t = 0; t < kTraceCount; ++t) {
    std::optional<double> hz, dbv;
    if (const std::optional<SpectrumPeak>& peak = p.spectrum.peak[t]) {
      hz = peak->frequency_hz;
      dbv = peak->level_dbv;
    }
    const bool clipped = p.trust.trace(t, p.math_function).clipped;
    const std::string texts[5] = {format_frequency(hz, point), format_dbv(dbv, point), "", "",
                                  clipped ? clip_mark() : ""};
    show_row_texts(t, p.on[t], texts, clipped);
  }
  show_input_notes();
}

}  // namespace

namespace {

// The read-out table's column spacing (ui/interface.cpp builds it).
constexpr int kReadoutColumnSpacing = 8;

// Pixel width of the widest of `texts` in `label`'s font.
int widest_in(GtkWidget* label, const std::vector<std::string>& texts) {
  int widest = 0;
  PangoLayout* layout = gtk_widget_create_pango_layout(label, nullptr);
  for (const std::string& text : texts) {
    pango_layout_set_text(layout, text.c_str(), -1);
    int width = 0;
    pango_layout_get_pixel_size(layout, &width, nullptr);
    widest = std::max(widest, width);
  }
  g_object_unref(layout);
  return widest;
}

// The widest text of a column (0 the trace's name, 1 its frequency, 2 a
// voltage, 3 the input's peak) in `label`'s font.
int widest_of_column(GtkWidget* label, int column) {
  const std::string point = std::localeconv()->decimal_point;
  if (column == 0) {
    std::vector<std::string> names;
    for (const Channel& channel : kChannels) names.push_back(channel.name);
    return widest_in(label, names);
  }
  if (column == 3) return widest_in(label, {clip_mark(), format_dbfs(-88.8, point), format_dbfs(8.8, point)});
  int width = 0;
  for (char digit = '0'; digit <= '9'; ++digit)
    width = std::max(width, widest_in(label, widest_value_texts(column == 1, point, digit)));
  return width;
}

// GTK main thread ("style-set" of a read-out label, and once at start-up): a
// column as wide as the widest text it can show, so that the columns do not
// move as the numbers change. `data` tells the column. The labels of a
// column share their font, and a new style comes to all of them: a width is
// found once for each column, font, resolution and decimal point.
void size_readout_label(GtkWidget* label, GtkStyle*, gpointer data) {
  static std::map<std::string, int> found;
  const int column = GPOINTER_TO_INT(data);
  GtkStyle* style = gtk_widget_get_style(label);
  char* font = style && style->font_desc ? pango_font_description_to_string(style->font_desc) : g_strdup("");
  const std::string key = std::to_string(column) + "|" + font + "|" +
                          std::to_string(gdk_screen_get_resolution(gtk_widget_get_screen(label))) + "|" +
                          std::localeconv()->decimal_point;
  g_free(font);
  auto known = found.find(key);
  if (known == found.end()) known = found.emplace(key, widest_of_column(label, column)).first;
  gtk_widget_set_size_request(label, known->second, -1);
}

// Shows or hides the input column (label124 and each trace's peak cell).
void show_input_column(bool on) {
  GtkWidget* head = main_widget("label124");
  if (!head) return;
  gtk_widget_set_visible(head, on);
  gtk_table_set_col_spacing(GTK_TABLE(gtk_widget_get_parent(head)), 4, on ? kReadoutColumnSpacing : 0);
  for (const Channel& channel : kChannels)
    if (GtkWidget* peak = main_widget(channel.readout.peak)) gtk_widget_set_visible(peak, on);
}

}  // namespace

void keep_readout_columns_steady() {
  for (const Channel& channel : kChannels) {
    const ReadoutLabels& row = channel.readout;
    const std::pair<const char*, int> labels[] = {{row.name, 0}, {row.frequency, 1}, {row.peak_to_peak, 2},
                                                  {row.rms, 2},  {row.mean, 2},      {row.peak, 3}};
    for (const auto& [name, column] : labels) {
      GtkWidget* label = main_widget(name);
      if (!label) continue;
      size_readout_label(label, nullptr, GINT_TO_POINTER(column));
      // A voltage with a bound ("≥ 8.88 mV") may be wider than any plain one:
      // it is cut at its end, its sign kept, rather than widening the window.
      if (column == 2) gtk_label_set_ellipsize(GTK_LABEL(label), PANGO_ELLIPSIZE_END);
      g_signal_connect(label, "style-set", G_CALLBACK(size_readout_label), GINT_TO_POINTER(column));
    }
  }
}

const ReadoutValues& readout_values() { return values; }

void readout_started() {
  schedule.started(g_get_monotonic_time());
  set_state(TriggerState::armed, View::Time);
}

void readout_show(const Picture& p) {
  set_state(p.state, p.view);
  if (!p.looking_back.empty()) set_text("Ltetik", p.looking_back);
  show_average_state(p);
  // Single's picture stays, and so does one looked back at: what the
  // read-out shows describes it.
  const bool due = schedule.triggered(g_get_monotonic_time()) || measure_next || !p.looking_back.empty();
  if (!due && p.state != TriggerState::captured) return;
  measure_next = false;
  if (p.view == View::Spectrum) {
    show_peaks(p);
    return;
  }
  measure_last_picture();
  show_measured(last_picture());
}

void readout_no_picture() {
  if (schedule.waiting(g_get_monotonic_time()))
    set_state(TriggerState::waiting, View::Time);
  else if (running_with_every_channel_off() || shown_state_text == kEveryChannelOffText)
    set_state(shown_state, View::Time);  // a channel switched off or on again
}

void readout_stopped() {
  // Single's "Captured" stays with its picture; nothing waits any more.
  if (shown_state != TriggerState::captured) set_state(TriggerState::armed, View::Time);
  // The next Start clears the rings: the last picture's samples are copied
  // while they are still there, so a save after it can write them, and the
  // rows show the picture that stays on the screen.
  const Picture& p = last_picture_samples();
  if (p.valid && p.view != View::Spectrum && p.measured) show_measured(p);
  show_average_state(p);  // it stays on the screen
}

void readout_view_chosen(View view) {
  measure_next = true;
  if (view == View::Spectrum) {
    set_state(TriggerState::armed, view);  // no "Waiting for trigger" without a trigger
    set_headers(_("Frequency"), _("Seviye"), "", "");
    return;
  }
  set_headers(_("Frequency"), _("Peak-peak"), _("RMS"), _("Mean"));
  for (int t = 0; t < kTraceCount; ++t) show_row(t);
}

void readout_measure_next() { measure_next = true; }

// "toggled" of MInputLevels (View menu). GTK main thread.
void on_MInputLevels_toggled(GtkCheckMenuItem* item, gpointer) {
  show_input_column(gtk_check_menu_item_get_active(item));
}
