// Background pictures: the painted layers and the 25 pictures' colours
// against an independent per-pixel model.
#include "signal/background_picture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The per-pixel test compares these with the painter's BackgroundRole values as plain integers, so
// the numeric order here has to stay the same as in that enum.
enum Role { kField, kMargin, kGrid, kAxis };

// m counts steps of 6 px. Steps divisible by 5 fall on a division line (5 * 6 = 30 px) and carry
// no tick, which also rules out both ends, 0 and 50.
bool tick_step(int m) { return m >= 1 && m <= 49 && m % 5 != 0; }

// The role of one pixel, decided from the most visible layer downwards.
Role model_role(int style, int x, int y) {
  // Once the margin has returned, x - 20 cannot be negative in any test below.
  if (x <= 19) return kMargin;
  if (style == 4) {
    if (y == 60 || y == 240) return kAxis;
    // Ticks reach 2 px to either side of each extra line: x = 26 is step 1 and gets one over rows
    // 58 to 62, while x = 50 is step 5 and gets none.
    if ((x - 20) % 6 == 0 && tick_step((x - 20) / 6) && ((y >= 58 && y <= 62) || (y >= 238 && y <= 242)))
      return kAxis;
  }
  if (style >= 3) {
    if (x >= 168 && x <= 172 && y % 6 == 0 && tick_step(y / 6)) return kAxis;
    if (y >= 148 && y <= 152 && (x - 20) % 6 == 0 && tick_step((x - 20) / 6)) return kAxis;
  }
  // The axes must be decided before the grid, because both are division lines as well: 170 - 20
  // and 150 are multiples of 30.
  if (style >= 1 && (x == 170 || y == 150)) return kAxis;
  if (style >= 2 && ((x - 20) % 30 == 0 || y % 30 == 0)) return kGrid;
  // The frame matters only for styles 0 and 1; from style 2 on, its rows and columns are already
  // caught as multiples of 30.
  if (y == 0 || y == 300 || x == 20 || x == 320) return kGrid;
  return kField;
}

// Colours are written as 0xRRGGBB, the form into which the picture test packs each pixel's three
// bytes. The word serves failure messages only.
struct Colours {
  Scheme scheme;
  const char* word;
  unsigned field, grid, axis, margin;
};
const Colours kColours[] = {
    {Scheme::kirmizi, "kirmizi", 0x400000, 0x800000, 0xC00000, 0x505050},
    {Scheme::yesil, "yesil", 0x004000, 0x008000, 0x00C000, 0x505050},
    {Scheme::sari, "sari", 0xFFFFFF, 0x808080, 0x404040, 0x505050},
    {Scheme::gri, "gri", 0x404040, 0x808080, 0xC0C0C0, 0x505050},
    {Scheme::turuncu, "turuncu", 0x503700, 0x906700, 0xD0A700, 0x505050},
};

unsigned colour_of(const Colours& c, Role r) {
  switch (r) {
    case kField:
      return c.field;
    case kMargin:
      return c.margin;
    case kGrid:
      return c.grid;
    case kAxis:
      return c.axis;
  }
  return 0;
}

TEST(BackgroundRoles, EveryPixelOfEveryStyleMatchesTheModel) {
  // One buffer serves all styles in turn, so a pixel the painter left untouched would keep the
  // previous style's role and show up as a mismatch.
  std::vector<BackgroundRole> roles(kScreenWidth * kScreenHeight);
  for (int style = 0; style < 5; ++style) {
    paint_background_roles(style, roles.data());
    int wrong = 0;
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x)
        if (static_cast<int>(roles[y * kScreenWidth + x]) != static_cast<int>(model_role(style, x, y))) {
          // Only the first five mismatches of a style are listed, but the count runs on for the
          // total checked after the loops.
          if (++wrong <= 5) ADD_FAILURE() << "style " << style << " pixel (" << x << ", " << y << ")";
        }
    EXPECT_EQ(wrong, 0) << "style " << style;
  }
}

