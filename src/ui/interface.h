// Window construction: the main window, the two stand-alone menus and the
// about window. Each builder returns its top level with every handler
// connected and every name registered (core/registry.h), not shown.
// GTK main thread only; start-up calls each once.
#pragma once

#include <gtk/gtk.h>

GtkWidget* create_MainWin();
GtkWidget* create_TContMenu();
GtkWidget* create_IContMenu();
GtkWidget* create_AboutWin();
