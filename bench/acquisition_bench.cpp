// The acquisition modes' work per picture, without GTK: one picture of
// 96000 samples (50 ms/Div at 192000/s) into an average of 256, the
// envelope of C1, C2 and the math trace, and the persistence layer's marking
// and painting of three traces, beside the copy out of the rings that each
// of them needs first.
//   build/bin/acquisition_bench
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "signal/acquisition.h"
#include "signal/measure.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int32_t kSamples = 96000;
constexpr int32_t kStart = 120000;  // the window wraps the ring's end

struct Rings {
  std::unique_ptr<RingCell[]> c1{new RingCell[kRingSize]}, c2{new RingCell[kRingSize]};
  Rings() {
    for (int32_t i = 0; i < kRingSize; ++i) {
      ring_set(c1.get(), i, static_cast<float>(0.5 * std::sin(2 * kPi * 1000 * i / 192000)));
      ring_set(c2.get(), i, static_cast<float>(0.5 * std::sin(2 * kPi * 250 * i / 192000)));
    }
  }
};

struct Copied {
  std::vector<float> trace[kTraceCount];
  Copied() {
    static const Rings rings;
    for (auto& t : trace) t.resize(kSamples);
    float* const out[kTraceCount] = {trace[0].data(), trace[1].data(), trace[2].data()};
    copy_traces(rings.c1.get(), rings.c2.get(), MathFunction::c1_plus_c2, kStart, kSamples, out, nullptr);
  }
};

void BM_CopyThreeTraces(benchmark::State& state) {
  const Rings rings;
  Copied copy;
  float* const out[kTraceCount] = {copy.trace[0].data(), copy.trace[1].data(), copy.trace[2].data()};
  for (auto _ : state) {
    copy_traces(rings.c1.get(), rings.c2.get(), MathFunction::c1_plus_c2, kStart, kSamples, out, nullptr);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CopyThreeTraces)->Unit(benchmark::kMicrosecond);

// A full average of 256: every picture from then on is a running-average step.
void BM_Average256(benchmark::State& state) {
  const Copied copy;
  RunningAverage average;
  for (int i = 0; i < 256; ++i) average.add(copy.trace[0].data(), copy.trace[1].data(), kSamples, 256);
  for (auto _ : state) {
    average.add(copy.trace[0].data(), copy.trace[1].data(), kSamples, 256);
    benchmark::DoNotOptimize(average.channel(0));
  }
}
BENCHMARK(BM_Average256)->Unit(benchmark::kMicrosecond);

void BM_EnvelopeThreeTraces(benchmark::State& state) {
  const Copied copy;
  Envelope envelope;
  const float spp = kSamples / 300.0f, pps = 300.0f / kSamples;
  for (auto _ : state) {
    for (int t = 0; t < kTraceCount; ++t) envelope.add(t, copy.trace[t].data(), kSamples, spp, pps);
    envelope.picture_added();
    benchmark::DoNotOptimize(envelope.slots(0).data());
  }
}
BENCHMARK(BM_EnvelopeThreeTraces)->Unit(benchmark::kMicrosecond);

// Three traces in lines mode marked and the layer painted over the
// background, as a tick in persistence does; a steep 19.8 kHz C2 makes long
// lines.
void BM_PersistenceTick(benchmark::State& state) {
  TracePath paths[kTraceCount];
  for (int t = 0; t < kTraceCount; ++t) {
    paths[t].count = kTraceColumns;
    for (int c = 0; c < kTraceColumns; ++c)
      paths[t].points[c] = {kTraceLeft + c, 150 + static_cast<int>(120 * std::sin(c * (t == 1 ? 2.1 : 0.1)))};
  }
  PersistenceLayer layer;
  std::vector<unsigned char> background(kScreenWidth * kScreenHeight * 3, 0x20), rgb(background.size());
  const uint32_t colours[kTraceCount] = {0xFFFF00, 0x00FF00, 0xFF0000};
  double now = 0;
  for (auto _ : state) {
    for (int t = 0; t < kTraceCount; ++t) layer.mark(t, paths[t], true, now);
    layer.picture_added();
    rgb = background;
    layer.paint(rgb.data(), colours, now, state.range(0) ? kNeverFades : 2.0);
    benchmark::DoNotOptimize(rgb.data());
    now += 0.04;
  }
}
BENCHMARK(BM_PersistenceTick)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
