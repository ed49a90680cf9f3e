// The screen's cursors: the choice in the View menu's "Cursors" radio group
// (MCursorsOff at start-up, MCursorsTime, MCursorsLevel, MCursorsBoth) and
// CBCursorTrace (the trace the level cursors read: C1, C2 or Cf), where the
// cursors stand, their lines over the screen and in a saved picture, and
// their read-out under the read-out below the screen (tableCursors, shown
// only while cursors are on, with CBCursorTrace heading the levels).
//
// The cursors are drawn over the picture, never into Ipixmap: the screen's
// expose draws them after the picture, a saved picture gets them on its own
// copy, and with cursors off nothing of either changes.
//
// The left button on the screen puts the nearer cursor of the kind shown
// (with both kinds, the nearer of all four lines) where it is pressed and
// drags it while held; the arrow keys move the cursor last touched, Left and
// Right a time cursor, Up and Down a level cursor.
//
// GTK main thread only.
#pragma once

#include <gtk/gtk.h>

#include "signal/cursors.h"

CursorMode cursor_mode();
const CursorPositions& cursor_positions();

// The trace the level cursors read (CBCursorTrace).
int cursor_trace();

// What the cursors read now, over the last picture (display/frame.h).
CursorValues cursor_values();

// The pointer at column x, row y of the screen pixmap (any values; held
// inside the trace area): a press of the left button, a move with it held,
// its release. The press and the move return true when a cursor took them
// (cursors on).
bool cursor_press(int x, int y);
bool cursor_drag(int x, int y);
void cursor_release();
// The arrow keys: the cursor last touched moves `dx` columns (a time
// cursor) or `dy` rows (a level cursor); false when no cursor of that kind
// is shown.
bool cursor_step(int dx, int dy);

// Draws the cursors that are shown on `target`, whose pixel (x0, y0) is the
// screen pixmap's (0, 0), inside `clip` (target coordinates; null: all).
void draw_cursors(GdkDrawable* target, int x0, int y0, const GdkRectangle* clip);

// The picture changed (a tick, a redraw, a new scale): the read-out follows.
void cursors_follow_picture();
// The screen changed size: the cursors stand on the same places of the grid.
void cursors_change_screen(const ScreenGeometry& from, const ScreenGeometry& to);

// Puts the time cursors A and B on `columns` (held inside the trace area):
// the picture moved under them and they keep their times.
void place_time_cursors(const int (&columns)[2]);

// Chooses the cursors shown, as the menu does (the menu follows).
void choose_cursors(CursorMode mode);
// "toggled" of each radio item of the "Cursors" menu; "changed" of
// CBCursorTrace.
void on_cursor_menu_item_toggled(GtkCheckMenuItem* item, gpointer user_data);
void on_CBCursorTrace_changed(GtkComboBox* combobox, gpointer user_data);
