#include "ui/pointer_query.h"

#include <dlfcn.h>

// Last: Xlib defines macros (None, Bool, Status) that GLib's headers above
// must not see.
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <gdk/gdkx.h>

namespace {

// The toolkit's connection, once start-up has turned the guard on.
Display* guarded_display = nullptr;

// The query in flight on the guarded connection.
struct Query {
  unsigned long serial;
  bool window_gone;
};
Query* in_flight = nullptr;
XErrorHandler toolkit_handler = nullptr;

// Runs inside the query's reply wait. Only the BadWindow of the query in
// flight is taken; errors of earlier requests that arrive with it go on to
// the toolkit's handler as they would have.
int on_x_error(Display* display, XErrorEvent* error) {
  if (in_flight && display == guarded_display && error->serial == in_flight->serial &&
      error->request_code == X_QueryPointer && error->error_code == BadWindow) {
    in_flight->window_gone = true;
    return 0;
  }
  return toolkit_handler(display, error);
}

using QueryPointerFn = Bool (*)(Display*, Window, Window*, Window*, int*, int*, int*, int*, unsigned int*);

QueryPointerFn library_query_pointer() {
  static const QueryPointerFn fn = reinterpret_cast<QueryPointerFn>(dlsym(RTLD_NEXT, "XQueryPointer"));
  return fn;
}

}  // namespace

void guard_pointer_queries(GdkDisplay* display) { guarded_display = GDK_DISPLAY_XDISPLAY(display); }

// Stands in front of Xlib's XQueryPointer for the toolkit's calls too (the
// program's own definition comes first in the process), since the failing
// walks are inside the toolkit. A failed query returns False, as Xlib's
// does, and also sets the child to None, which Xlib leaves untouched: the
// toolkit's walk would otherwise ask about the same vanished window forever.
extern "C" Bool XQueryPointer(Display* display, Window window, Window* root, Window* child, int* root_x,
                              int* root_y, int* win_x, int* win_y, unsigned int* mask) {
  const QueryPointerFn query = library_query_pointer();
  // Other connections, and a query from inside an error handler, as Xlib
  // would answer them.
  if (display != guarded_display || in_flight)
    return query(display, window, root, child, root_x, root_y, win_x, win_y, mask);
  Query q{NextRequest(display), false};
  in_flight = &q;
  toolkit_handler = XSetErrorHandler(on_x_error);
  const Bool same_screen = query(display, window, root, child, root_x, root_y, win_x, win_y, mask);
  XSetErrorHandler(toolkit_handler);
  in_flight = nullptr;
  if (q.window_gone) {
    *child = None;
    return False;
  }
  return same_screen;
}
