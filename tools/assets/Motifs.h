// The recurring pictures of the game (pieces, garbage, items, class badges, mini wells), drawn the
// same way on every sheet and image so a kind always looks like itself.
#pragma once

#include "Canvas.h"

namespace assets {

// Piece colours by kind: 1 red, 2 green, 3 blue, 4 yellow; 5 is garbage grey.
Rgb pieceColour(int kind);
Rgb sideColour(int side);  // 0 the player's red, 1 the opponent's blue

namespace motif {

// A piece of `kind` (1-4) in a 64 x 62 cell box; `face` bits join it to its neighbours:
// 8 left, 4 right, 1 below, 2 above (joined sides reach the cell edge without an outline).
void piece(cairo_t* cr, const Box& cell, int kind, int face);
void garbage(cairo_t* cr, const Box& cell);
// The eyes every piece carries, different per kind so kinds differ without colour too.
void eyes(cairo_t* cr, double cx, double cy, double size, int kind);
// The three items as plain pictograms centred at (cx, cy) within `size` pixels.
void item(cairo_t* cr, double cx, double cy, double size, int item);
// Class badge 0-12 filling box `b` (rookie, bronze, silver, gold, crystal tiers, champion crown).
void classBadge(cairo_t* cr, const Box& b, int cls);
// A small well with a few stacked pieces, for previews and tiles.
void miniWell(cairo_t* cr, const Box& b, int side, unsigned seed);
// A rounded panel with a coloured header band, the frame of every large panel.
void panel(cairo_t* cr, const Box& b, const Rgb& header, double headerHeight);

}  // namespace motif
}  // namespace assets
