#include "capture/sound_api.h"

#include <alsa/asoundlib.h>
#include <dlfcn.h>

#include <algorithm>

#include "capture/server_sound.h"

namespace {

// How long start-up waits for the sound server to list its sources: a
// server that answers does so in milliseconds, a frozen one not at all.
constexpr int kServerListingWaitMs = 2000;

// PortAudio's devices, counted at initialize; the server's sources are
// numbered after them. Main thread at start-up, read by the worker later.
int portaudio_devices = 0;

int server_source(int device) { return device >= portaudio_devices ? device - portaudio_devices : -1; }

PaError real_initialize() {
  const PaError err = Pa_Initialize();
  portaudio_devices = err == paNoError ? std::max(Pa_GetDeviceCount(), 0) : 0;
  list_server_sources(kServerListingWaitMs);
  return err;
}

PaError real_terminate() {
  forget_server_sources();
  return Pa_Terminate();
}

int real_device_count() { return portaudio_devices + server_source_count(); }

const PaDeviceInfo* real_device_info(int device) {
  if (device < 0) return nullptr;
  const int k = server_source(device);
  return k >= 0 ? server_source_info(k) : Pa_GetDeviceInfo(device);
}

PaError real_is_format_supported(const PaStreamParameters* input, double rate) {
  const int k = input != nullptr ? server_source(input->device) : -1;
  if (k >= 0) return server_source_supports(k, input, rate);
  return Pa_IsFormatSupported(input, nullptr, rate);
}

PaError real_open(PaStream** stream, const PaStreamParameters* input, double rate,
                  unsigned long frames_per_buffer, PaStreamCallback* callback) {
  const int k = input != nullptr ? server_source(input->device) : -1;
  if (k >= 0) return server_open(stream, k, input, rate, frames_per_buffer, callback);
  // A local handle, so that a failed open can never leave a half-made handle
  // in the caller's variable.
  PaStream* opened = nullptr;
  PaError err = Pa_OpenStream(&opened, input, nullptr, rate, frames_per_buffer, paNoFlag, callback, nullptr);
  if (err == paNoError && opened == nullptr) err = paInternalError;
  if (err == paNoError) *stream = opened;
  return err;
}

PaError real_start(PaStream* stream) {
  return is_server_stream(stream) ? server_start(stream) : Pa_StartStream(stream);
}
PaError real_stop(PaStream* stream) {
  return is_server_stream(stream) ? server_stop(stream) : Pa_StopStream(stream);
}
PaError real_active(PaStream* stream) {
  return is_server_stream(stream) ? server_active(stream) : Pa_IsStreamActive(stream);
}
PaError real_close(PaStream* stream) {
  return is_server_stream(stream) ? server_close(stream) : Pa_CloseStream(stream);
}

const SoundApi kRealSoundApi = {
    real_initialize,
    real_terminate,
    real_device_count,
    real_device_info,
    Pa_GetDefaultInputDevice,
    real_is_format_supported,
    real_open,
    real_start,
    real_stop,
    real_active,
    real_close,
};

const SoundApi* current_api = &kRealSoundApi;

void quiet_alsa(const char*, int, const char*, int, const char*, ...) {}
void quiet_jack(const char*) {}

}  // namespace

const SoundApi& sound_api() { return *current_api; }
const SoundApi& real_sound_api() { return kRealSoundApi; }
void use_sound_api(const SoundApi* api) { current_api = api ? api : &kRealSoundApi; }

// PortAudio's own diagnostics ("Expression '...' failed in
// 'src/hostapi/alsa/pa_linux_alsa.c'") stay: the installed library exports no
// way to redirect them, and it prints them only when a device or the sound
// server fails, which is when they help.
void silence_sound_library_messages() {
  snd_lib_error_set_handler(quiet_alsa);
  // PortAudio brings libjack in with it; its client prints several lines when
  // no JACK server runs. The symbols are looked up at run time so that a
  // PortAudio built without JACK needs nothing here.
  using SetHandler = void (*)(void (*)(const char*));
  if (auto set = reinterpret_cast<SetHandler>(dlsym(RTLD_DEFAULT, "jack_set_error_function")))
    set(quiet_jack);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(RTLD_DEFAULT, "jack_set_info_function"))) set(quiet_jack);
}
