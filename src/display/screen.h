// The screen: the off-screen pixmap Ipixmap that image1 shows, the caption
// text layout, and the release of every drawing resource when the main window
// closes. GTK main thread only.
#pragma once

#include <gtk/gtk.h>

// Start-up: Ipixmap holding APaktif, shown by image1.
void create_screen_pixmap();
// Start-up: layout for image1 with the text "NULL".
void create_text_layout();
// The pixel of Ipixmap under a point of the screen (root window
// coordinates, as a pointer event gives them), as image1 shows it; it may lie
// outside the pixmap. False before image1 is realized.
bool screen_point_at(double x_root, double y_root, int* x, int* y);
// Window close: backgrounds, Ipixmap, the four contexts.
void release_drawing_resources();
// Where image1 shows Ipixmap, in the coordinates of image1's window.
GdkRectangle screen_picture_rect(GtkWidget* image1);
