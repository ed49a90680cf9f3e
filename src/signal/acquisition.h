// Acquisition modes: how the time view builds its picture from the pictures
// the trigger finds. "Normal" shows every picture as it comes; "Average N"
// shows the running average of the triggered pictures; "Envelope" shows, per
// screen column, the lowest and the highest value seen; "Persistence" keeps
// earlier pictures on the screen, fading over a chosen time.
//
// What is held here never mixes pictures of different settings: the caller
// clears it on every change of time base, scale, position, trigger, view or
// channel, and on the user's Clear. The averages, the envelope and the
// persistence layer are plain values the time view draws and the saved files
// read.
//
// Pure: no GTK, no program-wide state; any thread, one object per thread.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "signal/geometry.h"
#include "signal/i18n.h"
#include "signal/picture.h"
#include "signal/trace_map.h"
#include "signal/traces.h"

enum class AcquireMode { normal, average, envelope, persistence };

// One entry of the "Acquire" choice.
struct AcquireChoice {
  AcquireMode mode;
  int pictures;       // average: N, the pictures the average spans
  double fade_s;      // persistence: seconds an earlier picture takes to fade; infinity: never
  const char* text;   // as the combo shows it (translated there)
  const char* saved;  // how saved files name it, the same in every language
};

constexpr double kNeverFades = std::numeric_limits<double>::infinity();

// The choices in the order the combo offers them; entry 0 is the one at
// start-up.
inline constexpr AcquireChoice kAcquireChoices[] = {
    {AcquireMode::normal, 1, 0, N_("Normal"), "Normal"},
    {AcquireMode::average, 2, 0, N_("Average 2"), "Average"},
    {AcquireMode::average, 4, 0, N_("Average 4"), "Average"},
    {AcquireMode::average, 8, 0, N_("Average 8"), "Average"},
    {AcquireMode::average, 16, 0, N_("Average 16"), "Average"},
    {AcquireMode::average, 32, 0, N_("Average 32"), "Average"},
    {AcquireMode::average, 64, 0, N_("Average 64"), "Average"},
    {AcquireMode::average, 128, 0, N_("Average 128"), "Average"},
    {AcquireMode::average, 256, 0, N_("Average 256"), "Average"},
    {AcquireMode::envelope, 1, 0, N_("Envelope"), "Envelope"},
    {AcquireMode::persistence, 1, 0.5, N_("Persistence 0.5 s"), "Persistence 0.5 s"},
    {AcquireMode::persistence, 1, 1, N_("Persistence 1 s"), "Persistence 1 s"},
    {AcquireMode::persistence, 1, 2, N_("Persistence 2 s"), "Persistence 2 s"},
    {AcquireMode::persistence, 1, 5, N_("Persistence 5 s"), "Persistence 5 s"},
    {AcquireMode::persistence, 1, 10, N_("Persistence 10 s"), "Persistence 10 s"},
    {AcquireMode::persistence, 1, kNeverFades, N_("Persistence infinite"), "Persistence infinite"},
};
inline constexpr int kAcquireChoiceCount = sizeof kAcquireChoices / sizeof kAcquireChoices[0];

// The choice of combo entry `index`; Normal for an index outside the list.
const AcquireChoice& acquire_choice(int index);

// Whether a picture found by the trigger enters what the mode holds. The
// average and the envelope take only triggered pictures: an untriggered one
// (Auto running free) lies anywhere in the signal's period and would smear
// them. Persistence keeps what the screen showed, untriggered or not.
bool acquire_takes(AcquireMode mode, bool triggered);

// ---- average ----
//
// Sample by sample from the trigger point: while fewer than N pictures have
// come, the mean of the k so far; from the Nth on, each new picture enters
// with the weight 1/N (a running average). So it holds one picture's worth
// whatever N is. The math trace is a sum or difference of the channels, so
// the average of the math trace is the math function of the channels'
// averages; only the channels are averaged.
class RunningAverage {
 public:
  // Empties it: the next picture starts a new average.
  void clear();
  // Adds a picture of `count` samples per channel (`c1`, `c2`; a null
  // channel is taken as zeros) with the span `limit` (N, at least 1). A
  // picture of another length than those held starts a new average.
  void add(const float* c1, const float* c2, int32_t count, int limit);
  // Pictures in the average, k: at most the `limit` of the last add.
  int pictures() const { return pictures_; }
  int32_t count() const { return count_; }
  // `count()` averaged samples of channel 0 (C1) or 1 (C2).
  const float* channel(int ch) const { return mean_[ch].data(); }

 private:
  std::vector<float> mean_[2];
  int32_t count_ = 0;
  int pictures_ = 0;
};

// ---- envelope ----
//
// Per screen column, the lowest and the highest value any picture had there:
// with more samples on the screen than columns, every sample a column spans
// (so a glitch narrower than a column shows); with fewer, each sample is a
// column of its own.
struct EnvelopeSlot {
  int x;  // screen column
  float low;
  float high;
};

// Samples offset `first` .. `last` - 1 of a picture of `count` samples fall
// into slot `slot` (0 .. envelope_slots(count) - 1) of screen `g`, whose
// time base gives `samples_per_pixel`.
int envelope_slots(int32_t count, const ScreenGeometry& g = kStartScreen);
void envelope_slot_span(int slot, int32_t count, float samples_per_pixel, int32_t* first, int32_t* last,
                        const ScreenGeometry& g = kStartScreen);

