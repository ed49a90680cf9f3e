// The seam between capture control, the device catalogue and the sound
// library (PortAudio v19).
//
// Capture control and the catalogue never call the library directly: they go
// through the table that sound_api() returns. The real table forwards to
// PortAudio, and for the sound server's own sources, which it numbers after
// PortAudio's devices, to the server's back end (capture/server_sound.h);
// tests install a stand-in that can fail on request. No entry is
// ever called from a capture callback. The calls that can wait for the sound
// server (open, start, stop, close, terminate) are made on the sound worker's
// thread (capture/sound_worker.h), one at a time, in the order capture
// control handed them over; the others on the GTK main thread, `active` only
// of a stream on which no call is pending.
//
// Contracts each table must keep (the real one inherits them from PortAudio):
//   initialize          starts the library; 0 on success. Called once, before
//                       anything else in the table.
//   terminate           shuts the library down; only after every stream that
//                       `open` gave is closed.
//   device_count        number of devices, numbered 0..count-1; negative on
//                       error (treated like "no devices").
//   device_info         information of one device number, or null when the
//                       library has none; valid until terminate.
//   default_input       the default input device number, or paNoDevice (-1).
//   is_format_supported 0 (paFormatIsSupported) when an input-only stream with
//                       these parameters at this rate could be opened.
//   open                opens an input-only, callback-driven stream with the
//                       given parameters, rate and frames per buffer, no flags
//                       and no user data; 0 on success with *stream set,
//                       otherwise non-zero and *stream left untouched.
//   start, stop         0 on success. After a successful stop no callback runs.
//   active              1 while the stream runs, 0 when stopped, negative on
//                       error.
//   close               0 on success; the handle is invalid afterwards. A
//                       running stream is stopped first (no callback runs once
//                       close returns).
#pragma once

#include <portaudio.h>

struct SoundApi {
  PaError (*initialize)();
  PaError (*terminate)();
  int (*device_count)();
  const PaDeviceInfo* (*device_info)(int device);
  int (*default_input)();
  PaError (*is_format_supported)(const PaStreamParameters* input, double rate);
  PaError (*open)(PaStream** stream, const PaStreamParameters* input, double rate,
                  unsigned long frames_per_buffer, PaStreamCallback* callback);
  PaError (*start)(PaStream* stream);
  PaError (*stop)(PaStream* stream);
  PaError (*active)(PaStream* stream);
  PaError (*close)(PaStream* stream);
};

// The table in use: the stand-in that a test installed, else the real one.
const SoundApi& sound_api();
// The table that forwards to PortAudio v19 and the server's back end.
const SoundApi& real_sound_api();
// Installs `api` (which must outlive its use), or the real table for null.
// Tests only, before start-up.
void use_sound_api(const SoundApi* api);

// Keeps the sound library's back ends (ALSA, JACK) from printing their
// diagnostics on the terminal while they probe devices; failures the user must
// know about reach them through hata. Before initialize.
void silence_sound_library_messages();
