#include "display/measurements_window.h"

#include <clocale>
#include <string>

#include "core/registry.h"
#include "display/frequency_view.h"
#include "display/readout.h"
#include "display/view_choice.h"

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

// ---- taking the pictures ----
// While the window is shown a timeout looks, twice per refresh period, for a
// picture it has not measured yet: the last picture the read-out noted (its
// place in the rings tells one from the next), or in the spectrum view the
// last spectrum (its bins do).
constexpr guint kLookInterval = 20;  // ms
guint look_source = 0;

struct PictureKey {
  bool valid = false;
  int32_t start = 0, write_index = 0;
  uint64_t frames = 0, clears = 0;
  View view = View::Time;
  bool operator==(const PictureKey& o) const {
    return valid == o.valid && start == o.start && write_index == o.write_index && frames == o.frames &&
           clears == o.clears && view == o.view;
  }
};
PictureKey measured_picture;
double measured_spectrum = 0;  // the sum of the last measured spectrum's bins

void measure_new_picture() {
  const PictureSamples& at = last_picture_placement();
  const PictureKey key{at.valid, at.start, at.write_index, at.frames, at.clears, at.view};
  if (!at.valid || key == measured_picture) return;
  measured_picture = key;
  const PictureSamples& picture = last_picture_samples();
  if (!picture.copied || picture.lost) return;
  TimeTraces traces;
  for (int t = 0; t < kTraceCount; ++t) {
    traces.on[t] = picture.on[t] && static_cast<int32_t>(picture.trace[t].size()) >= picture.count;
    traces.samples[t] = traces.on[t] ? picture.trace[t].data() : nullptr;
  }
  traces.count = picture.count;
  traces.rate = picture.rate;
  traces.volts = picture.settings.reference_volts;
  measurements_add_picture(measure_time_picture(traces));
}

void measure_new_spectrum() {
  const SpectrumPicture& spectrum = last_spectrum();
  const int trace = measured_spectrum_trace();
  if (!spectrum.valid || !spectrum.on[trace] || !spectrum.power[trace]) return;
  const int n = spectrum.settings.points;
  double sum = 0;
  for (int k = 0; k <= n / 2; ++k) sum += spectrum.power[trace][k];
  if (sum == measured_spectrum) return;
  measured_spectrum = sum;
  measurements_add_picture(
      measure_spectrum_picture(trace, spectrum.power[trace], n, spectrum.rate, spectrum.settings.window));
}

// GTK main thread (timeout). Ends once the window is hidden.
gboolean look_for_picture(gpointer) {
  if (!measurements_shown()) {
    look_source = 0;
    return FALSE;
  }
  if (shown_view() == View::Spectrum)
    measure_new_spectrum();
  else
    measure_new_picture();
  return TRUE;
}

// GTK main thread ("show" of the window).
void on_window_shown(GtkWidget*, gpointer) {
  if (!look_source) look_source = g_timeout_add(kLookInterval, look_for_picture, nullptr);
}

}  // namespace

void attach_measurements_window(GtkWidget* w) {
  window = w;
  table.reset();
  g_signal_connect(window, "show", G_CALLBACK(on_window_shown), nullptr);
}

GtkWidget* measurements_window() { return window; }

bool measurements_shown() { return window && GTK_WIDGET_VISIBLE(window); }

int measured_spectrum_trace() {
  GtkWidget* combo = window ? lookup_widget(window, "CBMeasurementsTrace") : nullptr;
  const int active = combo ? gtk_combo_box_get_active(GTK_COMBO_BOX(combo)) : -1;
  return active >= 0 && active < kTraceCount ? active : kTraceC1;
}

void measurements_add_picture(const std::vector<MeasuredValue>& rows) {
  table.add(rows);
  show_table();
}

void measurements_reset() {
  table.reset();
  show_table();
}

const MeasurementTable& measurements_table() { return table; }

// GTK main thread (menu item).
void on_MMeasurements_activate(GtkMenuItem*, gpointer) {
  if (window) gtk_window_present(GTK_WINDOW(window));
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
