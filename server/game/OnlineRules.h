// The game server's own rules for an online match: rating, counters, streaks, rewards, item prices.
#pragma once

#include "MessageType.h"
#include "Rules.h"

#include "AccountStore.h"

#include <array>

namespace game::online {

// How a match ended for one player.
enum class Outcome { Win, Loss, Draw, Disconnect };

// Elo with this factor: a win against an equal rating gains K / 2.
inline constexpr double kEloFactor = 32.0;
// Coins for the items taken into a match: Cloud, Bubble, Magnet.
inline constexpr std::array<int, kItemCount> kItemPrices = {600, 700, 500};
// An online match pays as the hardest computer stage does.
inline constexpr int kRewardStage = web::rules::kStageCount;

// The coins of the picked items.
int picksPrice(const std::array<bool, kItemCount>& picks);
// Drops, in item order, each pick that the coins left after the earlier picks do not cover.
std::array<bool, kItemCount> affordablePicks(std::array<bool, kItemCount> picks, std::int64_t coins);

// The rating after a match with score 1 (win), 0 (loss or disconnect) against `opponentRate`,
// rounded to one decimal as the game shows it.
double ratedAfter(double rate, double opponentRate, double score);

// What one player's side of a match changes.
struct Result {
    web::rules::Reward reward{};  // all zero unless the match was played to its end
    int maxChain = 0;
};
// Applies one player's outcome to `profile` (before: as stored when the match ended; the
// opponent's rating as it was then): counters, streak, best streak, rating, coins and experience,
// the price of the picks.
Result apply(web::Profile& profile, double opponentRate, Outcome outcome, int maxChain,
             const std::array<bool, kItemCount>& picks);

}  // namespace game::online
