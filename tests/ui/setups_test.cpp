// Setups on the running window: saved and opened back, opened from a saved
// picture, refused whole when wrong, remembered between runs.
#include "ui/setups.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "capture/capture.h"
#include "support/gtk_support.h"

namespace {

// A file that cannot be opened reads as an empty string, so a missing file shows up as a failed
// comparison or search in the test, not as an error here.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces what the file held. The temporary stream is flushed and closed at the end of the
// statement, so the text is on disk before the caller opens the file.
void write_file(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

void set_combo(const char* name, int index) {
  gtk_combo_box_set_active(GTK_COMBO_BOX(test::widget(name)), index);
}
// Where the widget is a radio button, setting it true releases the others of its group, so a test
// moves a group by setting another member true.
void set_toggle(const char* name, bool on) {
  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(test::widget(name)), on);
}
// Spin buttons and sliders share no setter, but both keep their value in an adjustment. GTK clamps
// the value to the adjustment's limits, so one outside them lands on the nearest limit without an
// error.
void set_value(const char* name, double value) {
  GtkWidget* w = test::widget(name);
  GtkAdjustment* a = GTK_IS_SPIN_BUTTON(w) ? gtk_spin_button_get_adjustment(GTK_SPIN_BUTTON(w))
                                           : gtk_range_get_adjustment(GTK_RANGE(w));
  gtk_adjustment_set_value(a, value);
}
double value_of(const char* name) {
  GtkWidget* w = test::widget(name);
  GtkAdjustment* a = GTK_IS_SPIN_BUTTON(w) ? gtk_spin_button_get_adjustment(GTK_SPIN_BUTTON(w))
                                           : gtk_range_get_adjustment(GTK_RANGE(w));
  return gtk_adjustment_get_value(a);
}
int combo_of(const char* name) { return gtk_combo_box_get_active(GTK_COMBO_BOX(test::widget(name))); }
bool toggle_of(const char* name) {
  return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(test::widget(name)));
}

// Sets many controls away from their start-up states.
void change_many_controls() {
  set_toggle("TBK1ac", true);
  set_toggle("TBK2ac", true);
  set_combo("CBK1olcek", 6);
  set_value("HSK2ypoz", -40);
  // The first field of a GdkColor is the pixel, then come 16-bit red, green and blue: 0xffff in
  // second place is full red.
  GdkColor red = {0, 0xffff, 0, 0};
  gtk_color_button_set_color(GTK_COLOR_BUTTON(test::widget("CLRBk1")), &red);
  set_toggle("RBK2nokta", true);
  set_toggle("RBfonk3", true);
  // The broken-file test searches the setup text for "TimePerDiv=9", so this index and that string
  // must change together.
  set_combo("CBZolcek", 9);
  set_value("sbRefVolt", 2.5);
  set_combo("CBTkip", 2);
  set_combo("CBTkanal", 1);
  set_toggle("RBTriggerDown", true);
  set_combo("CBTkonum", 2);
  set_combo("CBSpectrumWindow", 2);
  set_combo("CBAcquire", 12);
  set_toggle("CHBsifirekseni", true);
  gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(test::widget("MScales")), TRUE);
  gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(test::widget("MSize600")), TRUE);
  set_toggle("RBizgara1", true);
  set_toggle("RBGgri", true);
  set_combo("CBbicim", 2);
  set_toggle("CHBsayieki", false);
  // Written to the setup text as "Counter=42", which the broken-file test looks for.
  set_value("SBdsayac", 42);
  gtk_entry_set_text(GTK_ENTRY(test::widget("Edosya")), "bench, take 2");
  test::pump(50);
}

class Setups : public ::testing::Test {
 protected:
  void SetUp() override {
    test::start_ondulo();
    folder_ = test::make_temp_folder("ondulo-setups");
  }
  // A failed ASSERT leaves only the test body; this still runs, so the folder goes away either
  // way.
  void TearDown() override { test::remove_tree(folder_); }
  std::string folder_;
};

TEST_F(Setups, ASavedSetupOpensBackEveryControlAsItWas) {
  change_many_controls();
  const std::string saved = current_setup_text();
  const std::string path = folder_ + "/bench.setup";
  ASSERT_TRUE(save_setup(path.c_str()));
  EXPECT_EQ(read_file(path), saved);

  // Back to other states, then the setup brings every control back.
  set_toggle("TBK2ac", false);
  set_combo("CBK1olcek", 4);
  set_value("HSK2ypoz", 10);
  set_toggle("RBfonk1", true);
  set_combo("CBZolcek", 7);
  set_toggle("RBTriggerUp", true);
  set_combo("CBAcquire", 0);
  set_toggle("RBGyesil", true);
  gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(test::widget("MSize300")), TRUE);
  gtk_entry_set_text(GTK_ENTRY(test::widget("Edosya")), "OND");
  // Without this check the test could pass with an open_setup that sets nothing, because the text
  // would match already.
  ASSERT_NE(current_setup_text(), saved);

  test::DialogCatcher boxes;
  ASSERT_TRUE(open_setup(path.c_str()));
  test::pump(50);
  EXPECT_TRUE(boxes.dialogs().empty());
  // The text compares everything a setup records in one go. The checks below read some widgets
  // directly, so they do not depend on how that text is made.
  EXPECT_EQ(current_setup_text(), saved);
  EXPECT_EQ(combo_of("CBZolcek"), 9);
  EXPECT_EQ(value_of("HSK2ypoz"), -40);
  EXPECT_TRUE(toggle_of("RBTriggerDown"));
  EXPECT_TRUE(gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(test::widget("MSize600"))));
  EXPECT_EQ(combo_of("CBAcquire"), 12);
}

