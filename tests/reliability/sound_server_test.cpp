// Faults of the sound server while the oscilloscope uses it: killed while
// capturing, gone before Start, gone while the stream is stopped, suspended
// for two seconds, frozen (stopped with SIGSTOP, as a hung server or a
// stalled Bluetooth device behaves) while the user works the program. Each case runs the real start-up and
// the real handlers against a PulseAudio server of its own (the shared server of the test command is never
// touched), and guards every call that might block for ever with a watchdog: a hang fails the case with the
// name of the call.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "capture/capture.h"
#include "capture/ring.h"
#include "capture/sound_api.h"
#include "core/state.h"
#include "display/refresh.h"
#include "e2e/ondulo_process.h"
#include "reliability_support.h"
#include "shell/startup.h"
#include "support/gtk_support.h"

namespace {

// The bounds below are the program's promise (2 s for Stop, close and the
// ending, 5 s for Start) plus an allowance for the machine: on a loaded
// machine the toolkit's own work around them (building a box, tearing the
// window down) can take a second or two, and under a sanitizer more. A
// program that waits for the frozen server takes 30 s or more, far beyond
// either.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kSanitizerSlackMs = 5000;
#else
constexpr int kSanitizerSlackMs = 2000;
#endif

// Generous: only a call that never returns trips it.
constexpr int kHangSeconds = 30;

// With ONDULO_TEST_SOUND_PATH=server (the test command's second run of these
// cases) every case captures from the server's own source, the sink's
// monitor, instead of PortAudio's default input: the same faults, the same
// boxes and bounds.
const char kServerMonitor[] = "Monitor of Null Output";
bool on_server_source() {
  const char* path = std::getenv("ONDULO_TEST_SOUND_PATH");
  return path != nullptr && std::string(path) == "server";
}

const char kOpenFailed[] = "Portaudio Veri Akımi Acilamadi.";
const char kStartFailed[] = "Portaudio Veri Akimi Baslatilamadi.";
const char kStopFailed[] = "Portaudio Veri Akimi Durdurulamadi.";
const char kCloseFailed[] = "Portaudio Veri Akimi Kapatilamadi.";

float loudest_sample() {
  float m = 0;
  for (int32_t i = 0; i < kRingSize; ++i) m = std::max(m, std::fabs(ring_get(pfInput1, i)));
  return m;
}

bool device_combo_sensitive() { return gtk_widget_get_sensitive(test::widget("CBAygitlar")); }

bool shown(const test::DialogCatcher& dialogs, const char* primary) {
  for (const test::CaughtDialog& d : dialogs.dialogs())
    if (d.primary == primary) return true;
  return false;
}

std::string all_primaries(const test::DialogCatcher& dialogs) {
  std::string s;
  for (const test::CaughtDialog& d : dialogs.dialogs()) s += "[" + d.primary + "]";
  return s.empty() ? "none" : s;
}

void press_start(const char* when) {
  rel::Watchdog w(std::string("Start (on_Bbasla_clicked) ") + when, kHangSeconds);
  on_Bbasla_clicked(nullptr, nullptr);
  test::settle_capture();  // the calls' returns, and a box that Start raised seen and closed
}

void press_stop(const char* when) {
  rel::Watchdog w(std::string("Stop (on_Bdur_clicked) ") + when, kHangSeconds);
  on_Bdur_clicked(nullptr, nullptr);
  test::settle_capture();
}

// Stop counts as done when the state is honestly "stopped".
bool stopped_honestly() {
  return bDurdur == 1 && test::label_text("Ldurum") == "Hazir." && device_combo_sensitive();
}

// A private server, start-up, Start, and a screen with a triggered trace.
class CapturingFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pulse.start()) << "private PulseAudio did not start; see " << pulse.folder();
    test::start_ondulo();
    ASSERT_GT(iInputDevCount, 0) << "the sound library lists no input device of the private server";
    if (on_server_source()) {
      const std::vector<std::string> entries = test::combo_entries("CBAygitlar");
      const auto it = std::find(entries.begin(), entries.end(), kServerMonitor);
      ASSERT_NE(it, entries.end()) << "the server's monitor is not listed";
      gtk_combo_box_set_active(GTK_COMBO_BOX(test::widget("CBAygitlar")),
                               static_cast<int>(it - entries.begin()));
      test::settle_capture();
    }
    at_start_up = test::status_bar();
  }

  // The run ends as the program's does: any stream still open is stopped
  // and closed before the sound library goes (a test that closed the window
  // has done this already).
  void TearDown() override {
    if (pfInput1 == nullptr) return;
    pulse.resume_server();  // a case that failed while the server was frozen
    rel::Watchdog w("shut-down at the end of the test", kHangSeconds);
    ondulo_shutdown();
  }

  void start_capturing() {
    // Channel 1 is off at start-up; its trace is what shows the picture.
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(test::widget("TBK1ac")), TRUE);
    press_start("with the server running");
    ASSERT_EQ(test::label_text("Ldurum"), "Calisiyor.") << "dialogs: " << all_primaries(dialogs);
    ASSERT_TRUE(rel::wait_for_frames(20000, 20000)) << "no samples arrived from the private server";
    const std::vector<unsigned char> bare = rel::background_bytes();
    ASSERT_TRUE(test::pump_until([&] { return rel::screen_bytes() != bare; }, 10000))
        << "the 1 kHz signal never drew a trace; loudest sample " << loudest_sample();
  }

  rel::PrivatePulse pulse;  // before start-up: it points the sound library at itself
  test::DialogCatcher dialogs;
  test::StatusBar at_start_up;
};

