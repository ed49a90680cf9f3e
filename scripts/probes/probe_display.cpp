// ondulo-probe-display: exits 0 when the X display named by DISPLAY can be
// opened, 1 otherwise. scripts/run uses it to explain a missing display in
// one line instead of letting the toolkit fail at start-up.
#include <X11/Xlib.h>

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 1;
  XCloseDisplay(display);
  return 0;
}
