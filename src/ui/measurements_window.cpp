/*
 * Builds a top-level window with a trace chooser, a reset button and a seven-column list, and ties
 * it to the main window so that a change in what is measured reaches one shared handler. The menu
 * item's handler is the way in: it builds the window when measurements_window() gives none, then
 * presents what measurements_window() gives. Building makes the widgets, connects the signals,
 * registers the names and attaches the window last.
 */
#include "ui/measurements_window.h"

#include "core/channel_table.h"
#include "core/registry.h"
#include "core/state.h"
#include "display/measurements_window.h"
#include "signal/i18n.h"
#include "signal/measurement_table.h"

namespace {

// The main window's controls whose change changes what the table measures
// (the traces' own controls come from the channel table).
constexpr const char* kMeasuredCombos[] = {"CBZolcek", "CBView", "CBSpectrumPoints", "CBSpectrumWindow",
                                           "CBSpectrumAveraging"};
// Switching within a radio group emits "toggled" on the button going off and on the one going on,
// so one choice can run the handler twice.
constexpr const char* kMathRadios[] = {"RBfonk1", "RBfonk2", "RBfonk3", "RBfonk4", "RBfonk5"};

// Without a main window, or for a name it does not know, nothing is connected and the build goes
// on. The handlers sit on the main window's controls, so a second build would connect them twice.
void connect_to_main_window(const char* name, const char* signal) {
  if (!MainWin) return;
  if (GtkWidget* w = lookup_widget(MainWin, name))
    g_signal_connect(w, signal, G_CALLBACK(on_measured_setting_changed), nullptr);
}

}  // namespace

GtkWidget* create_MeasurementsWin() {
  GtkWidget* win = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(win), _(kMeasurementsTitle));
  gtk_window_set_default_size(GTK_WINDOW(win), 620, 420);
  gtk_container_set_border_width(GTK_CONTAINER(win), 6);

  GtkWidget* box = gtk_vbox_new(FALSE, 6);
  gtk_container_add(GTK_CONTAINER(win), box);
  GtkWidget* row = gtk_hbox_new(FALSE, 6);
  gtk_box_pack_start(GTK_BOX(box), row, FALSE, FALSE, 0);
  // The distortion rows read this trace's spectrum.
  GtkWidget* trace_label = gtk_label_new(_("Spectrum"));
  gtk_box_pack_start(GTK_BOX(row), trace_label, FALSE, FALSE, 0);
  GtkWidget* trace = gtk_combo_box_new_text();
  for (const char* name : kTraceNames) gtk_combo_box_append_text(GTK_COMBO_BOX(trace), _(name));
  // Chosen before "changed" is connected below, so this first choice does not run the handler on a
  // window that is not attached yet.
  gtk_combo_box_set_active(GTK_COMBO_BOX(trace), kTraceC1);
  gtk_box_pack_start(GTK_BOX(row), trace, FALSE, FALSE, 0);
  GtkWidget* reset = gtk_button_new_with_label(_(kMeasurementsReset));
  gtk_box_pack_end(GTK_BOX(row), reset, FALSE, FALSE, 0);

  GtkListStore* list = gtk_list_store_new(7, G_TYPE_STRING, G_TYPE_STRING, G_TYPE_STRING, G_TYPE_STRING,
                                          G_TYPE_STRING, G_TYPE_STRING, G_TYPE_STRING);
  GtkWidget* view = gtk_tree_view_new_with_model(GTK_TREE_MODEL(list));
  // The view holds its own reference, so dropping this one leaves the list to live and die with
  // the view.
  g_object_unref(list);
  for (int c = 0; c < 7; ++c) {
    GtkCellRenderer* cell = gtk_cell_renderer_text_new();
    // The numbers line up on their right, the labels on their left.
    if (c > 0) g_object_set(cell, "xalign", 1.0, nullptr);
    // Position -1 appends, and column c shows field c of the list. The loop's 7 must agree with
    // the list's field count and with kMeasurementColumns.
    gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(view), -1, _(kMeasurementColumns[c]), cell,
                                                "text", c, nullptr);
  }
  GtkWidget* scroll = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroll), GTK_POLICY_AUTOMATIC, GTK_POLICY_AUTOMATIC);
  gtk_container_add(GTK_CONTAINER(scroll), view);
  gtk_box_pack_start(GTK_BOX(box), scroll, TRUE, TRUE, 0);
  // Shows the box and its contents but not the window, which stays hidden until it is presented.
  gtk_widget_show_all(box);

  g_signal_connect(win, "delete_event", G_CALLBACK(on_MeasurementsWin_delete_event), nullptr);
  g_signal_connect(reset, "clicked", G_CALLBACK(on_MeasurementsReset_clicked), nullptr);
  g_signal_connect(trace, "changed", G_CALLBACK(on_measured_setting_changed), nullptr);
  for (const char* name : kMeasuredCombos) connect_to_main_window(name, "changed");
  for (const char* name : kMathRadios) connect_to_main_window(name, "toggled");
  for (const Channel& channel : kChannels) {
    connect_to_main_window(channel.scale_combo, "changed");
    connect_to_main_window(channel.on_toggle, "toggled");
  }
  connect_to_main_window("sbRefVolt", "value_changed");

  register_toplevel(win, "MeasurementsWin");
  register_widget(win, box, "MeasurementsBox");
  register_widget(win, trace_label, "MeasurementsTraceLabel");
  register_widget(win, trace, "CBMeasurementsTrace");
  register_widget(win, scroll, "MeasurementsScroll");
  register_widget(win, view, "MeasurementsView");
  register_widget(win, reset, "MeasurementsReset");
  // on_MMeasurements_activate presents measurements_window(), not the pointer returned here, so
  // the window must be attached before the return.
  attach_measurements_window(win);
  return win;
}

void connect_measurements_item() {
  if (GtkWidget* item = MainWin ? lookup_widget(MainWin, "MMeasurements") : nullptr)
    g_signal_connect(item, "activate", G_CALLBACK(on_MMeasurements_activate), nullptr);
}

// GTK main thread (menu item).
void on_MMeasurements_activate(GtkMenuItem*, gpointer) {
  // A window already built is used again, which also keeps the connections to the main window
  // single.
  if (!measurements_window()) create_MeasurementsWin();
  gtk_window_present(GTK_WINDOW(measurements_window()));
}
