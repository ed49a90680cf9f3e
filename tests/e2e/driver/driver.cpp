// End-to-end test driver: a shared library that the end-to-end tests preload
// into the real ondulo program. It adds nothing to the program's behaviour; it
// only works the program's own widgets the way a user would, so that the
// program's real handlers run.
//
// To count the frames the program draws, the driver stands in front of one
// toolkit function, gdk_draw_drawable, and passes every call on; the
// pictures it makes it reads from the count the program keeps under
// image1's object data "pictures-shown". It also
// stands in front of Xlib's XQueryPointer, which it passes on unchanged until
// a test asks it to report a vanished window under the pointer.
//
// The test hands the driver one end of a connected stream socket as the file
// descriptor named by ONDULO_DRIVER_FD. Without that variable the library does
// nothing but pass that one call on. Commands are single lines; each gets one
// reply line, "ok", "ok <value>" or "err <reason>", behind the command's
// "#<tag> " if it has one. The commands are listed in run_command.
//
// Threads: the constructor runs before main; everything else (the socket
// watch, the message-box watch and every command) runs on the GTK main thread,
// from the default main context that gtk_main and every nested main loop of the
// program iterate. The driver starts no thread of its own.
#include <dlfcn.h>
#include <fcntl.h>
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Last: Xlib defines macros (None, Bool, Status) that the headers above must
// not see. Only its declarations: the calls go through dlsym.
#include <X11/Xlib.h>
#include <gdk/gdkx.h>

namespace {

int command_fd = -1;
std::string pending_input;
// Message boxes the driver closed, as "title: primary / secondary".
std::vector<std::string> closed_dialogs;
// Copies onto the window of the screen image image1: every refresh tick
// that draws a frame makes at least one (one for each part of the screen
// that changed), and so does every repaint of it.
unsigned long screen_frames = 0;
// With "vanish-under-pointer": a window id whose window has been destroyed,
// reported by every query of the root window as the child under the pointer,
// as when the window's program ends while the toolkit walks down the window
// tree; and how many queries have reported it.
Window vanished_window = None;
unsigned long vanished_reports = 0;

// The top level registered under its own name "MainWin", or null while start-up
// has not built it (or after the window is gone).
GtkWidget* main_window() {
  GtkWidget* found = nullptr;
  GList* tops = gtk_window_list_toplevels();
  for (GList* l = tops; l; l = l->next) {
    GObject* top = G_OBJECT(l->data);
    if (g_object_get_data(top, "MainWin") == top) found = GTK_WIDGET(top);
  }
  g_list_free(tops);
  return found;
}

GtkWidget* named_widget(const std::string& name, std::string& error) {
  GtkWidget* top = main_window();
  if (!top) {
    error = "no main window";
    return nullptr;
  }
  gpointer data = g_object_get_data(G_OBJECT(top), name.c_str());
  if (!data || !GTK_IS_WIDGET(data)) {
    error = "no widget " + name;
    return nullptr;
  }
  return GTK_WIDGET(data);
}

// image1, found once and then kept (until it goes): every copy the program
// makes goes through the driver, and a search by name each time would weigh
// on what the benchmarks measure.
GtkWidget* screen_image() {
  static GtkWidget* image1 = nullptr;
  if (!image1) {
    std::string error;
    image1 = named_widget("image1", error);
    if (image1) g_object_add_weak_pointer(G_OBJECT(image1), reinterpret_cast<gpointer*>(&image1));
  }
  return image1;
}

std::string one_line(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  return text;
}

// Splits "verb rest" at the first blank.
void split_first(const std::string& line, std::string& head, std::string& rest) {
  size_t blank = line.find(' ');
  head = line.substr(0, blank);
  rest = blank == std::string::npos ? std::string() : line.substr(blank + 1);
}

bool parse_int(const std::string& text, int& value) {
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || errno != 0) return false;
  value = static_cast<int>(v);
  return true;
}

