#include "display/view_choice.h"

#include "capture/capture.h"
#include "core/hata.h"
#include "display/acquire.h"
#include "display/frame.h"
#include "display/frequency_view.h"
#include "display/readout.h"
#include "display/widgets.h"

namespace {

View current = View::Time;
guint leave_source = 0;

void show_if(const char* name, bool visible) {
  if (GtkWidget* w = main_widget(name)) {
    if (visible)
      gtk_widget_show(w);
    else
      gtk_widget_hide(w);
  }
}

void choose(View view) {
  if (view == View::XY && !two_channels_available()) {
    // Both controls back to the view shown, then the box.
    const View shown = current == View::XY ? View::Time : current;
    current = View::XY;
    choose(shown);
    hata(kErrXYNeedsTwoChannels);
    return;
  }
  if (view == current) return;
  current = view;
  clear_acquisition();  // what the time view held was drawn before the change
  const int index = view_choice_index(view);
  // The other control follows; its handler then finds the view chosen.
  if (GtkWidget* combo = main_widget("CBView"))
    if (gtk_combo_box_get_active(GTK_COMBO_BOX(combo)) != index)
      gtk_combo_box_set_active(GTK_COMBO_BOX(combo), index);
  if (GtkWidget* item = main_widget(kViewChoices[index].menu_item))
    gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), TRUE);

  show_if("frame6", view == View::Time);
  show_if("frameSpectrum", view == View::Spectrum);
  if (view == View::Spectrum) restart_spectrum();
  readout_view_chosen(view);
  screen_needs_redrawing();
}

// GTK main thread (idle).
gboolean leave_xy_view(gpointer) {
  leave_source = 0;
  if (current == View::XY) {
    choose(View::Time);
    hata(kErrXYNeedsTwoChannels);
  }
  return FALSE;
}

}  // namespace

View shown_view() { return current; }

bool two_channels_available() {
  const InputDev* device = selected_device_record();
  return !device || device->iChannels >= 2;
}

void leave_xy_view_later() {
  if (leave_source == 0) leave_source = g_idle_add(leave_xy_view, nullptr);
}

// GTK main thread.
void on_CBView_changed(GtkComboBox* combobox, gpointer) {
  const int index = gtk_combo_box_get_active(combobox);
  if (index >= 0 && static_cast<size_t>(index) < kViewChoiceCount) choose(kViewChoices[index].view);
}

// GTK main thread. Both the item turned off and the one turned on report;
// only the one turned on chooses.
void on_view_menu_item_toggled(GtkCheckMenuItem* item, gpointer) {
  if (!gtk_check_menu_item_get_active(item)) return;
  for (const ViewChoice& choice : kViewChoices)
    if (main_widget(choice.menu_item) == GTK_WIDGET(item)) choose(choice.view);
}
