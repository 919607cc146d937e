// Rating, counters and rewards of online matches.
#include "OnlineRules.h"

#include <algorithm>
#include <cmath>

namespace game::online {

// Works out what a finished match does to one player's profile. apply is the entry point: it
// updates counters and streak, then the rating through ratedAfter, then coins and experience,
// using picksPrice for the items. affordablePicks trims a selection to a coin balance and changes
// no profile.
int picksPrice(const std::array<bool, kItemCount>& picks) {
    int price = 0;
    for (int i = 0; i < kItemCount; ++i) price += picks[i] ? kItemPrices[i] : 0;
    return price;
}

std::array<bool, kItemCount> affordablePicks(std::array<bool, kItemCount> picks, std::int64_t coins) {
    for (int i = 0; i < kItemCount; ++i) {
        if (!picks[i]) continue;
        // With 1200 coins and three picks, the first leaves 600, the second at 700 is dropped, and
        // the third at 500 still fits.
        if (coins < kItemPrices[i]) {
            picks[i] = false;
        } else {
            coins -= kItemPrices[i];
        }
    }
    return picks;
}

double ratedAfter(double rate, double opponentRate, double score) {
    // Equal ratings expect 0.5, so a win at 1000 gives 1016. Against 1400 the expectation is about
    // 0.091, and a win gives 1029.1.
    double expected = 1.0 / (1.0 + std::pow(10.0, (opponentRate - rate) / 400.0));
    return std::round((rate + kEloFactor * (score - expected)) * 10.0) / 10.0;
}

Result apply(web::Profile& p, double opponentRate, Outcome outcome, int maxChain,
             const std::array<bool, kItemCount>& picks) {
    namespace rules = web::rules;
    Result result;
    result.maxChain = std::clamp(maxChain, 0, rules::kMaxChain);
    // Counters: record1 wins, record2 losses, record3 draws, record4 disconnects; record5 best streak.
    switch (outcome) {
        case Outcome::Win:
            ++p.records[0];
            ++p.winStreak;
            break;
        case Outcome::Loss:
            ++p.records[1];
            p.winStreak = 0;
            break;
        case Outcome::Draw:
            ++p.records[2];
            break;
        case Outcome::Disconnect:
            ++p.records[3];
            p.winStreak = 0;
            break;
    }
    p.records[4] = std::max(p.records[4], p.winStreak);
    if (outcome != Outcome::Draw) {
        p.rate = ratedAfter(p.rate, opponentRate, outcome == Outcome::Win ? 1.0 : 0.0);
    }
    // The player who stayed in a dropped match used no paid items to the end; the one who left did.
    std::int64_t coins = p.coins - (outcome == Outcome::Draw ? 0 : picksPrice(picks));
    if (outcome == Outcome::Win || outcome == Outcome::Loss) {
        // The reward is worked out from the level held before this match's experience is added.
        result.reward = rules::matchReward(outcome == Outcome::Win, kRewardStage, result.maxChain, p.level);
        rules::Progress progress = rules::addExperience({p.level, p.exp}, result.reward.finalExp);
        p.level = progress.level;
        p.exp = progress.exp;
        coins += result.reward.finalCoins;
    }
    // Clamped after the reward is in: 500 coins, picks for 600 and a reward of 40 would make -60,
    // stored as 0.
    p.coins = std::clamp<std::int64_t>(coins, 0, rules::kMaxCoins);
    return result;
}

}  // namespace game::online
