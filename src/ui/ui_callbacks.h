// Handlers that act on the main window as a whole: closing it, toolbar style,
// the Quit tool button, the screen context menu, the side notebook, the about
// window and quitting. GTK main thread only.
#pragma once

#include <gtk/gtk.h>

// "delete_event" of MainWin: stops and closes the stream, releases the
// drawing resources, returns FALSE so the window is destroyed.
gboolean on_MainWin_delete_event(GtkWidget* widget, GdkEvent* event, gpointer user_data);

void on_TMikon_activate(GtkMenuItem* menuitem, gpointer user_data);
void on_TMyazi_activate(GtkMenuItem* menuitem, gpointer user_data);
void on_TMikonyazi_activate(GtkMenuItem* menuitem, gpointer user_data);
void on_TMcik_activate(GtkMenuItem* menuitem, gpointer user_data);

gboolean on_eventbox1_button_press_event(GtkWidget* widget, GdkEventButton* event, gpointer user_data);
// The left button held on the screen drags the cursor it took; its release
// lets the cursor go.
gboolean on_eventbox1_motion_notify_event(GtkWidget* widget, GdkEventMotion* event, gpointer user_data);
gboolean on_eventbox1_button_release_event(GtkWidget* widget, GdkEventButton* event, gpointer user_data);

void on_Tac_clicked(GtkToolButton* toolbutton, gpointer user_data);
void on_Tozellikler_clicked(GtkToolButton* toolbutton, gpointer user_data);
void on_Tpanel_clicked(GtkToolButton* toolbutton, gpointer user_data);
void on_Mac_activate(GtkMenuItem* menuitem, gpointer user_data);
void on_Mozellikler_activate(GtkMenuItem* menuitem, gpointer user_data);
void on_Myanpaneligizle_activate(GtkMenuItem* menuitem, gpointer user_data);

void on_Mhakkinda1_activate(GtkMenuItem* menuitem, gpointer user_data);
void on_thakkinda_clicked(GtkToolButton* toolbutton, gpointer user_data);
void on_AWtamam_clicked(GtkButton* button, gpointer user_data);
gboolean on_AboutWin_delete_event(GtkWidget* widget, GdkEvent* event, gpointer user_data);

void on_Mcik1_activate(GtkMenuItem* menuitem, gpointer user_data);
void on_Tcik_clicked(GtkToolButton* toolbutton, gpointer user_data);
