#include "signal/acquisition.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

const AcquireChoice& acquire_choice(int index) {
  if (index < 0 || index >= kAcquireChoiceCount) return kAcquireChoices[0];
  return kAcquireChoices[index];
}

bool acquire_takes(AcquireMode mode, bool triggered) {
  switch (mode) {
    case AcquireMode::average:
    case AcquireMode::envelope:
      return triggered;
    case AcquireMode::persistence:
      return true;
    case AcquireMode::normal:
      break;
  }
  return false;
}

// ---- average ----

void RunningAverage::clear() {
  for (auto& m : mean_) m.clear();
  count_ = 0;
  pictures_ = 0;
}

void RunningAverage::add(const float* c1, const float* c2, int32_t count, int limit) {
  if (count < 0) count = 0;
  if (limit < 1) limit = 1;
  if (count != count_ || pictures_ == 0) {
    clear();
    count_ = count;
    for (auto& m : mean_) m.assign(count, 0.0f);
  }
  // k grows to N and stays there: the weight 1/k is the mean's while the
  // average fills and the running average's 1/N once it is full.
  pictures_ = std::min(pictures_ + 1, limit);
  const float weight = 1.0f / static_cast<float>(pictures_);
  const float* in[2] = {c1, c2};
  for (int ch = 0; ch < 2; ++ch) {
    float* m = mean_[ch].data();
    const float* x = in[ch];
    if (pictures_ == 1) {
      for (int32_t i = 0; i < count; ++i) m[i] = x ? x[i] : 0.0f;
    } else if (x) {
      for (int32_t i = 0; i < count; ++i) m[i] += (x[i] - m[i]) * weight;
    } else {
      for (int32_t i = 0; i < count; ++i) m[i] -= m[i] * weight;
    }
  }
}

// ---- envelope ----

int envelope_slots(int32_t count, const ScreenGeometry& g) {
  if (count <= 0) return 0;
  return count < g.trace_columns() ? count : g.trace_columns();
}

void envelope_slot_span(int slot, int32_t count, float samples_per_pixel, int32_t* first, int32_t* last,
                        const ScreenGeometry& g) {
  if (count <= g.trace_columns()) {
    *first = slot;
    *last = slot + 1;
    return;
  }
  // As the expanded trace draws them: column c shows offset
  // expand_offset(c); the samples up to the next column's belong to it, and
  // the last column takes the rest of the window.
  const int32_t from = std::min<int32_t>(expand_offset(slot, samples_per_pixel), count - 1);
  int32_t to = slot + 1 < g.trace_columns() ? expand_offset(slot + 1, samples_per_pixel) : count;
  to = std::min(std::max(to, from + 1), count);
  *first = from;
  *last = to;
}

void Envelope::clear() {
  for (auto& s : slots_) s.clear();
  pictures_ = 0;
}

void Envelope::add(int trace, const float* samples, int32_t count, float samples_per_pixel,
                   float pixels_per_sample, const ScreenGeometry& g) {
  if (trace < 0 || trace >= kTraceCount || !samples) return;
  const int n = envelope_slots(count, g);
  std::vector<EnvelopeSlot>& slots = slots_[trace];
  const bool fresh = static_cast<int>(slots.size()) != n;
  if (fresh) slots.assign(n, EnvelopeSlot{0, 0, 0});
  for (int s = 0; s < n; ++s) {
    int32_t first, last;
    envelope_slot_span(s, count, samples_per_pixel, &first, &last, g);
    // Plain comparisons, which the compiler keeps in registers (std::fmin's
    // NaN rules cost a call a sample); a NaN after the first is passed over.
    float low = samples[first], high = samples[first];
    for (int32_t i = first + 1; i < last; ++i) {
      const float v = samples[i];
      low = v < low ? v : low;
      high = v > high ? v : high;
    }
    EnvelopeSlot& slot = slots[s];
    if (fresh) {
      slot.x = count <= g.trace_columns() ? shrink_column(s, pixels_per_sample, g) : g.trace_left() + s;
      slot.low = low;
      slot.high = high;
    } else {
      slot.low = std::fmin(slot.low, low);
      slot.high = std::fmax(slot.high, high);
    }
  }
}

