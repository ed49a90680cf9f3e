#include "ui/x_events.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include "core/state.h"
#include "support/gtk_support.h"

// Last: Xlib defines macros (None, Bool, Status) that the headers above
// must not see.
#include <X11/Xlib.h>
#include <gdk/gdkkeysyms.h>
#include <gdk/gdkx.h>

namespace ui_test {
namespace {

// Every GDK window of the test process is an X window of its own, so each
// event sent to a widget's window reaches that widget directly. With windows
// the toolkit emulates, it would route events by where it believes the real
// pointer is, and other tests on the same server move and grab that pointer.
const bool kNativeWindows = [] {
  g_setenv("GDK_NATIVE_WINDOWS", "1", TRUE);
  return true;
}();

// libX11 is already loaded by GDK; its calls are taken from the process
// rather than linked, so the tests need nothing beyond GTK.
using SendEventFn = Status (*)(Display*, Window, Bool, long, XEvent*);

SendEventFn send_event_fn() {
  static SendEventFn fn = reinterpret_cast<SendEventFn>(dlsym(RTLD_DEFAULT, "XSendEvent"));
  return fn;
}

// Asked of the main window, which listens for property changes (a popup
// menu's window does not, and asking through it would never return).
Time server_time(GtkWidget*) {
  if (!MainWin || !MainWin->window) return CurrentTime;
  return gdk_x11_get_server_time(MainWin->window);
}

// The X window GTK delivers this widget's pointer events on, and the
// widget's centre in that window's coordinates.
GdkWindow* event_window(GtkWidget* widget, int* x, int* y) {
  GdkWindow* window = nullptr;
  if (GTK_IS_BUTTON(widget))
    window = GTK_BUTTON(widget)->event_window;
  else if (GTK_IS_MENU_ITEM(widget))
    window = GTK_MENU_ITEM(widget)->event_window;
  else if (GTK_IS_VIEWPORT(widget))
    window = gtk_viewport_get_bin_window(GTK_VIEWPORT(widget));
  else if (gtk_widget_get_has_window(widget))
    window = widget->window;
  if (GTK_IS_TOOL_BUTTON(widget)) return event_window(gtk_bin_get_child(GTK_BIN(widget)), x, y);
  EXPECT_NE(window, nullptr) << "no input window for " << G_OBJECT_TYPE_NAME(widget);
  *x = widget->allocation.width / 2;
  *y = widget->allocation.height / 2;
  return window;
}

void fill_common(XEvent& event, GdkWindow* window, int x, int y, Time time) {
  Display* display = GDK_WINDOW_XDISPLAY(window);
  int root_x = 0, root_y = 0;
  gdk_window_get_origin(window, &root_x, &root_y);
  // Button, key and crossing events begin with the same fields.
  XButtonEvent& b = event.xbutton;
  b.display = display;
  b.window = GDK_WINDOW_XID(window);
  b.root = GDK_WINDOW_XID(gdk_screen_get_root_window(gdk_drawable_get_screen(window)));
  b.subwindow = None;
  b.time = time;
  b.x = x;
  b.y = y;
  b.x_root = root_x + x;
  b.y_root = root_y + y;
}

void send(GdkWindow* window, long mask, XEvent& event) {
  SendEventFn fn = send_event_fn();
  ASSERT_NE(fn, nullptr) << "XSendEvent not found";
  // Propagating, like a real press: a window that does not ask for the event
  // hands it to the nearest ancestor that does.
  fn(GDK_WINDOW_XDISPLAY(window), GDK_WINDOW_XID(window), True, mask, &event);
  gdk_flush();
}

void send_enter(GdkWindow* window, int x, int y, Time time) {
  XEvent event = {};
  event.xcrossing.type = EnterNotify;
  fill_common(event, window, x, y, time);
  event.xcrossing.mode = NotifyNormal;
  event.xcrossing.detail = NotifyNonlinear;
  event.xcrossing.focus = False;
  event.xcrossing.same_screen = True;
  event.xcrossing.state = 0;
  send(window, EnterWindowMask, event);
}

// A menu that has just opened ignores crossings until the pointer moves.
// `state`: the buttons held (Button1Mask, ...), 0 for none.
void send_motion(GdkWindow* window, int x, int y, Time time, unsigned state = 0) {
  XEvent event = {};
  event.xmotion.type = MotionNotify;
  fill_common(event, window, x, y, time);
  event.xmotion.state = state;
  event.xmotion.is_hint = NotifyNormal;
  event.xmotion.same_screen = True;
  const long mask = state ? PointerMotionMask | ButtonMotionMask | Button1MotionMask : PointerMotionMask;
  send(window, mask, event);
}

void send_button(GdkWindow* window, int x, int y, guint button, bool is_press, Time time) {
  XEvent event = {};
  event.xbutton.type = is_press ? ButtonPress : ButtonRelease;
  fill_common(event, window, x, y, time);
  event.xbutton.button = button;
  event.xbutton.same_screen = True;
  event.xbutton.state = is_press ? 0 : (Button1Mask << (button - 1));
  send(window, is_press ? ButtonPressMask : ButtonReleaseMask, event);
}

// The X server has answered a round trip only after it has sent every event
// of the requests before it, so after XSync the events sent are in the
// connection's queue and one turn of the main loop per event delivers them:
// a busy machine cannot make a test look before they arrive. The short pump
// after it lets what they set off (idle handlers, redraws) run.
void settle() {
  XSync(GDK_DISPLAY_XDISPLAY(gdk_display_get_default()), False);
  for (int i = 0; i < 1000 && gtk_events_pending(); ++i) gtk_main_iteration_do(FALSE);
  test::pump(30);
}

}  // namespace

void press(GtkWidget* widget, guint button) {
  int x = 0, y = 0;
  if (!event_window(widget, &x, &y)) return;
  press_at(widget, x, y, button);
}

void press_at(GtkWidget* widget, int x, int y, guint button) {
  int centre_x = 0, centre_y = 0;
  GdkWindow* window = event_window(widget, &centre_x, &centre_y);
  if (!window) return;
  // The pointer first enters the top level, as it would on its way in: the
  // toolkit only follows the pointer inside a top level it has entered.
  GdkWindow* top = gdk_window_get_toplevel(window);
  int window_x = 0, window_y = 0, top_x = 0, top_y = 0;
  gdk_window_get_origin(window, &window_x, &window_y);
  gdk_window_get_origin(top, &top_x, &top_y);
  send_enter(top, window_x - top_x + x, window_y - top_y + y, server_time(widget));
  settle();
  send_enter(window, x, y, server_time(widget));
  settle();
  send_motion(window, x, y, server_time(widget));
  settle();
  send_button(window, x, y, button, true, server_time(widget));
  settle();
}

void click(GtkWidget* widget, guint button) {
  int x = 0, y = 0;
  GdkWindow* window = event_window(widget, &x, &y);
  if (!window) return;
  press(widget, button);
  send_button(window, x, y, button, false, server_time(widget));
  settle();
}

void drag_to(GtkWidget* widget, int x, int y) {
  int centre_x = 0, centre_y = 0;
  GdkWindow* window = event_window(widget, &centre_x, &centre_y);
  if (!window) return;
  send_motion(window, x, y, server_time(widget), Button1Mask);
  settle();
}

void release_at(GtkWidget* widget, int x, int y, guint button) {
  int centre_x = 0, centre_y = 0;
  GdkWindow* window = event_window(widget, &centre_x, &centre_y);
  if (!window) return;
  send_button(window, x, y, button, false, server_time(widget));
  settle();
}

void press_key(GtkWidget* toplevel, guint keyval, guint modifiers) {
  GdkKeymapKey* keys = nullptr;
  gint n_keys = 0;
  ASSERT_TRUE(gdk_keymap_get_entries_for_keyval(gdk_keymap_get_default(), keyval, &keys, &n_keys));
  guint keycode = keys[0].keycode;
  g_free(keys);
  GdkWindow* window = toplevel->window;
  for (bool is_press : {true, false}) {
    XEvent event = {};
    event.xkey.type = is_press ? KeyPress : KeyRelease;
    fill_common(event, window, 1, 1, server_time(toplevel));
    event.xkey.keycode = keycode;
    event.xkey.same_screen = True;
    event.xkey.state = modifiers;
    send(window, is_press ? KeyPressMask : KeyReleaseMask, event);
    settle();
  }
}

void send_close_request(GtkWidget* window) {
  GdkEvent* event = gdk_event_new(GDK_CLIENT_EVENT);
  event->client.window = GDK_WINDOW(g_object_ref(window->window));
  event->client.send_event = TRUE;
  event->client.message_type = gdk_atom_intern("WM_PROTOCOLS", FALSE);
  event->client.data_format = 32;
  event->client.data.l[0] =
      static_cast<long>(gdk_x11_atom_to_xatom(gdk_atom_intern("WM_DELETE_WINDOW", FALSE)));
  event->client.data.l[1] = static_cast<long>(server_time(window));
  gdk_event_send_client_message(event, GDK_WINDOW_XID(window->window));
  gdk_event_free(event);
  gdk_flush();
  settle();
}

// A menu opens only if it gets the server's pointer and keyboard grab. Tests
// running side by side may hold it for a moment with a menu of their own;
// the toolkit then does not open the menu at all, and the user tries again.
constexpr int kOpenAttempts = 40;

bool menu_open(GtkWidget* menu, GtkWidget* item) {
  return test::pump_until([&] { return gtk_widget_get_mapped(menu) && gtk_widget_get_mapped(item); }, 500);
}

bool press_until_open(GtkWidget* widget, guint button, GtkWidget* menu, GtkWidget* item) {
  for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
    press(widget, button);
    if (menu_open(menu, item)) return true;
  }
  return false;
}

