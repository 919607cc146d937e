// Wells written as text rows, the first string the highest row: '.' empty, '1'-'4' colours, 'X' garbage.
#pragma once

#include <string>
#include <vector>

#include "board/hBoard.h"

namespace welltext {
// Lays out `bd` from text rows; the last string is row 0.
inline void layout(hBoard* bd, const std::vector<std::string>& rows) {
    const int n = int(rows.size());
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < board::kColumns && c < int(rows[i].size()); ++c) {
            const char ch = rows[i][c];
            bd->PutMini(c, n - 1 - i, ch == '.' ? Empty : ch == 'X' ? Block : ch - '0');
        }
}

// The well of `bd` as text rows from row `top` down to row 0.
inline std::vector<std::string> picture(const hBoard* bd, int top) {
    std::vector<std::string> rows;
    for (int r = top; r >= 0; --r) {
        std::string line;
        for (int c = 0; c < board::kColumns; ++c) {
            const int v = bd->grid[c][r];
            line += v == Empty ? '.' : v == Block ? 'X' : char('0' + v);
        }
        rows.push_back(line);
    }
    return rows;
}
}  // namespace welltext
