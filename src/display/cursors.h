// The screen cursors (cursor_map.h) on the screen: the choice CBCursors
// ("Off", "Time", "Level", "Both") and the trace the level cursors read
// (CBCursorTrace: C1, C2, Cf), dashed lines in their own colour with the
// labels A and B drawn over the picture in Ipixmap, and their reading in the
// labels LCursorTime and LCursorLevel under the read-out, shown only while
// those cursors are on.
//
// Ipixmap holds the picture with the cursors on it, so the screen and a
// saved picture show them alike. While cursors are on, each picture is kept
// without them too, so that moving a cursor (also while capture is stopped)
// draws them anew over the same picture, and turning them off gives the
// picture back as it was drawn. With cursors off nothing here draws.
//
// The left button on the screen (eventbox1) takes the nearer cursor of the
// kinds shown to the pointer and drags it while held; the arrow keys then
// move the last one placed by one pixel (Shift: ten): Left and Right a time
// cursor, Up and Down a level cursor. The right button keeps the screen
// menu.
//
// GTK main thread only.
#pragma once

#include <gtk/gtk.h>

#include <string>
#include <utility>
#include <vector>

#include "signal/cursor_map.h"
#include "signal/view.h"

CursorMode chosen_cursor_mode();
const CursorPlaces& cursor_places();

// A tick drew a picture of `view` into Ipixmap, its trigger point
// `trigger_offset` samples after its first: the cursors go over it.
void cursors_over_new_picture(View view, int32_t trigger_offset = 0);
// Ipixmap was painted anew outside a tick (a background choice while
// stopped): the cursors go over it, and it is what they are drawn over.
void cursors_over_repainted_screen();

// What the cursors read now, for the saved picture's texts and the samples
// file's header ("Cursors" first; empty while cursors are off).
std::vector<std::pair<std::string, std::string>> cursor_values();

// The left button pressed on the screen: true when a cursor took it.
bool cursors_take_press(GdkEventButton* event);

void on_CBCursors_changed(GtkComboBox* combobox, gpointer user_data);
void on_CBCursorTrace_changed(GtkComboBox* combobox, gpointer user_data);
gboolean on_eventbox1_motion_notify_event(GtkWidget* widget, GdkEventMotion* event, gpointer user_data);
gboolean on_eventbox1_button_release_event(GtkWidget* widget, GdkEventButton* event, gpointer user_data);
gboolean on_eventbox1_key_press_event(GtkWidget* widget, GdkEventKey* event, gpointer user_data);

// Window close: the cursors' own drawing resources.
void release_cursor_resources();
