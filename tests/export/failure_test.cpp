// A save that the picture library cannot write says so, writes nothing,
// selects nothing and keeps the counter.
#include <glib/gstdio.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "export/export_fixture.h"
#include "core/state.h"
#include "support/gtk_support.h"

namespace export_test {
namespace {

using Names = std::vector<std::string>;

class SaveFailureTest : public ExportTest {
 protected:
  void TearDown() override {
    if (!mounted_.empty()) umount2(mounted_.c_str(), MNT_DETACH);
    ExportTest::TearDown();
  }

  // A 16 KiB file system at `path`, filled to the last byte.
  void mount_full_disk(const std::string& path) {
    ASSERT_EQ(g_mkdir(path.c_str(), 0755), 0);
    ASSERT_EQ(mount("tmpfs", path.c_str(), "tmpfs", 0, "size=16k"), 0) << g_strerror(errno);
    mounted_ = path;
    FILE* filler = std::fopen((path + "/filler").c_str(), "wb");
    ASSERT_NE(filler, nullptr);
    static const char block[1024] = {};
    while (std::fwrite(block, 1, sizeof block, filler) == sizeof block) {
    }
    std::fclose(filler);
  }

  // Saves with the error box caught; returns the boxes shown.
  std::vector<test::CaughtDialog> save_catching() {
    test::DialogCatcher catcher;
    click_save();
    test::pump(50);
    return catcher.dialogs();
  }

  void expect_nothing_selected_at(const std::string& path) {
    gchar* selected = gtk_file_chooser_get_filename(chooser());
    EXPECT_TRUE(selected == nullptr || path != selected) << selected;
    g_free(selected);
  }

  std::string mounted_;
};

TEST_F(SaveFailureTest, FolderGoneBeforeTheSaveShowsTheLibraryMessage) {
  const std::string gone = path_of("gone");
  ASSERT_EQ(g_mkdir(gone.c_str(), 0755), 0);
  choose_folder(gone);
  ASSERT_EQ(g_rmdir(gone.c_str()), 0);

  const std::vector<test::CaughtDialog> boxes = save_catching();

  // What the library itself says about writing there.
  const std::string target = gone + "/OND-001.png";
  GdkPixbuf* probe = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 1, 1);
  GError* error = nullptr;
  ASSERT_FALSE(gdk_pixbuf_save(probe, target.c_str(), "png", &error, nullptr));
  const std::string library_message = error->message;
  g_clear_error(&error);
  g_object_unref(probe);

  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, "HATA - Ondulo");
  EXPECT_EQ(boxes[0].primary, "Goruntu Kaydedilemedi.");
  EXPECT_EQ(boxes[0].secondary, library_message);
  EXPECT_TRUE(boxes[0].modal);
  EXPECT_FALSE(g_file_test(gone.c_str(), G_FILE_TEST_EXISTS));
  EXPECT_EQ(counter(), 1);
  expect_nothing_selected_at(target);
}

TEST_F(SaveFailureTest, FullDiskLeavesNoBrokenFileBehind) {
  const std::string full = path_of("full");
  mount_full_disk(full);
  choose_folder(full);

  struct Case {
    int format;  // entry of CBbicim
    const char* file;
  };
  // PNG and BMP fail only when the file is closed, JPEG while writing.
  const Case cases[] = {{0, "OND-001.png"}, {1, "OND-001.jpeg"}, {2, "OND-001.bmp"}};
  for (const Case& c : cases) {
    set_combo("CBbicim", c.format);
    const std::vector<test::CaughtDialog> boxes = save_catching();
    ASSERT_EQ(boxes.size(), 1u) << c.file;
    EXPECT_EQ(boxes[0].primary, "Goruntu Kaydedilemedi.");
    // The library's own words, whichever they are for this format.
    EXPECT_NE(boxes[0].secondary, "Dosya yazilamadi.") << c.file;
    EXPECT_FALSE(boxes[0].secondary.empty()) << c.file;
    EXPECT_EQ(files_in(full), Names{"filler"}) << c.file;
    EXPECT_EQ(counter(), 1) << c.file;
    expect_nothing_selected_at(full + "/" + c.file);
  }
}

TEST_F(SaveFailureTest, NameTakenByAFolderFailsAndTheNextSaveWorks) {
  const std::string blocker = path_of("OND-001.png");
  ASSERT_EQ(g_mkdir(blocker.c_str(), 0755), 0);
  const std::vector<test::CaughtDialog> boxes = save_catching();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].primary, "Goruntu Kaydedilemedi.");
  EXPECT_TRUE(g_file_test(blocker.c_str(), G_FILE_TEST_IS_DIR));
  EXPECT_EQ(counter(), 1);
  expect_nothing_selected_at(blocker);

  gtk_entry_set_text(GTK_ENTRY(test::widget("Edosya")), "next");
  EXPECT_TRUE(save_catching().empty());
  EXPECT_TRUE(g_file_test(path_of("next-001.png").c_str(), G_FILE_TEST_IS_REGULAR));
  EXPECT_EQ(counter(), 2);
}

TEST_F(SaveFailureTest, FileThatCouldNotBeOpenedIsKept) {
  // A read-only picture of someone else's in a folder anyone may write to:
  // an ordinary user cannot open it for writing but could delete it. The
  // failed save must not remove it.
  const std::string theirs = path_of("OND-001.png");
  ASSERT_TRUE(g_file_set_contents(theirs.c_str(), "their picture", -1, nullptr));
  ASSERT_EQ(g_chmod(theirs.c_str(), 0444), 0);
  ASSERT_EQ(g_chmod(folder_.c_str(), 0777), 0);
  ASSERT_EQ(seteuid(65534), 0) << g_strerror(errno);
  const std::vector<test::CaughtDialog> boxes = save_catching();
  ASSERT_EQ(seteuid(0), 0);

  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].primary, "Goruntu Kaydedilemedi.");
  gchar* kept = nullptr;
  ASSERT_TRUE(g_file_get_contents(theirs.c_str(), &kept, nullptr, nullptr));
  EXPECT_STREQ(kept, "their picture");
  g_free(kept);
  EXPECT_EQ(counter(), 1);
}

}  // namespace
}  // namespace export_test
