// The trigger search and the zero markers, as plain computation for the
// refresh tick (refresh.h).
//
// No GTK here. find_trigger reads the ring cells with relaxed loads; its
// caller has loaded ulPointer once with acquire order and passes a window
// start behind it.
#pragma once

#include <cstdint>

#include "signal/geometry.h"
#include "signal/ring_cell.h"

constexpr int kTriggerCandidates = 3000;

enum class TriggerSlope { rising, falling, none };

// A vertex of a marker drawn on the screen.
struct MarkerPoint {
  int x;
  int y;
};

// k = trunc(fSampleNumDivPix + 1): how far back the slope comparison looks.
int trigger_slope_distance(float samples_per_pixel);

// Searches backwards from ring index `start`, at most kTriggerCandidates
// candidates, for a sample strictly inside the band +/-0.01 (compared in
// double precision) that is strictly greater (rising) or smaller (falling)
// than the sample k before it. Stores the first accepted index in *found.
// TriggerSlope::none accepts nothing.
bool find_trigger(const RingCell* ring, int32_t start, int k, TriggerSlope slope, int32_t* found);

// ---- the settable trigger ----
//
// "Zero crossing" is the search above, with the trigger point at the left
// edge. The other modes look for the level: a rising edge fires at the first
// sample at or above the level after the trigger channel was below
// level - hysteresis (falling: mirrored), so the edge is found between two
// samples however far apart they lie, and noise smaller than the hysteresis
// arms nothing. Levels and hysteresis are in sample units (full scale 1.0).
enum class TriggerMode { zero_crossing, normal, automatic, single };
constexpr int kTriggerModes = 4;

// Where the trigger point stands on the screen, in percent of the width.
constexpr int kTriggerPositions[] = {0, 10, 50, 90};
constexpr int kTriggerPositionCount = 4;

// The fixed band of the zero-crossing search.
constexpr float kTriggerBand = 0.01f;
// The hysteresis in divisions of the trigger channel.
constexpr double kHysteresisDivisions = 0.1;
// The smallest hysteresis: four steps of a 16-bit sample, so that the
// rounding of the card's converter alone never arms and fires the trigger,
// while a signal of a division or less at the most sensitive scale still does.
constexpr float kHysteresisFloor = 4.0f / 32768;

// The mode of entry `index` of the mode list; zero_crossing for any other.
TriggerMode trigger_mode_of(int index);
// True for the modes that search for the level.
bool uses_level(TriggerMode mode);

// The hysteresis, in sample units, of a trigger channel at `volts_per_div`
// with a full-scale sample standing for `reference_volts`: a tenth of a
// division, never less than kHysteresisFloor.
float trigger_hysteresis(double volts_per_div, double reference_volts);

// Samples before the trigger point: `percent` of `samples_on_screen`.
int32_t pre_trigger_samples(int32_t samples_on_screen, int percent);

// How many samples the level search looks back from the newest possible
// trigger point: a screen span (so a signal of one period per screen still
// shows a crossing), at least kTriggerCandidates, but never so far that the
// window plus the search come within an eighth of the ring of the write
// index, which the capture may be writing while a tick reads.
int32_t level_search_span(int32_t samples_on_screen, int32_t pre_samples);

struct LevelTrigger {
  TriggerSlope slope;
  float level;       // sample units
  float hysteresis;  // sample units, > 0
};

// Where between two samples the signal passed the level: the fraction of a
// sample (0 <= f < 1) by which the crossing lies before the sample `at`
// where the trigger fired, `before` being the sample ahead of it (on the
// other side of the level), the two joined by a straight line.
float crossing_fraction(float before, float at, float level);

// Searches backwards from ring index `newest`, over at most `span` samples,
// for the newest sample where the trigger fires (see above). Stores its
// index in *found and, when `fraction` is given, crossing_fraction there.
// TriggerSlope::none accepts nothing.
bool find_level_trigger(const RingCell* ring, int32_t newest, int32_t span, const LevelTrigger& trigger,
                        int32_t* found, float* fraction = nullptr);

// Where a tick's picture starts. The window of `samples_on_screen` samples
// ends before `write_index`; with a trigger point it holds `pre_samples`
// samples before it.
struct TriggerSearch {
  TriggerMode mode = TriggerMode::zero_crossing;
  TriggerSlope slope = TriggerSlope::rising;
  float level = 0;       // modes with a level only
  float hysteresis = 0;  // modes with a level only
  int32_t pre_samples = 0;
  int slope_distance = 1;  // zero crossing only: trigger_slope_distance
};
struct TriggerOutcome {
  bool triggered = false;
  int32_t trigger_point = 0;  // ring index, when triggered
  int32_t window_start = 0;   // trigger_point - pre_samples, when triggered
  // Modes with a level: the level was crossed this fraction of a sample
  // before trigger_point (crossing_fraction), where the picture's time 0
  // lies. Zero crossing: 0, its trigger point is a sample.
  float crossing_before = 0;
};
TriggerOutcome search_trigger(const RingCell* ring, int32_t write_index, int32_t samples_on_screen,
                              const TriggerSearch& search);

