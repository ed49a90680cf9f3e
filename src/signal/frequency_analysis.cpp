#include "signal/frequency_analysis.h"

#include <fftw3.h>

#include <algorithm>
#include <charconv>
#include <new>
#include <utility>

#include "signal/measure.h"

namespace {

// Sums of cosines: w[i] = sum over m of (-1)^m a[m] cos(2 pi m i / n).
struct CosineTerms {
  int count;
  double a[5];
};

// The flat top is the five-term window of ISO 18431-2 (scalloping under
// 0.01 dB); Blackman-Harris the four-term one with -92 dB side lobes.
CosineTerms terms(SpectrumWindow window) {
  switch (window) {
    case SpectrumWindow::kRectangular:
      return {1, {1.0}};
    case SpectrumWindow::kHann:
      return {2, {0.5, 0.5}};
    case SpectrumWindow::kFlatTop:
      return {5, {0.21557895, 0.41663158, 0.277263158, 0.083578947, 0.006947368}};
    case SpectrumWindow::kBlackmanHarris:
      return {4, {0.35875, 0.48829, 0.14128, 0.01168}};
  }
  return {1, {1.0}};
}

double sinc(double x) {
  if (x == 0) return 1;
  const double px = M_PI * x;
  return std::sin(px) / px;
}

int size_index(int n) {
  int index = 0;
  for (int size = kSpectrumMinPoints; size < n; size *= 2) ++index;
  return index;
}

}  // namespace

bool valid_spectrum_points(int n) {
  return n >= kSpectrumMinPoints && n <= kSpectrumMaxPoints && (n & (n - 1)) == 0;
}

const char* window_name(SpectrumWindow window) {
  switch (window) {
    case SpectrumWindow::kRectangular:
      return "Rectangular";
    case SpectrumWindow::kHann:
      return "Hann";
    case SpectrumWindow::kFlatTop:
      return "Flat top";
    case SpectrumWindow::kBlackmanHarris:
      return "Blackman-Harris";
  }
  return "";
}

std::vector<float> window_samples(SpectrumWindow window, int n) {
  const CosineTerms t = terms(window);
  std::vector<float> w(n > 0 ? n : 0);
  for (int i = 0; i < n; ++i) {
    double v = 0;
    for (int m = 0; m < t.count; ++m)
      v += (m % 2 ? -t.a[m] : t.a[m]) * std::cos(2 * M_PI * m * static_cast<double>(i) / n);
    w[i] = static_cast<float>(v);
  }
  return w;
}

double coherent_gain(SpectrumWindow window, int n) {
  const std::vector<float> w = window_samples(window, n);
  double sum = 0;
  for (float v : w) sum += v;
  return n > 0 ? sum / n : 0;
}

// For a periodic sum of cosines the mean of w is a0 and the mean of w² is
// a0² + (a1² + a2² + ...) / 2, exactly.
double noise_bandwidth(SpectrumWindow window) {
  const CosineTerms t = terms(window);
  double squares = t.a[0] * t.a[0];
  for (int m = 1; m < t.count; ++m) squares += t.a[m] * t.a[m] / 2;
  return squares / (t.a[0] * t.a[0]);
}

int main_lobe_bins(SpectrumWindow window) { return terms(window).count; }

// The transform of a sum of cosines is the same sum of shifted transforms of
// the rectangle; for the sizes used here the rectangle's is sinc to within a
// part in a million.
double window_response(SpectrumWindow window, double offset) {
  const CosineTerms t = terms(window);
  double v = t.a[0] * sinc(offset);
  for (int m = 1; m < t.count; ++m) v += t.a[m] / 2 * (sinc(offset - m) + sinc(offset + m));
  return std::fabs(v) / t.a[0];
}

struct SpectrumTransform::Plan {
  int n = 0;
  float* in = nullptr;
  fftwf_complex* out = nullptr;
  fftwf_plan plan = nullptr;
  SpectrumWindow window = SpectrumWindow::kHann;
  std::vector<float> weights;  // window samples
  double gain = 1;             // their mean

  ~Plan() {
    if (plan) fftwf_destroy_plan(plan);
    fftwf_free(in);
    fftwf_free(out);
  }
};

SpectrumTransform::SpectrumTransform() = default;
SpectrumTransform::~SpectrumTransform() = default;

SpectrumTransform::Plan& SpectrumTransform::plan_for(int n, SpectrumWindow window) {
  std::unique_ptr<Plan>& slot = plans_[size_index(n)];
  if (!slot) {
    slot = std::make_unique<Plan>();
    Plan& p = *slot;
    p.n = n;
    p.in = fftwf_alloc_real(n);
    p.out = fftwf_alloc_complex(n / 2 + 1);
    if (!p.in || !p.out) throw std::bad_alloc();
    p.plan = fftwf_plan_dft_r2c_1d(n, p.in, p.out, FFTW_ESTIMATE | FFTW_DESTROY_INPUT);
    p.weights.clear();
  }
  Plan& p = *slot;
  if (p.weights.empty() || p.window != window) {
    p.window = window;
    p.weights = window_samples(window, n);
    double sum = 0;
    for (float v : p.weights) sum += v;
    p.gain = sum / n;
  }
  return p;
}

