// Screen backgrounds: the 25 graticule pictures (background_picture.h) as
// pixmaps, and the choice among them. They are painted once, off-screen, at
// start-up; after that a background change or a refresh tick only copies one
// of them. GTK main thread only.
#pragma once

#include <gtk/gtk.h>

#include "signal/background_picture.h"

// Start-up: the 25 backgrounds; APaktif <- API3yesil.
void create_background_pixmaps();

// The program-wide variable that holds the pixmap of a style and scheme
// (API0kirmizi ... API4turuncu).
GdkPixmap** background_slot(int style, Scheme scheme);

// Makes `APaktif` the given background, copies it over Ipixmap and asks
// image1 to redraw.
void show_background(GdkPixmap* background);

// The background a frame copies at the screen's size (screen_size.h):
// APaktif at start-up's size, else the same choice painted at that size
// (once per choice and size). Null before start-up made the backgrounds.
GdkPixmap* screen_background();
// Drops the one of another size (window close).
void release_screen_background();
// The colour scheme of APaktif, whose axis colour the texts written on the
// screen take.
Scheme active_scheme();

// The grid-style and colour-scheme radio buttons of the side notebook, and
// the screen menu's items that switch them on.
void on_RBizgarayok_toggled(GtkToggleButton* togglebutton, gpointer user_data);
void on_RBizgara1_toggled(GtkToggleButton* togglebutton, gpointer user_data);
void on_RBizgara2_toggled(GtkToggleButton* togglebutton, gpointer user_data);
void on_RBizgara3_toggled(GtkToggleButton* togglebutton, gpointer user_data);
void on_RBizgara4_toggled(GtkToggleButton* togglebutton, gpointer user_data);
void on_RBGyesil_toggled(GtkToggleButton* togglebutton, gpointer user_data);
void on_RBGturuncu_toggled(GtkToggleButton* togglebutton, gpointer user_data);
void on_RBGkirmizi_toggled(GtkToggleButton* togglebutton, gpointer user_data);
void on_RBGsari_toggled(GtkToggleButton* togglebutton, gpointer user_data);
void on_RBGgri_toggled(GtkToggleButton* togglebutton, gpointer user_data);
void on_ICMyesil_activate(GtkMenuItem* menuitem, gpointer user_data);
void on_ICMturuncu_activate(GtkMenuItem* menuitem, gpointer user_data);
void on_ICMkirmizi_activate(GtkMenuItem* menuitem, gpointer user_data);
void on_ICMgri_activate(GtkMenuItem* menuitem, gpointer user_data);
void on_ICMsari_activate(GtkMenuItem* menuitem, gpointer user_data);
void on_ICMizgara1_activate(GtkMenuItem* menuitem, gpointer user_data);
void on_ICMizgara2_activate(GtkMenuItem* menuitem, gpointer user_data);
void on_ICMizgara3_activate(GtkMenuItem* menuitem, gpointer user_data);
void on_ICMizgarayok_activate(GtkMenuItem* menuitem, gpointer user_data);
