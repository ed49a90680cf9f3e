#include "ui/interface.h"

#include "shell/i18n.h"
#include "shell/startup.h"
#include "ui/support.h"

// Placeholder window; the window issue builds the real one.
GtkWidget* create_MainWin() {
  GtkWidget* MainWin = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(MainWin), _("Ondulo v.1.0.0"));
  g_signal_connect(MainWin, "delete_event", G_CALLBACK(on_MainWin_delete_event), nullptr);
  register_toplevel(MainWin, "MainWin");
  return MainWin;
}
GtkWidget* create_TContMenu() { return gtk_menu_new(); }
GtkWidget* create_IContMenu() { return gtk_menu_new(); }
GtkWidget* create_AboutWin() { return gtk_window_new(GTK_WINDOW_TOPLEVEL); }
GdkPixmap* create_about_pixmap(GdkDrawable* drawable) { return gdk_pixmap_new(drawable, 470, 200, -1); }
