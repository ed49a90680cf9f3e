// The interface every view of the screen implements (the time view, X-Y and
// the spectrum): from the rings and one tick's settings it takes the picture
// the frame shows, and paints that picture into the screen pixmap. The frame
// driver (display/refresh.h) is the only module that knows every view: it
// reads the settings, asks the chosen view, copies the background once,
// lets the view paint, keeps the Picture (display/frame.h) for the read-out,
// the cursors and a save, and copies the screen onto the window once. A new
// view implements this interface and takes its place in the driver's table.
//
// GTK main thread only.
#pragma once

#include <gdk/gdk.h>

#include <optional>

#include "signal/picture.h"
#include "signal/ring_cell.h"

// Grows `area` to hold `box`; a width of 0 is an empty area (GDK's own
// union would take its corner as a point of it).
inline void unite(GdkRectangle* area, const GdkRectangle& box) {
  if (box.width <= 0) return;
  if (area->width <= 0)
    *area = box;
  else
    gdk_rectangle_union(area, &box, area);
}

class ScreenView {
 public:
  virtual ~ScreenView() = default;

  // The picture this frame shows, from the samples behind `at` (the tick's
  // one load of the capture's position) drawn with `settings`; none when the
  // screen keeps its last picture (nothing triggered). `tick`: a tick of the
  // running refresh, which moves the trigger modes on; otherwise a redraw
  // while capture is stopped, which changes no state.
  virtual std::optional<Picture> take(const ScopeSettings& settings, const RingPosition& at, bool tick) = 0;

  // True when the screen pixmap holds `picture` already, exactly as paint
  // would draw it (the driver then draws nothing).
  virtual bool painted_already(const Picture&) const { return false; }

  // True when `picture`, of other samples than the one painted last, would
  // draw exactly the pixels the screen pixmap holds (a steady signal): the
  // driver then draws nothing, and the view takes it as painted.
  virtual bool looks_as_painted(const Picture&) { return false; }

  // Draws `picture` into Ipixmap over the background the driver copied there.
  virtual void paint(const Picture& picture) = 0;

  // The box round all that the picture just painted drew over the
  // background; false when the view does not know (the whole screen). The
  // driver copies the background back and the pixmap onto the window only
  // where the pictures before and now drew.
  virtual bool drawn_area(const Picture&, GdkRectangle*) const { return false; }

  // Capture (re)started: trigger modes and averages start over.
  virtual void restart() {}

  // True while a tick without a picture means "no trigger yet" (the read-out
  // may say it waits); false for a view that needs no trigger or a picture
  // that stays (Single's).
  virtual bool waits_for_trigger() const { return false; }
};
