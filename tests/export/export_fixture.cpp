#include "export/export_fixture.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "core/geometry.h"
#include "core/state.h"
#include "support/gtk_support.h"

namespace export_test {

void ExportTest::SetUp() {
  test::start_ondulo();
  folder_ = test::make_temp_folder("ondulo-export");
  ASSERT_FALSE(folder_.empty());
  choose_folder(folder_);
}

void ExportTest::TearDown() { test::remove_tree(folder_); }

GtkFileChooser* ExportTest::chooser() { return GTK_FILE_CHOOSER(test::widget("filechooserwidget1")); }

void ExportTest::choose_folder(const std::string& path) {
  ASSERT_TRUE(test::choose_folder(path)) << "the chooser never showed " << path;
}

void ExportTest::click_save() {
  gtk_button_clicked(GTK_BUTTON(test::widget("Bkaydet")));
  test::pump(20);
}

std::vector<test::CaughtDialog> ExportTest::save_catching() {
  test::DialogCatcher catcher;
  click_save();
  test::pump(50);
  return catcher.dialogs();
}

int ExportTest::counter() {
  return gtk_spin_button_get_value_as_int(GTK_SPIN_BUTTON(test::widget("SBdsayac")));
}

void ExportTest::set_counter(int value) {
  gtk_spin_button_set_value(GTK_SPIN_BUTTON(test::widget("SBdsayac")), value);
}

void ExportTest::set_numbering(bool on) {
  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(test::widget("CHBsayieki")), on);
}

void ExportTest::set_combo(const char* name, int index) {
  gtk_combo_box_set_active(GTK_COMBO_BOX(test::widget(name)), index);
}

std::vector<std::string> files_in(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

GdkPixbuf* ExportTest::screen_now() { return test::read_back(Ipixmap, kScreenWidth, kScreenHeight); }

void ExportTest::draw_line_on_screen(GdkGC* gc, int row) {
  gdk_draw_line(Ipixmap, gc, kTraceLeft, row, kScreenWidth - 1, row);
  gdk_flush();
}

Watchdog::Watchdog(std::string what, int seconds)
    : thread_([this, what = std::move(what), seconds] {
        std::unique_lock<std::mutex> lock(mutex_);
        if (ended_.wait_for(lock, std::chrono::seconds(seconds), [this] { return done_; })) return;
        std::fprintf(stderr, "FAILED: still blocked after %d s: %s\n", seconds, what.c_str());
        std::fflush(stderr);
        std::_Exit(EXIT_FAILURE);
      }) {}

Watchdog::~Watchdog() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    done_ = true;
  }
  ended_.notify_one();
  thread_.join();
}

std::string file_bytes(const std::string& path) {
  gchar* bytes = nullptr;
  gsize size = 0;
  if (!g_file_get_contents(path.c_str(), &bytes, &size, nullptr)) return "<unreadable>";
  std::string text(bytes, size);
  g_free(bytes);
  return text;
}

GdkPixbuf* load_picture(const std::string& path) {
  GError* error = nullptr;
  GdkPixbuf* picture = gdk_pixbuf_new_from_file(path.c_str(), &error);
  EXPECT_NE(picture, nullptr) << path << ": " << (error ? error->message : "");
  g_clear_error(&error);
  return picture;
}

int screen_rows_differing(GdkPixbuf* picture, GdkPixbuf* screen) {
  int rows = 0;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      if (test::pixel(picture, x, y) != test::pixel(screen, x, y)) {
        ++rows;
        break;
      }
    }
  }
  return rows;
}

bool strip_has(GdkPixbuf* picture, CaptionColumns columns, unsigned rgb) {
  for (int y = kScreenHeight; y < kPictureHeight; ++y)
    for (int x = columns.begin; x < columns.end; ++x)
      if (test::pixel(picture, x, y) == rgb) return true;
  return false;
}

void place_entry(Entry entry, const std::string& at, const std::string& outside, const std::string& own,
                 const std::string& theirs) {
  namespace fs = std::filesystem;
  const std::string linked = outside + "/theirs.png";
  switch (entry) {
    case Entry::kNothing:
      break;
    case Entry::kRegularFile:
      std::ofstream(at, std::ios::binary) << own;
      break;
    case Entry::kSymlinkOutside:
      std::ofstream(linked, std::ios::binary) << theirs;
      fs::create_symlink(linked, at);
      break;
    case Entry::kDanglingSymlink:
      fs::create_symlink(outside + "/missing.png", at);
      break;
    case Entry::kHardLink:
      std::ofstream(linked, std::ios::binary) << theirs;
      fs::create_hard_link(linked, at);
      break;
    case Entry::kFolder:
      fs::create_directory(at);
      break;
    case Entry::kFifo:
      ASSERT_EQ(mkfifo(at.c_str(), 0644), 0) << std::strerror(errno);
      break;
  }
}

}  // namespace export_test
