// The main window's keys, sent as real X key events: Space, "+" and "-",
// Ctrl+1/2/3 and F1, and that none of them acts while a text field or spin
// button has the focus.
#include "ui/keys.h"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include <string>

#include "capture/capture.h"
#include "core/registry.h"
#include "core/state.h"
#include "support/fake_sound.h"
#include "support/gtk_support.h"
#include "ui/x_events.h"

namespace {

// Checks the keyboard handling at two levels. The table here calls key_action directly, with no
// window, to pin which key value and modifier mask give which action. The Keys fixture then starts
// the program on a fake sound library, and its tests press keys in the mapped main window and read
// the outcome from widgets, the capture state and the fake's own counters. Every fixture test
// depends on SetUp having finished first, since the helpers look up live widgets.
TEST(KeyAction, KeysAndTheirModifiers) {
  const struct {
    // The mask is the whole modifier state, lock bits included. Lock bits must not change the
    // result, while an extra Ctrl or Shift can: Ctrl+1 is kSwitchC1 but Ctrl+Shift+1 is kNone.
    guint keyval, modifiers;
    KeyAction action;
  } kCases[] = {
      {GDK_space, 0, KeyAction::kStartStop},
      {GDK_space, GDK_LOCK_MASK | GDK_MOD2_MASK, KeyAction::kStartStop},  // Caps Lock, Num Lock
      {GDK_space, GDK_CONTROL_MASK, KeyAction::kNone},
      {GDK_plus, GDK_SHIFT_MASK, KeyAction::kShorterTime},  // "+" takes Shift on many layouts
      {GDK_KP_Add, 0, KeyAction::kShorterTime},
      {GDK_minus, 0, KeyAction::kLongerTime},
      {GDK_KP_Subtract, 0, KeyAction::kLongerTime},
      {GDK_minus, GDK_CONTROL_MASK, KeyAction::kNone},
      {GDK_1, GDK_CONTROL_MASK, KeyAction::kSwitchC1},
      {GDK_KP_2, GDK_CONTROL_MASK, KeyAction::kSwitchC2},
      {GDK_3, GDK_CONTROL_MASK, KeyAction::kSwitchCf},
      {GDK_1, 0, KeyAction::kNone},  // a plain digit types
      {GDK_1, GDK_CONTROL_MASK | GDK_SHIFT_MASK, KeyAction::kNone},
      {GDK_F1, 0, KeyAction::kManual},
      {GDK_s, GDK_CONTROL_MASK, KeyAction::kNone},  // Save is the menu's accelerator
      {GDK_Left, 0, KeyAction::kCursorLeft},
      {GDK_Right, GDK_SHIFT_MASK, KeyAction::kCursorRight},  // ten pixels
      {GDK_KP_Up, GDK_MOD2_MASK, KeyAction::kCursorUp},
      {GDK_Down, 0, KeyAction::kCursorDown},
      {GDK_Down, GDK_CONTROL_MASK, KeyAction::kNone},
      {GDK_Left, GDK_CONTROL_MASK, KeyAction::kSpanEarlier},
      {GDK_KP_Right, GDK_CONTROL_MASK | GDK_MOD2_MASK, KeyAction::kSpanLater},
      {GDK_Left, GDK_CONTROL_MASK | GDK_SHIFT_MASK, KeyAction::kNone},
      {GDK_Page_Up, 0, KeyAction::kHistoryOlder},
      {GDK_KP_Page_Down, GDK_MOD2_MASK, KeyAction::kHistoryNewer},
      {GDK_Page_Up, GDK_CONTROL_MASK, KeyAction::kNone},  // the notebook's own page key
      {GDK_Delete, 0, KeyAction::kClearAcquisition},
      {GDK_KP_Delete, GDK_MOD2_MASK, KeyAction::kClearAcquisition},
      {GDK_Delete, GDK_CONTROL_MASK, KeyAction::kNone},
  };
  // EXPECT lets the remaining rows run after a mismatch; the key's name and mask in the message
  // tell which row failed.
  for (const auto& c : kCases)
    EXPECT_EQ(key_action(c.keyval, c.modifiers), c.action) << gdk_keyval_name(c.keyval) << " " << c.modifiers;
}

class Keys : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fake devices and library go in before start-up, so that the program meets them from its
    // first look at the sound system.
    fake::use_default_devices();
    fake::install();
    test::start_ondulo();
    // An X window can take the keyboard focus only once it is viewable, so no key is sent before
    // the map. A failure here skips the test body.
    ASSERT_TRUE(test::pump_until([] { return gtk_widget_get_mapped(MainWin); }));
  }
  static bool on(const char* name) {
    return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(test::widget(name)));
  }
  static int time_base() { return gtk_combo_box_get_active(GTK_COMBO_BOX(test::widget("CBZolcek"))); }
  static std::string status() { return gtk_label_get_text(GTK_LABEL(test::widget("Ldurum"))); }
  // Several tests read a widget straight after this call without pumping, so they rely on the key
  // having been handled by the time it returns.
  static void key(guint keyval, guint modifiers = 0) { ui_test::press_key(MainWin, keyval, modifiers); }
};

TEST_F(Keys, SpaceStartsAndStops) {
  key(GDK_space);
  ASSERT_TRUE(test::pump_until(capture_is_running)) << status();
  // Checked beside capture_is_running so that the program's own state and the library's must
  // agree.
  EXPECT_TRUE(fake::library().running);
  key(GDK_space);
  ASSERT_TRUE(test::pump_until([] { return !capture_is_running(); })) << status();
  EXPECT_FALSE(fake::library().running);
  // The third press shows that a stop leaves the capture able to start again.
  key(GDK_space);
  ASSERT_TRUE(test::pump_until(capture_is_running)) << status();
}

