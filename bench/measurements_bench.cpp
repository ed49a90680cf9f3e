// The measurements table's arithmetic for one picture, without GTK: every
// row of C1, C2 and the math trace and the pair's delay and phase over the
// screen's samples at 192000/s, the mean and RMS over whole periods, and
// the distortion of one spectrum. Every picture pays for these while the
// table is open, 25 times a second:
//   build/bin/measurements_bench
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "signal/distortion.h"
#include "signal/measurement_table.h"
#include "signal/measurements.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = 192000;

// 1 kHz pulses of 25 % duty on C1, a 1 kHz sine 45 degrees behind on C2,
// their sum on Cf: edges on every trace, so every row is measured.
struct Screen {
  std::vector<float> trace[kTraceCount];
  explicit Screen(int n) {
    for (auto& t : trace) t.resize(n);
    for (int i = 0; i < n; ++i) {
      const double u = std::fmod(i * 1000 / kRate, 1.0);
      trace[0][i] = u < 0.25 ? 0.5f : -0.5f;
      trace[1][i] = static_cast<float>(0.4 * std::sin(2 * kPi * (u - 0.125)));
      trace[2][i] = trace[0][i] + trace[1][i];
    }
  }
};

// N: the screen's samples (960 at 0.5 ms/Div, 9600 at 5 ms/Div, 96000 at
// 50 ms/Div).
void BM_MeasureTimePicture(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Screen screen(n);
  TimeTraces traces;
  for (int t = 0; t < kTraceCount; ++t) {
    traces.samples[t] = screen.trace[t].data();
    traces.on[t] = true;
  }
  traces.count = n;
  traces.rate = kRate;
  MeasurementTable table;
  for (auto _ : state) {
    table.add(measure_time_picture(traces));
    benchmark::DoNotOptimize(table.rows().data());
  }
  if (table.rows().size() != 35 || !table.rows()[4].statistics.current())
    state.SkipWithError("the picture does not give every row");
}
BENCHMARK(BM_MeasureTimePicture)->Arg(960)->Arg(9600)->Arg(96000)->Unit(benchmark::kMicrosecond);

void BM_LevelsOverPeriods(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Screen screen(n);
  for (auto _ : state)
    for (int t = 0; t < kTraceCount; ++t)
      benchmark::DoNotOptimize(levels_over_periods(screen.trace[t].data(), n, kRate / 1000));
}
BENCHMARK(BM_LevelsOverPeriods)->Arg(960)->Arg(96000)->Unit(benchmark::kMicrosecond);

void BM_Distortion(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<float> volts(n), power(n / 2 + 1);
  for (int i = 0; i < n; ++i)
    volts[i] = static_cast<float>(0.5 * std::sin(2 * kPi * 1000 * i / kRate) +
                                  0.0005 * std::sin(2 * kPi * 2000 * i / kRate));
  SpectrumTransform transform;
  transform.power(volts.data(), n, SpectrumWindow::kHann, power.data());
  for (auto _ : state)
    benchmark::DoNotOptimize(measure_distortion(power.data(), n, kRate, SpectrumWindow::kHann));
}
BENCHMARK(BM_Distortion)->Arg(8192)->Arg(65536)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