std::vector<EnvelopeSpan> envelope_spans(const std::vector<EnvelopeSlot>& slots, const RowScale& scale,
                                         const ScreenGeometry& g) {
  std::vector<EnvelopeSpan> spans;
  spans.reserve(slots.size());
  // Rows grow downwards: the high value has the smaller row.
  for (const EnvelopeSlot& s : slots)
    spans.push_back({s.x, trace_row(s.high, scale, g), trace_row(s.low, scale, g)});
  return spans;
}

// ---- persistence ----

double persistence_weight(double age_s, double fade_s) {
  if (std::isinf(fade_s)) return 1;
  if (age_s <= 0) return 1;
  if (!(fade_s > 0) || age_s >= fade_s) return 0;
  return 1 - age_s / fade_s;
}

namespace {

// Calls light(x, y) for every pixel of the line from a to b (both ends
// included), Bresenham's walk, clipped to the screen by the caller's test.
template <class Light>
void walk_line(TracePoint a, TracePoint b, int height, Light&& light) {
  // Trace rows reach +/-16384: a line that lies wholly above or below the
  // screen lights nothing, and one that crosses it is walked only between
  // where it meets the screen's top and bottom rows.
  if ((a.y < 0 && b.y < 0) || (a.y >= height && b.y >= height)) return;
  const auto onto_rows = [height](TracePoint from, TracePoint to) {
    const int row = from.y < 0 ? 0 : from.y >= height ? height - 1 : from.y;
    if (row == from.y) return from;
    const double along = static_cast<double>(row - from.y) / (to.y - from.y);
    return TracePoint{static_cast<int>(std::lround(from.x + (to.x - from.x) * along)), row};
  };
  a = onto_rows(a, b);
  b = onto_rows(b, a);
  int x0 = a.x, y0 = a.y;
  const int x1 = b.x, y1 = b.y;
  const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    light(x0, y0);
    if (x0 == x1 && y0 == y1) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

// `under` moved toward `over` by weight / 256.
uint8_t blend(int under, int over, int weight) {
  return static_cast<uint8_t>(under + (((over - under) * weight + 128) >> 8));
}

}  // namespace

PersistenceLayer::PersistenceLayer() = default;

void PersistenceLayer::clear() {
  for (int t = 0; t < kTraceCount; ++t) {
    for (int32_t p : lit_pixels_[t]) lit_at_[t][p] = -1.0f;
    lit_pixels_[t].clear();
  }
  origin_set_ = false;
  pictures_ = 0;
}

bool PersistenceLayer::on_screen(int x, int y) const {
  return x >= 0 && x < geometry_.width() && y >= 0 && y < geometry_.height();
}

void PersistenceLayer::mark(int trace, const TracePath& path, bool lines, double now_s,
                            const ScreenGeometry& g) {
  if (trace < 0 || trace >= kTraceCount) return;
  // Another screen size: nothing lit before lies where it did.
  if (g != geometry_) {
    clear();
    for (auto& layer : lit_at_) layer.clear();
    geometry_ = g;
  }
  if (!origin_set_) {
    origin_ = now_s;
    origin_set_ = true;
  }
  const float at = static_cast<float>(std::max(0.0, now_s - origin_));
  // The layers take their memory when persistence is first used.
  const int width = geometry_.width();
  if (lit_at_[trace].empty()) lit_at_[trace].assign(static_cast<size_t>(width) * geometry_.height(), -1.0f);
  float* layer = lit_at_[trace].data();
  std::vector<int32_t>& lit = lit_pixels_[trace];
  const auto light = [&](int x, int y) {
    if (!on_screen(x, y)) return;
    const int32_t p = y * width + x;
    if (layer[p] < 0) lit.push_back(p);
    layer[p] = at;
  };
  const int n = std::min(path.count, kMaxTraceColumns);
  if (lines && n > 1) {
    for (int i = 1; i < n; ++i) walk_line(path.points[i - 1], path.points[i], geometry_.height(), light);
  } else {
    for (int i = 0; i < n; ++i) light(path.points[i].x, path.points[i].y);
  }
}

bool PersistenceLayer::lit(int trace, int x, int y, double now_s, double fade_s) const {
  if (trace < 0 || trace >= kTraceCount || !on_screen(x, y) || !origin_set_) return false;
  if (lit_at_[trace].empty()) return false;
  const float at = lit_at_[trace][static_cast<size_t>(y) * geometry_.width() + x];
  return at >= 0 && persistence_weight(now_s - origin_ - at, fade_s) > 0;
}

void PersistenceLayer::paint(unsigned char* rgb, const uint32_t colour[kTraceCount], double now_s,
                             double fade_s) {
  if (!origin_set_) return;
  const float now = static_cast<float>(now_s - origin_);
  // persistence_weight in 256ths, without its calls: 256 at age 0, falling
  // by `per_second` (none when it never fades).
  const bool fades = !std::isinf(fade_s);
  if (fades && !(fade_s > 0)) return;
  const float per_second = fades ? static_cast<float>(256 / fade_s) : 0.0f;
  const float fade_seconds = static_cast<float>(fade_s);
  for (int t = 0; t < kTraceCount; ++t) {
    const int r = (colour[t] >> 16) & 0xFF, g = (colour[t] >> 8) & 0xFF, b = colour[t] & 0xFF;
    float* layer = lit_at_[t].data();
    // Only the pixels lit since the last clear are visited; those that have
    // faded out leave the list, so a fading layer costs what it shows.
    std::vector<int32_t>& lit = lit_pixels_[t];
    size_t kept = 0;
    for (const int32_t p : lit) {
      const float age = now - layer[p];
      const int w = age <= 0                       ? 256
                    : fades && age >= fade_seconds ? 0
                                                   : static_cast<int>(256.5f - age * per_second);
      if (w <= 0) {
        layer[p] = -1.0f;
        continue;
      }
      lit[kept++] = p;
      unsigned char* px = rgb + 3 * p;
      px[0] = blend(px[0], r, w);
      px[1] = blend(px[1], g, w);
      px[2] = blend(px[2], b, w);
    }
    lit.resize(kept);
  }
}

// ---- the mode and what it holds ----

void Acquisition::choose(int index) {
  if (index < 0 || index >= kAcquireChoiceCount) index = 0;
  if (index == index_) return;
  index_ = index;
  clear();
}

void Acquisition::clear() {
  average.clear();
  envelope.clear();
  persistence.clear();
}

int Acquisition::pictures() const {
  switch (choice().mode) {
    case AcquireMode::average:
      return average.pictures();
    case AcquireMode::envelope:
      return envelope.pictures();
    case AcquireMode::persistence:
      return persistence.pictures();
    case AcquireMode::normal:
      break;
  }
  return 0;
}

bool same_acquisition_settings(const ScopeSettings& a, const ScopeSettings& b) {
  if (a.view != b.view || a.screen != b.screen || a.rate != b.rate ||
      a.samples_on_screen != b.samples_on_screen || a.samples_per_pixel != b.samples_per_pixel ||
      a.reference_volts != b.reference_volts || a.math_function != b.math_function)
    return false;
  for (int t = 0; t < kTraceCount; ++t)
    if (a.pixels_per_volt[t] != b.pixels_per_volt[t] || a.position[t] != b.position[t] ||
        a.on[t] != b.on[t] || a.points[t] != b.points[t] || a.lines[t] != b.lines[t])
      return false;
  const TriggerSettings &p = a.trigger, &q = b.trigger;
  return p.mode == q.mode && p.channel == q.channel && p.slope == q.slope && p.level_volts == q.level_volts &&
         p.position_percent == q.position_percent;
}

// ---- texts ----

std::string acquire_state_text(const AcquireChoice& choice, int pictures) {
  if (choice.mode != AcquireMode::average) return {};
  char text[96];
  std::snprintf(text, sizeof text, _("Average %d/%d"), pictures, choice.pictures);
  return text;
}

std::string acquire_saved_text(const AcquireChoice& choice, int pictures) {
  char text[128];
  switch (choice.mode) {
    case AcquireMode::average:
      std::snprintf(text, sizeof text, "Average %d of %d", pictures, choice.pictures);
      return text;
    case AcquireMode::envelope:
      std::snprintf(text, sizeof text, "Envelope of %d picture%s; the samples are the newest picture's",
                    pictures, pictures == 1 ? "" : "s");
      return text;
    case AcquireMode::persistence:
      std::snprintf(text, sizeof text, "%s of %d picture%s; the samples are the newest picture's",
                    choice.saved, pictures, pictures == 1 ? "" : "s");
      return text;
    case AcquireMode::normal:
      break;
  }
  return choice.saved;
}
