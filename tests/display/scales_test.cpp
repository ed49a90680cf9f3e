// Time base and vertical scales: the tables and their handlers.
#include "display/scales.h"

#include <gtest/gtest.h>

#include "display_fixture.h"

namespace {

TEST(TimeBase, SampleCountsAtCommonRates) {
  struct Case {
    double rate;
    int index;
    int32_t n;
  } cases[] = {
      {44100, 7, 441}, {44100, 8, 220}, {44100, 9, 132}, {44100, 12, 22}, {44100, 0, 22050},
      {48000, 7, 480}, {48000, 8, 240}, {48000, 12, 24}, {48000, 6, 960}, {192000, 0, 96000},
      {0, 7, 0},       {8000, 12, 4},   {44100, 11, 44}, {44100, 10, 88}, {96000, 5, 4800},
  };
  for (const Case& c : cases) {
    TimeBase tb{-1, -1, -1};
    ASSERT_TRUE(compute_time_base(c.rate, c.index, &tb));
    EXPECT_EQ(tb.samples, c.n) << c.rate << " " << c.index;
    EXPECT_EQ(tb.samples_per_pixel, static_cast<float>(c.n / 300.0));
    if (c.n != 0) {
      EXPECT_EQ(tb.pixels_per_sample, static_cast<float>(300.0 / c.n));
    }
  }
  TimeBase tb{};
  compute_time_base(44100, 7, &tb);
  EXPECT_EQ(tb.samples_per_pixel, 1.47f);
  compute_time_base(0, 3, &tb);  // before the first Start
  EXPECT_EQ(tb.samples, 0);
  EXPECT_EQ(tb.samples_per_pixel, 0.0f);
  EXPECT_EQ(tb.pixels_per_sample, 0.0f);
  TimeBase untouched{7, 7, 7};
  EXPECT_FALSE(compute_time_base(48000, -1, &untouched));
  EXPECT_FALSE(compute_time_base(48000, 13, &untouched));
  EXPECT_EQ(untouched.samples, 7);
}

TEST(VoltsScale, Entries) {
  const float expected[] = {1.5f, 3.0f, 6.0f, 15.0f, 30.0f};
  for (int i = 0; i < 5; ++i) {
    float s = 0;
    ASSERT_TRUE(volts_scale(i, &s));
    EXPECT_EQ(s, expected[i]);
  }
  float s = 99.0f;
  EXPECT_FALSE(volts_scale(5, &s));
  EXPECT_FALSE(volts_scale(-1, &s));
  EXPECT_EQ(s, 99.0f);
}

TEST(ScaleHandlers, StartUpValues) {
  display_test::start_display();
  EXPECT_EQ(ksayiD1, 30.0f);
  EXPECT_EQ(ksayiD2, 30.0f);
  EXPECT_EQ(ksayiDf, 30.0f);
  EXPECT_EQ(ksayiV, 3.0f);
  EXPECT_EQ(iOrnSayisi, 0);  // no rate before the first Start
  EXPECT_EQ(gtk_combo_box_get_active(GTK_COMBO_BOX(test::widget("CBZolcek"))), 7);
  for (const char* name : {"CBK1olcek", "CBK2olcek", "CBKFolcek"})
    EXPECT_EQ(gtk_combo_box_get_active(GTK_COMBO_BOX(test::widget(name))), 4) << name;
}

TEST(ScaleHandlers, EachSelectorWritesOnlyItsOwnScale) {
  display_test::start_display();
  display_test::set_combo("CBK2olcek", 0);
  EXPECT_EQ(ksayiD2, 1.5f);
  EXPECT_EQ(ksayiD1, 30.0f);
  EXPECT_EQ(ksayiDf, 30.0f);
  display_test::set_combo("CBK1olcek", 3);
  display_test::set_combo("CBKFolcek", 2);
  EXPECT_EQ(ksayiD1, 15.0f);
  EXPECT_EQ(ksayiD2, 1.5f);
  EXPECT_EQ(ksayiDf, 6.0f);
  display_test::set_combo("CBK1olcek", -1);  // no entry: unchanged
  EXPECT_EQ(ksayiD1, 15.0f);
}

TEST(ScaleHandlers, TimeBaseFollowsTheRateAndTheEntry) {
  display_test::start_display();
  GtkComboBox* zolcek = GTK_COMBO_BOX(test::widget("CBZolcek"));
  display_test::set_combo("CBZolcek", 8);
  EXPECT_EQ(iOrnSayisi, 0);  // still no rate
  dSampleRate = 44100;
  on_CBZolcek_changed(zolcek, nullptr);  // what Start does after opening a stream
  EXPECT_EQ(iOrnSayisi, 220);
  EXPECT_EQ(fPixDivSampleNum, static_cast<float>(300.0 / 220));
  display_test::set_combo("CBZolcek", 7);
  EXPECT_EQ(iOrnSayisi, 441);
  EXPECT_EQ(fSampleNumDivPix, 1.47f);
  display_test::set_combo("CBZolcek", -1);
  EXPECT_EQ(iOrnSayisi, 441);
  EXPECT_EQ(fSampleNumDivPix, 1.47f);
}

TEST(ScaleHandlers, ReferenceVoltage) {
  display_test::start_display();
  GtkSpinButton* sb = GTK_SPIN_BUTTON(test::widget("sbRefVolt"));
  EXPECT_DOUBLE_EQ(gtk_spin_button_get_value(sb), 3.0);
  gtk_spin_button_set_value(sb, 5.5);
  EXPECT_EQ(ksayiV, 5.5f);
  gtk_spin_button_set_value(sb, 0.3);
  EXPECT_EQ(ksayiV, 0.3f);
}

}  // namespace
