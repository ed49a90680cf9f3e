/*
 * Finds widgets by name and picture files by directory. The register functions store names as
 * object data on a toplevel, and lookup_widget climbs from a widget to its top and reads them
 * there, so a name has to be registered before it is looked up. The picture directories are one
 * list shared by the file, without a lock.
 */
#include "ui/support.h"

#include "shell/i18n.h"

static GList* pixmaps_directories = nullptr;

GtkWidget* lookup_widget(GtkWidget* widget, const gchar* widget_name) {
  GtkWidget* parent;
  for (;;) {
    if (GTK_IS_MENU(widget))
      parent = gtk_menu_get_attach_widget(GTK_MENU(widget));
    else
      parent = widget->parent;
    // A widget without a parent may still name one under this key; the climb ends only when both
    // are missing.
    if (!parent)
      parent = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(widget), "GladeParentKey"));
    if (parent == nullptr) break;
    widget = parent;
  }
  auto* found = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(widget), widget_name));
  if (!found) g_warning("Widget not found: %s", widget_name);
  return found;
}

void register_widget(GtkWidget* top, GtkWidget* widget, const gchar* name) {
  // The toplevel holds a reference, dropped when it is finalized or the name is set again.
  g_object_set_data_full(G_OBJECT(top), name, g_object_ref(widget), g_object_unref);
}

void register_toplevel(GtkWidget* top, const gchar* name) {
  // No reference is taken: an object that held one on itself would never be finalized.
  g_object_set_data(G_OBJECT(top), name, top);
}

void register_object(GtkWidget* top, gpointer object, const gchar* name) {
  g_object_set_data(G_OBJECT(top), name, object);
}

void add_pixmap_directory(const gchar* directory) {
  // Prepending makes the directory added last the first one searched.
  pixmaps_directories = g_list_prepend(pixmaps_directories, g_strdup(directory));
}

gchar* find_pixmap_file(const gchar* filename) {
  for (GList* elem = pixmaps_directories; elem; elem = elem->next) {
    gchar* pathname = g_strdup_printf("%s%s%s", static_cast<gchar*>(elem->data),
                                      G_DIR_SEPARATOR_S, filename);
    // The caller frees the returned path.
    if (g_file_test(pathname, G_FILE_TEST_EXISTS)) return pathname;
    g_free(pathname);
  }
  return nullptr;
}

GtkWidget* create_pixmap(GtkWidget*, const gchar* filename) {
  if (!filename || !filename[0]) return gtk_image_new();
  gchar* pathname = find_pixmap_file(filename);
  if (!pathname) {
    g_warning(_("Couldn't find pixmap file: %s"), filename);
    return gtk_image_new();
  }
  GtkWidget* pixmap = gtk_image_new_from_file(pathname);
  g_free(pathname);
  return pixmap;
}

void clear_pixmap_directories() {
  g_list_free_full(pixmaps_directories, g_free);
  pixmaps_directories = nullptr;
}
