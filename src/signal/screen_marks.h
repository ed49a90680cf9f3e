// What is written on the screen over the picture, as texts and places: the
// scales of the time and X-Y views (the View menu's "Scales on screen") and
// the spectrum view's axis marks (frequencies along the bottom, levels in
// dBV down the left), at any screen size.
//
// The texts keep the toolkit's font at every size, so their places are
// worked out from the sizes the display measured (text boxes in pixels).
// They are drawn over the picture like the cursors, never into the
// background, and a saved picture carries them as the screen shows them.
//
// Pure: no GTK; any thread.
#pragma once

#include <string>
#include <vector>

#include "signal/frequency_analysis.h"
#include "signal/geometry.h"
#include "signal/traces.h"
#include "signal/view.h"

// The colour of a text that belongs to no trace: the scheme's axis colour,
// which reads on its own field (white on the dark schemes would vanish on
// the white one).
constexpr int kAxisColourText = -1;

struct ScreenText {
  std::string text;
  int trace;  // kTraceC1, kTraceC2, kTraceMath or kAxisColourText
};

// The scales of a picture: in the time view "C1 1 V/Div" for each trace
// that is on, in C1, C2, Cf order; in the X-Y view C1's (across) and C2's
// (up), whatever the toggles say, as the figure is drawn from both; then the
// time base as the selector writes it ("1ms/Div", the span of samples the
// X-Y figure shows too). `volts` are the selectors' texts. None in the
// spectrum view, which has its own marks.
std::vector<ScreenText> scale_texts(View view, const bool (&on)[kTraceCount],
                                    const std::string (&volts)[kTraceCount], const std::string& time_base);

struct TextPlace {
  int x, y;  // the text box's top left corner on the screen pixmap
};

// Places texts `widths[i]` pixels wide and `height` high left to right along
// the bottom of the trace area (the corner the traces leave free as long as
// they stay inside the grid), a gap between them; a text that would pass the
// right edge starts a row above. A text wider than the trace area stands
// alone on its row, cut by the edge.
std::vector<TextPlace> place_scale_texts(const std::vector<int>& widths, int height, const ScreenGeometry& g);

// ---- the spectrum's axes ----

// A mark on the frequency axis: a tick up from the bottom edge and one down
// from the top edge of the trace area at `column`, and its text centred over
// the bottom tick; a tick only where `text` is empty (the minor ticks of the
// log axis).
struct FrequencyMark {
  int column;  // on the screen pixmap
  std::string text;
};

// The marks of `axis` on screen `g`, left to right, strictly inside the
// axis' ends. The log axis marks every 1, 2 .. 9 of each decade and writes
// the decades ("100 Hz", "1 kHz", "10 kHz"), and also the 2s and 5s once a
// decade is wide enough for them; the linear axis marks and writes round
// steps of 1, 2 or 5 times a power of ten, as close as the texts allow
// (kFrequencyMarkSpacing).
std::vector<FrequencyMark> frequency_marks(const FrequencyAxis& axis, const ScreenGeometry& g);
constexpr int kFrequencyMarkSpacing = 55;  // pixels between written marks, at least

// The column (on the pixmap) whose centre shows `hz`, to the nearest.
int frequency_column(const FrequencyAxis& axis, double hz, const ScreenGeometry& g);

// The level of the top line and of every other division below it, down to
// the eighth ("+20 dBV", "0 dBV", ... "-60 dBV"): the bottom line is left
// to the frequency texts.
struct LevelMark {
  int row;
  std::string text;
};
std::vector<LevelMark> level_marks(double top_dbv, const ScreenGeometry& g);

// The left edge of a text `width` pixels wide centred on `column`, moved
// inside the trace area where it would stick out.
int centred_text_left(int column, int width, const ScreenGeometry& g);

// The ticks' length, and the space kept between a text and a line.
constexpr int mark_tick_length(const ScreenGeometry& g) { return g.scaled(4); }
constexpr int mark_text_gap(const ScreenGeometry& g) { return g.scaled(3); }
