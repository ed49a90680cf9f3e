#include "signal/measurements.h"

#include <algorithm>
#include <cmath>

std::optional<TopBase> top_and_base(const float* s, int32_t n) {
  if (n <= 0) return std::nullopt;
  const auto [low, high] = std::minmax_element(s, s + n);
  TopBase tb{*high, *low, *high, *low};
  if (!(*high > *low)) return tb;

  const double lowest = *low;
  const double scale = kLevelBins / (static_cast<double>(*high) - lowest);
  const auto bin_of = [&](float v) {
    return std::min(kLevelBins - 1, static_cast<int>((v - lowest) * scale));
  };
  // Each bin's count and the sum of its samples, in one pass. A flat level
  // puts sample after sample into one bin, and each addition would wait on
  // the one before: four histograms, one per sample of four, take turns.
  constexpr int kWays = 4;
  int way_counts[kWays][kLevelBins] = {};
  double way_sums[kWays][kLevelBins] = {};
  int32_t i = 0;
  for (; i + kWays <= n; i += kWays) {
    for (int w = 0; w < kWays; ++w) {
      const int b = bin_of(s[i + w]);
      ++way_counts[w][b];
      way_sums[w][b] += s[i + w];
    }
  }
  for (; i < n; ++i) {
    const int b = bin_of(s[i]);
    ++way_counts[0][b];
    way_sums[0][b] += s[i];
  }
  int counts[kLevelBins];
  double sums[kLevelBins];
  for (int k = 0; k < kLevelBins; ++k) {
    counts[k] = way_counts[0][k] + way_counts[1][k] + way_counts[2][k] + way_counts[3][k];
    sums[k] = way_sums[0][k] + way_sums[1][k] + way_sums[2][k] + way_sums[3][k];
  }

  // Each level is the mean of the samples under the peak of its half's
  // histogram, as far on either side as the peak stays above half its
  // height: the whole spread of noise on a flat level counts, on both sides
  // of it, and nothing of the edges between the levels. The counts are
  // smoothed first over three bins, against their own scatter; where that
  // finds a wide peak (noise spread over many bins, whose fullest bin is
  // then a matter of chance), over as many bins as the peak is wide, which
  // puts the peak at the middle of the spread.
  constexpr int kHalf = kLevelBins / 2;
  int smooth[kLevelBins];
  const auto peak = [&](int from, int to, int* lo, int* hi) {  // bins from .. to - 1
    int width = 3;
    for (int round = 0; round < 3; ++round) {
      int running = 0;  // the sum of counts[k - width / 2 .. k + width / 2]
      for (int k = -width / 2; k < kLevelBins + width / 2; ++k) {
        if (k + width / 2 < kLevelBins) running += counts[k + width / 2];
        if (k - width / 2 - 1 >= 0) running -= counts[k - width / 2 - 1];
        if (k >= 0 && k < kLevelBins) smooth[k] = running;
      }
      const int top = static_cast<int>(std::max_element(smooth + from, smooth + to) - smooth);
      *lo = *hi = top;
      while (*lo > from && 2 * smooth[*lo - 1] >= smooth[top]) --*lo;
      while (*hi + 1 < to && 2 * smooth[*hi + 1] >= smooth[top]) ++*hi;
      const int found = *hi - *lo + 1;
      if (found <= 3) break;
      width = found | 1;
    }
  };
  int top_from, top_to, base_from, base_to;
  peak(kHalf, kLevelBins, &top_from, &top_to);
  peak(0, kHalf, &base_from, &base_to);
  const auto mean = [&](int from, int to) {
    double sum = 0;
    int64_t count = 0;
    for (int k = from; k <= to; ++k) {
      sum += sums[k];
      count += counts[k];
    }
    return sum / static_cast<double>(count);
  };
  tb.top = mean(top_from, top_to);
  tb.base = mean(base_from, base_to);
  return tb;
}

