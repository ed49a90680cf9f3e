#include "signal/measure.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

#include "signal/math_function.h"

const char kNoValue[] = "\xE2\x80\x94";

float trace_sample(const RingTrace& trace, int32_t index) {
  const int32_t i = index & kRingMask;
  const float a = ring_get(trace.first, i);
  if (!trace.math) return a;
  return math_sample(*trace.math, a, ring_get(trace.second, i));
}

namespace {

// Two neighbouring cells as one relaxed 64-bit load. The capture stores each
// cell whole with a 32-bit atomic store, and an aligned 64-bit load reads
// each of its halves whole (x86-64 and 64-bit ARM read it in one access), so
// a pair holds two whole cells, each old or new; half the loads of reading
// the cells one by one.
typedef uint64_t __attribute__((may_alias)) CellPair;
static_assert(sizeof(CellPair) == 2 * sizeof(RingCell), "a pair is two cells");

void load_cells(const RingCell* cells, int32_t n, float* out) {
  int32_t k = 0;
  if (n > 0 && reinterpret_cast<uintptr_t>(cells) % alignof(CellPair) != 0) {
    out[0] = cells[0].load(std::memory_order_relaxed);
    k = 1;
  }
  for (; k + 2 <= n; k += 2) {
    const uint64_t pair = __atomic_load_n(reinterpret_cast<const CellPair*>(cells + k), __ATOMIC_RELAXED);
    std::memcpy(out + k, &pair, sizeof pair);
  }
  if (k < n) out[k] = cells[k].load(std::memory_order_relaxed);
}

// Copies a trace in at most two straight runs (before and after the ring's
// end), with the math function chosen once, outside the loop: this runs for
// every picture and must cost little more than the memory it moves.
template <class Combine>
void copy_runs(const RingTrace& trace, int32_t start, int32_t count, float* out, Combine combine) {
  int32_t i = start & kRingMask;
  for (int32_t done = 0; done < count;) {
    const int32_t run = std::min(count - done, kRingSize - i);
    const RingCell* a = trace.first + i;
    if (!trace.math) {  // one ring: each cell loaded once
      load_cells(a, run, out + done);
    } else {
      const RingCell* b = trace.second + i;
      for (int32_t n = 0; n < run; ++n)
        out[done + n] = combine(a[n].load(std::memory_order_relaxed), b[n].load(std::memory_order_relaxed));
    }
    done += run;
    i = 0;
  }
}

}  // namespace

void copy_trace(const RingTrace& trace, int32_t start, int32_t count, float* out) {
  if (!trace.math) {
    copy_runs(trace, start, count, out, [](float a, float) { return a; });
    return;
  }
  switch (*trace.math) {
    case MathFunction::c1_plus_c2:
      copy_runs(trace, start, count, out, [](float a, float b) { return a + b; });
      break;
    case MathFunction::c1_minus_c2:
      copy_runs(trace, start, count, out, [](float a, float b) { return a - b; });
      break;
    case MathFunction::c2_minus_c1:
      copy_runs(trace, start, count, out, [](float a, float b) { return b - a; });
      break;
    default:  // the negations
      copy_runs(trace, start, count, out,
                [f = *trace.math](float a, float b) { return math_sample(f, a, b); });
      break;
  }
}

namespace {

// Four float lanes (SSE on x86-64, NEON on ARM, plain code elsewhere).
typedef float Lanes __attribute__((vector_size(16)));

Lanes load_lanes(const float* p) {
  Lanes v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

double lane_sum(Lanes v) { return static_cast<double>(v[0]) + v[1] + v[2] + v[3]; }

}  // namespace

namespace {

// Running sums of a window that arrives in pieces.
struct LevelSums {
  double sum = 0;
  double squares = 0;
  float low = 0;
  float high = 0;
  int64_t count = 0;

