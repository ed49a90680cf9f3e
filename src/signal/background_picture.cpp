/*
 * Builds a graticule picture in two passes. The first gives every pixel a role, painting layers
 * through a small row and column helper so that later layers overwrite earlier ones; the second
 * looks each role up in the scheme's colours and writes the bytes. Geometry and grid style matter
 * only in the first pass, the scheme only in the second.
 */
#include "signal/background_picture.h"

#include <cstddef>
#include <vector>

namespace {

struct SchemeColours {
  uint32_t field, grid, axis, margin;
};

// Indexed by Scheme.
constexpr SchemeColours kSchemeColours[kSchemes] = {
    {0x400000, 0x800000, 0xC00000, kMarginGrey},  // kirmizi
    {0x004000, 0x008000, 0x00C000, kMarginGrey},  // yesil
    {0xFFFFFF, 0x808080, 0x404040, kMarginGrey},  // sari: the white scheme
    {0x404040, 0x808080, 0xC0C0C0, kMarginGrey},  // gri
    {0x503700, 0x906700, 0xD0A700, kMarginGrey},  // turuncu
};

// Borrows the caller's buffer and writes to it unchecked, so coordinates must lie inside the
// picture: with a width of 321, x = 321 in row 0 would land on the first pixel of row 1.
class RolePainter {
 public:
  RolePainter(BackgroundRole* roles, int width) : roles_(roles), width_(width) {}
  void set(int x, int y, BackgroundRole role) { roles_[y * width_ + x] = role; }
  // Both ends are included; a range whose end lies before its start paints nothing.
  void row(int y, int x0, int x1, BackgroundRole role) {
    for (int x = x0; x <= x1; ++x) set(x, y, role);
  }
  void column(int x, int y0, int y1, BackgroundRole role) {
    for (int y = y0; y <= y1; ++y) set(x, y, role);
  }

 private:
  BackgroundRole* roles_;
  int width_;
};

// m = 1..49 without the multiples of five: five ticks to a division, none on a
// division line.
bool is_tick_step(int m) { return m % 5 != 0; }

// Where tick m lies from the field's top or left edge: a fifth of a division
// apart (6 pixels at 300), truncated where a division is no multiple of five.
int tick_offset(int m, const ScreenGeometry& g) { return m * g.division / 5; }

}  // namespace

uint32_t scheme_colour(Scheme scheme, BackgroundRole role) {
  const SchemeColours& c = kSchemeColours[static_cast<int>(scheme)];
  switch (role) {
    case BackgroundRole::field:
      return c.field;
    case BackgroundRole::margin:
      return c.margin;
    case BackgroundRole::grid:
      return c.grid;
    case BackgroundRole::axis:
      return c.axis;
  }
  // Reached only by a value outside the enumerators, which then gets the field's colour.
  return c.field;
}

void paint_background_roles(int style, BackgroundRole* roles, const ScreenGeometry& g) {
  using R = BackgroundRole;
  RolePainter p(roles, g.width());
  const int left = g.trace_left();
  const int right = g.width() - 1;  // the frame's column, 320 at 300
  const int bottom = g.bottom();
  const int d = g.division;
  const int half_tick = g.scaled(2);  // ticks of 5 pixels at 300

  for (int y = 0; y <= bottom; ++y) p.row(y, 0, right, R::field);
  for (int y = 0; y <= bottom; ++y) p.row(y, 0, left - 1, R::margin);

  p.row(0, left, right, R::grid);
  p.row(bottom, left, right, R::grid);
  p.column(left, 0, bottom, R::grid);
  p.column(right, 0, bottom, R::grid);

  // Styles build on one another, so the tests use >=. The grid comes before the axes, though axes
  // begin at style 1, so that an axis keeps its colour where grid lines cross it.
  if (style >= 2) {
    for (int k = 0; k <= kDivisions; ++k) {
      p.column(left + d * k, 0, bottom, R::grid);
      p.row(d * k, left, right, R::grid);
    }
  }
  const int centre = g.centre_column(), axis = g.axis_row();
  if (style >= 1) {
    p.column(centre, 0, bottom, R::axis);
    p.row(axis, left, right, R::axis);
  }
  if (style >= 3) {
    for (int m = 1; m <= 49; ++m) {
      if (!is_tick_step(m)) continue;
      // One offset serves both directions: at 300, m = 1 gives 6, a short row at y = 6 across the
      // vertical axis and a short column 6 pixels right of the field's left edge across the
      // horizontal one.
      p.row(tick_offset(m, g), centre - half_tick, centre + half_tick, R::axis);
      p.column(left + tick_offset(m, g), axis - half_tick, axis + half_tick, R::axis);
    }
  }
  if (style == 4) {
    // Three divisions above and below the centre axis.
    const int upper = 2 * d, lower = 8 * d;
    p.row(upper, left, right, R::axis);
    p.row(lower, left, right, R::axis);
    for (int m = 1; m <= 49; ++m) {
      if (!is_tick_step(m)) continue;
      p.column(left + tick_offset(m, g), upper - half_tick, upper + half_tick, R::axis);
      p.column(left + tick_offset(m, g), lower - half_tick, lower + half_tick, R::axis);
    }
  }
}

void fill_background_rgb(int style, Scheme scheme, uint8_t* rgb, int rowstride, const ScreenGeometry& g) {
  const int width = g.width(), height = g.height();
  // Widened before multiplying, so the product is not computed in int.
  std::vector<BackgroundRole> roles(static_cast<size_t>(width) * height);
  paint_background_roles(style, roles.data(), g);
  for (int y = 0; y < height; ++y) {
    // Rows start `rowstride` bytes apart; any padding after the last pixel is left untouched.
    uint8_t* out = rgb + static_cast<ptrdiff_t>(y) * rowstride;
    for (int x = 0; x < width; ++x) {
      uint32_t c = scheme_colour(scheme, roles[static_cast<size_t>(y) * width + x]);
      // The casts keep the low eight bits: 0x503700 gives 0x50, 0x37, 0x00.
      out[3 * x + 0] = static_cast<uint8_t>(c >> 16);
      out[3 * x + 1] = static_cast<uint8_t>(c >> 8);
      out[3 * x + 2] = static_cast<uint8_t>(c);
    }
  }
}
