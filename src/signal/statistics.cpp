/*
 * Folds in one value at a time, keeping count, extremes, mean and squared spread instead of the
 * values.
 */
#include "signal/statistics.h"

#include <algorithm>
#include <cmath>

void RunningStatistics::add(std::optional<double> value) {
  current_ = value;
  if (!value || !std::isfinite(*value)) {
    current_.reset();
    return;
  }
  const double v = *value;
  ++count_;
  if (count_ == 1) {
    min_ = max_ = mean_ = v;
    squares_ = 0;
    return;
  }
  min_ = std::min(min_, v);
  max_ = std::max(max_, v);
  const double step = v - mean_;
  mean_ += step / static_cast<double>(count_);
  // One factor uses the old mean, one the new: 2 then 4 gives 2 * (4 - 3) = 2.
  squares_ += step * (v - mean_);
}

std::optional<double> RunningStatistics::standard_deviation() const {
  if (count_ < 2) return std::nullopt;
  return std::sqrt(squares_ / static_cast<double>(count_ - 1));
}