  void add(const float* samples, int32_t n);
  Levels levels() const {
    return Levels{low, high, sum / static_cast<double>(count),
                  std::sqrt(squares / static_cast<double>(count))};
  }
};

void LevelSums::add(const float* samples, int32_t n) {
  if (n <= 0) return;
  if (count == 0) low = high = samples[0];
  count += n;
  // Two sets of four lanes, each lane summing 16 samples in float before the
  // block's sums go into doubles: two sets so that the additions do not wait
  // on one another, and the long sums keep double precision.
  constexpr int32_t kBlock = 128;
  Lanes lo = Lanes{} + low, hi = Lanes{} + high, lo2 = lo, hi2 = hi;
  int32_t i = 0;
  for (; i + kBlock <= n; i += kBlock) {
    Lanes s{}, q{}, s2{}, q2{};
    for (int32_t k = 0; k < kBlock; k += 8) {
      const Lanes v = load_lanes(samples + i + k);
      const Lanes w = load_lanes(samples + i + k + 4);
      s += v;
      s2 += w;
      q += v * v;
      q2 += w * w;
      lo = v < lo ? v : lo;
      lo2 = w < lo2 ? w : lo2;
      hi = v > hi ? v : hi;
      hi2 = w > hi2 ? w : hi2;
    }
    sum += lane_sum(s + s2);
    squares += lane_sum(q + q2);
  }
  lo = lo2 < lo ? lo2 : lo;
  hi = hi2 > hi ? hi2 : hi;
  low = std::min(std::min(lo[0], lo[1]), std::min(lo[2], lo[3]));
  high = std::max(std::max(hi[0], hi[1]), std::max(hi[2], hi[3]));
  for (; i < n; ++i) {
    const double v = samples[i];
    sum += v;
    squares += v * v;
    low = std::min(low, samples[i]);
    high = std::max(high, samples[i]);
  }
}

}  // namespace

std::optional<Levels> levels_of(const float* samples, int32_t count) {
  if (count <= 0) return std::nullopt;
  LevelSums sums;
  sums.add(samples, count);
  return sums.levels();
}

namespace {

// One pass over the rings in pieces small enough to stay in the cache
// between the loads, the math and the sums. Trace t is wanted when on[t];
// its samples go to out[t] when that is not null and to a piece of scratch
// otherwise, and their sums into sums[t] when sums is not null.
void pass_over_traces(const RingCell* c1, const RingCell* c2, MathFunction function, int32_t start,
                      int32_t count, const bool on[3], float* const out[3], LevelSums* sums) {
  constexpr int32_t kPiece = 2048;
  float scratch[3][kPiece];
  const bool math = on[2];
  for (int32_t done = 0; done < count; done += kPiece) {
    const int32_t n = std::min(kPiece, count - done);
    const int32_t at = add17bit(start, done);
    float* piece[3];
    for (int t = 0; t < 3; ++t) piece[t] = out[t] ? out[t] + done : scratch[t];
    float* a = piece[0];
    float* b = piece[1];
    if (on[0] || math) copy_trace(RingTrace{c1, nullptr, std::nullopt}, at, n, a);
    if (on[1] || math) copy_trace(RingTrace{c2, nullptr, std::nullopt}, at, n, b);
    if (math) {
      float* f = piece[2];
      switch (function) {
        case MathFunction::c1_plus_c2:
          for (int32_t i = 0; i < n; ++i) f[i] = a[i] + b[i];
          break;
        case MathFunction::c1_minus_c2:
          for (int32_t i = 0; i < n; ++i) f[i] = a[i] - b[i];
          break;
        case MathFunction::c2_minus_c1:
          for (int32_t i = 0; i < n; ++i) f[i] = b[i] - a[i];
          break;
        default:
          for (int32_t i = 0; i < n; ++i) f[i] = math_sample(function, a[i], b[i]);
          break;
      }
    }
    if (sums)
      for (int t = 0; t < 3; ++t)
        if (on[t]) sums[t].add(piece[t], n);
  }
}

}  // namespace

void copy_traces(const RingCell* c1, const RingCell* c2, MathFunction function, int32_t start, int32_t count,
                 float* const out[3], std::optional<Levels>* levels) {
  const bool on[3] = {out[0] != nullptr, out[1] != nullptr, out[2] != nullptr};
  LevelSums sums[3];
  pass_over_traces(c1, c2, function, start, count, on, out, levels ? sums : nullptr);
  if (levels)
    for (int t = 0; t < 3; ++t)
      levels[t] = on[t] && count > 0 ? std::optional<Levels>(sums[t].levels()) : std::nullopt;
}

void trace_levels(const RingCell* c1, const RingCell* c2, MathFunction function, int32_t start, int32_t count,
                  const bool on[3], std::optional<Levels>* levels) {
  float* const none[3] = {nullptr, nullptr, nullptr};
  LevelSums sums[3];
  pass_over_traces(c1, c2, function, start, count, on, none, sums);
  for (int t = 0; t < 3; ++t)
    levels[t] = on[t] && count > 0 ? std::optional<Levels>(sums[t].levels()) : std::nullopt;
}

namespace {

// The measurement reads its window out of the rings a piece at a time, into
// a few kilobytes of stack: a copy of the whole window (up to 114688
// samples, several times as a window grows) cost most of a measuring
// tick's time and the largest share of its memory.
constexpr int32_t kMeasurePiece = 1024;

// The levels of `count` samples of the trace from ring index `start` on.
std::optional<Levels> window_levels(const RingTrace& trace, int32_t start, int32_t count) {
  std::optional<Levels> levels[3];
  const bool on[3] = {!trace.math, false, trace.math.has_value()};
  trace_levels(trace.first, trace.second, trace.math.value_or(MathFunction::c1_plus_c2), start, count, on,
               levels);
  return trace.math ? levels[2] : levels[0];
}

// Rising crossings of the mean level of a window of samples, as sample
// offsets interpolated between the two samples either side.
//
// Schmitt-style: a rising crossing counts once the signal, having been below
// the lower threshold, climbs over the upper one; its time is that of its
// last upward pass through the mean itself.
std::vector<double> rising_crossings(const RingTrace& trace, int32_t start, int32_t n, const Levels& l) {
  std::vector<double> at;
  if (!(l.max > l.min)) return at;  // a constant has no crossings
  const float mean = static_cast<float>(l.mean);
  const float upper = static_cast<float>(l.mean + 0.2 * (l.max - l.mean));
  const float lower = static_cast<float>(l.mean - 0.2 * (l.mean - l.min));

  bool armed = false;
  int32_t pass = -1;  // the sample at which the signal last rose through the mean
  float before_pass = 0, at_pass = 0, previous = 0;
  float piece[kMeasurePiece];
  for (int32_t done = 0; done < n; done += kMeasurePiece) {
    const int32_t count = std::min(kMeasurePiece, n - done);
    copy_trace(trace, add17bit(start, done), count, piece);
    for (int32_t j = 0; j < count; ++j) {
      const int32_t i = done + j;
      const float v = piece[j];
      const bool rose = i > 0 && previous < mean && v >= mean;
      if (rose) {
        pass = i;
        before_pass = previous;
        at_pass = v;
      }
      previous = v;
      if (i == 0) continue;
      armed = armed || v < lower;
      if (!armed || !(v > upper)) continue;
      armed = false;
      // Between the samples either side of the pass, in proportion.
      const double a = before_pass, b = at_pass;
      at.push_back((pass - 1) + (mean - a) / (b - a));
    }
  }
  return at;
}

// How much of the signal from sample `from` on, over `length` samples, the
// signal one `period` later does not repeat, as a share of the signal's
// power about `mean` (0: it repeats exactly). The later signal is
// interpolated between its samples; where it lies within the range of the
// three samples around the earlier one it counts as the same, so an edge
// that falls between samples at one place and on a sample at the other (a
// square wave, whose sampled repeat is not exact) is no difference.
double repeat_mismatch(const RingTrace& trace, int32_t start, double period, int32_t from, int32_t length,
                       double mean) {
  const int32_t whole = static_cast<int32_t>(period);
  const double part = period - whole;
  double missed = 0, power = 0;
  // s[i - 1 .. i + 1] from `here`, s[i + whole .. i + whole + 1] from `later`.
  float here[kMeasurePiece + 2], later_piece[kMeasurePiece + 1];
  for (int32_t done = 0; done < length; done += kMeasurePiece) {
    const int32_t count = std::min(kMeasurePiece, length - done);
    const int32_t first = from + done;
    copy_trace(trace, add17bit(start, first - 1), count + 2, here);
    copy_trace(trace, add17bit(start, first + whole), count + 1, later_piece);
    for (int32_t j = 0; j < count; ++j) {
      const double later = later_piece[j] + part * (later_piece[j + 1] - later_piece[j]);
      const double low = std::min({here[j], here[j + 1], here[j + 2]});
      const double high = std::max({here[j], here[j + 1], here[j + 2]});
      const double off = later > high ? later - high : later < low ? low - later : 0;
      missed += off * off;
      power += (here[j + 1] - mean) * (here[j + 1] - mean);
    }
  }
  return power > 0 ? missed / power : 1;
}

// The signal's repeat period in a window, found from its crossings.
struct Repeat {
  double period = 0;  // in samples
  int crossings = 0;  // rising crossings per period
  int periods = 0;    // whole periods between the first and the last crossing used
};

// The shortest run of `crossings` consecutive crossing intervals, 1 to
// kMaxCrossingsPerRepeat, over which the signal repeats: every run of that
// many intervals lasts the same (within a quarter of one interval), and the
// signal one such period later matches the signal (repeat_mismatch at most
// kRepeatMismatch) over at least one period. Several crossings a period (two
// tones, a wave with a strong harmonic, a carrier whose envelope varies)
// then give the period, not a fraction of it. None when no run repeats.
constexpr int kMaxCrossingsPerRepeat = 16;
constexpr double kRepeatMismatch = 0.01;
constexpr int32_t kRepeatCompared = 8192;  // samples compared, at least one period

std::optional<Repeat> repeat_of(const RingTrace& trace, int32_t start, int32_t n,
                                const std::vector<double>& x, double mean) {
  const int count = static_cast<int>(x.size());
  for (int m = 1; m <= kMaxCrossingsPerRepeat && 2 * m < count; ++m) {
    const int periods = (count - 1) / m;
    const double period = (x[periods * m] - x[0]) / periods;
    if (!(period > 1)) continue;
    const double allowed = 0.25 * period / m;
    bool even = true;
    for (int i = 0; even && i + m < count; ++i) even = std::fabs(x[i + m] - x[i] - period) <= allowed;
    if (!even) continue;
    const int32_t from = static_cast<int32_t>(std::ceil(x[0])) + 1;
    const int32_t room = n - 2 - from - static_cast<int32_t>(period);
    const int32_t length = std::min(room, std::max(static_cast<int32_t>(period), kRepeatCompared));
    if (length < period / 2) continue;
    if (repeat_mismatch(trace, start, period, from, length, mean) > kRepeatMismatch) continue;
    return Repeat{period, m, periods};
  }
  return std::nullopt;
}

}  // namespace

std::optional<double> crossing_frequency(const RingTrace& trace, int32_t end, double rate,
                                         int32_t max_window) {
  if (!(rate > 0)) return std::nullopt;
  max_window = std::clamp(max_window, int32_t{2}, kFrequencyMaxWindow);
  // Enough crossings to try every run length, twice over.
  constexpr int kEnoughCrossings = 2 * kMaxCrossingsPerRepeat + 1;
  int32_t window = std::min(kFrequencyMinWindow, max_window);
  std::optional<Repeat> repeat;
  for (;;) {
    const int32_t start = sub17bit(end, window);
    const std::optional<Levels> l = window_levels(trace, start, window);
    const std::vector<double> x = rising_crossings(trace, start, window, *l);
    repeat = repeat_of(trace, start, window, x, l->mean);
    const int count = static_cast<int>(x.size());
    // A longer window could still find a period of more crossings, or more
    // periods to measure it over.
    const bool enough = count >= kEnoughCrossings && (!repeat || repeat->periods >= kFrequencyPeriods);
    if (enough || window >= max_window) break;
    // Straight to the window that the crossings seen so far say is enough,
    // with a tenth to spare; without two crossings, twice the window.
    const double wanted_crossings =
        std::max<double>(kEnoughCrossings, repeat ? kFrequencyPeriods * repeat->crossings + 1 : 0);
    const double wanted = count >= 2 ? 1.1 * window * wanted_crossings / (count - 1) : 2.0 * window;
    window = static_cast<int32_t>(std::min<double>(max_window, std::max(wanted, window + 1.0)));
  }
  if (!repeat) return std::nullopt;
  return rate / repeat->period;
}

namespace {

// Decimal exponent of |v| once rounded to `digits` significant digits
// (999.96 with three digits is 1.00e3: exponent 3).
int rounded_exponent(double v, int digits) {
  char buf[64];
  const auto r =
      std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, digits - 1);
  const char* e = std::find(buf, r.ptr, 'e');
  if (e == r.ptr) return 0;
  // from_chars takes no '+'; the text is not terminated.
  const char* from = e + 1 < r.ptr && e[1] == '+' ? e + 2 : e + 1;
  int exponent = 0;
  std::from_chars(from, r.ptr, exponent);
  return exponent;
}

std::string fixed(double v, int decimals, const std::string& decimal_point) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  std::string text(buf, r.ptr);
  // "-0.00": a value that rounds to zero has no sign.
  if (text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  const size_t dot = text.find('.');
  if (dot != std::string::npos) text.replace(dot, 1, decimal_point);
  return text;
}

}  // namespace

