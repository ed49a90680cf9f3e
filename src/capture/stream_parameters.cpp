/*
 * Fills in the capture stream's input parameters; only the latency is computed, and the device and
 * channel count pass through unchecked.
 */
#include "capture/stream_parameters.h"

PaStreamParameters capture_stream_parameters(PaDeviceIndex device, int channels, double rate,
                                             double device_low_latency) {
  PaStreamParameters in{};
  in.device = device;
  in.channelCount = channels;
  in.sampleFormat = paFloat32;
  in.suggestedLatency = capture_input_latency(rate, device_low_latency);
  in.hostApiSpecificStreamInfo = nullptr;
  return in;
}
