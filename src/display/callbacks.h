// Display: screen refresh and trigger, backgrounds, scales, channel controls
// and trace colours. Every function here runs on the GTK main thread.
#pragma once

#include <gtk/gtk.h>

// ---- start-up and window close ----
void create_graphics_contexts();   // gck1, gck2, gckf, gcbeyaz and the colour buttons
// Needs image1 realized, because the pixmaps are created against its window; without one the call
// returns and leaves the slots and APaktif as they were.
void create_background_pixmaps();  // the 25 backgrounds; APaktif <- API3yesil
// Call after create_graphics_contexts() and create_background_pixmaps(): it returns early while
// APaktif is null, and it draws the first copy with gck1.
void create_screen_pixmap();       // Ipixmap holding APaktif, shown by image1
void create_text_layout();         // layout for image1 with the text "NULL"
void set_initial_scales();         // volts/div, reference voltage, time base
// Each pointer is set to null once its reference is dropped, so a second call finds nothing to
// release. The background painted for another screen size is held separately and goes through
// release_screen_background().
void release_drawing_resources();  // backgrounds, Ipixmap, the four contexts

// ---- refresh ----
// Adds the 40 ms refresh timeout unless one is alive already.
void start_refresh_timer();
// True while a refresh timeout is installed.
bool refresh_timer_alive();
// Has the form of a GLib timeout callback, where the return value decides the future of the
// timeout: FALSE removes it, TRUE keeps it running.
gboolean TimeOutFunc(gpointer data);

// ---- backgrounds ----
void on_RBizgarayok_toggled(GtkToggleButton* togglebutton, gpointer user_data);
// A grid handler keeps the colour scheme whose radio button is on and changes only the style:
// RBizgara1 switched on while RBGsari is active shows API1sari. If no scheme button is on, APaktif
// is simply shown again.
void on_RBizgara1_toggled(GtkToggleButton* togglebutton, gpointer user_data);
void on_RBizgara2_toggled(GtkToggleButton* togglebutton, gpointer user_data);
void on_RBizgara3_toggled(GtkToggleButton* togglebutton, gpointer user_data);
void on_RBizgara4_toggled(GtkToggleButton* togglebutton, gpointer user_data);
// The scheme handlers work the other way round, keeping the active grid style: RBGgri switched on
// with RBizgara2 active shows API2gri.
void on_RBGyesil_toggled(GtkToggleButton* togglebutton, gpointer user_data);
void on_RBGturuncu_toggled(GtkToggleButton* togglebutton, gpointer user_data);
void on_RBGkirmizi_toggled(GtkToggleButton* togglebutton, gpointer user_data);
void on_RBGsari_toggled(GtkToggleButton* togglebutton, gpointer user_data);
void on_RBGgri_toggled(GtkToggleButton* togglebutton, gpointer user_data);
// The menu items change no background themselves. They switch on the matching radio button, whose
// "toggled" handler does the work, so buttons and screen stay in step.
void on_ICMyesil_activate(GtkMenuItem* menuitem, gpointer user_data);
void on_ICMturuncu_activate(GtkMenuItem* menuitem, gpointer user_data);
void on_ICMkirmizi_activate(GtkMenuItem* menuitem, gpointer user_data);
void on_ICMgri_activate(GtkMenuItem* menuitem, gpointer user_data);
void on_ICMsari_activate(GtkMenuItem* menuitem, gpointer user_data);
// The menu handlers reach grid styles 0 to 3; style 4 is chosen through RBizgara4.
void on_ICMizgara1_activate(GtkMenuItem* menuitem, gpointer user_data);
void on_ICMizgara2_activate(GtkMenuItem* menuitem, gpointer user_data);
void on_ICMizgara3_activate(GtkMenuItem* menuitem, gpointer user_data);
void on_ICMizgarayok_activate(GtkMenuItem* menuitem, gpointer user_data);

// ---- trace colours ----
void on_CLRBk1_color_set(GtkColorButton* colorbutton, gpointer user_data);
void on_CLRBk2_color_set(GtkColorButton* colorbutton, gpointer user_data);
void on_CLRBkf_color_set(GtkColorButton* colorbutton, gpointer user_data);
// The colour follows the MenuColour passed in colours.cpp, not the handler's name: the three sari
// items set blue and the three beyaz items set black.
void on_ICMk1yesil_activate(GtkMenuItem* menuitem, gpointer user_data);
void on_ICMk1turuncu_activate(GtkMenuItem* menuitem, gpointer user_data);
void on_ICMk1kirmizi_activate(GtkMenuItem* menuitem, gpointer user_data);
void on_ICMk1sari_activate(GtkMenuItem* menuitem, gpointer user_data);
void on_ICMk1beyaz_activate(GtkMenuItem* menuitem, gpointer user_data);
void on_ICMk2yesil_activate(GtkMenuItem* menuitem, gpointer user_data);
void on_ICMk2turuncu_activate(GtkMenuItem* menuitem, gpointer user_data);
void on_ICMk2kirmizi_activate(GtkMenuItem* menuitem, gpointer user_data);
void on_ICMk2sari_activate(GtkMenuItem* menuitem, gpointer user_data);
void on_ICMk2beyaz_activate(GtkMenuItem* menuitem, gpointer user_data);
void on_ICMkfyesil_activate(GtkMenuItem* menuitem, gpointer user_data);
void on_ICMkfturuncu_activate(GtkMenuItem* menuitem, gpointer user_data);
void on_ICMkfkirmizi_activate(GtkMenuItem* menuitem, gpointer user_data);
void on_ICMkfsari_activate(GtkMenuItem* menuitem, gpointer user_data);
void on_ICMkfbeyaz_activate(GtkMenuItem* menuitem, gpointer user_data);

// ---- channel and trigger controls ----
void on_TBK1ac_toggled(GtkToggleButton* togglebutton, gpointer user_data);
void on_TBK2ac_toggled(GtkToggleButton* togglebutton, gpointer user_data);
void on_TBK3ac_toggled(GtkToggleButton* togglebutton, gpointer user_data);
// GTK emits "value-changed" when code moves a range to a new value as well as when the user drags
// it, so a handler of that signal can run without user action.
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

// ---- time base and vertical scaling ----
void on_CBZolcek_changed(GtkComboBox* combobox, gpointer user_data);
// A combo box likewise emits "changed" when code selects another row, which matters when rows are
// set during start-up.
void on_CBK1olcek_changed(GtkComboBox* combobox, gpointer user_data);
void on_CBK2olcek_changed(GtkComboBox* combobox, gpointer user_data);
void on_CBKFolcek_changed(GtkComboBox* combobox, gpointer user_data);
void on_sbRefVolt_value_changed(GtkSpinButton* spinbutton, gpointer user_data);
