/*
 * Turns selector entries into numbers and stores them in program-wide variables, which
 * display/settings.cpp copies into the tick's settings. The selector handlers share one pattern: a
 * table function fills a local value, and an entry it refuses leaves the stored numbers as they
 * were.
 */
#include "display/scales.h"

#include "core/channel_table.h"
#include "core/state.h"
#include "display/widgets.h"

namespace {

void set_volts_scale(GtkComboBox* combobox, float* target) {
  float scale;
  if (volts_scale(gtk_combo_box_get_active(combobox), &scale)) *target = scale;
}

void select_entry(const char* name, int index) {
  if (GtkWidget* w = main_widget(name)) gtk_combo_box_set_active(GTK_COMBO_BOX(w), index);
}

}  // namespace

// GTK main thread; also called by Start right after it has opened a stream.
void on_CBZolcek_changed(GtkComboBox* combobox, gpointer) {
  // A successful call replaces the three numbers together, so they describe the same rate and the
  // same entry.
  TimeBase tb;
  if (!compute_time_base(dSampleRate, gtk_combo_box_get_active(combobox), &tb)) return;
  iOrnSayisi = tb.samples;
  fPixDivSampleNum = tb.pixels_per_sample;
  fSampleNumDivPix = tb.samples_per_pixel;
}

// GTK main thread.
void on_CBK1olcek_changed(GtkComboBox* combobox, gpointer) {
  set_volts_scale(combobox, kChannels[kTraceC1].pixels_per_volt);
}
void on_CBK2olcek_changed(GtkComboBox* combobox, gpointer) {
  set_volts_scale(combobox, kChannels[kTraceC2].pixels_per_volt);
}
void on_CBKFolcek_changed(GtkComboBox* combobox, gpointer) {
  set_volts_scale(combobox, kChannels[kTraceMath].pixels_per_volt);
}

// GTK main thread.
void on_sbRefVolt_value_changed(GtkSpinButton* spinbutton, gpointer) {
  ksayiV = static_cast<float>(gtk_spin_button_get_value(spinbutton));
}

// GTK main thread, start-up.
void set_initial_scales() {
  for (const Channel& channel : kChannels) select_entry(channel.scale_combo, 4);
  // Written after the selections, so 30 pixels per volt stands whatever a handler stored while the
  // entries were being selected.
  for (const Channel& channel : kChannels) *channel.pixels_per_volt = 30.0f;
  ksayiV = 3.0f;
  select_entry("CBZolcek", 7);
}
