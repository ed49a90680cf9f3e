// Small lookups of main-window controls by name, used by every display
// handler and by the refresh tick. Controls are found again on every use;
// no widget pointer is kept. GTK main thread only.
#pragma once

#include <gtk/gtk.h>

// The widget registered under `name` on MainWin, or null (the registry then
// logs "Widget not found: <name>").
GtkWidget* main_widget(const char* name);

// True when the toggle, check or radio button `name` exists and is active.
bool toggle_active(const char* name);
