// Capture from the private PulseAudio server of the test command, which plays
// 1 kHz on the left channel and 250 Hz on the right at amplitude 0.5 into the
// sink whose monitor is the default source. The real sound library, the real
// window; each case in a process of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "capture/capture.h"
#include "capture/ring.h"
#include "capture/server_sound.h"
#include "capture/sound_api.h"
#include "core/state.h"
#include "signal/i18n.h"
#include "support/gtk_support.h"
#include "support/sound_server.h"

namespace {

using test::label_text;
using test::text_view_text;

struct Signal {
  float peak = 0;     // median of the periods' peaks
  double period = 0;  // median samples between rising zero crossings
  int crossings = 0;
};

template <typename T>
T median(std::vector<T> values) {
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

// The newest `frames` frames of one ring.
Signal analyse(const RingCell* ring, uint32_t end, int frames) {
  Signal s;
  int32_t start = sub17bit(static_cast<int32_t>(end), frames);
  int last = -1;
  float period_peak = 0;
  std::vector<int> intervals;
  std::vector<float> peaks;
  float previous = ring_get(ring, start);
  for (int k = 1; k < frames; ++k) {
    float v = ring_get(ring, add17bit(start, k));
    period_peak = std::max(period_peak, std::fabs(v));
    if (previous < 0 && v >= 0) {
      if (last >= 0) {
        intervals.push_back(k - last);
        peaks.push_back(period_peak);
      }
      last = k;
      period_peak = 0;
      ++s.crossings;
    }
    previous = v;
  }
  // Medians, not the mean and the maximum: on a loaded machine the server's
  // feeder can drop a few milliseconds, and its resampler rings after such a
  // step; neither must pass for a wrong rate or level.
  if (!intervals.empty()) {
    s.period = median(intervals);
    s.peak = median(peaks);
  }
  return s;
}

float newest_peak(const RingCell* ring, uint32_t end, int frames) {
  float peak = 0;
  for (int k = 1; k <= frames; ++k)
    peak = std::max(peak, std::fabs(ring_get(ring, sub17bit(static_cast<int32_t>(end), k))));
  return peak;
}

struct RealCapture : ::testing::Test {
  void SetUp() override {
    // Numbers in the status bar follow the user's locale; a Turkish one
    // shows the decimal comma.
    unsetenv("LC_ALL");
    setenv("LC_NUMERIC", "tr_TR.UTF-8", 1);
    test::start_ondulo();
  }
};

TEST_F(RealCapture, CataloguesTheServersDevices) {
  ASSERT_GT(iInputDevCount, 0) << text_view_text("TVAygitlar");
  const std::string all = text_view_text("TVAygitlar");
  GtkComboBox* combo = GTK_COMBO_BOX(test::widget("CBAygitlar"));
  GtkTreeModel* model = gtk_combo_box_get_model(combo);
  EXPECT_EQ(gtk_tree_model_iter_n_children(model, nullptr), iInputDevCount);
  for (int j = 0; j < iInputDevCount; ++j) {
    const InputDev& d = psInputDevs[j];
    EXPECT_NE(all.find(std::string("\n   ") + d.szName + "\n   Giris Kanallari : "), std::string::npos)
        << d.szName << "\n"
        << all;
    EXPECT_GE(d.iChannels, 1);
    EXPECT_GT(d.dMaxSampleRate, 0);
    EXPECT_LE(d.dMaxSampleRate, 192000);
  }
  EXPECT_NE(all.find("   En Yuksek Ornekleme Hizi : "), std::string::npos);
  EXPECT_NE(all.find("   Cozunurluk : "), std::string::npos);
  // The server's default source is reached through the library's default
  // input, which is the active entry.
  int active = gtk_combo_box_get_active(combo);
  ASSERT_GE(active, 0);
  EXPECT_EQ(label_text("Laygit"), psInputDevs[active].szName);
}

// Start on the active entry captures the test signal into the rings at the
// entry's rate, the status bar says so, and Stop stops the frames.
void expect_capture_of_the_test_signal() {
  test::DialogCatcher dialogs;
  int active = gtk_combo_box_get_active(GTK_COMBO_BOX(test::widget("CBAygitlar")));
  ASSERT_GE(active, 0);
  ASSERT_GE(psInputDevs[active].iChannels, 2);

  test::click_and_settle("Bbasla");
  ASSERT_TRUE(dialogs.dialogs().empty()) << dialogs.dialogs()[0].primary;
  ASSERT_NE(pStream, nullptr);
  // The device reaches the test command's server, whose default source runs
  // at 48000: that is its rate at first, not its highest (192000), which the
  // server would resample.
  EXPECT_EQ(dSampleRate, 48000);
  const int window = static_cast<int>(dSampleRate / 10);  // 100 ms: 100 periods at 1 kHz

  // Wait for the signal itself, not just for frames: a stream begins with
  // silence until the server's data arrives.
  ASSERT_TRUE(test::pump_until(
      [&] {
        uint32_t end = ulPointer.load(std::memory_order_acquire);
        return newest_peak(pfInput1, end, window) > 0.4f &&
               newest_peak(pfInput1, sub17bit(end, window), window) > 0.4f;
      },
      10000))
      << "no signal in channel 1";

  EXPECT_EQ(label_text("Ldurum"), "Calisiyor.");
  EXPECT_EQ(label_text("Lkanal"), "2");
  // "%8.2f" with the Turkish decimal comma; the rates are whole numbers.
  std::string rate = std::to_string(static_cast<long>(dSampleRate)) + ",00";
  if (rate.size() < 8) rate.insert(0, 8 - rate.size(), ' ');
  EXPECT_EQ(label_text("Lornekleme"), rate);

  // A window during which the test signal's feeder ran dry shows a gap in
  // the signal itself; only then is another one taken.
  Signal left, right;
  for (int attempt = 1;; ++attempt) {
    const long underruns = test::feeder_underruns();
    test::pump(150);
    const uint32_t end = ulPointer.load(std::memory_order_acquire);
    left = analyse(pfInput1, end, window);
    right = analyse(pfInput2, end, window);
    // The gap reaches the capture a little after the feeder reports it.
    test::pump(300);
    if (test::feeder_underruns() == underruns || attempt == 3) break;
    std::printf("the feeder of the test signal ran dry around window %d; taking another\n", attempt);
  }
  EXPECT_NEAR(left.peak, 0.5, 0.05);
  EXPECT_NEAR(right.peak, 0.5, 0.05);
  // 1 kHz and 250 Hz: one period every rate/1000 and rate/250 samples.
  EXPECT_NEAR(left.period, dSampleRate / 1000, dSampleRate / 1000 * 0.02) << left.crossings;
  EXPECT_NEAR(right.period, dSampleRate / 250, dSampleRate / 250 * 0.02) << right.crossings;

  test::click_and_settle("Bdur");
  EXPECT_TRUE(dialogs.dialogs().empty());
  EXPECT_EQ(label_text("Ldurum"), "Hazir.");
  EXPECT_EQ(label_text("Lkanal"), "0");
  EXPECT_EQ(label_text("Lornekleme"), "0,00");
  EXPECT_NE(pStream, nullptr);
  // Stopped means no more frames.
  const uint32_t stopped_at = ulPointer.load(std::memory_order_acquire);
  test::pump(100);
  EXPECT_EQ(ulPointer.load(std::memory_order_acquire), stopped_at);
}

TEST_F(RealCapture, StartFillsTheRingsWithTheTestSignal) { expect_capture_of_the_test_signal(); }

TEST_F(RealCapture, DeviceChangeAndShutDownCloseTheRealStream) {
  // The sound library reaches the server's source through more than one of
  // its devices; with only one listed, choosing "another" would change
  // nothing.
  ASSERT_GE(iInputDevCount, 2) << text_view_text("TVAygitlar");
  test::click_and_settle("Bbasla");
  ASSERT_NE(pStream, nullptr);
  test::click_and_settle("Bdur");
  GtkComboBox* combo = GTK_COMBO_BOX(test::widget("CBAygitlar"));
  int other = (gtk_combo_box_get_active(combo) + 1) % iInputDevCount;
  gtk_combo_box_set_active(combo, other);
  test::settle_capture();
  EXPECT_EQ(pStream, nullptr);
  EXPECT_EQ(label_text("Laygit"), psInputDevs[other].szName);
  test::click_and_settle("Bbasla");
  ASSERT_NE(pStream, nullptr);
  close_stream_at_exit();
  EXPECT_EQ(pStream, nullptr);
  EXPECT_EQ(bDurdur, 1);
  EXPECT_TRUE(shutdown_sound_library());
  free_device_catalogue();
}

// The sound server's own sources, after PortAudio's devices: the test
// command's sink "scope" (48000/s, while the server's default rate is
// another) through its monitor.
struct ServerCapture : RealCapture {
  // The entry of the sink's monitor, chosen; -1 when it is not listed.
  int choose_monitor() {
    const std::vector<std::string> entries = test::combo_entries("CBAygitlar");
    const auto it = std::find(entries.begin(), entries.end(), kMonitor);
    if (it == entries.end()) return -1;
    const int entry = static_cast<int>(it - entries.begin());
    gtk_combo_box_set_active(GTK_COMBO_BOX(test::widget("CBAygitlar")), entry);
    test::settle_capture();
    return entry;
  }
  static constexpr const char* kMonitor = "Monitor of Null Output";
};

TEST_F(ServerCapture, ListsTheSinksMonitorByItsDescriptionAfterPortAudiosDevicesAtTheSinksRate) {
  const int entry = choose_monitor();
  ASSERT_GE(entry, 0) << "not listed: " << kMonitor << "\n" << text_view_text("TVAygitlar");
  const InputDev& d = psInputDevs[entry];
  EXPECT_GE(d.iDeviceID, Pa_GetDeviceCount()) << "after PortAudio's devices";
  EXPECT_EQ(d.iChannels, 2);
  EXPECT_EQ(d.dMaxSampleRate, 48000) << "the source's own rate, not the server's";
  EXPECT_EQ(test::combo_entries("CBornekhizi"), std::vector<std::string>{"48000"}) << "nothing to resample";
  EXPECT_EQ(label_text("Laygit"), kMonitor);
  EXPECT_NE(
      text_view_text("TVAygitlar").find(std::string("\n   ") + kMonitor + "\n   Giris Kanallari : 2 Adet\n"),
      std::string::npos)
      << text_view_text("TVAygitlar");
  ASSERT_TRUE(sound_server_rate().has_value()) << "the server answered";
  EXPECT_GT(*sound_server_rate(), 0);
}

TEST_F(ServerCapture, StartFillsTheRingsWithTheTestSignal) {
  ASSERT_GE(choose_monitor(), 0) << text_view_text("TVAygitlar");
  expect_capture_of_the_test_signal();
}

TEST_F(ServerCapture, DeviceChangeAndShutDownCloseTheStream) {
  ASSERT_GE(choose_monitor(), 0) << text_view_text("TVAygitlar");
  test::click_and_settle("Bbasla");
  ASSERT_NE(pStream, nullptr);
  ASSERT_EQ(sound_api().active(pStream), 1);
  test::click_and_settle("Bdur");
  EXPECT_EQ(sound_api().active(pStream), 0);
  gtk_combo_box_set_active(GTK_COMBO_BOX(test::widget("CBAygitlar")), 0);
  test::settle_capture();
  EXPECT_EQ(pStream, nullptr);
  ASSERT_GE(choose_monitor(), 0);
  test::click_and_settle("Bbasla");
  ASSERT_NE(pStream, nullptr);
  close_stream_at_exit();
  EXPECT_EQ(pStream, nullptr);
  EXPECT_TRUE(shutdown_sound_library());
  free_device_catalogue();
}

gboolean mark_ran(gpointer flag) {
  *static_cast<bool*>(flag) = true;
  return FALSE;
}

TEST(NoSoundServer, StartUpCompletesAndTheMainLoopRuns) {
  setenv("PULSE_SERVER", "unix:/nonexistent/ondulo-test/pulse/native", 1);
  test::start_ondulo();
  const std::string all = text_view_text("TVAygitlar");
  if (iInputDevCount == 0) {
    // No sound hardware here, so without the server the library lists
    // nothing, or only devices that cannot record.
    const std::string none = "Bu bilgisayarda hic ses giris aygiti bulunamadi.";
    bool says_none =
        all.size() >= none.size() && all.compare(all.size() - none.size(), none.size(), none) == 0;
    bool lists_a_device = all.find("Giris Kanallari") != std::string::npos;
    EXPECT_TRUE(says_none || !lists_a_device) << all;
    EXPECT_EQ(gtk_combo_box_get_active(GTK_COMBO_BOX(test::widget("CBAygitlar"))), -1);
    EXPECT_EQ(label_text("Laygit"), _("No Device."));
  }
  bool ran = false;
  g_idle_add(mark_ran, &ran);
  EXPECT_TRUE(test::pump_until([&] { return ran; }));
  // Start with nothing (or nothing that opens) to capture from ends in a
  // message or in nothing at all, never in a crash.
  test::DialogCatcher dialogs;
  baslat();
  test::settle_capture();
  EXPECT_LE(dialogs.dialogs().size(), 1u);
}

}  // namespace
