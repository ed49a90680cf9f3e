/*
 * Lets tests drive the real GTK program from one thread. Start-up runs once per process; after
 * that a test clicks widgets by name, runs the main loop by hand until a condition holds, and
 * reads back labels, lists, text and pixels. Since nothing is dispatched unless the loop runs,
 * waiting goes through pump() or pump_until() rather than a plain sleep. Three scoped catchers
 * record message dialogs, logged warnings and standard error for as long as they live.
 */
#include "support/gtk_support.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "capture/capture.h"
#include "core/registry.h"
#include "core/state.h"
#include "shell/startup.h"
#include "support/sound_server.h"

namespace test {

namespace {

// Runs `start` once per process with a one-word command line.
void once_with_args(bool& done, void (*start)(int*, char***)) {
  if (done) return;
  done = true;
  // The strings and the array are static so that pointers to them stay valid if the start function
  // keeps them; argv itself is a local copy that it may change.
  static char arg0[] = "ondulo-test";
  static char* argv_storage[] = {arg0, nullptr};
  int argc = 1;
  char** argv = argv_storage;
  start(&argc, &argv);
}

}  // namespace

void init_gtk() {
  static bool done = false;
  once_with_args(done, [](int* argc, char*** argv) { gtk_init(argc, argv); });
}

void start_ondulo() {
  static bool done = false;
  if (done) return;
  static const SoundWaitLimits kPatient = {20000, 20000, 20000, 20000, 20000};
  use_sound_wait_limits(&kPatient);
  // Wait limits and socket are set before start-up, so that whatever start-up does with sound
  // already finds them in place.
  use_own_sound_server_socket();
  once_with_args(done, ondulo_startup);
  pump(50);
}

// Runs for at least the given time, then drains what is still queued. The 1 ms sleep keeps the
// loop from spinning while idle.
void pump(int ms) {
  gint64 end = g_get_monotonic_time() + static_cast<gint64>(ms) * 1000;
  while (g_get_monotonic_time() < end) {
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    g_usleep(1000);
  }
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

bool pump_until(const std::function<bool()>& done, int timeout_ms) {
  gint64 end = g_get_monotonic_time() + static_cast<gint64>(timeout_ms) * 1000;
  // The condition is tested before any event is handled: if it already holds, the call returns at
  // once and leaves queued events waiting. It is tested again after the last round of events,
  // before the deadline is looked at.
  while (!done()) {
    if (g_get_monotonic_time() > end) return false;
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    g_usleep(1000);
  }
  return true;
}

void settle_capture(int timeout_ms) {
  EXPECT_TRUE(pump_until([] { return !capture_busy(); }, timeout_ms))
      << "capture control still busy in " << capture_state_name(capture_state());
}

void click_and_settle(const char* name) {
  // A missing widget is reported as a test failure by widget_on(), and the click is skipped
  // instead of crashing.
  if (GtkWidget* w = widget(name)) gtk_button_clicked(GTK_BUTTON(w));
  settle_capture();
}

GtkWidget* widget_on(GtkWidget* top, const char* name) {
  GtkWidget* w = lookup_widget(top, name);
  EXPECT_NE(w, nullptr) << "no widget " << name;
  return w;
}

GtkWidget* widget(const char* name) { return widget_on(MainWin, name); }

std::string label_text(const char* name) {
  GtkWidget* w = widget(name);
  return w ? gtk_label_get_text(GTK_LABEL(w)) : "";
}

std::string text_view_text(const char* name) {
  GtkWidget* w = widget(name);
  if (!w) return "";
  GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(w));
  GtkTextIter a, b;
  gtk_text_buffer_get_bounds(buffer, &a, &b);
  gchar* text = gtk_text_buffer_get_text(buffer, &a, &b, FALSE);
  std::string all = text;
  g_free(text);
  return all;
}

std::vector<std::string> combo_entries(const char* name) {
  std::vector<std::string> entries;
  GtkWidget* w = widget(name);
  if (!w) return entries;
  GtkTreeModel* model = gtk_combo_box_get_model(GTK_COMBO_BOX(w));
  GtkTreeIter it;
  // Reads column 0 of every top-level row; a row with a null string becomes an empty entry, so
  // positions still match the combo's indexes.
  for (gboolean ok = gtk_tree_model_get_iter_first(model, &it); ok;
       ok = gtk_tree_model_iter_next(model, &it)) {
    gchar* text = nullptr;
    gtk_tree_model_get(model, &it, 0, &text, -1);
    entries.push_back(text ? text : "");
    g_free(text);
  }
  return entries;
}

std::ostream& operator<<(std::ostream& os, const StatusBar& s) {
  return os << "{" << s.durum << "|" << s.kanal << "|" << s.ornekleme << "|" << s.aygit << "}";
}

StatusBar status_bar() {
  return {label_text("Ldurum"), label_text("Lkanal"), label_text("Lornekleme"), label_text("Laygit")};
}

std::string make_temp_folder(const char* stem) {
  const std::string pattern = std::string(stem) + "-XXXXXX";
  gchar* made = g_dir_make_tmp(pattern.c_str(), nullptr);
  EXPECT_NE(made, nullptr) << "no temporary folder " << pattern;
  std::string path = made ? made : "";
  g_free(made);
  return path;
}

void remove_tree(const std::string& path) {
  // make_temp_folder() returns an empty path when it fails, and there is then nothing to remove.
  if (path.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

bool choose_folder(const std::string& path) {
  GtkWidget* w = widget("filechooserwidget1");
  if (!w) return false;
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(w);
  if (!gtk_file_chooser_set_current_folder(chooser, path.c_str())) return false;
  // The chooser reads the folder through GIO's own threads; under a sanitizer
  // on a loaded machine that takes seconds, so the wait is a hang guard only.
  return pump_until(
      [&] {
        // The chooser returns a newly allocated string, or null while it has no folder, so it is
        // compared and freed on every round.
        gchar* now = gtk_file_chooser_get_current_folder(chooser);
        const bool same = now && path == now;
        g_free(now);
        return same;
      },
      30000);
}

GdkPixbuf* read_back(GdkDrawable* drawable, int width, int height) {
  // The flush waits until the X server has handled the drawing requests sent so far; without it
  // the copy could miss the latest drawing. The caller owns the returned pixbuf.
  gdk_flush();
  return gdk_pixbuf_get_from_drawable(nullptr, drawable, nullptr, 0, 0, 0, 0, width, height);
}

unsigned pixel(GdkPixbuf* pixbuf, int x, int y) {
  // Rows may be padded, so the row offset uses the rowstride and not width times channels. Red
  // 255, green 128, blue 0 is returned as 0xFF8000.
  const guchar* p = gdk_pixbuf_get_pixels(pixbuf) + y * gdk_pixbuf_get_rowstride(pixbuf) +
                    x * gdk_pixbuf_get_n_channels(pixbuf);
  return (unsigned(p[0]) << 16) | (unsigned(p[1]) << 8) | p[2];
}

// The timer fires from whichever main loop is running, including the nested loop of a modal
// dialog, so a dialog that blocks its caller is still answered.
DialogCatcher::DialogCatcher() { source_ = g_timeout_add(20, &DialogCatcher::poll, this); }

DialogCatcher::~DialogCatcher() {
  // The timer holds a pointer to this object and must go before the object does.
  if (source_) g_source_remove(source_);
}

gboolean DialogCatcher::poll(gpointer data) {
  auto* self = static_cast<DialogCatcher*>(data);
  GList* tops = gtk_window_list_toplevels();
  for (GList* l = tops; l; l = l->next) {
    GtkWidget* w = GTK_WIDGET(l->data);
    if (!GTK_IS_MESSAGE_DIALOG(w) || !gtk_widget_get_visible(w)) continue;
    if (g_object_get_data(G_OBJECT(w), "test-caught")) continue;
    // The mark stays on the widget, so a dialog still visible at the next poll is not recorded or
    // answered twice.
    g_object_set_data(G_OBJECT(w), "test-caught", GINT_TO_POINTER(1));
    CaughtDialog d;
    const gchar* title = gtk_window_get_title(GTK_WINDOW(w));
    d.title = title ? title : "";
    gchar *text = nullptr, *secondary = nullptr;
    g_object_get(w, "text", &text, "secondary-text", &secondary, nullptr);
    d.primary = text ? text : "";
    d.secondary = secondary ? secondary : "";
    g_free(text);
    g_free(secondary);
    d.modal = gtk_window_get_modal(GTK_WINDOW(w));
    d.transient_for_main = gtk_window_get_transient_for(GTK_WINDOW(w)) == GTK_WINDOW(MainWin);
    d.seen_at_us = g_get_monotonic_time();
    if (GtkWidget* status = MainWin ? lookup_widget(MainWin, "Ldurum") : nullptr)
      d.status = gtk_label_get_text(GTK_LABEL(status));
    self->dialogs_.push_back(d);
    // The response comes after the record is stored, because handling it may destroy the dialog.
    gtk_dialog_response(GTK_DIALOG(w), GTK_RESPONSE_CLOSE);
  }
  // Frees the list alone; the windows in it are borrowed.
  g_list_free(tops);
  return TRUE;
}

WarningCatcher::WarningCatcher() {
  // A null domain means the handler receives warnings logged without a log domain; those of
  // libraries that set their own go elsewhere.
  handler_id_ = g_log_set_handler(nullptr, G_LOG_LEVEL_WARNING, &WarningCatcher::handler, this);
}

WarningCatcher::~WarningCatcher() { g_log_remove_handler(nullptr, handler_id_); }

void WarningCatcher::handler(const gchar*, GLogLevelFlags, const gchar* message, gpointer data) {
  static_cast<WarningCatcher*>(data)->messages_.push_back(message);
}

StderrCapture::StderrCapture() {
  char path[] = "/tmp/ondulo-stderr-XXXXXX";
  file_ = mkstemp(path);
  EXPECT_GE(file_, 0) << "no temporary file for standard error";
  if (file_ < 0) return;
  // The file lives on through its descriptor and vanishes when the last one is closed, even if the
  // test dies.
  unlink(path);
  // Text buffered earlier has to leave for the old destination before the descriptor is switched.
  std::fflush(stderr);
  saved_ = dup(STDERR_FILENO);
  dup2(file_, STDERR_FILENO);
}

StderrCapture::~StderrCapture() {
  if (saved_ < 0) return;
  // Flushing before the switch back puts the remaining text in the capture file instead of the
  // restored stream.
  std::fflush(stderr);
  dup2(saved_, STDERR_FILENO);
  close(saved_);
  close(file_);
}

std::string StderrCapture::text() const {
  std::string text;
  if (file_ < 0) return text;
  std::fflush(stderr);
  char buffer[4096];
  ssize_t n;
  // pread leaves the file offset alone. The redirected standard error shares that offset, so
  // text() can be called in mid-capture without moving where the next output lands.
  for (off_t at = 0; (n = pread(file_, buffer, sizeof buffer, at)) > 0; at += n)
    text.append(buffer, static_cast<size_t>(n));
  return text;
}

}  // namespace test
