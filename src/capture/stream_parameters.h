// The parameters of the capture stream that Start opens, as the sound library
// takes them; the timing comes from signal/stream_parameters.h. No PortAudio
// call here, so tests check them directly. Any thread.
#pragma once

#include <portaudio.h>

#include "signal/stream_parameters.h"

// The capture stream's input: `device`, `channels`, 32-bit floats, the
// latency of capture_input_latency, no host-specific information.
PaStreamParameters capture_stream_parameters(PaDeviceIndex device, int channels, double rate,
                                             double device_low_latency);
