#include "signal/stream_parameters.h"

#include <algorithm>
#include <cmath>

int buffers_per_host_period(double rate) {
  if (!(rate > 0)) return 1;
  return std::max(1, static_cast<int>(std::floor(rate / 48000.0)));
}

double capture_input_latency(double rate, double device_low_latency) {
  if (!(rate > 0)) return device_low_latency;
  // PortAudio 19.6's ALSA host makes the period k buffers when the latency
  // asked for comes to between 4k - 4.75 and 4k - 0.75 buffers of frames
  // (measured through the sound server's ALSA plugin at 44100 to 192000/s,
  // the same at every rate); 4k - 2.75 is the middle of that band. The host
  // buffer is then three to four periods. Another version may choose another
  // period; the callback still gets 1000 frames at a time.
  const double frames = (4.0 * buffers_per_host_period(rate) - 2.75) * static_cast<double>(kFramesPerBuffer);
  return std::max(device_low_latency, frames / rate);
}
