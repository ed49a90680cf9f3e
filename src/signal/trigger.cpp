#include "signal/trigger.h"

#include <algorithm>
#include <cmath>

#include "signal/geometry.h"

int trigger_slope_distance(float samples_per_pixel) { return static_cast<int>(samples_per_pixel + 1.0f); }

bool find_trigger(const RingCell* ring, int32_t start, int k, TriggerSlope slope, int32_t* found) {
  if (slope == TriggerSlope::none) return false;
  int32_t p = start;
  for (int n = 0; n < kTriggerCandidates; ++n, p = dec17bit(p)) {
    const float s = ring_get(ring, p);
    const double d = s;
    if (!(d < 0.01 && d > -0.01)) continue;
    const float before = ring_get(ring, sub17bit(p, k));
    const bool crossing = slope == TriggerSlope::rising ? s > before : before > s;
    if (crossing) {
      *found = p;
      return true;
    }
  }
  return false;
}

TriggerMode trigger_mode_of(int index) {
  switch (index) {
    case 1:
      return TriggerMode::normal;
    case 2:
      return TriggerMode::automatic;
    case 3:
      return TriggerMode::single;
    default:
      return TriggerMode::zero_crossing;
  }
}

bool uses_level(TriggerMode mode) { return mode != TriggerMode::zero_crossing; }

float trigger_hysteresis(double volts_per_div, double reference_volts) {
  if (!(reference_volts > 0) || !(volts_per_div > 0)) return kHysteresisFloor;
  const double h = kHysteresisDivisions * volts_per_div / reference_volts;
  return std::max(kHysteresisFloor, static_cast<float>(h));
}

int32_t pre_trigger_samples(int32_t samples_on_screen, int percent) {
  if (samples_on_screen <= 0) return 0;
  percent = std::clamp(percent, 0, 100);
  return static_cast<int32_t>(static_cast<int64_t>(samples_on_screen) * percent / 100);
}

int32_t level_search_span(int32_t samples_on_screen, int32_t pre_samples) {
  const int32_t budget = kRingSize - kRingSize / 8 - (samples_on_screen - pre_samples);
  return std::max(kTriggerCandidates, std::min(samples_on_screen, budget));
}

float crossing_fraction(float before, float at, float level) {
  const double rise = static_cast<double>(at) - before;
  if (!(rise != 0)) return 0;
  const double f = (static_cast<double>(at) - level) / rise;
  // The two samples lie on either side of the level, so 0 <= f <= 1; held
  // there against rounding, and below 1 so that the crossing stays after
  // the sample before.
  return static_cast<float>(std::clamp(f, 0.0, std::nextafter(1.0, 0.0)));
}

bool find_level_trigger(const RingCell* ring, int32_t newest, int32_t span, const LevelTrigger& trigger,
                        int32_t* found, float* fraction) {
  if (trigger.slope == TriggerSlope::none) return false;
  const bool rising = trigger.slope == TriggerSlope::rising;
  const float level = trigger.level;
  const float arm = rising ? level - trigger.hysteresis : level + trigger.hysteresis;
  // Walking back, `reached` is the oldest sample seen so far at or beyond the
  // level. The first sample found beyond the arming level behind it proves
  // that the trigger fired there: every sample in between stayed short of
  // the level.
  int32_t reached = -1;
  int32_t p = newest;
  for (int32_t n = 0; n < span; ++n, p = dec17bit(p)) {
    const float v = ring_get(ring, p);
    if (rising ? v >= level : v <= level) {
      reached = p;
    } else if (reached >= 0 && (rising ? v < arm : v > arm)) {
      *found = reached;
      if (fraction)
        *fraction = crossing_fraction(ring_get(ring, dec17bit(reached)), ring_get(ring, reached), level);
      return true;
    }
  }
  return false;
}

