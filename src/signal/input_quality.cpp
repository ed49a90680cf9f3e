#include "signal/input_quality.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "signal/geometry.h"
#include "signal/i18n.h"
#include "signal/scale_tables.h"
#include "signal/trace_map.h"

Clipping clipping_of(const RingCell* ring, int32_t start, int32_t count) {
  Clipping c;
  int32_t i = start & kRingMask;
  for (int32_t n = 0; n < count; ++n, i = inc17bit(i)) {
    const float s = ring_get(ring, i);
    c.high |= s >= kClipLevel;
    c.low |= s <= -kClipLevel;
  }
  return c;
}

TraceTrust trace_trust(int trace, MathFunction math, Clipping c1, Clipping c2) {
  // A channel as the trace sees it: itself, or negated (its sides swapped).
  const auto one_channel = [](Clipping c) {
    TraceTrust t;
    if (!c.any()) return t;
    t.clipped = true;
    t.peak_to_peak = Bound::at_least;
    t.rms = Bound::at_least;
    // Only the top cut off: the true mean lies higher; only the bottom: lower.
    t.mean = c.high && c.low ? Bound::unknown : c.high ? Bound::at_least : Bound::at_most;
    return t;
  };
  const auto swapped = [](Clipping c) { return Clipping{c.low, c.high}; };
  switch (trace) {
    case kTraceC1:
      return one_channel(c1);
    case kTraceC2:
      return one_channel(c2);
    default:
      break;
  }
  switch (math) {
    case MathFunction::minus_c1:
      return one_channel(swapped(c1));
    case MathFunction::minus_c2:
      return one_channel(swapped(c2));
    default: {
      TraceTrust t;
      if (!c1.any() && !c2.any()) return t;
      t.clipped = true;
      t.peak_to_peak = t.rms = t.mean = Bound::unknown;
      return t;
    }
  }
}

std::string bounded_text(Bound bound, const std::string& value) {
  if (value == kNoValue) return value;
  switch (bound) {
    case Bound::at_least:
      return "\xE2\x89\xA5 " + value;  // ≥
    case Bound::at_most:
      return "\xE2\x89\xA4 " + value;  // ≤
    default:
      return value;
  }
}

int32_t peak_window(double rate) {
  if (!(rate > 0)) return 0;
  const double n = std::ceil(rate * kPeakSeconds);
  return static_cast<int32_t>(std::clamp(n, 1.0, static_cast<double>(kFrequencyMaxWindow)));
}

std::optional<double> peak_dbfs(const RingTrace& trace, int32_t end, int32_t count) {
  if (count <= 0) return std::nullopt;
  // A piece at a time out of the rings (the math trace made as it goes): a
  // sample at a time would cost a call and a lookup of the function each.
  constexpr int32_t kPiece = 1024;
  float piece[kPiece];
  float peak = 0;
  bool nan = false;
  const int32_t start = sub17bit(end, count);
  for (int32_t done = 0; done < count; done += kPiece) {
    const int32_t n = std::min(kPiece, count - done);
    copy_trace(trace, add17bit(start, done), n, piece);
    for (int32_t k = 0; k < n; ++k) {
      const float a = std::fabs(piece[k]);
      nan |= std::isnan(a);
      peak = std::max(peak, a);
    }
  }
  if (nan || peak == 0) return std::nullopt;
  return 20.0 * std::log10(static_cast<double>(peak));
}

std::string format_dbfs(std::optional<double> dbfs, const std::string& decimal_point) {
  if (!dbfs || !std::isfinite(*dbfs)) return kNoValue;
  // One decimal; a level that rounds to zero is "0.0", with no sign.
  double v = std::round(*dbfs * 10) / 10;
  if (v == 0) v = 0;
  char text[32];
  std::snprintf(text, sizeof text, v > 0 ? "+%.1f" : "%.1f", v);
  std::string s = text;
  const size_t dot = s.find('.');
  if (dot != std::string::npos) s.replace(dot, 1, decimal_point);
  return s + " dBFS";
}

void log_gap(GapCell* log, uint64_t number, const CaptureGap& gap) {
  GapCell& cell = log[number % kGapLogSize];
  // The number is cleared first and set last; the fields between are stored
  // with release order, so a reader that loads a field of this gap (acquire)
  // then finds the number cleared or this gap's, never the one before.
  cell.number.store(0, std::memory_order_relaxed);
  cell.frame.store(gap.frame, std::memory_order_release);
  cell.lost.store(gap.lost, std::memory_order_release);
  cell.number.store(number + 1, std::memory_order_release);
}

std::vector<CaptureGap> logged_gaps(const GapCell* log, uint64_t first, uint64_t count) {
  std::vector<CaptureGap> gaps;
  if (count > kGapLogSize) first = std::max(first, count - kGapLogSize);
  for (uint64_t k = first; k < count; ++k) {
    const GapCell& cell = log[k % kGapLogSize];
    if (cell.number.load(std::memory_order_acquire) != k + 1) continue;
    CaptureGap gap{cell.frame.load(std::memory_order_acquire), cell.lost.load(std::memory_order_acquire)};
    // Still gap k after the fields were read: they are gap k's.
    if (cell.number.load(std::memory_order_relaxed) != k + 1) continue;
    gaps.push_back(gap);
  }
  return gaps;
}

