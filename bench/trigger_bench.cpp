// The trigger search alone, without GTK: the level search over its whole
// span (a level the signal never reaches, the most work it can do) and on a
// sine that triggers, at every time base at 192000 samples per second, beside
// the zero-crossing search's worst case.
//   build/bin/trigger_bench
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "signal/scale_tables.h"
#include "signal/trigger.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = 192000;
constexpr int32_t kWriteIndex = 100000;

// A ring of a 1 kHz sine of amplitude 0.5.
std::unique_ptr<RingCell[]> sine_ring() {
  std::unique_ptr<RingCell[]> ring(new RingCell[kRingSize]);
  for (int32_t i = 0; i < kRingSize; ++i)
    ring_set(ring.get(), i, static_cast<float>(0.5 * std::sin(2 * kPi * 1000 * i / kRate)));
  return ring;
}

int32_t samples_on_screen(int time_base) {
  TimeBase tb{};
  compute_time_base(kRate, time_base, &tb);
  return tb.samples;
}

void level_search(benchmark::State& state, float level) {
  const std::unique_ptr<RingCell[]> ring = sine_ring();
  const int32_t n = samples_on_screen(static_cast<int>(state.range(0)));
  TriggerSearch search;
  search.mode = TriggerMode::normal;
  search.level = level;
  search.hysteresis = trigger_hysteresis(1, 3);
  for (auto _ : state) benchmark::DoNotOptimize(search_trigger(ring.get(), kWriteIndex, n, search));
  state.counters["N"] = n;
  state.counters["span"] = level_search_span(n, 0);
}

// 0.6 is above the sine: every sample of the span is read.
void BM_LevelSearchNoTrigger(benchmark::State& state) { level_search(state, 0.6f); }
BENCHMARK(BM_LevelSearchNoTrigger)->DenseRange(0, 12)->Unit(benchmark::kMicrosecond);

void BM_LevelSearchSine(benchmark::State& state) { level_search(state, 0.0f); }
BENCHMARK(BM_LevelSearchSine)->Arg(0)->Arg(7)->Arg(12)->Unit(benchmark::kMicrosecond);

// All zero: every candidate lies in the band and fails only the slope.
void BM_ZeroCrossingNoTrigger(benchmark::State& state) {
  std::unique_ptr<RingCell[]> ring(new RingCell[kRingSize]);
  for (int32_t i = 0; i < kRingSize; ++i) ring_set(ring.get(), i, 0.0f);
  const int32_t n = samples_on_screen(static_cast<int>(state.range(0)));
  TriggerSearch search;
  search.slope_distance = trigger_slope_distance(n / 300.0f);
  for (auto _ : state) benchmark::DoNotOptimize(search_trigger(ring.get(), kWriteIndex, n, search));
}
BENCHMARK(BM_ZeroCrossingNoTrigger)->Arg(0)->Arg(7)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
