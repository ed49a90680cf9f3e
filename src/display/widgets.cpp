#include "display/widgets.h"

#include "core/registry.h"
#include "core/state.h"

GtkWidget* main_widget(const char* name) {
  if (!MainWin) return nullptr;
  return lookup_widget(MainWin, name);
}

bool toggle_active(const char* name) {
  GtkWidget* w = main_widget(name);
  return w && GTK_IS_TOGGLE_BUTTON(w) && gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(w));
}
