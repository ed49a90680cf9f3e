#include "display/scales.h"

#include <cmath>

#include "core/geometry.h"
#include "core/state.h"
#include "display/widgets.h"

namespace {

// "50 ms/Div" .. "50us/Div", ten divisions each.
constexpr double kSpanMs[kTimeBaseEntries] = {500, 400, 300, 200, 100, 50, 20, 10, 5, 3, 2, 1, 0.5};
// "20 V/Div" .. "1 V/Div": 30 pixels per division divided by the volts.
constexpr float kPixelsPerVolt[kVoltsEntries] = {1.5f, 3.0f, 6.0f, 15.0f, 30.0f};

void set_volts_scale(GtkComboBox* combobox, float* target) {
  float scale;
  if (volts_scale(gtk_combo_box_get_active(combobox), &scale)) *target = scale;
}

void select_entry(const char* name, int index) {
  if (GtkWidget* w = main_widget(name)) gtk_combo_box_set_active(GTK_COMBO_BOX(w), index);
}

}  // namespace

bool time_base_span_ms(int index, double* span_ms) {
  if (index < 0 || index >= kTimeBaseEntries) return false;
  *span_ms = kSpanMs[index];
  return true;
}

bool compute_time_base(double sample_rate, int index, TimeBase* out) {
  double span_ms;
  if (!time_base_span_ms(index, &span_ms)) return false;
  const int32_t n = static_cast<int32_t>(std::trunc(sample_rate * span_ms / 1000.0));
  out->samples = n;
  // 300 / 0 has no finite value; nothing draws before the first Start sets a
  // rate, so 0 stands in for it meanwhile.
  out->pixels_per_sample = n != 0 ? static_cast<float>(static_cast<double>(kTraceColumns) / n) : 0.0f;
  out->samples_per_pixel = static_cast<float>(n / static_cast<double>(kTraceColumns));
  return true;
}

bool volts_scale(int index, float* pixels_per_volt) {
  if (index < 0 || index >= kVoltsEntries) return false;
  *pixels_per_volt = kPixelsPerVolt[index];
  return true;
}

// GTK main thread; also called by Start right after it has opened a stream.
void on_CBZolcek_changed(GtkComboBox* combobox, gpointer) {
  TimeBase tb;
  if (!compute_time_base(dSampleRate, gtk_combo_box_get_active(combobox), &tb)) return;
  iOrnSayisi = tb.samples;
  fPixDivSampleNum = tb.pixels_per_sample;
  fSampleNumDivPix = tb.samples_per_pixel;
}

// GTK main thread.
void on_CBK1olcek_changed(GtkComboBox* combobox, gpointer) { set_volts_scale(combobox, &ksayiD1); }
void on_CBK2olcek_changed(GtkComboBox* combobox, gpointer) { set_volts_scale(combobox, &ksayiD2); }
void on_CBKFolcek_changed(GtkComboBox* combobox, gpointer) { set_volts_scale(combobox, &ksayiDf); }

// GTK main thread.
void on_sbRefVolt_value_changed(GtkSpinButton* spinbutton, gpointer) {
  ksayiV = static_cast<float>(gtk_spin_button_get_value(spinbutton));
}

// GTK main thread, start-up.
void set_initial_scales() {
  select_entry("CBK1olcek", 4);
  select_entry("CBK2olcek", 4);
  select_entry("CBKFolcek", 4);
  ksayiD1 = 30.0f;
  ksayiD2 = 30.0f;
  ksayiDf = 30.0f;
  ksayiV = 3.0f;
  select_entry("CBZolcek", 7);
}
