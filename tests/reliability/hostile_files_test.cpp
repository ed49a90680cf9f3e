// Saving the screen with hostile input: file names that are too long, that
// hold directory separators or characters other systems refuse, a folder
// deleted after it was chosen, a full file system. In every case the picture
// either lands exactly where the resulting path says, or the error box (-32)
// says it did not and nothing is written, nothing is selected and the
// counter stays; after the fault is gone the next save works.
#include <glib/gstdio.h>
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/state.h"
#include "export/export.h"
#include "reliability_support.h"
#include "support/gtk_support.h"

namespace {

namespace fs = std::filesystem;

const char kSaveFailed[] = "Goruntu Kaydedilemedi.";

// Every file below `root`, as paths relative to it.
std::set<std::string> tree(const std::string& root) {
  std::set<std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (!e.is_directory()) files.insert(fs::relative(e.path(), root).string());
  return files;
}

std::string repeat(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

// A scratch tree <root>/chosen; the file chooser shows "chosen".
class HostileFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    test::start_ondulo();
    root = test::make_temp_folder("ondulo-rel-files");
    ASSERT_FALSE(root.empty());
    chosen = root + "/chosen";
    ASSERT_EQ(g_mkdir(chosen.c_str(), 0755), 0);
    choose(chosen);
  }
  void TearDown() override {
    for (const std::string& m : mounts) umount2(m.c_str(), MNT_DETACH);
    test::remove_tree(root);
  }

  void choose(const std::string& folder) {
    ASSERT_TRUE(test::choose_folder(folder)) << "the chooser never showed " << folder;
  }

  void set_name(const std::string& text) {
    gtk_entry_set_text(GTK_ENTRY(test::widget("Edosya")), text.c_str());
  }
  int counter() { return gtk_spin_button_get_value_as_int(GTK_SPIN_BUTTON(test::widget("SBdsayac"))); }
  void set_counter(int v) { gtk_spin_button_set_value(GTK_SPIN_BUTTON(test::widget("SBdsayac")), v); }

  // Saves through the Save button; the boxes it raised.
  std::vector<test::CaughtDialog> save() {
    test::DialogCatcher catcher;
    gtk_button_clicked(GTK_BUTTON(test::widget("Bkaydet")));
    test::pump(50);
    return catcher.dialogs();
  }

  // A tmpfs of `size` at `path` (made here), unmounted in TearDown whatever
  // happens in between.
  void mount_small_disk(const std::string& path, const char* size) {
    ASSERT_EQ(g_mkdir(path.c_str(), 0755), 0);
    const std::string options = std::string("size=") + size;
    ASSERT_EQ(mount("tmpfs", path.c_str(), "tmpfs", 0, options.c_str()), 0)
        << "cannot mount a tmpfs (the test needs root): " << g_strerror(errno);
    mounts.push_back(path);
  }

  static bool loads_as_picture(const std::string& path) {
    GdkPixbuf* p = gdk_pixbuf_new_from_file(path.c_str(), nullptr);
    const bool ok = p && gdk_pixbuf_get_width(p) == 321 && gdk_pixbuf_get_height(p) == 321;
    if (p) g_object_unref(p);
    return ok;
  }

  std::string root, chosen;
  std::vector<std::string> mounts;
};

