// The time view's acquisition mode: the "Acquire" choice (CBAcquire), its
// Clear (BAcquireClear, and the Delete key), and what the chosen mode holds
// (signal/acquisition.h): the average, the envelope or the persistence
// layer, which the time view draws in place of, or under, the bare picture.
//
// Choosing another mode and Clear empty what is held, and so does a picture
// that comes with other settings than the one before it
// (same_acquisition_settings), a change of view and a Start: a picture of
// mixed settings is never shown. Only a running tick's pictures enter it,
// each window of samples once; a redraw while capture is stopped shows what
// is held.
//
// GTK main thread only.
#pragma once

#include <gtk/gtk.h>

#include "signal/acquisition.h"
#include "signal/picture.h"

// What the time view holds for the chosen mode.
const Acquisition& time_acquisition();

// Empties what the mode holds: the next picture starts it anew.
void clear_acquisition();

// ---- the time view's ----
// A picture the time view found (`tick`: by a running tick) enters the
// chosen mode; the picture then carries the mode and its count and, in an
// average, the averaged samples as its own (copied).
void acquire_picture(Picture& picture, bool tick);
// Whether the screen is painted again whatever the picture: in every mode
// but Normal what is held moves on (an average, a fade) with the same
// window of samples.
bool acquisition_repaints();
// Paints the earlier pictures of persistence into Ipixmap, over the
// background; nothing in the other modes.
void paint_persistence(const Picture& picture);
// Draws `trace` of `picture` as the mode shows it (the average's samples,
// the envelope's band); false when the picture's own samples are to be
// drawn, as in Normal.
bool paint_acquired_trace(const Picture& picture, int trace);

// "changed" of CBAcquire.
void on_CBAcquire_changed(GtkComboBox* combobox, gpointer user_data);
// "clicked" of BAcquireClear.
void on_BAcquireClear_clicked(GtkButton* button, gpointer user_data);