TEST_F(Setups, ABrokenFileGetsABoxNamingItsLineAndChangesNoControl) {
  change_many_controls();
  const std::string before = current_setup_text();
  // Good up to one value out of range near the end: nothing before it may
  // be set either.
  const std::string key = "Counter=42";
  ASSERT_NE(before.find(key), std::string::npos);
  std::string first = before;
  // A valid change placed before the bad value: were values set as they are read, the time base
  // would move from 9 to 3 and the last comparison with the earlier text would fail. 12 is the
  // length of "TimePerDiv=9".
  first.replace(first.find("TimePerDiv=9"), 12, "TimePerDiv=3");
  first.replace(first.find(key), key.size(), "Counter=1000");
  const std::string path = folder_ + "/broken.setup";
  write_file(path, first);

  test::DialogCatcher boxes;
  EXPECT_FALSE(open_setup(path.c_str()));
  ASSERT_EQ(boxes.dialogs().size(), 1u);
  EXPECT_EQ(boxes.dialogs()[0].primary, "The setup could not be opened.");
  EXPECT_NE(boxes.dialogs()[0].secondary.find("broken.setup"), std::string::npos);
  EXPECT_NE(boxes.dialogs()[0].secondary.find("Counter is out of range"), std::string::npos)
      << boxes.dialogs()[0].secondary;
  EXPECT_EQ(current_setup_text(), before);

  // Not a file at all: a FIFO in its place neither blocks nor opens.
  const std::string fifo = folder_ + "/fifo.setup";
  // Opening a FIFO for reading normally waits for a writer, and there is none here, so a plain
  // open would hang the test.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(open_setup(fifo.c_str()));
  const std::string link = folder_ + "/link.setup";
  // The target is relative to the link's own folder, where this test creates no bench.setup.
  ASSERT_EQ(symlink("bench.setup", link.c_str()), 0);
  EXPECT_FALSE(open_setup(link.c_str()));
  // One box for each refusal: the broken file, the FIFO and the link.
  EXPECT_EQ(boxes.dialogs().size(), 3u);
  EXPECT_EQ(current_setup_text(), before);
}

TEST_F(Setups, ASavedPictureGivesItsTimeBaseScalesReferenceAndTrigger) {
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 4, 4);
  gdk_pixbuf_fill(pixbuf, 0);
  const std::string path = folder_ + "/OND-001.png";
  // The "tEXt::" prefix makes gdk-pixbuf store an entry as PNG text under the rest of the key.
  // Keys and values pair up by position, and both arrays end with a null pointer.
  const gchar* keys[] = {"tEXt::Software",       "tEXt::Ondulo:TimePerDiv",     "tEXt::Ondulo:C2VoltsPerDiv",
                         "tEXt::Ondulo:Trigger", "tEXt::Ondulo:ReferenceVolts", nullptr};
  const gchar* values[] = {"Ondulo 1.0.0", "200us/Div", "10 mV/Div", "Normal C2 falling 0.01 V at 50 %",
                           "1.50",         nullptr};
  ASSERT_TRUE(gdk_pixbuf_savev(pixbuf, path.c_str(), "png", const_cast<gchar**>(keys),
                               const_cast<gchar**>(values), nullptr));
  g_object_unref(pixbuf);

  test::DialogCatcher boxes;
  ASSERT_TRUE(open_setup(path.c_str()));
  test::pump(50);
  EXPECT_TRUE(boxes.dialogs().empty());
  // The picture holds the entry's wording, not its index, so the chosen entry is compared as text.
  EXPECT_EQ(test::combo_entries("CBZolcek")[combo_of("CBZolcek")], "200us/Div");
  EXPECT_EQ(test::combo_entries("CBK2olcek")[combo_of("CBK2olcek")], "10 mV/Div");
  // The one trigger line is split over several controls: "Normal" is entry 1 here, "C2" entry 1 of
  // the channel, "falling" the down button and "50 %" the position.
  EXPECT_EQ(combo_of("CBTkip"), 1);
  EXPECT_EQ(combo_of("CBTkanal"), 1);
  EXPECT_TRUE(toggle_of("RBTriggerDown"));
  EXPECT_EQ(test::combo_entries("CBTkonum")[combo_of("CBTkonum")], "50 %");
  EXPECT_DOUBLE_EQ(value_of("sbRefVolt"), 1.5);

  // Another program's picture changes nothing.
  GdkPixbuf* other = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 4, 4);
  const std::string other_path = folder_ + "/other.png";
  ASSERT_TRUE(gdk_pixbuf_save(other, other_path.c_str(), "png", nullptr, nullptr));
  g_object_unref(other);
  const std::string before = current_setup_text();
  EXPECT_FALSE(open_setup(other_path.c_str()));
  // The catcher has been there since the first picture, which raised no box, so this one belongs
  // to the refusal.
  EXPECT_EQ(boxes.dialogs().size(), 1u);
  EXPECT_EQ(current_setup_text(), before);
}

