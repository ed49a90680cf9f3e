#include "export/export.h"

// Placeholder bodies; the export replaces them.
void on_Mkaydet_activate(GtkMenuItem*, gpointer) {}
void on_Bkaydet_clicked(GtkButton*, gpointer) { on_Mkaydet_activate(nullptr, nullptr); }
void on_filechooserwidget1_current_folder_changed(GtkFileChooser*, gpointer) {}
void on_filechooserwidget1_selection_changed(GtkFileChooser*, gpointer) {}
