// Trace colours.
//
// A channel's colour lives only as the foreground colour of its graphics
// context (gck1, gck2, gckf); the colour buttons CLRBk1, CLRBk2, CLRBkf show
// it. The screen menu's fifteen colour items set a context and its button
// together; a button's own "color_set" sets only its context. gcbeyaz is
// fixed white. Nothing here repaints: the next drawing uses the new colour.
//
// GTK main thread only.
#pragma once

#include <gtk/gtk.h>

// The five fixed colours of the screen menu.
enum class MenuColour { green, orange, red, blue, black };

// Their components: "_Green" 0,65535,0; "_Orange" 65535,52428,0; "_Red"
// 65535,0,0; "_Blue" 39321,43690,61166; "B_lack" 0,0,0.
GdkColor menu_colour(MenuColour colour);

// Start-up: gck1, gck2, gckf, gcbeyaz and the colour buttons' titles and
// colours.
void create_graphics_contexts();

void on_CLRBk1_color_set(GtkColorButton* colorbutton, gpointer user_data);
void on_CLRBk2_color_set(GtkColorButton* colorbutton, gpointer user_data);
void on_CLRBkf_color_set(GtkColorButton* colorbutton, gpointer user_data);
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
