// The 25 graticule pictures of the screen, as plain computation.
//
// A picture is the screen's size (kScreenWidth x kScreenHeight at start-up):
// a grey margin strip (columns 0..19) for the zero markers and a framed trace
// field, optionally with centre axes, a 10 x 10 division grid, axis ticks and
// two extra marked lines. Five grid styles (0..4) times five colour schemes
// give the 25 pictures. At another size (geometry.h) every line lies on the
// same division as at 300, in the same one-pixel width; the ticks stay five
// to a division and grow in length with it. No GTK here: callable from any thread; backgrounds.h turns the
// pictures into pixmaps.
#pragma once

#include <cstdint>

#include "signal/geometry.h"

constexpr int kGridStyles = 5;

// The colour schemes, in the order in which start-up creates their pixmaps.
enum class Scheme { kirmizi = 0, yesil = 1, sari = 2, gri = 3, turuncu = 4 };
constexpr int kSchemes = 5;

// What a background pixel shows; the scheme gives each role its colour.
enum class BackgroundRole : uint8_t { field, margin, grid, axis };

// 0xRRGGBB of a role in a scheme.
uint32_t scheme_colour(Scheme scheme, BackgroundRole role);

// Paints the roles of grid style `style` (0..4) into `roles`, row after row,
// g.width() x g.height() entries, by painting the picture's layers in order
// (field, margin, frame, division grid, centre axes, axis ticks, extra
// lines), each later layer over the earlier ones.
void paint_background_roles(int style, BackgroundRole* roles, const ScreenGeometry& g = kStartScreen);

// The finished picture as packed RGB (3 bytes a pixel, `rowstride` bytes a row).
void fill_background_rgb(int style, Scheme scheme, uint8_t* rgb, int rowstride,
                         const ScreenGeometry& g = kStartScreen);
