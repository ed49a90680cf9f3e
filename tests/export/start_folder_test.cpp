// Where pictures go from start-up on: the folder the program was started in,
// named by Ldizin at once, so the first save writes there without the Files
// page ever having been browsed.
#include <glib/gstdio.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/state.h"
#include "export/export_fixture.h"
#include "shell/startup.h"
#include "support/gtk_support.h"

namespace export_test {
namespace {

using Names = std::vector<std::string>;

class StartUpFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = test::make_temp_folder("ondulo-start");
    ASSERT_FALSE(root_.empty());
  }
  void TearDown() override {
    ASSERT_EQ(chdir("/"), 0);
    test::remove_tree(root_);
  }

  // Starts the program with `folder` as its working folder, as a shell in
  // that folder would.
  void start_in(const std::string& folder) {
    ASSERT_EQ(chdir(folder.c_str()), 0);
    test::start_ondulo();
  }

  // What a user does first: looks, then presses Save. The chooser takes the
  // start folder on from the main loop, long before a hand reaches a key.
  std::vector<test::CaughtDialog> press_save() {
    test::pump(200);
    test::DialogCatcher catcher;
    gtk_button_clicked(GTK_BUTTON(test::widget("Bkaydet")));
    test::pump(50);
    return catcher.dialogs();
  }

  static std::string label_text() { return test::label_text("Ldizin"); }
  static std::string label_tooltip() {
    gchar* tip = gtk_widget_get_tooltip_text(test::widget("Ldizin"));
    std::string text = tip ? tip : "";
    g_free(tip);
    return text;
  }
  static int counter() { return gtk_spin_button_get_value_as_int(GTK_SPIN_BUTTON(test::widget("SBdsayac"))); }

  std::string root_;
};

TEST_F(StartUpFolderTest, FirstSaveWritesIntoTheFolderStartedIn) {
  start_in(root_);
  EXPECT_EQ(label_text(), root_);
  EXPECT_EQ(label_tooltip(), root_);
  const std::vector<test::CaughtDialog> boxes = press_save();
  EXPECT_TRUE(boxes.empty()) << boxes[0].secondary;
  EXPECT_EQ(files_in(root_), Names{"OND-001.png"});
  EXPECT_EQ(counter(), 2);
}

TEST_F(StartUpFolderTest, AnEarlierRunsPicturesKeepTheirBytes) {
  for (const char* name : {"OND-001.png", "OND-002.png"})
    ASSERT_TRUE(g_file_set_contents((root_ + "/" + name).c_str(), name, -1, nullptr));
  start_in(root_);
  EXPECT_TRUE(press_save().empty());
  EXPECT_TRUE(press_save().empty());
  EXPECT_EQ(files_in(root_), (Names{"OND-001.png", "OND-002.png", "OND-003.png", "OND-004.png"}));
  EXPECT_EQ(file_bytes(root_ + "/OND-001.png"), "OND-001.png");
  EXPECT_EQ(file_bytes(root_ + "/OND-002.png"), "OND-002.png");
  for (const char* name : {"OND-003.png", "OND-004.png"}) {
    GdkPixbuf* picture = load_picture(root_ + "/" + name);
    ASSERT_NE(picture, nullptr) << name;
    EXPECT_EQ(gdk_pixbuf_get_height(picture), 321);
    g_object_unref(picture);
  }
  EXPECT_EQ(counter(), 5);
}

// Started in a folder that was removed meanwhile: the working folder is
// gone, and "/" (what GLib reports then) is no place for pictures.
TEST_F(StartUpFolderTest, RemovedWorkingFolderFallsBackToHome) {
  const std::string gone = root_ + "/gone";
  const std::string home = root_ + "/home";
  ASSERT_EQ(g_mkdir(gone.c_str(), 0755), 0);
  ASSERT_EQ(g_mkdir(home.c_str(), 0755), 0);
  setenv("HOME", home.c_str(), 1);
  ASSERT_EQ(chdir(gone.c_str()), 0);
  ASSERT_EQ(rmdir(gone.c_str()), 0);
  test::DialogCatcher catcher;
  test::start_ondulo();
  EXPECT_EQ(label_text(), home);
  const std::vector<test::CaughtDialog> boxes = press_save();
  EXPECT_TRUE(boxes.empty()) << boxes[0].primary;
  EXPECT_TRUE(g_file_test((home + "/OND-001.png").c_str(), G_FILE_TEST_IS_REGULAR));
  EXPECT_FALSE(g_file_test("/OND-001.png", G_FILE_TEST_EXISTS));
  EXPECT_TRUE(catcher.dialogs().empty()) << catcher.dialogs()[0].primary;
}

