/*
 * Turns pictures into measurements of the signal they show. trace_of gathers, column by column,
 * the rows that carry one colour, and the crossing, fit and flatness functions then work from that
 * Trace alone, never from the pixels. Rows grow downwards, so a signal height is zero_row minus
 * the column's mean row. A column whose colour is covered has no rows and no mean, which is why
 * loops test present() before they call centre(). No state is kept between calls.
 */
#include "trace_analysis.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace e2e {

Picture blank_picture(int width, int height, uint32_t colour) {
  Picture p;
  p.width = width;
  p.height = height;
  p.pixels.assign(static_cast<size_t>(width) * height, colour);
  return p;
}

bool load_picture(const std::string& path, Picture& picture, std::string& error) {
  GError* gerror = nullptr;
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(path.c_str(), &gerror);
  if (!pixbuf) {
    // The message belongs to gerror, so it is copied into error before g_clear_error frees it.
    error = gerror ? gerror->message : "cannot load " + path;
    g_clear_error(&gerror);
    return false;
  }
  const int width = gdk_pixbuf_get_width(pixbuf);
  const int height = gdk_pixbuf_get_height(pixbuf);
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  const int channels = gdk_pixbuf_get_n_channels(pixbuf);
  const guchar* data = gdk_pixbuf_get_pixels(pixbuf);
  picture = blank_picture(width, height, 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Rows start stride bytes apart, which may exceed width * channels because of padding; a
      // fourth channel, alpha, is stepped over and dropped.
      const guchar* p = data + y * stride + x * channels;
      picture.set(x, y, (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2]);
    }
  g_object_unref(pixbuf);
  return true;
}

Picture top_rows(const Picture& picture, int height) {
  Picture p = blank_picture(picture.width, std::min(height, picture.height), 0);
  std::copy(picture.pixels.begin(), picture.pixels.begin() + p.pixels.size(), p.pixels.begin());
  return p;
}

int Trace::columns_present() const {
  return static_cast<int>(std::count_if(rows.begin(), rows.end(), [](const auto& r) { return !r.empty(); }));
}

int Trace::top() const {
  // Row numbers within a column ascend because trace_of scans downwards, so front() is the
  // column's highest point and back() its lowest.
  int best = -1;
  for (const auto& r : rows)
    if (!r.empty() && (best < 0 || r.front() < best)) best = r.front();
  return best;
}

int Trace::bottom() const {
  int best = -1;
  for (const auto& r : rows)
    if (!r.empty() && r.back() > best) best = r.back();
  return best;
}

double Trace::centre(int column) const {
  const auto& r = at(column);
  double sum = 0;
  for (int row : r) sum += row;
  return sum / static_cast<double>(r.size());
}

Trace trace_of(const Picture& picture, uint32_t colour, int first, int last, int rows) {
  Trace t;
  t.first = first;
  // Sized for the whole band even where it runs past the picture's right edge; those columns stay
  // empty and count as not present.
  t.rows.resize(static_cast<size_t>(last - first + 1));
  for (int x = first; x <= last && x < picture.width; ++x)
    for (int y = 0; y < picture.height && y < rows; ++y)
      if (picture.at(x, y) == colour) t.rows[x - first].push_back(y);
  return t;
}

std::vector<Crossing> zero_crossings(const Trace& trace, double zero_row, double hysteresis) {
  std::vector<Crossing> found;
  int state = 0;       // +1 above, -1 below the band, 0 not known yet
  int last_side = -1;  // last column seen beyond the band on the current side
  for (int c = trace.first; c <= trace.last(); ++c) {
    if (!trace.present(c)) continue;
    // With hysteresis 10 and heights 12, 4, -12 in columns 10 to 12, column 11 changes nothing and
    // column 12 reports a crossing. The sign changes between 11 and 12, so it lies at 11 + 4 / 16
    // = 11.25, falling.
    const double v = zero_row - trace.centre(c);
    const int side = v > hysteresis ? 1 : (v < -hysteresis ? -1 : 0);
    if (side == 0) continue;
    if (state != 0 && side != state) {
      // The crossing lies between last_side and c: take the last sign change
      // of the centre line there, interpolated between its two columns.
      double where = 0.5 * (last_side + c);
      int previous = -1;
      for (int k = last_side; k <= c; ++k) {
        if (!trace.present(k)) continue;
        // Neighbours here are present columns, so k - previous exceeds 1 across a hidden stretch
        // and the interpolation spans it.
        if (previous >= 0) {
          const double a = zero_row - trace.centre(previous);
          const double b = zero_row - trace.centre(k);
          if ((a <= 0) != (b <= 0)) where = previous + (k - previous) * (a / (a - b));
        }
        previous = k;
      }
      found.push_back({where, side > 0});
    }
    // The first side seen only sets the state; a crossing needs an earlier, opposite side.
    state = side;
    last_side = c;
  }
  return found;
}

double period_in_columns(const std::vector<Crossing>& crossings) {
  if (crossings.size() < 2) return 0;
  // Crossings at 10, 25 and 40 span two half periods: 2 * 30 / 2 = 30 columns.
  return 2.0 * (crossings.back().column - crossings.front().column) /
         static_cast<double>(crossings.size() - 1);
}

