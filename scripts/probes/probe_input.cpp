// ondulo-probe-input [-v]: exits 0 when PortAudio has at least one input
// device that can be opened and delivers samples, 1 when none can, 2 when
// PortAudio itself does not start. With -v it names the device it found on
// standard output.
//
// scripts/run uses it to decide whether the user's machine has a sound input
// or needs the demo signal. Opening every device makes ALSA and JACK complain
// loudly about the ones that are not there; those messages mean nothing to
// the user, so ALSA's error output is silenced here and the script discards
// the rest.
#include <alsa/asoundlib.h>
#include <portaudio.h>

#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

void ignore_alsa_error(const char*, int, const char*, int, const char*, ...) {}

// Audio thread: only counts the frames that arrive.
int count_frames(const void*, void*, unsigned long frames, const PaStreamCallbackTimeInfo*,
                 PaStreamCallbackFlags, void* user) {
  static_cast<std::atomic<unsigned long>*>(user)->fetch_add(frames, std::memory_order_relaxed);
  return paContinue;
}

// True when the device opens as a one-channel float input and its callback
// receives frames within a second.
bool device_delivers(PaDeviceIndex device, const PaDeviceInfo* info) {
  PaStreamParameters in{};
  in.device = device;
  in.channelCount = 1;
  in.sampleFormat = paFloat32;
  in.suggestedLatency = info->defaultLowInputLatency;
  std::atomic<unsigned long> frames{0};
  PaStream* stream = nullptr;
  if (Pa_OpenStream(&stream, &in, nullptr, info->defaultSampleRate, 256, paNoFlag, count_frames, &frames) !=
      paNoError)
    return false;
  bool ok = false;
  if (Pa_StartStream(stream) == paNoError) {
    for (int i = 0; i < 100 && !ok; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      ok = frames.load(std::memory_order_relaxed) > 0;
    }
    Pa_StopStream(stream);
  }
  Pa_CloseStream(stream);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  const bool verbose = argc > 1 && std::strcmp(argv[1], "-v") == 0;
  snd_lib_error_set_handler(ignore_alsa_error);
  // A probe must not start a JACK server as a side effect.
  setenv("JACK_NO_START_SERVER", "1", 1);
  if (Pa_Initialize() != paNoError) return 2;
  int found = -1;
  const PaDeviceIndex count = Pa_GetDeviceCount();
  for (PaDeviceIndex d = 0; d < count && found < 0; ++d) {
    const PaDeviceInfo* info = Pa_GetDeviceInfo(d);
    if (info == nullptr || info->maxInputChannels < 1) continue;
    if (device_delivers(d, info)) found = d;
  }
  if (found >= 0 && verbose) std::printf("%s\n", Pa_GetDeviceInfo(found)->name);
  Pa_Terminate();
  return found >= 0 ? 0 : 1;
}
