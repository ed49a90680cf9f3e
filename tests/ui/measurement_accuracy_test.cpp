// The Measurements window on signals of known truth, captured through the
// sound server: a sink of the test's own, fed float samples this test
// computes, recorded by the program started afterwards. Each case waits
// for the value to arrive, resets, and reads the statistics of twenty
// pictures (a hundred for the phase, against the values shown one by one).
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "capture/ring.h"
#include "core/state.h"
#include "display/measurements_window.h"
#include "display/view_choice.h"
#include "support/gtk_support.h"
#include "support/sound_server.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kRate = 48000;

// One second of two channels, repeated for as long as it plays: every
// frequency here is a whole number of Hz, so the seconds join seamlessly.
using Second = std::vector<float>;  // kRate frames, interleaved

// A null sink of this process's own with `Second`s played into it; the
// program records its monitor (PULSE_SOURCE). Nothing else plays into it.
class OwnSignal {
 public:
  OwnSignal() : name_("ondulo_measure_" + std::to_string(getpid())) {
    module_ = test::command_output("pactl load-module module-null-sink sink_name=" + name_ +
                                   " rate=48000 channels=2");
    if (module_.empty() || module_.find_first_not_of("0123456789") != std::string::npos) {
      module_.clear();
      return;
    }
    setenv("PULSE_SOURCE", (name_ + ".monitor").c_str(), 1);
    signal(SIGPIPE, SIG_IGN);
    player_ = popen(("pacat --playback -d " + name_ +
                     " --format=float32le --rate=48000 --channels=2 --latency-msec=500 2>/dev/null")
                        .c_str(),
                    "w");
    second_.assign(2 * kRate, 0.0f);
    if (player_) writer_ = std::thread([this] { write(); });
  }
  ~OwnSignal() {
    done_ = true;
    if (writer_.joinable()) writer_.join();
    if (player_) pclose(player_);
    unsetenv("PULSE_SOURCE");
    if (!module_.empty()) test::command_output("pactl unload-module " + module_);
  }
  bool ready() const { return !module_.empty() && player_; }
  void play(const Second& second) {
    std::lock_guard<std::mutex> lock(mutex_);
    second_ = second;
  }

 private:
  // The writer thread: a tenth of a second at a time, so that a new signal
  // follows soon; pacat blocks it while its buffer is full.
  void write() {
    size_t at = 0;
    std::vector<float> piece(2 * kRate / 10);
    while (!done_) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        for (float& v : piece) {
          v = second_[at];
          at = (at + 1) % second_.size();
        }
      }
      if (std::fwrite(piece.data(), sizeof(float), piece.size(), player_) != piece.size()) break;
      std::fflush(player_);
    }
  }

  std::string name_, module_;
  FILE* player_ = nullptr;
  std::thread writer_;
  std::mutex mutex_;
  Second second_;
  std::atomic<bool> done_{false};
};

Second second_of(double (*c1)(double), double (*c2)(double)) {
  Second s(2 * kRate);
  for (int i = 0; i < kRate; ++i) {
    const double t = static_cast<double>(i) / kRate;
    s[2 * i] = static_cast<float>(c1(t));
    s[2 * i + 1] = static_cast<float>(c2(t));
  }
  return s;
}

double silence(double) { return 0; }
double sine_1k(double t) { return 0.5 * std::sin(2 * kPi * 1000 * t); }
double sine_1k_45_behind(double t) { return 0.5 * std::sin(2 * kPi * 1000 * t - kPi / 4); }
double harmonic_60(double t) { return sine_1k(t) + 0.0005 * std::sin(2 * kPi * 2000 * t + 0.4); }
double harmonic_80(double t) { return sine_1k(t) + 0.00005 * std::sin(2 * kPi * 2000 * t + 0.4); }
// 250 Hz, high for a quarter of each period (48 of 192 samples).
double pulse_25(double t) { return std::fmod(t * 250 + 1e-9, 1.0) < 0.25 ? 0.5 : -0.5; }
// A 250 Hz square of 0.5 through one pole of 100 µs, in its steady state.
double low_passed(double t) {
  const double tau = 100e-6, half = 2e-3;
  const double settled = 0.5 * std::tanh(half / (2 * tau));
  const double u = std::fmod(t, 2 * half);
  const double sign = u < half ? 1 : -1;
  return sign * (0.5 - (0.5 + settled) * std::exp(-std::fmod(u, half) / tau));
}

const RunningStatistics* row_of(int trace, Quantity quantity) {
  for (const MeasurementTable::Row& row : measurements_table().rows())
    if (row.trace == trace && row.quantity == quantity) return &row.statistics;
  return nullptr;
}

class MeasurementAccuracy : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(signal_.ready()) << "no sink of the test's own on the sound server";
    unsetenv("LC_ALL");
    setenv("LC_NUMERIC", "C", 1);
    test::start_ondulo();
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(test::widget("TBK1ac")), TRUE);
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(test::widget("TBK2ac")), TRUE);
    gtk_menu_item_activate(GTK_MENU_ITEM(test::widget("MMeasurements")));
    test::click_and_settle("Bbasla");
    ASSERT_NE(pStream, nullptr);
  }
  void TearDown() override { test::click_and_settle("Bdur"); }

  // Plays the case, waits until its row reads within `arrived` of `truth`
  // (the signal has come through), resets, and waits for `pictures` more.
  const RunningStatistics* read(const Second& second, int trace, Quantity quantity, double truth,
                                double arrived, int64_t pictures) {
    signal_.play(second);
    const bool came = test::pump_until(
        [&] {
          const RunningStatistics* s = row_of(trace, quantity);
          return s && s->current() && std::fabs(*s->current() - truth) < arrived;
        },
        30000);
    const RunningStatistics* last = row_of(trace, quantity);
    EXPECT_TRUE(came) << "the signal never read near " << truth << "; it reads "
                      << (last && last->current() ? std::to_string(*last->current()) : std::string("nothing"))
                      << " at " << dSampleRate << "/s";
    measurements_reset();
    EXPECT_TRUE(test::pump_until(
        [&] {
          const RunningStatistics* s = row_of(trace, quantity);
          return s && s->count() >= pictures;
        },
        60000));
    return row_of(trace, quantity);
  }

  OwnSignal signal_;
};

