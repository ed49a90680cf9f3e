// Reading the oscilloscope's screen back from a picture: which pixels carry a
// trace colour, and what signal that trace shows (zero crossings, period,
// peaks, phase). Plain functions over plain pictures; no toolkit state.
//
// Geometry of the screen: the trace area is columns 20..319; a zero sample of
// a trace at position 0 lies on row 151; rows grow downwards, so a positive
// sample lies on a smaller row number.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace e2e {

constexpr int kTraceFirstColumn = 20;
constexpr int kTraceLastColumn = 319;
constexpr int kTraceColumns = kTraceLastColumn - kTraceFirstColumn + 1;
// Rows 0..300 are the screen; a saved picture adds its caption strip below.
constexpr int kScreenRows = 301;

// An RGB picture, pixels as 0xRRGGBB, row by row.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;

  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  void set(int x, int y, uint32_t colour) { pixels[static_cast<size_t>(y) * width + x] = colour; }
};

Picture blank_picture(int width, int height, uint32_t colour);
// Loads a PNG (or any picture the picture library reads).
bool load_picture(const std::string& path, Picture& picture, std::string& error);
// The first `height` rows of `picture`.
Picture top_rows(const Picture& picture, int height);

// The pixels of one colour in a band of columns of the screen (the caption
// strip of a saved picture, whose texts share the trace colours, is left
// out): rows[c - first] lists, top to bottom, the rows of column c that carry
// the colour.
struct Trace {
  int first = kTraceFirstColumn;
  std::vector<std::vector<int>> rows;

  int last() const { return first + static_cast<int>(rows.size()) - 1; }
  bool present(int column) const { return !rows[column - first].empty(); }
  const std::vector<int>& at(int column) const { return rows[column - first]; }
  int columns_present() const;
  // Smallest and largest row over all columns; -1 when the trace is empty.
  int top() const;
  int bottom() const;
  // Mean row of a column: the trace's height there, read robustly from a line
  // drawing whose column holds a vertical run. Only for present columns.
  double centre(int column) const;
};

// `rows`: the screen's height (a larger screen's, or its part in a saved picture).
Trace trace_of(const Picture& picture, uint32_t colour, int first = kTraceFirstColumn + 1,
               int last = kTraceLastColumn, int rows = kScreenRows);

struct Crossing {
  double column;  // interpolated column of the crossing
  bool rising;    // the signal goes up (towards smaller rows)
};

// Zero crossings of a trace's centre line around `zero_row`. A crossing counts
// only once the trace has gone beyond `hysteresis` rows on both sides, so
// noise and small overlaps of other traces do not add crossings.
std::vector<Crossing> zero_crossings(const Trace& trace, double zero_row, double hysteresis);

// The period in columns from the mean spacing of consecutive crossings (two
// crossings per period); 0 when fewer than two crossings were found.
double period_in_columns(const std::vector<Crossing>& crossings);

// Least-squares fit of the trace's height above `zero_row` with
// amplitude * sin(2 pi (column - origin) / period + phase) + offset.
struct SineFit {
  double amplitude = 0;  // rows
  double phase = 0;      // degrees, -180..180
  double offset = 0;     // rows above zero_row
  double rms_error = 0;  // rows
  double max_error = 0;  // rows, the worst column
};
SineFit fit_sine(const Trace& trace, double zero_row, double period, double origin);

// Signed difference of two angles in degrees, -180..180.
double angle_difference(double a, double b);

// True when the trace lies flat on its zero level (rows zero_row - 1 and
// zero_row) over `min_columns` or more neighbouring columns, counting columns
// where it is hidden by a later trace as part of the run. A sine of the test
// signal passes zero within a column or two; a flat run means the input
// carried exact zeros, which is what the sound server delivers while the
// test's signal feeder falls behind on a loaded machine.
bool lies_flat_on_zero(const Trace& trace, int zero_row, int min_columns = 6);

// Rows on which at least `min_columns` pixels of columns first..last carry
// the colour: the zero axes.
std::vector<int> full_rows(const Picture& picture, uint32_t colour, int first, int last, int min_columns);

struct Box {
  bool empty = true;
  int left = 0, top = 0, right = 0, bottom = 0;
};
// Bounding box of the colour inside columns x0..x1 and rows y0..y1.
Box bounding_box(const Picture& picture, uint32_t colour, int x0, int x1, int y0, int y1);

// Number of pixels that differ between two pictures of the same size (all
// pixels when the sizes differ).
long count_differences(const Picture& a, const Picture& b);

std::string hex_colour(uint32_t colour);

}  // namespace e2e
