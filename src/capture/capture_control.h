// Capture control's links to the display, as a seam for tests.
//
// Start recomputes the time base when it opens a stream and starts the 40 ms
// refresh; by default these call on_CBZolcek_changed with CBZolcek and
// start_refresh_timer (display/callbacks.h). Tests may wrap them to count the
// calls. GTK main thread.
#pragma once

#include <cstddef>

#include "capture/device_record.h"

struct DisplayLinks {
  void (*recompute_time_base)();
  void (*start_refresh)();
};

// Installs `links` (which must outlive their use), or the defaults for null.
void use_display_links(const DisplayLinks* links);
// The defaults.
const DisplayLinks& default_display_links();

// Frames the capture stream asks for per callback.
constexpr unsigned long kFramesPerBuffer = 1000;

// The record of the active CBAygitlar entry, or null when no entry is active
// (no usable device, or the default input was not among them).
const InputDev* selected_device_record();

// Test seam: the allocator of the device catalogue psInputDevs (calloc by
// default); a null result ends the run with the out-of-memory message.
extern void* (*catalogue_calloc)(size_t count, size_t size);
