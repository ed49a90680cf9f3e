// The preview above the file chooser shows the selected picture and nothing
// else, and never reads what is not a regular file.
#include <glib/gstdio.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "export/export_fixture.h"
#include "support/gtk_support.h"

namespace export_test {
namespace {

class PreviewTest : public ExportTest {
 protected:
  void SetUp() override {
    ExportTest::SetUp();
    GdkPixbuf* red = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 17, 9);
    gdk_pixbuf_fill(red, 0xff0000ff);
    ASSERT_TRUE(gdk_pixbuf_save(red, path_of("red.png").c_str(), "png", nullptr, nullptr));
    g_object_unref(red);
    // Named like a picture so that the chooser's filters list it.
    ASSERT_TRUE(g_file_set_contents(path_of("notes.png").c_str(), "not a picture", -1, nullptr));
    ASSERT_EQ(g_mkdir(path_of("sub.png").c_str(), 0755), 0);
    // Reading either would never end: a FIFO waits for a writer, a device
    // may deliver without end.
    ASSERT_EQ(mkfifo(path_of("pipe.png").c_str(), 0644), 0);
    ASSERT_EQ(symlink("/dev/zero", path_of("zero.png").c_str()), 0);
    // Let the chooser see the new entries.
    choose_folder(path_of("sub.png"));
    choose_folder(folder_);
  }

  GtkImage* preview() { return GTK_IMAGE(test::widget("image2")); }
  GdkPixbuf* shown() {
    return gtk_image_get_storage_type(preview()) == GTK_IMAGE_PIXBUF ? gtk_image_get_pixbuf(preview())
                                                                     : nullptr;
  }

  // Selects `name` in the chooser and waits until the chooser reports it.
  bool select(const std::string& name) {
    const std::string path = path_of(name);
    return test::pump_until([&] {
      gtk_file_chooser_select_filename(chooser(), path.c_str());
      gchar* now = gtk_file_chooser_get_filename(chooser());
      const bool same = now && path == now;
      g_free(now);
      return same;
    });
  }
};

TEST_F(PreviewTest, SelectedPictureIsShown) {
  ASSERT_TRUE(select("red.png"));
  ASSERT_TRUE(test::pump_until([&] { return shown() != nullptr; }));
  EXPECT_EQ(gdk_pixbuf_get_width(shown()), 17);
  EXPECT_EQ(gdk_pixbuf_get_height(shown()), 9);
  EXPECT_EQ(test::pixel(shown(), 3, 3), 0xFF0000u);
}

TEST_F(PreviewTest, NonPictureFolderFifoAndDeviceLeaveThePreviewAlone) {
  ASSERT_TRUE(select("red.png"));
  ASSERT_TRUE(test::pump_until([&] { return shown() != nullptr; }));
  GdkPixbuf* before = shown();

  ASSERT_TRUE(select("notes.png"));
  test::pump(100);
  EXPECT_EQ(shown(), before);

  ASSERT_TRUE(select("sub.png"));
  test::pump(100);
  EXPECT_EQ(shown(), before);

  for (const char* name : {"pipe.png", "zero.png"}) {
    Watchdog watchdog(std::string("previewing ") + name);
    ASSERT_TRUE(select(name)) << name;
    test::pump(100);
    EXPECT_EQ(shown(), before) << name;
  }
}

TEST_F(PreviewTest, SavedPictureIsPreviewed) {
  gtk_button_clicked(GTK_BUTTON(test::widget("Bkaydet")));
  ASSERT_TRUE(test::pump_until([&] { return shown() != nullptr; }));
  EXPECT_EQ(gdk_pixbuf_get_width(shown()), 321);
  EXPECT_EQ(gdk_pixbuf_get_height(shown()), 321);
}

}  // namespace
}  // namespace export_test
