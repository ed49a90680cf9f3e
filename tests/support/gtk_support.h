// Test helpers for code that needs GTK, a display and the program's start-up.
// The test command provides a private Xvfb (DISPLAY) and PulseAudio server.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace test {

// Runs the program's start-up (steps 1 to 16) in this process, once. The
// handlers then wait up to 20 s for each sound call instead of the program's
// few seconds, so that a call that is merely slow (under a sanitizer, on a
// loaded machine) is not given up; the tests of those bounds install them
// again (use_sound_wait_limits), and a call that hangs still fails its test
// through the test's own watchdog or time-out.
void start_ondulo();
// Initialises GTK only (no program start-up), once.
void init_gtk();

// Runs the main loop for `ms` milliseconds of wall time.
void pump(int ms);
// Runs the main loop until `done()` is true or `timeout_ms` passes; returns done().
bool pump_until(const std::function<bool()>& done, int timeout_ms = 5000);

// Runs the main loop until capture control has shown all that follows from
// the last Start, Stop or device change (capture_busy() is false, a box
// included); fails the test when that takes over `timeout_ms`.
void settle_capture(int timeout_ms = 30000);
// A click on the button `name`, then settle_capture.
void click_and_settle(const char* name);

// Looks a widget up on MainWin (or the given top level) and fails the test if
// it is missing.
GtkWidget* widget(const char* name);
GtkWidget* widget_on(GtkWidget* top, const char* name);

// The text of the label `name` on MainWin ("" when it is missing, which
// fails the test).
std::string label_text(const char* name);
// The whole text of the text view `name` on MainWin.
std::string text_view_text(const char* name);
// The entries of the text combo box `name` on MainWin, in order.
std::vector<std::string> combo_entries(const char* name);

// The status bar's four read-outs: state, channel count, rate, device.
struct StatusBar {
  std::string durum, kanal, ornekleme, aygit;
  bool operator==(const StatusBar& o) const {
    return durum == o.durum && kanal == o.kanal && ornekleme == o.ornekleme && aygit == o.aygit;
  }
};
std::ostream& operator<<(std::ostream& os, const StatusBar& s);
StatusBar status_bar();

// A fresh folder under the system's temporary folder, its name starting with
// `stem` ("" when none can be made, which fails the test). The caller removes
// it with remove_tree.
std::string make_temp_folder(const char* stem);
// Removes `path` with everything below it; nothing when it is not there.
void remove_tree(const std::string& path);
// Makes filechooserwidget1 show `path` and waits until it reports it (the
// chooser changes folder asynchronously); false when it never does.
bool choose_folder(const std::string& path);

// Reads a drawable back from the X server; caller unrefs.
GdkPixbuf* read_back(GdkDrawable* drawable, int width, int height);
// 0xRRGGBB of one pixel.
unsigned pixel(GdkPixbuf* pixbuf, int x, int y);

// A message box that appeared while a DialogCatcher was alive.
struct CaughtDialog {
  std::string title;
  std::string primary;
  std::string secondary;
  bool modal = false;
  bool transient_for_main = false;
  // When the box was seen (g_get_monotonic_time, within 20 ms of its
  // showing) and what the status label Ldurum said then.
  gint64 seen_at_us = 0;
  std::string status;
};

// While alive, answers every message box that a nested main loop runs (hata)
// with Close, after recording its texts.
class DialogCatcher {
 public:
  DialogCatcher();
  ~DialogCatcher();
  const std::vector<CaughtDialog>& dialogs() const { return dialogs_; }

 private:
  static gboolean poll(gpointer self);
  std::vector<CaughtDialog> dialogs_;
  guint source_ = 0;
};

// Collects GLib warnings (no log domain) while alive.
class WarningCatcher {
 public:
  WarningCatcher();
  ~WarningCatcher();
  const std::vector<std::string>& messages() const { return messages_; }

 private:
  static void handler(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer self);
  std::vector<std::string> messages_;
  guint handler_id_ = 0;
};

// While alive, whatever the process writes on standard error (descriptor 2,
// from any thread) goes into a temporary file instead; text() reads it.
class StderrCapture {
 public:
  StderrCapture();
  ~StderrCapture();
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;
  std::string text() const;

 private:
  int saved_ = -1;
  int file_ = -1;
};

}  // namespace test
