// Scope state: every program-wide variable of the oscilloscope, declared once.
//
// Threads: everything here belongs to the GTK main thread, except the ring
// write index `ulPointer`, the frame count `captured_frames` and the cells of
// the rings `pfInput1`/`pfInput2`, which the capture callback writes on the
// sound library's audio thread.
//   - `ulPointer` is stored by the audio thread with release order after the
//     samples of its frame and loaded by the GUI thread with acquire order, so
//     a reader that loaded index p sees every sample of every frame before p.
//   - `captured_frames` is stored with release order after `ulPointer`; a
//     reader that loads it (acquire) before it loads `ulPointer` holds a
//     count no larger than the one that goes with the index it then loads.
//     The index is always the count's low 17 bits once a buffer is done.
//   - ring cells are 32-bit atomics accessed with relaxed order: each cell is
//     read and written whole; a lagging reader may see a newer frame.
//   - `capture_gaps`, the gaps in the capture so far, is stored with release
//     order after the gap's cell of `capture_gap_log` and before the index of
//     the buffer that follows the gap: a reader that loads it (acquire) after
//     `ulPointer` holds every gap before the frames that index covers.
//   - `capture_clock` is stored by the GUI thread (release) before a stream
//     starts and loaded by the callback (acquire) at every buffer.
// No lock guards anything.
#pragma once

#include <gtk/gtk.h>
#include <portaudio.h>

#include <atomic>
#include <cstdint>

#include "signal/device_record.h"
#include "signal/input_quality.h"
#include "signal/ring_cell.h"

// ---- capture state ----
extern PaStream* pStream;                // open capture stream, null when none
extern std::atomic<uint32_t> ulPointer;  // next ring cell the callback writes
// Frames written into the rings since start-up (never reset): tells how far
// the capture has gone round the rings since a picture.
extern std::atomic<uint64_t> captured_frames;
static_assert(std::atomic<uint64_t>::is_always_lock_free, "the frame count must be lock-free");
// Gaps in the capture since start-up (never reset) and the newest of them
// (signal/input_quality.h): frames the sound library lost between two
// buffers, whose neighbours lie next to each other in the rings.
extern std::atomic<uint64_t> capture_gaps;
extern GapCell capture_gap_log[kGapLogSize];
// The run of the stream that runs now and its rate, (run << 32) | rate: a new
// run tells the callback that its last buffer is from another stream.
extern std::atomic<uint64_t> capture_clock;
// Times the rings were cleared (each Start), GUI thread: a picture drawn
// before a clear has lost its samples.
extern uint64_t rings_cleared;
// captured_frames when the rings were last cleared, GUI thread: the rings
// hold the frames captured since (at most a ring of them).
extern uint64_t frames_at_clear;

// Where the capture stands (RingPosition, signal/ring_cell.h): the frame
// count, loaded first, and then the write index, both with acquire order (see
// above). GUI thread.
inline RingPosition ring_position() {
  const uint64_t frames = captured_frames.load(std::memory_order_acquire);
  return RingPosition{frames, static_cast<int32_t>(ulPointer.load(std::memory_order_acquire))};
}
extern RingCell* pfInput1;     // channel 1 ring, kRingSize cells
extern RingCell* pfInput2;     // channel 2 ring, kRingSize cells
extern InputDev* psInputDevs;  // usable input devices, one per CBAygitlar entry
extern int iInputDevCount;     // number of records in psInputDevs
extern double dSampleRate;     // rate of the stream last opened (samples/s)
extern int32_t bDurdur;        // 1 once capture is stopped; ends the refresh timer

// ---- display scaling ----
extern int32_t iOrnSayisi;      // samples across the 300-pixel trace area (N)
extern float fSampleNumDivPix;  // samples per pixel, N / 300
extern float fPixDivSampleNum;  // pixels per sample, 300 / N
extern float ksayiV;            // volts that a full-scale sample (1.0) stands for
extern float ksayiD1;           // channel 1 pixels per volt
extern float ksayiD2;           // channel 2 pixels per volt
extern float ksayiDf;           // math channel pixels per volt
extern int16_t k1ypoz;          // channel 1 vertical offset, pixels, positive is up
extern int16_t k2ypoz;
extern int16_t kfypoz;

// ---- drawing resources ----
extern GdkPixmap* Ipixmap;  // the 321 x 301 off-screen screen shown by image1
extern GdkPixmap* APaktif;  // active background: one of the 25 below, no own reference
extern GdkPixmap *API0kirmizi, *API0yesil, *API0sari, *API0gri, *API0turuncu;
extern GdkPixmap *API1kirmizi, *API1yesil, *API1sari, *API1gri, *API1turuncu;
extern GdkPixmap *API2kirmizi, *API2yesil, *API2sari, *API2gri, *API2turuncu;
extern GdkPixmap *API3kirmizi, *API3yesil, *API3sari, *API3gri, *API3turuncu;
extern GdkPixmap *API4kirmizi, *API4yesil, *API4sari, *API4gri, *API4turuncu;
extern GdkGC* gck1;          // channel 1 colour, also used for pixmap copies
extern GdkGC* gck2;          // channel 2 colour
extern GdkGC* gckf;          // math channel colour
extern GdkGC* gcbeyaz;       // fixed white (caption time-base text)
extern PangoLayout* layout;  // caption text layout made for image1

// ---- windows and menus ----
extern GtkWidget* MainWin;
extern GtkWidget* AboutWin;
extern GtkWidget* IContMenu;
extern GtkWidget* TContMenu;

// Start-up only: the about picture on its way into the about window.
extern GdkPixmap* Ihakkinda1;
extern GdkPixmap* Ihakkinda2;
