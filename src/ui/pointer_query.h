// Pointer queries that survive another program's window going away.
//
// To find the window under the pointer (for tooltips after any shown widget
// gets a tooltip, for the crossing events after a grab ends), the toolkit
// walks down the X window tree from the root, asking the X server at each
// step which child holds the pointer. The walk goes through other programs'
// windows; when one of those programs ends between two steps, its windows
// are gone (the server frees them even while the walk holds the server
// grab), the next query fails with BadWindow, and the toolkit's X error
// handler ends this program. With the guard on, such a failed query answers
// "no child", so the walk stops there: the pointer is over no window of
// this program.
//
// GTK main thread only, like every X call of the program.
#pragma once

#include <gdk/gdk.h>

// Turns the guard on for the X connection of `display` (start-up, right
// after the toolkit opened it). Every other X error still reaches the
// toolkit's own handler.
void guard_pointer_queries(GdkDisplay* display);