void SpectrumTransform::power(const float* volts, int n, SpectrumWindow window, float* power) {
  Plan& p = plan_for(n, window);
  for (int i = 0; i < n; ++i) p.in[i] = volts[i] * p.weights[i];
  fftwf_execute(p.plan);
  // |X|² of a sine of amplitude A on bin k is (A n gain / 2)²; its RMS
  // power A² / 2 is then 2 |X|² / (n gain)². 0 Hz and n/2 have no mirror
  // image to share their power with.
  const double norm = 1.0 / (static_cast<double>(n) * p.gain * static_cast<double>(n) * p.gain);
  const int half = n / 2;
  for (int k = 0; k <= half; ++k) {
    const double re = p.out[k][0], im = p.out[k][1];
    const double scale = (k == 0 || k == half) ? norm : 2 * norm;
    power[k] = static_cast<float>((re * re + im * im) * scale);
  }
}

namespace {

// Bins on each side of a peak's main lobe that its noise floor is taken
// from: wide enough for a steady median, narrow enough to stay local.
constexpr int kFloorBins = 64;

// The higher of the medians of the kFloorBins bins on each side of `peak`'s
// main lobe (`lobe` bins each way) among bins 0..half; a side with fewer
// than a quarter of those bins left counts only when the other has fewer too.
float local_floor(const float* power, int half, int peak, int lobe) {
  static thread_local std::vector<float> side;
  const auto median = [&](int from, int to) {  // bins from..to-1, clamped
    from = std::max(from, 0);
    to = std::min(to, half + 1);
    side.assign(power + from, power + std::max(from, to));
    if (side.empty()) return std::pair<float, int>{0.0f, 0};
    const auto middle = side.begin() + side.size() / 2;
    std::nth_element(side.begin(), middle, side.end());
    return std::pair<float, int>{*middle, static_cast<int>(side.size())};
  };
  const auto below = median(peak - lobe - kFloorBins, peak - lobe);
  const auto above = median(peak + lobe + 1, peak + lobe + 1 + kFloorBins);
  const int enough = kFloorBins / 4;
  if (below.second >= enough && above.second >= enough) return std::max(below.first, above.first);
  if (below.second >= enough) return below.first;
  if (above.second >= enough) return above.first;
  return std::max(below.first, above.first);
}

}  // namespace

std::optional<SpectrumPeak> find_peak(const float* power, int n, double rate, SpectrumWindow window) {
  const int half = n / 2;
  const int first = main_lobe_bins(window);
  if (!(rate > 0) || half - 1 <= first) return std::nullopt;
  int best = -1;
  for (int k = first; k < half; ++k)
    if (power[k] >= power[k - 1] && power[k] > power[k + 1] && (best < 0 || power[k] > power[best])) best = k;
  if (best < 0 || !(power[best] > 0)) return std::nullopt;

  // Something stands out only well above the noise floor around it: the
  // median of the bins beside its main lobe, on each side, taken from the
  // higher side. A floor of the whole spectrum would not do: a capture
  // resampled from a lower rate leaves the upper bins empty, and the
  // highest bin of noise (or of the dither of silence) in the lower ones
  // would then stand far above it.
  if (!(power[best] > 100.0f * local_floor(power, half, best, first))) return std::nullopt;
  // Nor does the rounding of the transform itself: single precision leaves
  // about -145 dB of the highest bin spread over the others.
  const float highest = *std::max_element(power, power + half + 1);
  if (!(power[best] > 1e-12f * highest)) return std::nullopt;

  // The tone lies `delta` bins from the highest bin towards its higher
  // neighbour, where the window's response gives the two bins' ratio.
  const double centre = std::sqrt(static_cast<double>(power[best]));
  const double before = std::sqrt(static_cast<double>(power[best - 1]));
  const double after = std::sqrt(static_cast<double>(power[best + 1]));
  const int side = after >= before ? 1 : -1;
  const double ratio = (side > 0 ? after : before) / centre;
  auto neighbour_ratio = [window](double d) {
    return window_response(window, 1 - d) / window_response(window, d);
  };
  double lo = 0, hi = 0.5;
  if (ratio <= neighbour_ratio(0)) {
    hi = 0;
  } else {
    for (int i = 0; i < 40; ++i) {
      const double mid = (lo + hi) / 2;
      (neighbour_ratio(mid) < ratio ? lo : hi) = mid;
    }
  }
  const double delta = (lo + hi) / 2;
  const double response = window_response(window, delta);
  return SpectrumPeak{(best + side * delta) * rate / n, power_dbv(power[best] / (response * response))};
}

void PowerAverage::reset(int count, int bins) {
  count_ = count < 1 ? 1 : count;
  bins_ = bins < 0 ? 0 : bins;
  held_ = 0;
  next_ = 0;
  spectra_.assign(static_cast<size_t>(count_) * bins_, 0.0f);
  mean_.assign(bins_, 0.0f);
}