std::string format_frequency(std::optional<double> hz, const std::string& decimal_point) {
  if (!hz || !std::isfinite(*hz)) return kNoValue;
  const int e = *hz == 0 ? 0 : rounded_exponent(*hz, 4);
  if (e >= 3) return fixed(*hz / 1000, std::max(0, 6 - e), decimal_point) + " kHz";
  return fixed(*hz, std::clamp(3 - e, 0, 3), decimal_point) + " Hz";
}

std::string format_volts(std::optional<double> volts, const std::string& decimal_point) {
  if (!volts || !std::isfinite(*volts)) return kNoValue;
  const int e = *volts == 0 ? -9 : rounded_exponent(*volts, 3);
  if (e >= 0) return fixed(*volts, std::max(0, 2 - e), decimal_point) + " V";
  return fixed(*volts * 1000, std::clamp(2 - (e + 3), 0, 2), decimal_point) + " mV";
}

std::vector<std::string> widest_value_texts(bool frequency, const std::string& decimal_point, char digit) {
  // Every shape the formats give: four significant digits in Hz or kHz with
  // the point anywhere, three in V or mV with a sign, and the no-value dash.
  static const char* const kFrequencies[] = {"8.888 Hz",  "88.88 Hz",  "888.8 Hz", "8.888 kHz",
                                             "88.88 kHz", "888.8 kHz", "8888 kHz"};
  static const char* const kVolts[] = {"-8.88 V", "-88.8 V",  "-888 V",   "-8888 V",
                                       "-888 mV", "-88.8 mV", "-8.88 mV", "-0.88 mV"};
  std::vector<std::string> texts{kNoValue};
  const auto add = [&](const char* shape) {
    std::string text;
    for (const char* c = shape; *c; ++c) {
      if (*c == '8')
        text += digit;
      else if (*c == '.')
        text += decimal_point;
      else
        text += *c;
    }
    texts.push_back(text);
  };
  if (frequency)
    for (const char* shape : kFrequencies) add(shape);
  else
    for (const char* shape : kVolts) add(shape);
  return texts;
}

std::string format_seconds(std::optional<double> seconds, const std::string& decimal_point) {
  if (!seconds || !std::isfinite(*seconds)) return kNoValue;
  if (*seconds == 0) return "0 s";
  const int e = rounded_exponent(*seconds, 3);
  if (e >= 0) return fixed(*seconds, std::max(0, 2 - e), decimal_point) + " s";
  if (e >= -3) return fixed(*seconds * 1e3, std::clamp(2 - (e + 3), 0, 2), decimal_point) + " ms";
  return fixed(*seconds * 1e6, std::clamp(2 - (e + 6), 0, 2), decimal_point) + " \xC2\xB5s";
}

void ReadoutClock::started(int64_t now) { last_trigger_ = now; }

bool ReadoutClock::triggered(int64_t now) {
  last_trigger_ = now;
  if (measured_ && now - last_measure_ < kUpdateInterval) return false;
  measured_ = true;
  last_measure_ = now;
  return true;
}

bool ReadoutClock::waiting(int64_t now) const { return now - last_trigger_ >= kTriggerPatience; }
