// Looking back through real key events and the row's controls, on the test
// command's signal (1 kHz at amplitude 0.5 on the left channel): off and
// hidden at start-up, the keys left to the focused widget while not looking,
// and once stopped the history's steps, the span's moves and zoom with the
// time cursors keeping their times.
#include "display/look_back.h"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include <string>

#include "core/state.h"
#include "display/cursors.h"
#include "display/frame.h"
#include "support/gtk_support.h"
#include "ui/x_events.h"

namespace {

bool visible(const char* name) { return gtk_widget_get_visible(test::widget(name)); }
bool sensitive(const char* name) { return gtk_widget_is_sensitive(test::widget(name)); }
double slider() { return gtk_range_get_value(GTK_RANGE(test::widget("HSPosition"))); }
void key(guint keyval, guint modifiers = 0) {
  ui_test::press_key(MainWin, keyval, modifiers);
  test::pump(20);
}
void look_back(bool on) {
  gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(test::widget("MLookBack")), on);
  test::pump(20);
}

TEST(LookBack, OffAtStartUpWithNothingOfItShown) {
  test::start_ondulo();
  ASSERT_TRUE(test::pump_until([] { return gtk_widget_get_mapped(MainWin); }));
  EXPECT_FALSE(gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(test::widget("MLookBack"))));
  EXPECT_FALSE(visible("tableLookBack"));
  EXPECT_FALSE(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(test::widget("CHBOverlay"))));
  // While nobody looks back, Page Up and Ctrl+Left are the focused widget's.
  EXPECT_FALSE(look_back_step(1));
  EXPECT_FALSE(look_back_pan(-1));
  // On, before any capture: the row, with nothing to step through yet.
  look_back(true);
  EXPECT_TRUE(visible("tableLookBack"));
  EXPECT_FALSE(sensitive("BHistoryOlder"));
  EXPECT_FALSE(sensitive("HSPosition"));
  EXPECT_EQ(test::label_text("LHistory"), "");
  look_back(false);
  EXPECT_FALSE(visible("tableLookBack"));
}

class LookingBack : public ::testing::Test {
 protected:
  void SetUp() override {
    test::start_ondulo();
    ASSERT_TRUE(test::pump_until([] { return gtk_widget_get_mapped(MainWin); }));
    look_back(true);
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(test::widget("TBK1ac")), TRUE);
    test::click_and_settle("Bbasla");
    ASSERT_NE(pStream, nullptr);
    // A few triggered pictures of the signal itself (a stream begins with
    // silence, which does not trigger).
    ASSERT_TRUE(test::pump_until(
        [] {
          const Picture& p = last_picture();
          return p.valid && p.state == TriggerState::triggered && p.frames > frames_at_clear + 20000;
        },
        15000));
    test::click_and_settle("Bdur");
    ASSERT_TRUE(test::pump_until([] { return test::label_text("LHistory").rfind("0 of ", 0) == 0; }, 5000))
        << test::label_text("LHistory");
  }
};

TEST_F(LookingBack, KeysAndButtonsStepMoveAndZoomWhatIsShown) {
  EXPECT_EQ(test::label_text("Ltetik").rfind("0 of ", 0), 0u) << test::label_text("Ltetik");
  EXPECT_FALSE(sensitive("BHistoryNewer"));
  ASSERT_TRUE(sensitive("BHistoryOlder"));
  ASSERT_TRUE(sensitive("HSPosition"));
  const Picture stopped = last_picture();
  EXPECT_EQ(stopped.looking_back, test::label_text("Ltetik"));

  // Page Up: the picture before, with its own copy; Page Down back.
  key(GDK_Page_Up);
  EXPECT_EQ(test::label_text("LHistory").rfind("-1 of ", 0), 0u) << test::label_text("LHistory");
  EXPECT_TRUE(last_picture().copied);
  EXPECT_TRUE(sensitive("BHistoryNewer"));
  key(GDK_Page_Down);
  EXPECT_EQ(test::label_text("LHistory").rfind("0 of ", 0), 0u);
  EXPECT_EQ(last_picture().start, stopped.start);

  // Ctrl+Left: a division (at 1ms/Div a tenth of the samples shown) earlier,
  // and the slider follows; the time cursors keep their times.
  choose_cursors(CursorMode::Time);
  const std::optional<double> time_a = cursor_values().time[0];
  ASSERT_TRUE(time_a);
  const double before = slider();
  key(GDK_Left, GDK_CONTROL_MASK);
  EXPECT_EQ(slider(), before - stopped.count / 10);
  EXPECT_EQ(last_picture().start, sub17bit(stopped.start, stopped.count / 10));
  EXPECT_EQ(last_picture().trigger_offset, stopped.trigger_offset + stopped.count / 10);
  ASSERT_TRUE(cursor_values().time[0]);
  const double column_s = stopped.count / (stopped.rate * kTraceColumns);
  EXPECT_NEAR(*cursor_values().time[0], *time_a, column_s);

  // 500us/Div: half the samples around the same left edge (zero crossing
  // keeps the trigger point there), the cursor still on its time.
  gtk_combo_box_set_active(GTK_COMBO_BOX(test::widget("CBZolcek")), 8);
  test::pump(20);
  EXPECT_EQ(last_picture().count, stopped.count / 2);
  EXPECT_EQ(last_picture().settings.time_per_div, "500us/Div");
  EXPECT_NEAR(*cursor_values().time[0], *time_a, column_s / 2);

  // A slider with the focus keeps Page Up to itself.
  gtk_widget_grab_focus(test::widget("HSPosition"));
  key(GDK_Page_Up);
  EXPECT_EQ(test::label_text("LHistory").rfind("0 of ", 0), 0u);

  // Start: the live picture again; the row stays, with nothing to step.
  test::click_and_settle("Bbasla");
  EXPECT_EQ(test::label_text("LHistory"), "");
  EXPECT_FALSE(sensitive("BHistoryOlder"));
  test::click_and_settle("Bdur");
}

}  // namespace
