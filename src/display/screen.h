// The screen: the off-screen pixmap Ipixmap that image1 shows, the caption
// text layout, and the release of every drawing resource when the main window
// closes. GTK main thread only.
#pragma once

#include <gtk/gtk.h>

#include "signal/geometry.h"

// Start-up: Ipixmap holding APaktif, shown by image1.
void create_screen_pixmap();
// Start-up: layout for image1 with the text "NULL".
void create_text_layout();
// Window close: backgrounds, Ipixmap, the four contexts.
void release_drawing_resources();
// View → "Screen size": makes the screen `g` (screen_size.h), with a new
// Ipixmap of its size shown by image1, the cursors on the same places of the
// grid, and the picture drawn again at that size. The window's own layout
// is the caller's (ui/screen_choice.h).
void change_screen_size(const ScreenGeometry& g);
// Where image1 shows Ipixmap, in the coordinates of image1's window.
GdkRectangle screen_picture_rect(GtkWidget* image1);
// The screen pixmap's column and row under the root-window point (x_root,
// y_root), outside the pixmap too; false before the screen is realized.
bool screen_pixel_at(double x_root, double y_root, int* x, int* y);
