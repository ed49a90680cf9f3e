#include "display/acquire.h"

namespace {

Acquisition held;
unsigned generation = 0;

}  // namespace

Acquisition& time_acquisition() { return held; }

void clear_acquisition() {
  held.clear();
  ++generation;
}

unsigned acquisition_generation() { return generation; }

// GTK main thread.
void on_CBAcquire_changed(GtkComboBox* combobox, gpointer) {
  held.choose(gtk_combo_box_get_active(combobox));
  ++generation;
}

// GTK main thread.
void on_BAcquireClear_clicked(GtkButton*, gpointer) { clear_acquisition(); }
