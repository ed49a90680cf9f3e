// Saving the screen: real files in a temporary folder, read back and checked.
#include <glib/gstdio.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capture/capture.h"
#include "core/state.h"
#include "display/colours.h"
#include "export/export.h"
#include "export/export_fixture.h"
#include "export/save_note.h"
#include "support/gtk_support.h"

namespace export_test {
namespace {

using Names = std::vector<std::string>;

// These tests press Save in the fixture's folder and read the resulting files back. Most take a
// snapshot of the screen first, save, and then compare the file with that snapshot in two parts:
// rows 0 to 300 must equal the screen, and rows 301 to 320 form the caption strip, which is
// checked by colour within each text's columns. The spin-button counter carries from one save to
// the next inside a test, so the order of saves decides the expected file names.
class SaveTest : public ExportTest {};

// The bare start-up screen: green field, grid, axes and ticks of grid style 3.
void expect_green_grid_style_3(GdkPixbuf* picture) {
  EXPECT_EQ(test::pixel(picture, 5, 5), kGrey) << "margin";
  EXPECT_EQ(test::pixel(picture, 25, 10), 0x004000u) << "field";
  // This probe and the next each share one coordinate with the field probe at (25, 10), so only a
  // grid line can account for the lighter green.
  EXPECT_EQ(test::pixel(picture, 50, 10), 0x008000u) << "division line";
  EXPECT_EQ(test::pixel(picture, 25, 30), 0x008000u) << "division row";
  EXPECT_EQ(test::pixel(picture, 170, 10), 0x00C000u) << "centre axis";
  // Column 168 lies two pixels left of the axis probed at column 170, so the axis colour here has
  // to come from a tick.
  EXPECT_EQ(test::pixel(picture, 168, 6), 0x00C000u) << "axis tick";
  EXPECT_EQ(test::pixel(picture, 26, 152), 0x00C000u) << "axis tick";
}

TEST_F(SaveTest, StartUpValuesWriteTheScreenAboveTheCaption) {
  // The snapshot has to come before the save, so that the file is compared with what was on the
  // screen when Save was pressed.
  GdkPixbuf* screen = screen_now();
  expect_green_grid_style_3(screen);
  click_save();

  // The whole list is compared, so an extra file left in the folder fails the test as well as a
  // missing one.
  EXPECT_EQ(files_in(folder_), Names{"OND-001.png"});
  GdkPixbuf* picture = load_picture(path_of("OND-001.png"));
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(gdk_pixbuf_get_width(picture), 321);
  // 301 screen rows plus 20 caption rows make 321.
  EXPECT_EQ(gdk_pixbuf_get_height(picture), 321);
  EXPECT_FALSE(gdk_pixbuf_get_has_alpha(picture));
  EXPECT_EQ(screen_rows_differing(picture, screen), 0);
  expect_green_grid_style_3(picture);

  // The strip: grey where no text is, each text in its channel's colour.
  for (int y = 301; y < 304; ++y)
    for (int x = 0; x < 321; ++x) ASSERT_EQ(test::pixel(picture, x, y), kGrey) << x << "," << y;
  // The loop above covers the top three rows over the full width; this one covers the 23 columns
  // left of the first text over the strip's full height.
  for (int y = 301; y < 321; ++y)
    for (int x = 0; x < 23; ++x) ASSERT_EQ(test::pixel(picture, x, y), kGrey) << x << "," << y;
  EXPECT_TRUE(strip_has(picture, kK1Columns, kOrange));
  EXPECT_TRUE(strip_has(picture, kK2Columns, kGreen));
  EXPECT_TRUE(strip_has(picture, kKfColumns, kBlue));
  EXPECT_TRUE(strip_has(picture, kZmnColumns, kWhite));
  // Each text starts at its own place: none of its colour left of it. (How
  // far a text reaches to the right depends on the theme's font.)
  EXPECT_FALSE(strip_has(picture, {kK1Columns.begin, kK2Columns.begin}, kGreen));
  EXPECT_FALSE(strip_has(picture, {kK1Columns.begin, kKfColumns.begin}, kBlue));
  EXPECT_FALSE(strip_has(picture, {kK1Columns.begin, kZmnColumns.begin}, kWhite));

  EXPECT_EQ(counter(), 2);
  // The chooser lists the new file a moment later and then selects it.
  EXPECT_TRUE(test::pump_until([&] {
    // The chooser hands out a newly allocated string, or null while nothing is selected, so each
    // poll tests it before comparing and frees it.
    gchar* selected = gtk_file_chooser_get_filename(chooser());
    const bool same = selected && path_of("OND-001.png") == selected;
    g_free(selected);
    return same;
  }));
  g_object_unref(picture);
  g_object_unref(screen);
}

TEST_F(SaveTest, MillivoltCaptionsKeepToTheirSlotsAndTheChunksSayThem) {
  // "500 mV/Div" is the widest scale text.
  set_combo("CBK1olcek", 5);
  // Entry 5 gives 500 mV/Div and entry 7 gives 100 mV/Div, as the chunk checks below confirm.
  set_combo("CBK2olcek", 7);
  set_combo("CBKFolcek", 5);
  click_save();
  GdkPixbuf* picture = load_picture(path_of("OND-001.png"));
  ASSERT_NE(picture, nullptr);
  EXPECT_TRUE(strip_has(picture, kK1Columns, kOrange));
  // Each range runs from the next text's first column to the picture's right edge, so a text that
  // overruns its slot is found however far it reaches. This works because neighbouring texts
  // differ in colour.
  EXPECT_FALSE(strip_has(picture, {kK2Columns.begin, 321}, kOrange)) << "K1 runs into K2";
  EXPECT_FALSE(strip_has(picture, {kKfColumns.begin, 321}, kGreen)) << "K2 runs into Kf";
  EXPECT_FALSE(strip_has(picture, {kZmnColumns.begin, 321}, kBlue)) << "Kf runs into Zmn";
  // GdkPixbuf returns null for a key the PNG does not hold; the "(none)" text keeps a null pointer
  // out of std::string and makes the failure readable.
  auto chunk = [&](const char* key) {
    const gchar* value = gdk_pixbuf_get_option(picture, (std::string("tEXt::") + key).c_str());
    return value ? std::string(value) : std::string("(none)");
  };
  EXPECT_EQ(chunk("Ondulo:C1VoltsPerDiv"), "500 mV/Div");
  EXPECT_EQ(chunk("Ondulo:C2VoltsPerDiv"), "100 mV/Div");
  EXPECT_EQ(chunk("Ondulo:MathVoltsPerDiv"), "500 mV/Div");
  g_object_unref(picture);
}

TEST_F(SaveTest, StatusBarNamesEachSaveForAWhileThenShowsTheStateAgain) {
  auto status = [] { return std::string(gtk_label_get_text(GTK_LABEL(test::widget("Ldurum")))); };
  ASSERT_EQ(status(), "Ready.");
  click_save();
  EXPECT_EQ(status(), "Saved OND-001.png");
  click_save();
  EXPECT_EQ(status(), "Saved OND-002.png");
  // The state comes back, not the first note.
  EXPECT_TRUE(test::pump_until([&] { return status() == "Ready."; }, kSavedNoteMs + 3000)) << status();

  // A save that fails says so in its box and leaves the state shown.
  set_counter(999);
  // This save still succeeds, as it takes number 999 itself; the next one finds no number left.
  // Waiting for "Ready." in between lets this save's note run out, so the last check can't be
  // confused by it.
  click_save();
  ASSERT_TRUE(test::pump_until([&] { return status() == "Ready."; }, kSavedNoteMs + 3000)) << status();
  ASSERT_EQ(save_catching().size(), 1u);
  EXPECT_EQ(status(), "Ready.");
}

TEST_F(SaveTest, EachSaveTakesTheNextNumber) {
  click_save();
  click_save();
  click_save();
  // The parentheses keep the preprocessor from splitting the braced list at its commas; a list of
  // one name does without them.
  EXPECT_EQ(files_in(folder_), (Names{"OND-001.png", "OND-002.png", "OND-003.png"}));
  EXPECT_EQ(counter(), 4);
}

TEST_F(SaveTest, MenuItemAndSaveAcceleratorSaveToo) {
  gtk_menu_item_activate(GTK_MENU_ITEM(test::widget("Mkaydet")));
  test::pump(20);
  guint key = 0;
  GdkModifierType mods = GdkModifierType(0);
  GtkStockItem stock;
  // The key comes from GTK's own stock entry for Save, so the test follows whatever accelerator
  // GTK defines instead of naming one.
  ASSERT_TRUE(gtk_stock_lookup(GTK_STOCK_SAVE, &stock));
  key = stock.keyval;
  mods = stock.modifier;
  ASSERT_NE(key, 0u);
  EXPECT_TRUE(gtk_accel_groups_activate(G_OBJECT(MainWin), key, mods));
  test::pump(20);
  // Two numbered files show that the menu item and the accelerator each saved once.
  EXPECT_EQ(files_in(folder_), (Names{"OND-001.png", "OND-002.png"}));
}

TEST_F(SaveTest, NameFollowsSeparatorAndEntry) {
  struct Case {
    const char* entry;
    int separator;  // entry index of CBarayakoy
    const char* expected;
  };
  // The number goes on from case to case although the name and separator change, so these rows
  // depend on their order.
  const Case cases[] = {
      {"OND", 2, "OND001.png"},   // "Nothing"
      {"OND", 1, "OND_002.png"},  // underscore
      {"", 0, "-003.png"},        // an empty name is used as it is
      {"scope run", 0, "scope run-004.png"},
  };
  for (const Case& c : cases) {
    gtk_entry_set_text(GTK_ENTRY(test::widget("Edosya")), c.entry);
    set_combo("CBarayakoy", c.separator);
    click_save();
    EXPECT_TRUE(g_file_test(path_of(c.expected).c_str(), G_FILE_TEST_IS_REGULAR)) << c.expected;
  }
  EXPECT_EQ(files_in(folder_).size(), 4u);
}

TEST_F(SaveTest, NumberingOffWritesTheSameNameEveryTime) {
  set_numbering(false);
  click_save();
  EXPECT_EQ(files_in(folder_), Names{"OND.png"});

  // The second save replaces the first with the screen as it is now.
  draw_line_on_screen(gck1, 100);
  GdkPixbuf* screen = screen_now();
  click_save();
  EXPECT_EQ(files_in(folder_), Names{"OND.png"});
  GdkPixbuf* picture = load_picture(path_of("OND.png"));
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(screen_rows_differing(picture, screen), 0);
  // The line at row 100 was drawn after the first save, so orange here proves that the file was
  // replaced.
  EXPECT_EQ(test::pixel(picture, 60, 100), kOrange);
  // With numbering off, a save neither uses nor advances the counter.
  EXPECT_EQ(counter(), 1);
  g_object_unref(picture);
  g_object_unref(screen);
}

TEST_F(SaveTest, CounterAt999WithThatFilePresentWritesNothing) {
  // Starting at 998, the first save writes 998 and moves the counter to 999; the second writes 999
  // and the counter stays there, as it has no higher number to go to.
  set_counter(998);
  click_save();
  EXPECT_EQ(counter(), 999);
  click_save();
  EXPECT_EQ(counter(), 999);
  const std::string kept = file_bytes(path_of("OND-999.png"));

  // The screen is changed first because an overwrite with the same picture could leave the same
  // bytes and go unnoticed.
  draw_line_on_screen(gck2, 200);
  const std::vector<test::CaughtDialog> boxes = save_catching();
  ASSERT_EQ(boxes.size(), 1u);
  // The Turkish texts say that the picture could not be saved and that no free number up to 999 is
  // left for this name.
  EXPECT_EQ(boxes[0].primary, "Goruntu Kaydedilemedi.");
  EXPECT_EQ(boxes[0].secondary, "Bu ad icin 999'a kadar bos numara kalmadi.");
  EXPECT_EQ(counter(), 999);
  EXPECT_EQ(files_in(folder_), (Names{"OND-998.png", "OND-999.png"}));
  // EXPECT_TRUE on the comparison keeps a failure from printing the raw bytes of both files.
  EXPECT_TRUE(file_bytes(path_of("OND-999.png")) == kept) << "OND-999.png was replaced";
}

TEST_F(SaveTest, FormatListNamesExtensionAndEncoding) {
  struct Case {
    int entry;  // of CBbicim
    const char* file;
    const char* format;
    bool lossless;
  };
  const Case cases[] = {
      {0, "OND-001.png", "png", true},
      {1, "OND-002.jpeg", "jpeg", false},
      {2, "OND-003.bmp", "bmp", true},
  };
  GdkPixbuf* screen = screen_now();
  for (const Case& c : cases) {
    set_combo("CBbicim", c.entry);
    click_save();
    const std::string path = path_of(c.file);
    gint width = 0, height = 0;
    // GdkPixbuf recognises the format from the file's content, so a wrong encoding behind a right
    // extension is caught. The returned format belongs to the library and is not freed; its name,
    // fetched below, is a copy and is.
    GdkPixbufFormat* format = gdk_pixbuf_get_file_info(path.c_str(), &width, &height);
    ASSERT_NE(format, nullptr) << c.file;
    gchar* name = gdk_pixbuf_format_get_name(format);
    EXPECT_STREQ(name, c.format) << c.file;
    g_free(name);
    EXPECT_EQ(width, 321);
    EXPECT_EQ(height, 321);
    // JPEG alters pixel values, so only the PNG and BMP files can be held to an exact match with
    // the screen.
    if (c.lossless) {
      GdkPixbuf* picture = load_picture(path);
      ASSERT_NE(picture, nullptr);
      EXPECT_EQ(screen_rows_differing(picture, screen), 0) << c.file;
      g_object_unref(picture);
    }
  }
  EXPECT_EQ(files_in(folder_), (Names{"OND-001.png", "OND-002.jpeg", "OND-003.bmp"}));
  g_object_unref(screen);
}

TEST_F(SaveTest, CaptionTakesTheColoursOfNowTheScreenKeepsItsOwn) {
  // A channel 1 and a channel 2 "trace" drawn before the colour change, as a
  // refresh before Stop would have left them.
  draw_line_on_screen(gck1, 100);
  draw_line_on_screen(gck2, 200);
  // From here on channel 1's caption is expected in red and channel 2's in blue, the same blue as
  // Kf's, while the lines already drawn stay orange and green.
  on_ICMk1kirmizi_activate(nullptr, nullptr);
  on_ICMk2sari_activate(nullptr, nullptr);
  GdkPixbuf* screen = screen_now();
  click_save();

  GdkPixbuf* picture = load_picture(path_of("OND-001.png"));
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(screen_rows_differing(picture, screen), 0);
  EXPECT_EQ(test::pixel(picture, 60, 100), kOrange);
  EXPECT_EQ(test::pixel(picture, 60, 200), kGreen);
  EXPECT_TRUE(strip_has(picture, kK1Columns, kRed));
  EXPECT_FALSE(strip_has(picture, kK1Columns, kOrange));
  EXPECT_TRUE(strip_has(picture, kK2Columns, kBlue));
  EXPECT_FALSE(strip_has(picture, kK2Columns, kGreen));
  EXPECT_TRUE(strip_has(picture, kKfColumns, kBlue));
  EXPECT_TRUE(strip_has(picture, kZmnColumns, kWhite));
  g_object_unref(picture);
  g_object_unref(screen);
}

// Whether some pixel of the screen part of `picture` (rows 0..300) is `rgb`.
bool screen_has(GdkPixbuf* picture, unsigned rgb) {
  // Columns 0 to 19 are left out of the search; it stops at the first match.
  for (int y = 0; y < 301; ++y)
    for (int x = 20; x < 321; ++x)
      if (test::pixel(picture, x, y) == rgb) return true;
  return false;
}

TEST_F(SaveTest, CaptionColoursChangeWhileStoppedOverRealTraces) {
  // Capture the test signal until channel 1 has drawn a trace, then stop.
  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(test::widget("TBK1ac")), TRUE);
  baslat();
  // Each poll takes a fresh snapshot and releases it before returning, so a long wait does not
  // pile up pictures.
  ASSERT_TRUE(test::pump_until([] {
    GdkPixbuf* screen = screen_now();
    const bool traced = screen_has(screen, kOrange);
    g_object_unref(screen);
    return traced;
  })) << "no channel 1 trace on the screen";
  // Capture and refresh must both have ended before the colour change. A tick after it could
  // redraw the trace, or change the screen between the snapshot and the save.
  durdur();
  test::settle_capture();
  test::pump(200);  // the refresh ends at its next tick

