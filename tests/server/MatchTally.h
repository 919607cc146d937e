// What the database says of one account's online matches: its four counters, and its rows in
// online_matches counted the same way, which a match credited once keeps equal.
#pragma once

#include <array>
#include <cstdint>

#include "Sqlite.h"

namespace gametest {

struct MatchTally {
    bool found = false;
    // Wins, losses, draws, disconnects: as the account holds them, and as its rows give them.
    std::array<std::int64_t, 4> counters{}, rows{};
};

inline MatchTally matchTally(web::Connection& db, std::int64_t account) {
    auto st = db.prepare(
        "SELECT a.record1, a.record2, a.record3, a.record4, "
        "(SELECT COUNT(*) FROM online_matches WHERE (maker = a.id AND maker_outcome = 'win') OR (joiner = a.id AND joiner_outcome = 'win')), "
        "(SELECT COUNT(*) FROM online_matches WHERE (maker = a.id AND maker_outcome = 'loss') OR (joiner = a.id AND joiner_outcome = 'loss')), "
        "(SELECT COUNT(*) FROM online_matches WHERE (maker = a.id AND maker_outcome = 'draw') OR (joiner = a.id AND joiner_outcome = 'draw')), "
        "(SELECT COUNT(*) FROM online_matches WHERE (maker = a.id AND maker_outcome = 'disconnect') OR (joiner = a.id AND joiner_outcome = 'disconnect')) "
        "FROM accounts a WHERE a.id = ?");
    st.bind(1, account);
    MatchTally tally;
    tally.found = st.step();
    for (int i = 0; tally.found && i < 4; ++i) {
        tally.counters[i] = st.integer(i);
        tally.rows[i] = st.integer(4 + i);
    }
    return tally;
}

}  // namespace gametest