SineFit fit_sine(const Trace& trace, double zero_row, double period, double origin) {
  // Normal equations of v = a sin + b cos + d.
  double m[3][4] = {};
  int n = 0;
  for (int c = trace.first; c <= trace.last(); ++c) {
    if (!trace.present(c)) continue;
    const double angle = 2 * M_PI * (c - origin) / period;
    const double basis[3] = {std::sin(angle), std::cos(angle), 1.0};
    const double v = zero_row - trace.centre(c);
    // Each column adds its products to the 3x3 matrix, and its height times each basis value to
    // the fourth column, the right-hand side.
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) m[i][j] += basis[i] * basis[j];
      m[i][3] += basis[i] * v;
    }
    ++n;
  }
  SineFit fit;
  // Three unknowns need at least three columns; with fewer, the all-zero default fit is returned.
  if (n < 3) return fit;
  for (int i = 0; i < 3; ++i) {
    int pivot = i;
    for (int r = i + 1; r < 3; ++r)
      if (std::fabs(m[r][i]) > std::fabs(m[pivot][i])) pivot = r;
    std::swap(m[i], m[pivot]);
    // Even the largest remaining pivot is nearly zero, so the columns cannot tell the three terms
    // apart and dividing would give meaningless numbers.
    if (std::fabs(m[i][i]) < 1e-12) return fit;
    for (int r = 0; r < 3; ++r) {
      // Clearing the rows above as well as below leaves a diagonal matrix, so each unknown is then
      // a single division.
      if (r == i) continue;
      const double f = m[r][i] / m[i][i];
      for (int k = i; k < 4; ++k) m[r][k] -= f * m[i][k];
    }
  }
  const double a = m[0][3] / m[0][0], b = m[1][3] / m[1][1], d = m[2][3] / m[2][2];
  // a sin x + b cos x equals hypot(a, b) sin(x + atan2(b, a)): a = 0, b = 45 gives amplitude 45
  // and phase 90.
  fit.amplitude = std::hypot(a, b);
  fit.phase = std::atan2(b, a) * 180 / M_PI;
  fit.offset = d;
  double sum = 0;
  for (int c = trace.first; c <= trace.last(); ++c) {
    if (!trace.present(c)) continue;
    const double angle = 2 * M_PI * (c - origin) / period;
    const double e = (zero_row - trace.centre(c)) - (a * std::sin(angle) + b * std::cos(angle) + d);
    sum += e * e;
    fit.max_error = std::max(fit.max_error, std::fabs(e));
  }
  fit.rms_error = std::sqrt(sum / n);
  return fit;
}

double angle_difference(double a, double b) {
  // fmod keeps the sign of a - b, so one turn either way is enough: 170 against -170 gives 340,
  // then -20.
  double d = std::fmod(a - b, 360.0);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return d;
}

bool lies_flat_on_zero(const Trace& trace, int zero_row, int min_columns) {
  int run = 0, flat = 0;
  for (int c = trace.first; c <= trace.last(); ++c) {
    if (!trace.present(c)) {
      // Hidden columns lengthen a run but cannot start one. Four flat and two hidden columns pass
      // at 6 (12 >= 12); three and three do not (9 < 12).
      if (run > 0) ++run;
    } else if (trace.at(c).front() >= zero_row - 1 && trace.at(c).back() <= zero_row) {
      ++run;
      ++flat;
    } else {
      run = flat = 0;
    }
    // Most of the run must be seen on zero, not merely hidden.
    if (run >= min_columns && flat * 3 >= run * 2) return true;
  }
  return false;
}

std::vector<int> full_rows(const Picture& picture, uint32_t colour, int first, int last, int min_columns) {
  std::vector<int> rows;
  for (int y = 0; y < picture.height; ++y) {
    int count = 0;
    for (int x = first; x <= last && x < picture.width; ++x)
      if (picture.at(x, y) == colour) ++count;
    if (count >= min_columns) rows.push_back(y);
  }
  return rows;
}

Box bounding_box(const Picture& picture, uint32_t colour, int x0, int x1, int y0, int y1) {
  Box box;
  for (int y = y0; y <= y1 && y < picture.height; ++y)
    for (int x = x0; x <= x1 && x < picture.width; ++x) {
      if (picture.at(x, y) != colour) continue;
      if (box.empty) {
        // The first hit sets all four edges, so the default zeros never enter the min and max
        // below.
        box = {false, x, y, x, y};
      } else {
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x);
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y);
      }
    }
  return box;
}

long count_differences(const Picture& a, const Picture& b) {
  if (a.width != b.width || a.height != b.height)
    return static_cast<long>(std::max(a.pixels.size(), b.pixels.size()));
  long n = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i)
    if (a.pixels[i] != b.pixels[i]) ++n;
  return n;
}

std::string hex_colour(uint32_t colour) {
  // Exactly "#", six digits and the terminating null; the mask keeps the number from needing more
  // digits.
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", colour & 0xFFFFFFu);
  return text;
}

}  // namespace e2e