using SoundServerKilled = CapturingFixture;

TEST_F(SoundServerKilled, WhileCapturingTheLoopRunsTheScreenKeepsItsPictureAndStopIsHonest) {
  start_capturing();
  pulse.kill_server();
  {
    rel::Watchdog w("the main loop (refresh timer) after the server was killed", kHangSeconds);
    test::pump(300);  // samples already on their way may still be drawn
  }
  const std::vector<unsigned char> after_kill = rel::screen_bytes();
  {
    rel::Watchdog w("the main loop (refresh timer) after the server was killed", kHangSeconds);
    test::pump(1000);
  }
  EXPECT_TRUE(rel::screen_bytes() == after_kill) << "the picture changed with no server delivering";
  EXPECT_TRUE(after_kill != rel::background_bytes()) << "the last trace was wiped";
  EXPECT_EQ(rel::count_sources_calling(TimeOutFunc), 1) << "the refresh timer must go on ticking";
  EXPECT_EQ(dialogs.dialogs().size(), 0u) << all_primaries(dialogs);

  press_stop("after the server was killed");
  const bool reported = shown(dialogs, kStopFailed);
  EXPECT_TRUE(reported || stopped_honestly())
      << "Stop neither stopped (Ldurum \"" << test::label_text("Ldurum") << "\", bDurdur " << bDurdur
      << ", device list " << (device_combo_sensitive() ? "sensitive" : "insensitive")
      << ") nor reported -29; dialogs: " << all_primaries(dialogs);
  if (reported) {
    // A stop the library refused leaves capture running; one it did not
    // answer in time (a slow machine, a sanitizer) stops all the same and
    // then says so. Either way the window shows the state the program holds.
    const bool still_running =
        bDurdur == 0 && test::label_text("Ldurum") == "Calisiyor." && !device_combo_sensitive();
    EXPECT_TRUE(still_running || stopped_honestly())
        << "after the -29 box: Ldurum \"" << test::label_text("Ldurum") << "\", bDurdur " << bDurdur
        << ", device list " << (device_combo_sensitive() ? "sensitive" : "insensitive");
  }
}

