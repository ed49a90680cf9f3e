// Pointer queries on the toolkit's X connection when the window asked about
// has already gone, as another program's window does when that program ends
// while the toolkit walks down the window tree under the pointer.
#include <gtest/gtest.h>

#include "support/gtk_support.h"

// Last: Xlib defines macros (None, Bool, Status) that the headers above
// must not see.
#include <X11/Xlib.h>
#include <gdk/gdkx.h>

namespace {

// A window made and freed by another client: its id names no window any more.
Window window_of_an_ended_program() {
  Display* other = XOpenDisplay(nullptr);
  if (!other) return None;
  Window w = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 10, 10, 0, 0, 0);
  XSync(other, False);
  XCloseDisplay(other);
  return w;
}

TEST(PointerQuery, WindowGoneBeforeItsQueryAnswersNoChildAndOtherErrorsStillCount) {
  test::start_ondulo();
  Display* x = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
  const Window gone = window_of_an_ended_program();
  ASSERT_NE(gone, None);
  Window root = None, child = 1;
  int root_x, root_y, win_x, win_y;
  unsigned mask;

  // Without the guard the toolkit's error handler ends the process here.
  EXPECT_FALSE(XQueryPointer(x, gone, &root, &child, &root_x, &root_y, &win_x, &win_y, &mask));
  EXPECT_EQ(child, None) << "a walk down the window tree must stop at a failed query";

  // The connection goes on as before.
  EXPECT_TRUE(XQueryPointer(x, DefaultRootWindow(x), &root, &child, &root_x, &root_y, &win_x, &win_y, &mask));
  EXPECT_EQ(root, DefaultRootWindow(x));

  // An earlier request's error that arrives while a query waits for its
  // answer is still the toolkit's: here it is caught by the toolkit's trap.
  gdk_error_trap_push();
  XMapWindow(x, gone);
  EXPECT_TRUE(XQueryPointer(x, DefaultRootWindow(x), &root, &child, &root_x, &root_y, &win_x, &win_y, &mask));
  EXPECT_EQ(gdk_error_trap_pop(), BadWindow);
}

}  // namespace