TriggerOutcome search_trigger(const RingCell* ring, int32_t write_index, int32_t samples_on_screen,
                              const TriggerSearch& search) {
  TriggerOutcome out;
  if (!uses_level(search.mode)) {
    const int32_t start = sub17bit(write_index, samples_on_screen);
    out.triggered = find_trigger(ring, start, search.slope_distance, search.slope, &out.trigger_point);
    out.window_start = out.trigger_point;
    return out;
  }
  const int32_t pre = std::clamp(search.pre_samples, 0, std::max(samples_on_screen, 0));
  const int32_t newest = sub17bit(write_index, samples_on_screen - pre);
  const LevelTrigger level{search.slope, search.level, search.hysteresis};
  out.triggered = find_level_trigger(ring, newest, level_search_span(samples_on_screen, pre), level,
                                     &out.trigger_point, &out.crossing_before);
  out.window_start = sub17bit(out.trigger_point, pre);
  return out;
}

LevelSlider level_slider_for(float pixels_per_volt, int16_t position) {
  if (!(pixels_per_volt > 0)) return kZeroCrossingLevelSlider;
  const double step = level_step_volts(pixels_per_volt);
  // In steps: the grid's top line lies kAxisRow - position pixels above the
  // channel's zero, its bottom line kAxisRow + position below; a step is a
  // tenth of kDivisionPixels.
  const double step_pixels = kDivisionPixels / 10.0;
  const double top = std::ceil((kAxisRow - position) / step_pixels);
  const double bottom = std::floor((-kAxisRow - position) / step_pixels);
  const int digits = std::max(2, static_cast<int>(std::ceil(-std::log10(step) - 1e-9)));
  return LevelSlider{bottom * step, top * step, step, 10 * step, digits};
}

void FirstTrigger::arm(const RingPosition& at) {
  next_ = at.frames;
  on_the_ring_ = false;
  beyond_ = false;
  found_ = false;
}

void FirstTrigger::arm_on_the_ring() {
  on_the_ring_ = true;
  beyond_ = false;
  found_ = false;
}

TriggerOutcome FirstTrigger::search(const RingCell* ring, const RingPosition& at, int32_t samples_on_screen,
                                    const TriggerSearch& search) {
  TriggerOutcome out;
  if (found_ || !uses_level(search.mode) || search.slope == TriggerSlope::none) return out;
  const bool rising = search.slope == TriggerSlope::rising;
  const int32_t pre = std::clamp(search.pre_samples, 0, std::max(samples_on_screen, 0));
  // One past the newest trigger point with a full screen after it, as a ring
  // index and counted in frames (right after arming that lies before the
  // arming point).
  const uint64_t after = static_cast<uint64_t>(samples_on_screen - pre);
  const int32_t end_index = add17bit(sub17bit(at.write_index, samples_on_screen - pre), 1);
  const uint64_t end = at.frames >= after ? at.frames - after + 1 : 0;
  uint64_t todo;
  if (on_the_ring_) {
    on_the_ring_ = false;
    todo = static_cast<uint64_t>(level_search_span(samples_on_screen, pre));
  } else {
    if (end <= next_) return out;
    todo = end - next_;
    // Samples the capture may have overwritten since (it may be writing an
    // eighth of the ring ahead while a tick reads) are gone: go on from the
    // oldest that is still safe to read, as a fresh arming.
    const uint64_t safe =
        static_cast<uint64_t>(std::max(kRingSize - kRingSize / 8 - (samples_on_screen - pre), 0));
    if (todo > safe) {
      todo = safe;
      beyond_ = false;
    }
  }
  next_ = end;
  const float arm = rising ? search.level - search.hysteresis : search.level + search.hysteresis;
  for (int32_t p = sub17bit(end_index, static_cast<int32_t>(todo)); todo > 0; --todo, p = add17bit(p, 1)) {
    const float v = ring_get(ring, p);
    if (beyond_ && (rising ? v >= search.level : v <= search.level)) {
      found_ = true;
      out.triggered = true;
      out.trigger_point = p;
      out.window_start = sub17bit(p, pre);
      out.crossing_before = crossing_fraction(ring_get(ring, dec17bit(p)), v, search.level);
      return out;
    }
    if (rising ? v < arm : v > arm) beyond_ = true;
  }
  return out;
}

