// The board's own enumerations: piece kinds, pair orientations, player actions and collision questions.
#pragma once

#include <cmath>

// The value of a grid cell and the kind of a piece. Only the four colours form groups.
enum MiniType { Empty = 0, Color1 = 1, Color2 = 2, Color3 = 3, Color4 = 4, Block = 5 };

// Side of the pivot piece on which the second piece of the falling pair sits.
enum MoveOrien { Up = 0, Right = 1, Down = 2, Left = 3 };

// One action on the falling pair, from the player or the computer (scoped: its names meet MoveOrien's).
enum class TouchType { None = 0, RotateLeft = 1, RotateRight = 2, Left = 3, Right = 4, Down = 5, Drop = 7 };

// The collision questions `hBoard::IsMove` answers; any other value answers "free".
enum class MoveType { PivotLeft = 0, PivotRight = 2, UpRight = 4, UpLeft = 5, PairDown = 6, PairLeft = 8, PairRight = 9 };

namespace board {
constexpr int kColumns = 6;
constexpr int kRows = 24;         // rows 14-23 exist only in the grid
constexpr int kSpriteRows = 14;   // rows 0-13 have piece sprites
constexpr int kVisibleRows = 12;  // rows 0-11 are drawn inside the well
constexpr int kMeasuredRows = 23;  // a column's height and its lowest empty row are taken over rows 0-22
constexpr float kColumnWidth = 62;
constexpr float kRowHeight = 60;
constexpr float kWellWidth = kColumnWidth * kColumns;         // 372
constexpr float kWellHeight = kRowHeight * kVisibleRows;      // 720
constexpr float kPivotMaxX = kColumnWidth * (kColumns - 1);   // 310: the pivot in the right column
// A sideways move or turn is blocked by an occupied cell whose corner lies this close to the tested one.
constexpr float kSideReach = 85;
// The cell the new pair enters through: occupied when a pair is due, the board has lost.
constexpr int kTopOutColumn = 2;
constexpr int kTopOutRow = kVisibleRows - 1;
constexpr int kTypeSlots = 7;     // arrays indexed by MiniType
constexpr int kSequenceLength = 61;  // positions 0-60 of the colour sequences take part
constexpr const char* kPanels = "panels.png";

// The piece sprite of cell (column, row), rows 0-13, is child 6 row + column + 1 of the clipping area.
constexpr int CellTag(int column, int row) { return kColumns * row + column + 1; }
constexpr int TagColumn(int tag) { return (tag - 1) % kColumns; }
constexpr int TagRow(int tag) { return (tag - 1) / kColumns; }
constexpr int kCellTags = kColumns * kSpriteRows;  // tags 1-84

// The column or row whose lower-left corner is nearest to `x` or `y`, in board units.
inline int RoundColumn(float x) { return int(std::floor(x / kColumnWidth + 0.5f)); }
inline int RoundRow(float y) { return int(std::floor(y / kRowHeight + 0.5f)); }

inline bool isColour(int v) { return v >= Color1 && v <= Color4; }
inline int clampInt(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }
}  // namespace board
