// Screen image export. GTK main thread only.
#pragma once

#include <gtk/gtk.h>

// Saves Ipixmap with its caption strip into the chooser's current folder.
void on_Mkaydet_activate(GtkMenuItem* menuitem, gpointer user_data);
void on_Bkaydet_clicked(GtkButton* button, gpointer user_data);
// Keeps Ldizin showing the chooser's folder.
void on_filechooserwidget1_current_folder_changed(GtkFileChooser* filechooser, gpointer user_data);
// Shows the selected picture file in image2.
void on_filechooserwidget1_selection_changed(GtkFileChooser* filechooser, gpointer user_data);
