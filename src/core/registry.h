// Widget registry and pixmap search path.
//
// Every named widget is registered on its top level (MainWin, AboutWin,
// TContMenu, IContMenu) and found again by name with lookup_widget; nothing
// else keeps widget pointers. All functions here: GTK main thread only.
#pragma once

#include <gtk/gtk.h>

// Finds `widget_name` on the top level of `widget`. The upward walk takes a
// menu's attach widget, otherwise the parent, otherwise the widget stored
// under "GladeParentKey". Logs "Widget not found: %s" and returns null when
// the name is not registered there.
GtkWidget* lookup_widget(GtkWidget* widget, const gchar* widget_name);

// Registers `widget` on `top` under `name`, holding a reference until `top`
// is destroyed.
void register_widget(GtkWidget* top, GtkWidget* widget, const gchar* name);
// Registers a top level under its own name, without an extra reference.
void register_toplevel(GtkWidget* top, const gchar* name);
// Registers a non-widget object (the tooltips) without an extra reference.
void register_object(GtkWidget* top, gpointer object, const gchar* name);

// The directory is searched before those added earlier.
void add_pixmap_directory(const gchar* directory);
// A newly allocated path of the first match in the search path, or null.
gchar* find_pixmap_file(const gchar* filename);
// A new image widget, never null; empty when `filename` is null, empty or
// not found (the last logs "Couldn't find pixmap file: %s").
GtkWidget* create_pixmap(GtkWidget* widget, const gchar* filename);

// Drops the whole search path (shut-down, and tests).
void clear_pixmap_directories();
