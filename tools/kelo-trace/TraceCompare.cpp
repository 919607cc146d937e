// Reading board traces and comparing each board with the other program's replay of it.
#include "TraceCompare.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "board/hBoard.h"

namespace {

using Records = std::vector<TraceRecord>;

// A record with 2100 or more points waiting follows an all-clear: a clearing step leaves less than 70.
bool afterAllClear(const TraceRecord& r) { return r.remainder >= hBoard::kAllClearPoints; }

// Counts runs, not records, because the points can stay waiting over several records. Remainders
// of 0, 2100, 2130, 40, 2100 make two all-clears.
int allClears(const Records& records) {
    int n = 0;
    for (size_t i = 0; i < records.size(); ++i)
        if (afterAllClear(records[i]) && (i == 0 || !afterAllClear(records[i - 1]))) ++n;
    return n;
}

// Pairs the records by position over the shorter length; what one side has beyond that shows only
// in the totals.
ReplayComparison compare(const Records& played, const Records& replayed) {
    ReplayComparison c;
    c.played = played.size();
    c.replayed = replayed.size();
    // An empty list has no last record to ask, so its turn count is 0.
    c.playedTurns = played.empty() ? 0 : played.back().turn;
    c.replayedTurns = replayed.empty() ? 0 : replayed.back().turn;
    c.playedAllClears = allClears(played);
    c.replayedAllClears = allClears(replayed);
    const size_t common = std::min(played.size(), replayed.size());
    for (size_t i = 0; i < common; ++i) {
        const TraceRecord &p = played[i], &r = replayed[i];
        // Only change, turn and grid decide agreement. The optional is tested for being set, not
        // for its value, so a difference at record 0 is kept and later ones do not replace it; the
        // counters below run on to the end.
        if (!c.firstDifference && (p.change != r.change || p.turn != r.turn || p.grid != r.grid)) {
            c.firstDifference = i;
            c.playedRecord = p;
            c.replayedRecord = r;
        }
        if (p.remainder != r.remainder) ++c.remainderDifferences;
        if (p.pending != r.pending || p.incoming != r.incoming) ++c.garbageCounterDifferences;
    }
    // `common` must be tested first, since `common - 1` would wrap around at 0.
    c.remainderDiffersAtEnd = common > 0 && played[common - 1].remainder != replayed[common - 1].remainder;
    return c;
}

// Gives a shared empty list when the trace lacks the board or has fewer games for it, so callers
// need no check of their own. The result refers into `trace`, which has to outlive it.
const Records& gameOf(const BoardTrace& trace, int board, size_t game) {
    static const Records none;
    const auto found = trace.games.find(board);
    return found == trace.games.end() || game >= found->second.size() ? none : found->second[game];
}

// The larger count of any board, since one board's list may be shorter than another's.
size_t gameCount(const BoardTrace& trace) {
    size_t n = 0;
    for (const auto& [board, games] : trace.games) n = std::max(n, games.size());
    return n;
}

// Record numbers count from 1 in the report, so index 0 prints as record 1. The two differing
// records are written out only when there is a difference.
void describe(std::ostream& out, const char* what, const ReplayComparison& c) {
    out << "  " << what << ": " << c.played << " records (" << c.playedTurns << " turns), replayed " << c.replayed << " ("
        << c.replayedTurns << "); ";
    if (c.agrees()) out << "every record both have agrees";
    else out << "record " << *c.firstDifference + 1 << " differs";
    out << "; attackRemainder differs in " << c.remainderDifferences << (c.remainderDiffersAtEnd ? " (also at the end)" : "")
        << "; garbage counters differ in " << c.garbageCounterDifferences << "; all-clears " << c.playedAllClears << "/"
        << c.replayedAllClears << "\n";
    if (!c.agrees()) {
        out << "    played:   " << c.playedRecord.Line() << "\n";
        out << "    replayed: " << c.replayedRecord.Line() << "\n";
    }
}

}  // namespace

// Sorts the lines by board while keeping their order, so the boards' records may be interleaved.
// One bad line rejects the whole trace; an empty input gives a trace without games.
std::optional<BoardTrace> BoardTrace::Read(std::istream& in, std::string& error) {
    BoardTrace trace;
    std::string line;
    for (size_t number = 1; std::getline(in, line); ++number) {
        const auto record = TraceRecord::Parse(line);
        // A line that does not parse has no board, so slot 0 stands in to give the reference
        // something to bind to; the next test returns before it is used.
        auto& games = record ? trace.games[record->board] : trace.games[0];
        // Every board's records begin with its first game.
        if (!record || (games.empty() && record->change != hBoardObserver::Change::NewGame)) {
            error = "line " + std::to_string(number) + " is not a record of a game: '" + line.substr(0, 60) + "'";
            return std::nullopt;
        }
        // The "game" record opens a new list and is then its first entry. The test above makes
        // sure a list exists before back() is called.
        if (record->change == hBoardObserver::Change::NewGame) games.emplace_back();
        games.back().push_back(*record);
    }
    // Leaves no entry for tag 0 in the result.
    trace.games.erase(0);
    return trace;
}

std::optional<BoardTrace> BoardTrace::ReadFile(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + " cannot be read";
        return std::nullopt;
    }
    auto trace = Read(in, error);
    // Puts the path before the message from Read, which knows only the line number.
    if (!trace) error = path + ": " + error;
    return trace;
}

// The counts must match as well, because `games` holds just the games both traces have. Two traces
// without games agree.
bool TraceComparison::agrees() const {
    return firstGames == secondGames && std::all_of(games.begin(), games.end(), [](const GameComparison& g) { return g.agrees(); });
}

std::string TraceComparison::Describe() const {
    std::ostringstream out;
    size_t agreed = 0, remainderAtEnd = 0;
    for (const GameComparison& g : games) {
        out << "game " << g.game << ": " << (g.agrees() ? "agrees" : "DIFFERS") << "\n";
        describe(out, "first 1001 / second 1002", g.firstOwn);
        describe(out, "second 1001 / first 1002", g.secondOwn);
        // The bools add as 0 or 1, giving the totals of the last line.
        agreed += g.agrees();
        remainderAtEnd += g.remainderDiffersAtEnd();
    }
    if (firstGames != secondGames)
        out << "the first trace holds " << firstGames << " games, the second " << secondGames << "\n";
    out << "games " << games.size() << " agreed " << agreed << " remainder-differs-at-end " << remainderAtEnd << "\n";
    return out.str();
}

// With 5 games in one trace and 4 in the other, 4 are compared, and the unequal counts keep the
// result from agreeing.
TraceComparison CompareTraces(const BoardTrace& first, const BoardTrace& second) {
    TraceComparison result;
    result.firstGames = gameCount(first);
    result.secondGames = gameCount(second);
    const size_t common = std::min(result.firstGames, result.secondGames);
    for (size_t g = 0; g < common; ++g) {
        GameComparison game;
        game.game = int(g + 1);
        // The tags are crossed: a board played in one program is set against the opponent board of
        // the other, where it was replayed.
        game.firstOwn = compare(gameOf(first, hBoard::kPlayerTag, g), gameOf(second, hBoard::kOpponentTag, g));
        game.secondOwn = compare(gameOf(second, hBoard::kPlayerTag, g), gameOf(first, hBoard::kOpponentTag, g));
        result.games.push_back(game);
    }
    return result;
}
