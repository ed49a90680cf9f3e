// Small lookups of main-window controls by name, used by every display
// handler and by the refresh tick. Controls are found again on every use;
// no widget pointer is kept, but for the screen image, which every tick
// draws on. GTK main thread only.
#pragma once

#include <gtk/gtk.h>

// The widget registered under `name` on MainWin, or null (the registry then
// logs "Widget not found: <name>").
GtkWidget* main_widget(const char* name);

// image1, the screen image: found once per main window and kept until it
// goes (null without a main window).
GtkWidget* screen_image();

// True when the toggle, check or radio button `name` exists and is active.
bool toggle_active(const char* name);
