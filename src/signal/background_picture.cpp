#include "signal/background_picture.h"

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

class RolePainter {
 public:
  explicit RolePainter(BackgroundRole* roles) : roles_(roles) {}
  void set(int x, int y, BackgroundRole role) { roles_[y * kScreenWidth + x] = role; }
  void row(int y, int x0, int x1, BackgroundRole role) {
    for (int x = x0; x <= x1; ++x) set(x, y, role);
  }
  void column(int x, int y0, int y1, BackgroundRole role) {
    for (int y = y0; y <= y1; ++y) set(x, y, role);
  }

 private:
  BackgroundRole* roles_;
};

// m = 1..49 without the multiples of five: five ticks to a division, none on a
// division line.
bool is_tick_step(int m) { return m % 5 != 0; }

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
  return c.field;
}

void paint_background_roles(int style, BackgroundRole* roles) {
  using R = BackgroundRole;
  RolePainter p(roles);
  const int right = kScreenWidth - 1;    // 320
  const int bottom = kScreenHeight - 1;  // 300

  for (int y = 0; y <= bottom; ++y) p.row(y, 0, right, R::field);
  for (int y = 0; y <= bottom; ++y) p.row(y, 0, kMarginColumns - 1, R::margin);

  p.row(0, kTraceLeft, right, R::grid);
  p.row(bottom, kTraceLeft, right, R::grid);
  p.column(kTraceLeft, 0, bottom, R::grid);
  p.column(right, 0, bottom, R::grid);

  if (style >= 2) {
    for (int k = 0; k <= kDivisions; ++k) {
      p.column(kTraceLeft + kDivisionPixels * k, 0, bottom, R::grid);
      p.row(kDivisionPixels * k, kTraceLeft, right, R::grid);
    }
  }
  if (style >= 1) {
    p.column(170, 0, bottom, R::axis);
    p.row(kAxisRow, kTraceLeft, right, R::axis);
  }
  if (style >= 3) {
    for (int m = 1; m <= 49; ++m) {
      if (!is_tick_step(m)) continue;
      p.row(6 * m, 168, 172, R::axis);
      p.column(kTraceLeft + 6 * m, kAxisRow - 2, kAxisRow + 2, R::axis);
    }
  }
  if (style == 4) {
    p.row(60, kTraceLeft, right, R::axis);
    p.row(240, kTraceLeft, right, R::axis);
    for (int m = 1; m <= 49; ++m) {
      if (!is_tick_step(m)) continue;
      p.column(kTraceLeft + 6 * m, 58, 62, R::axis);
      p.column(kTraceLeft + 6 * m, 238, 242, R::axis);
    }
  }
}

void fill_background_rgb(int style, Scheme scheme, uint8_t* rgb, int rowstride) {
  std::vector<BackgroundRole> roles(kScreenWidth * kScreenHeight);
  paint_background_roles(style, roles.data());
  for (int y = 0; y < kScreenHeight; ++y) {
    uint8_t* out = rgb + y * rowstride;
    for (int x = 0; x < kScreenWidth; ++x) {
      uint32_t c = scheme_colour(scheme, roles[y * kScreenWidth + x]);
      out[3 * x + 0] = static_cast<uint8_t>(c >> 16);
      out[3 * x + 1] = static_cast<uint8_t>(c >> 8);
      out[3 * x + 2] = static_cast<uint8_t>(c);
    }
  }
}
