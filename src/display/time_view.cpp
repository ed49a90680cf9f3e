#include "display/time_view.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "core/channel_table.h"
#include "core/state.h"
#include "display/acquire.h"
#include "display/backgrounds.h"
#include "display/frame.h"
#include "display/plot.h"
#include "signal/cursors.h"
#include "signal/geometry.h"
#include "signal/input_quality.h"
#include "signal/scale_tables.h"
#include "signal/trigger.h"

namespace {

// A position of the 300 screen on screen `g`, in rows (truncated, as the
// rows of a trace are).
int position_rows(int16_t position, const ScreenGeometry& g) {
  return static_cast<int>(position * g.scale());
}

void draw_marker(int trace, int16_t position, const ScreenGeometry& g) {
  MarkerPoint v[4];
  int count = 0;
  marker_vertices(trace, position, v, &count, g);
  GdkPoint points[4];
  for (int i = 0; i < count; ++i) points[i] = GdkPoint{v[i].x, v[i].y};
  GdkGC* gc = *kChannels[trace].gc;
  gdk_draw_polygon(Ipixmap, gc, TRUE, points, count);
  if (trace == kTraceMath) {
    // The arrow's tip, up to the trace area.
    const int c = g.axis_row() - position_rows(position, g);
    for (int x = g.scaled(18); x < g.trace_left(); ++x) gdk_draw_point(Ipixmap, gc, x, c);
  }
}

void draw_axis(int trace, int16_t position, const ScreenGeometry& g) {
  const int y = g.axis_row() - position_rows(position, g);
  gdk_draw_line(Ipixmap, *kChannels[trace].gc, g.trace_left(), y, g.trace_right(), y);
}

// An older picture looked back at is drawn from its own copy: the rings hold
// other samples by now.
bool drawn_from_copy(const Picture& p) { return p.copied && !p.looking_back.empty(); }

void draw_copied_trace(const Picture& p, int trace, int mode) {
  const ScopeSettings& s = p.settings;
  const RowScale scale{static_cast<float>(s.reference_volts), s.pixels_per_volt[trace], s.position[trace]};
  draw_sample_trace(p.trace[trace].data(), std::min<int32_t>(p.count, p.trace[trace].size()), scale, s.screen,
                    *kChannels[trace].gc, mode);
}

bool triggered(const Picture& p) { return p.state != TriggerState::free_running; }

// The level's row and the trigger point's column of the modes with a level
// (INT_MIN where a marker is not drawn).
void trigger_marks(const Picture& p, int32_t* level_row, int32_t* point_column) {
  *level_row = INT_MIN;
  *point_column = INT_MIN;
  const ScopeSettings& s = p.settings;
  if (!uses_level(s.trigger.mode)) return;
  const int ch = s.trigger.channel;
  const TriggerSearch search =
      trigger_search_for(s.trigger, s.samples_on_screen, s.samples_per_pixel, s.pixels_per_volt[ch],
                         static_cast<float>(s.reference_volts));
  *level_row = trace_row(
      search.level, RowScale{static_cast<float>(s.reference_volts), s.pixels_per_volt[ch], s.position[ch]},
      s.screen);
  if (!triggered(p)) return;
  if (p.looking_back.empty()) {
    // Over the column where the trace draws the trigger point's sample (and,
    // shifted, the level's crossing), on the screen's own columns.
    const int32_t n = s.samples_on_screen;
    const TimeBase tb = s.screen == kStartScreen ? TimeBase{n, s.pixels_per_sample, s.samples_per_pixel}
                                                 : time_base_on_columns(n, s.screen.trace_columns());
    *point_column = sample_column(p.trigger_offset, n, tb.samples_per_pixel, tb.pixels_per_sample, s.screen);
    return;
  }
  // Looking back, the span moves under the trigger point: its marker stays
  // on the trigger point's own time, and leaves the screen with it.
  const int column = time_column(0, s.samples_on_screen, p.trigger_offset, p.rate, s.screen);
  if (column >= s.screen.trace_left() && column <= s.screen.trace_right()) *point_column = column;
}

// Everything a time picture is drawn from. The samples are those from
// `start` on: a window of the ring that the capture has finished writing
// does not change until the capture comes round the ring, long after the
// next tick.
struct PictureInputs {
  int32_t start;
  int32_t count;
  float samples_per_pixel;
  float pixels_per_sample;
  float volts;
  int32_t position[kTraceCount];
  float scale[kTraceCount];
  guint32 colour[kTraceCount];
  GdkPixmap* background;
  GdkPixmap* target;
  unsigned switches;  // bits: trace on, points, lines per trace; markers; axes
  int math_function;
  int32_t trigger_channel;
  int32_t level_row;     // INT_MIN: no level marker
  int32_t point_column;  // INT_MIN: no trigger point marker
  int32_t division;      // the screen's size
  float shift;           // crossing_before

