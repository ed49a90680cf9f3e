#include "capture/rate_choice.h"

#include <gtk/gtk.h>

#include <utility>

#include "core/registry.h"
#include "core/state.h"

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
  for (double rate : listed) {
    gchar* text = g_strdup_printf("%.0f", rate);
    gtk_combo_box_append_text(combo, text);
    g_free(text);
  }
  if (!listed.empty()) gtk_combo_box_set_active(combo, 0);
}

// GTK main thread.
std::optional<int> server_rate_of(const InputDev&) { return std::nullopt; }

// GTK main thread.
double chosen_capture_rate(const InputDev& dev) {
  GtkComboBox* combo = rate_combo();
  const int chosen = combo ? gtk_combo_box_get_active(combo) : -1;
  if (chosen >= 0 && static_cast<size_t>(chosen) < listed.size()) return listed[static_cast<size_t>(chosen)];
  return dev.dMaxSampleRate;
}
