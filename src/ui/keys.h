// The main window's keys: Space starts and stops the capture, "+" and "-"
// (also the keypad's) step the time base to a shorter or a longer time per
// division, Ctrl+1, Ctrl+2 and Ctrl+3 switch C1, C2 and Cf on and off, F1
// opens the manual, Delete presses Clear (BAcquireClear); while cursors are
// on the screen, the arrow keys move the cursor last touched by a pixel
// (Shift: ten). While looking back through a stopped capture, Ctrl+Left and
// Ctrl+Right move the shown span a division and Page Up and Page Down step
// to the picture before or after (not while a slider has the focus, which
// takes those keys itself). While a text field or a spin button has the
// focus none of them acts: the key types as usual there.
//
// key_action is plain computation over a key value and its modifiers; the
// handler and the manual run on the GTK main thread.
#pragma once

#include <gtk/gtk.h>

enum class KeyAction {
  kNone,
  kStartStop,
  kShorterTime,
  kLongerTime,
  kSwitchC1,
  kSwitchC2,
  kSwitchCf,
  kManual,
  // While cursors are on: the cursor last touched one pixel (with Shift ten)
  // left, right, up or down.
  kCursorLeft,
  kCursorRight,
  kCursorUp,
  kCursorDown,
  // While looking back: the span a division earlier or later, the picture
  // before or after.
  kSpanEarlier,
  kSpanLater,
  kHistoryOlder,
  kHistoryNewer,
  kClearAcquisition,
};

// Pixels a cursor key moves the cursor: one, with Shift ten.
int cursor_key_pixels(guint modifiers);

// What the main window does with `keyval` pressed with `modifiers` (GdkModifierType
// bits; lock keys are ignored).
KeyAction key_action(guint keyval, guint modifiers);

// "key_press_event" of MainWin, before the focused widget sees the key: TRUE
// when the key was one of the window's own and acted.
gboolean on_MainWin_key_press_event(GtkWidget* widget, GdkEventKey* event, gpointer user_data);

// The installed manual page that F1 shows through yelp when both are there;
// start-up sets it (a copy is kept). Without it, or without yelp, F1 opens a
// window with the short guide "Using it".
void set_manual_page(const gchar* path);

// F1: the manual page in yelp, or the guide window (built once, then only
// shown). GTK main thread.
void open_manual();
// Help -> Guide: open_manual. GTK main thread.
void on_MGuide_activate(GtkMenuItem* menuitem, gpointer user_data);
// The guide window (names "TVkilavuz", "BKkapat" on it), or null until F1
// first built it.
GtkWidget* manual_guide_window();
