// Helpers of the reliability tests: a private PulseAudio server that a test
// can kill, suspend and bring back; a watchdog that turns a hang into a
// failure with a name; process figures for leak checks; and a count of the
// main loop's sources that call a given function.
//
// Everything here is used from the GTK main thread of the test process,
// except the watchdog's own thread.
#pragma once

#include <gtk/gtk.h>
#include <sys/types.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace rel {

// A PulseAudio server of this test process alone, with a null sink "scope"
// whose monitor is the default source, fed 1 kHz (left) / 250 Hz (right) at
// amplitude 0.5. The constructor points this process (and every child it
// starts) at the server through XDG_RUNTIME_DIR, HOME, PULSE_SERVER and
// friends, so it must run before start-up initialises the sound library. The
// server of the test command is never touched: its address is replaced in
// this process only.
class PrivatePulse {
 public:
  PrivatePulse();
  ~PrivatePulse();
  PrivatePulse(const PrivatePulse&) = delete;
  PrivatePulse& operator=(const PrivatePulse&) = delete;

  // Starts the server (again, after kill) and the feeder; true once the
  // server answers and the feeder is playing. Same socket path every time.
  bool start();
  // SIGKILL to the server; returns after it has been reaped.
  void kill_server();
  void suspend_server();  // SIGSTOP
  void resume_server();   // SIGCONT
  const std::string& folder() const { return dir_; }

 private:
  void stop_feeder();
  std::string dir_;
  pid_t server_ = -1;
  pid_t feeder_ = -1;  // leader of a process group of its own (sh | sox | pacat)
};

// Fails the whole test process if it is still alive after `seconds`: prints
// "HANG: <what>" and, where gdb is installed, the stacks of every thread, then
// ends the process with status 3. For calls that must return but might
// block for ever; the limit is generous, it measures nothing.
class Watchdog {
 public:
  Watchdog(std::string what, int seconds);
  ~Watchdog();

 private:
  std::string what_;
  std::mutex mutex_;
  std::condition_variable cv_;
  bool done_ = false;
  std::thread thread_;
};

struct ProcessFigures {
  long open_files = 0;
  long threads = 0;
  long resident_kib = 0;
};
ProcessFigures process_figures();

// Number of live main-context sources whose callback is `func` (a timeout
// added with g_timeout_add(…, func, …) counts once while it lives).
int count_sources_calling(GSourceFunc func);

// Pumps the main loop until the capture callback has delivered at least
// `frames` frames (counted across ring wraps) or `timeout_ms` passed.
bool wait_for_frames(uint32_t frames, int timeout_ms);

// The screen pixmap Ipixmap as RGB bytes (321 x 301).
std::vector<unsigned char> screen_bytes();
// APaktif, the bare background, the same way.
std::vector<unsigned char> background_bytes();

}  // namespace rel