// The sound library has plenty to say when its server dies under a running
// stream (its audio thread) and when Start then tries again (the GTK main
// thread). Its back ends (ALSA, JACK) are silenced; PortAudio's own
// diagnostics ("Expression '...' failed in '...'", one line each) are kept,
// since the library offers no supported way to redirect them and they name
// the failure. Nothing else may reach the user's terminal.
TEST_F(SoundServerKilled, WhileCapturingTheSoundLibraryPrintsOnlyItsOwnDiagnostics) {
  std::string printed;
  {
    test::StderrCapture err;
    start_capturing();
    pulse.kill_server();
    {
      rel::Watchdog w("the main loop (refresh timer) after the server was killed", kHangSeconds);
      test::pump(1000);
    }
    press_stop("after the server was killed");
    press_start("with the server gone");
    printed = err.text();
  }
  std::istringstream lines(printed);
  for (std::string line; std::getline(lines, line);)
    EXPECT_EQ(line.rfind("Expression '", 0), 0u) << "printed: " << line;
}

TEST_F(SoundServerKilled, WhileCapturingClosingTheWindowStillEndsTheRun) {
  bool library_done = false;
  start_capturing();
  pulse.kill_server();
  test::pump(300);
  {
    // The real close path: a delete event on the main window runs
    // on_MainWin_delete_event, the window is destroyed, its "destroy" ends the
    // main loop, then the shut-down.
    rel::Watchdog w("closing the main window and shutting down after the server was killed", kHangSeconds);
    const gint64 t0 = g_get_monotonic_time();
    g_idle_add(
        [](gpointer) -> gboolean {
          GdkEvent* ev = gdk_event_new(GDK_DELETE);
          ev->any.window = GDK_WINDOW(g_object_ref(MainWin->window));
          ev->any.send_event = TRUE;
          gtk_main_do_event(ev);
          gdk_event_free(ev);
          return FALSE;
        },
        nullptr);
    gtk_main();
    library_done = ondulo_shutdown();
    RecordProperty("close_and_shutdown_ms", static_cast<int>((g_get_monotonic_time() - t0) / 1000));
  }
  EXPECT_EQ(pStream, nullptr);
  EXPECT_EQ(Ipixmap, nullptr);
  // Now and then a call into the library does not come back after the kill
  // (seen under ThreadSanitizer): the shut-down then gives it up and keeps
  // the rings, which a stream that never stopped may still write into.
  RecordProperty("sound_library_done", library_done ? 1 : 0);
  if (library_done)
    EXPECT_EQ(pfInput1, nullptr);
  else
    EXPECT_NE(pfInput1, nullptr);
}

TEST_F(SoundServerKilled, WhileCapturingStopThenStartOnceTheServerIsBackDoNotHang) {
  start_capturing();
  pulse.kill_server();
  test::pump(300);
  press_stop("after the server was killed");
  ASSERT_TRUE(pulse.start());
  press_start("after the killed server came back");
  // Either capture goes on, or the failure is reported and nothing claims
  // to run.
  if (shown(dialogs, kOpenFailed) || shown(dialogs, kStartFailed)) {
    EXPECT_NE(test::label_text("Ldurum"), "Calisiyor.")
        << "Start failed (" << all_primaries(dialogs) << ") but the status bar says capture runs";
    EXPECT_TRUE(device_combo_sensitive()) << "no way left to pick a device and start afresh";
  } else {
    EXPECT_EQ(test::label_text("Ldurum"), "Calisiyor.") << "dialogs: " << all_primaries(dialogs);
    EXPECT_TRUE(rel::wait_for_frames(20000, 20000)) << "Start claimed success but no samples arrive";
  }
}

using SoundServerGone = CapturingFixture;

