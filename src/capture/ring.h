// Sample rings and the capture callbacks.
//
// Two rings of kRingSize (2^17) float samples, one per input channel, share
// one write index `ulPointer` (core/state.h); the cell type and the 17-bit
// index arithmetic are in signal/ring_cell.h. The callbacks below are the
// only writers of the index and, while a stream runs, of the cells.
//
// Audio-thread rule (the sound library's own contract for stream callbacks):
// "Do not allocate memory, access the file system, call library functions or
// call other functions from the stream callback that may block or take an
// unpredictable amount of time to complete." paFunc1In and paFunc2In take no
// lock, allocate nothing, log nothing and never touch GTK.
//
// Readers (GUI thread) load `ulPointer` once with acquire order and then read
// only cells behind it, walking with the 17-bit helpers so every index stays
// in the ring.
#pragma once

#include <portaudio.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/state.h"
#include "signal/ring_cell.h"

// Allocates both rings zero-filled; false when memory cannot be had (then
// neither ring is kept). GUI thread, before any stream exists.
bool allocate_rings();
// Frees both rings; no stream may be open. GUI thread.
void free_rings();
// Sets every cell of both rings to 0.0 (whole 32-bit stores, safe while the
// callback runs). GUI thread.
void clear_rings();

// Notes a buffer of `frames` frames that is about to be written to the rings,
// captured from `capture_time` on (seconds of the sound library's clock;
// `timed` false when it gave none), `frames_lost` when the library said that
// frames were lost or made up before it: a gap before the buffer goes to
// capture_gap_log and capture_gaps (core/state.h). For every sound back end,
// on the thread that writes the rings, just before it writes this buffer.
void note_capture_buffer(unsigned long frames, bool timed, double capture_time, bool frames_lost);
// A stream is about to start at `rate` (samples per second): its first
// buffer has no gap before it, whatever the last buffer of the stream before
// was. GTK main thread, before the start is handed over.
void arm_capture_clock(double rate);
// The gaps numbered `first` up to `count` (a value of capture_gaps loaded
// with acquire order), as the callbacks logged them; see logged_gaps. GTK
// main thread.
std::vector<CaptureGap> gaps_since(uint64_t first, uint64_t count);

// The newest gaps the log holds (up to kGapLogSize), oldest first: load the
// capture's position (ring_position) first, and every gap before it is
// among them. GTK main thread.
std::vector<CaptureGap> recent_gaps();
// Gaps in the capture since Start last cleared the rings. GTK main thread.
uint64_t gaps_since_start();

// Test seam: the allocator allocate_rings uses (calloc by default).
extern void* (*ring_calloc)(size_t count, size_t size);

// Writes `frames` frames of `channels` (1 or 2) interleaved float samples to
// the rings at ulPointer, then advances it by `frames` (and captured_frames
// with it). The one writer of the rings, for every sound back end: audio
// thread only (whichever thread a back end delivers its samples on), never
// two at once.
void write_frames(const float* interleaved, unsigned long frames, int channels);

// Capture callbacks, PortAudio v19 form, over write_frames. Audio thread only.
// A buffer that the library flags (input overflow or underflow) or whose
// capture time stamp comes late (check_buffer, signal/input_quality.h) is
// first noted as a gap (note_capture_buffer). An absent input buffer changes
// nothing. Both always return paContinue (0).
int paFunc1In(const void* input, void* output, unsigned long frameCount,
              const PaStreamCallbackTimeInfo* timeInfo, PaStreamCallbackFlags statusFlags, void* userData);
int paFunc2In(const void* input, void* output, unsigned long frameCount,
              const PaStreamCallbackTimeInfo* timeInfo, PaStreamCallbackFlags statusFlags, void* userData);
