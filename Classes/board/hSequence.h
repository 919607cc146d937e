// The two fixed colour sequences every board reads its pairs from, and the step of a position in them.
#pragma once

#include "board/hBoardTypes.h"

namespace board {
// Kind of the pivot piece of pair i (A) and of its second piece (B); only positions 0-60 are read.
constexpr const char kSequenceA[] = "41244123242333444321342223244244213231424422114433343234443342431241323";
constexpr const char kSequenceB[] = "31314113434123213432134223112332143411431321312434113211433211333132134";

// A position from outside (a server's start message) is clamped into the cycle of 61 pairs.
inline int SequenceIndex(int index) { return clampInt(index, 0, kSequenceLength - 1); }
inline int SeqA(int index) { return kSequenceA[SequenceIndex(index)] - '0'; }
inline int SeqB(int index) { return kSequenceB[SequenceIndex(index)] - '0'; }
// The next position: after 60 comes 0.
inline int NextIndex(int index) { return index + 1 > kSequenceLength - 1 ? 0 : index + 1; }
}  // namespace board
