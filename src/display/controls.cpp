/*
 * Connects the channel and trigger widgets to the values the rest of the program reads. A position
 * button only moves its slider's adjustment; the slider's value handler then stores the result
 * through the channel table, so buttons and dragging share one path. The trigger side keeps no
 * copy of its own: mode, channel, slope and level are read from the widgets whenever they are
 * needed. Widgets are looked up by name at each use, and a missing one leads to a default or to no
 * action.
 */
#include "display/controls.h"

#include <algorithm>
#include <clocale>
#include <cmath>

#include "core/channel_table.h"
#include "core/state.h"
#include "display/widgets.h"
#include "signal/geometry.h"
#include "signal/measure.h"

// The quotient is cut toward zero before the direction is added: from 47, ">" gives (1 + 1) * 30 =
// 60, and from -47, "<" gives (-1 - 1) * 30 = -60. The result may lie outside the slider's range,
// as 180 does from 150.
double position_button_target(double v, int direction) {
  return (std::trunc(v / kDivisionPixels) + direction) * kDivisionPixels;
}

int16_t position_from_slider(double v) {
  // The adjustment keeps v within -kPositionLimit..kPositionLimit.
  return static_cast<int16_t>(std::trunc(v));
}

namespace {

// Hides the old image before showing the new one, so the two are not both visible in between. Each
// lookup is checked separately, so one missing image does not stop the other from changing.
void swap_indicator(GtkToggleButton* toggle, int trace) {
  const char* on_image = kChannels[trace].on_image;
  const char* off_image = kChannels[trace].off_image;
  if (gtk_toggle_button_get_active(toggle)) {
    if (GtkWidget* w = main_widget(off_image)) gtk_widget_hide(w);
    if (GtkWidget* w = main_widget(on_image)) gtk_widget_show(w);
  } else {
    if (GtkWidget* w = main_widget(on_image)) gtk_widget_hide(w);
    if (GtkWidget* w = main_widget(off_image)) gtk_widget_show(w);
  }
}

// The range keeps ownership of the adjustment, so callers must not unref it; they do have to check
// for null.
GtkAdjustment* slider_adjustment(const char* slider) {
  GtkWidget* w = main_widget(slider);
  return w ? gtk_range_get_adjustment(GTK_RANGE(w)) : nullptr;
}

void read_position(int trace) {
  if (GtkAdjustment* adj = slider_adjustment(kChannels[trace].position_slider))
    *kChannels[trace].position = position_from_slider(gtk_adjustment_get_value(adj));
}

// The adjustment clamps and emits "value_changed" only when the value moves.
void move_slider(int trace, int direction) {
  // The position variable is not written here: a changed value reaches read_position through the
  // slider's own handler.
  GtkAdjustment* adj = slider_adjustment(kChannels[trace].position_slider);
  if (!adj) return;
  const double target =
      direction == 0 ? 0.0 : position_button_target(gtk_adjustment_get_value(adj), direction);
  gtk_adjustment_set_value(adj, target);
}

}  // namespace

// All handlers: GTK main thread.
void on_TBK1ac_toggled(GtkToggleButton* t, gpointer) { swap_indicator(t, kTraceC1); }
void on_TBK2ac_toggled(GtkToggleButton* t, gpointer) { swap_indicator(t, kTraceC2); }
void on_TBK3ac_toggled(GtkToggleButton* t, gpointer) { swap_indicator(t, kTraceMath); }

void on_HSK1ypoz_value_changed(GtkRange*, gpointer) { read_position(kTraceC1); }
void on_HSK2ypoz_value_changed(GtkRange*, gpointer) { read_position(kTraceC2); }
void on_HSKFypoz_value_changed(GtkRange*, gpointer) { read_position(kTraceMath); }

void on_BK1sol_clicked(GtkButton*, gpointer) { move_slider(kTraceC1, -1); }
void on_BK1sifir_clicked(GtkButton*, gpointer) { move_slider(kTraceC1, 0); }
void on_BK1sag_clicked(GtkButton*, gpointer) { move_slider(kTraceC1, +1); }
void on_BK2sol_clicked(GtkButton*, gpointer) { move_slider(kTraceC2, -1); }
void on_BK2sifir_clicked(GtkButton*, gpointer) { move_slider(kTraceC2, 0); }
void on_BK2sag_clicked(GtkButton*, gpointer) { move_slider(kTraceC2, +1); }
void on_BKFsol_clicked(GtkButton*, gpointer) { move_slider(kTraceMath, -1); }
void on_BKFsifir_clicked(GtkButton*, gpointer) { move_slider(kTraceMath, 0); }
void on_BKFsag_clicked(GtkButton*, gpointer) { move_slider(kTraceMath, +1); }

