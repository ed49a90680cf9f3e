// The view choice: the View menu's radio group (MViewTime,
// MViewSpectrum, ...) and the combo box CBView offer the views of
// kViewChoices (signal/view.h) and always show the same one. Choosing a view
// keeps every setting of the others as it was; the trigger frame (frame6)
// shows in the time view, the spectrum's frame (frameSpectrum) in the
// spectrum view, and the read-out rows say what the view measures. When
// capture is not running the screen shows the new view's picture at once.
//
// The X-Y view needs both channels: chosen while the selected sound device
// has one input channel, or found so by a tick, the choice goes back to the
// time view and a box says why.
//
// GTK main thread only.
#pragma once

#include <gtk/gtk.h>

#include "signal/view.h"

// The view the screen shows (View::Time from start-up on).
View shown_view();

// Whether the selected sound device captures two channels; true when no
// device is selected (nothing is captured then).
bool two_channels_available();
// Back to the time view with the box, from the main loop: for a tick that
// finds X-Y shown without a second channel.
void leave_xy_view_later();

// "changed" of CBView.
void on_CBView_changed(GtkComboBox* combobox, gpointer user_data);
// "toggled" of each radio item of the View menu.
void on_view_menu_item_toggled(GtkCheckMenuItem* item, gpointer user_data);