class Envelope {
 public:
  void clear();
  // Adds one trace's samples of a picture (`count` samples, drawn at
  // `samples_per_pixel` and `pixels_per_sample` on screen `g`). A trace's
  // picture of another length than it held starts it anew (the caller
  // clears it for another screen).
  void add(int trace, const float* samples, int32_t count, float samples_per_pixel, float pixels_per_sample,
           const ScreenGeometry& g = kStartScreen);
  // One more picture has been added (for the count the read-out and the
  // saved files give).
  void picture_added() { ++pictures_; }
  int pictures() const { return pictures_; }
  // The trace's slots, left to right; empty when it has none.
  const std::vector<EnvelopeSlot>& slots(int trace) const { return slots_[trace]; }

 private:
  std::vector<EnvelopeSlot> slots_[kTraceCount];
  int pictures_ = 0;
};

// The rows of a slot on the screen: `top` from its high, `bottom` from its
// low (top <= bottom).
struct EnvelopeSpan {
  int x;
  int top;
  int bottom;
};
std::vector<EnvelopeSpan> envelope_spans(const std::vector<EnvelopeSlot>& slots, const RowScale& scale,
                                         const ScreenGeometry& g = kStartScreen);

// ---- persistence ----
//
// How strongly an earlier picture still shows, `age_s` seconds after it was
// drawn, with `fade_s` the persistence time: 1 when new, falling evenly to 0
// at `fade_s`; always 1 when it never fades.
double persistence_weight(double age_s, double fade_s);

// The pixels each trace's earlier pictures lit, with the time each was last
// lit: a picture of the screen, one time per pixel and trace, whatever the
// persistence time (taken when a trace is first marked).
class PersistenceLayer {
 public:
  PersistenceLayer();
  void clear();
  // Lights the pixels of `path` for `trace` at `now_s` (seconds on any
  // steady clock): in lines mode the lines joining its points, otherwise
  // the points. Pixels off the screen (`g`) are left out; a path on another
  // screen than the layer's empties the layer first.
  void mark(int trace, const TracePath& path, bool lines, double now_s,
            const ScreenGeometry& g = kStartScreen);
  // The screen the layer covers.
  const ScreenGeometry& geometry() const { return geometry_; }
  // One more picture has been marked.
  void picture_added() { ++pictures_; }
  int pictures() const { return pictures_; }
  // Whether the pixel at (x, y) shows `trace` with any weight at `now_s`.
  bool lit(int trace, int x, int y, double now_s, double fade_s) const;
  // Paints the layer over `rgb` (geometry().width() x height() pixels of
  // three bytes, rows top to bottom, no padding: the background), each lit
  // pixel blended toward its trace's `colour` (0xRRGGBB) by its weight at
  // `now_s`; C1, then C2, then the math trace on top. Pixels that have
  // faded out at `now_s` are forgotten: `now_s` must not go back.
  void paint(unsigned char* rgb, const uint32_t colour[kTraceCount], double now_s, double fade_s);

 private:
  // Seconds at which a pixel was last lit, relative to origin_; negative:
  // never since the last clear (or faded out).
  std::vector<float> lit_at_[kTraceCount];
  // The pixels whose lit_at_ is not negative, each once.
  std::vector<int32_t> lit_pixels_[kTraceCount];
  ScreenGeometry geometry_ = kStartScreen;
  bool on_screen(int x, int y) const;
  double origin_ = 0;
  bool origin_set_ = false;
  int pictures_ = 0;
};

// ---- the mode and what it holds ----
//
// The chosen mode with its average, envelope and persistence layer: only
// the one of the mode chosen is filled.
class Acquisition {
 public:
  // Combo entry `index` (kAcquireChoices). Another choice than the one held
  // empties what it holds, so a change of N starts the average afresh;
  // choosing the same entry again keeps it.
  void choose(int index);
  int chosen() const { return index_; }
  const AcquireChoice& choice() const { return acquire_choice(index_); }
  // The user's Clear, and every change of the settings a picture is drawn
  // with: the next picture starts anew.
  void clear();
  // Pictures in what the screen shows: k of the average, the pictures of
  // the envelope or of the persistence layer; 0 in Normal.
  int pictures() const;
  // Whether anything is held that the screen would show.
  bool empty() const { return pictures() == 0; }

  RunningAverage average;
  Envelope envelope;
  PersistenceLayer persistence;

 private:
  int index_ = 0;
};

// Whether a picture drawn with `now` may join what the pictures drawn with
// `before` left: the same view, screen size, rate, time base, reference,
// scales, positions, traces (on, points or lines), math function and
// trigger. The
// colours, the cursors, the markers and axes and the spectrum's settings do
// not count: they change nothing of the samples or where they lie.
bool same_acquisition_settings(const ScopeSettings& before, const ScopeSettings& now);

// ---- texts ----
//
// What the read-out's state label says for the mode, translated: "Average
// 12/16" while the average fills and once it is full; empty for the other
// modes (the label then says what the trigger did).
std::string acquire_state_text(const AcquireChoice& choice, int pictures);

// How a saved file names what its picture is, the same in every language:
// "Normal", "Average 12 of 16", "Envelope of 37 pictures; the samples are
// the newest picture's", "Persistence 2 s of 48 pictures; the samples are
// the newest picture's".
std::string acquire_saved_text(const AcquireChoice& choice, int pictures);
