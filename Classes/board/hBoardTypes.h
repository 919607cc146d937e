// The board's own enumerations: piece kinds, pair orientations, player actions and collision questions.
#pragma once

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
constexpr int kVisibleRows = 12;
constexpr float kColumnWidth = 62;
constexpr float kRowHeight = 60;
constexpr int kTypeSlots = 7;     // arrays indexed by MiniType
constexpr int kSequenceLength = 61;  // positions 0-60 of the colour sequences take part
constexpr const char* kPanels = "panels.png";

// The piece sprite of cell (column, row), rows 0-13, is child 6 row + column + 1 of the clipping area.
constexpr int CellTag(int column, int row) { return kColumns * row + column + 1; }
constexpr int TagColumn(int tag) { return (tag - 1) % kColumns; }
constexpr int TagRow(int tag) { return (tag - 1) / kColumns; }
constexpr int kCellTags = kColumns * kSpriteRows;  // tags 1-84

inline bool isColour(int v) { return v >= Color1 && v <= Color4; }
inline int clampInt(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }
}  // namespace board
