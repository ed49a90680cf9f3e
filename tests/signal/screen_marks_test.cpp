// What is written on the screen: the scales' texts and where they go, the
// spectrum's frequency and level marks at several sizes.
#include "signal/screen_marks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string kVolts[kTraceCount] = {"1 V/Div", "500 mV/Div", "2 V/Div"};

std::vector<std::string> texts_of(const std::vector<ScreenText>& t) {
  std::vector<std::string> out;
  for (const ScreenText& s : t) out.push_back(s.text + "@" + std::to_string(s.trace));
  return out;
}

TEST(ScaleTexts, EachTraceOnThenTheTimeBase) {
  struct Case {
    const char* what;
    View view;
    bool on[kTraceCount];
    std::vector<std::string> texts;
  } cases[] = {
      {"time view, all on",
       View::Time,
       {true, true, true},
       {"C1 1 V/Div@0", "C2 500 mV/Div@1", "Cf 2 V/Div@2", "1ms/Div@-1"}},
      {"time view, C2 only", View::Time, {false, true, false}, {"C2 500 mV/Div@1", "1ms/Div@-1"}},
      {"time view, all off: the time base alone", View::Time, {false, false, false}, {"1ms/Div@-1"}},
      {"X-Y: both axes whatever the toggles, no math",
       View::XY,
       {false, false, true},
       {"C1 1 V/Div@0", "C2 500 mV/Div@1", "1ms/Div@-1"}},
      {"spectrum: its own marks", View::Spectrum, {true, true, true}, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(texts_of(scale_texts(c.view, c.on, kVolts, "1ms/Div")), c.texts) << c.what;
}

TEST(ScaleTexts, PlacedAlongTheBottomAndWrappedUpwards) {
  struct Case {
    int division;
    std::vector<int> widths;
    std::vector<std::pair<int, int>> places;
  } cases[] = {
      // 300: inset 3, gap 8, 13-pixel texts from row 284 up; the third text
      // (at 23 + 70 + 8 + 90 + 8 = 199) ends at 259, inside 316; the fourth
      // would end at 327 and starts the row above.
      {30, {70, 90, 60, 60}, {{23, 284}, {101, 284}, {199, 284}, {23, 271}}},
      // 600: inset 6, gap 16: all four on one row.
      {60, {70, 90, 60, 60}, {{46, 581}, {132, 581}, {238, 581}, {314, 581}}},
      // A text wider than the area stands alone.
      {30, {400, 20}, {{23, 284}, {23, 271}}},
  };
  for (const Case& c : cases) {
    const std::vector<TextPlace> p = place_scale_texts(c.widths, 13, ScreenGeometry{c.division});
    ASSERT_EQ(p.size(), c.places.size());
    for (size_t i = 0; i < p.size(); ++i) {
      EXPECT_EQ(p[i].x, c.places[i].first) << c.division << " text " << i;
      EXPECT_EQ(p[i].y, c.places[i].second) << c.division << " text " << i;
    }
  }
}

std::vector<std::string> written(const std::vector<FrequencyMark>& marks) {
  std::vector<std::string> out;
  for (const FrequencyMark& m : marks)
    if (!m.text.empty()) out.push_back(m.text + "@" + std::to_string(m.column));
  return out;
}

TEST(FrequencyMarks, LogAxisWritesItsDecades) {
  // 10 Hz to 24 kHz over 300 columns: 88.4 columns a decade.
  const std::vector<FrequencyMark> marks = frequency_marks(log_axis(48000), kStartScreen);
  EXPECT_EQ(written(marks), (std::vector<std::string>{"100 Hz@108", "1 kHz@197", "10 kHz@285"}));
  // 2..9 of each decade are ticks: 20..90, 200..900, 2000..9000, 20000.
  EXPECT_EQ(marks.size(), 3u + 8 + 8 + 8 + 1);
  for (size_t i = 1; i < marks.size(); ++i) EXPECT_GT(marks[i].column, marks[i - 1].column);
  // At 900 a decade is 266 columns: the 2s and 5s are written too (100 Hz:
  // 60 + 899 / log10(2400) = 60 + 265.96).
  EXPECT_EQ(written(frequency_marks(log_axis(48000), ScreenGeometry{90})),
            (std::vector<std::string>{"20 Hz@140", "50 Hz@246", "100 Hz@326", "200 Hz@406", "500 Hz@512",
                                      "1 kHz@592", "2 kHz@672", "5 kHz@778", "10 kHz@858", "20 kHz@938"}));
}

TEST(FrequencyMarks, LinearAxisWritesRoundSteps) {
  struct Case {
    double span;
    int division;
    std::vector<std::string> texts;
  } cases[] = {
      {5000, 30, {"1 kHz@80", "2 kHz@140", "3 kHz@199", "4 kHz@259"}},
      {24000, 30, {"5 kHz@82", "10 kHz@145", "15 kHz@207", "20 kHz@269"}},
      {1000, 30, {"200 Hz@80", "400 Hz@140", "600 Hz@199", "800 Hz@259"}},
      // 600 columns: 1 kHz steps of 24 kHz are 25 columns, 2 kHz 50, 5 kHz enough.
      {24000, 60, {"5 kHz@165", "10 kHz@290", "15 kHz@414", "20 kHz@539"}},
      // 900 columns: 2 kHz steps, 74.9 columns apart (12 kHz: 449.5 rounds up).
      {24000,
       90,
       {"2 kHz@135", "4 kHz@210", "6 kHz@285", "8 kHz@360", "10 kHz@435", "12 kHz@510", "14 kHz@584",
        "16 kHz@659", "18 kHz@734", "20 kHz@809", "22 kHz@884"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(written(frequency_marks(linear_axis(c.span), ScreenGeometry{c.division})), c.texts)
        << c.span << " at " << c.division;
  // An axis of no width has no marks.
  EXPECT_TRUE(frequency_marks(FrequencyAxis{true, 10, 10}, kStartScreen).empty());
  EXPECT_TRUE(frequency_marks(linear_axis(0), kStartScreen).empty());
}

TEST(LevelMarks, TheTopLineAndEveryOtherDivision) {
  const std::vector<LevelMark> at300 = level_marks(20, kStartScreen);
  ASSERT_EQ(at300.size(), 5u);
  const int rows[] = {0, 60, 120, 180, 240};
  const char* texts[] = {"+20 dBV", "0 dBV", "-20 dBV", "-40 dBV", "-60 dBV"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(at300[i].row, rows[i]);
    EXPECT_EQ(at300[i].text, texts[i]);
  }
  const std::vector<LevelMark> at600 = level_marks(-10, ScreenGeometry{60});
  EXPECT_EQ(at600[1].row, 120);
  EXPECT_EQ(at600[1].text, "-30 dBV");
  EXPECT_EQ(at600[4].row, 480);
}

TEST(FrequencyMarks, TextsStayInsideTheTraceArea) {
  EXPECT_EQ(centred_text_left(170, 40, kStartScreen), 150);
  EXPECT_EQ(centred_text_left(25, 40, kStartScreen), 21);
  EXPECT_EQ(centred_text_left(315, 40, kStartScreen), 279);
  EXPECT_EQ(centred_text_left(635, 40, ScreenGeometry{60}), 599);
}

}  // namespace
