// Screen geometry: the off-screen screen Ipixmap, its trace area, the trace
// positions, the caption strip of a saved picture and the about picture.
// Every drawing, the window's screen and preview, the export and the tests
// take their sizes from here.
#pragma once

#include <cstdint>

#include "signal/i18n.h"

// Ipixmap and every background picture: 321 x 301 pixels.
constexpr int kScreenWidth = 321;
constexpr int kScreenHeight = 301;

// Columns 0..19 are the grey margin for the zero markers; the trace area is
// columns 20..319, ten divisions of 30 pixels each way.
constexpr int kMarginColumns = 20;
constexpr int kTraceLeft = kMarginColumns;  // column of the first sample
constexpr int kTraceColumns = 300;          // columns 20..319
constexpr int kTraceRight = kTraceLeft + kTraceColumns - 1;
constexpr int kDivisionPixels = 30;
constexpr int kDivisions = 10;

// The grid's centre line and the zero axes lie on kAxisRow - position; the
// zero level of a trace on kZeroRow - position.
constexpr int kAxisRow = 150;
constexpr int kZeroRow = 151;

// A trace's position (its slider) moves it at most this many rows up or down.
constexpr int kPositionLimit = 150;

// The caption strip under the screen in a saved picture: 321 x 20, in the
// margin grey, so the saved picture is 321 x 321.
constexpr int kCaptionHeight = 20;
constexpr int kPictureHeight = kScreenHeight + kCaptionHeight;

// Its texts: the scales of C1, C2 and Cf (trace 0, 1, 2) 73 pixels apart from
// column 23, the time base from 81 pixels left of the right edge; all from
// row 3 of the strip.
constexpr int kCaptionTextTop = 3;
constexpr int kCaptionChannelStep = 73;
constexpr int caption_channel_left(int trace) { return kTraceLeft + 3 + trace * kCaptionChannelStep; }
constexpr int kCaptionTimeLeft = kScreenWidth - 81;

// 0xRRGGBB of the margin strip of every background, and of the caption strip.
constexpr uint32_t kMarginGrey = 0x505050;

// The about window's picture, 470 x 200 pixels.
constexpr int kAboutWidth = 470;
constexpr int kAboutHeight = 200;

// ---- a screen of any size ----
//
// The screen keeps ten divisions each way in whole pixels per division; the
// user's choice of size only sets how many. Every length of the 300-pixel
// screen above (margin, markers, ticks, caption columns) grows in proportion,
// truncated, so the geometry of 30 pixels a division is exactly the
// constants above. Trace positions and pixels per volt stay in pixels of the
// 300 screen (the sliders and the scales do not change with the size): a
// picture at another size multiplies them by scale().

// The smallest screen is the one at start-up; the largest fits a maximised
// window on a 4K display, and bounds what a trace path holds.
constexpr int kMinDivisionPixels = kDivisionPixels;
constexpr int kMaxDivisionPixels = 200;
constexpr int kMaxTraceColumns = kDivisions * kMaxDivisionPixels;

struct ScreenGeometry {
  int division = kDivisionPixels;  // pixels per division

  // A length of the 300-pixel screen at this size, truncated.
  constexpr int scaled(int pixels_at_300) const { return pixels_at_300 * division / kDivisionPixels; }
  // What a position or a row count of the 300-pixel screen is multiplied by.
  constexpr double scale() const { return static_cast<double>(division) / kDivisionPixels; }

  constexpr int trace_columns() const { return kDivisions * division; }  // also the rows less one
  constexpr int margin() const { return scaled(kMarginColumns); }
  constexpr int trace_left() const { return margin(); }
  constexpr int trace_right() const { return trace_left() + trace_columns() - 1; }
  constexpr int width() const { return margin() + trace_columns() + 1; }  // the frame's right column
  constexpr int height() const { return trace_columns() + 1; }
  constexpr int bottom() const { return trace_columns(); }  // the last row
  constexpr int axis_row() const { return kDivisions / 2 * division; }
  constexpr int zero_row() const { return axis_row() + 1; }
  constexpr int centre_column() const { return trace_left() + kDivisions / 2 * division; }
  constexpr int position_limit() const { return axis_row(); }  // in rows of this size

  // A saved picture: the screen over a caption strip as high as at 300 (its
  // texts keep their font), with the texts' columns spread over the width.
  constexpr int picture_height() const { return height() + kCaptionHeight; }
  constexpr int caption_channel_left(int trace) const {
    return trace_left() + scaled(3 + trace * kCaptionChannelStep);
  }
  constexpr int caption_time_left() const { return width() - scaled(kScreenWidth - kCaptionTimeLeft); }

  constexpr bool operator==(const ScreenGeometry& o) const { return division == o.division; }
  constexpr bool operator!=(const ScreenGeometry& o) const { return division != o.division; }
};

// The screen of start-up: 321 x 301, the constants above.
constexpr ScreenGeometry kStartScreen{};

// The choices of the View menu's "Screen size" radio group, in order: a
// trace area of that many pixels square, or 0 for the largest screen the
// window's room holds (the window then becomes resizable).
struct ScreenSizeChoice {
  int trace_pixels;
  const char* text;       // as the menu shows it (translated there)
  const char* menu_item;  // name of its radio item
};
inline constexpr ScreenSizeChoice kScreenSizeChoices[] = {
    {300, N_("300 x 300"), "MSize300"},
    {600, N_("600 x 600"), "MSize600"},
    {900, N_("900 x 900"), "MSize900"},
    {0, N_("Fit to window"), "MSizeFit"},
};
inline constexpr int kScreenSizeChoiceCount = 4;

// The screen whose trace area is `trace_pixels` square, rounded down to whole
// pixels per division and held to the sizes above: 600 gives 60 a division,
// 455 gives 45 (450 pixels), anything below 300 the start-up screen.
ScreenGeometry screen_for_trace_size(int trace_pixels);
// The largest screen whose pixmap (width() x height()) fits in `width` x
// `height` pixels; the start-up screen when even that does not fit.
ScreenGeometry screen_fitting(int width, int height);

static_assert(kStartScreen.width() == kScreenWidth && kStartScreen.height() == kScreenHeight &&
                  kStartScreen.trace_left() == kTraceLeft && kStartScreen.trace_right() == kTraceRight &&
                  kStartScreen.axis_row() == kAxisRow && kStartScreen.zero_row() == kZeroRow &&
                  kStartScreen.position_limit() == kPositionLimit &&
                  kStartScreen.caption_channel_left(2) == caption_channel_left(2) &&
                  kStartScreen.caption_time_left() == kCaptionTimeLeft,
              "the start-up screen is the 321 x 301 one");