TEST_F(Setups, ALevelOutsideTheCurrentScalesRangeOpensWithTheScaleThatHoldsIt) {
  set_combo("CBTkip", 1);     // Normal: the level follows the scale
  set_combo("CBK1olcek", 4);  // 1 V/Div
  // Set after the scale, because the scale decides the level's range: 2.5 V is 2.5 divisions at 1
  // V/Div but 250 at 10 mV/Div.
  set_value("HSTseviye", 2.5);
  const std::string path = folder_ + "/volts.setup";
  ASSERT_TRUE(save_setup(path.c_str()));
  set_combo("CBK1olcek", 10);  // 10 mV/Div: the screen holds no 2.5 V level
  set_value("HSTseviye", 0);

  test::DialogCatcher boxes;
  ASSERT_TRUE(open_setup(path.c_str()));
  EXPECT_TRUE(boxes.dialogs().empty());
  EXPECT_EQ(combo_of("CBK1olcek"), 4);
  // Opening has to put the scale back before the level; in the other order the level would be held
  // to the 10 mV/Div range and 2.5 would be lost.
  EXPECT_DOUBLE_EQ(value_of("HSTseviye"), 2.5);
}

TEST_F(Setups, WhileCapturingTheCaptureStopsFirstAndTheStatusBarSaysSo) {
  const std::string path = folder_ + "/slow.setup";
  set_combo("CBZolcek", 2);
  ASSERT_TRUE(save_setup(path.c_str()));
  set_combo("CBZolcek", 7);
  test::click_and_settle("Bbasla");
  ASSERT_TRUE(capture_is_running());

  ASSERT_TRUE(open_setup(path.c_str()));
  // The test does not expect the setup to be in place when open_setup returns: it runs the main
  // loop until the capture has ended and the time base has gone from 7 to 2.
  ASSERT_TRUE(test::pump_until(
      [] { return !capture_is_running() && !capture_busy() && combo_of("CBZolcek") == 2; }, 20000));
  EXPECT_EQ(test::label_text("Ldurum"), "Stopped to open the setup; press Start to go on.");
  test::click_and_settle("Bbasla");
  EXPECT_TRUE(capture_is_running());
  test::click_and_settle("Bdur");
}

// "Remember": the setup written at quit opens at the next start-up; off
// deletes it. The configuration folder is this test's own, set before
// start-up.
TEST(RememberedSetup, OpensAtStartUpAndIsDeletedWhenTurnedOff) {
  const std::string config = test::make_temp_folder("ondulo-config");
  // Has to come before start-up, since GLib looks this variable up once and keeps the answer.
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  const std::string path = config + "/ondulo/remembered.setup";
  ASSERT_EQ(g_mkdir_with_parents((config + "/ondulo").c_str(), 0700), 0);
  // Names only two settings, so a setup need not list every control to be opened.
  write_file(path,
             "[Ondulo]\nFormat=1\n[TimeBase]\nTimePerDiv=3\n[Channels]\nC2On=true\n# End of the setup.\n");

  test::start_ondulo();
  ASSERT_EQ(remembered_setup_path(), path);
  EXPECT_TRUE(toggle_of("CHBRemember"));
  EXPECT_EQ(combo_of("CBZolcek"), 3);
  EXPECT_TRUE(toggle_of("TBK2ac"));

  // Differs from the 3 in the file, so finding 5 afterwards proves that the file was written anew.
  set_combo("CBZolcek", 5);
  remember_setup_at_quit();
  EXPECT_NE(read_file(path).find("TimePerDiv=5"), std::string::npos);

  set_toggle("CHBRemember", false);
  EXPECT_FALSE(g_file_test(path.c_str(), G_FILE_TEST_EXISTS));
  // With the toggle off, quitting must not bring the deleted file back.
  remember_setup_at_quit();
  EXPECT_FALSE(g_file_test(path.c_str(), G_FILE_TEST_EXISTS));
  test::remove_tree(config);
}

}  // namespace