TEST_F(SoundServerGone, BeforeStartShowsMinus27AndTheNextStartAfterItsReturnWorks) {
  pulse.kill_server();
  press_start("with the server gone");
  ASSERT_EQ(dialogs.dialogs().size(), 1u) << all_primaries(dialogs);
  EXPECT_EQ(dialogs.dialogs()[0].primary, kOpenFailed);
  EXPECT_EQ(dialogs.dialogs()[0].secondary, "OpenStream fonksiyonu basarisiz oldu.");
  EXPECT_EQ(pStream, nullptr);
  EXPECT_EQ(test::status_bar(), at_start_up);
  EXPECT_TRUE(device_combo_sensitive());
  EXPECT_FALSE(refresh_timer_alive());

  ASSERT_TRUE(pulse.start());
  press_start("after the server came back");
  EXPECT_EQ(dialogs.dialogs().size(), 1u) << all_primaries(dialogs);
  EXPECT_EQ(test::label_text("Ldurum"), "Calisiyor.");
  EXPECT_TRUE(rel::wait_for_frames(20000, 20000)) << "no samples after the server came back";
  press_stop("after capturing again");
  EXPECT_TRUE(stopped_honestly());
}

// A stream opened and stopped before the server went away: Start must not
// hang on it, whether or not the server is back by then. Either it reports
// the failure and nothing claims to run, or capture really goes on.
class SoundServerGoneWhileStopped : public CapturingFixture {
 protected:
  void start_after_the_server_died(bool server_back_before_start) {
    start_capturing();
    press_stop("before the server goes");
    ASSERT_TRUE(stopped_honestly());
    pulse.kill_server();
    if (server_back_before_start) {
      ASSERT_TRUE(pulse.start());
    }
    press_start(server_back_before_start ? "on a stream stopped before the server was restarted"
                                         : "on a stream stopped before the server died");
    if (!dialogs.dialogs().empty()) {
      EXPECT_NE(test::label_text("Ldurum"), "Calisiyor.") << all_primaries(dialogs);
      EXPECT_TRUE(device_combo_sensitive());
    } else {
      EXPECT_EQ(test::label_text("Ldurum"), "Calisiyor.");
      EXPECT_TRUE(rel::wait_for_frames(20000, 20000)) << "Start claimed success but no samples arrive";
    }
  }
};

TEST_F(SoundServerGoneWhileStopped, StartWithTheServerStillGoneDoesNotHang) {
  start_after_the_server_died(false);
}

TEST_F(SoundServerGoneWhileStopped, StartAfterTheServerCameBackDoesNotHang) {
  start_after_the_server_died(true);
}

using SoundServerSuspended = CapturingFixture;

TEST_F(SoundServerSuspended, ForTwoSecondsCaptureGoesOnAfterwards) {
  start_capturing();
  pulse.suspend_server();
  {
    rel::Watchdog w("the main loop while the server was suspended", kHangSeconds);
    test::pump(2000);
  }
  pulse.resume_server();
  EXPECT_TRUE(rel::wait_for_frames(20000, 20000)) << "capture did not go on after the server resumed";
  EXPECT_EQ(dialogs.dialogs().size(), 0u) << all_primaries(dialogs);
  EXPECT_EQ(test::label_text("Ldurum"), "Calisiyor.");
  press_stop("after the server resumed");
  EXPECT_TRUE(stopped_honestly());
}

// A frozen server answers no call: the window must go on answering, every
// wait for the sound library gives up within its bound with the failure's
// usual box, and once the server runs again so does capture.
class SoundServerFrozen : public CapturingFixture {
 protected:
  void SetUp() override {
    CapturingFixture::SetUp();
    use_sound_wait_limits(nullptr);  // the program's own bounds
  }

  // Milliseconds from the press to the box it raised (or to the end of all
  // that followed from it).
  int press_timed(void (*handler)(GtkButton*, gpointer), const char* what) {
    rel::Watchdog w(what, kHangSeconds);
    const size_t boxes = dialogs.dialogs().size();
    const gint64 t0 = g_get_monotonic_time();
    handler(nullptr, nullptr);
    test::settle_capture();
    gint64 t1 = g_get_monotonic_time();
    if (dialogs.dialogs().size() > boxes) t1 = dialogs.dialogs()[boxes].seen_at_us;
    return static_cast<int>((t1 - t0) / 1000);
  }

