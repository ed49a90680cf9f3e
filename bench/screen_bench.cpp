// The screen's pure work at larger sizes, without GTK: painting a background
// picture (done once a size or a background choice changes, never per tick)
// and mapping one trace or one spectrum onto the trace area of each size.
// The size is the trace area's side in pixels (300 at start-up).
//   build/bin/screen_bench
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "signal/background_picture.h"
#include "signal/frequency_analysis.h"
#include "signal/geometry.h"
#include "signal/scale_tables.h"
#include "signal/trace_map.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

ScreenGeometry screen_of(const benchmark::State& state) {
  return screen_for_trace_size(static_cast<int>(state.range(0)));
}

void BM_BackgroundPicture(benchmark::State& state) {
  const ScreenGeometry g = screen_of(state);
  std::vector<uint8_t> rgb(static_cast<size_t>(g.width()) * 3 * g.height());
  for (auto _ : state) {
    fill_background_rgb(4, Scheme::yesil, rgb.data(), g.width() * 3, g);
    benchmark::DoNotOptimize(rgb.data());
  }
}
BENCHMARK(BM_BackgroundPicture)->Arg(300)->Arg(600)->Arg(900)->Arg(1000)->Unit(benchmark::kMillisecond);

// One trace of 1ms/Div at 192000/s (N = 1920): expanded on 300 to 1000
// columns, every sample drawn on 2000.
void BM_TraceMapping(benchmark::State& state) {
  const ScreenGeometry g = screen_of(state);
  std::unique_ptr<RingCell[]> ring(new RingCell[kRingSize]);
  for (int32_t i = 0; i < kRingSize; ++i)
    ring_set(ring.get(), i, static_cast<float>(0.5 * std::sin(2 * kPi * i / 192.0)));
  const TimeBase t = time_base_on_columns(1920, g.trace_columns());
  const RowScale scale{3.0f, 30.0f, 0};
  const auto sample = [&](int32_t i) { return ring_get(ring.get(), i); };
  TracePath path;
  for (auto _ : state) {
    if (t.samples <= g.trace_columns())
      map_shrink(sample, t.samples, t.pixels_per_sample, scale, 1000, &path, g);
    else
      map_expand(sample, t.samples_per_pixel, scale, 1000, &path, g);
    benchmark::DoNotOptimize(path.points);
  }
}
BENCHMARK(BM_TraceMapping)->Arg(300)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);

// A spectrum of 8192 points on the log axis.
void BM_SpectrumMapping(benchmark::State& state) {
  const ScreenGeometry g = screen_of(state);
  std::vector<float> power(4097);
  for (size_t i = 0; i < power.size(); ++i) power[i] = static_cast<float>(1e-6 * (1 + i % 7));
  TracePath path;
  for (auto _ : state) {
    map_spectrum(power.data(), 4097, 48000.0 / 8192, log_axis(48000), 20, &path, g);
    benchmark::DoNotOptimize(path.points);
  }
}
BENCHMARK(BM_SpectrumMapping)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
