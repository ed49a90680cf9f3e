// Display timings: refresh ticks on rings holding a sine, and the capture
// callback. Run under scripts/with-servers (needs an X server):
//   scripts/with-servers build-display/bin/display_bench
#include <benchmark/benchmark.h>
#include <gdk/gdkx.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "capture/ring.h"
#include "core/registry.h"
#include "core/state.h"
#include "display/frame.h"
#include "display/look_back.h"
#include "display/readout.h"
#include "display/refresh.h"
#include "display/scales.h"
#include "signal/geometry.h"
#include "support/gtk_support.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

void set_active(const char* name, bool on) {
  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(lookup_widget(MainWin, name)), on);
}

// Both rings hold sines with `period` samples (channel 2 at half amplitude);
// the write index sits at 100000.
void prepare(double rate, int time_base, double period, float c1_amplitude = 0.5f) {
  dSampleRate = rate;
  GtkComboBox* zolcek = GTK_COMBO_BOX(lookup_widget(MainWin, "CBZolcek"));
  gtk_combo_box_set_active(zolcek, time_base);
  on_CBZolcek_changed(zolcek, nullptr);
  for (int32_t i = 0; i < kRingSize; ++i) {
    const double phase = 2 * kPi * std::fmod(i, period) / period;
    ring_set(pfInput1, i, static_cast<float>(c1_amplitude * std::sin(phase)));
    ring_set(pfInput2, i, static_cast<float>(0.25 * std::sin(phase + 1.0)));
  }
  ulPointer.store(100000, std::memory_order_release);
  bDurdur = 0;
  for (const char* t : {"TBK1ac", "TBK2ac", "TBK3ac", "RBK1cizgi", "RBK2cizgi", "RBKfcizgi",
                        "CHBsifirisareti", "CHBsifirekseni"})
    set_active(t, true);
}

// One tick that draws its picture, the events it leaves, and the X server
// round trip. The rings stand still here, so every tick would find the
// picture it drew last and leave the screen alone; forgetting it makes the
// tick draw, as it does on a live signal.
void tick_and_sync() {
  mark_screen_stale();
  benchmark::DoNotOptimize(TimeOutFunc(nullptr));
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
  gdk_flush();  // XSync: waits until the server has drawn everything
}

// True when the window shows exactly the picture in Ipixmap (image1 centres
// it in its allocation), so that a faster repaint is not a wrong one.
bool window_shows_screen() {
  GtkWidget* image1 = lookup_widget(MainWin, "image1");
  gint width = 0, height = 0;
  gdk_drawable_get_size(Ipixmap, &width, &height);
  const GtkAllocation& a = image1->allocation;
  GdkPixbuf* shown =
      gdk_pixbuf_get_from_drawable(nullptr, image1->window, nullptr, a.x + (a.width - width) / 2,
                                   a.y + (a.height - height) / 2, 0, 0, width, height);
  GdkPixbuf* drawn = test::read_back(Ipixmap, width, height);
  bool same = shown && drawn;
  for (int y = 0; same && y < height; ++y)
    same = std::memcmp(gdk_pixbuf_get_pixels(shown) + y * gdk_pixbuf_get_rowstride(shown),
                       gdk_pixbuf_get_pixels(drawn) + y * gdk_pixbuf_get_rowstride(drawn),
                       static_cast<size_t>(width) * gdk_pixbuf_get_n_channels(drawn)) == 0;
  if (shown) g_object_unref(shown);
  if (drawn) g_object_unref(drawn);
  return same;
}

void BM_TriggeringTick_N480(benchmark::State& state) {
  prepare(48000, 7, 96);  // 1ms/Div at 48000: N = 480, Expand
  if (iOrnSayisi != 480) state.SkipWithError("time base is not N = 480");
  for (auto _ : state) tick_and_sync();
  if (!window_shows_screen()) state.SkipWithError("the window does not show Ipixmap");
}
BENCHMARK(BM_TriggeringTick_N480)->Unit(benchmark::kMicrosecond);