TriggerSearch trigger_search_for(const TriggerSettings& settings, int32_t samples_on_screen,
                                 float samples_per_pixel, float pixels_per_volt, float reference_volts) {
  TriggerSearch search;
  search.mode = settings.mode;
  search.slope = settings.slope;
  search.slope_distance = trigger_slope_distance(samples_per_pixel);
  if (!uses_level(settings.mode)) return search;
  search.level = reference_volts > 0 ? static_cast<float>(settings.level_volts / reference_volts) : 0.0f;
  search.hysteresis = trigger_hysteresis(level_step_volts(pixels_per_volt) * 10, reference_volts);
  search.pre_samples = pre_trigger_samples(samples_on_screen, settings.position_percent);
  return search;
}

double level_step_volts(float pixels_per_volt) {
  if (!(pixels_per_volt > 0)) return 0;
  return kDivisionPixels / static_cast<double>(pixels_per_volt) / 10;
}

void TriggerRun::armed(int64_t now) {
  last_trigger_ = now;
  captured_ = false;
}

TickShows TriggerRun::tick(TriggerMode mode, bool triggered, int64_t now, double screen_span_s) {
  if (mode != TriggerMode::single) captured_ = false;
  if (captured_) return TickShows::nothing;
  if (triggered) {
    last_trigger_ = now;
    if (mode != TriggerMode::single) return TickShows::triggered;
    captured_ = true;
    return TickShows::captured;
  }
  if (mode == TriggerMode::automatic && auto_free_runs(now, last_trigger_, screen_span_s))
    return TickShows::free_run;
  return TickShows::nothing;
}

bool auto_free_runs(int64_t now, int64_t last_trigger, double screen_span_s) {
  const double wait = std::max(100000.0, screen_span_s * 1e6);
  return static_cast<double>(now - last_trigger) >= wait;
}

int trigger_marker_column(int percent, const ScreenGeometry& g) {
  return g.trace_left() + std::clamp(percent, 0, 100) * g.trace_columns() / 100;
}

void trigger_point_marker_vertices(int column, MarkerPoint out[3], const ScreenGeometry& g) {
  out[0] = {column - g.scaled(4), 0};
  out[1] = {column + g.scaled(4), 0};
  out[2] = {column, g.scaled(6)};
}

void level_marker_vertices(int row, MarkerPoint out[3], const ScreenGeometry& g) {
  const int right = g.trace_right();
  out[0] = {right, row - g.scaled(4)};
  out[1] = {right, row + g.scaled(4)};
  out[2] = {right - g.scaled(6), row};
}

void marker_vertices(int channel, int16_t position, MarkerPoint out[4], int* count, const ScreenGeometry& g) {
  // The position's rows at this size, truncated as every row of a trace is.
  const int rows = static_cast<int>(position * g.scale());
  const int left = g.scaled(6);
  switch (channel) {
    case 0: {  // triangle resting on the zero level, rising 15 rows
      const int y = g.zero_row() - rows;
      out[0] = {left, y};
      out[1] = {g.trace_left(), y};
      out[2] = {left, y - g.scaled(15)};
      *count = 3;
      break;
    }
    case 1: {  // triangle hanging from the zero axis, dropping 14 rows
      const int y = g.axis_row() - rows;
      out[0] = {left, y};
      out[1] = {g.trace_left(), y};
      out[2] = {left, y + g.scaled(14)};
      *count = 3;
      break;
    }
    default: {  // arrow head centred on the zero axis
      const int c = g.axis_row() - rows;
      out[0] = {g.scaled(18), c};
      out[1] = {g.scaled(11), c - g.scaled(6)};
      out[2] = {left, c};
      out[3] = {g.scaled(11), c + g.scaled(6)};
      *count = 4;
      break;
    }
  }
}