TEST_F(HostileFiles, NamesLandWhereTheirPathSaysOrFailWithTheBox) {
  ASSERT_EQ(g_mkdir((chosen + "/sub").c_str(), 0755), 0);
  struct Case {
    const char* what;
    std::string typed;
    std::string written;  // relative to root; empty: the save must fail
  };
  const std::string a245 = repeat("a", 245);
  const Case cases[] = {
      // 245 one-byte letters plus "-001.png" is 253 bytes: still a legal name.
      {"245 ASCII letters", a245, "chosen/" + a245 + "-001.png"},
      // 245 two-byte letters are 490 bytes, over the 255-byte name limit.
      {"245 Turkish letters", repeat("\xC5\x9F", 245), ""},
      {"longer than the entry allows", repeat("b", 300), "chosen/" + repeat("b", 245) + "-001.png"},
      {"into an existing subfolder", "sub/pic", "chosen/sub/pic-001.png"},
      {"into a subfolder that does not exist", "nosuch/pic", ""},
      {"leading separator stays in the folder", "/lead", "chosen/lead-001.png"},
      {"parent folder, as the user typed it", "../up", "up-001.png"},
      // Refused by Windows file systems, legal on this one: kept verbatim.
      {"characters other systems refuse", "a\\b:c*d?e\"f<g>h|i", "chosen/a\\b:c*d?e\"f<g>h|i-001.png"},
      {"control characters", "tab\there\nline", "chosen/tab\there\nline-001.png"},
      {"a name that is only dots", "..", "chosen/..-001.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A save selects the file it wrote, which takes the chooser into that
    // file's folder: each case starts from the chosen folder again.
    choose(chosen);
    set_name(c.typed);
    set_counter(1);
    const std::set<std::string> before = tree(root);
    const std::vector<test::CaughtDialog> boxes = save();
    std::set<std::string> added;
    for (const std::string& f : tree(root))
      if (!before.count(f)) added.insert(f);
    if (c.written.empty()) {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].primary, kSaveFailed);
      EXPECT_FALSE(boxes[0].secondary.empty());
      EXPECT_TRUE(added.empty()) << "written although the box said it was not: " << *added.begin();
      EXPECT_EQ(counter(), 1);
    } else {
      EXPECT_TRUE(boxes.empty()) << boxes[0].primary << " / " << boxes[0].secondary;
      EXPECT_EQ(added, std::set<std::string>{c.written});
      EXPECT_TRUE(loads_as_picture(root + "/" + c.written));
      EXPECT_EQ(counter(), 2);
      // Wherever the chooser went, the label says so.
      EXPECT_TRUE(test::pump_until([&] {
        GtkFileChooser* chooser = GTK_FILE_CHOOSER(test::widget("filechooserwidget1"));
        gchar* now = gtk_file_chooser_get_current_folder(chooser);
        const bool same = now && test::label_text("Ldizin") == now;
        g_free(now);
        return same;
      }));
    }
    EXPECT_TRUE(fs::is_directory(chosen));
  }
  EXPECT_FALSE(fs::exists(chosen + "/nosuch")) << "a save must not create folders";
}

TEST_F(HostileFiles, FolderDeletedAfterItWasChosen) {
  const std::string gone = root + "/gone";
  ASSERT_EQ(g_mkdir(gone.c_str(), 0755), 0);
  choose(gone);
  ASSERT_EQ(g_rmdir(gone.c_str()), 0);
  test::pump(500);  // lets the chooser notice, if it watches its folder

  const std::set<std::string> before = tree(root);
  const std::vector<test::CaughtDialog> boxes = save();
  const std::set<std::string> after = tree(root);
  if (boxes.empty()) {
    // The chooser moved on to another folder: then the picture must be in the
    // folder that Ldizin shows now, nowhere else.
    const std::string shown = test::label_text("Ldizin");
    EXPECT_NE(shown, gone);
    EXPECT_TRUE(fs::exists(shown + "/OND-001.png")) << "saved, but not into " << shown;
  } else {
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].primary, kSaveFailed);
    EXPECT_EQ(after, before);
    EXPECT_FALSE(fs::exists(gone)) << "a save must not re-create the folder";
    EXPECT_EQ(counter(), 1);

    // The same folder made again: the next save goes there.
    ASSERT_EQ(g_mkdir(gone.c_str(), 0755), 0);
    EXPECT_TRUE(save().empty());
    EXPECT_TRUE(loads_as_picture(gone + "/OND-001.png"));
    EXPECT_EQ(counter(), 2);
  }
}

TEST_F(HostileFiles, FullFileSystemFailsHonestlyAndTheNextSaveAfterFreeingWorks) {
  const std::string disk = root + "/disk";
  mount_small_disk(disk, "64k");
  choose(disk);

  // A BMP of the screen is 309 kB: the write runs out of room part way.
  gtk_combo_box_set_active(GTK_COMBO_BOX(test::widget("CBbicim")), 2);
  std::vector<test::CaughtDialog> boxes = save();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].primary, kSaveFailed);
  EXPECT_TRUE(tree(disk).empty()) << "a cut-off BMP was left behind";
  EXPECT_EQ(counter(), 1);

  // Filled to the last byte: even a small PNG has no room.
  gtk_combo_box_set_active(GTK_COMBO_BOX(test::widget("CBbicim")), 0);
  const std::string filler = disk + "/filler";
  FILE* f = std::fopen(filler.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  static const char block[512] = {};
  while (std::fwrite(block, 1, sizeof block, f) == sizeof block) {
  }
  std::fclose(f);
  boxes = save();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].primary, kSaveFailed);
  EXPECT_EQ(tree(disk), std::set<std::string>{"filler"});
  EXPECT_EQ(counter(), 1);

  // Room again: the save that failed is made under the same number.
  ASSERT_EQ(g_unlink(filler.c_str()), 0);
  boxes = save();
  EXPECT_TRUE(boxes.empty()) << boxes[0].secondary;
  EXPECT_TRUE(loads_as_picture(disk + "/OND-001.png"));
  EXPECT_EQ(counter(), 2);
}

}  // namespace