TEST_F(Keys, PlusAndMinusStepTheTimeBaseWithinItsList) {
  ASSERT_EQ(time_base(), 7);  // "1ms/Div"
  key(GDK_KP_Add);
  EXPECT_EQ(time_base(), 8);  // "500us/Div"
  key(GDK_minus);
  key(GDK_KP_Subtract);
  EXPECT_EQ(time_base(), 6);  // "2 ms/Div"
  // From index 6, six presses reach 0 and the other four must leave it there, neither wrapping
  // round nor clearing the selection.
  for (int i = 0; i < 10; ++i) key(GDK_minus);
  EXPECT_EQ(time_base(), 0);  // "50 ms/Div", the longest
  gtk_combo_box_set_active(GTK_COMBO_BOX(test::widget("CBZolcek")), 12);
  key(GDK_KP_Add);
  EXPECT_EQ(time_base(), 12);  // "50us/Div", the shortest
}

TEST_F(Keys, CtrlDigitsSwitchTheChannels) {
  key(GDK_1, GDK_CONTROL_MASK);
  key(GDK_3, GDK_CONTROL_MASK);
  EXPECT_TRUE(on("TBK1ac"));
  EXPECT_FALSE(on("TBK2ac"));
  EXPECT_TRUE(on("TBK3ac"));
  // C2 goes on while the second Ctrl+1 turns C1 off again, so each digit toggles its own channel
  // and leaves the others alone.
  key(GDK_2, GDK_CONTROL_MASK);
  key(GDK_1, GDK_CONTROL_MASK);
  EXPECT_FALSE(on("TBK1ac"));
  EXPECT_TRUE(on("TBK2ac"));
  key(GDK_1);  // no Ctrl: nothing
  EXPECT_FALSE(on("TBK1ac"));
}

TEST_F(Keys, TextFieldsAndSpinButtonsTypeTheKeys) {
  GtkWidget* name = test::widget("Edosya");
  gtk_widget_grab_focus(name);
  // Position -1 is the end of the text. It also drops any selection made by taking the focus,
  // which the first typed key would otherwise replace.
  gtk_editable_set_position(GTK_EDITABLE(name), -1);
  key(GDK_space);
  key(GDK_minus);
  key(GDK_KP_Add);
  key(GDK_1, GDK_CONTROL_MASK);
  // "OND" was there already; Space, minus and keypad plus append " -+", and Ctrl+1 adds no
  // character.
  EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(name)), "OND -+");
  // A count of starts also catches a capture that began and has since stopped, which the running
  // flag would miss.
  EXPECT_EQ(fake::library().starts, 0) << "Space started the capture";
  EXPECT_EQ(time_base(), 7);
  EXPECT_FALSE(on("TBK1ac"));

  GtkWidget* reference = test::widget("sbRefVolt");
  gtk_widget_grab_focus(reference);
  key(GDK_minus);
  key(GDK_space);
  EXPECT_EQ(time_base(), 7);
  EXPECT_EQ(fake::library().starts, 0);

  // Away from the fields the keys act again.
  gtk_widget_grab_focus(test::widget("Bkaydet"));
  key(GDK_minus);
  EXPECT_EQ(time_base(), 6);
}

TEST_F(Keys, F1WithoutAnInstalledManualPageOpensTheGuide) {
  // A path that does not exist makes F1 fall back to the guide, whatever is installed on the
  // machine running the test.
  set_manual_page("/nonexistent/ondulo.1.gz");
  key(GDK_F1);
  GtkWidget* guide = nullptr;
  ASSERT_TRUE(test::pump_until([&] {
    // Fetched anew on each turn, as the window may not exist until the key has been handled; the
    // captured pointer is then used by the rest of the test.
    guide = manual_guide_window();
    return guide && gtk_widget_get_mapped(guide);
  }));
  GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(lookup_widget(guide, "TVkilavuz")));
  GtkTextIter begin, end;
  gtk_text_buffer_get_bounds(buffer, &begin, &end);
  gchar* all = gtk_text_buffer_get_text(buffer, &begin, &end, FALSE);
  // The buffer hands over an allocated string, so it is copied before being freed.
  const std::string text = all;
  g_free(all);
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  EXPECT_EQ(text.rfind("Using Ondulo\n", 0), 0u) << text;
  EXPECT_NE(text.find("never connect the input to mains"), std::string::npos);
  EXPECT_NE(text.find("Space: Start or Stop"), std::string::npos);
  // It covers every control a newcomer meets, by the names the window gives
  // them.
  for (const char* named :
       {"\"Zero crossing\"", "\"Normal\"", "\"Auto\"", "\"Single\"", "level slider", "Cf is the math channel",
        "\".\" (draw the samples as points)", "\"/\" (join them with lines)", "\"<\", \"0\" and \">\"",
        "Reference (V)", "X-Y:", "Spectrum:", "Cursors (View, Cursors)", "Save (Ctrl+S)", "Open Settings Tab",
        "F1 (Help, Guide)"})
    EXPECT_NE(text.find(named), std::string::npos) << named;
  // Closing only hides it; F1 and Help -> Guide show the same window again.
  for (const bool from_menu : {false, true}) {
    gtk_button_clicked(GTK_BUTTON(lookup_widget(guide, "BKkapat")));
    EXPECT_FALSE(gtk_widget_get_visible(guide));
    if (from_menu)
      gtk_menu_item_activate(GTK_MENU_ITEM(test::widget("MGuide")));
    else
      key(GDK_F1);
    ASSERT_TRUE(test::pump_until([&] { return gtk_widget_get_mapped(guide); }));
    // The same pointer proves that the window was hidden and reused, not destroyed and rebuilt.
    EXPECT_EQ(manual_guide_window(), guide);
  }
}

}  // namespace
