#include "capture/rate_choice.h"

#include <gtk/gtk.h>

#include <utility>

#include "capture/server_sound.h"
#include "core/registry.h"
#include "core/state.h"
#include "signal/input_quality.h"

namespace {

std::vector<std::vector<double>> rates_by_entry;
// The rates CBornekhizi lists now, in its order.
std::vector<double> listed;

GtkComboBox* rate_combo() {
  GtkWidget* combo = lookup_widget(MainWin, "CBornekhizi");
  return combo ? GTK_COMBO_BOX(combo) : nullptr;
}

}  // namespace

void keep_offered_rates(std::vector<std::vector<double>> rates) { rates_by_entry = std::move(rates); }

// GTK main thread.
void list_rates_of_selected_device() {
  GtkComboBox* combo = rate_combo();
  if (!combo) return;
  GtkWidget* devices = lookup_widget(MainWin, "CBAygitlar");
  const int entry = devices ? gtk_combo_box_get_active(GTK_COMBO_BOX(devices)) : -1;
  for (size_t i = listed.size(); i > 0; --i) gtk_combo_box_remove_text(combo, static_cast<gint>(i - 1));
  listed.clear();
  if (entry < 0 || static_cast<size_t>(entry) >= rates_by_entry.size()) return;
  listed = rates_by_entry[static_cast<size_t>(entry)];
  // Through a sound server the server's own rate is chosen and the rates it
  // would resample are marked; a card starts at its highest.
  const std::optional<int> server =
      psInputDevs && entry < iInputDevCount ? server_rate_of(psInputDevs[entry]) : std::nullopt;
  int active = 0;
  const double preferred = default_capture_rate(listed, server);
  for (size_t k = 0; k < listed.size(); ++k) {
    gtk_combo_box_append_text(combo, rate_choice_text(listed[k], server).c_str());
    if (listed[k] == preferred) active = static_cast<int>(k);
  }
  if (!listed.empty()) gtk_combo_box_set_active(combo, active);
}

// GTK main thread.
std::optional<int> server_rate_of(const InputDev& dev) {
  if (!reaches_sound_server(dev.szName)) return std::nullopt;
  return sound_server_rate();
}

// GTK main thread.
double chosen_capture_rate(const InputDev& dev) {
  GtkComboBox* combo = rate_combo();
  const int chosen = combo ? gtk_combo_box_get_active(combo) : -1;
  if (chosen >= 0 && static_cast<size_t>(chosen) < listed.size()) return listed[static_cast<size_t>(chosen)];
  return dev.dMaxSampleRate;
}
