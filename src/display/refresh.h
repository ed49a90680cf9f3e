// The frame driver: the 40 ms refresh tick.
//
// Every 40 ms TimeOutFunc takes the tick's settings (display/settings.h),
// loads the capture's position once, asks the chosen view (screen_view.h:
// time, X-Y or spectrum) for its picture, keeps that Picture as the last one
// (frame.h), copies the background into Ipixmap once, lets the view paint,
// copies Ipixmap onto the window once and hands the Picture to the read-out
// and the cursors. A view without a picture this tick leaves the screen as
// it is (the time view without a trigger), unless the screen shows another
// view's picture: then it shows the bare background. A picture that is the
// one the screen shows already is not painted again. While the main window
// is iconified nothing is painted: the read-out and the trigger state go
// on, and the last picture is painted when the window shows again, a save
// asks for the screen or capture stops.
//
// At most one refresh timer exists: start_refresh_timer adds the timeout only
// when none is alive, and only the timer's own FALSE return (the first tick
// that finds bDurdur set) marks it gone. A Stop and a Start inside one 40 ms
// period therefore keep the running timer instead of adding a second one.
//
// GTK main thread only.
#pragma once

#include <gtk/gtk.h>

#include "signal/picture.h"

// Adds the 40 ms refresh timeout unless one is alive already (capture's
// Start, through start-up's link).
void start_refresh_timer();
// True while a refresh timeout is installed.
bool refresh_timer_alive();
gboolean TimeOutFunc(gpointer data);
// When no refresh timer runs (capture stopped or never started), draws the
// picture of the current view once from what the rings hold now, so that a
// change of view or of a spectrum setting shows at once. A time view without
// a trigger shows the bare background (Auto: the newest samples; Single with
// a kept picture: that picture). Modules below reach it through
// screen_needs_redrawing (frame.h).
void redraw_screen_if_stopped();
// The last picture as a save writes it: drawn on the screen if it waited,
// its samples copied and its values measured (frame.h), the cursors where
// they stand now; before any picture, what the controls would draw.
Picture picture_to_save();