  // After the server runs again, Start captures the test signal.
  void expect_capture_after_resume() {
    pulse.resume_server();
    const size_t boxes = dialogs.dialogs().size();
    press_start("after the frozen server ran again");
    EXPECT_EQ(dialogs.dialogs().size(), boxes) << all_primaries(dialogs);
    EXPECT_EQ(test::label_text("Ldurum"), "Calisiyor.");
    EXPECT_TRUE(rel::wait_for_frames(20000, 20000)) << "no samples after the server ran again";
    const std::vector<unsigned char> bare = rel::background_bytes();
    EXPECT_TRUE(test::pump_until([&] { return rel::screen_bytes() != bare; }, 10000))
        << "the signal drew no trace after the server ran again";
  }
};

TEST_F(SoundServerFrozen, StopWhileCapturingStopsAndReportsWithinThreeSeconds) {
  start_capturing();
  pulse.suspend_server();
  const int ms = press_timed(on_Bdur_clicked, "Stop with the server frozen");
  RecordProperty("stop_ms", ms);
  EXPECT_LE(ms, 3000 + kSanitizerSlackMs);
  ASSERT_EQ(dialogs.dialogs().size(), 1u) << all_primaries(dialogs);
  EXPECT_EQ(dialogs.dialogs()[0].primary, kStopFailed);
  EXPECT_EQ(dialogs.dialogs()[0].status, "Hazir.") << "the box comes after the stopped state";
  EXPECT_TRUE(stopped_honestly());
  EXPECT_EQ(test::label_text("Lkanal"), "0");
  expect_capture_after_resume();
}

// The stream stopped before the server froze: Start closes it and opens a
// fresh one, both calls that wait for the server.
TEST_F(SoundServerFrozen, StartOnAStoppedStreamReportsWithinSixSecondsAndTheWindowKeepsRunning) {
  start_capturing();
  press_stop("before the server froze");
  ASSERT_TRUE(stopped_honestly());
  pulse.suspend_server();

  struct Ticks {
    std::vector<gint64> at;
  } ticks;
  const guint timer = g_timeout_add(
      500,
      [](gpointer data) -> gboolean {
        static_cast<Ticks*>(data)->at.push_back(g_get_monotonic_time());
        return TRUE;
      },
      &ticks);
  const gint64 t0 = g_get_monotonic_time();
  const int ms = press_timed(on_Bbasla_clicked, "Start with the server frozen");
  const gint64 t1 = t0 + static_cast<gint64>(ms) * 1000;
  g_source_remove(timer);
  RecordProperty("start_ms", ms);
  EXPECT_LE(ms, 6000 + kSanitizerSlackMs);
  ASSERT_EQ(dialogs.dialogs().size(), 1u) << all_primaries(dialogs);
  EXPECT_EQ(dialogs.dialogs()[0].primary, kOpenFailed);
  EXPECT_EQ(test::label_text("Ldurum"), "Hazir.");
  EXPECT_TRUE(device_combo_sensitive());
  EXPECT_FALSE(refresh_timer_alive());
  // The test's own timer went on firing while Start waited.
  gint64 last = t0, widest = 0;
  for (gint64 t : ticks.at) {
    if (t > t1) break;
    widest = std::max(widest, t - last);
    last = t;
  }
  widest = std::max(widest, t1 - last);
  RecordProperty("widest_timer_gap_ms", static_cast<int>(widest / 1000));
  EXPECT_LE(widest, 2500 * 1000) << "the main loop stood still for " << widest / 1000 << " ms";
  expect_capture_after_resume();
}

