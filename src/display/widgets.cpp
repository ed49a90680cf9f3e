/*
 * Looks up main window widgets by name, with null or false as the answer while MainWin is unset.
 */
#include "display/widgets.h"

#include "core/registry.h"
#include "core/state.h"

GtkWidget* main_widget(const char* name) {
  if (!MainWin) return nullptr;
  return lookup_widget(MainWin, name);
}

GtkWidget* screen_image() {
  static GtkWidget* image = nullptr;
  static GtkWidget* top = nullptr;
  if (!MainWin) return nullptr;
  if (!image || top != MainWin) {
    // Otherwise the old image, finalized later, would null the pointer to the new one.
    if (image) g_object_remove_weak_pointer(G_OBJECT(image), reinterpret_cast<gpointer*>(&image));
    image = main_widget("image1");
    top = MainWin;
    // Finalizing the image nulls the cache, forcing a fresh lookup.
    if (image) g_object_add_weak_pointer(G_OBJECT(image), reinterpret_cast<gpointer*>(&image));
  }
  return image;
}

bool toggle_active(const char* name) {
  GtkWidget* w = main_widget(name);
  return w && GTK_IS_TOGGLE_BUTTON(w) && gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(w));
}
