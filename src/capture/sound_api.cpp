#include "capture/sound_api.h"

#include <alsa/asoundlib.h>
#include <dlfcn.h>

namespace {

PaError real_is_format_supported(const PaStreamParameters* input, double rate) {
  return Pa_IsFormatSupported(input, nullptr, rate);
}

PaError real_open(PaStream** stream, const PaStreamParameters* input, double rate,
                  unsigned long frames_per_buffer, PaStreamCallback* callback) {
  // A local handle, so that a failed open can never leave a half-made handle
  // in the caller's variable.
  PaStream* opened = nullptr;
  PaError err = Pa_OpenStream(&opened, input, nullptr, rate, frames_per_buffer, paNoFlag, callback, nullptr);
  if (err == paNoError && opened == nullptr) err = paInternalError;
  if (err == paNoError) *stream = opened;
  return err;
}

const SoundApi kRealSoundApi = {
    Pa_Initialize,
    Pa_Terminate,
    Pa_GetDeviceCount,
    Pa_GetDeviceInfo,
    Pa_GetDefaultInputDevice,
    real_is_format_supported,
    real_open,
    Pa_StartStream,
    Pa_StopStream,
    Pa_IsStreamActive,
    Pa_CloseStream,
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
