// Whether the input of a picture can be trusted: samples that reached full
// scale (the card clipped), each trace's peak level in dBFS, frames the
// capture lost (a picture that spans such a gap splices two moments
// together) and a stream that the sound server resamples.
//
// Pure: no GTK, no PortAudio, no program-wide state; any thread. The ring
// readers follow the refresh tick's rule (measure.h): cells behind a write
// index loaded once with acquire order, read with relaxed loads.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "signal/geometry.h"
#include "signal/math_function.h"
#include "signal/measure.h"
#include "signal/ring_cell.h"
#include "signal/traces.h"

// ---- clipping ----

// A sample this far from zero (or farther) reached the card's full scale:
// the card clipped, and what the signal did beyond it is unknown.
constexpr float kClipLevel = 0.999f;
inline bool at_full_scale(float sample) { return sample >= kClipLevel || sample <= -kClipLevel; }

// Which way the samples of a channel reached full scale.
struct Clipping {
  bool high = false;  // a sample at or above +kClipLevel
  bool low = false;   // a sample at or below -kClipLevel
  bool any() const { return high || low; }
};

// Of `count` cells of `ring` from index `start` on (wrapping at the ring's
// end).
Clipping clipping_of(const RingCell* ring, int32_t start, int32_t count);

// How a value measured on clipped samples relates to the true one.
enum class Bound {
  exact,     // not clipped
  at_least,  // the true value is this or more: shown as "≥ 6.00 V"
  at_most,   // the true value is this or less: "≤ -0.50 V"
  unknown,   // clipped, in no known direction: the row's CLIP mark says so
};

// What the clipping of the channels does to a trace's read-out values.
struct TraceTrust {
  bool clipped = false;  // the trace's read-out row shows "CLIP"
  Bound peak_to_peak = Bound::exact;
  Bound rms = Bound::exact;
  Bound mean = Bound::exact;
};

// The trust of trace `trace` (kTraceC1, kTraceC2, kTraceMath with `math`)
// when channel 1 clipped as `c1` and channel 2 as `c2`. Clipping only ever
// shrinks a sample's size, so a clipped channel's peak-to-peak and RMS are at
// least what was measured, and its mean moves toward the side that did not
// clip; a negated channel swaps the sides. A sum or difference of channels of
// which one clipped has no known bound.
TraceTrust trace_trust(int trace, MathFunction math, Clipping c1, Clipping c2);

// "≥ " or "≤ " in front of `value` for a bound; `value` as it is otherwise
// (also for no value, kNoValue).
std::string bounded_text(Bound bound, const std::string& value);

// ---- peak level ----

// The peak level is taken over the newest half second.
constexpr double kPeakSeconds = 0.5;
// Samples of the newest half second at `rate`, at least 1 and at most
// kFrequencyMaxWindow (which leaves the capture room to write while a tick
// reads); 0 when `rate` is not positive.
int32_t peak_window(double rate);

// The largest sample size of the trace over the `count` samples before ring
// index `end`, in dB relative to full scale (1.0): 0 dBFS at full scale,
// -6.02 dBFS at half. None for silence (every sample zero), an empty window
// or samples that are not numbers.
std::optional<double> peak_dbfs(const RingTrace& trace, int32_t end, int32_t count);

// "-6.0 dBFS", "0.0 dBFS", "+0.8 dBFS" (a sum of two channels can exceed
// full scale); kNoValue for none.
std::string format_dbfs(std::optional<double> dbfs, const std::string& decimal_point);

// ---- lost frames ----

// A gap in the capture: before the frame numbered `frame` (frames captured
// since start-up, as captured_frames counts them), `lost` frames never
// reached the rings (0: the sound library said that some were lost, not how
// many). The ring holds the frames on both sides next to each other.
struct CaptureGap {
  uint64_t frame = 0;
  uint32_t lost = 0;
};

// The gap log the capture callback writes and the GUI thread reads: the last
// kGapLogSize gaps, gap number k in cell k % kGapLogSize. A cell holds the
// gap's frame and lost count, and its number, so that a reader that lagged a
// whole log behind can tell a cell that was written again (a cell is read
// like a sequence lock: number, fields, number again). The writer stores a
// cell before the gap count that covers it (release); a reader loads the
// count (acquire), then the cells below it.
constexpr int kGapLogSize = 64;
struct GapCell {
  std::atomic<uint64_t> number;  // the gap's number + 1; 0 while never written
  std::atomic<uint64_t> frame;
  std::atomic<uint32_t> lost;
};
static_assert(std::atomic<uint64_t>::is_always_lock_free, "gap cells must be lock-free");

// Writer side (the capture callback; one writer): puts gap number `number`
// into the log. The caller then publishes `number + 1` as the gap count.
void log_gap(GapCell* log, uint64_t number, const CaptureGap& gap);

