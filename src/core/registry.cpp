#include "core/registry.h"

#include "signal/i18n.h"

static GList* pixmaps_directories = nullptr;

namespace {

// A quark instead of a string: a string key makes GLib compare it with every
// data entry of the object, and a top level carries a few hundred entries.
GQuark parent_key_quark() {
  static const GQuark quark = g_quark_from_static_string("GladeParentKey");
  return quark;
}

// Every name is stored twice: as object data on its top level (what callers
// and tests read with g_object_get_data) and in a hash table from name to
// widget, one per top level, that lookup_widget reads in constant time. Both
// are written only here, together; the tables hold no references (the object
// data does). The tables are found by top-level pointer in `name_tables`,
// not through object data, which GLib searches entry by entry.
GHashTable* name_tables = nullptr;

// GTK main thread, weak-reference notification: a top level is being
// disposed and its table goes; a lookup that still comes later finds the
// name in the object data, as it did before.
void forget_top(gpointer, GObject* top) {
  if (name_tables) g_hash_table_remove(name_tables, top);
}

GHashTable* names_of(gpointer top) {
  return name_tables ? static_cast<GHashTable*>(g_hash_table_lookup(name_tables, top)) : nullptr;
}

void remember_name(GtkWidget* top, const gchar* name, gpointer object) {
  if (!name_tables)
    name_tables = g_hash_table_new_full(g_direct_hash, g_direct_equal, nullptr,
                                        reinterpret_cast<GDestroyNotify>(g_hash_table_destroy));
  GHashTable* names = names_of(top);
  if (!names) {
    names = g_hash_table_new_full(g_str_hash, g_str_equal, g_free, nullptr);
    g_hash_table_insert(name_tables, top, names);
    g_object_weak_ref(G_OBJECT(top), forget_top, nullptr);
  }
  g_hash_table_replace(names, g_strdup(name), object);
}

}  // namespace

GtkWidget* lookup_widget(GtkWidget* widget, const gchar* widget_name) {
  GtkWidget* parent;
  for (;;) {
    if (GTK_IS_MENU(widget))
      parent = gtk_menu_get_attach_widget(GTK_MENU(widget));
    else
      parent = widget->parent;
    if (!parent) parent = static_cast<GtkWidget*>(g_object_get_qdata(G_OBJECT(widget), parent_key_quark()));
    if (parent == nullptr) break;
    widget = parent;
  }
  gpointer found = nullptr;
  if (GHashTable* names = names_of(widget)) found = g_hash_table_lookup(names, widget_name);
  // Data set on the top level by other means is still found, as before.
  if (!found) found = g_object_get_data(G_OBJECT(widget), widget_name);
  if (!found) g_warning("Widget not found: %s", widget_name);
  return static_cast<GtkWidget*>(found);
}

void register_widget(GtkWidget* top, GtkWidget* widget, const gchar* name) {
  g_object_set_data_full(G_OBJECT(top), name, g_object_ref(widget), g_object_unref);
  remember_name(top, name, widget);
}

void register_toplevel(GtkWidget* top, const gchar* name) {
  g_object_set_data(G_OBJECT(top), name, top);
  remember_name(top, name, top);
}

void register_object(GtkWidget* top, gpointer object, const gchar* name) {
  g_object_set_data(G_OBJECT(top), name, object);
  remember_name(top, name, object);
}

void add_pixmap_directory(const gchar* directory) {
  pixmaps_directories = g_list_prepend(pixmaps_directories, g_strdup(directory));
}

gchar* find_pixmap_file(const gchar* filename) {
  for (GList* elem = pixmaps_directories; elem; elem = elem->next) {
    gchar* pathname = g_strdup_printf("%s%s%s", static_cast<gchar*>(elem->data), G_DIR_SEPARATOR_S, filename);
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