TEST_F(MeasurementAccuracy, DutyRiseTimeAndPhaseReadTheirTruth) {
  // A pulse captured at the sink's own rate has no sample near zero for
  // the zero-crossing search: the level at 0 V triggers on its edges.
  const std::vector<std::string> modes = test::combo_entries("CBTkip");
  const auto normal = std::find(modes.begin(), modes.end(), "Normal");
  ASSERT_NE(normal, modes.end());
  gtk_combo_box_set_active(GTK_COMBO_BOX(test::widget("CBTkip")), static_cast<int>(normal - modes.begin()));
  // 5 ms/Div for the pulses, 1 ms/Div for the edges and the phase.
  struct Case {
    const char* what;
    int time_base;
    Second second;
    int trace;
    Quantity quantity;
    double truth, tolerance;
  };
  const Case cases[] = {
      {"250 Hz pulse of 25 % duty", 5, second_of(pulse_25, silence), kTraceC1, Quantity::kDuty, 25, 0.2},
      // 2.197 tau.
      {"one pole of 100 us", 7, second_of(low_passed, silence), kTraceC1, Quantity::kRise, 219.72e-6,
       0.05 * 219.72e-6},
      {"1 kHz, C2 45 degrees behind: phase", 7, second_of(sine_1k, sine_1k_45_behind), kTracePair,
       Quantity::kPhase, 45, 0.5},
      {"and the delay that goes with it", 7, second_of(sine_1k, sine_1k_45_behind), kTracePair,
       Quantity::kDelay, 125e-6, 125e-6 * 0.5 / 45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gtk_combo_box_set_active(GTK_COMBO_BOX(test::widget("CBZolcek")), c.time_base);
    const RunningStatistics* s = read(c.second, c.trace, c.quantity, c.truth, 10 * c.tolerance, 20);
    ASSERT_NE(s, nullptr);
    ASSERT_GE(s->count(), 20);
    EXPECT_NEAR(*s->mean(), c.truth, c.tolerance);
    EXPECT_NEAR(*s->minimum(), c.truth, c.tolerance);
    EXPECT_NEAR(*s->maximum(), c.truth, c.tolerance);
  }
}

TEST_F(MeasurementAccuracy, HarmonicsAtMinus60AndMinus80DbReadAsThd) {
  gtk_combo_box_set_active(GTK_COMBO_BOX(test::widget("CBView")), view_choice_index(View::Spectrum));
  struct Case {
    Second second;
    double thd, tolerance;
  };
  const Case cases[] = {{second_of(harmonic_60, silence), -60, 0.3},
                        {second_of(harmonic_80, silence), -80, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.thd);
    const RunningStatistics* s = read(c.second, kTraceC1, Quantity::kThd, c.thd, 3, 10);
    ASSERT_NE(s, nullptr);
    EXPECT_NEAR(*s->mean(), c.thd, c.tolerance);
    EXPECT_NEAR(*s->minimum(), c.thd, c.tolerance);
    EXPECT_NEAR(*s->maximum(), c.thd, c.tolerance);
  }
}

TEST_F(MeasurementAccuracy, StatisticsOfAHundredPicturesAreThoseOfTheValuesShown) {
  gtk_combo_box_set_active(GTK_COMBO_BOX(test::widget("CBZolcek")), 7);
  const RunningStatistics* first =
      read(second_of(sine_1k, sine_1k_45_behind), kTracePair, Quantity::kPhase, 45, 5, 1);
  ASSERT_NE(first, nullptr);
  // The window measures one picture per turn of the main loop at most:
  // each turn that adds one shows its value.
  measurements_reset();
  std::vector<double> shown;
  const gint64 end = g_get_monotonic_time() + 60 * G_USEC_PER_SEC;
  while (shown.size() < 100 && g_get_monotonic_time() < end) {
    g_main_context_iteration(nullptr, TRUE);
    const RunningStatistics* s = row_of(kTracePair, Quantity::kPhase);
    if (!s || s->count() == static_cast<int64_t>(shown.size())) continue;
    ASSERT_EQ(s->count(), static_cast<int64_t>(shown.size()) + 1);
    ASSERT_TRUE(s->current());
    shown.push_back(*s->current());
  }
  ASSERT_EQ(shown.size(), 100u);
  double sum = 0;
  for (double v : shown) sum += v;
  const double mean = sum / shown.size();
  double squares = 0;
  for (double v : shown) squares += (v - mean) * (v - mean);
  const RunningStatistics* s = row_of(kTracePair, Quantity::kPhase);
  EXPECT_NEAR(*s->mean(), mean, 1e-9);
  EXPECT_NEAR(*s->standard_deviation(), std::sqrt(squares / (shown.size() - 1)), 1e-9);
}

}  // namespace
