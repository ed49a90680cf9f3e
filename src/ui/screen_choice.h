// The View menu's "Screen size" and "Scales on screen" items, and the window
// around the screen: at "300 x 300" (start-up) the window is exactly as
// built and cannot be resized; "600 x 600" and "900 x 900" make the screen
// that large and the window follows it; "Fit to window" makes the window
// resizable (never smaller than at start-up) and the screen the largest
// that the room beside and under the other controls holds, whenever the
// window changes size. The screen itself (its pixmap, background, traces,
// cursors) is display/screen.h's.
//
// GTK main thread only.
#pragma once

#include <gtk/gtk.h>

// "toggled" of a "Screen size" radio item: only the one switched on acts.
void on_screen_size_menu_item_toggled(GtkCheckMenuItem* item, gpointer user_data);
// "toggled" of "Scales on screen" (MScales).
void on_MScales_toggled(GtkCheckMenuItem* item, gpointer user_data);
// "size-allocate" of the screen's viewport (viewport2): in "Fit to window",
// the room it was given sets the screen's size.
void on_viewport2_size_allocate(GtkWidget* viewport, GtkAllocation* allocation, gpointer user_data);
