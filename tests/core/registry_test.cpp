// The widget registry and the pixmap search path on the program's own
// windows and menus.
#include "core/registry.h"

#include <glib/gstdio.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/state.h"
#include "support/gtk_support.h"
#include "ui/interface.h"

namespace {

// Checks that a widget is found by name from anywhere in its own window, and that picture files
// are found along a list of directories. The first three tests run on the program's started
// windows and walk upward from a widget, through menus or an explicit parent key, to the top level
// whose names are searched. The others share a fixture that fills two temporary directories. The
// directory list outlives a test, so the fixture clears it both before and after.
TEST(Registry, ATopLevelFindsItsOwnNameAndOnlyItsOwnWidgets) {
  test::start_ondulo();
  EXPECT_EQ(lookup_widget(MainWin, "MainWin"), MainWin);
  EXPECT_EQ(lookup_widget(AboutWin, "AboutWin"), AboutWin);
  // A menu not hung under a menu item is a top level of its own.
  GtkWidget* menu = create_TContMenu();
  EXPECT_EQ(lookup_widget(menu, "TContMenu"), menu);
  // From a widget deep inside, the walk reaches the same top level.
  EXPECT_EQ(lookup_widget(test::widget("label84"), "MainWin"), MainWin);

  // image17 belongs to the About window: it is found from there and from a button beside it, while
  // the same name asked of the main window gives null and a warning.
  GtkWidget* image17 = lookup_widget(AboutWin, "image17");
  ASSERT_NE(image17, nullptr);
  EXPECT_EQ(lookup_widget(test::widget_on(AboutWin, "AWtamam"), "image17"), image17);
  test::WarningCatcher warnings;
  EXPECT_EQ(lookup_widget(MainWin, "image17"), nullptr);
  EXPECT_EQ(lookup_widget(test::widget("image1"), "AWtamam"), nullptr);
  ASSERT_EQ(warnings.messages().size(), 2u);
  EXPECT_EQ(warnings.messages()[0], "Widget not found: image17");
  EXPECT_EQ(warnings.messages()[1], "Widget not found: AWtamam");
}

TEST(Registry, AScreenMenuItemWalksThroughGraphicDisplayUpToTheMainWindow) {
  test::start_ondulo();
  // Read straight from the menu's object data, so that the starting item does not itself depend on
  // the walk under test.
  auto* item = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(IContMenu), "ICMk1yesil"));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(lookup_widget(item, "MainWin"), MainWin);
  EXPECT_EQ(lookup_widget(item, "Mgrafikgosterge"), test::widget("Mgrafikgosterge"));
  EXPECT_EQ(lookup_widget(item, "image1"), test::widget("image1"));
  auto* style_item = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(TContMenu), "TMyazi"));
  EXPECT_EQ(lookup_widget(style_item, "toolbar1"), test::widget("toolbar1"));
}

TEST(Registry, TheParentKeyContinuesTheWalkOfAWidgetWithoutParent) {
  test::start_ondulo();
  GtkWidget* loose = gtk_label_new("loose");
  // A label in no container has only a floating reference; sinking it makes the test the owner,
  // and the unref at the end destroys it.
  g_object_ref_sink(loose);
  // With no parent widget, this key is the only way from the label into the main window.
  g_object_set_data(G_OBJECT(loose), "GladeParentKey", test::widget("vbox9"));
  EXPECT_EQ(lookup_widget(loose, "Ldurum"), test::widget("Ldurum"));
  g_object_unref(loose);
}

// Two temporary pixmap directories, removed again afterwards.
class PixmapDirectories : public ::testing::Test {
 protected:
  void SetUp() override {
    test::init_gtk();
    clear_pixmap_directories();
    first_ = g_dir_make_tmp("ondulo-pixmaps-XXXXXX", nullptr);
    second_ = g_dir_make_tmp("ondulo-pixmaps-XXXXXX", nullptr);
    ASSERT_NE(first_, nullptr);
    ASSERT_NE(second_, nullptr);
  }
  void TearDown() override {
    // The list is emptied before the directories it names are deleted.
    clear_pixmap_directories();
    // Files go first, since g_rmdir removes only an empty directory.
    for (const std::string& file : files_) g_remove(file.c_str());
    g_rmdir(first_);
    g_rmdir(second_);
    g_free(first_);
    g_free(second_);
  }
  std::string path(const gchar* dir, const char* name) { return std::string(dir) + G_DIR_SEPARATOR_S + name; }
  void write_picture(const gchar* dir, const char* name) {
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 4, 4);
    gdk_pixbuf_fill(pixbuf, 0x336699ff);
    std::string file = path(dir, name);
    ASSERT_TRUE(gdk_pixbuf_save(pixbuf, file.c_str(), "png", nullptr, nullptr));
    g_object_unref(pixbuf);
    // Recorded so that TearDown can delete the file.
    files_.push_back(file);
  }
  gchar* first_ = nullptr;
  gchar* second_ = nullptr;
  std::vector<std::string> files_;
};

TEST_F(PixmapDirectories, AFileInBothIsTakenFromTheDirectoryAddedLast) {
  write_picture(first_, "both.png");
  write_picture(second_, "both.png");
  // A name present only in the older directory shows that the search goes on past the newest one.
  write_picture(first_, "first-only.png");
  add_pixmap_directory(first_);
  add_pixmap_directory(second_);

  gchar* found = find_pixmap_file("both.png");
  // The path is a new string that the caller frees; the fallback to an empty text is needed
  // because a std::string cannot be built from null.
  EXPECT_EQ(std::string(found ? found : ""), path(second_, "both.png"));
  g_free(found);
  found = find_pixmap_file("first-only.png");
  EXPECT_EQ(std::string(found ? found : ""), path(first_, "first-only.png"));
  g_free(found);
  EXPECT_EQ(find_pixmap_file("nowhere.png"), nullptr);

  GtkWidget* image = create_pixmap(nullptr, "both.png");
  EXPECT_EQ(gtk_image_get_storage_type(GTK_IMAGE(image)), GTK_IMAGE_PIXBUF);
  // Nothing takes the image into a container, so it is sunk and released here to destroy it.
  g_object_ref_sink(image);
  g_object_unref(image);
}

TEST_F(PixmapDirectories, AMissingOrAbsentNameGivesAnEmptyImage) {
  add_pixmap_directory(first_);
  test::WarningCatcher warnings;
  // The cast gives all the list's elements the type const char*; a bare nullptr would leave the
  // loop's element type undeducible.
  for (const char* name : {static_cast<const char*>(nullptr), "", "missing.xpm"}) {
    GtkWidget* image = create_pixmap(nullptr, name);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(gtk_image_get_storage_type(GTK_IMAGE(image)), GTK_IMAGE_EMPTY);
    g_object_ref_sink(image);
    g_object_unref(image);
  }
  // Only the name that was looked for and not found is reported.
  ASSERT_EQ(warnings.messages().size(), 1u);
  EXPECT_EQ(warnings.messages()[0], "Couldn't find pixmap file: missing.xpm");
}

}  // namespace
