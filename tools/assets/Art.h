// Drawing of every kind of sheet picture; each function draws one cut into its own box.
#pragma once

#include "Canvas.h"
#include "SheetTable.h"

namespace assets {

// Draws the picture `art` (variant `arg`) into `b`, the cut's box in sheet pixels.
void drawArt(cairo_t* cr, const Box& b, Art art, int arg);

// Per-family drawers behind drawArt; each returns false for an art it does not draw.
bool drawPieceArt(cairo_t* cr, const Box& b, Art art, int arg);
bool drawBoardArt(cairo_t* cr, const Box& b, Art art, int arg);
bool drawUiArt(cairo_t* cr, const Box& b, Art art, int arg);
bool drawItemArt(cairo_t* cr, const Box& b, Art art, int arg);
bool drawControlArt(cairo_t* cr, const Box& b, Art art, int arg);

}  // namespace assets
