// Long use in fast steps: 500 Start/Stop cycles and 500 device changes with
// the real sound library on the test command's sound server. After the
// cycles the process holds no more open files or threads than after the
// first one, and (outside the address sanitizer, whose quarantine keeps freed
// memory resident) its resident memory has not grown beyond a generous
// bound; the leak check of the sanitizer build covers memory there. At every
// step exactly one refresh timer lives while capture runs and none outlives
// a Stop by more than a tick, the program holds exactly one open stream (never
// a closed handle), and every stream it opened is closed exactly once, the
// last one at shut-down.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "capture/capture.h"
#include "capture/sound_api.h"
#include "core/state.h"
#include "display/refresh.h"
#include "reliability_support.h"
#include "shell/startup.h"
#include "support/gtk_support.h"

#if defined(__SANITIZE_ADDRESS__)
#define ONDULO_REL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ONDULO_REL_ASAN 1
#endif
#endif

namespace {

constexpr int kCycles = 500;
constexpr int kHangSeconds = 60;  // per step; generous, only a hang trips it

// The real sound library behind a counter of streams.
struct StreamLedger {
  int opens = 0, closes = 0, starts = 0;
  std::set<PaStream*> open_streams;
  std::string fault;  // first misuse seen
  PaDeviceIndex last_opened_device = paNoDevice;
  std::map<std::string, int> failed_opens;  // "device: error" -> how many
} ledger;

// "device: error, n times; ..." of the opens the library refused.
std::string failed_opens_text() {
  std::string text;
  for (const auto& [what, n] : ledger.failed_opens) text += what + ", " + std::to_string(n) + " times; ";
  return text;
}

PaError ledger_open(PaStream** stream, const PaStreamParameters* input, double rate, unsigned long frames,
                    PaStreamCallback* callback) {
  PaError err = real_sound_api().open(stream, input, rate, frames, callback);
  if (err == paNoError) {
    ++ledger.opens;
    if (!ledger.open_streams.empty() && ledger.fault.empty()) ledger.fault = "a second stream opened";
    ledger.open_streams.insert(*stream);
    ledger.last_opened_device = input->device;
  } else {
    const PaDeviceInfo* info = real_sound_api().device_info(input->device);
    ++ledger.failed_opens[std::string(info != nullptr ? info->name : "?") + ": " + Pa_GetErrorText(err)];
  }
  return err;
}
PaError ledger_start(PaStream* s) {
  if (!ledger.open_streams.count(s) && ledger.fault.empty()) ledger.fault = "start on a closed stream";
  ++ledger.starts;
  return real_sound_api().start(s);
}
PaError ledger_stop(PaStream* s) {
  if (!ledger.open_streams.count(s) && ledger.fault.empty()) ledger.fault = "stop on a closed stream";
  return real_sound_api().stop(s);
}
PaError ledger_active(PaStream* s) {
  if (!ledger.open_streams.count(s) && ledger.fault.empty()) ledger.fault = "active asked of a closed stream";
  return real_sound_api().active(s);
}
PaError ledger_close(PaStream* s) {
  if (!ledger.open_streams.count(s) && ledger.fault.empty()) ledger.fault = "close of a closed stream";
  ledger.open_streams.erase(s);
  ++ledger.closes;
  return real_sound_api().close(s);
}
PaError ledger_terminate() {
  if (!ledger.open_streams.empty() && ledger.fault.empty()) ledger.fault = "library ended with a stream open";
  return real_sound_api().terminate();
}

SoundApi ledger_api() {
  SoundApi api = real_sound_api();
  api.open = ledger_open;
  api.start = ledger_start;
  api.stop = ledger_stop;
  api.active = ledger_active;
  api.close = ledger_close;
  api.terminate = ledger_terminate;
  return api;
}

class Cycles : public ::testing::Test {
 protected:
  void SetUp() override {
    api = ledger_api();
    use_sound_api(&api);
    test::start_ondulo();
  }
  void TearDown() override {
    {
      rel::Watchdog w("shut-down after the cycles", kHangSeconds);
      ondulo_shutdown();
    }
    EXPECT_TRUE(ledger.open_streams.empty()) << "streams left open at the end";
    EXPECT_EQ(ledger.opens, ledger.closes);
    EXPECT_EQ(ledger.fault, "");
    use_sound_api(nullptr);
  }

  // Figures after one full cycle, so that the sound library's one-time set-up
  // (its connection, its threads' first stacks) is not counted as growth.
  void take_baseline() {
    test::pump(100);
    baseline = rel::process_figures();
  }
  void expect_no_growth(const char* what) {
    test::pump(300);
    const rel::ProcessFigures now = rel::process_figures();
    EXPECT_LE(now.open_files, baseline.open_files) << what << ": open files grew";
    EXPECT_LE(now.threads, baseline.threads) << what << ": threads grew";
#ifndef ONDULO_REL_ASAN
    EXPECT_LE(now.resident_kib, baseline.resident_kib + 32 * 1024) << what << ": resident memory grew";
#endif
    RecordProperty("open_files_before", static_cast<int>(baseline.open_files));
    RecordProperty("open_files_after", static_cast<int>(now.open_files));
    RecordProperty("threads_before", static_cast<int>(baseline.threads));
    RecordProperty("threads_after", static_cast<int>(now.threads));
    RecordProperty("rss_kib_before", static_cast<int>(baseline.resident_kib));
    RecordProperty("rss_kib_after", static_cast<int>(now.resident_kib));
  }

