// Board trace records: taken from a board, written as a line, read back.
#include "board/TraceRecord.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <vector>

#include "board/hBoard.h"

namespace {
using Change = hBoardObserver::Change;

// Parse looks a word up only among these, so a change missing here could be written by Line but
// not read back.
constexpr std::array<Change, 4> kChanges = {Change::NewGame, Change::Lock, Change::Clear, Change::Garbage};
constexpr char kRowBreak = '/';
// 24 rows of six digits and a break, less the break after the last row: 24 * 7 - 1 = 167
// characters.
constexpr size_t kGridLength = board::kRows * (board::kColumns + 1) - 1;

// The whole word must be one number that fits an int: "12x", an empty word, a leading '+' and an
// overflow give nothing, while "-3" is read.
std::optional<int> integer(std::string_view text) {
    int v = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

bool gridText(std::string_view text) {
    if (text.size() != kGridLength) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        // In each run of seven characters the last is the break: positions 6, 13, 20 and so on.
        const bool rowEnd = i % (board::kColumns + 1) == board::kColumns;
        if (rowEnd ? text[i] != kRowBreak : (text[i] < '0' || text[i] > '9')) return false;
    }
    return true;
}
}  // namespace

TraceRecord TraceRecord::Of(const hBoard& b, Change change) {
    TraceRecord r;
    r.board = b.getTag();
    r.change = change;
    // piecesSpawned goes up by two per released pair, so 6 pieces give turn 3.
    r.turn = b.piecesSpawned / 2;
    r.pending = b.pendingGarbage;
    r.incoming = b.incomingGarbage;
    r.remainder = b.attackRemainder;
    r.grid.reserve(kGridLength);
    for (int row = 0; row < board::kRows; ++row) {
        if (row > 0) r.grid += kRowBreak;
        // One digit a cell; a kind outside 0-5 would be a fault, and shows as a digit the trace keeps.
        for (int c = 0; c < board::kColumns; ++c) r.grid += char('0' + board::clampInt(b.grid[c][row], 0, 9));
    }
    return r;
}

const char* TraceRecord::ChangeName(Change change) {
    switch (change) {
        case Change::NewGame: return "game";
        case Change::Lock: return "lock";
        case Change::Clear: return "clear";
        case Change::Garbage: return "garbage";
    }
    return "?";
}

std::string TraceRecord::Line() const {
    return std::to_string(board) + ' ' + ChangeName(change) + ' ' + std::to_string(turn) + ' ' + std::to_string(pending) +
           ' ' + std::to_string(incoming) + ' ' + std::to_string(remainder) + ' ' + grid;
}

std::optional<TraceRecord> TraceRecord::Parse(std::string_view line) {
    std::vector<std::string_view> words;
    // With `<=` a trailing space still yields one more, empty word, which makes eight and gets the
    // line refused. The last word has no space after it: find gives npos, min turns that into the
    // line's end, and `at` then steps past it.
    for (size_t at = 0; at <= line.size();) {
        const size_t space = std::min(line.find(' ', at), line.size());
        words.push_back(line.substr(at, space - at));
        at = space + 1;
    }
    // The count is tested first, since the words are indexed from here on.
    if (words.size() != 7 || !gridText(words[6])) return std::nullopt;
    TraceRecord r;
    const auto change = std::find_if(kChanges.begin(), kChanges.end(), [&](Change c) { return words[1] == ChangeName(c); });
    const auto boardTag = integer(words[0]), turn = integer(words[2]), pending = integer(words[3]),
               incoming = integer(words[4]), remainder = integer(words[5]);
    if (change == kChanges.end() || !boardTag || !turn || !pending || !incoming || !remainder) return std::nullopt;
    r.board = *boardTag;
    r.change = *change;
    r.turn = *turn;
    r.pending = *pending;
    r.incoming = *incoming;
    r.remainder = *remainder;
    r.grid = std::string(words[6]);
    return r;
}
