// Spectrum timings: a whole refresh tick in the spectrum view with C1, C2 and
// the math trace on (copy out of the rings, three transforms, averages,
// peaks, drawing, the X server round trip), and the computation alone. Run
// under scripts/with-servers (the tick needs an X server):
//   scripts/with-servers build/bin/frequency_bench
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "core/registry.h"
#include "core/state.h"
#include "display/frame.h"
#include "display/frequency_view.h"
#include "display/refresh.h"
#include "display/view_choice.h"
#include "signal/measure.h"
#include "support/gtk_support.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = 192000;

void set_active(const char* name, bool on) {
  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(lookup_widget(MainWin, name)), on);
}
void set_combo(const char* name, int index) {
  gtk_combo_box_set_active(GTK_COMBO_BOX(lookup_widget(MainWin, name)), index);
}
int points_entry(int n) {
  int entry = 0;
  while (kSpectrumPointChoices[entry] != n) ++entry;
  return entry;
}

// 1 kHz on C1, 250 Hz on C2 at 192000/s; the write index at 100000; the
// spectrum view with all three traces in lines mode.
void prepare(int n, int averaging_entry) {
  dSampleRate = kRate;
  for (int32_t i = 0; i < kRingSize; ++i) {
    ring_set(pfInput1, i, static_cast<float>(0.5 * std::sin(2 * kPi * 1000 * i / kRate)));
    ring_set(pfInput2, i, static_cast<float>(0.5 * std::sin(2 * kPi * 250 * i / kRate)));
  }
  ulPointer.store(100000, std::memory_order_release);
  for (const char* t : {"TBK1ac", "TBK2ac", "TBK3ac", "RBK1cizgi", "RBK2cizgi", "RBKfcizgi"})
    set_active(t, true);
  set_combo("CBView", view_choice_index(View::Spectrum));
  set_combo("CBSpectrumPoints", points_entry(n));
  set_combo("CBSpectrumAveraging", averaging_entry);
  bDurdur = 0;
}

// One spectrum tick, the redraw it asks for, and the X server round trip.
void BM_SpectrumTick(benchmark::State& state) {
  prepare(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(TimeOutFunc(nullptr));
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    gdk_flush();
  }
  const SpectrumPicture& s = last_picture().spectrum;
  if (!s.valid || !s.peak[0] || std::fabs(s.peak[0]->frequency_hz - 1000) > 1)
    state.SkipWithError("the spectrum does not show the 1 kHz tone");
}
// Points x averaging entry (0 off, 2 sixteen spectra).
BENCHMARK(BM_SpectrumTick)
    ->Args({8192, 0})
    ->Args({8192, 2})
    ->Args({65536, 0})
    ->Args({65536, 2})
    ->Unit(benchmark::kMicrosecond);

// The computation of one trace without GTK: window, transform, power.
void BM_TransformOneTrace(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<float> volts(n), power(n / 2 + 1);
  for (int i = 0; i < n; ++i) volts[i] = static_cast<float>(std::sin(2 * kPi * 1000 * i / kRate));
  SpectrumTransform transform;
  for (auto _ : state) {
    transform.power(volts.data(), n, SpectrumWindow::kHann, power.data());
    benchmark::DoNotOptimize(power.data());
  }
}
BENCHMARK(BM_TransformOneTrace)->Arg(8192)->Arg(65536)->Unit(benchmark::kMicrosecond);

// Peak search and interpolation of one trace.
void BM_FindPeak(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<float> volts(n), power(n / 2 + 1);
  for (int i = 0; i < n; ++i) volts[i] = static_cast<float>(std::sin(2 * kPi * 1000 * i / kRate));
  SpectrumTransform transform;
  transform.power(volts.data(), n, SpectrumWindow::kHann, power.data());
  for (auto _ : state) benchmark::DoNotOptimize(find_peak(power.data(), n, kRate, SpectrumWindow::kHann));
}
BENCHMARK(BM_FindPeak)->Arg(8192)->Arg(65536)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  test::start_ondulo();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
