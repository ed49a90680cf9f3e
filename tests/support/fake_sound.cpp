/*
 * Imitates the sound library with a table of functions that read and update one shared Library
 * record. A test fills in the devices and the results it wants, then calls install(), which copies
 * the catalogue into infos and puts the table behind the seam. From there the program's open,
 * start, stop and close calls are logged, can be made to block or fail, and drive the running
 * flag. Samples reach the stream's callback either from deliver() on the caller's thread or from a
 * feeder thread that start launches and stop or close joins.
 */
#include "support/fake_sound.h"

#include <algorithm>
#include <chrono>

#include "core/state.h"

namespace fake {
namespace {

// info() hands out pointers into this vector, and a new install() refills it, so pointers obtained
// earlier must not be used afterwards.
std::vector<PaDeviceInfo> infos;
// Only the addresses matter: they serve as non-null stream handles that differ between successive
// opens, repeating after 64.
int stream_tokens[64];

void refresh_infos() {
  Library& l = library();
  infos.assign(l.devices.size(), PaDeviceInfo{});
  for (size_t i = 0; i < l.devices.size(); ++i) {
    infos[i].structVersion = 2;
    infos[i].name = l.devices[i].name;
    infos[i].maxInputChannels = l.devices[i].input_channels;
    infos[i].maxOutputChannels = 2;
    infos[i].defaultSampleRate = 44100;
    // The latency differs by device, so a test can tell whose value was used: device 2 gives
    // 0.0145.
    infos[i].defaultLowInputLatency = 0.0125 + 0.001 * static_cast<double>(i);
  }
}

// The flag has to drop before the join, or feed_loop would run on and the join would not return.
// The joinable check lets close follow stop without joining twice.
void stop_feeder() {
  Library& l = library();
  l.feeding.store(false);
  if (l.feeder.joinable()) l.feeder.join();
}

// Blocks a call that the test made hang, until release(); after 20 s it
// goes on regardless, so that a program that waits for it on its main
// thread fails its test instead of freezing the suite.
void maybe_hang(const char* call) {
  Library& l = library();
  std::unique_lock<std::mutex> lock(l.hang_mutex);
  if (!l.hanging.count(call)) return;
  ++l.hung_now;
  // Waiting gives up the mutex, so hang(), release() and hung() can still take it while a call is
  // blocked here.
  l.hang_cv.wait_for(lock, std::chrono::seconds(20), [&] { return !l.hanging.count(call); });
  --l.hung_now;
}

void feed_loop(PaStreamCallback* cb, int channels, float value) {
  std::vector<float> buffer(1000 * static_cast<size_t>(channels), value);
  while (library().feeding.load()) {
    cb(buffer.data(), nullptr, 1000, nullptr, 0, nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

PaError initialize() { return paNoError; }
PaError terminate() {
  // Blocking comes before the log entry, here and in the stream calls, so a blocked call shows in
  // hung() but not yet in calls.
  maybe_hang("terminate");
  library().calls.push_back("terminate");
  library().rings_alive_at_terminate = pfInput1 != nullptr;
  return paNoError;
}
int count() { return static_cast<int>(infos.size()); }
bool takes_rate(const Device& d, double rate) {
  if (rate > d.highest_rate) return false;
  return d.rates.empty() || std::find(d.rates.begin(), d.rates.end(), rate) != d.rates.end();
}
const PaDeviceInfo* info(int n) {
  // The bound comes from infos and the name from devices, so the two must have the same length:
  // call install() again after changing the catalogue.
  if (n < 0 || n >= static_cast<int>(infos.size()) || library().devices[n].name == nullptr) return nullptr;
  return &infos[n];
}
int default_input() { return library().default_input; }
PaError supported(const PaStreamParameters* in, double rate) {
  // at() throws for a device number outside the catalogue.
  const Device& d = library().devices.at(in->device);
  if (in->sampleFormat != paFloat32) return paSampleFormatNotSupported;
  if (in->channelCount > d.input_channels) return paInvalidChannelCount;
  return takes_rate(d, rate) ? paFormatIsSupported : paInvalidSampleRate;
}
PaError open(PaStream** stream, const PaStreamParameters* in, double rate, unsigned long frames,
             PaStreamCallback* cb) {
  maybe_hang("open");
  Library& l = library();
  l.calls.push_back("open");
  // The request is recorded before any refusal, so a test can inspect what a failed open asked
  // for.
  l.opened_with = *in;
  l.opened_rate = rate;
  l.opened_frames = frames;
  if (l.open_result != paNoError) return l.open_result;
  // As the real library: a device it does not have, or a rate the device does
  // not take, is refused.
  if (in->device < 0 || in->device >= count()) return paInvalidDevice;
  // Written as a negation so that a NaN rate is refused too.
  if (!(rate > 0) || !takes_rate(l.devices[in->device], rate)) return paInvalidSampleRate;
  l.callback = cb;
  *stream = reinterpret_cast<PaStream*>(&stream_tokens[l.opens % 64]);
  ++l.opens;
  l.open = true;
  return paNoError;
}
PaError start(PaStream*) {
  maybe_hang("start");
  Library& l = library();
  l.calls.push_back("start");
  if (l.start_result != paNoError) return l.start_result;
  ++l.starts;
  l.running = true;
  if (l.feed_from_thread) {
    l.feeding.store(true);
    // Assigning to a std::thread that is still joinable ends the process, so a stop or close that
    // succeeds must lie between two starts that feed.
    l.feeder = std::thread(feed_loop, l.callback, l.opened_with.channelCount, l.feed_value);
  }
  return paNoError;
}
PaError stop(PaStream*) {
  maybe_hang("stop");
  Library& l = library();
  l.calls.push_back("stop");
  // A requested failure returns before the feeder is touched, so the stream keeps running and
  // calling back.
  if (l.stop_result != paNoError) return l.stop_result;
  stop_feeder();
  ++l.stops;
  l.running = false;
  return paNoError;
}
PaError active(PaStream*) { return library().running ? 1 : 0; }
PaError close(PaStream*) {
  maybe_hang("close");
  Library& l = library();
  l.calls.push_back("close");
  if (l.close_result != paNoError) return l.close_result;
  // The feeder is joined first, so no callback from it is running when the ring pointers are
  // examined.
  stop_feeder();
  l.rings_alive_at_close = pfInput1 != nullptr && pfInput2 != nullptr;
  ++l.closes;
  l.running = false;
  l.open = false;
  return paNoError;
}

// The entries are matched by position to the fields of SoundApi, so a reordering there must be
// repeated here.
const SoundApi kApi = {initialize, terminate, count, info,   default_input, supported,
                       open,       start,     stop,  active, close};

}  // namespace

Library& library() {
  static Library l;
  return l;
}

const SoundApi& api() { return kApi; }

void install() {
  refresh_infos();
  use_sound_api(&kApi);
}

void hang(const std::string& call) {
  Library& l = library();
  std::lock_guard<std::mutex> lock(l.hang_mutex);
  l.hanging.insert(call);
}

void release() {
  Library& l = library();
  {
    std::lock_guard<std::mutex> lock(l.hang_mutex);
    l.hanging.clear();
  }
  l.hang_cv.notify_all();
}

bool hung() {
  Library& l = library();
  std::lock_guard<std::mutex> lock(l.hang_mutex);
  return l.hung_now > 0;
}

// Needs an earlier open that succeeded, which supplies the callback and the channel count. Frames
// are interleaved: two stereo frames of 0.5 become 0.5, -0.5, 0.5, -0.5.
void deliver(unsigned long frames, float value) {
  Library& l = library();
  int channels = l.opened_with.channelCount;
  std::vector<float> buffer(frames * static_cast<size_t>(channels));
  for (unsigned long f = 0; f < frames; ++f) {
    buffer[f * channels] = value;
    if (channels == 2) buffer[f * channels + 1] = -value;
  }
  l.callback(buffer.data(), nullptr, frames, nullptr, 0, nullptr);
}

// Call this before install(), which takes the copy that count() and info() work from. Device
// numbers include the output-only device, so device 2 is entry 1 of the inputs.
void use_default_devices() {
  Library& l = library();
  l.devices = {
      {"Cikis", 0, 48000},        // output only
      {"Mikrofon", 1, 48000},     // entry 0
      {"Hat Girisi", 2, 96000},   // entry 1, the default input
      {"Dortlu Kart", 4, 44100},  // entry 2
  };
  l.default_input = 2;
}

}  // namespace fake