  SoundApi api{};
  rel::ProcessFigures baseline;
};

int refresh_timers() { return rel::count_sources_calling(TimeOutFunc); }

// Pauses of 0, 10 and 60 ms between the steps: a Stop and a Start inside one
// 40 ms period as well as ones with the timer's end in between.
int pause_for(int cycle) {
  static const int kPauses[] = {0, 10, 60};
  return kPauses[cycle % 3];
}

// The stream the program holds is open (known to the library, not a closed
// handle kept by mistake) and is the only one open.
bool holds_one_live_stream() {
  return pStream != nullptr && ledger.open_streams.size() == 1 && ledger.open_streams.count(pStream) == 1;
}

TEST_F(Cycles, FiveHundredStartStopCyclesLeaveOneTimerOneStreamAndNothingBehind) {
  ASSERT_GT(iInputDevCount, 0) << "no input device on the test command's sound server";
  test::click_and_settle("Bbasla");
  ASSERT_TRUE(rel::wait_for_frames(5000, 20000)) << "no samples from the test command's sound server";
  test::click_and_settle("Bdur");
  ASSERT_TRUE(holds_one_live_stream());
  take_baseline();
  const int starts_before = ledger.starts;

  test::DialogCatcher dialogs;
  int bad_timer_counts = 0, stale = 0;
  {
    for (int i = 0; i < kCycles; ++i) {
      rel::Watchdog w("Start/Stop cycle " + std::to_string(i), kHangSeconds);
      test::click_and_settle("Bbasla");
      if (!refresh_timer_alive() || refresh_timers() != 1) ++bad_timer_counts;
      if (!holds_one_live_stream() || bDurdur != 0) ++stale;
      test::pump(pause_for(i));
      test::click_and_settle("Bdur");
      if (!holds_one_live_stream() || bDurdur != 1) ++stale;
      if (refresh_timers() > 1) ++bad_timer_counts;
      test::pump(pause_for(i + 1));
    }
  }
  EXPECT_EQ(dialogs.dialogs().size(), 0u);
  EXPECT_EQ(bad_timer_counts, 0) << "steps with no timer after Start or more than one timer";
  EXPECT_EQ(stale, 0)
      << "steps where the program held a closed stream, or none, or two, or a wrong stop flag";
  EXPECT_EQ(ledger.starts - starts_before, kCycles);
  // The last Stop's timer ends at its next tick.
  EXPECT_TRUE(test::pump_until([] { return !refresh_timer_alive() && refresh_timers() == 0; }, 2000));
  EXPECT_EQ(test::label_text("Ldurum"), "Hazir.");
  expect_no_growth("after 500 Start/Stop cycles");
}

TEST_F(Cycles, FiveHundredDeviceChangesCloseEveryStreamAndOpenTheChosenDevice) {
  // The entries of the test command's own devices: PortAudio's, and the
  // sound server's first source (the monitor of the sink loaded with the
  // server). Other tests add sinks of their own to the same server and
  // remove them while this one runs; a Start on a source that is gone
  // rightly fails, so their monitors are left out of the round.
  std::vector<int> round;
  bool server_source_taken = false;
  for (int e = 0; e < iInputDevCount; ++e) {
    const PaDeviceInfo* info = real_sound_api().device_info(psInputDevs[e].iDeviceID);
    if (info == nullptr) continue;
    if (info->hostApi >= 0) {
      round.push_back(e);
    } else if (!server_source_taken) {
      round.push_back(e);
      server_source_taken = true;
    }
  }
  ASSERT_GE(round.size(), 2u) << "device changes need two input devices on the sound server";
  GtkComboBox* combo = GTK_COMBO_BOX(test::widget("CBAygitlar"));
  // The next entry of the round: every change is to another device.
  auto change_device = [&] {
    const auto at = std::find(round.begin(), round.end(), gtk_combo_box_get_active(combo));
    const size_t next = at == round.end() ? 0 : static_cast<size_t>(at - round.begin() + 1) % round.size();
    gtk_combo_box_set_active(combo, round[next]);
    test::settle_capture();
  };
  change_device();
  test::click_and_settle("Bbasla");
  ASSERT_TRUE(rel::wait_for_frames(5000, 20000));
  test::click_and_settle("Bdur");
  change_device();
  take_baseline();

  test::DialogCatcher dialogs;
  int stale = 0, wrong_device = 0, bad_timer_counts = 0;
  {
    for (int i = 0; i < kCycles; ++i) {
      rel::Watchdog w("device change cycle " + std::to_string(i), kHangSeconds);
      // Every other change is made with a stream open (stopped), every other
      // one with none: both paths of the change handler.
      if (i % 2 == 0) {
        test::click_and_settle("Bbasla");
        const int entry = gtk_combo_box_get_active(combo);
        if (entry >= 0 && ledger.last_opened_device != psInputDevs[entry].iDeviceID) ++wrong_device;
        if (refresh_timers() != 1) ++bad_timer_counts;
        test::pump(pause_for(i));
        test::click_and_settle("Bdur");
      }
      change_device();
      if (pStream != nullptr || !ledger.open_streams.empty()) ++stale;
      if (refresh_timers() > 1) ++bad_timer_counts;
      test::pump(pause_for(i + 1));
    }
  }
  EXPECT_EQ(dialogs.dialogs().size(), 0u)
      << (dialogs.dialogs().empty() ? ""
                                    : dialogs.dialogs()[0].primary + " / " + dialogs.dialogs()[0].secondary);
  EXPECT_EQ(stale, 0) << "device changes that left a stream open";
  EXPECT_EQ(wrong_device, 0) << "Starts that opened another device than the one chosen; refused: "
                             << failed_opens_text();
  EXPECT_EQ(bad_timer_counts, 0);
  EXPECT_EQ(ledger.opens, 1 + kCycles / 2);
  const int entry = gtk_combo_box_get_active(combo);
  ASSERT_GE(entry, 0);
  EXPECT_EQ(test::label_text("Laygit"), psInputDevs[entry].szName);
  expect_no_growth("after 500 device changes");
}

}  // namespace
