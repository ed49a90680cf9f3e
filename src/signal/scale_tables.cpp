#include "signal/scale_tables.h"

#include <cmath>

#include "signal/geometry.h"

namespace {

// "50 ms/Div" .. "50us/Div", ten divisions each.
constexpr double kSpanMs[kTimeBaseEntries] = {500, 400, 300, 200, 100, 50, 20, 10, 5, 3, 2, 1, 0.5};
// "20 V/Div" .. "1 V/Div", then "500 mV/Div" .. "10 mV/Div" for line-level
// signals: 30 pixels per division divided by the volts.
constexpr float kPixelsPerVolt[kVoltsEntries] = {1.5f,   3.0f,   6.0f,   15.0f,   30.0f,  60.0f,
                                                 150.0f, 300.0f, 600.0f, 1500.0f, 3000.0f};

}  // namespace

bool time_base_span_ms(int index, double* span_ms) {
  if (index < 0 || index >= kTimeBaseEntries) return false;
  *span_ms = kSpanMs[index];
  return true;
}

bool compute_time_base(double sample_rate, int index, TimeBase* out) {
  double span_ms;
  if (!time_base_span_ms(index, &span_ms)) return false;
  *out =
      time_base_on_columns(static_cast<int32_t>(std::trunc(sample_rate * span_ms / 1000.0)), kTraceColumns);
  return true;
}

TimeBase time_base_on_columns(int32_t n, int columns) {
  TimeBase t;
  t.samples = n;
  // columns / 0 has no finite value; nothing draws before the first Start
  // sets a rate, so 0 stands in for it meanwhile.
  t.pixels_per_sample = n != 0 ? static_cast<float>(static_cast<double>(columns) / n) : 0.0f;
  t.samples_per_pixel = static_cast<float>(n / static_cast<double>(columns));
  return t;
}

bool volts_scale(int index, float* pixels_per_volt) {
  if (index < 0 || index >= kVoltsEntries) return false;
  *pixels_per_volt = kPixelsPerVolt[index];
  return true;
}
