// Time base and vertical scales: the handlers (the tables: tests/signal).
#include "display/scales.h"

#include <gtest/gtest.h>

#include "display_fixture.h"

namespace {

// Works the scale selectors and the reference voltage control, then reads the globals that their
// handlers write. Each test starts the display afresh; the time base also needs dSampleRate, so it
// stays at 0 samples until a rate is set and the handler runs again.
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
  // A division is 30 pixels, so 20 V/Div gives 30 / 20 = 1.5 pixels a volt.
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
  // Assigning dSampleRate emits no signal, so the handler must be called for the new rate to
  // count.
  on_CBZolcek_changed(zolcek, nullptr);  // what Start does after opening a stream
  // Ten divisions of 500 us at 44100 per second hold 220.5 samples, cut to 220.
  EXPECT_EQ(iOrnSayisi, 220);
  EXPECT_EQ(fPixDivSampleNum, static_cast<float>(300.0 / 220));
  display_test::set_combo("CBZolcek", 7);
  EXPECT_EQ(iOrnSayisi, 441);
  // 441 samples over 300 pixels make 1.47 samples a pixel.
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
