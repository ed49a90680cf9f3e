#include "display/controls.h"

#include <cmath>

#include "core/state.h"
#include "display/widgets.h"
#include "signal/geometry.h"

double position_button_target(double v, int direction) {
  return (std::trunc(v / kDivisionPixels) + direction) * kDivisionPixels;
}

int16_t position_from_slider(double v) {
  // The adjustment keeps v within -150..150.
  return static_cast<int16_t>(std::trunc(v));
}

namespace {

void swap_indicator(GtkToggleButton* toggle, const char* on_image, const char* off_image) {
  if (gtk_toggle_button_get_active(toggle)) {
    if (GtkWidget* w = main_widget(off_image)) gtk_widget_hide(w);
    if (GtkWidget* w = main_widget(on_image)) gtk_widget_show(w);
  } else {
    if (GtkWidget* w = main_widget(on_image)) gtk_widget_hide(w);
    if (GtkWidget* w = main_widget(off_image)) gtk_widget_show(w);
  }
}

GtkAdjustment* slider_adjustment(const char* slider) {
  GtkWidget* w = main_widget(slider);
  return w ? gtk_range_get_adjustment(GTK_RANGE(w)) : nullptr;
}

void read_position(const char* slider, int16_t* position) {
  if (GtkAdjustment* adj = slider_adjustment(slider))
    *position = position_from_slider(gtk_adjustment_get_value(adj));
}

// The adjustment clamps and emits "value_changed" only when the value moves.
void move_slider(const char* slider, int direction) {
  GtkAdjustment* adj = slider_adjustment(slider);
  if (!adj) return;
  const double target =
      direction == 0 ? 0.0 : position_button_target(gtk_adjustment_get_value(adj), direction);
  gtk_adjustment_set_value(adj, target);
}

}  // namespace

// All handlers: GTK main thread.
void on_TBK1ac_toggled(GtkToggleButton* t, gpointer) { swap_indicator(t, "IK1bagli", "IK1baglidegil"); }
void on_TBK2ac_toggled(GtkToggleButton* t, gpointer) { swap_indicator(t, "IK2bagli", "IK2baglidegil"); }
void on_TBK3ac_toggled(GtkToggleButton* t, gpointer) { swap_indicator(t, "IKFbagli", "IKFbaglidegil"); }

void on_HSK1ypoz_value_changed(GtkRange*, gpointer) { read_position("HSK1ypoz", &k1ypoz); }
void on_HSK2ypoz_value_changed(GtkRange*, gpointer) { read_position("HSK2ypoz", &k2ypoz); }
void on_HSKFypoz_value_changed(GtkRange*, gpointer) { read_position("HSKFypoz", &kfypoz); }

void on_BK1sol_clicked(GtkButton*, gpointer) { move_slider("HSK1ypoz", -1); }
void on_BK1sifir_clicked(GtkButton*, gpointer) { move_slider("HSK1ypoz", 0); }
void on_BK1sag_clicked(GtkButton*, gpointer) { move_slider("HSK1ypoz", +1); }
void on_BK2sol_clicked(GtkButton*, gpointer) { move_slider("HSK2ypoz", -1); }
void on_BK2sifir_clicked(GtkButton*, gpointer) { move_slider("HSK2ypoz", 0); }
void on_BK2sag_clicked(GtkButton*, gpointer) { move_slider("HSK2ypoz", +1); }
void on_BKFsol_clicked(GtkButton*, gpointer) { move_slider("HSKFypoz", -1); }
void on_BKFsifir_clicked(GtkButton*, gpointer) { move_slider("HSKFypoz", 0); }
void on_BKFsag_clicked(GtkButton*, gpointer) { move_slider("HSKFypoz", +1); }

// The level slider takes no part in the trigger; this only puts it back at 0.
void on_BTSeviyesifir_clicked(GtkButton*, gpointer) {
  if (GtkAdjustment* adj = slider_adjustment("HSTseviye")) gtk_adjustment_set_value(adj, 0.0);
}