// Reader side: the gaps numbered `first` up to (not including) `count`, the
// gap count the reader loaded, oldest first; gaps that the writer has since
// written over are left out.
std::vector<CaptureGap> logged_gaps(const GapCell* log, uint64_t first, uint64_t count);

// The clock of the capture callback: from the time stamps the sound library
// gives each buffer (the capture time of its first frame), whether frames
// were lost since the buffer before. The callback owns one per stream.
//
// Time stamps jitter: through a sound server a buffer's stamp came up to
// 37 ms late on a busy machine and the next ones early again. A buffer is
// taken as late only when it comes more than kLateSeconds after the end of
// the one before; a shorter loss is found only when the library says so
// (its overflow flag). A server loses frames only after its client stalled
// for seconds, far beyond this.
constexpr double kLateSeconds = 0.100;
struct BufferClock {
  double next = 0;  // capture time the next buffer's first frame should have
  bool running = false;
};

// Takes a buffer of `frames` frames at `rate`, captured from `time` on
// (`timed` false: the library gave no time stamp), with the library's
// overflow flag `overflow`. Returns the gap before the buffer's first frame,
// `frame`, when there is one. The first buffer after a (re)start has no gap
// before it: its predecessor is from another run.
std::optional<CaptureGap> check_buffer(BufferClock& clock, uint64_t frame, unsigned long frames, double rate,
                                       bool timed, double time, bool overflow);

// Where the gaps lie in a picture of `count` samples from ring index `start`,
// drawn by a tick that found the capture at `at`: the sample offset (1 ..
// count - 1) of the first sample after each gap, in order. A gap right before
// the first sample or after the last splices nothing on the screen.
std::vector<int32_t> gap_offsets(const RingPosition& at, int32_t start, int32_t count,
                                 const std::vector<CaptureGap>& gaps);

// The column (trace_left .. trace_right of `g`) that shows the splice at
// sample offset `offset` of a picture of `count` samples: the column of the
// first sample after the gap, as the trace mapping (trace_map.h) places
// samples on that screen.
int gap_column(int32_t offset, int32_t count, const ScreenGeometry& g = kStartScreen);

// A gap's mark on the screen: a short vertical line at its column, from the
// top edge of the trace area down and from the bottom edge up, light and
// black by turns (two rows each) so that it reads on every background and
// across every trace colour.
constexpr uint32_t kGapMarkColour = 0x00FFFF;
constexpr int kGapMarkLength = 12;
// The colour of the mark's row `k` rows from the edge (0 .. kGapMarkLength - 1).
constexpr uint32_t gap_mark_colour(int k) { return (k / 2) % 2 ? 0x000000 : kGapMarkColour; }

// The picture's gaps as the saved files give them: the sample numbers (row
// numbers from 0) of the first sample after each gap, "412 980"; empty for
// none.
std::string gaps_text(const std::vector<int32_t>& offsets);

// ---- what a picture says about its input ----

// Everything of the above that belongs to one picture.
struct PictureTrust {
  Clipping clipping[2];                               // channel 1, channel 2, over the picture's samples
  std::optional<double> peak_dbfs[kTraceCount];       // each trace's, over the newest half second
  std::vector<int32_t> gaps;                          // gap_offsets of the picture
  uint64_t overflows = 0;                             // gaps in the capture since the last Start
  std::optional<int> server_rate;                     // the rate of the server the device reaches
  double stream_rate = 0;                             // the rate the stream ran at
  TraceTrust trace(int t, MathFunction math) const {  // trace_trust of trace t
    return trace_trust(t, math, clipping[0], clipping[1]);
  }
};

// The read-out's line about the input, translated: "CLIP C1 Cf" for the
// traces `on` that clipped, "resampled from 48000" and "Overflows since
// Start: 2", joined by "  ·  "; empty while there is nothing to say.
std::string input_notes(const PictureTrust& trust, const bool on[kTraceCount], MathFunction math);

// 0xRRGGBB behind a clipped trace's name in the read-out.
constexpr uint32_t kClipMarkColour = 0xFF3030;

// "CLIP" (translated), the mark in the read-out row of a clipped trace.
const char* clip_mark();

// ---- resampling ----

// Whether the device with this name reaches a sound server rather than a
// card: ALSA's "default", "pulse" and "pipewire".
bool reaches_sound_server(const std::string& device_name);

// The rate a device opens at when the user has not chosen one: the server's
// own rate for a device that reaches a server running at a rate the device
// offers (`offered`, highest first), otherwise the device's highest.
// 0 when it offers none.
double default_capture_rate(const std::vector<double>& offered, std::optional<int> server_rate);

// The rate as the "Sample rate" choice lists it: "48000", or "192000
// (resampled)" (translated) for a rate the server will resample.
std::string rate_choice_text(double rate, std::optional<int> server_rate);

// "resampled from 48000" while the stream runs at another rate than its
// server, translated for the read-out (`translated`) and in English for the
// saved files; none otherwise.
std::optional<std::string> resampled_text(double stream_rate, std::optional<int> server_rate,
                                          bool translated);