TEST_F(SoundServerFrozen, DeviceChangeOnAStoppedStreamReportsWithinThreeSeconds) {
  ASSERT_GE(iInputDevCount, 2) << "a device change needs two input devices";
  start_capturing();
  press_stop("before the server froze");
  pulse.suspend_server();
  GtkComboBox* combo = GTK_COMBO_BOX(test::widget("CBAygitlar"));
  const std::string before = test::label_text("Laygit");
  const int entry = (gtk_combo_box_get_active(combo) + 1) % iInputDevCount;
  rel::Watchdog w("device change with the server frozen", kHangSeconds);
  const gint64 t0 = g_get_monotonic_time();
  gtk_combo_box_set_active(combo, entry);
  test::settle_capture();
  const int ms = static_cast<int>(
      ((dialogs.dialogs().empty() ? g_get_monotonic_time() : dialogs.dialogs()[0].seen_at_us) - t0) / 1000);
  RecordProperty("device_change_ms", ms);
  EXPECT_LE(ms, 3000 + kSanitizerSlackMs);
  ASSERT_EQ(dialogs.dialogs().size(), 1u) << all_primaries(dialogs);
  EXPECT_EQ(dialogs.dialogs()[0].primary, kCloseFailed);
  EXPECT_EQ(test::label_text("Laygit"), before) << "Laygit keeps the old device when the close fails";
  expect_capture_after_resume();
}

// A source of the server's own back end that goes away while it is
// captured (a USB card pulled out, a sink's module unloaded): the stream ends
// by itself rather than being moved to another source; the window keeps its
// picture and says nothing until the user acts; Stop stops without a box and
// Start says the source cannot be opened.
class ServerSourceRemoved : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pulse.start()) << "private PulseAudio did not start; see " << pulse.folder();
    module = pactl(
        "load-module module-null-sink sink_name=gone rate=44100 channels=2 "
        "sink_properties=device.description=Gone");
    ASSERT_FALSE(module.empty()) << "no second sink";
    test::start_ondulo();
  }
  void TearDown() override {
    if (pfInput1 == nullptr) return;
    rel::Watchdog w("shut-down at the end of the test", kHangSeconds);
    ondulo_shutdown();
  }
  static std::string pactl(const std::string& args) {
    gchar* out = nullptr;
    gint status = 0;
    const std::string command = "pactl " + args;
    if (!g_spawn_command_line_sync(command.c_str(), &out, nullptr, &status, nullptr) || status != 0) {
      g_free(out);
      return "";
    }
    std::string text = out ? out : "";
    g_free(out);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
  }

  rel::PrivatePulse pulse;
  std::string module;
  test::DialogCatcher dialogs;
};

TEST_F(ServerSourceRemoved, WhileCapturingTheStreamEndsStopIsQuietAndStartSaysItCannotOpen) {
  const std::vector<std::string> entries = test::combo_entries("CBAygitlar");
  const auto it = std::find(entries.begin(), entries.end(), "Monitor of Gone");
  ASSERT_NE(it, entries.end()) << "the second sink's monitor is not listed";
  gtk_combo_box_set_active(GTK_COMBO_BOX(test::widget("CBAygitlar")), static_cast<int>(it - entries.begin()));
  test::settle_capture();
  press_start("on the second sink's monitor");
  ASSERT_EQ(test::label_text("Ldurum"), "Calisiyor.") << all_primaries(dialogs);
  EXPECT_EQ(dSampleRate, 44100) << "the sink's own rate";
  ASSERT_TRUE(rel::wait_for_frames(20000, 20000)) << "the monitor delivered nothing";

  pactl("unload-module " + module);
  {
    rel::Watchdog w("the main loop after the source was removed", kHangSeconds);
    ASSERT_TRUE(test::pump_until([] { return sound_api().active(pStream) == 0; }, 20000))
        << "the stream still runs on a source that is gone";
    const uint64_t frames = captured_frames.load(std::memory_order_acquire);
    test::pump(500);
    EXPECT_EQ(captured_frames.load(std::memory_order_acquire), frames) << "frames from a source that is gone";
  }
  EXPECT_EQ(dialogs.dialogs().size(), 0u) << all_primaries(dialogs);
  EXPECT_EQ(rel::count_sources_calling(TimeOutFunc), 1) << "the refresh timer must go on ticking";

  press_stop("after the source was removed");
  EXPECT_EQ(dialogs.dialogs().size(), 0u) << all_primaries(dialogs);
  EXPECT_TRUE(stopped_honestly());

  press_start("with the source gone");
  ASSERT_EQ(dialogs.dialogs().size(), 1u) << all_primaries(dialogs);
  EXPECT_EQ(dialogs.dialogs()[0].primary, kOpenFailed);
  EXPECT_NE(test::label_text("Ldurum"), "Calisiyor.");
  EXPECT_TRUE(device_combo_sensitive());
}

