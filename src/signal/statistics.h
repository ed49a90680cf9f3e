// Statistics of one measured value over the pictures since the last reset:
// the current value, minimum, maximum, mean, standard deviation and count.
//
// The mean and the spread are kept with Welford's running update, so that
// hours of pictures lose no precision to a sum of squares. The standard
// deviation is the sample's (divided by count - 1): the spread a further
// picture may be expected to show; none below two values.
//
// Pure: plain values, no program-wide state; a value belongs to one thread
// (the GTK main thread in the program).
#pragma once

#include <cstdint>
#include <optional>

class RunningStatistics {
 public:
  // One picture's value; a picture in which the value could not be measured
  // (none) leaves the statistics as they are but clears the current value.
  void add(std::optional<double> value);
  // Forgets every value.
  void reset() { *this = RunningStatistics(); }

  std::optional<double> current() const { return current_; }
  int64_t count() const { return count_; }
  std::optional<double> minimum() const { return count_ ? std::optional<double>(min_) : std::nullopt; }
  std::optional<double> maximum() const { return count_ ? std::optional<double>(max_) : std::nullopt; }
  std::optional<double> mean() const { return count_ ? std::optional<double>(mean_) : std::nullopt; }
  std::optional<double> standard_deviation() const;

 private:
  std::optional<double> current_;
  int64_t count_ = 0;
  double min_ = 0;
  double max_ = 0;
  double mean_ = 0;
  double squares_ = 0;  // the sum of squared distances from the running mean
};