  on_ICMk1kirmizi_activate(nullptr, nullptr);
  GdkPixbuf* screen = screen_now();
  click_save();
  GdkPixbuf* picture = load_picture(path_of("OND-001.png"));
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(screen_rows_differing(picture, screen), 0);
  EXPECT_TRUE(screen_has(picture, kOrange)) << "the trace keeps the colour it was drawn in";
  // Red was chosen after the last redraw, so it may appear in the strip but nowhere in the screen
  // part.
  EXPECT_FALSE(screen_has(picture, kRed));
  EXPECT_TRUE(strip_has(picture, kK1Columns, kRed));
  EXPECT_FALSE(strip_has(picture, kK1Columns, kOrange));
  g_object_unref(picture);
  g_object_unref(screen);
}

TEST_F(SaveTest, TargetFolderLabelFollowsTheChooser) {
  GtkLabel* label = GTK_LABEL(test::widget("Ldizin"));
  // The label follows the chooser through the main loop, so it is polled rather than read once.
  EXPECT_TRUE(test::pump_until([&] { return folder_ == gtk_label_get_text(label); }));
  const std::string inner = path_of("inner");
  ASSERT_EQ(g_mkdir(inner.c_str(), 0755), 0);
  choose_folder(inner);
  EXPECT_TRUE(test::pump_until([&] { return inner == gtk_label_get_text(label); }));
  click_save();
  // The file must be in the inner folder, which shows that the save goes where the label points.
  EXPECT_TRUE(g_file_test((inner + "/OND-001.png").c_str(), G_FILE_TEST_IS_REGULAR));
}

}  // namespace
}  // namespace export_test