void BM_TriggeringTick_N96000(benchmark::State& state) {
  prepare(192000, 0, 192);  // 50 ms/Div at 192000: N = 96000, Expand
  if (iOrnSayisi != 96000) state.SkipWithError("time base is not N = 96000");
  for (auto _ : state) tick_and_sync();
}
BENCHMARK(BM_TriggeringTick_N96000)->Unit(benchmark::kMicrosecond);

// The same tick in an acquisition mode (the Acquire entry is the argument:
// 8 Average 256, 9 Envelope, 12 Persistence 2 s, 15 Persistence infinite).
// The write index moves on a period each tick, so that every tick adds a
// new picture, as on a live signal.
void BM_AcquireTick_N96000(benchmark::State& state) {
  prepare(192000, 0, 192);
  gtk_combo_box_set_active(GTK_COMBO_BOX(lookup_widget(MainWin, "CBAcquire")),
                           static_cast<int>(state.range(0)));
  int32_t pointer = 100000;
  uint64_t frames = 100000;
  for (auto _ : state) {
    pointer = add17bit(pointer, 192);
    frames += 192;
    ulPointer.store(pointer, std::memory_order_release);
    captured_frames.store(frames, std::memory_order_release);
    tick_and_sync();
  }
  gtk_combo_box_set_active(GTK_COMBO_BOX(lookup_widget(MainWin, "CBAcquire")), 0);
}
BENCHMARK(BM_AcquireTick_N96000)->Arg(0)->Arg(8)->Arg(9)->Arg(12)->Arg(15)->Unit(benchmark::kMicrosecond);

// X-Y ticks at 192000/s, at the longest span (N = 96000 pairs, no trigger):
// C1 against C2 as prepared (an ellipse retraced every period of `period`
// samples), in lines or points mode, with the repaint and the round trip.
void xy_tick(benchmark::State& state, double period, const char* mode, int time_base = 0, int32_t n = 96000) {
  prepare(192000, time_base, period);
  if (iOrnSayisi != n) state.SkipWithError("unexpected samples across the screen");
  set_active(mode, true);
  gtk_combo_box_set_active(GTK_COMBO_BOX(lookup_widget(MainWin, "CBView")), 1);
  for (auto _ : state) tick_and_sync();
  if (!window_shows_screen()) state.SkipWithError("the window does not show Ipixmap");
  gtk_combo_box_set_active(GTK_COMBO_BOX(lookup_widget(MainWin, "CBView")), 0);
  set_active("RBK1cizgi", true);
}
void BM_XYTick_N96000_Lines(benchmark::State& state) { xy_tick(state, 192, "RBK1cizgi"); }
BENCHMARK(BM_XYTick_N96000_Lines)->Unit(benchmark::kMicrosecond);
void BM_XYTick_N96000_Points(benchmark::State& state) { xy_tick(state, 192, "RBK1nokta"); }
BENCHMARK(BM_XYTick_N96000_Points)->Unit(benchmark::kMicrosecond);
// 1ms/Div: N = 1920.
void BM_XYTick_N1920_Lines(benchmark::State& state) { xy_tick(state, 192, "RBK1cizgi", 7, 1920); }
BENCHMARK(BM_XYTick_N1920_Lines)->Unit(benchmark::kMicrosecond);
// The worst case: about 19.8 kHz, whose lines are long and never retrace
// exactly, so every one of the 95999 is drawn.
void BM_XYTick_N96000_Lines_19kHz(benchmark::State& state) { xy_tick(state, 9.7123, "RBK1cizgi"); }
BENCHMARK(BM_XYTick_N96000_Lines_19kHz)->Unit(benchmark::kMicrosecond);

// A tick that finds the picture the screen shows already: the trigger search
// and the comparison of what the picture is drawn from.
void BM_TickSamePicture_N480(benchmark::State& state) {
  prepare(48000, 7, 96);
  tick_and_sync();
  for (auto _ : state) {
    benchmark::DoNotOptimize(TimeOutFunc(nullptr));
    gdk_flush();
  }
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}
BENCHMARK(BM_TickSamePicture_N480)->Unit(benchmark::kMicrosecond);

