// Input for the GTK tests, sent through the private X server the way the
// window system delivers it: each event goes to the X window that GTK made
// for the widget, with a real server time stamp. The pointer is never moved,
// so tests running side by side on the same server do not disturb each other.
// GTK main thread only.
#pragma once

#include <gtk/gtk.h>

namespace ui_test {

// The pointer enters the widget, then the button is pressed and released at
// its centre. Pumps the main loop until each event has been handled.
void click(GtkWidget* widget, guint button = 1);
// Only the press (and the pointer entering first).
void press(GtkWidget* widget, guint button);
// The same at (x, y) of the widget's input window (for a viewport, its bin
// window); then the pointer moves to (x, y) with the left button held, and
// the button is released there.
void press_at(GtkWidget* widget, int x, int y, guint button);
void drag_to(GtkWidget* widget, int x, int y);
void release_at(GtkWidget* widget, int x, int y, guint button);
// Presses again until the menu (and its item) are on the screen; false if
// it never opened.
bool press_until_open(GtkWidget* widget, guint button, GtkWidget* menu, GtkWidget* item);
// A key pressed and released on the widget's top level, with modifiers held.
void press_key(GtkWidget* toplevel, guint keyval, guint modifiers);
// The window manager's close request (WM_DELETE_WINDOW).
void send_close_request(GtkWidget* window);

// Opens a menu of the menu bar with a click and activates one of its items
// with the keyboard.
void choose_from_menu_bar(GtkWidget* menubar_item, GtkWidget* item);
// Pops a stand-alone menu up and activates one of its items with the
// keyboard.
void choose_from_popup(GtkWidget* menu, GtkWidget* item);

}  // namespace ui_test
