/*
 * Drives the running program through its own widgets and reads back what it drew or wrote. Set-up
 * starts the program and points its file chooser at a fresh temporary folder, which tear-down
 * deletes. The control helpers look their widgets up by name at each call, and a save is a click
 * on the button followed by a spell of event handling. The picture helpers compare a loaded file
 * with a read-back of Ipixmap pixel by pixel.
 */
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

#include "core/state.h"
#include "signal/geometry.h"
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

// A failed ASSERT returns from this helper only; the calling test goes on with the failure
// recorded.
void ExportTest::choose_folder(const std::string& path) {
  ASSERT_TRUE(test::choose_folder(path)) << "the chooser never showed " << path;
}

void ExportTest::click_save() {
  gtk_button_clicked(GTK_BUTTON(test::widget("Bkaydet")));
  test::pump(20);
}

// The catcher has to exist before the click, since a box may come up while the click is being
// handled. The extra pumping gives later ones time to appear before the list is taken.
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

GdkPixbuf* ExportTest::screen_now() { return test::read_back(Ipixmap, kScreenWidth, kScreenHeight); }

void ExportTest::draw_line_on_screen(GdkGC* gc, int row) {
  gdk_draw_line(Ipixmap, gc, kTraceLeft, row, kScreenWidth - 1, row);
  // Waits until the X server has carried out the drawing, so a later read-back includes the line.
  gdk_flush();
}

GdkPixbuf* load_picture(const std::string& path) {
  GError* error = nullptr;
  GdkPixbuf* picture = gdk_pixbuf_new_from_file(path.c_str(), &error);
  // Not fatal, since the function must return a value; callers get the null and have to check it
  // before use.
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
        // One differing pixel settles the row, so a row counts once however many pixels differ.
        break;
      }
    }
  }
  return rows;
}

// The end column is excluded: kK1Columns covers x from 23 to 95, and 96 already belongs to
// kK2Columns.
bool strip_has(GdkPixbuf* picture, CaptionColumns columns, unsigned rgb) {
  for (int y = kScreenHeight; y < kPictureHeight; ++y)
    for (int x = columns.begin; x < columns.end; ++x)
      if (test::pixel(picture, x, y) == rgb) return true;
  return false;
}

}  // namespace export_test
