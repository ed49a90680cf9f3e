// The sound path alone, as Ondulo opens it: the real sound table, the rings
// and the capture callback, no window. For bench/side_by_side.sh, which
// measures it next to a bare recorder of the same source.
//   sound_path NAME RATE   captures from the input device listed as NAME
//                          (a PortAudio device or a server's source) at
//                          RATE, two channels, until SIGTERM or SIGINT.
#include <portaudio.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "capture/alsa_devices.h"
#include "capture/ring.h"
#include "capture/sound_api.h"
#include "capture/stream_parameters.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s DEVICE-NAME RATE\n", argv[0]);
    return 2;
  }
  const std::string wanted = argv[1];
  const double rate = std::atof(argv[2]);
  // Blocked before any thread starts, so only sigwait below takes them.
  sigset_t ending;
  sigemptyset(&ending);
  sigaddset(&ending, SIGTERM);
  sigaddset(&ending, SIGINT);
  pthread_sigmask(SIG_BLOCK, &ending, nullptr);

  silence_sound_library_messages();
  leave_out_output_only_alsa_devices();
  const SoundApi& api = sound_api();
  api.initialize();
  int device = -1;
  for (int n = 0; n < api.device_count() && device < 0; ++n)
    if (const PaDeviceInfo* info = api.device_info(n))
      if (info->maxInputChannels > 0 && info->name && wanted == info->name) device = n;
  if (device < 0 || !allocate_rings()) {
    std::fprintf(stderr, "no input device \"%s\"\n", wanted.c_str());
    return 1;
  }
  const PaStreamParameters in =
      capture_stream_parameters(device, 2, rate, api.device_info(device)->defaultLowInputLatency);
  PaStream* stream = nullptr;
  if (api.open(&stream, &in, rate, kFramesPerBuffer, paFunc2In) != paNoError ||
      api.start(stream) != paNoError) {
    std::fprintf(stderr, "cannot capture from \"%s\" at %.0f/s\n", wanted.c_str(), rate);
    return 1;
  }
  std::printf("capturing from \"%s\" at %.0f/s\n", wanted.c_str(), rate);
  std::fflush(stdout);
  int signal_number = 0;
  sigwait(&ending, &signal_number);
  api.stop(stream);
  api.close(stream);
  api.terminate();
  std::printf("%llu frames\n", static_cast<unsigned long long>(captured_frames.load()));
  free_rings();
  return 0;
}
