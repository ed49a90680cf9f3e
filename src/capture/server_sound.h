// The sound server's own back end: capture from a PulseAudio server (or
// PipeWire's PulseAudio service) through its client library, libpulse,
// without ALSA's plugin and PortAudio in between.
//
// The real sound table (capture/sound_api.h) numbers the server's sources
// after PortAudio's devices and forwards their calls here, so capture
// control, the worker and the catalogue see one library. Each capture stream
// has a connection and a libpulse main loop on a thread of its own; that
// thread hands the samples to the stream's callback (the rings' writer,
// capture/ring.h), 20 ms at a time, in the callback's PortAudio form
// without time stamps, with paInputOverflow on the buffer after frames the
// server dropped. The stream is opened at the source's own rate and the
// server never resamples it.
//
// Threads: list_server_sources, the source queries and sound_server_rate on
// the GTK main thread (start-up); the stream calls as the table's contract
// says (open, start, stop and close on the sound worker, active on the main
// thread of a stream with no call pending). A stream call that needs the
// server's answer waits for it (or for libpulse's own time-out, or for the
// connection to fail); capture control bounds it as any other.
#pragma once

#include <portaudio.h>

#include <optional>

// Asks the server for its sources and its default rate, waiting at most
// `wait_ms` (the server may be frozen): the sources it listed by then stay
// known until forget_server_sources. None when no server answers (the
// library never starts one). Once, at start-up.
void list_server_sources(int wait_ms);
// Forgets the sources; no stream of this back end may be open.
void forget_server_sources();

// The sources listed, numbered 0..count-1.
int server_source_count();
// What the sound table tells of source `k` (its entry text as the name, its
// channels, its rate as the default), or null for no such source.
const PaDeviceInfo* server_source_info(int k);
// 0 (paFormatIsSupported) for an input of at most the source's channels, in
// floats or a narrower format the server converts to floats, at the
// source's own rate.
PaError server_source_supports(int k, const PaStreamParameters* input, double rate);

// The rate the server runs its default source at, as it answered at
// start-up: a stream on that source (ALSA's "default" and "pulse" devices)
// at another rate is resampled. The server's default sample rate when the
// source was not listed; empty when no server answered. GTK main thread.
std::optional<int> sound_server_rate();

// The stream calls of the sound table for source `k` and for the handles
// that server_open gave, with the same contracts.
PaError server_open(PaStream** stream, int k, const PaStreamParameters* input, double rate,
                    unsigned long frames_per_buffer, PaStreamCallback* callback);
// Whether `stream` is a handle that server_open gave and that is not closed.
bool is_server_stream(PaStream* stream);
PaError server_start(PaStream* stream);
PaError server_stop(PaStream* stream);
PaError server_active(PaStream* stream);
PaError server_close(PaStream* stream);
