// Channel and trigger controls: the on/off toggles swap their indicator
// images, the position sliders set k1ypoz/k2ypoz/kfypoz, and the "<", "0",
// ">" buttons move a slider to a division line (the slider's adjustment
// clamps to -150..150 and runs the position handler only on a real change).
// The trigger mode list makes the level slider and the position list
// sensitive in the modes with a level ("Zero crossing" keeps the slider
// insensitive at 0.00); there the slider spans the screen at the trigger
// channel's scale, shows its unit, "<" and ">" step the level by a tenth of
// the trigger channel's division and "0" sets it to 0.
// The handlers run on the GTK main thread; the two helpers are pure.
#pragma once

#include <gtk/gtk.h>

#include <cstdint>

#include "signal/trigger.h"

// The value the "<" (direction -1) or ">" (+1) button asks for from slider
// value v: (trunc(v / 30) + direction) * 30, before the adjustment clamps it.
double position_button_target(double v, int direction);

// A slider value as a position: truncated toward zero.
int16_t position_from_slider(double v);

void on_TBK1ac_toggled(GtkToggleButton* togglebutton, gpointer user_data);
void on_TBK2ac_toggled(GtkToggleButton* togglebutton, gpointer user_data);
void on_TBK3ac_toggled(GtkToggleButton* togglebutton, gpointer user_data);
void on_HSK1ypoz_value_changed(GtkRange* range, gpointer user_data);
void on_HSK2ypoz_value_changed(GtkRange* range, gpointer user_data);
void on_HSKFypoz_value_changed(GtkRange* range, gpointer user_data);
void on_BK1sol_clicked(GtkButton* button, gpointer user_data);
void on_BK1sifir_clicked(GtkButton* button, gpointer user_data);
void on_BK1sag_clicked(GtkButton* button, gpointer user_data);
void on_BK2sol_clicked(GtkButton* button, gpointer user_data);
void on_BK2sifir_clicked(GtkButton* button, gpointer user_data);
void on_BK2sag_clicked(GtkButton* button, gpointer user_data);
void on_BKFsol_clicked(GtkButton* button, gpointer user_data);
void on_BKFsifir_clicked(GtkButton* button, gpointer user_data);
void on_BKFsag_clicked(GtkButton* button, gpointer user_data);
void on_BTSeviyesifir_clicked(GtkButton* button, gpointer user_data);
void on_button8_clicked(GtkButton* button, gpointer user_data);
void on_button9_clicked(GtkButton* button, gpointer user_data);
void on_CBTkip_changed(GtkComboBox* combobox, gpointer user_data);

// The level slider's range, step and decimals (level_slider_for): kept to
// the trigger channel's scale and position in the modes with a level, as
// "Zero crossing" has them otherwise; its value clamped into the range.
// Connected after the scale and position handlers, to the trigger channel
// list, C1's and C2's scale lists and position sliders.
void keep_level_slider();
void on_level_scale_changed(GtkWidget* widget, gpointer user_data);
// The level slider's value with its unit in the modes with a level, as the
// read-out writes volts ("5.00 mV"); the bare number in "Zero crossing".
gchar* on_HSTseviye_format_value(GtkScale* scale, gdouble value, gpointer user_data);

// The trigger as the Trigger frame sets it now (CBTkanal, RBTriggerUp and
// RBTriggerDown, CBTkip, HSTseviye, CBTkonum). GTK main thread.
TriggerSettings trigger_settings_now();
