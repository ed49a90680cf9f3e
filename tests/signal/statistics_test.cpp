// Running statistics of a measured value against numbers worked out by hand.
#include "signal/statistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

TEST(RunningStatistics, ValuesGiveTheirMinMaxMeanAndSpread) {
  struct Case {
    const char* what;
    std::vector<double> values;
    double min, max, mean, deviation;  // sample standard deviation
  };
  // The large offset worked out: the mean is 1e9 + 10, the distances -6, -3, 3 and 6, their
  // squares sum to 90, and sqrt(90 / 3) is 5.4772. One value leaves nothing to divide by, count -
  // 1 being 0, so NAN stands for "no deviation".
  const Case cases[] = {
      {"eight values", {2, 4, 4, 4, 5, 5, 7, 9}, 2, 9, 5, 2.1380899353},  // sqrt(32 / 7)
      {"negative values", {-60.2, -59.8, -60.0}, -60.2, -59.8, -60.0, 0.2},
      // A sum of squares in double precision loses these to the offset.
      {"a large offset", {1e9 + 4, 1e9 + 7, 1e9 + 13, 1e9 + 16}, 1e9 + 4, 1e9 + 16, 1e9 + 10, 5.4772255751},
      {"one value", {0.25}, 0.25, 0.25, 0.25, NAN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunningStatistics s;
    for (double v : c.values) s.add(v);
    EXPECT_EQ(s.count(), static_cast<int64_t>(c.values.size()));
    EXPECT_EQ(*s.current(), c.values.back());
    EXPECT_DOUBLE_EQ(*s.minimum(), c.min);
    EXPECT_DOUBLE_EQ(*s.maximum(), c.max);
    // The tolerance grows with the mean, about 1 at 1e9 and 5e-9 at 5. A case with a mean of 0
    // would demand an exact result.
    EXPECT_NEAR(*s.mean(), c.mean, 1e-9 * std::fabs(c.mean));
    if (std::isnan(c.deviation))
      EXPECT_FALSE(s.standard_deviation());
    else
      EXPECT_NEAR(*s.standard_deviation(), c.deviation, 1e-8);
  }
}

TEST(RunningStatistics, UnmeasuredPicturesDoNotCountAndResetForgets) {
  RunningStatistics s;
  EXPECT_FALSE(s.current() || s.minimum() || s.maximum() || s.mean() || s.standard_deviation());
  s.add(1.0);
  s.add(std::nullopt);  // "—" in this picture
  s.add(NAN);
  // The current value is that of the last picture, so it is empty now, although the 1.0 before
  // still counts.
  EXPECT_FALSE(s.current());
  EXPECT_EQ(s.count(), 1);
  s.add(3.0);
  EXPECT_EQ(s.count(), 2);
  EXPECT_DOUBLE_EQ(*s.mean(), 2.0);
  // 1 and 3 lie 1 from their mean of 2, so the squares sum to 2, divided by 2 - 1.
  EXPECT_NEAR(*s.standard_deviation(), std::sqrt(2.0), 1e-12);
  s.reset();
  EXPECT_EQ(s.count(), 0);
  EXPECT_FALSE(s.current() || s.minimum() || s.mean());
  s.add(-5.0);
  // A negative value after the reset shows that neither the old maximum of 3 nor a starting value
  // of 0 is left over.
  EXPECT_DOUBLE_EQ(*s.minimum(), -5.0);
  EXPECT_DOUBLE_EQ(*s.maximum(), -5.0);
}

}  // namespace
