// Wells the benchmarks lay out on a board of a started headless match, in the tests' notation: the
// first string is the highest row, '.' empty, '1'-'4' colours, 'X' garbage.
#pragma once

#include <string>
#include <vector>

#include "board/hBoard.h"

namespace bench {
using Well = std::vector<std::string>;

// A stack of about five rows early in a game.
inline const Well kTypical = {"......", "3.1...", "2.14.2", "14.332", "134212", "421134"};
// Eleven rows, some columns at the top, garbage among the colours.
inline const Well kCrowded = {".1....", ".2.4..", "13.21.", "242342", "313121", "1X2434",
                              "2143X2", "X42121", "431343", "212414", "3X3232"};

// Twelve full rows in which no piece touches another of its kind.
inline Well fullWellNoGroups() {
    Well w;
    for (int r = 11; r >= 0; --r) {
        std::string row;
        for (int c = 0; c < 6; ++c) row += char('1' + (c + 2 * r) % 4);
        w.push_back(row);
    }
    return w;
}

// Twelve full rows of two-by-two squares of one colour: every piece clears.
inline Well fullWellAllGroups() {
    Well w;
    for (int r = 11; r >= 0; --r) {
        std::string row;
        for (int c = 0; c < 6; ++c) row += char('1' + (c / 2 + r / 2) % 4);
        w.push_back(row);
    }
    return w;
}

inline void lay(hBoard* b, const Well& well) {
    for (int c = 0; c < 6; ++c)
        for (int r = 0; r < 24; ++r) b->PutMini(c, r, Empty);
    const int n = int(well.size());
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < 6; ++c) {
            const char ch = well[i][c];
            b->PutMini(c, n - 1 - i, ch == '.' ? Empty : ch == 'X' ? Block : ch - '0');
        }
}
}  // namespace bench
