// Screen refresh: the 40 ms tick.
//
// Every 40 ms TimeOutFunc looks for the most recent trigger point of the
// trigger channel (trigger.h: a zero crossing, or the level in the modes that
// have one) that still has a full screen of captured samples around it, and
// if it finds one repaints Ipixmap: background, zero markers, zero axes, the
// traces C1, C2 and math, in the modes with a level the trigger point and
// level markers, then copies Ipixmap onto the window once. Without a trigger
// the screen keeps its last picture, except that Auto then shows the newest
// samples untriggered once nothing has triggered for a while; Single keeps
// its first triggered picture and stops the capture (Start arms it again).
// A tick whose picture is the one the screen shows already (the same window
// of samples, every setting it is drawn from the same) leaves the screen
// alone. While the main window is iconified nothing is drawn: the read-out
// and the trigger state go on, and the last picture found is drawn when the
// window shows again, a save asks for the screen or capture stops.
// In the spectrum view the tick draws the spectrum instead (frequency_view.h),
// with no trigger search.
//
// At most one refresh timer exists: start_refresh_timer adds the timeout only
// when none is alive, and only the timer's own FALSE return (the first tick
// that finds bDurdur set) marks it gone. A Stop and a Start inside one 40 ms
// period therefore keep the running timer instead of adding a second one.
//
// GTK main thread only.
#pragma once

#include <gtk/gtk.h>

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
// a kept picture: that picture).
void redraw_screen_if_stopped();
// Something else drew into Ipixmap (a new background): the next time
// picture is drawn even when it is the same as the last.
void forget_drawn_picture();
// Draws the picture that a tick found while the window was iconified, if it
// still can (its samples still in the rings): before a save reads Ipixmap and
// before the window is painted again.
void bring_screen_up_to_date();
