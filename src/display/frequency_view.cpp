/*
 * Turns the newest samples of each trace that is on into an averaged power spectrum and draws it.
 * On each call take copies the samples, transforms and scales them, adds them to the trace's
 * running average and describes the result in a Picture; paint later draws from that Picture. The
 * averages live at file level and carry over between calls, until a trace is switched off, a
 * setting they depend on changes, or restart_spectrum is called.
 */
#include "display/frequency_view.h"

#include <vector>

#include "core/channel_table.h"
#include "core/state.h"
#include "display/frame.h"
#include "display/plot.h"
#include "display/readout.h"
#include "signal/measure.h"

namespace {

// What a trace's average was taken with; any change starts it over.
struct AverageKey {
  int points = 0;
  SpectrumWindow window = SpectrumWindow::kHann;
  int averaging = 0;
  double rate = 0;
  float reference = 0;
  MathFunction math_function = MathFunction::c1_plus_c2;  // of the math trace; C1 and C2 keep the first
  // Exact comparison suits the floating-point fields because they are copied settings, not
  // computed results. A new setting that affects the power must be added here too, or old and new
  // spectra would be averaged together.
  bool operator==(const AverageKey& o) const {
    return points == o.points && window == o.window && averaging == o.averaging && rate == o.rate &&
           reference == o.reference && math_function == o.math_function;
  }
};

SpectrumTransform transform;
PowerAverage average[kTraceCount];
AverageKey average_key[kTraceCount];
bool was_on[kTraceCount] = {false, false, false};
// Sample buffers are per trace because one copy fills them all together; a single power buffer is
// enough because the traces are transformed one after another.
std::vector<float> samples[kTraceCount];
std::vector<float> power;

}  // namespace

// Clearing was_on is what makes the next take reset each average; the averages themselves are left
// untouched until then.
void restart_spectrum() {
  for (int t = 0; t < kTraceCount; ++t) {
    was_on[t] = false;
    average_key[t] = AverageKey{};
  }
}

namespace {

class SpectrumView final : public ScreenView {
 public:
  std::optional<Picture> take(const ScopeSettings& s, const RingPosition& at, bool) override;
  void paint(const Picture& p) override;
};

std::optional<Picture> SpectrumView::take(const ScopeSettings& s, const RingPosition& at, bool) {
  const SpectrumSettings& settings = s.spectrum;
  const int n = settings.points;
  // Both the zero-frequency bin and the one at half the sample rate count: 1024 points give 513
  // bins.
  const int bins = n / 2 + 1;
  const MathFunction math_function = s.math_function;
  const double rate = s.rate;

  // The newest n samples of every trace that is on, in one pass over the
  // rings.
  float* out[kTraceCount] = {nullptr, nullptr, nullptr};
  for (int t = 0; t < kTraceCount; ++t) {
    if (!s.on[t]) continue;
    samples[t].resize(n);
    out[t] = samples[t].data();
  }
  copy_traces(pfInput1, pfInput2, math_function, sub17bit(at.write_index, n), n, out, nullptr);

  power.resize(bins);
  // Power grows with the square of the amplitude, so a reference of 2 V scales each bin by 4.
  const double volts_squared = s.reference_volts * s.reference_volts;
  Picture p;
  SpectrumPicture& spectrum = p.spectrum;
  for (int t = 0; t < kTraceCount; ++t) {
    spectrum.on[t] = s.on[t];
    if (!s.on[t]) {
      // Forgetting the trace here makes it start a fresh average when it is switched on again.
      was_on[t] = false;
      continue;
    }
    // Only the math trace's key carries the real math function, so choosing another one does not
    // restart the averages of C1 and C2.
    const AverageKey key{n,
                         settings.window,
                         settings.averaging,
                         rate,
                         static_cast<float>(s.reference_volts),
                         t == kTraceMath ? math_function : MathFunction::c1_plus_c2};
    // The reset has to come before add, since a new point count also changes the number of bins.
    if (!was_on[t] || !(key == average_key[t])) {
      average[t].reset(settings.averaging, bins);
      average_key[t] = key;
      was_on[t] = true;
    }
    transform.power(samples[t].data(), n, settings.window, power.data());
    for (float& v : power) v = static_cast<float>(v * volts_squared);
    average[t].add(power.data());

    spectrum.power[t] = average[t].mean();
    spectrum.averaged[t] = average[t].held();
    // The peak is sought in the average, not in the newest spectrum, so it matches the curve
    // drawn.
    spectrum.peak[t] = find_peak(average[t].mean(), n, rate, settings.window);
  }
  spectrum.valid = true;
  spectrum.rate = rate;
  // paint reads these copies, so a control changed after the take cannot mismatch the bins and the
  // axis.
  spectrum.settings = settings;
  spectrum.reference_volts = s.reference_volts;
  spectrum.math_function = math_function;

  p.valid = true;
  p.view = View::Spectrum;
  p.state = TriggerState::free_running;
  p.settings = s;
  p.rate = rate;
  for (int t = 0; t < kTraceCount; ++t) p.on[t] = s.on[t];
  p.math_function = math_function;
  p.start = sub17bit(at.write_index, n);
  p.count = n;
  p.write_index = at.write_index;
  p.frames = at.frames;
  p.clears = rings_cleared;
  // Must follow the window and rate fields above, because input_trust reads start, count and rate
  // from the picture.
  p.trust = input_trust(p, at);
  // Its rows are bins, not samples: a gap has no row to name.
  p.trust.gaps.clear();
  return p;
}

void SpectrumView::paint(const Picture& p) {
  const SpectrumPicture& spectrum = p.spectrum;
  const SpectrumSettings& settings = spectrum.settings;
  const int bins = settings.points / 2 + 1;
  const FrequencyAxis axis = spectrum_axis(settings, spectrum.rate);
  for (int t = 0; t < kTraceCount; ++t) {
    if (!spectrum.power[t]) continue;
    static TracePath path;
    // Neighbouring bins lie rate / points apart: 48000 / 1024 is 46.875 Hz.
    map_spectrum(spectrum.power[t], bins, spectrum.rate / settings.points, axis, settings.top_dbv, &path,
                 p.settings.screen);
    // Points and lines are independent choices, so a trace may get both, one or neither from the
    // same path.
    if (p.settings.points[t]) draw_trace(path, *kChannels[t].gc, 0);
    if (p.settings.lines[t]) draw_trace(path, *kChannels[t].gc, 1);
  }
}

}  // namespace

ScreenView& spectrum_view() {
  static SpectrumView view;
  return view;
}

// GTK main thread.
void on_spectrum_setting_changed(GtkComboBox*, gpointer) {
  readout_measure_next();  // the read-out follows a new setting at once
  // Comes last because it may redraw at once while capture is stopped, and that redraw should
  // already find the request for a new measurement.
  screen_needs_redrawing();
}
