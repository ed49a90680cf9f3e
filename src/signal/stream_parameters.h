// The timing of the capture stream that Start opens, as plain functions of
// the rate, so that tests check them directly (capture/stream_parameters.h
// turns them into the sound library's stream parameters).
//
// The callback always gets buffers of kFramesPerBuffer (1000) frames. How
// often the audio thread wakes up is set by the host period: PortAudio's ALSA
// host reads the device once per period and then calls the callback once for
// each 1000 frames of it. Every wake-up costs far more than the callback (the
// sound server's client library, locks, polls and pipe writes), so the period
// is made as long as the trace may lag: at most as long as one 1000-frame
// buffer lasts at 48000/s (20.8 ms), which is what 48000/s gives by itself.
// Any thread.
#pragma once

#include "signal/ring_cell.h"

// Frames the capture stream asks for per callback.
constexpr unsigned long kFramesPerBuffer = 1000;
static_assert(kFramesPerBuffer <= kFramesInFlight, "a picture's check allows for one buffer in flight");

// Whole 1000-frame buffers per host period at `rate`: the rate's multiple of
// 48000/s, at least 1 (48000 and below: 1, 96000: 2, 192000: 4).
int buffers_per_host_period(double rate);

// The input latency to suggest to PortAudio at `rate`, in seconds: what makes
// its ALSA host choose a period of buffers_per_host_period(rate) buffers, and
// never less than the device's own low input latency.
double capture_input_latency(double rate, double device_low_latency);