// Looking back at 192000/s after a stop: the span moved a division and back
// (Ctrl+Left, Ctrl+Right) at the time base `time_base`, each move a redraw
// of the kept samples with the read-out's measuring, the repaint and the
// round trip.
void look_back_pan_redraw(benchmark::State& state, int time_base) {
  prepare(192000, time_base, 192);
  captured_frames.store(10'000'000, std::memory_order_release);
  GtkCheckMenuItem* item = GTK_CHECK_MENU_ITEM(lookup_widget(MainWin, "MLookBack"));
  gtk_check_menu_item_set_active(item, TRUE);
  tick_and_sync();
  bDurdur = 1;
  TimeOutFunc(nullptr);  // the tick that finds capture stopped
  int direction = -1;
  for (auto _ : state) {
    if (!look_back_pan(direction)) state.SkipWithError("not looking back");
    direction = -direction;
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    gdk_flush();
  }
  gtk_check_menu_item_set_active(item, FALSE);
  bDurdur = 0;
}
void BM_LookBackPan_N1920(benchmark::State& state) { look_back_pan_redraw(state, 7); }
BENCHMARK(BM_LookBackPan_N1920)->Unit(benchmark::kMicrosecond);
void BM_LookBackPan_N96000(benchmark::State& state) { look_back_pan_redraw(state, 0); }
BENCHMARK(BM_LookBackPan_N96000)->Unit(benchmark::kMicrosecond);

// The background copy alone, with the round trip.
void BM_BackgroundCopy(benchmark::State& state) {
  for (auto _ : state) {
    gdk_draw_drawable(Ipixmap, gck1, APaktif, 0, 0, 0, 0, kScreenWidth, kScreenHeight);
    gdk_flush();
  }
}
BENCHMARK(BM_BackgroundCopy)->Unit(benchmark::kMicrosecond);

void BM_TickRejecting3000Candidates(benchmark::State& state) {
  prepare(48000, 7, 96);
  // All zero: every candidate is inside the band and fails only the slope,
  // the most work the search can do.
  for (int32_t i = 0; i < kRingSize; ++i) ring_set(pfInput1, i, 0.0f);
  for (auto _ : state) benchmark::DoNotOptimize(TimeOutFunc(nullptr));
}
BENCHMARK(BM_TickRejecting3000Candidates)->Unit(benchmark::kMicrosecond);

// Normal at 50 ms/Div, 192000/s, with the level at `level` volts and the
// trigger position entry `position`.
void prepare_normal(double level, int position) {
  prepare(192000, 0, 192);
  gtk_combo_box_set_active(GTK_COMBO_BOX(lookup_widget(MainWin, "CBTkip")), 1);
  gtk_combo_box_set_active(GTK_COMBO_BOX(lookup_widget(MainWin, "CBTkonum")), position);
  gtk_range_set_value(GTK_RANGE(lookup_widget(MainWin, "HSTseviye")), level);
}

// A whole tick in Normal at 50 ms/Div whose level (0.9 V, above the 0.75 V
// sine at the 3 V reference) never triggers: the search reads its whole
// span, and nothing is drawn.
void BM_TickNormalNoTrigger_N96000(benchmark::State& state) {
  prepare_normal(0.9, 0);
  for (auto _ : state) benchmark::DoNotOptimize(TimeOutFunc(nullptr));
}
BENCHMARK(BM_TickNormalNoTrigger_N96000)->Unit(benchmark::kMicrosecond);

// A triggering tick in Normal at 50 ms/Div with the trigger point at 50 %,
// with its markers.
void BM_TriggeringTickNormal_N96000(benchmark::State& state) {
  prepare_normal(0.3, 2);
  for (auto _ : state) tick_and_sync();
}
BENCHMARK(BM_TriggeringTickNormal_N96000)->Unit(benchmark::kMicrosecond);