  // The first gaps' sample offsets and how many there are: a picture of the
  // same samples drawn again has the same marks.
  int32_t gaps[8];
  int32_t gap_count;

  bool operator==(const PictureInputs& o) const { return std::memcmp(this, &o, sizeof *this) == 0; }
};

constexpr unsigned kMarkersBit = 1u << (3 * kTraceCount);
constexpr unsigned kAxesBit = kMarkersBit << 1;

guint32 foreground(GdkGC* gc) {
  if (!gc) return 0;
  GdkGCValues v;
  gdk_gc_get_values(gc, &v);  // GDK keeps these on the client side: no round trip
  return v.foreground.pixel;
}

PictureInputs inputs_of(const Picture& p) {
  const ScopeSettings& s = p.settings;
  PictureInputs in;
  std::memset(&in, 0, sizeof in);  // the padding too, for the comparison
  in.start = p.start;
  in.count = s.samples_on_screen;
  in.samples_per_pixel = s.samples_per_pixel;
  in.pixels_per_sample = s.pixels_per_sample;
  in.volts = static_cast<float>(s.reference_volts);
  for (int t = 0; t < kTraceCount; ++t) {
    in.position[t] = s.position[t];
    in.scale[t] = s.pixels_per_volt[t];
    in.colour[t] = foreground(*kChannels[t].gc);
    if (s.on[t]) in.switches |= 1u << (3 * t);
    if (s.points[t]) in.switches |= 2u << (3 * t);
    if (s.lines[t]) in.switches |= 4u << (3 * t);
  }
  if (s.zero_markers) in.switches |= kMarkersBit;
  if (s.zero_axes) in.switches |= kAxesBit;
  in.math_function = s.on[kTraceMath] ? static_cast<int>(s.math_function) + 1 : 0;
  in.background = screen_background();
  in.target = Ipixmap;
  in.trigger_channel = s.trigger.channel;
  in.division = s.screen.division;
  trigger_marks(p, &in.level_row, &in.point_column);
  in.gap_count = static_cast<int32_t>(p.trust.gaps.size());
  for (size_t k = 0; k < p.trust.gaps.size() && k < 8; ++k) in.gaps[k] = p.trust.gaps[k];
  in.shift = p.crossing_before;
  return in;
}

// The points of every trace a picture draws from the rings, by trace and
// mode (0 points, 1 lines; no points where that mode is off), and whether
// the picture is plain: drawn from nothing but those points, its markers,
// axes and trigger marks (no acquisition layer, older picture or gap mark).
// Two plain pictures with the same inputs, the window's start aside, and
// the same points draw the same pixels.
struct TimeSketch {
  PictureInputs look;
  TracePath paths[kTraceCount][2];
  bool plain = false;
};

// `in`: the picture's inputs (inputs_of).
void sketch_picture(const Picture& p, const PictureInputs& in, TimeSketch* out) {
  const ScopeSettings& s = p.settings;
  const ScreenGeometry& g = s.screen;
  out->look = in;
  out->look.start = 0;
  out->plain = Ipixmap && p.looking_back.empty() && p.trust.gaps.empty() && !acquisition_repaints();
  const bool expand = s.samples_on_screen > g.trace_columns();
  for (int t = 0; t < kTraceCount; ++t) {
    for (int mode = 0; mode < 2; ++mode) {
      TracePath& path = out->paths[t][mode];
      path.count = 0;
      if (!s.on[t] || !(mode == 0 ? s.points[t] : s.lines[t]) || drawn_from_copy(p)) continue;
      map_time_trace(kChannels[t].ring ? *kChannels[t].ring : nullptr, p.math_function, s.position[t],
                     s.pixels_per_volt[t], mode, p.start, g, p.crossing_before, expand, &path);
    }
  }
}

bool same_look(const TimeSketch& a, const TimeSketch& b) {
  if (!a.plain || !b.plain || !(a.look == b.look)) return false;
  for (int t = 0; t < kTraceCount; ++t)
    for (int mode = 0; mode < 2; ++mode) {
      const TracePath& x = a.paths[t][mode];
      const TracePath& y = b.paths[t][mode];
      if (x.count != y.count || std::memcmp(x.points, y.points, sizeof x.points[0] * x.count) != 0)
        return false;
    }
  return true;
}

// Grows `area` (width 0: empty) to hold the box round `points`, one pixel
// more on every side: a line's end and a filled edge stay inside it.
template <typename Point>
void add_box(GdkRectangle* area, const Point* points, int count) {
  if (count <= 0) return;
  int left = points[0].x, right = left, top = points[0].y, bottom = top;
  for (int i = 1; i < count; ++i) {
    left = std::min(left, points[i].x);
    right = std::max(right, points[i].x);
    top = std::min(top, points[i].y);
    bottom = std::max(bottom, points[i].y);
  }
  unite(area, GdkRectangle{left - 1, top - 1, right - left + 3, bottom - top + 3});
}

// Each gap's mark: a short line down from the top edge and up from the
// bottom edge of the trace area at the gap's column, drawn over everything.
void draw_gap_marks(const Picture& p) {
  if (p.trust.gaps.empty() || !Ipixmap) return;
  GdkGC* light = gdk_gc_new(Ipixmap);
  GdkGC* dark = gdk_gc_new(Ipixmap);
  const auto colour = [](uint32_t rgb) {
    return GdkColor{0, static_cast<guint16>((rgb >> 16 & 0xFF) * 0x101),
                    static_cast<guint16>((rgb >> 8 & 0xFF) * 0x101),
                    static_cast<guint16>((rgb & 0xFF) * 0x101)};
  };
  const GdkColor on = colour(kGapMarkColour), off = colour(0);
  gdk_gc_set_rgb_fg_color(light, &on);
  gdk_gc_set_rgb_fg_color(dark, &off);
  const ScreenGeometry& g = p.settings.screen;
  const int length = g.scaled(kGapMarkLength);
  for (int32_t offset : p.trust.gaps) {
    const int x = gap_column(offset, p.count, g);
    for (int k = 0; k < length; ++k) {
      // The light and dark turns keep their rows of the 300 screen.
      GdkGC* gc = gap_mark_colour(k * kDivisionPixels / g.division) == kGapMarkColour ? light : dark;
      gdk_draw_point(Ipixmap, gc, x, k);
      gdk_draw_point(Ipixmap, gc, x, g.bottom() - k);
    }
  }
  g_object_unref(light);
  g_object_unref(dark);
}

void draw_trigger_marks(const Picture& p);

class TimeView final : public ScreenView {
 public:
  std::optional<Picture> take(const ScopeSettings& settings, const RingPosition& at, bool tick) override;
  bool painted_already(const Picture& picture) const override {
    return painted_valid_ && !acquisition_repaints() && inputs_of(picture) == painted_;
  }
  bool looks_as_painted(const Picture& picture) override;
  void paint(const Picture& picture) override;
  bool drawn_area(const Picture& picture, GdkRectangle* box) const override;
  void restart() override {
    run_.armed(g_get_monotonic_time());
    // Armed from Start on; a Single chosen later looks at what the ring holds.
    first_.arm(ring_position());
    last_mode_ = TriggerMode::single;
    painted_valid_ = false;
    clear_acquisition();
  }
  bool waits_for_trigger() const override { return !run_.captured(); }

