// A stand-in for the sound library behind the SoundApi seam: a fixed set of
// devices, a log of the calls, failures on request, calls that hang like a
// frozen sound server until released, and (optionally) an "audio thread"
// that runs the stream's callback while the stream runs.
//
// The stream calls come from the program's sound worker thread. The test
// thread reads what happened once the worker is idle
// (sound_worker_idle_within); `running` is atomic because the program asks
// it on its own thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "capture/sound_api.h"

namespace fake {

struct Device {
  const char* name;     // null: the library gives no information on it
  int input_channels;   // 0 or less: no input device
  double highest_rate;  // rates above it are refused; 0: every rate is
  // When not empty, the only rates it takes (none above highest_rate).
  std::vector<double> rates = {};
};

struct Library {
  std::vector<Device> devices;
  int default_input = -1;
  // Results to give on the next calls (0 succeeds).
  PaError open_result = paNoError;
  PaError start_result = paNoError;
  PaError stop_result = paNoError;
  PaError close_result = paNoError;

  // What happened.
  std::vector<std::string> calls;  // "open", "start", "stop", "close", "terminate"
  int opens = 0, starts = 0, stops = 0, closes = 0;
  PaStreamParameters opened_with{};
  double opened_rate = 0;
  unsigned long opened_frames = 0;
  PaStreamCallback* callback = nullptr;
  bool rings_alive_at_close = false;
  bool rings_alive_at_terminate = false;

  bool open = false;
  std::atomic<bool> running{false};
  // Calls named here ("open", "start", "stop", "close", "terminate") block
  // until release() (see hang()), as with a frozen server; what they then do
  // is as usual.
  std::set<std::string> hanging;
  std::mutex hang_mutex;
  std::condition_variable hang_cv;
  int hung_now = 0;  // calls blocked at this moment
  // When set, start runs the callback on a thread of its own until stop/close.
  bool feed_from_thread = false;
  float feed_value = 0.25f;
  std::atomic<bool> feeding{false};
  std::thread feeder;

  // A case that failed with the stream running still ends cleanly.
  ~Library() {
    feeding.store(false);
    if (feeder.joinable()) feeder.join();
  }
};

// The one stand-in of the process; install() puts it behind the seam.
Library& library();
const SoundApi& api();
void install();

// Makes the calls named hang until release() (20 s at most); `call` is one
// of the names of Library::calls.
void hang(const std::string& call);
// Lets every hanging call go on and makes none hang from now on.
void release();
// Whether a call is blocked in hang() right now.
bool hung();

// Runs the stream's callback once, on the calling thread, with `frames`
// frames of `value` on every channel (channel 2 gets -value).
void deliver(unsigned long frames, float value);

// The default catalogue used by the capture control tests.
void use_default_devices();

}  // namespace fake
