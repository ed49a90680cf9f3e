// Screen geometry: the off-screen screen Ipixmap, its trace area, the trace
// positions, the caption strip of a saved picture and the about picture.
// Every drawing, the window's screen and preview, the export and the tests
// take their sizes from here.
#pragma once

#include <cstdint>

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
