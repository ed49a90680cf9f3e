#include "display/callbacks.h"

// Placeholder bodies; the display replaces them.
void create_graphics_contexts() {}
void create_background_pixmaps() {}
void create_screen_pixmap() {}
void create_text_layout() {}
void set_initial_scales() {}
void release_drawing_resources() {}
void start_refresh_timer() {}
bool refresh_timer_alive() { return false; }
gboolean TimeOutFunc(gpointer) { return FALSE; }
void on_RBizgarayok_toggled(GtkToggleButton*, gpointer) {}
void on_RBizgara1_toggled(GtkToggleButton*, gpointer) {}
void on_RBizgara2_toggled(GtkToggleButton*, gpointer) {}
void on_RBizgara3_toggled(GtkToggleButton*, gpointer) {}
void on_RBizgara4_toggled(GtkToggleButton*, gpointer) {}
void on_RBGyesil_toggled(GtkToggleButton*, gpointer) {}
void on_RBGturuncu_toggled(GtkToggleButton*, gpointer) {}
void on_RBGkirmizi_toggled(GtkToggleButton*, gpointer) {}
void on_RBGsari_toggled(GtkToggleButton*, gpointer) {}
void on_RBGgri_toggled(GtkToggleButton*, gpointer) {}
void on_ICMyesil_activate(GtkMenuItem*, gpointer) {}
void on_ICMturuncu_activate(GtkMenuItem*, gpointer) {}
void on_ICMkirmizi_activate(GtkMenuItem*, gpointer) {}
void on_ICMgri_activate(GtkMenuItem*, gpointer) {}
void on_ICMsari_activate(GtkMenuItem*, gpointer) {}
void on_ICMizgara1_activate(GtkMenuItem*, gpointer) {}
void on_ICMizgara2_activate(GtkMenuItem*, gpointer) {}
void on_ICMizgara3_activate(GtkMenuItem*, gpointer) {}
void on_ICMizgarayok_activate(GtkMenuItem*, gpointer) {}
void on_CLRBk1_color_set(GtkColorButton*, gpointer) {}
void on_CLRBk2_color_set(GtkColorButton*, gpointer) {}
void on_CLRBkf_color_set(GtkColorButton*, gpointer) {}
void on_ICMk1yesil_activate(GtkMenuItem*, gpointer) {}
void on_ICMk1turuncu_activate(GtkMenuItem*, gpointer) {}
void on_ICMk1kirmizi_activate(GtkMenuItem*, gpointer) {}
void on_ICMk1sari_activate(GtkMenuItem*, gpointer) {}
void on_ICMk1beyaz_activate(GtkMenuItem*, gpointer) {}
void on_ICMk2yesil_activate(GtkMenuItem*, gpointer) {}
void on_ICMk2turuncu_activate(GtkMenuItem*, gpointer) {}
void on_ICMk2kirmizi_activate(GtkMenuItem*, gpointer) {}
void on_ICMk2sari_activate(GtkMenuItem*, gpointer) {}
void on_ICMk2beyaz_activate(GtkMenuItem*, gpointer) {}
void on_ICMkfyesil_activate(GtkMenuItem*, gpointer) {}
void on_ICMkfturuncu_activate(GtkMenuItem*, gpointer) {}
void on_ICMkfkirmizi_activate(GtkMenuItem*, gpointer) {}
void on_ICMkfsari_activate(GtkMenuItem*, gpointer) {}
void on_ICMkfbeyaz_activate(GtkMenuItem*, gpointer) {}
void on_TBK1ac_toggled(GtkToggleButton*, gpointer) {}
void on_TBK2ac_toggled(GtkToggleButton*, gpointer) {}
void on_TBK3ac_toggled(GtkToggleButton*, gpointer) {}
void on_HSK1ypoz_value_changed(GtkRange*, gpointer) {}
void on_HSK2ypoz_value_changed(GtkRange*, gpointer) {}
void on_HSKFypoz_value_changed(GtkRange*, gpointer) {}
void on_BK1sol_clicked(GtkButton*, gpointer) {}
void on_BK1sifir_clicked(GtkButton*, gpointer) {}
void on_BK1sag_clicked(GtkButton*, gpointer) {}
void on_BK2sol_clicked(GtkButton*, gpointer) {}
void on_BK2sifir_clicked(GtkButton*, gpointer) {}
void on_BK2sag_clicked(GtkButton*, gpointer) {}
void on_BKFsol_clicked(GtkButton*, gpointer) {}
void on_BKFsifir_clicked(GtkButton*, gpointer) {}
void on_BKFsag_clicked(GtkButton*, gpointer) {}
void on_BTSeviyesifir_clicked(GtkButton*, gpointer) {}
void on_CBZolcek_changed(GtkComboBox*, gpointer) {}
void on_CBK1olcek_changed(GtkComboBox*, gpointer) {}
void on_CBK2olcek_changed(GtkComboBox*, gpointer) {}
void on_CBKFolcek_changed(GtkComboBox*, gpointer) {}
void on_sbRefVolt_value_changed(GtkSpinButton*, gpointer) {}
