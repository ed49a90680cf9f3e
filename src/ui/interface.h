// Window construction: the main window, the two stand-alone menus and the
// about window. Each builder returns its top level with every handler
// connected and every name registered (ui/support.h), not shown.
// GTK main thread only; start-up calls each once.
#pragma once

#include <gtk/gtk.h>

GtkWidget* create_MainWin();
GtkWidget* create_TContMenu();
GtkWidget* create_IContMenu();
GtkWidget* create_AboutWin();

// The built-in 470 x 200 about picture, as a new pixmap for `drawable`.
GdkPixmap* create_about_pixmap(GdkDrawable* drawable);
