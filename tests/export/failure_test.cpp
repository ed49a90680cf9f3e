// A save that cannot be written says so, names the file and the reason,
// writes nothing, leaves the old file of that name as it was, selects nothing
// and keeps the counter.
#include <glib/gstdio.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "core/state.h"
#include "export/export_fixture.h"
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
    fill(path + "/filler");
  }

  // Fills the file system of `path` to the last byte with that file.
  static void fill(const std::string& path) {
    FILE* filler = std::fopen(path.c_str(), "wb");
    ASSERT_NE(filler, nullptr);
    static const char block[1024] = {};
    while (std::fwrite(block, 1, sizeof block, filler) == sizeof block) {
    }
    std::fclose(filler);
  }

  void expect_nothing_selected_at(const std::string& path) {
    gchar* selected = gtk_file_chooser_get_filename(chooser());
    EXPECT_TRUE(selected == nullptr || path != selected) << selected;
    g_free(selected);
  }

  std::string mounted_;
};

TEST_F(SaveFailureTest, FolderGoneBeforeTheSaveNamesTheFileAndTheReason) {
  const std::string gone = path_of("gone");
  ASSERT_EQ(g_mkdir(gone.c_str(), 0755), 0);
  choose_folder(gone);
  ASSERT_EQ(g_rmdir(gone.c_str()), 0);

  const std::vector<test::CaughtDialog> boxes = save_catching();

  const std::string target = gone + "/OND-001.png";
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, "HATA - Ondulo");
  EXPECT_EQ(boxes[0].primary, "Goruntu Kaydedilemedi.");
  EXPECT_EQ(boxes[0].secondary, target + ": " + g_strerror(ENOENT));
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
  const Case cases[] = {{0, "OND-001.png"}, {1, "OND-001.jpeg"}, {2, "OND-001.bmp"}};
  for (const Case& c : cases) {
    set_combo("CBbicim", c.format);
    const std::vector<test::CaughtDialog> boxes = save_catching();
    ASSERT_EQ(boxes.size(), 1u) << c.file;
    EXPECT_EQ(boxes[0].primary, "Goruntu Kaydedilemedi.");
    EXPECT_EQ(boxes[0].secondary, full + "/" + c.file + ": " + g_strerror(ENOSPC));
    EXPECT_EQ(files_in(full), Names{"filler"}) << c.file;
    EXPECT_EQ(counter(), 1) << c.file;
    expect_nothing_selected_at(full + "/" + c.file);
  }
}

TEST_F(SaveFailureTest, UnnumberedNameTakenByAFolderFailsAndTheNextSaveWorks) {
  set_numbering(false);
  const std::string blocker = path_of("OND.png");
  ASSERT_EQ(g_mkdir(blocker.c_str(), 0755), 0);
  const std::vector<test::CaughtDialog> boxes = save_catching();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].primary, "Goruntu Kaydedilemedi.");
  EXPECT_EQ(boxes[0].secondary, blocker + ": duzenli bir dosya degil; oldugu gibi birakildi.");
  EXPECT_TRUE(g_file_test(blocker.c_str(), G_FILE_TEST_IS_DIR));
  expect_nothing_selected_at(blocker);

  gtk_entry_set_text(GTK_ENTRY(test::widget("Edosya")), "next");
  EXPECT_TRUE(save_catching().empty());
  EXPECT_TRUE(g_file_test(path_of("next.png").c_str(), G_FILE_TEST_IS_REGULAR));
  EXPECT_EQ(files_in(folder_), (Names{"OND.png", "next.png"}));
}

TEST_F(SaveFailureTest, FileTheUserMayNotWriteIsKept) {
  // A read-only picture of someone else's in a folder anyone may write to:
  // an ordinary user could delete or rename over it, but not write it. A
  // save under its name must leave it alone.
  set_numbering(false);
  const std::string theirs = path_of("OND.png");
  ASSERT_TRUE(g_file_set_contents(theirs.c_str(), "their picture", -1, nullptr));
  ASSERT_EQ(g_chmod(theirs.c_str(), 0444), 0);
  ASSERT_EQ(g_chmod(folder_.c_str(), 0777), 0);
  ASSERT_EQ(seteuid(65534), 0) << g_strerror(errno);
  const std::vector<test::CaughtDialog> boxes = save_catching();
  ASSERT_EQ(seteuid(0), 0);

  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].primary, "Goruntu Kaydedilemedi.");
  EXPECT_EQ(boxes[0].secondary, theirs + ": " + g_strerror(EACCES));
  EXPECT_EQ(file_bytes(theirs), "their picture");
  EXPECT_EQ(files_in(folder_), Names{"OND.png"});
}

TEST_F(SaveFailureTest, FullDiskWhileReplacingKeepsTheOldPictureByteForByte) {
  const std::string disk = path_of("disk");
  ASSERT_EQ(g_mkdir(disk.c_str(), 0755), 0);
  ASSERT_EQ(mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k"), 0) << g_strerror(errno);
  mounted_ = disk;
  choose_folder(disk);
  set_numbering(false);
  EXPECT_TRUE(save_catching().empty());
  const std::string old_picture = file_bytes(disk + "/OND.png");
  ASSERT_GT(old_picture.size(), 1000u);
  fill(disk + "/filler");

  // A picture that differs from the old one: a failed save must not mix them.
  draw_line_on_screen(gck1, 100);
  const std::vector<test::CaughtDialog> boxes = save_catching();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].secondary, disk + "/OND.png: " + g_strerror(ENOSPC));
  EXPECT_TRUE(file_bytes(disk + "/OND.png") == old_picture) << "the old picture changed";
  EXPECT_EQ(files_in(disk), (Names{"OND.png", "filler"})) << "a temporary file was left";
}

}  // namespace
}  // namespace export_test
