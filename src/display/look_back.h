// Looking back (View → Look back, Ctrl+L): the window's side of
// signal/look_back.h. While it is on, the row under the read-out shows, and
// each triggered time picture a running tick keeps is copied into the
// history. Once capture has stopped, Time/Div zooms the kept samples around
// the trigger position, the Position slider and Ctrl+Left/Right move the
// span across them, "<" and ">" (Page Up, Page Down) step through the last
// pictures, and Overlay draws the other kept pictures dimmed under the one
// shown. The screen, the read-out, the cursors and Save follow: the picture
// shown is the frame's picture (display/frame.h), its texts say which one it
// is. While Look back is off nothing here keeps, allocates or draws
// anything, and a stopped screen is left alone.
//
// GTK main thread only.
#pragma once

#include <gtk/gtk.h>

#include <optional>

#include "signal/picture.h"

// ---- the frame driver's ----
// A running tick kept `picture`.
void look_back_drawn(const Picture& picture);
// The tick that found capture stopped (no capture callback writes any more).
void look_back_stopped();
// Start: the live picture again.
void look_back_started();
// While looking back in the time view: the picture the screen shows, its
// values measured and, for an older picture, its samples copied in; none
// otherwise.
std::optional<Picture> look_back_picture();
// With Overlay on, the other kept pictures that hold the span of `shown`,
// dimmed, into Ipixmap (over the background, before `shown` is painted).
void paint_look_back_overlay(const Picture& shown);

// ---- keys ----
// Ctrl+Left/Right: the span `divisions` divisions later (negative: earlier).
// False when not looking back, so the key goes on to the focused widget.
bool look_back_pan(int divisions);
// Page Up/Down: `steps` pictures back (negative: forward). False when not
// looking back.
bool look_back_step(int steps);

// ---- handlers ----
void on_MLookBack_toggled(GtkCheckMenuItem* item, gpointer user_data);
void on_BHistoryOlder_clicked(GtkButton* button, gpointer user_data);
void on_BHistoryNewer_clicked(GtkButton* button, gpointer user_data);
void on_CHBOverlay_toggled(GtkToggleButton* button, gpointer user_data);
void on_HSPosition_value_changed(GtkRange* range, gpointer user_data);
// "changed" of CBZolcek, after its own handler: zooms while looking back.
void on_look_back_time_base_changed(GtkComboBox* combo, gpointer user_data);