namespace {

// The keyboard, as a user would: Down until the item is selected (the
// selection wraps round, so every item is reached), then Return.
void choose_with_keyboard(GtkWidget* menu, GtkWidget* item) {
  GtkWidget* menu_window = GTK_MENU(menu)->toplevel;
  guint steps = 2 * g_list_length(GTK_MENU_SHELL(menu)->children) + 2;
  for (guint i = 0; i < steps && GTK_MENU_SHELL(menu)->active_menu_item != item; ++i)
    press_key(menu_window, GDK_Down, 0);
  ASSERT_EQ(GTK_MENU_SHELL(menu)->active_menu_item, item) << "the keyboard did not reach the item";
  press_key(menu_window, GDK_Return, 0);
}

}  // namespace

void choose_from_menu_bar(GtkWidget* menubar_item, GtkWidget* item) {
  GtkWidget* menu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(menubar_item));
  bool opened = false;
  for (int attempt = 0; attempt < kOpenAttempts && !opened; ++attempt) {
    click(menubar_item);
    opened = menu_open(menu, item);
    if (!opened) gtk_menu_shell_deactivate(GTK_MENU_SHELL(menubar_item->parent));
  }
  ASSERT_TRUE(opened) << "the menu did not open";
  choose_with_keyboard(menu, item);
}

void choose_from_popup(GtkWidget* menu, GtkWidget* item) {
  bool opened = false;
  for (int attempt = 0; attempt < kOpenAttempts && !opened; ++attempt) {
    gtk_menu_popup(GTK_MENU(menu), nullptr, nullptr, nullptr, nullptr, 0, GDK_CURRENT_TIME);
    opened = menu_open(menu, item);
  }
  ASSERT_TRUE(opened) << "the menu did not open";
  choose_with_keyboard(menu, item);
}

}  // namespace ui_test
