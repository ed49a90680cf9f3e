// Trace colours.
//
// A channel's colour lives only as the foreground colour of its graphics
// context (gck1, gck2, gckf); the colour buttons CLRBk1, CLRBk2, CLRBkf show
// it. The screen menu's fifteen colour items set a context and its button
// together; a button's own "color_set" sets only its context. gcbeyaz is
// fixed white. Nothing here repaints: the next drawing uses the new colour.
//
// GTK main thread only (the handlers are declared in callbacks.h).
#pragma once

#include <gtk/gtk.h>

// The five fixed colours of the screen menu.
enum class MenuColour { green, orange, red, blue, black };

// Their components: "_Green" 0,65535,0; "_Orange" 65535,52428,0; "_Red"
// 65535,0,0; "_Blue" 39321,43690,61166; "B_lack" 0,0,0.
GdkColor menu_colour(MenuColour colour);
