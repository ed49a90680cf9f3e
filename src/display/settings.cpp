/*
 * Builds one shared ScopeSettings value from two sources. Texts, switches and choices come from
 * the widgets, read again in full whenever a followed control signals; scales, positions, time
 * base, reference and rate are copied from program-wide variables at every scope_settings() call.
 * The first such call with a main window connects the signals and reads the controls. Callers get
 * a reference to the same object, so one that needs a tick's values later has to copy them.
 */
#include "display/settings.h"

#include <gtk/gtk.h>

#include "capture/capture.h"
#include "core/channel_table.h"
#include "core/state.h"
#include "display/controls.h"
#include "display/plot.h"
#include "display/screen_size.h"
#include "display/widgets.h"

namespace {

ScopeSettings kept;
// The main window whose controls `kept` follows; null before the first read
// and after that window is gone.
GtkWidget* followed = nullptr;

// Falls back when the widget is missing, has no active entry (-1) or has one past the end of the
// table. The result can therefore index the table as long as `fallback` itself is in range.
int active_index(const char* combo, int count, int fallback) {
  GtkWidget* w = main_widget(combo);
  const int i = w ? gtk_combo_box_get_active(GTK_COMBO_BOX(w)) : -1;
  return i >= 0 && i < count ? i : fallback;
}

template <class T, size_t N>
constexpr int count_of(const T (&)[N]) {
  return static_cast<int>(N);
}

std::string combo_text(const char* name) {
  GtkWidget* combo = main_widget(name);
  // GTK returns a newly allocated string or null; std::string copies the text, and g_free accepts
  // null.
  gchar* entry = combo ? gtk_combo_box_get_active_text(GTK_COMBO_BOX(combo)) : nullptr;
  std::string text = entry ? entry : "";
  g_free(entry);
  return text;
}

}  // namespace

// Everything the controls say, read from the widgets.
void read_setting_controls() {
  kept.time_per_div = combo_text("CBZolcek");
  for (int t = 0; t < kTraceCount; ++t) {
    const Channel& channel = kChannels[t];
    kept.volts_per_div[t] = combo_text(channel.scale_combo);
    kept.on[t] = toggle_active(channel.on_toggle);
    kept.points[t] = toggle_active(channel.points_radio);
    kept.lines[t] = toggle_active(channel.lines_radio);
  }
  kept.zero_markers = toggle_active("CHBsifirisareti");
  kept.zero_axes = toggle_active("CHBsifirekseni");
  kept.math_function = GetFuncNo();
  kept.trigger = trigger_settings_now();
  kept.spectrum = spectrum_settings();
  const InputDev* device = selected_device_record();
  kept.source = device ? device->szName : "";
  // As the X-Y view has it: without a device record, two.
  kept.captured_channels = !device || device->iChannels >= 2 ? 2 : 1;
}

namespace {

// GTK main thread: "changed", "toggled" or "value-changed" of a control the
// picture depends on. Connected after the control's own handler.
void control_changed(gpointer, gpointer) { read_setting_controls(); }

void follow(const char* name, const char* signal) {
  if (GtkWidget* w = main_widget(name))
    g_signal_connect_after(w, signal, G_CALLBACK(control_changed), nullptr);
}

// GTK main thread ("destroy" of the followed window).
void window_gone(GtkWidget*, gpointer) { followed = nullptr; }

void follow_controls() {
  // The "destroy" handler clears this pointer: a later window allocated at the same address would
  // otherwise compare equal in scope_settings(), and its controls would go unheard.
  followed = MainWin;
  g_signal_connect(MainWin, "destroy", G_CALLBACK(window_gone), nullptr);
  follow("CBZolcek", "changed");
  for (const Channel& channel : kChannels) {
    follow(channel.scale_combo, "changed");
    follow(channel.on_toggle, "toggled");
    follow(channel.points_radio, "toggled");
    follow(channel.lines_radio, "toggled");
  }
  follow("CHBsifirisareti", "toggled");
  follow("CHBsifirekseni", "toggled");
  for (const MathFunctionNames& f : kMathFunctions) follow(f.button, "toggled");
  for (const char* name : {"CBTkanal", "CBTkip", "CBTkonum"}) follow(name, "changed");
  for (const char* name : {"RBTriggerUp", "RBTriggerDown"}) follow(name, "toggled");
  // This signal is taken from the slider's adjustment, not from the widget itself, so follow()
  // does not serve here.
  if (GtkWidget* level = main_widget("HSTseviye"))
    g_signal_connect_after(gtk_range_get_adjustment(GTK_RANGE(level)), "value-changed",
                           G_CALLBACK(control_changed), nullptr);
  for (const char* name :
       {"CBSpectrumPoints", "CBSpectrumWindow", "CBSpectrumAxis", "CBSpectrumAveraging", "CBSpectrumTop"})
    follow(name, "changed");
  follow("CBAygitlar", "changed");
  // Takes in what the controls held before their signals were connected.
  read_setting_controls();
}

}  // namespace

SpectrumSettings spectrum_settings() {
  SpectrumSettings s;
  s.points = kSpectrumPointChoices[active_index("CBSpectrumPoints", count_of(kSpectrumPointChoices), 3)];
  // The cast needs the box's four entries to stand in the order of the enum's values.
  s.window = static_cast<SpectrumWindow>(active_index("CBSpectrumWindow", 4, 1));
  // Entry 0 is the logarithmic axis, then the linear spans.
  const int axis = active_index("CBSpectrumAxis", count_of(kSpectrumSpanChoices) + 1, 0);
  // Entry 2, for example, gives a linear axis with the span kSpectrumSpanChoices[1]. The count
  // above has one added for entry 0, so that the last span stays reachable.
  s.logarithmic = axis == 0;
  s.span_hz = axis == 0 ? 0 : kSpectrumSpanChoices[axis - 1];
  s.averaging =
      kSpectrumAveragingChoices[active_index("CBSpectrumAveraging", count_of(kSpectrumAveragingChoices), 0)];
  s.top_dbv = kSpectrumTopChoices[active_index("CBSpectrumTop", count_of(kSpectrumTopChoices), 0)];
  return s;
}

const ScopeSettings& scope_settings() {
  if (MainWin && followed != MainWin) follow_controls();
  // Copied at each call, because these variables can change without a control's signal, as when
  // set_initial_scales() writes the scales directly.
  kept.reference_volts = ksayiV;
  kept.samples_on_screen = iOrnSayisi;
  kept.samples_per_pixel = fSampleNumDivPix;
  kept.pixels_per_sample = fPixDivSampleNum;
  for (int t = 0; t < kTraceCount; ++t) {
    kept.pixels_per_volt[t] = *kChannels[t].pixels_per_volt;
    kept.position[t] = *kChannels[t].position;
  }
  kept.rate = dSampleRate;
  kept.screen = screen_geometry();
  kept.scales_on_screen = scales_on_screen();
  return kept;
}
