// The last picture: what the screen shows, kept by the frame driver
// (display/refresh.h) for the read-out, the cursors and a save, which read
// only this. Its samples stay in the rings until the capture comes round
// onto them; they are copied out once, when a save asks for them or capture
// stops (the next Start clears the rings), and a picture that the read-out
// had not measured yet is measured then, so that what a save writes and
// what the read-out shows after Stop describe this picture.
//
// Also the "screen needs redrawing" flag: a control or a view that changes
// what the screen would show sets it and the driver reads it; while capture
// is not running the driver's handler redraws at once (a running tick draws
// anyway). Modules below the driver so never call up to it.
//
// GTK main thread only.
#pragma once

#include "signal/picture.h"
#include "signal/ring_cell.h"

// The picture on the screen (valid false before the first, and after a view
// change that left the screen empty). Its traces may be empty.
const Picture& last_picture();
// The same with its samples copied out and its values measured, when the
// rings still hold them; `lost` tells when the capture had already
// overwritten them, overwrote them while they were copied, or when Start
// cleared the rings since.
const Picture& last_picture_samples();
// Whether the capture has left the last picture's samples alone so far.
bool last_picture_in_rings();
// Measures the last picture now (levels of its samples, frequency behind
// its write index) unless it was measured, or its samples are gone.
void measure_last_picture();

// What the picture's own samples and the capture say about its input: the
// channels' clipping and the gaps over its window (read behind `at`, the
// tick's position, as the view read them), the gaps since Start and the
// server's rate. A view calls it for the picture it takes.
PictureTrust input_trust(const Picture& picture, const RingPosition& at);

// ---- the frame driver's ----
void keep_picture(Picture picture);
void forget_picture();
// A picture reached the screen: painted, found to look exactly as the screen
// already shows it, or the bare background of a view without one.
void note_picture_shown();
// How many did since start-up. Also under the object data "pictures-shown"
// of image1 (a pointer to the count), where tools that watch the running
// program, as the end-to-end tests do, read how many pictures it made.
const unsigned long& pictures_shown();

// ---- the redraw flag ----
// Something else drew into the screen pixmap (a new background): the next
// picture is drawn even when it is the one the screen showed.
void mark_screen_stale();
// A setting changed what the screen would show: marks it stale and, when the
// driver's handler says so (capture not running), redraws now.
void screen_needs_redrawing();
// Taken by the driver: true once after either of the above.
bool take_redraw_request();
// Draws the picture that a tick found while the window was iconified, if it
// still can (its samples still in the rings): before a save reads Ipixmap and
// before the window is painted again.
void bring_screen_up_to_date();

// What the driver does for the calls above; it installs them itself.
struct FrameDriver {
  void (*redraw_if_stopped)();
  void (*bring_up_to_date)();
};
void set_frame_driver(const FrameDriver& driver);
