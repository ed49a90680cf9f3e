// What looking back adds to a tick, without GTK: the copy of a drawn
// picture's samples into a full history (the one cost a running capture
// pays while Look back is on), and the mapping of a zoomed or panned span of
// a stopped capture, from the rings and from a kept copy, at 192000/s.
//   build/bin/history_bench
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "signal/history.h"
#include "signal/scale_tables.h"
#include "signal/trace_map.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = 192000;

std::unique_ptr<RingCell[]> sine_ring(double hz) {
  std::unique_ptr<RingCell[]> ring(new RingCell[kRingSize]);
  for (int32_t i = 0; i < kRingSize; ++i)
    ring_set(ring.get(), i, static_cast<float>(0.5 * std::sin(2 * kPi * hz * i / kRate)));
  return ring;
}

TimeBase time_base(int index) {
  TimeBase tb{};
  compute_time_base(kRate, index, &tb);
  return tb;
}

struct Shown {
  int32_t first_sample;
};

// A history kept full, one picture of both channels per iteration: the
// oldest's memory is reused, as on every tick of a long run. Arg: time-base
// entry.
void BM_KeepPicture(benchmark::State& state) {
  const auto c1 = sine_ring(1000);
  const auto c2 = sine_ring(250);
  const int32_t n = time_base(static_cast<int>(state.range(0))).samples;
  const RingCell* rings[kHistoryChannels] = {c1.get(), c2.get()};
  PictureHistory<Shown> history;
  int32_t start = 0;
  for (int i = 0; i < kHistoryPictures; ++i) history.keep(Shown{start}, i, rings, start, n);
  for (auto _ : state) {
    start = add17bit(start, 7919);  // windows across the ring's end too
    history.keep(Shown{start}, 0, rings, start, n);
    benchmark::DoNotOptimize(history.at(0).samples[1].data());
  }
  state.counters["pictures"] = history.size();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 2 * n * sizeof(float));
}
BENCHMARK(BM_KeepPicture)->Arg(7)->Arg(4)->Arg(0);

// One trace of a stopped capture mapped at a time base other than the one it
// was drawn with, its span panned across the kept ring: Expand reads 300
// samples whatever the span. Arg: time-base entry.
void BM_MapZoomedSpanFromRing(benchmark::State& state) {
  const auto ring = sine_ring(1000);
  const TimeBase tb = time_base(static_cast<int>(state.range(0)));
  const KeptSamples kept = kept_samples(100000, 1'000'000);
  const RowScale scale{3.0f, 30.0f, 0};
  SampleSpan span{0, tb.samples};
  TracePath path;
  const auto at = [&](int32_t index) { return ring_get(ring.get(), index); };
  for (auto _ : state) {
    span = pan_span(kept, span, pan_step(span.count));
    if (span.first == last_span_first(kept, span.count)) span.first = 0;
    const int32_t start = kept_index(kept, span.first);
    if (tb.samples > kTraceColumns)
      map_expand(at, tb.samples_per_pixel, scale, start, &path);
    else
      map_shrink(at, tb.samples, tb.pixels_per_sample, scale, start, &path);
    benchmark::DoNotOptimize(path.points[kTraceColumns - 1]);
  }
}
BENCHMARK(BM_MapZoomedSpanFromRing)->Arg(0)->Arg(7)->Arg(12);

// The same trace from an older picture's kept copy.
void BM_MapKeptPicture(benchmark::State& state) {
  const auto ring = sine_ring(1000);
  const TimeBase tb = time_base(static_cast<int>(state.range(0)));
  std::vector<float> copy;
  copy_ring_samples(ring.get(), 120000, tb.samples, &copy);
  const RowScale scale{3.0f, 30.0f, 0};
  TracePath path;
  const auto at = [&](int32_t index) { return copy[static_cast<std::size_t>(index)]; };
  for (auto _ : state) {
    if (tb.samples > kTraceColumns)
      map_expand(at, tb.samples_per_pixel, scale, 0, &path);
    else
      map_shrink(at, tb.samples, tb.pixels_per_sample, scale, 0, &path);
    benchmark::DoNotOptimize(path.points[kTraceColumns - 1]);
  }
}
BENCHMARK(BM_MapKeptPicture)->Arg(0)->Arg(7);

}  // namespace

BENCHMARK_MAIN();
