// Channel and trigger controls: the on/off toggles swap their indicator
// images, the position sliders set k1ypoz/k2ypoz/kfypoz, and the "<", "0",
// ">" buttons move a slider to a division line (the slider's adjustment
// clamps to -150..150 and runs the position handler only on a real change).
// The handlers run on the GTK main thread; the two helpers are pure.
#pragma once

#include <gtk/gtk.h>

#include <cstdint>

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