// Single: the first trigger after arming, not the newest of the first tick
// that finds one (which would lose the start of a burst). Each tick hands
// over the ring as it stands; the search goes forwards through the samples
// no earlier tick has looked at, oldest first, and carries over whether the
// signal was already beyond the arming level, so an edge split between two
// ticks still counts. The trigger point must leave room for the screen
// after it, so a tick looks only up to the newest such point and the next
// tick goes on from there.
class FirstTrigger {
 public:
  // Capture (re)started with the capture standing at `at`: only samples
  // from there on count.
  void arm(const RingPosition& at);
  // Single chosen while capture runs: the first edge among the samples the
  // ring still holds within a search span counts.
  void arm_on_the_ring();
  // The first trigger among the samples up to the newest possible trigger
  // point of this tick (the capture standing at `at`), as search_trigger
  // reports it; nothing more is found once one was, until armed again.
  // Samples the capture has come round the ring onto since the last tick (a
  // tick missed for long) are skipped.
  TriggerOutcome search(const RingCell* ring, const RingPosition& at, int32_t samples_on_screen,
                        const TriggerSearch& search);

 private:
  uint64_t next_ = 0;         // the frame number of the oldest sample not yet looked at
  bool on_the_ring_ = false;  // the next search looks a whole span back
  bool beyond_ = false;       // a sample beyond the arming level was seen
  bool found_ = false;
};

// The trigger as the controls set it.
struct TriggerSettings {
  TriggerMode mode = TriggerMode::zero_crossing;
  int channel = 0;  // 0: C1, 1: C2
  TriggerSlope slope = TriggerSlope::rising;
  double level_volts = 0;    // modes with a level
  int position_percent = 0;  // modes with a level; zero crossing keeps the left edge
};

// The search a tick makes for `settings`, with the time base's samples per
// pixel, the trigger channel's pixels per volt and the volts a full-scale
// sample stands for.
TriggerSearch trigger_search_for(const TriggerSettings& settings, int32_t samples_on_screen,
                                 float samples_per_pixel, float pixels_per_volt, float reference_volts);

// What the "<" and ">" buttons add to or take from the level: a tenth of the
// trigger channel's division, in volts.
double level_step_volts(float pixels_per_volt);

// The level slider. In the modes with a level it spans the levels between
// the screen's top and bottom grid lines at the trigger channel's scale and
// position, in steps of a tenth of a division (the "<" and ">" buttons'),
// a division a page, with the decimals a step needs (at least 2); "Zero
// crossing" keeps it at -25..25 in steps of 1 with 2 decimals.
struct LevelSlider {
  double lower;
  double upper;
  double step;
  double page;
  int digits;
};
constexpr LevelSlider kZeroCrossingLevelSlider{-25, 25, 1, 10, 2};
LevelSlider level_slider_for(float pixels_per_volt, int16_t position);

// Auto mode: true when no trigger was found since `last_trigger` (monotonic
// microseconds) for the longer of 100 ms and the screen's time span.
bool auto_free_runs(int64_t now, int64_t last_trigger, double screen_span_s);

// What the modes remember from tick to tick, and what a tick shows.
enum class TickShows {
  nothing,    // keep the last picture
  triggered,  // a triggered picture
  free_run,   // Auto: the newest samples, untriggered
  captured,   // Single: the triggered picture that stays; capture stops
};
class TriggerRun {
 public:
  // Capture (re)started at `now`: Single is armed again, Auto waits afresh.
  void armed(int64_t now);
  // A tick at `now` whose search found a trigger or not, with the screen's
  // time span in seconds.
  TickShows tick(TriggerMode mode, bool triggered, int64_t now, double screen_span_s);
  // Single has its picture: ticks show nothing until armed again.
  bool captured() const { return captured_; }

 private:
  int64_t last_trigger_ = 0;
  bool captured_ = false;
};

// The trigger point and level markers of the modes with a level, in the
// trigger channel's colour: a small triangle hanging from the top edge at the
// trigger point's column, and one at the right edge of the trace area
// pointing left at the level's row. On a screen of another size they grow
// with it (geometry.h).
int trigger_marker_column(int percent, const ScreenGeometry& g = kStartScreen);
void trigger_point_marker_vertices(int column, MarkerPoint out[3], const ScreenGeometry& g = kStartScreen);
void level_marker_vertices(int row, MarkerPoint out[3], const ScreenGeometry& g = kStartScreen);

// The zero marker of a channel (0 = C1, 1 = C2, 2 = math) at `position`
// (rows of the 300 screen, as the sliders give it): the filled polygon's
// vertices; *count gets 3 or 4.
void marker_vertices(int channel, int16_t position, MarkerPoint out[4], int* count,
                     const ScreenGeometry& g = kStartScreen);
