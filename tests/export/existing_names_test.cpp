// What a save does with whatever already has its name: numbered saves pass
// it by, unnumbered saves replace a file or a link as a name and leave
// anything else alone; nothing outside the folder changes and nothing blocks.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/state.h"
#include "export/export_fixture.h"
#include "support/gtk_support.h"

namespace export_test {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// Serves as both content arguments of place_entry, so one comparison tells whether a file still
// holds its old bytes.
const char kTheirs[] = "their picture";

class ExistingNameTest : public ExportTest {
 protected:
  // The base set-up runs first because outside_ is derived from the folder_ it assigns. The second
  // folder is a sibling, not a child, so it never turns up in files_in(folder_).
  void SetUp() override {
    ExportTest::SetUp();
    outside_ = folder_ + "-outside";
    fs::create_directory(outside_);
  }
  void TearDown() override {
    test::remove_tree(outside_);
    ExportTest::TearDown();
  }

  // Empties both folders and puts `entry` at `name`.
  void prepare(Entry entry, const std::string& name) {
    // Runs for each table entry, so that one case's files cannot satisfy or spoil the checks of
    // the next. remove_all deletes a symlink itself and not its target.
    for (const std::string& folder : {folder_, outside_})
      for (const auto& e : fs::directory_iterator(folder)) fs::remove_all(e.path());
    const std::string at = path_of(name);
    place_entry(entry, at, outside_, kTheirs, kTheirs);
  }

  bool is_new_picture(const std::string& name) {
    // symlink_status does not follow links, so a name that is still a symlink fails here even if a
    // good picture lies behind it. A link count other than 1 means the name still shares its data
    // with another file.
    const fs::file_status st = fs::symlink_status(path_of(name));
    if (!fs::is_regular_file(st) || fs::hard_link_count(path_of(name)) != 1) return false;
    GdkPixbuf* picture = gdk_pixbuf_new_from_file(path_of(name).c_str(), nullptr);
    // 301 screen rows plus the 20 rows of the caption strip make the height of 321.
    const bool ok = picture && gdk_pixbuf_get_width(picture) == 321 && gdk_pixbuf_get_height(picture) == 321;
    if (picture) g_object_unref(picture);
    return ok;
  }

  // Nothing outside the folder changed, and nothing was made through a link.
  void expect_outside_untouched(Entry entry) {
    // For these two entries the outside folder must hold theirs.png with its old bytes. For the
    // others it must be empty, which for the dangling symlink shows that the save did not create
    // the missing target.
    if (entry == Entry::kSymlinkOutside || entry == Entry::kHardLink) {
      EXPECT_TRUE(file_bytes(outside_ + "/theirs.png") == kTheirs) << "written through the link";
      EXPECT_EQ(files_in(outside_), Names{"theirs.png"});
    } else {
      EXPECT_TRUE(files_in(outside_).empty());
    }
  }

  std::string outside_;
};

struct EntryCase {
  Entry entry;
  const char* what;
  bool replaced_unnumbered;  // numbering off: replaced by the new picture
};

// Both tests walk this table; replaced_unnumbered matters only to the unnumbered one.
const EntryCase kEntries[] = {
    {Entry::kNothing, "nothing", true},
    {Entry::kRegularFile, "a regular file", true},
    {Entry::kSymlinkOutside, "a symlink to a file outside the folder", true},
    {Entry::kDanglingSymlink, "a dangling symlink", true},
    {Entry::kHardLink, "a hard link to a file outside the folder", true},
    {Entry::kFolder, "a folder", false},
    {Entry::kFifo, "a FIFO", false},
};

TEST_F(ExistingNameTest, NumberedSavePassesWhateverHasTheName) {
  for (const EntryCase& c : kEntries) {
    SCOPED_TRACE(c.what);
    prepare(c.entry, "OND-001.png");
    // The entry before left the counter at 2 or 3.
    set_counter(1);
    const fs::file_type before = fs::symlink_status(path_of("OND-001.png")).type();
    std::vector<test::CaughtDialog> boxes;
    {
      // Opening a FIFO for writing can block until a reader comes, so the save alone runs in the
      // watchdog's scope.
      Watchdog watchdog(std::string("saving with numbering on over ") + c.what);
      boxes = save_catching();
    }
    // The message is evaluated only on failure, when there is a box to index.
    EXPECT_TRUE(boxes.empty()) << boxes[0].secondary;
    const bool free = c.entry == Entry::kNothing;
    const std::string written = free ? "OND-001.png" : "OND-002.png";
    EXPECT_TRUE(is_new_picture(written)) << written;
    // The counter ends one past the number written: with 001 taken the save writes 002 and leaves
    // 3.
    EXPECT_EQ(counter(), free ? 2 : 3);
    if (!free) {
      EXPECT_EQ(fs::symlink_status(path_of("OND-001.png")).type(), before);
      if (c.entry == Entry::kRegularFile || c.entry == Entry::kHardLink) {
        EXPECT_TRUE(file_bytes(path_of("OND-001.png")) == kTheirs) << "replaced";
      }
    }
    EXPECT_EQ(files_in(folder_), free ? Names{"OND-001.png"} : (Names{"OND-001.png", "OND-002.png"}));
    expect_outside_untouched(c.entry);
  }
}

TEST_F(ExistingNameTest, UnnumberedSaveReplacesAFileOrLinkAsANameOnly) {
  set_numbering(false);
  for (const EntryCase& c : kEntries) {
    SCOPED_TRACE(c.what);
    prepare(c.entry, "OND.png");
    const fs::file_type before = fs::symlink_status(path_of("OND.png")).type();
    std::vector<test::CaughtDialog> boxes;
    {
      Watchdog watchdog(std::string("saving with numbering off over ") + c.what);
      boxes = save_catching();
    }
    if (c.replaced_unnumbered) {
      EXPECT_TRUE(boxes.empty()) << boxes[0].secondary;
      EXPECT_TRUE(is_new_picture("OND.png"));
    } else {
      // Fatal, because the lines below index boxes[0].
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].primary, "Goruntu Kaydedilemedi.");
      EXPECT_EQ(boxes[0].secondary, path_of("OND.png") + ": duzenli bir dosya degil; oldugu gibi birakildi.");
      EXPECT_EQ(fs::symlink_status(path_of("OND.png")).type(), before);
    }
    EXPECT_EQ(files_in(folder_), Names{"OND.png"});
    expect_outside_untouched(c.entry);
    // Still the start-up value: an unnumbered save leaves the counter alone, whether it succeeds
    // or fails.
    EXPECT_EQ(counter(), 1);
  }
}

}  // namespace
}  // namespace export_test
