/*
 * Holds both values in file-local variables; the setters just store them, so redrawing is left to
 * the caller.
 */
#include "display/screen_size.h"

namespace {

ScreenGeometry current = kStartScreen;
bool scales_shown = false;

}  // namespace

const ScreenGeometry& screen_geometry() { return current; }
void set_screen_geometry_value(const ScreenGeometry& g) { current = g; }

bool scales_on_screen() { return scales_shown; }
void set_scales_on_screen_value(bool on) { scales_shown = on; }