// The expected roles here are literals that bypass model_role, so an error in the model itself can
// be noticed too.
TEST(BackgroundRoles, NamedPixels) {
  std::vector<BackgroundRole> roles(kScreenWidth * kScreenHeight);
  auto at = [&](int x, int y) { return roles[y * kScreenWidth + x]; };
  for (int style = 1; style < 5; ++style) {
    paint_background_roles(style, roles.data());
    // These are the four ends of the two axes, where they cross the frame and have to win over it.
    for (auto xy : {std::pair{170, 0}, {170, 300}, {20, 150}, {320, 150}})
      EXPECT_EQ(at(xy.first, xy.second), BackgroundRole::axis)
          << style << " " << xy.first << "," << xy.second;
  }
  paint_background_roles(0, roles.data());  // frame only, no axes
  EXPECT_EQ(at(170, 0), BackgroundRole::grid);
  EXPECT_EQ(at(170, 150), BackgroundRole::field);
  EXPECT_EQ(at(19, 150), BackgroundRole::margin);

  paint_background_roles(3, roles.data());
  // Ticks every 6 px, five to a division, none on a division line.
  EXPECT_EQ(at(168, 6), BackgroundRole::axis);
  EXPECT_EQ(at(172, 24), BackgroundRole::axis);
  EXPECT_EQ(at(168, 30), BackgroundRole::grid);  // division line, no tick
  EXPECT_EQ(at(167, 6), BackgroundRole::field);
  EXPECT_EQ(at(26, 148), BackgroundRole::axis);
  EXPECT_EQ(at(50, 148), BackgroundRole::grid);
  EXPECT_EQ(at(26, 61), BackgroundRole::field);  // style 3 has no extra lines
  EXPECT_EQ(at(100, 60), BackgroundRole::grid);

  paint_background_roles(4, roles.data());
  EXPECT_EQ(at(100, 60), BackgroundRole::axis);
  EXPECT_EQ(at(20, 60), BackgroundRole::axis);  // over the frame
  EXPECT_EQ(at(320, 240), BackgroundRole::axis);
  EXPECT_EQ(at(26, 58), BackgroundRole::axis);
  EXPECT_EQ(at(26, 242), BackgroundRole::axis);
  EXPECT_EQ(at(26, 61), BackgroundRole::axis);
  // Row 57 is one above the tick's top at 58, which pins the tick's length.
  EXPECT_EQ(at(26, 57), BackgroundRole::field);
  EXPECT_EQ(at(50, 238), BackgroundRole::grid);  // division column, no tick
}

TEST(BackgroundPictures, All25MatchTheModelPixelForPixel) {
  const int rowstride = 3 * kScreenWidth;
  std::vector<uint8_t> rgb(static_cast<size_t>(rowstride) * kScreenHeight);
  for (const Colours& c : kColours) {
    for (int style = 0; style < 5; ++style) {
      fill_background_rgb(style, c.scheme, rgb.data(), rowstride);
      int wrong = 0;
      for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) {
          const uint8_t* p = &rgb[static_cast<size_t>(y) * rowstride + 3 * x];
          const unsigned got = (unsigned{p[0]} << 16) | (unsigned{p[1]} << 8) | p[2];
          // The order of the operands matters: wrong is incremented only once the colours differ,
          // and the first three mismatches of a picture are reported.
          if (got != colour_of(c, model_role(style, x, y)) && ++wrong <= 3)
            ADD_FAILURE() << "API" << style << c.word << " (" << x << ", " << y << ") is " << std::hex << got;
        }
      EXPECT_EQ(wrong, 0) << "API" << style << c.word;
    }
  }
  // The white scheme: darkest lines on the lightest field.
  fill_background_rgb(3, Scheme::sari, rgb.data(), rowstride);
  auto at = [&](int x, int y) {
    const uint8_t* p = &rgb[static_cast<size_t>(y) * rowstride + 3 * x];
    return (unsigned{p[0]} << 16) | (unsigned{p[1]} << 8) | p[2];
  };
  // Row 10 is no multiple of 6 or 30, so no tick or grid row interferes: column 170 is the axis,
  // 50 a division line and 51 plain field.
  EXPECT_EQ(at(170, 10), 0x404040u);
  EXPECT_EQ(at(50, 10), 0x808080u);
  EXPECT_EQ(at(51, 10), 0xFFFFFFu);
}

}  // namespace
