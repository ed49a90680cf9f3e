// Channel controls: on/off images, position sliders and their buttons.
#include "display/controls.h"

#include <gtest/gtest.h>

#include <string>

#include "display_fixture.h"

namespace {

TEST(PositionButtons, TargetTable) {
  struct Case {
    double v, down, up;
  } cases[] = {{0, -30, 30}, {45, 0, 60},   {10, -30, 30},   {-10, -30, 30},     {-45, -60, 0},
               {30, 0, 60},  {-30, -60, 0}, {150, 120, 180}, {-150, -180, -120}, {29.9, -30, 30}};
  for (const Case& c : cases) {
    EXPECT_EQ(position_button_target(c.v, -1), c.down) << c.v;
    EXPECT_EQ(position_button_target(c.v, +1), c.up) << c.v;
  }
  EXPECT_EQ(position_from_slider(12.7), 12);
  EXPECT_EQ(position_from_slider(-12.7), -12);
}

struct ChannelNames {
  const char *slider, *sol, *sifir, *sag;
  int16_t* position;
};

int value_changes = 0;
void count_change(GtkAdjustment*, gpointer) { ++value_changes; }

TEST(PositionControls, ButtonsMoveTheSliderAndThePosition) {
  display_test::start_display();
  const ChannelNames channels[] = {{"HSK1ypoz", "BK1sol", "BK1sifir", "BK1sag", &k1ypoz},
                                   {"HSK2ypoz", "BK2sol", "BK2sifir", "BK2sag", &k2ypoz},
                                   {"HSKFypoz", "BKFsol", "BKFsifir", "BKFsag", &kfypoz}};
  struct Case {
    double v;
    const char* button;  // "sol", "sifir", "sag"
    double after;
    bool changes;
  } cases[] = {
      {0, "sol", -30, true},  {0, "sag", 30, true},    {45, "sol", 0, true},     {45, "sag", 60, true},
      {10, "sol", -30, true}, {-10, "sag", 30, true},  {-45, "sol", -60, true},  {-45, "sag", 0, true},
      {30, "sol", 0, true},   {30, "sag", 60, true},   {150, "sag", 150, false}, {-150, "sol", -150, false},
      {0, "sifir", 0, false}, {-97, "sifir", 0, true}, {140, "sag", 150, true},
  };
  for (const ChannelNames& ch : channels) {
    GtkAdjustment* adj = gtk_range_get_adjustment(GTK_RANGE(test::widget(ch.slider)));
    g_signal_connect(adj, "value_changed", G_CALLBACK(count_change), nullptr);
    for (const Case& c : cases) {
      gtk_adjustment_set_value(adj, c.v);
      ASSERT_EQ(*ch.position, static_cast<int16_t>(c.v)) << ch.slider << " " << c.v;
      value_changes = 0;
      const std::string b = c.button;
      gtk_button_clicked(GTK_BUTTON(test::widget(b == "sol" ? ch.sol : b == "sag" ? ch.sag : ch.sifir)));
      EXPECT_EQ(gtk_adjustment_get_value(adj), c.after) << ch.slider << " " << c.v << " " << c.button;
      EXPECT_EQ(*ch.position, static_cast<int16_t>(c.after)) << ch.slider << " " << c.v << " " << c.button;
      EXPECT_EQ(value_changes, c.changes ? 1 : 0) << ch.slider << " " << c.v << " " << c.button;
    }
    gtk_adjustment_set_value(adj, 12.7);
    EXPECT_EQ(*ch.position, 12);
    gtk_adjustment_set_value(adj, -12.7);
    EXPECT_EQ(*ch.position, -12);
    gtk_adjustment_set_value(adj, 0);
  }
}

TEST(ChannelToggles, SwapTheIndicatorImages) {
  display_test::start_display();
  const char* sets[][3] = {{"TBK1ac", "IK1bagli", "IK1baglidegil"},
                           {"TBK2ac", "IK2bagli", "IK2baglidegil"},
                           {"TBK3ac", "IKFbagli", "IKFbaglidegil"}};
  for (auto& s : sets) {
    EXPECT_FALSE(gtk_widget_get_visible(test::widget(s[1]))) << s[1];
    EXPECT_TRUE(gtk_widget_get_visible(test::widget(s[2]))) << s[2];
    display_test::set_toggle(s[0], true);
    EXPECT_TRUE(gtk_widget_get_visible(test::widget(s[1]))) << s[1];
    EXPECT_FALSE(gtk_widget_get_visible(test::widget(s[2]))) << s[2];
    display_test::set_toggle(s[0], false);
    EXPECT_FALSE(gtk_widget_get_visible(test::widget(s[1]))) << s[1];
    EXPECT_TRUE(gtk_widget_get_visible(test::widget(s[2]))) << s[2];
  }
}

TEST(TriggerLevel, ZeroButtonPutsTheSliderBackAtZero) {
  display_test::start_display();
  GtkAdjustment* adj = gtk_range_get_adjustment(GTK_RANGE(test::widget("HSTseviye")));
  EXPECT_EQ(gtk_adjustment_get_value(adj), 0.0);
  gtk_adjustment_set_value(adj, 4.25);
  gtk_button_clicked(GTK_BUTTON(test::widget("BTSeviyesifir")));
  EXPECT_EQ(gtk_adjustment_get_value(adj), 0.0);
}

// The level slider and its buttons follow the mode: in "Zero crossing" the
// slider is insensitive at 0 and "<" ">" do nothing; in the modes with a
// level they step by a tenth of the trigger channel's volts per division.
TEST(TriggerLevel, ButtonsStepATenthOfTheTriggerChannelsDivision) {
  display_test::start_display();
  GtkWidget* slider = test::widget("HSTseviye");
  GtkAdjustment* adj = gtk_range_get_adjustment(GTK_RANGE(slider));
  const auto click = [](const char* name) { gtk_button_clicked(GTK_BUTTON(test::widget(name))); };
  click("button9");
  EXPECT_EQ(gtk_adjustment_get_value(adj), 0.0) << "no action in Zero crossing";
  for (int mode : {1, 2, 3}) {
    SCOPED_TRACE(mode);
    display_test::set_combo("CBTkip", mode);
    EXPECT_TRUE(gtk_widget_get_sensitive(slider));
    EXPECT_TRUE(gtk_widget_get_sensitive(test::widget("CBTkonum")));
    display_test::set_combo("CBK1olcek", 4);  // 1 V/Div
    click("button9");
    click("button9");
    EXPECT_NEAR(gtk_adjustment_get_value(adj), 0.2, 1e-9);
    display_test::set_combo("CBK1olcek", 0);  // 20 V/Div
    click("button8");
    EXPECT_NEAR(gtk_adjustment_get_value(adj), -1.8, 1e-9);
    // Triggered on C2 (at 2 V/Div), its own division counts.
    display_test::set_combo("CBK2olcek", 3);
    display_test::set_combo("CBTkanal", 1);
    click("button9");
    EXPECT_NEAR(gtk_adjustment_get_value(adj), -1.6, 1e-9);
    display_test::set_combo("CBTkanal", 0);
    click("BTSeviyesifir");
    EXPECT_EQ(gtk_adjustment_get_value(adj), 0.0);
    click("button9");
    // Back in Zero crossing: insensitive again, at 0.00.
    display_test::set_combo("CBTkip", 0);
    EXPECT_FALSE(gtk_widget_get_sensitive(slider));
    EXPECT_FALSE(gtk_widget_get_sensitive(test::widget("CBTkonum")));
    EXPECT_EQ(gtk_adjustment_get_value(adj), 0.0);
  }
}

// At 10 mV/Div the level slider spans the screen (five divisions either way
// of C1's zero, moved with its position), steps by a millivolt, shows its
// unit and keeps the millivolts it is set to; "Zero crossing" gives it back
// its plain range.
TEST(TriggerLevel, FollowsTheTriggerChannelsScaleAndShowsItsUnit) {
  display_test::start_display();
  GtkWidget* slider = test::widget("HSTseviye");
  GtkAdjustment* adj = gtk_range_get_adjustment(GTK_RANGE(slider));
  const auto shown = [slider] {
    gchar* text = nullptr;
    g_signal_emit_by_name(slider, "format-value",
                          gtk_adjustment_get_value(gtk_range_get_adjustment(GTK_RANGE(slider))), &text);
    std::string s = text ? text : "";
    g_free(text);
    return s;
  };
  EXPECT_EQ(shown(), "0.00");
  display_test::set_combo("CBTkip", 1);
  display_test::set_combo("CBK1olcek", 10);  // 10 mV/Div
  for (int i = 0; i < 5; ++i) gtk_button_clicked(GTK_BUTTON(test::widget("button9")));
  EXPECT_NEAR(gtk_adjustment_get_value(adj), 0.005, 1e-12);
  EXPECT_EQ(shown(), "5.00 mV");
  EXPECT_NEAR(trigger_settings_now().level_volts, 0.005, 1e-12);
  EXPECT_NEAR(gtk_adjustment_get_lower(adj), -0.05, 1e-12);
  EXPECT_NEAR(gtk_adjustment_get_upper(adj), 0.05, 1e-12);
  EXPECT_NEAR(gtk_adjustment_get_step_increment(adj), 0.001, 1e-12);
  // C1 a division up: the screen shows 60 mV below its zero, 40 mV above.
  gtk_button_clicked(GTK_BUTTON(test::widget("BK1sag")));
  EXPECT_NEAR(gtk_adjustment_get_lower(adj), -0.06, 1e-12);
  EXPECT_NEAR(gtk_adjustment_get_upper(adj), 0.04, 1e-12);
  // A scale whose screen ends below the level clamps it; C2's scale counts
  // once it is the trigger channel.
  display_test::set_combo("CBK2olcek", 4);  // 1 V/Div
  display_test::set_combo("CBTkanal", 1);
  EXPECT_NEAR(gtk_adjustment_get_upper(adj), 5.0, 1e-12);
  EXPECT_EQ(gtk_scale_get_digits(GTK_SCALE(slider)), 2);
  gtk_adjustment_set_value(adj, 4.0);
  display_test::set_combo("CBK2olcek", 6);  // 200 mV/Div
  EXPECT_NEAR(gtk_adjustment_get_value(adj), 1.0, 1e-12);
  EXPECT_EQ(shown(), "1.00 V");
  display_test::set_combo("CBTkip", 0);
  EXPECT_EQ(gtk_adjustment_get_lower(adj), -25.0);
  EXPECT_EQ(gtk_adjustment_get_upper(adj), 25.0);
  EXPECT_EQ(gtk_adjustment_get_step_increment(adj), 1.0);
  EXPECT_EQ(shown(), "0.00");
}

}  // namespace