namespace {

// Where the signal passes `level` between samples i - 1 and i.
double passage(const float* s, int32_t i, double level) {
  return (i - 1) + (level - s[i - 1]) / (static_cast<double>(s[i]) - s[i - 1]);
}

}  // namespace

std::vector<Edge> edges_of(const float* s, int32_t n, const TopBase& tb) {
  std::vector<Edge> edges;
  const double span = tb.top - tb.base;
  if (!(span > 0)) return edges;
  const double l10 = tb.base + 0.1 * span, l50 = tb.base + 0.5 * span, l90 = tb.base + 0.9 * span;
  const float low = static_cast<float>(l10), middle = static_cast<float>(l50), high = static_cast<float>(l90);
  // Scan for the sample that completes the next edge (one comparison a
  // sample, the bulk of the work), then walk back from it to the last
  // passages through 50 % and 10 %: the signal lay beyond the far level
  // since the last edge, so the walk ends there at the latest.
  int32_t i = 0;
  while (i < n && !(s[i] < low) && !(s[i] > high)) ++i;
  if (i == n) return edges;
  bool rising = s[i] < low;  // the direction of the coming edge
  for (++i;; ++i) {
    if (rising) {
      while (i < n && !(s[i] > high)) ++i;
    } else {
      while (i < n && !(s[i] < low)) ++i;
    }
    if (i == n) break;
    int32_t k = i - 1;
    Edge e{rising, 0, 0, 0};
    if (rising) {
      e.at90 = passage(s, i, l90);
      while (!(s[k] < middle)) --k;
      e.at50 = passage(s, k + 1, l50);
      while (!(s[k] < low)) --k;
      e.at10 = passage(s, k + 1, l10);
    } else {
      e.at10 = passage(s, i, l10);
      while (!(s[k] > middle)) --k;
      e.at50 = passage(s, k + 1, l50);
      while (!(s[k] > high)) --k;
      e.at90 = passage(s, k + 1, l90);
    }
    edges.push_back(e);
    rising = !rising;
  }
  return edges;
}

namespace {

// The mean repeat of the 50 % times of the edges going one way: from the
// first to the last, over the intervals between them.
std::optional<double> period_of(const std::vector<Edge>& edges, bool rising) {
  double first = 0, last = 0;
  int count = 0;
  for (const Edge& e : edges) {
    if (e.rising != rising) continue;
    if (count++ == 0) first = e.at50;
    last = e.at50;
  }
  if (count < 2) return std::nullopt;
  return (last - first) / (count - 1);
}

// Running mean of optional samples.
struct Mean {
  double sum = 0;
  int count = 0;
  void add(double v) {
    sum += v;
    ++count;
  }
  std::optional<double> value(double scale) const {
    return count > 0 ? std::optional<double>(sum / count * scale) : std::nullopt;
  }
};

}  // namespace

PulseMeasurements measure_pulses(const float* s, int32_t n, double rate, std::vector<Edge>* edges_out) {
  PulseMeasurements m;
  if (edges_out) edges_out->clear();
  const std::optional<TopBase> tb = top_and_base(s, n);
  if (!tb || !(rate > 0)) return m;
  m.top = tb->top;
  m.base = tb->base;
  m.amplitude = tb->top - tb->base;
  if (!(*m.amplitude > 0)) return m;
  m.overshoot_percent = (tb->highest - tb->top) / *m.amplitude * 100;

  std::vector<Edge> own;
  std::vector<Edge>& edges = edges_out ? *edges_out : own;
  edges = edges_of(s, n, *tb);
  std::optional<double> period = period_of(edges, true);
  if (!period) period = period_of(edges, false);
  if (period) {
    m.period_s = *period / rate;
    m.frequency_hz = rate / *period;
  }
  Mean positive, negative, rise, fall;
  for (size_t i = 0; i < edges.size(); ++i) {
    const Edge& e = edges[i];
    if (e.rising)
      rise.add(e.at90 - e.at10);
    else
      fall.add(e.at10 - e.at90);
    // Edges alternate, so the next one ends this pulse.
    if (i + 1 < edges.size()) (e.rising ? positive : negative).add(edges[i + 1].at50 - e.at50);
  }
  m.positive_width_s = positive.value(1 / rate);
  m.negative_width_s = negative.value(1 / rate);
  m.rise_s = rise.value(1 / rate);
  m.fall_s = fall.value(1 / rate);
  if (m.positive_width_s && m.period_s) m.duty_percent = *m.positive_width_s / *m.period_s * 100;
  return m;
}

