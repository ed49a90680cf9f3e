#include "display/frequency_view.h"

#include <vector>

#include "core/channel_table.h"
#include "core/state.h"
#include "display/plot.h"
#include "display/readout.h"
#include "display/refresh.h"
#include "display/widgets.h"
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
  bool operator==(const AverageKey& o) const {
    return points == o.points && window == o.window && averaging == o.averaging && rate == o.rate &&
           reference == o.reference && math_function == o.math_function;
  }
};

SpectrumTransform transform;
PowerAverage average[kTraceCount];
AverageKey average_key[kTraceCount];
bool was_on[kTraceCount] = {false, false, false};
SpectrumPicture picture;
std::vector<float> samples[kTraceCount];
std::vector<float> power;
int64_t last_readout_us = 0;
bool readout_shown = false;

int active_index(const char* combo, int count, int fallback) {
  GtkWidget* w = main_widget(combo);
  const int i = w ? gtk_combo_box_get_active(GTK_COMBO_BOX(w)) : -1;
  return i >= 0 && i < count ? i : fallback;
}

template <class T, size_t N>
constexpr int count_of(const T (&)[N]) {
  return static_cast<int>(N);
}

}  // namespace

SpectrumSettings spectrum_settings() {
  SpectrumSettings s;
  s.points = kSpectrumPointChoices[active_index("CBSpectrumPoints", count_of(kSpectrumPointChoices), 3)];
  s.window = static_cast<SpectrumWindow>(active_index("CBSpectrumWindow", 4, 1));
  // Entry 0 is the logarithmic axis, then the linear spans.
  const int axis = active_index("CBSpectrumAxis", count_of(kSpectrumSpanChoices) + 1, 0);
  s.logarithmic = axis == 0;
  s.span_hz = axis == 0 ? 0 : kSpectrumSpanChoices[axis - 1];
  s.averaging =
      kSpectrumAveragingChoices[active_index("CBSpectrumAveraging", count_of(kSpectrumAveragingChoices), 0)];
  s.top_dbv = kSpectrumTopChoices[active_index("CBSpectrumTop", count_of(kSpectrumTopChoices), 0)];
  return s;
}

const SpectrumPicture& last_spectrum() { return picture; }

void restart_spectrum() {
  for (int t = 0; t < kTraceCount; ++t) {
    was_on[t] = false;
    average_key[t] = AverageKey{};
  }
  readout_shown = false;
}

void refresh_spectrum(int32_t write_index) {
  const SpectrumSettings settings = spectrum_settings();
  const int n = settings.points;
  const int bins = n / 2 + 1;
  const MathFunction math_function = GetFuncNo();
  const double rate = dSampleRate;

  // The newest n samples of every trace that is on, in one pass over the
  // rings.
  bool on[kTraceCount];
  float* out[kTraceCount] = {nullptr, nullptr, nullptr};
  for (int t = 0; t < kTraceCount; ++t) {
    on[t] = toggle_active(kChannels[t].on_toggle);
    if (!on[t]) continue;
    samples[t].resize(n);
    out[t] = samples[t].data();
  }
  copy_traces(pfInput1, pfInput2, math_function, sub17bit(write_index, n), n, out, nullptr);

  gdk_draw_drawable(Ipixmap, gck1, APaktif, 0, 0, 0, 0, kScreenWidth, kScreenHeight);
  power.resize(bins);
  const double volts_squared = static_cast<double>(ksayiV) * ksayiV;
  const FrequencyAxis axis = spectrum_axis(settings, rate);
  for (int t = 0; t < kTraceCount; ++t) {
    picture.on[t] = on[t];
    picture.power[t] = nullptr;
    picture.averaged[t] = 0;
    picture.peak[t].reset();
    if (!on[t]) {
      was_on[t] = false;
      continue;
    }
    const AverageKey key{n,    settings.window, settings.averaging,
                         rate, ksayiV,          t == kTraceMath ? math_function : MathFunction::c1_plus_c2};
    if (!was_on[t] || !(key == average_key[t])) {
      average[t].reset(settings.averaging, bins);
      average_key[t] = key;
      was_on[t] = true;
    }
    transform.power(samples[t].data(), n, settings.window, power.data());
    for (float& p : power) p = static_cast<float>(p * volts_squared);
    average[t].add(power.data());

    picture.power[t] = average[t].mean();
    picture.averaged[t] = average[t].held();
    picture.peak[t] = find_peak(average[t].mean(), n, rate, settings.window);

    TracePath path;
    map_spectrum(average[t].mean(), bins, rate / n, axis, settings.top_dbv, &path);
    if (toggle_active(kChannels[t].points_radio)) draw_trace(path, *kChannels[t].gc, 0);
    if (toggle_active(kChannels[t].lines_radio)) draw_trace(path, *kChannels[t].gc, 1);
  }
  picture.valid = true;
  picture.rate = rate;
  picture.settings = settings;
  picture.reference_volts = ksayiV;
  picture.math_function = math_function;

  if (GtkWidget* image1 = main_widget("image1")) gtk_widget_queue_draw(image1);

  // The read-out at most four times a second: new texts make GTK lay the
  // window out again.
  const int64_t now = g_get_monotonic_time();
  if (!readout_shown || now - last_readout_us >= ReadoutClock::kUpdateInterval) {
    readout_show_peaks(picture.on, picture.peak);
    last_readout_us = now;
    readout_shown = true;
  }
}

// GTK main thread.
void on_spectrum_setting_changed(GtkComboBox*, gpointer) {
  readout_shown = false;  // the read-out follows a new setting at once
  redraw_screen_if_stopped();
}
