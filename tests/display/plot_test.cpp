// What the Draw routines put on the screen pixmap.
#include "display/plot.h"

#include <gtest/gtest.h>

#include <vector>

#include "display_fixture.h"

namespace {

// ---- drawing on the real pixmap ----

class DrawTest : public ::testing::Test {
 protected:
  // Grey holds no 0x00FF00, so lit() finds trace pixels alone. ksayiV is set to the 3.0 that the
  // tests pass as first value of RowScale, so expected and drawn rows agree.
  void SetUp() override {
    display_test::start_display();
    gdk_draw_drawable(Ipixmap, gck1, API0gri, 0, 0, 0, 0, 321, 301);  // plain field
    ksayiV = 3.0f;
  }
  // Coloured pixels of channel 2 (#00FF00) in the trace area.
  std::vector<std::pair<int, int>> lit() {
    // Reads the entire screen back, so call it after drawing is finished; pairs are (x, y),
    // ordered by row.
    display_test::Screen s;
    std::vector<std::pair<int, int>> out;
    for (int y = 0; y < 301; ++y)
      for (int x = 0; x < 321; ++x)
        if (s.at(x, y) == 0x00FF00u) out.push_back({x, y});
    return out;
  }
};

TEST_F(DrawTest, PointsModeDrawsSeparateDots) {
  // The samples start at ring index 10, the last argument of the draw call, so a routine that
  // ignored the start would miss these rows.
  for (int i = 0; i < 22; ++i) ring_set(pfInput2, 10 + i, (i % 5) * 0.1f);
  iOrnSayisi = 22;
  fPixDivSampleNum = static_cast<float>(300.0 / 22);
  DrawChByShrink(pfInput2, 0, gck2, 30.0f, 0, 10);
  auto pixels = lit();
  // Samples are 300 / 22 = 13.6 columns apart, so no two dots share a pixel and nothing may join
  // them.
  ASSERT_EQ(pixels.size(), 22u);
  for (int i = 0; i < 22; ++i) {
    const int x = 20 + static_cast<int>(i * fPixDivSampleNum);
    const int y = trace_row((i % 5) * 0.1f, RowScale{3.0f, 30.0f, 0});
    EXPECT_NE(std::find(pixels.begin(), pixels.end(), std::make_pair(x, y)), pixels.end()) << i;
  }
}

TEST_F(DrawTest, LinesModeJoinsTheSamples) {
  for (int i = 0; i < 22; ++i) ring_set(pfInput2, i, (i % 2) * 0.2f);
  iOrnSayisi = 22;
  fPixDivSampleNum = static_cast<float>(300.0 / 22);
  DrawChByShrink(pfInput2, 0, gck2, 30.0f, 1, 0);
  display_test::Screen s;
  // Every column from the first to the last sample carries the trace.
  const int last = 20 + static_cast<int>(21 * fPixDivSampleNum);
  for (int x = 20; x <= last; ++x) {
    bool any = false;
    for (int y = 0; y < 301; ++y) any = any || s.at(x, y) == 0x00FF00u;
    ASSERT_TRUE(any) << x;
  }
  // The trace must end at the last sample and not run on along the zero row, 151.
  EXPECT_NE(s.at(last + 1, 151), 0x00FF00u);
  EXPECT_EQ(s.at(20, 151), 0x00FF00u);
  EXPECT_EQ(s.at(last, trace_row(0.2f, RowScale{3.0f, 30.0f, 0})), 0x00FF00u);
}

TEST_F(DrawTest, OtherModesAndNoSamplesDrawNothing) {
  for (int i = 0; i < 300; ++i) ring_set(pfInput2, i, 0.1f);
  iOrnSayisi = 300;
  // Count and ratios are valid here, so it is the mode argument alone that stops the first three
  // calls; 0 is points and 1 is lines.
  fPixDivSampleNum = 1.0f;
  fSampleNumDivPix = 1.0f;
  DrawChByShrink(pfInput2, 0, gck2, 30.0f, 2, 0);
  DrawChByExpand(pfInput2, 0, gck2, 30.0f, -1, 0);
  DrawChFByShrink(0, gck2, 30.0f, 7, 0);
  // With no samples, both valid modes must draw nothing too.
  iOrnSayisi = 0;
  DrawChByShrink(pfInput2, 0, gck2, 30.0f, 1, 0);
  DrawChByShrink(pfInput2, 0, gck2, 30.0f, 0, 0);
  EXPECT_TRUE(lit().empty());
}

TEST_F(DrawTest, ExpandAtN301StartsFlat) {
  for (int i = 0; i < 400; ++i) ring_set(pfInput2, 1000 + i, 0.01f * (i % 50));
  iOrnSayisi = 301;
  // Slightly more than one sample per column, 1.0033.
  fSampleNumDivPix = static_cast<float>(301 / 300.0);
  DrawChByExpand(pfInput2, 0, gck2, 30.0f, 0, 1000);
  auto pixels = lit();
  EXPECT_EQ(pixels.size(), 300u);
  display_test::Screen s;
  // Columns 20 and 21 both show the value 0 and column 22 shows 0.01, the second sample: from
  // column 21 on the trace runs one sample behind.
  EXPECT_EQ(s.at(20, 151), 0x00FF00u);
  EXPECT_EQ(s.at(21, 151), 0x00FF00u);
  EXPECT_EQ(s.at(22, trace_row(0.01f, RowScale{3.0f, 30.0f, 0})), 0x00FF00u);
}

TEST_F(DrawTest, AHundredMillivoltSineAtTwentyMillivoltsPerDivisionSpansTheScreen) {
  // 100 mV peak at a 3 V reference, one period across 300 columns.
  for (int i = 0; i < 300; ++i)
    ring_set(pfInput2, i, static_cast<float>(0.1 / 3.0 * std::sin(2 * M_PI * i / 300.0)));
  iOrnSayisi = 300;
  fPixDivSampleNum = 1.0f;
  // Choosing the entry sets ksayiD2: 30 rows per division / 0.02 V = 1500 rows per volt. It has to
  // precede the draw call, which takes that value.
  display_test::set_combo("CBK2olcek", 9);  // "20 mV/Div"
  ASSERT_EQ(ksayiD2, 1500.0f);
  DrawChByShrink(pfInput2, 0, gck2, ksayiD2, 1, 0);
  // Five divisions up and five down from the zero row: the trace crosses
  // every row of the screen, top to bottom.
  std::vector<bool> row_lit(301, false);
  // The peak is 0.1 V * 1500 = 150 rows, so the top is 151 - 150 = 1; that is why row 0 is not
  // asked for.
  for (const auto& p : lit()) row_lit[p.second] = true;
  for (int y = 1; y <= 300; ++y) EXPECT_TRUE(row_lit[y]) << y;
}

TEST_F(DrawTest, MathTraceUsesTheActiveFunction) {
  // Constant channels make the result the same at any of these indices. 0.25 and 0.5 are exact in
  // binary, so results can be compared with ==.
  for (int i = 0; i < 300; ++i) {
    ring_set(pfInput1, i, 0.25f);
    ring_set(pfInput2, i, 0.5f);
  }
  iOrnSayisi = 300;
  fPixDivSampleNum = 1.0f;
  EXPECT_EQ(GetFuncNo(), MathFunction::c1_plus_c2);
  display_test::set_toggle("RBfonk4", true);
  // The number is checked as well as the value, because -C1 and C1 - C2 would both give -0.25
  // here.
  EXPECT_EQ(GetFuncNo(), MathFunction::minus_c1);
  EXPECT_EQ(GetFunc(MathFunction::minus_c1, 3), -0.25f);
  DrawChFByShrink(0, gck2, 30.0f, 1, 0);
  display_test::Screen s;
  // -0.25 * 3 V * 30 rows per volt = -22.5, which puts the trace 22 rows below the zero row: 151 +
  // 22 = 173.
  const int y = trace_row(-0.25f, RowScale{3.0f, 30.0f, 0});  // 173
  EXPECT_EQ(y, 173);
  for (int x = 20; x < 320; x += 13) EXPECT_EQ(s.at(x, y), 0x00FF00u) << x;
  display_test::set_toggle("RBfonk3", true);
  EXPECT_EQ(GetFuncNo(), MathFunction::c2_minus_c1);
  EXPECT_EQ(GetFunc(GetFuncNo(), 0), 0.25f);
}

}  // namespace