bool parse_double(const std::string& text, double& value) {
  char* end = nullptr;
  value = g_ascii_strtod(text.c_str(), &end);
  return !text.empty() && *end == '\0';
}

std::string format_double(double v) {
  char buffer[G_ASCII_DTOSTR_BUF_SIZE];
  return g_ascii_dtostr(buffer, sizeof buffer, v);
}

// Writes what `drawable` holds as a PNG picture at `path`.
std::string save_drawable(GdkDrawable* drawable, const std::string& path) {
  int width = 0, height = 0;
  gdk_drawable_get_size(drawable, &width, &height);
  GdkPixbuf* pixbuf = gdk_pixbuf_get_from_drawable(nullptr, drawable, nullptr, 0, 0, 0, 0, width, height);
  if (!pixbuf) return "err cannot read the drawable back";
  GError* gerror = nullptr;
  gboolean saved = gdk_pixbuf_save(pixbuf, path.c_str(), "png", &gerror, nullptr);
  g_object_unref(pixbuf);
  if (!saved) {
    std::string reason = gerror ? gerror->message : "unknown";
    g_clear_error(&gerror);
    return "err " + one_line(reason);
  }
  return "ok " + std::to_string(width) + "x" + std::to_string(height);
}

// Saves the pixmap shown by image1 (the program's screen) as a PNG file.
std::string save_screen(const std::string& path) {
  std::string error;
  GtkWidget* image = named_widget("image1", error);
  if (!image) return "err " + error;
  if (gtk_image_get_storage_type(GTK_IMAGE(image)) != GTK_IMAGE_PIXMAP) return "err image1 shows no pixmap";
  GdkPixmap* pixmap = nullptr;
  gtk_image_get_pixmap(GTK_IMAGE(image), &pixmap, nullptr);
  if (!pixmap) return "err image1 shows no pixmap";
  return save_drawable(pixmap, path);
}

// The main window as the X server shows it (for the README's screenshots).
std::string save_window(const std::string& path) {
  GtkWidget* top = main_window();
  if (!top || !gtk_widget_get_mapped(top)) return "err the main window is not shown";
  gdk_display_sync(gtk_widget_get_display(top));
  return save_drawable(top->window, path);
}

// Queues a delete event for the main window, as the window manager does when
// the user closes it; the program's own delete handler then runs.
std::string close_main_window() {
  GtkWidget* top = main_window();
  if (!top || !top->window) return "err no main window";
  GdkEvent* event = gdk_event_new(GDK_DELETE);
  event->any.window = GDK_WINDOW(g_object_ref(top->window));
  event->any.send_event = TRUE;
  gdk_event_put(event);
  gdk_event_free(event);
  return "ok";
}

std::string resize_main_window(const std::string& width_text, const std::string& height_text) {
  int width = 0, height = 0;
  if (!parse_int(width_text, width) || !parse_int(height_text, height) || width <= 0 || height <= 0)
    return "err bad size";
  GtkWidget* top = main_window();
  if (!top || !top->window) return "err no main window";
  // First the layout the program has queued (a new screen size asks for a
  // window of another size), as it is done long before a user can drag.
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
  // A window manager refuses to resize a window that is not resizable and
  // holds a resizable one to at least what its contents ask for.
  if (!gtk_window_get_resizable(GTK_WINDOW(top)))
    return "ok " + std::to_string(top->allocation.width) + "x" + std::to_string(top->allocation.height);
  width = std::max(width, top->requisition.width);
  height = std::max(height, top->requisition.height);
  // The user's drag reaches the program as the window manager's configure of
  // the X window, which the toolkit always follows. gtk_window_resize would
  // be the program asking for a size of its own: GTK drops that request
  // while it still waits for the X server to confirm the program's last one.
  gdk_window_resize(top->window, width, height);
  // Without a window manager the X server configures the window at once; the
  // toolkit lays it out when the configure event comes back.
  gdk_display_sync(gtk_widget_get_display(top));
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
  return "ok " + std::to_string(top->allocation.width) + "x" + std::to_string(top->allocation.height);
}

