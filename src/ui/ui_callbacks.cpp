#include "ui/ui_callbacks.h"

// Placeholder bodies; the window issue replaces them.
void on_TMikon_activate(GtkMenuItem*, gpointer) {}
void on_TMyazi_activate(GtkMenuItem*, gpointer) {}
void on_TMikonyazi_activate(GtkMenuItem*, gpointer) {}
void on_TMcik_activate(GtkMenuItem*, gpointer) {}
gboolean on_eventbox1_button_press_event(GtkWidget*, GdkEventButton*, gpointer) { return FALSE; }
void on_Tac_clicked(GtkToolButton*, gpointer) {}
void on_Tozellikler_clicked(GtkToolButton*, gpointer) {}
void on_Tpanel_clicked(GtkToolButton*, gpointer) {}
void on_Mac_activate(GtkMenuItem*, gpointer) {}
void on_Mozellikler_activate(GtkMenuItem*, gpointer) {}
void on_Myanpaneligizle_activate(GtkMenuItem*, gpointer) {}
void on_Mhakkinda1_activate(GtkMenuItem*, gpointer) {}
void on_thakkinda_clicked(GtkToolButton*, gpointer) {}
void on_AWtamam_clicked(GtkButton*, gpointer) {}
gboolean on_AboutWin_delete_event(GtkWidget*, GdkEvent*, gpointer) { return FALSE; }
void on_Mcik1_activate(GtkMenuItem*, gpointer) { gtk_main_quit(); }
void on_Tcik_clicked(GtkToolButton*, gpointer) { gtk_main_quit(); }
