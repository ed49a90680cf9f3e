// Handlers that act on the main window as a whole. Every one of them runs on
// the GTK main thread, from a signal emission.
#include "ui/ui_callbacks.h"

#include "capture/capture.h"
#include "core/registry.h"
#include "core/state.h"
#include "display/cursors.h"
#include "display/screen.h"
#include "ui/setups.h"

namespace {

void set_toolbar_style(GtkToolbarStyle style) {
  if (GtkWidget* toolbar = lookup_widget(MainWin, "toolbar1"))
    gtk_toolbar_set_style(GTK_TOOLBAR(toolbar), style);
}

// Shows the side notebook on the given page. Showing it first matters: a
// hidden notebook would still switch pages, but the user asked to see it.
void open_side_notebook(gint page) {
  GtkWidget* notebook = lookup_widget(MainWin, "Solnotebook");
  if (!notebook) return;
  gtk_widget_show(notebook);
  gtk_notebook_set_current_page(GTK_NOTEBOOK(notebook), page);
}

void hide_side_notebook() {
  if (GtkWidget* notebook = lookup_widget(MainWin, "Solnotebook")) gtk_widget_hide(notebook);
}

void quit_main_loop() {
  remember_setup_at_quit();
  gtk_main_quit();
}

}  // namespace

// GTK main thread. The stream goes first (its stop and close are handed to
// the sound worker), then the drawing resources; a second close has nothing
// more to do.
gboolean on_MainWin_delete_event(GtkWidget*, GdkEvent*, gpointer) {
  static bool closing = false;
  if (closing) return TRUE;
  closing = true;
  remember_setup_at_quit();
  close_stream_at_exit();
  release_drawing_resources();
  return FALSE;
}

// GTK main thread. The toolkit emits "activate" only for the item being
// chosen, which is then the group's active item, so the state is not read.
void on_TMikon_activate(GtkMenuItem*, gpointer) { set_toolbar_style(GTK_TOOLBAR_ICONS); }
void on_TMyazi_activate(GtkMenuItem*, gpointer) { set_toolbar_style(GTK_TOOLBAR_TEXT); }
void on_TMikonyazi_activate(GtkMenuItem*, gpointer) { set_toolbar_style(GTK_TOOLBAR_BOTH); }

// GTK main thread. The check item has already flipped when this runs.
void on_TMcik_activate(GtkMenuItem* menuitem, gpointer) {
  GtkWidget* quit = lookup_widget(MainWin, "Tcik");
  if (!quit) return;
  if (gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(menuitem)))
    gtk_widget_show(quit);
  else
    gtk_widget_hide(quit);
}

// GTK main thread. The right button opens the screen menu, at the pointer;
// the left one takes a cursor while cursors are on. Other presses are left
// to whoever else wants them.
gboolean on_eventbox1_button_press_event(GtkWidget*, GdkEventButton* event, gpointer) {
  if (event->button == 1 && event->type == GDK_BUTTON_PRESS) {
    int x = 0, y = 0;
    return screen_pixel_at(event->x_root, event->y_root, &x, &y) && cursor_press(x, y);
  }
  if (event->button != 3) return FALSE;
  gtk_menu_popup(GTK_MENU(IContMenu), nullptr, nullptr, nullptr, nullptr, event->button, event->time);
  return TRUE;
}

gboolean on_eventbox1_motion_notify_event(GtkWidget*, GdkEventMotion* event, gpointer) {
  if (!(event->state & GDK_BUTTON1_MASK)) return FALSE;
  int x = 0, y = 0;
  return screen_pixel_at(event->x_root, event->y_root, &x, &y) && cursor_drag(x, y);
}

gboolean on_eventbox1_button_release_event(GtkWidget*, GdkEventButton* event, gpointer) {
  if (event->button == 1) cursor_release();
  return FALSE;
}

// GTK main thread: the side notebook from the toolbar and the menu bar.
void on_Tac_clicked(GtkToolButton*, gpointer) { open_side_notebook(0); }
void on_Tozellikler_clicked(GtkToolButton*, gpointer) { open_side_notebook(1); }
void on_Tpanel_clicked(GtkToolButton*, gpointer) { hide_side_notebook(); }
void on_Mac_activate(GtkMenuItem*, gpointer) { open_side_notebook(0); }
void on_Mozellikler_activate(GtkMenuItem*, gpointer) { open_side_notebook(1); }
void on_Myanpaneligizle_activate(GtkMenuItem*, gpointer) { hide_side_notebook(); }

// GTK main thread. The about window is built once and only shown and hidden,
// so it keeps its picture.
void on_Mhakkinda1_activate(GtkMenuItem*, gpointer) { gtk_widget_show(AboutWin); }
void on_thakkinda_clicked(GtkToolButton*, gpointer) { gtk_widget_show(AboutWin); }
void on_AWtamam_clicked(GtkButton*, gpointer) { gtk_widget_hide(AboutWin); }
gboolean on_AboutWin_delete_event(GtkWidget*, GdkEvent*, gpointer) {
  gtk_widget_hide(AboutWin);
  return TRUE;
}

// GTK main thread. Ends the main loop without the window-close handler;
// start-up's shut-down after the loop closes any open stream, and leaves a
// pending sound call to the sound worker.
void on_Mcik1_activate(GtkMenuItem*, gpointer) { quit_main_loop(); }
void on_Tcik_clicked(GtkToolButton*, gpointer) { quit_main_loop(); }