std::string run_command(const std::string& line) {
  std::string verb, rest, name, argument, error;
  split_first(line, verb, rest);
  split_first(rest, name, argument);

  // ping: "ok" once the main loop runs with the main window built.
  if (verb == "ping") {
    if (gtk_main_level() == 0 || !main_window()) return "err not ready";
    return "ok";
  }
  // frames: how many frames the program has drawn so far.
  if (verb == "frames") return "ok " + std::to_string(screen_frames);
  // pictures: how many pictures the program has made so far (not repaints):
  // each painted, or found to look exactly as the screen shows already.
  if (verb == "pictures") {
    GtkWidget* image1 = screen_image();
    const auto* count =
        image1 ? static_cast<const unsigned long*>(g_object_get_data(G_OBJECT(image1), "pictures-shown"))
               : nullptr;
    return "ok " + std::to_string(count ? *count : 0);
  }
  // dialogs: the message boxes the driver has closed so far.
  if (verb == "dialogs") {
    std::string all;
    for (const std::string& d : closed_dialogs) all += (all.empty() ? "" : " | ") + d;
    return "ok " + all;
  }
  if (verb == "close") return close_main_window();
  // vanish-under-pointer: from now on the root window's child under the
  // pointer is a window that is already gone.
  if (verb == "vanish-under-pointer") {
    GdkWindowAttr attributes{};
    attributes.width = attributes.height = 1;
    attributes.wclass = GDK_INPUT_OUTPUT;
    attributes.window_type = GDK_WINDOW_TOPLEVEL;
    GdkWindow* window = gdk_window_new(nullptr, &attributes, 0);
    vanished_window = GDK_WINDOW_XID(window);
    gdk_window_destroy(window);
    gdk_flush();
    return "ok";
  }
  // vanished-reports: how many root queries reported the vanished window.
  if (verb == "vanished-reports") return "ok " + std::to_string(vanished_reports);
  if (verb == "screen") return rest.empty() ? "err no path" : save_screen(rest);
  // window PATH: the whole main window as a picture.
  if (verb == "window") return rest.empty() ? "err no path" : save_window(rest);
  // resize WIDTH HEIGHT: asks for the main window at that size, as a user
  // dragging its corner; "ok WIDTHxHEIGHT" once the window has that size
  // (the toolkit holds it to its minimum and to what a fixed window allows).
  if (verb == "resize") return resize_main_window(name, argument);

  GtkWidget* w = named_widget(name, error);
  if (!w) return "err " + error;

  // click NAME: a button, tool button or menu item, as a user's click.
  if (verb == "click") {
    if (GTK_IS_BUTTON(w))
      gtk_button_clicked(GTK_BUTTON(w));
    else if (GTK_IS_TOOL_BUTTON(w))
      g_signal_emit_by_name(w, "clicked");
    else if (GTK_IS_MENU_ITEM(w))
      gtk_menu_item_activate(GTK_MENU_ITEM(w));
    else
      return "err " + name + " cannot be clicked";
    return "ok";
  }
  // set-active NAME 0|1: a toggle, check or radio button.
  if (verb == "set-active") {
    int value = 0;
    if (!GTK_IS_TOGGLE_BUTTON(w)) return "err " + name + " is no toggle button";
    if (!parse_int(argument, value)) return "err bad state";
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(w), value != 0);
    return "ok";
  }
  // get-active NAME: a toggle's state (0/1) or a combo box's active index.
  if (verb == "get-active") {
    if (GTK_IS_TOGGLE_BUTTON(w))
      return std::string("ok ") + (gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(w)) ? "1" : "0");
    if (GTK_IS_COMBO_BOX(w)) return "ok " + std::to_string(gtk_combo_box_get_active(GTK_COMBO_BOX(w)));
    return "err " + name + " has no active state";
  }
  // combo NAME INDEX: selects an entry of a combo box.
  if (verb == "combo") {
    int index = 0;
    if (!GTK_IS_COMBO_BOX(w)) return "err " + name + " is no combo box";
    if (!parse_int(argument, index)) return "err bad index";
    gtk_combo_box_set_active(GTK_COMBO_BOX(w), index);
    return "ok";
  }
  // spin NAME VALUE: sets a spin button, or the adjustment of a scale.
  if (verb == "spin") {
    double value = 0;
    if (!parse_double(argument, value)) return "err bad value";
    if (GTK_IS_SPIN_BUTTON(w))
      gtk_spin_button_set_value(GTK_SPIN_BUTTON(w), value);
    else if (GTK_IS_RANGE(w))
      gtk_range_set_value(GTK_RANGE(w), value);
    else
      return "err " + name + " has no value";
    return "ok";
  }
  // value NAME: the value of a spin button or a scale.
  if (verb == "value") {
    if (GTK_IS_SPIN_BUTTON(w)) return "ok " + format_double(gtk_spin_button_get_value(GTK_SPIN_BUTTON(w)));
    if (GTK_IS_RANGE(w)) return "ok " + format_double(gtk_range_get_value(GTK_RANGE(w)));
    return "err " + name + " has no value";
  }
  // entry NAME TEXT: replaces an entry's text.
  if (verb == "entry") {
    if (!GTK_IS_ENTRY(w)) return "err " + name + " is no entry";
    gtk_entry_set_text(GTK_ENTRY(w), argument.c_str());
    return "ok";
  }
  // text NAME: the text of a label or an entry, or a combo box's active entry.
  if (verb == "text") {
    if (GTK_IS_LABEL(w)) return "ok " + one_line(gtk_label_get_text(GTK_LABEL(w)));
    if (GTK_IS_ENTRY(w)) return "ok " + one_line(gtk_entry_get_text(GTK_ENTRY(w)));
    if (GTK_IS_COMBO_BOX(w)) {
      gchar* text = gtk_combo_box_get_active_text(GTK_COMBO_BOX(w));
      std::string reply = "ok " + one_line(text ? text : "");
      g_free(text);
      return reply;
    }
    return "err " + name + " has no text";
  }
  // size NAME: the widget's allocated size, "ok WIDTHxHEIGHT".
  if (verb == "size")
    return "ok " + std::to_string(w->allocation.width) + "x" + std::to_string(w->allocation.height);
  // sensitive NAME: 0/1.
  if (verb == "sensitive") return std::string("ok ") + (gtk_widget_is_sensitive(w) ? "1" : "0");
  // folder NAME PATH / get-folder NAME: a file chooser's current folder.
  if (verb == "folder") {
    if (!GTK_IS_FILE_CHOOSER(w)) return "err " + name + " is no file chooser";
    return gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(w), argument.c_str()) ? "ok" : "err refused";
  }
  if (verb == "get-folder") {
    if (!GTK_IS_FILE_CHOOSER(w)) return "err " + name + " is no file chooser";
    gchar* folder = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(w));
    std::string reply = folder ? "ok " + one_line(folder) : "err no folder";
    g_free(folder);
    return reply;
  }
  return "err unknown command " + verb;
}