namespace {

// -1 stands both for a missing list and for a list with nothing chosen, so callers must handle it
// before using the result as an index.
int combo_index(const char* name) {
  GtkWidget* w = main_widget(name);
  return w ? gtk_combo_box_get_active(GTK_COMBO_BOX(w)) : -1;
}

TriggerMode trigger_mode_now() { return trigger_mode_of(combo_index("CBTkip")); }

void set_sensitive(const char* name, bool sensitive) {
  if (GtkWidget* w = main_widget(name)) gtk_widget_set_sensitive(w, sensitive ? TRUE : FALSE);
}

// Modes without a level ignore the step, which leaves the slider at its resting value.
void step_level(int direction) {
  if (!uses_level(trigger_mode_now())) return;
  GtkAdjustment* adj = slider_adjustment("HSTseviye");
  if (!adj) return;
  // Only entry 1 selects the second channel; the first entry and -1 both fall back to the first.
  const int channel = combo_index("CBTkanal") == 1 ? 1 : 0;
  const double step = level_step_volts(*kChannels[channel].pixels_per_volt);
  gtk_adjustment_set_value(adj, gtk_adjustment_get_value(adj) + direction * step);
}

}  // namespace

TriggerSettings trigger_settings_now() {
  // The level and position keep the defaults of TriggerSettings unless the mode uses a level, so
  // leftover widget values do not leak into the other modes.
  TriggerSettings s;
  s.mode = trigger_mode_now();
  s.channel = combo_index("CBTkanal") == 1 ? 1 : 0;
  s.slope = toggle_active("RBTriggerUp")     ? TriggerSlope::rising
            : toggle_active("RBTriggerDown") ? TriggerSlope::falling
                                             : TriggerSlope::none;
  if (uses_level(s.mode)) {
    if (GtkAdjustment* adj = slider_adjustment("HSTseviye")) s.level_volts = gtk_adjustment_get_value(adj);
    // The bounds check covers -1 from an empty choice, which would otherwise index before the
    // table.
    const int position = combo_index("CBTkonum");
    if (position >= 0 && position < kTriggerPositionCount) s.position_percent = kTriggerPositions[position];
  }
  return s;
}

// In "Zero crossing" the level slider takes no part in the trigger; this only
// puts it back at 0.
void on_BTSeviyesifir_clicked(GtkButton*, gpointer) {
  if (GtkAdjustment* adj = slider_adjustment("HSTseviye")) gtk_adjustment_set_value(adj, 0.0);
}
void on_button8_clicked(GtkButton*, gpointer) { step_level(-1); }
void on_button9_clicked(GtkButton*, gpointer) { step_level(+1); }

void on_CBTkip_changed(GtkComboBox*, gpointer) {
  // The list already holds the new choice when "changed" arrives, so this is the mode being
  // entered, not the one being left.
  const bool level = uses_level(trigger_mode_now());
  if (!level)
    if (GtkAdjustment* adj = slider_adjustment("HSTseviye")) gtk_adjustment_set_value(adj, 0.0);
  keep_level_slider();
  set_sensitive("HSTseviye", level);
  set_sensitive("CBTkonum", level);
}

// Derives the wanted range from mode, scale and position, then touches the widget only where it
// differs. Calls that change nothing therefore cause no adjustment signals.
void keep_level_slider() {
  GtkWidget* slider = main_widget("HSTseviye");
  if (!slider) return;
  GtkAdjustment* adj = gtk_range_get_adjustment(GTK_RANGE(slider));
  const Channel& channel = kChannels[combo_index("CBTkanal") == 1 ? kTraceC2 : kTraceC1];
  const LevelSlider want = uses_level(trigger_mode_now())
                               ? level_slider_for(*channel.pixels_per_volt, *channel.position)
                               : kZeroCrossingLevelSlider;
  // A single configure call replaces value and limits together, so listeners never see a
  // half-updated range. If the range shrinks from -5..5 to -1..1, a value of 3 becomes 1. The page
  // size of 0 lets the slider reach its upper limit, since GTK stops at upper minus page size.
  if (gtk_adjustment_get_lower(adj) != want.lower || gtk_adjustment_get_upper(adj) != want.upper ||
      gtk_adjustment_get_step_increment(adj) != want.step)
    gtk_adjustment_configure(adj, std::clamp(gtk_adjustment_get_value(adj), want.lower, want.upper),
                             want.lower, want.upper, want.step, want.page, 0);
  if (gtk_scale_get_digits(GTK_SCALE(slider)) != want.digits)
    gtk_scale_set_digits(GTK_SCALE(slider), want.digits);
}

// Takes a plain GtkWidget so that one handler can serve both the lists' "changed" and the sliders'
// "value_changed".
void on_level_scale_changed(GtkWidget*, gpointer) { keep_level_slider(); }

// GTK frees the returned string with g_free, so both branches must return GLib-allocated memory;
// the std::string is a temporary and has to be duplicated.
gchar* on_HSTseviye_format_value(GtkScale* scale, gdouble value, gpointer) {
  if (!uses_level(trigger_mode_now())) return g_strdup_printf("%0.*f", gtk_scale_get_digits(scale), value);
  return g_strdup(format_volts(value, std::localeconv()->decimal_point).c_str());
}
