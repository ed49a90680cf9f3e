/*
 * Works out what is written over the picture and where, as plain lists of texts and pixel
 * positions. The time and X-Y views take their texts from scale_texts and, once the widths are
 * measured, their places from place_scale_texts; the spectrum view uses frequency_marks and
 * level_marks instead. Both kinds of frequency axis reach the screen through frequency_column.
 */
#include "signal/screen_marks.h"

#include <algorithm>
#include <cmath>

std::vector<ScreenText> scale_texts(View view, const bool (&on)[kTraceCount],
                                    const std::string (&volts)[kTraceCount], const std::string& time_base) {
  std::vector<ScreenText> texts;
  if (view == View::Spectrum) return texts;
  for (int t = 0; t < kTraceCount; ++t) {
    const bool shown = view == View::XY ? t != kTraceMath : on[t];
    if (shown) texts.push_back(ScreenText{std::string(kTraceNames[t]) + " " + volts[t], t});
  }
  texts.push_back(ScreenText{time_base, kAxisColourText});
  return texts;
}

std::vector<TextPlace> place_scale_texts(const std::vector<int>& widths, int height,
                                         const ScreenGeometry& g) {
  std::vector<TextPlace> places;
  const int gap = g.scaled(8), inset = mark_text_gap(g);
  const int left = g.trace_left() + inset, right = g.trace_right() - inset;
  int x = left;
  int y = g.bottom() - inset - height;
  for (const int w : widths) {
    // The test on x keeps a row's first text where it is; without it a text wider than the area
    // would leave an empty row below.
    if (x > left && x + w > right) {
      x = left;
      y -= height;
    }
    places.push_back(TextPlace{x, y});
    x += w + gap;
  }
  return places;
}

namespace {

// Position 0..1 of `hz` along the axis.
double axis_fraction(const FrequencyAxis& axis, double hz) {
  if (axis.logarithmic) return std::log(hz / axis.low_hz) / std::log(axis.high_hz / axis.low_hz);
  return (hz - axis.low_hz) / (axis.high_hz - axis.low_hz);
}

bool strictly_inside(const FrequencyAxis& axis, double hz) { return hz > axis.low_hz && hz < axis.high_hz; }

}  // namespace

int frequency_column(const FrequencyAxis& axis, double hz, const ScreenGeometry& g) {
  // One less than the column count puts the low end on the first column and the high end on the
  // last.
  return g.trace_left() + static_cast<int>(std::lround(axis_fraction(axis, hz) * (g.trace_columns() - 1)));
}

std::vector<FrequencyMark> frequency_marks(const FrequencyAxis& axis, const ScreenGeometry& g) {
  std::vector<FrequencyMark> marks;
  // Negated comparisons refuse a NaN end as well.
  if (!(axis.high_hz > axis.low_hz) || (axis.logarithmic && !(axis.low_hz > 0))) return marks;
  const int columns = g.trace_columns() - 1;
  if (axis.logarithmic) {
    // With 300 columns and 20 Hz to 20 kHz a decade is about 99.7 pixels, so a 2 stands 30 from
    // its 1 and only the decades are written.
    const double decade_pixels = columns / std::log10(axis.high_hz / axis.low_hz);
    // A 2 lies 0.3 of a decade from its 1, a 5 0.2 from the 10 after it.
    const bool write_twos_and_fives = decade_pixels * std::log10(2.0) >= kFrequencyMarkSpacing;
    // From 20 Hz this starts at 10; strictly_inside drops 10 and 20, so 30 is the first mark.
    for (double decade = std::pow(10.0, std::floor(std::log10(axis.low_hz))); decade < axis.high_hz;
         decade *= 10) {
      for (int k = 1; k <= 9; ++k) {
        const double hz = decade * k;
        if (!strictly_inside(axis, hz)) continue;
        const bool written = k == 1 || (write_twos_and_fives && (k == 2 || k == 5));
        marks.push_back(FrequencyMark{frequency_column(axis, hz, g), written ? short_frequency(hz) : ""});
      }
    }
    return marks;
  }
  // The smallest step of 1, 2 or 5 times a power of ten whose marks lie far
  // enough apart for their texts.
  const double span = axis.high_hz - axis.low_hz;
  // For 0 to 20 kHz on 300 columns, least is about 3679 Hz: the power of ten is 1000, 1 and 2
  // times it fall short, and the step becomes 5000.
  const double least = span * kFrequencyMarkSpacing / columns;
  double step = std::pow(10.0, std::floor(std::log10(least)));
  for (const double m : {1.0, 2.0, 5.0, 10.0}) {
    if (step * m >= least) {
      step *= m;
      break;
    }
  }
  // The first multiple strictly above the low end; multiplying k afresh keeps rounding errors from
  // adding up.
  for (double k = std::floor(axis.low_hz / step) + 1;; ++k) {
    const double hz = k * step;
    if (!(hz < axis.high_hz)) break;
    marks.push_back(FrequencyMark{frequency_column(axis, hz, g), short_frequency(hz)});
  }
  return marks;
}

std::vector<LevelMark> level_marks(double top_dbv, const ScreenGeometry& g) {
  std::vector<LevelMark> marks;
  for (int division = 0; division <= kDivisions - 2; division += 2)
    marks.push_back(LevelMark{division * g.division, top_level_text(top_dbv - division * kDbPerDivision)});
  return marks;
}

int centred_text_left(int column, int width, const ScreenGeometry& g) {
  const int left = column - width / 2;
  // The left limit is applied last, so a text too wide for the area sticks out on the right.
  return std::max(g.trace_left() + 1, std::min(left, g.trace_right() - width));
}
