// The about window's built-in picture. GTK main thread only.
#pragma once

#include <gtk/gtk.h>

// The built-in 470 x 200 about picture, as a new pixmap for `drawable`.
GdkPixmap* create_about_pixmap(GdkDrawable* drawable);