std::optional<CaptureGap> check_buffer(BufferClock& clock, uint64_t frame, unsigned long frames, double rate,
                                       bool timed, double time, bool overflow) {
  const bool usable_time = timed && time > 0 && rate > 0;
  const bool first = !clock.running;
  const double expected = clock.next;  // 0: the buffer before had no time stamp
  clock.running = true;
  clock.next = usable_time ? time + static_cast<double>(frames) / rate : 0;
  if (first) return std::nullopt;
  uint32_t lost = 0;
  if (usable_time && expected > 0) {
    const double late = time - expected;
    if (late > kLateSeconds)
      lost = static_cast<uint32_t>(
          std::min(std::llround(late * rate), static_cast<long long>(std::numeric_limits<uint32_t>::max())));
  }
  if (!overflow && lost == 0) return std::nullopt;
  return CaptureGap{frame, lost};
}

std::vector<int32_t> gap_offsets(const RingPosition& at, int32_t start, int32_t count,
                                 const std::vector<CaptureGap>& gaps) {
  std::vector<int32_t> offsets;
  // The frame number of the write index (the count may lag the index by a
  // buffer when the two were loaded across a publish), then of `start`.
  const uint64_t at_index = at.frames + static_cast<uint64_t>(sub17bit(
                                            at.write_index, static_cast<int32_t>(at.frames & kRingMask)));
  int32_t behind = sub17bit(at.write_index, start);
  if (behind == 0) behind = kRingSize;
  if (at_index < static_cast<uint64_t>(behind)) return offsets;
  const uint64_t first = at_index - static_cast<uint64_t>(behind);
  for (const CaptureGap& gap : gaps) {
    if (gap.frame <= first) continue;
    const uint64_t offset = gap.frame - first;
    if (offset >= static_cast<uint64_t>(count)) continue;
    offsets.push_back(static_cast<int32_t>(offset));
  }
  std::sort(offsets.begin(), offsets.end());
  offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
  return offsets;
}

int gap_column(int32_t offset, int32_t count, const ScreenGeometry& g) {
  // The ratios the trace mapping draws the picture with on this screen.
  const TimeBase t = time_base_on_columns(count, g.trace_columns());
  if (count <= g.trace_columns())
    return std::min(shrink_column(offset, t.pixels_per_sample, g), g.trace_right());
  for (int c = 0; c < g.trace_columns(); ++c)
    if (expand_offset(c, t.samples_per_pixel) >= offset) return g.trace_left() + c;
  return g.trace_right();
}

std::string gaps_text(const std::vector<int32_t>& offsets) {
  std::string text;
  for (int32_t offset : offsets) {
    if (!text.empty()) text += ' ';
    text += std::to_string(offset);
  }
  return text;
}

bool reaches_sound_server(const std::string& device_name) {
  return device_name == "default" || device_name == "pulse" || device_name == "pipewire";
}

double default_capture_rate(const std::vector<double>& offered, std::optional<int> server_rate) {
  if (offered.empty()) return 0;
  if (server_rate)
    for (double rate : offered)
      if (rate == static_cast<double>(*server_rate)) return rate;
  return *std::max_element(offered.begin(), offered.end());
}

namespace {

bool resamples(double rate, std::optional<int> server_rate) {
  return server_rate && *server_rate > 0 && rate > 0 && rate != static_cast<double>(*server_rate);
}

}  // namespace

std::string rate_choice_text(double rate, std::optional<int> server_rate) {
  char text[64];
  if (resamples(rate, server_rate))
    std::snprintf(text, sizeof text, _("%.0f (resampled)"), rate);
  else
    std::snprintf(text, sizeof text, "%.0f", rate);
  return text;
}

std::optional<std::string> resampled_text(double stream_rate, std::optional<int> server_rate,
                                          bool translated) {
  if (!resamples(stream_rate, server_rate)) return std::nullopt;
  static const char* const kResampledFrom = N_("resampled from %d");
  char text[96];
  std::snprintf(text, sizeof text, translated ? _(kResampledFrom) : kResampledFrom, *server_rate);
  return std::string(text);
}

std::string input_notes(const PictureTrust& trust, const bool on[kTraceCount], MathFunction math) {
  const char* const separator = "  \xC2\xB7  ";
  std::string notes;
  for (int t = 0; t < kTraceCount; ++t)
    if (on[t] && trust.trace(t, math).clipped)
      notes += (notes.empty() ? clip_mark() : "") + std::string(" ") + _(kTraceNames[t]);
  if (auto resampled = resampled_text(trust.stream_rate, trust.server_rate, true))
    notes += (notes.empty() ? "" : separator) + *resampled;
  if (trust.overflows > 0) {
    char text[96];
    std::snprintf(text, sizeof text, _("Overflows since Start: %llu"),
                  static_cast<unsigned long long>(trust.overflows));
    notes += (notes.empty() ? "" : separator) + std::string(text);
  }
  return notes;
}

const char* clip_mark() { return _("CLIP"); }