DelayPhase delay_and_phase(const float* first, const float* second, int32_t n, double rate) {
  const std::optional<TopBase> tb1 = top_and_base(first, n), tb2 = top_and_base(second, n);
  if (!tb1 || !tb2) return DelayPhase{};
  return delay_and_phase(edges_of(first, n, *tb1), edges_of(second, n, *tb2), rate);
}

DelayPhase delay_and_phase(const std::vector<Edge>& first, const std::vector<Edge>& second, double rate) {
  DelayPhase out;
  if (!(rate > 0)) return out;
  std::vector<double> ones, twos;  // the rising edges' 50 % times
  for (const Edge& e : first)
    if (e.rising) ones.push_back(e.at50);
  for (const Edge& e : second)
    if (e.rising) twos.push_back(e.at50);
  if (ones.empty() || twos.empty()) return out;
  const std::optional<double> period =
      ones.size() >= 2 ? std::optional<double>((ones.back() - ones.front()) / (ones.size() - 1))
                       : std::nullopt;

  double sum = 0, reference = 0;
  int pairs = 0;
  size_t j = 0;
  for (double one : ones) {
    while (j < twos.size() && twos[j] < one) ++j;
    if (j == twos.size()) break;
    double d = twos[j] - one;
    if (period && d >= *period) continue;  // no edge of the second within this period
    if (pairs == 0) reference = d;
    if (period) {
      if (d - reference > *period / 2) d -= *period;
      if (d - reference < -*period / 2) d += *period;
    }
    sum += d;
    ++pairs;
  }
  if (pairs == 0) return out;
  double delay = sum / pairs;
  if (period) {
    delay = std::fmod(delay, *period);
    if (delay < 0) delay += *period;
    out.phase_degrees = delay / *period * 360;
  }
  out.delay_s = delay / rate;
  return out;
}

std::optional<PeriodLevels> levels_over_periods(const float* s, int32_t n, std::optional<double> period) {
  const std::optional<Levels> whole = levels_of(s, n);
  if (!whole) return std::nullopt;
  PeriodLevels out{*whole, false};
  if (!period || !(*period > 0) || !std::isfinite(*period)) return out;
  const double periods = std::floor(n / *period);
  if (periods < 1) return out;
  // Over whole periods any start gives the same mean; a crossing is where a
  // user would start counting, when it leaves room for them all.
  const float middle = static_cast<float>((whole->min + whole->max) / 2);
  int32_t from = 1;
  while (from < n && !(s[from - 1] < middle && s[from] >= middle)) ++from;
  if (n - from < periods * *period) from = 0;
  const double length = periods * *period;
  const int32_t full = std::min(n - from, static_cast<int32_t>(length));
  const double part = length - full;
  // The whole samples' sums from the read-out's own summing.
  const std::optional<Levels> inner = levels_of(s + from, full);
  double sum = inner ? inner->mean * full : 0;
  double squares = inner ? inner->rms * inner->rms * full : 0;
  if (part > 0 && from + full < n) {
    sum += part * s[from + full];
    squares += part * s[from + full] * s[from + full];
  }
  out.levels.mean = sum / length;
  out.levels.rms = std::sqrt(squares / length);
  out.whole_periods = true;
  return out;
}
