// The read-out's frequency measurement over the rings, as a tick that
// measures runs it: a slow tone at 192000/s, whose window grows to the
// largest, and a 1 kHz tone, whose window stays small.
//   build/bin/measure_bench
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "signal/measure.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = 192000;

std::unique_ptr<RingCell[]> tone(double hz) {
  std::unique_ptr<RingCell[]> ring(new RingCell[kRingSize]);
  for (int32_t i = 0; i < kRingSize; ++i) ring_set(ring.get(), i, 0.5f * std::sin(2 * kPi * hz * i / kRate));
  return ring;
}

void BM_CrossingFrequency(benchmark::State& state) {
  const auto ring = tone(static_cast<double>(state.range(0)));
  const RingTrace trace{ring.get(), nullptr, std::nullopt};
  for (auto _ : state) benchmark::DoNotOptimize(crossing_frequency(trace, 100000, kRate));
}
BENCHMARK(BM_CrossingFrequency)->Arg(20)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