void PowerAverage::add(const float* power) {
  if (count_ == 1) {
    std::copy(power, power + bins_, mean_.begin());
    held_ = 1;
    return;
  }
  std::copy(power, power + bins_, spectra_.begin() + static_cast<size_t>(next_) * bins_);
  next_ = (next_ + 1) % count_;
  if (held_ < count_) ++held_;
  // Summed afresh each time, so no rounding builds up over hours.
  const float scale = 1.0f / static_cast<float>(held_);
  std::fill(mean_.begin(), mean_.end(), 0.0f);
  for (int s = 0; s < held_; ++s) {
    const float* spectrum = spectra_.data() + static_cast<size_t>(s) * bins_;
    for (int k = 0; k < bins_; ++k) mean_[k] += spectrum[k];
  }
  for (float& v : mean_) v *= scale;
}

FrequencyAxis log_axis(double rate) { return FrequencyAxis{true, kLogAxisLowHz, rate / 2}; }
FrequencyAxis linear_axis(double span_hz) { return FrequencyAxis{false, 0, span_hz}; }

double column_frequency(const FrequencyAxis& axis, double c, int columns) {
  const double t = c / (columns - 1);
  if (axis.logarithmic) return axis.low_hz * std::pow(axis.high_hz / axis.low_hz, t);
  return axis.low_hz + (axis.high_hz - axis.low_hz) * t;
}

int level_row(double dbv, double top_dbv, const ScreenGeometry& g) {
  const double rows = (top_dbv - dbv) * g.division / kDbPerDivision;
  if (!(rows < g.bottom())) return g.bottom();  // also NaN and silence
  if (rows < 0) return 0;
  return static_cast<int>(std::floor(rows + 0.5));
}

void map_spectrum(const float* power, int bins, double bin_hz, const FrequencyAxis& axis, double top_dbv,
                  TracePath* out, const ScreenGeometry& g) {
  out->count = 0;
  if (bins < 2 || !(bin_hz > 0)) return;
  const double last_hz = (bins - 1) * bin_hz;
  const int columns = g.trace_columns();
  for (int c = 0; c < columns; ++c) {
    const double centre = column_frequency(axis, c, columns);
    if (!(centre <= last_hz)) break;
    const double from = std::max(0.0, column_frequency(axis, c - 0.5, columns)) / bin_hz;
    const double to = std::min(column_frequency(axis, c + 0.5, columns) / bin_hz, static_cast<double>(bins));
    int first = static_cast<int>(std::ceil(from));
    const int end = static_cast<int>(std::ceil(to));  // bins first..end-1 lie in the column
    double level;
    if (first < end) {
      float highest = power[first];
      for (++first; first < end; ++first) highest = std::max(highest, power[first]);
      level = power_dbv(highest);
    } else {
      const double at = centre / bin_hz;
      const int below = std::min(static_cast<int>(at), bins - 2);
      const double t = at - below;
      const double a = power[below], b = power[below + 1];
      level = a > 0 && b > 0 ? (1 - t) * power_dbv(a) + t * power_dbv(b) : power_dbv((1 - t) * a + t * b);
    }
    out->points[out->count++] = TracePoint{g.trace_left() + c, level_row(level, top_dbv, g)};
  }
}

namespace {

std::string decibels(std::optional<double> db, const std::string& decimal_point, const char* unit) {
  if (!db || !std::isfinite(*db)) return kNoValue;
  double v = std::round(*db * 10) / 10;
  if (v == 0) v = 0;  // no "-0.0"
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 1);
  std::string text(buf, r.ptr);
  text.replace(text.find('.'), 1, decimal_point);
  return (v >= 0 ? "+" : "") + text + unit;
}

}  // namespace

std::string format_dbv(std::optional<double> dbv, const std::string& decimal_point) {
  return decibels(dbv, decimal_point, " dBV");
}

std::string format_db(std::optional<double> db, const std::string& decimal_point) {
  return decibels(db, decimal_point, " dB");
}

FrequencyAxis spectrum_axis(const SpectrumSettings& settings, double rate) {
  if (settings.logarithmic) return log_axis(rate);
  return linear_axis(settings.span_hz > 0 ? settings.span_hz : rate / 2);
}

std::string short_frequency(double hz) {
  const bool kilo = hz >= 1000;
  // Two decimals at most: 22050 Hz is "22.05 kHz".
  const double v = std::round((kilo ? hz / 1000 : hz) * 100) / 100;
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr) + (kilo ? " kHz" : " Hz");
}

std::string top_level_text(double top_dbv) {
  const long whole = std::lround(top_dbv);
  return (whole > 0 ? "+" : "") + std::to_string(whole) + " dBV";
}

std::string axis_text(const FrequencyAxis& axis) {
  if (axis.logarithmic) return "Log " + short_frequency(axis.low_hz) + "-" + short_frequency(axis.high_hz);
  return "0-" + short_frequency(axis.high_hz);
}

SpectrumCaption spectrum_caption(const SpectrumSettings& settings, double rate) {
  return SpectrumCaption{{"10 dB/Div", axis_text(spectrum_axis(settings, rate)), window_name(settings.window),
                          "N=" + std::to_string(settings.points)}};
}