// A home folder that does not exist (a system account): the program neither
// creates it nor lets the file chooser put up a box about it when the Files
// page is shown; the run has a stand-in home of its own, gone at shut-down.
TEST_F(StartUpFolderTest, MissingHomeIsNeitherMadeNorComplainedAbout) {
  const std::string missing = root_ + "/no-such-home";
  setenv("HOME", missing.c_str(), 1);
  test::DialogCatcher catcher;
  start_in(root_);
  GtkWidget* chooser = test::widget("filechooserwidget1");
  GtkWidget* notebook = gtk_widget_get_ancestor(chooser, GTK_TYPE_NOTEBOOK);
  ASSERT_NE(notebook, nullptr);
  gtk_widget_show(notebook);
  GtkWidget* page = chooser;
  while (gtk_widget_get_parent(page) != notebook) page = gtk_widget_get_parent(page);
  gtk_notebook_set_current_page(GTK_NOTEBOOK(notebook), gtk_notebook_page_num(GTK_NOTEBOOK(notebook), page));
  ASSERT_TRUE(test::pump_until([&] { return gtk_widget_get_mapped(chooser); }));
  test::pump(1000);
  EXPECT_TRUE(catcher.dialogs().empty())
      << catcher.dialogs()[0].primary << ": " << catcher.dialogs()[0].secondary;
  EXPECT_FALSE(g_file_test(missing.c_str(), G_FILE_TEST_EXISTS)) << "the missing home was made";
  const std::string stand_in = g_get_home_dir();
  EXPECT_TRUE(g_file_test(stand_in.c_str(), G_FILE_TEST_IS_DIR));
  EXPECT_EQ(label_text(), root_);
  ondulo_shutdown();
  EXPECT_FALSE(g_file_test(stand_in.c_str(), G_FILE_TEST_EXISTS)) << stand_in;
}

TEST_F(StartUpFolderTest, FolderNamedInLatin1IsShownInUtf8) {
  setenv("G_FILENAME_ENCODING", "ISO-8859-1", 1);
  const std::string cafe = root_ + "/caf\xE9";  // "café" in Latin-1
  ASSERT_EQ(g_mkdir(cafe.c_str(), 0755), 0);
  start_in(cafe);
  const std::string shown = root_ + "/caf\xC3\xA9";  // the same in UTF-8
  EXPECT_EQ(label_text(), shown);
  EXPECT_EQ(label_tooltip(), shown);
  EXPECT_TRUE(test::pump_until([&] { return label_text() == shown; })) << "after the chooser reported it";
  EXPECT_TRUE(press_save().empty());
  EXPECT_EQ(files_in(cafe), Names{"OND-001.png"});
}

TEST_F(StartUpFolderTest, LongFolderNameLeavesTheWindowWidthAlone) {
  start_in(root_);
  test::pump(300);
  GtkRequisition before;
  gtk_widget_size_request(MainWin, &before);
  const int width_before = MainWin->allocation.width;

  const std::string long_folder = root_ + "/" + std::string(100, 'x');
  ASSERT_EQ(g_mkdir(long_folder.c_str(), 0755), 0);
  ASSERT_TRUE(test::choose_folder(long_folder));
  ASSERT_TRUE(test::pump_until([&] { return label_text() == long_folder; }));
  test::pump(300);

  GtkRequisition after;
  gtk_widget_size_request(MainWin, &after);
  EXPECT_EQ(after.width, before.width);
  EXPECT_EQ(MainWin->allocation.width, width_before);
  EXPECT_TRUE(pango_layout_is_ellipsized(gtk_label_get_layout(GTK_LABEL(test::widget("Ldizin")))));
  EXPECT_EQ(label_tooltip(), long_folder);
}

}  // namespace
}  // namespace export_test