void write_reply(const std::string& reply) {
  std::string out = reply + "\n";
  size_t done = 0;
  while (done < out.size()) {
    ssize_t n = write(command_fd, out.data() + done, out.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

// A visible message box that the box watch has yet to close, or is closing.
bool message_box_up() {
  bool up = false;
  GList* tops = gtk_window_list_toplevels();
  for (GList* l = tops; l; l = l->next)
    if (GTK_IS_MESSAGE_DIALOG(l->data) && gtk_widget_get_visible(GTK_WIDGET(l->data))) up = true;
  g_list_free(tops);
  return up;
}

// The program hands its sound calls over and shows what follows when they
// return. A click has had all its effect once no call is pending (Start,
// which a pending call makes insensitive, is sensitive again) and no box is
// up; a click is answered only then, as a user reads the window only then.
bool program_settled() {
  std::string error;
  GtkWidget* start = named_widget("Bbasla", error);
  if (!start) return true;  // no window any more
  return gtk_widget_get_sensitive(start) && !message_box_up();
}

// A click's reply that waits for program_settled, and whether one does.
std::string deferred_reply;
bool reply_deferred = false;

void run_pending_lines();

// Timeout, GTK main thread: sends the deferred reply once the program is
// settled, then goes on with the commands that came meanwhile.
gboolean send_when_settled(gpointer) {
  if (!program_settled()) return G_SOURCE_CONTINUE;
  reply_deferred = false;
  write_reply(deferred_reply);
  run_pending_lines();
  return G_SOURCE_REMOVE;
}

// Socket watch, GTK main thread. Runs every complete command line received.
gboolean on_command_input(gint fd, GIOCondition, gpointer) {
  char buffer[4096];
  ssize_t n = read(fd, buffer, sizeof buffer);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return G_SOURCE_CONTINUE;
  if (n <= 0) {
    // The test went away: stop listening, leave the program alone.
    close(fd);
    command_fd = -1;
    return G_SOURCE_REMOVE;
  }
  pending_input.append(buffer, static_cast<size_t>(n));
  run_pending_lines();
  return G_SOURCE_CONTINUE;
}

void run_pending_lines() {
  size_t end;
  while (!reply_deferred && (end = pending_input.find('\n')) != std::string::npos) {
    std::string line = pending_input.substr(0, end);
    pending_input.erase(0, end + 1);
    // A leading "#<tag> " is echoed on the reply, so that a client that gave
    // up waiting for an answer can tell a late one from the one it awaits.
    std::string tag;
    if (!line.empty() && line[0] == '#') {
      size_t blank = line.find(' ');
      tag = line.substr(0, blank == std::string::npos ? line.size() : blank + 1);
      line.erase(0, tag.size());
      if (blank == std::string::npos) tag += ' ';
    }
    const std::string reply = tag + run_command(line);
    if (line.compare(0, 6, "click ") == 0 && !program_settled()) {
      deferred_reply = reply;
      reply_deferred = true;
      g_timeout_add(10, send_when_settled, nullptr);
      return;
    }
    write_reply(reply);
  }
}

// Message-box watch, GTK main thread (it also runs inside the nested main
// loop of a modal box). Records and closes every visible message box, so a
// failure box shows up in the test's report instead of blocking the program.
gboolean close_message_boxes(gpointer) {
  GList* tops = gtk_window_list_toplevels();
  for (GList* l = tops; l; l = l->next) {
    GtkWidget* w = GTK_WIDGET(l->data);
    if (!GTK_IS_MESSAGE_DIALOG(w) || !gtk_widget_get_visible(w)) continue;
    if (g_object_get_data(G_OBJECT(w), "e2e-driver-closed")) continue;
    g_object_set_data(G_OBJECT(w), "e2e-driver-closed", GINT_TO_POINTER(1));
    gchar *primary = nullptr, *secondary = nullptr;
    g_object_get(w, "text", &primary, "secondary-text", &secondary, nullptr);
    const gchar* title = gtk_window_get_title(GTK_WINDOW(w));
    std::string text = one_line(std::string(title ? title : "") + ": " + (primary ? primary : "") + " / " +
                                (secondary ? secondary : ""));
    g_free(primary);
    g_free(secondary);
    std::fprintf(stderr, "e2e driver: closed message box \"%s\"\n", text.c_str());
    closed_dialogs.push_back(text);
    gtk_dialog_response(GTK_DIALOG(w), GTK_RESPONSE_CLOSE);
  }
  g_list_free(tops);
  return G_SOURCE_REMOVE;
}

// The watch runs when a message box is mapped: an emission hook on every
// widget's "map" asks for it on the next turn of the main loop (the nested
// loop of a modal box too). No timer: while no box shows, the driver wakes
// the program up for nothing, so the benchmarks that drive the program
// measure the program. GTK main thread.
gboolean on_widget_map(GSignalInvocationHint*, guint count, const GValue* params, gpointer) {
  if (count > 0 && GTK_IS_MESSAGE_DIALOG(g_value_get_object(&params[0])))
    g_idle_add(close_message_boxes, nullptr);
  return TRUE;  // stay installed
}

// First turn of the main loop, when GTK is up: installs the hook and closes
// any box that showed before.
gboolean start_message_box_watch(gpointer) {
  g_type_class_unref(g_type_class_ref(GTK_TYPE_MESSAGE_DIALOG));
  g_signal_add_emission_hook(g_signal_lookup("map", GTK_TYPE_WIDGET), 0, on_widget_map, nullptr, nullptr);
  close_message_boxes(nullptr);
  return G_SOURCE_REMOVE;
}

// Runs before main. Only attaches the two watches to the default main context;
// they fire once the program iterates it.
__attribute__((constructor)) void start_driver() {
  const char* fd_text = std::getenv("ONDULO_DRIVER_FD");
  if (!fd_text) return;
  int fd = 0;
  if (!parse_int(fd_text, fd) || fd < 0) return;
  // The program starts no other program, but none should inherit the channel.
  unsetenv("ONDULO_DRIVER_FD");
  fcntl(fd, F_SETFD, FD_CLOEXEC);
  command_fd = fd;
  // A command that opens a modal box (a failed Start) is answered once the
  // message-box watch below has closed the box again.
  g_unix_fd_add(fd, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), on_command_input, nullptr);
  g_idle_add(start_message_box_watch, nullptr);
}

}  // namespace

// The one toolkit function the driver stands in front of, to count the
// program's copies onto the window of its screen image image1; every call
// goes on unchanged. GTK main thread.
extern "C" void gdk_draw_drawable(GdkDrawable* drawable, GdkGC* gc, GdkDrawable* src, gint xsrc, gint ysrc,
                                  gint xdest, gint ydest, gint width, gint height) {
  using DrawDrawable = void (*)(GdkDrawable*, GdkGC*, GdkDrawable*, gint, gint, gint, gint, gint, gint);
  static DrawDrawable real = reinterpret_cast<DrawDrawable>(dlsym(RTLD_NEXT, "gdk_draw_drawable"));
  if (drawable && GDK_IS_WINDOW(drawable)) {
    GtkWidget* image1 = screen_image();
    if (image1 && drawable == GDK_DRAWABLE(image1->window)) ++screen_frames;
  }
  real(drawable, gc, src, xsrc, ysrc, xdest, ydest, width, height);
}

// Every query goes on unchanged; with a vanished window set, a query of the
// root window reports that window as the child under the pointer, so the
// toolkit's next step asks the X server about a window that no longer
// exists. GTK main thread.
extern "C" Bool XQueryPointer(Display* display, Window window, Window* root, Window* child, int* root_x,
                              int* root_y, int* win_x, int* win_y, unsigned int* mask) {
  using QueryPointer = Bool (*)(Display*, Window, Window*, Window*, int*, int*, int*, int*, unsigned int*);
  static QueryPointer real = reinterpret_cast<QueryPointer>(dlsym(RTLD_NEXT, "XQueryPointer"));
  const Bool answered = real(display, window, root, child, root_x, root_y, win_x, win_y, mask);
  if (answered && vanished_window != None && window == *root) {
    *child = vanished_window;
    ++vanished_reports;
  }
  return answered;
}
