// Shared by the export tests: a fresh start-up, a temporary folder shown by
// the file chooser, and small helpers to drive the save controls and read the
// written pictures back.
#pragma once

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/file_entries.h"
#include "support/gtk_support.h"

namespace export_test {

constexpr unsigned kGrey = 0x505050;
constexpr unsigned kWhite = 0xFFFFFF;
constexpr unsigned kOrange = 0xFFCC00;  // channel 1 at start-up
constexpr unsigned kGreen = 0x00FF00;   // channel 2 at start-up
constexpr unsigned kBlue = 0x99AAEE;    // math channel at start-up
constexpr unsigned kRed = 0xFF0000;

// Column range [begin, end) of each caption text's part of the strip.
struct CaptionColumns {
  int begin;
  int end;
};
constexpr CaptionColumns kK1Columns{23, 96};
constexpr CaptionColumns kK2Columns{96, 169};
constexpr CaptionColumns kKfColumns{169, 240};
constexpr CaptionColumns kZmnColumns{240, 321};

class ExportTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Makes the chooser show `path` and waits until it reports it.
  void choose_folder(const std::string& path);
  GtkFileChooser* chooser();

  // Saves with the Save button under the screen.
  void click_save();
  // The same, answering the boxes it raises; returns them.
  std::vector<test::CaughtDialog> save_catching();
  int counter();
  void set_counter(int value);
  void set_numbering(bool on);
  void set_combo(const char* name, int index);

  std::string path_of(const std::string& name) const { return folder_ + "/" + name; }
  // The screen as drawn now, 321 x 301 (caller unrefs).
  static GdkPixbuf* screen_now();
  // Draws a horizontal line across the trace area in `gc`, as a trace would be.
  static void draw_line_on_screen(GdkGC* gc, int row);

  std::string folder_;
};

using test::Entry;
using test::file_bytes;
using test::files_in;
using test::place_entry;
using test::Watchdog;

// Loads a picture file and fails the test if it cannot (caller unrefs).
GdkPixbuf* load_picture(const std::string& path);
// Number of rows 0..300 of `picture` that differ from `screen`.
int screen_rows_differing(GdkPixbuf* picture, GdkPixbuf* screen);
// Whether some pixel of the strip (rows 301..320) in the columns has `rgb`.
bool strip_has(GdkPixbuf* picture, CaptionColumns columns, unsigned rgb);

}  // namespace export_test