// The picture from `start` on, found by a tick at `at`, kept and shown by the
// read-out at once (as Single's picture is).
void measure_now(const RingPosition& at, int32_t start, const bool on[kTraceCount]) {
  Picture p;
  p.valid = true;
  p.state = TriggerState::captured;
  p.settings.reference_volts = ksayiV;
  p.rate = dSampleRate;
  for (int t = 0; t < kTraceCount; ++t) p.on[t] = on[t];
  p.start = start;
  p.count = iOrnSayisi;
  p.write_index = at.write_index;
  p.frames = at.frames;
  p.clears = rings_cleared;
  keep_picture(std::move(p));
  readout_show(last_picture());
}

// One update of the read-out under the screen, all three traces on, as the
// tick makes it four times a second: the picture noted and its levels summed
// from the ring cells, the frequency over the newest samples, the labels. The
// tick that draws the picture runs once, outside the timing.
void readout_update(benchmark::State& state, double rate, int time_base, double period, bool all = true) {
  prepare(rate, time_base, period);
  readout_started();
  TimeOutFunc(nullptr);
  const int32_t trigger_point = 100000 - iOrnSayisi;  // the newest window
  const bool on[kTraceCount] = {true, all, all};
  for (auto _ : state) measure_now(RingPosition{0, 100000}, trigger_point, on);
  if (!readout_values().trace[kTraceC1].frequency_hz) state.SkipWithError("no frequency measured");
}
void BM_ReadoutUpdate_N96000(benchmark::State& state) { readout_update(state, 192000, 0, 192); }
BENCHMARK(BM_ReadoutUpdate_N96000)->Unit(benchmark::kMicrosecond);
void BM_ReadoutUpdate_N96000_C1Only(benchmark::State& state) { readout_update(state, 192000, 0, 192, false); }
BENCHMARK(BM_ReadoutUpdate_N96000_C1Only)->Unit(benchmark::kMicrosecond);
void BM_ReadoutUpdate_N480(benchmark::State& state) { readout_update(state, 48000, 7, 48); }
BENCHMARK(BM_ReadoutUpdate_N480)->Unit(benchmark::kMicrosecond);
// The update as the running program makes it: new values each time (two
// pictures of different amplitude in turn), so the labels change and GTK lays
// the window out again and repaints them, with the X server's part.
void BM_ReadoutUpdateWithRelayout_N480(benchmark::State& state) {
  prepare(48000, 7, 48);
  readout_started();
  const bool on[kTraceCount] = {true, true, true};
  const int32_t count = iOrnSayisi;
  // Half the ring at amplitude 0.5, the other half at 0.25.
  for (int32_t i = 0; i < kRingSize / 2; ++i) ring_set(pfInput1, i, 0.5f * ring_get(pfInput1, i));
  bool half = false;
  for (auto _ : state) {
    const int32_t end = half ? 40000 : 100000;
    measure_now(RingPosition{0, end}, end - count, on);
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    gdk_flush();
    half = !half;
  }
}
BENCHMARK(BM_ReadoutUpdateWithRelayout_N480)->Unit(benchmark::kMicrosecond);
// A slow signal, for which the frequency window grows to most of the ring
// (8192 samples a period, so that the ring holds whole periods).
void BM_ReadoutUpdate_N96000_23Hz(benchmark::State& state) { readout_update(state, 192000, 0, 8192); }
BENCHMARK(BM_ReadoutUpdate_N96000_23Hz)->Unit(benchmark::kMicrosecond);

void BM_paFunc2In_1000Frames(benchmark::State& state) {
  std::vector<float> frames(2000);
  for (size_t i = 0; i < frames.size(); ++i) frames[i] = static_cast<float>(std::sin(0.01 * i));
  for (auto _ : state) {
    paFunc2In(frames.data(), nullptr, 1000, nullptr, 0, nullptr);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_paFunc2In_1000Frames)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  test::start_ondulo();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