 private:
  // The sketch of `picture`, made once for both looks_as_painted and paint.
  const TimeSketch& sketch_of(const Picture& picture);

  // What the trigger modes remember from tick to tick.
  TriggerRun run_;
  // Single's search for the first edge since Start (or since Single was
  // chosen while capture ran).
  FirstTrigger first_;
  TriggerMode last_mode_ = TriggerMode::zero_crossing;
  // Where the last picture lies, for Single's picture drawn again while
  // capture is stopped.
  bool kept_valid_ = false;
  int32_t kept_start_ = 0;
  int32_t kept_offset_ = 0;
  bool kept_triggered_ = false;
  float kept_fraction_ = 0;
  // The inputs of the picture last painted.
  PictureInputs painted_{};
  bool painted_valid_ = false;
  // The sketches of the picture painted and of the next one, and which is
  // which; the next one's inputs tell which picture it was made of.
  TimeSketch sketches_[2];
  int painted_sketch_ = 0;
  PictureInputs next_inputs_{};
  bool next_valid_ = false;
};

std::optional<Picture> TimeView::take(const ScopeSettings& s, const RingPosition& at, bool tick) {
  const int32_t write_index = at.write_index;
  const int32_t n = s.samples_on_screen;
  const TriggerSettings& trigger = s.trigger;
  TriggerOutcome found;
  TickShows shows = TickShows::nothing;
  if (run_.captured() && trigger.mode == TriggerMode::single) {
    // Single keeps its picture: no search, and no tick draws until the
    // capture has stopped.
    if (tick || !kept_valid_) return std::nullopt;
    found = {kept_triggered_, add17bit(kept_start_, kept_offset_), kept_start_, kept_fraction_};
    shows = TickShows::captured;
  } else {
    const TriggerSearch search =
        trigger_search_for(trigger, n, s.samples_per_pixel, s.pixels_per_volt[trigger.channel],
                           static_cast<float>(s.reference_volts));
    const RingCell* ring = *kChannels[trigger.channel].ring;
    // Single keeps the first edge after it was armed, not the newest edge
    // of the first tick that finds one: a burst keeps its start.
    if (tick && trigger.mode == TriggerMode::single && last_mode_ != TriggerMode::single)
      first_.arm_on_the_ring();
    if (tick) last_mode_ = trigger.mode;
    found = tick && trigger.mode == TriggerMode::single ? first_.search(ring, at, n, search)
                                                        : search_trigger(ring, write_index, n, search);
    const double span_s = s.rate > 0 ? n / s.rate : 0;
    if (tick)
      shows = run_.tick(trigger.mode, found.triggered, g_get_monotonic_time(), span_s);
    else if (found.triggered)
      shows = TickShows::triggered;
    else if (trigger.mode == TriggerMode::automatic)
      shows = TickShows::free_run;
  }
  // No picture: the screen keeps its last one.
  if (shows == TickShows::nothing) return std::nullopt;
  // Auto without a trigger: the newest samples, untriggered.
  const bool is_triggered = shows != TickShows::free_run;
  Picture p;
  p.valid = true;
  p.view = View::Time;
  p.state = shows == TickShows::free_run   ? TriggerState::free_running
            : shows == TickShows::captured ? TriggerState::captured
                                           : TriggerState::triggered;
  p.settings = s;
  p.rate = s.rate;
  for (int t = 0; t < kTraceCount; ++t) p.on[t] = s.on[t];
  p.math_function = s.on[kTraceMath] ? s.math_function : MathFunction::c1_plus_c2;
  p.start = is_triggered ? found.window_start : sub17bit(write_index, n);
  p.count = n < 0 ? 0 : n > kRingSize ? kRingSize : n;
  p.trigger_offset = is_triggered ? sub17bit(found.trigger_point, found.window_start) : 0;
  p.crossing_before = is_triggered ? found.crossing_before : 0;
  p.write_index = write_index;
  p.frames = at.frames;
  p.clears = rings_cleared;
  p.trust = input_trust(p, at);
  kept_valid_ = true;
  kept_start_ = p.start;
  kept_offset_ = p.trigger_offset;
  kept_triggered_ = is_triggered;
  kept_fraction_ = p.crossing_before;
  acquire_picture(p, tick);
  return p;
}

const TimeSketch& TimeView::sketch_of(const Picture& p) {
  TimeSketch& next = sketches_[1 - painted_sketch_];
  const PictureInputs in = inputs_of(p);
  if (!next_valid_ || !(in == next_inputs_)) {
    sketch_picture(p, in, &next);
    next_inputs_ = in;
    next_valid_ = true;
  }
  return next;
}

bool TimeView::looks_as_painted(const Picture& p) {
  if (!painted_valid_) return false;
  if (!same_look(sketch_of(p), sketches_[painted_sketch_])) return false;
  // The screen shows this picture now.
  painted_ = next_inputs_;
  return true;
}

void TimeView::paint(const Picture& p) {
  const TimeSketch& sketch = sketch_of(p);
  painted_sketch_ = 1 - painted_sketch_;
  next_valid_ = false;
  painted_ = next_inputs_;
  painted_valid_ = Ipixmap != nullptr;
  const ScopeSettings& s = p.settings;
  paint_persistence(p);
  // C1, C2, then math on top, each with its marker and axis under its trace.
  for (int t = 0; t < kTraceCount; ++t) {
    if (!s.on[t]) continue;
    if (s.zero_markers) draw_marker(t, s.position[t], s.screen);
    if (s.zero_axes) draw_axis(t, s.position[t], s.screen);
    if (paint_acquired_trace(p, t)) continue;
    for (int mode = 0; mode < 2; ++mode) {
      if (!(mode == 0 ? s.points[t] : s.lines[t])) continue;
      if (drawn_from_copy(p))
        draw_copied_trace(p, t, mode);
      else
        draw_trace(sketch.paths[t][mode], *kChannels[t].gc, mode);
    }
  }
  if (uses_level(s.trigger.mode)) draw_trigger_marks(p);
  draw_gap_marks(p);
}

bool TimeView::drawn_area(const Picture& p, GdkRectangle* area) const {
  // `p` is the picture just painted (the driver asks right after).
  const TimeSketch& sketch = sketches_[painted_sketch_];
  if (!painted_valid_ || !sketch.plain) return false;
  const ScopeSettings& s = p.settings;
  const ScreenGeometry& g = s.screen;
  *area = GdkRectangle{0, 0, 0, 0};
  for (int t = 0; t < kTraceCount; ++t) {
    if (!s.on[t]) continue;
    if (s.zero_markers) {
      MarkerPoint v[4];
      int count = 0;
      marker_vertices(t, s.position[t], v, &count, g);
      add_box(area, v, count);
      if (t == kTraceMath) {
        const MarkerPoint tip[2] = {{g.scaled(18), g.axis_row() - position_rows(s.position[t], g)},
                                    {g.trace_left(), g.axis_row() - position_rows(s.position[t], g)}};
        add_box(area, tip, 2);
      }
    }
    if (s.zero_axes) {
      const int y = g.axis_row() - position_rows(s.position[t], g);
      const MarkerPoint axis[2] = {{g.trace_left(), y}, {g.trace_right(), y}};
      add_box(area, axis, 2);
    }
    for (const TracePath& path : sketch.paths[t]) add_box(area, path.points, path.count);
  }
  if (uses_level(s.trigger.mode)) {
    int32_t level_row = 0, point_column = 0;
    trigger_marks(p, &level_row, &point_column);
    MarkerPoint v[3];
    if (point_column != INT_MIN) {
      trigger_point_marker_vertices(point_column, v, g);
      add_box(area, v, 3);
    }
    level_marker_vertices(level_row, v, g);
    add_box(area, v, 3);
  }
  const GdkRectangle screen = {0, 0, g.width(), g.height()};
  if (!gdk_rectangle_intersect(area, &screen, area)) *area = GdkRectangle{0, 0, 0, 0};
  return true;
}

void draw_trigger_marks(const Picture& p) {
  const ScopeSettings& s = p.settings;
  // The trigger point and level markers, in the trigger channel's colour.
  GdkGC* gc = *kChannels[s.trigger.channel].gc;
  MarkerPoint v[3];
  GdkPoint points[3];
  const auto fill = [&] {
    for (int i = 0; i < 3; ++i) points[i] = GdkPoint{v[i].x, v[i].y};
    gdk_draw_polygon(Ipixmap, gc, TRUE, points, 3);
  };
  int32_t level_row = 0, point_column = 0;
  trigger_marks(p, &level_row, &point_column);
  if (point_column != INT_MIN) {
    trigger_point_marker_vertices(point_column, v, s.screen);
    fill();
  }
  level_marker_vertices(level_row, v, s.screen);
  fill();
}

}  // namespace

ScreenView& time_view() {
  static TimeView view;
  return view;
}
