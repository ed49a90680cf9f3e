#include "display/measurements_window.h"

#include <clocale>
#include <string>

#include "core/registry.h"
#include "display/frame.h"

namespace {

GtkWidget* window = nullptr;
MeasurementTable table;

std::string decimal_point() {
  const char* point = std::localeconv()->decimal_point;
  return point && *point ? point : ".";
}

GtkListStore* store() {
  GtkWidget* view = window ? lookup_widget(window, "MeasurementsView") : nullptr;
  return view ? GTK_LIST_STORE(gtk_tree_view_get_model(GTK_TREE_VIEW(view))) : nullptr;
}

// The store's rows follow the table's: rebuilt when their number changes,
// their texts set in place otherwise, so a selection or a scroll position
// survives the next picture.
void show_table() {
  // A hidden window is brought up to date when it shows.
  if (!measurements_shown()) return;
  GtkListStore* list = store();
  if (!list) return;
  const std::vector<MeasurementTable::Row>& rows = table.rows();
  if (gtk_tree_model_iter_n_children(GTK_TREE_MODEL(list), nullptr) != static_cast<int>(rows.size())) {
    gtk_list_store_clear(list);
    for (size_t i = 0; i < rows.size(); ++i) {
      GtkTreeIter iter;
      gtk_list_store_append(list, &iter);
    }
  }
  const std::string point = decimal_point();
  GtkTreeIter iter;
  bool more = gtk_tree_model_get_iter_first(GTK_TREE_MODEL(list), &iter);
  for (const MeasurementTable::Row& row : rows) {
    if (!more) break;
    const std::array<std::string, 6> texts = row_texts(row, point);
    const std::string label = row_label(row);
    gtk_list_store_set(list, &iter, 0, label.c_str(), 1, texts[0].c_str(), 2, texts[1].c_str(), 3,
                       texts[2].c_str(), 4, texts[3].c_str(), 5, texts[4].c_str(), 6, texts[5].c_str(), -1);
    more = gtk_tree_model_iter_next(GTK_TREE_MODEL(list), &iter);
  }
}

// The picture measured last, told from the next by its place in the rings:
// the driver hands a picture on every tick that has one, and a picture
// handed again is not measured twice.
struct PictureKey {
  bool valid = false;
  View view = View::Time;
  int32_t start = 0, write_index = 0;
  uint64_t frames = 0, clears = 0;
  bool operator==(const PictureKey& o) const {
    return valid == o.valid && view == o.view && start == o.start && write_index == o.write_index &&
           frames == o.frames && clears == o.clears;
  }
};
PictureKey measured;

std::vector<MeasuredValue> measure_spectrum(const Picture& picture) {
  const SpectrumPicture& spectrum = picture.spectrum;
  const int trace = measured_spectrum_trace();
  if (!spectrum.valid || !spectrum.on[trace] || !spectrum.power[trace]) return {};
  return measure_spectrum_picture(trace, spectrum.power[trace], spectrum.settings.points, spectrum.rate,
                                  spectrum.settings.window);
}

// The time and X-Y views' traces, from the picture's own samples; none
// when the capture has overwritten them already.
std::optional<std::vector<MeasuredValue>> measure_samples() {
  const Picture& picture = last_picture_samples();
  if (!picture.copied || picture.lost) return std::nullopt;
  TimeTraces traces;
  for (int t = 0; t < kTraceCount; ++t) {
    traces.on[t] = picture.on[t] && static_cast<int32_t>(picture.trace[t].size()) >= picture.count;
    traces.samples[t] = traces.on[t] ? picture.trace[t].data() : nullptr;
  }
  traces.count = picture.count;
  traces.rate = picture.rate;
  traces.volts = picture.settings.reference_volts;
  return measure_time_picture(traces);
}

// The window shows new values at most four times a second, as the read-out
// does: every picture counts, but a table that changed 25 times a second
// could not be read, and each change lays its 35 rows out again.
constexpr guint kShowInterval = 250;  // ms
guint show_source = 0;

// GTK main thread (timeout): the values since the table was last shown.
gboolean show_pending_values(gpointer) {
  show_source = 0;
  show_table();
  return FALSE;
}

// GTK main thread ("show" of the window).
void on_window_shown(GtkWidget*, gpointer) { show_table(); }

}  // namespace

void attach_measurements_window(GtkWidget* w) {
  window = w;
  g_signal_connect_after(window, "show", G_CALLBACK(on_window_shown), nullptr);
}

GtkWidget* measurements_window() { return window; }

bool measurements_shown() { return window && GTK_WIDGET_VISIBLE(window); }

int measured_spectrum_trace() {
  GtkWidget* combo = window ? lookup_widget(window, "CBMeasurementsTrace") : nullptr;
  const int active = combo ? gtk_combo_box_get_active(GTK_COMBO_BOX(combo)) : -1;
  return active >= 0 && active < kTraceCount ? active : kTraceC1;
}

void measurements_add_picture(const std::vector<MeasuredValue>& rows) {
  const size_t before = table.rows().size();
  table.add(rows);
  // New rows show at once; new values at most kShowInterval apart.
  if (table.rows().size() != before) {
    show_table();
  } else if (!show_source) {
    show_source = g_timeout_add(kShowInterval, show_pending_values, nullptr);
  }
}

void measurements_reset() {
  table.reset();
  show_table();
}

const MeasurementTable& measurements_table() { return table; }

void measurements_show(const Picture& picture) {
  if (!measurements_shown() || !picture.valid) return;
  const PictureKey key{true,           picture.view,  picture.start, picture.write_index,
                       picture.frames, picture.clears};
  if (key == measured) return;
  measured = key;
  if (picture.view == View::Spectrum) {
    measurements_add_picture(measure_spectrum(picture));
  } else if (const std::optional<std::vector<MeasuredValue>> rows = measure_samples()) {
    measurements_add_picture(*rows);
  }
}

// GTK main thread (window manager's close).
gboolean on_MeasurementsWin_delete_event(GtkWidget* widget, GdkEvent*, gpointer) {
  gtk_widget_hide(widget);
  return TRUE;
}

// GTK main thread (button).
void on_MeasurementsReset_clicked(GtkButton*, gpointer) { measurements_reset(); }

// GTK main thread (the main window's controls and CBMeasurementsTrace).
void on_measured_setting_changed(GtkWidget* widget, gpointer) {
  // A radio group toggles twice for one choice: once is enough.
  if (GTK_IS_TOGGLE_BUTTON(widget) && GTK_IS_RADIO_BUTTON(widget) &&
      !gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(widget)))
    return;
  measurements_reset();
}