// The real program, ended with the server frozen while it captures: by its
// window, the menu's Quit or the toolbar's Quit.
struct Ending {
  const char* name;
  const char* command;  // to the end-to-end driver
};
void PrintTo(const Ending& e, std::ostream* out) { *out << e.name; }

class SoundServerFrozenAtTheEnd : public ::testing::TestWithParam<Ending> {};

TEST_P(SoundServerFrozenAtTheEnd, TheProcessEndsWithinThreeSecondsWithStatusZero) {
  rel::PrivatePulse pulse;
  ASSERT_TRUE(pulse.start()) << "private PulseAudio did not start; see " << pulse.folder();
  // ThreadSanitizer sleeps a second at exit while other threads live (to
  // catch late races): that second is the sanitizer's, not the program's.
  const char* tsan = std::getenv("TSAN_OPTIONS");
  setenv("TSAN_OPTIONS", (std::string(tsan ? tsan : "") + ":atexit_sleep_ms=0").c_str(), 1);
  e2e::OnduloProcess app;
  std::string error;
  ASSERT_TRUE(app.start(error)) << error;
  auto run = [&](const std::string& command) {
    const std::string reply = app.send(command);
    EXPECT_TRUE(e2e::is_ok(reply)) << command << " -> " << reply;
    return e2e::value_of(reply);
  };
  auto pictures = [&] { return std::strtoul(run("pictures").c_str(), nullptr, 10); };
  run("set-active TBK1ac 1");
  if (on_server_source()) {
    bool found = false;
    for (int entry = 0;
         !found && entry < 64 && e2e::is_ok(app.send("combo CBAygitlar " + std::to_string(entry))); ++entry)
      found = run("text CBAygitlar") == kServerMonitor;
    ASSERT_TRUE(found) << "the server's monitor is not listed";
  }
  run("click Bbasla");
  ASSERT_EQ(run("text Ldurum"), "Calisiyor.") << run("dialogs");
  const unsigned long first = pictures();
  for (int i = 0; i < 400 && pictures() < first + 5; ++i) g_usleep(50 * 1000);
  ASSERT_GE(pictures(), first + 5) << "the signal drew no pictures";
  pulse.suspend_server();
  const gint64 t0 = g_get_monotonic_time();
  run(GetParam().command);
  const int status = app.wait_exit(20000);
  const int ms = static_cast<int>((g_get_monotonic_time() - t0) / 1000);
  RecordProperty("end_ms", ms);
  ASSERT_NE(status, -1) << "still running 20 s after \"" << GetParam().command << "\"";
  EXPECT_LE(ms, 3000 + kSanitizerSlackMs);
  EXPECT_TRUE(WIFEXITED(status)) << "wait status " << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, SoundServerFrozenAtTheEnd,
                         ::testing::Values(Ending{"WindowClose", "close"}, Ending{"MenuQuit", "click Mcik1"},
                                           Ending{"ToolbarQuit", "click Tcik"}),
                         [](const ::testing::TestParamInfo<Ending>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
