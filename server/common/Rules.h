// The web service's own rules: the starting profile, upgrade prices, match rewards and levels.
#pragma once

#include <cstdint>

namespace web::rules {

inline constexpr double kStartingRate = 1000.0;
inline constexpr int kStartingLevel = 1;
inline constexpr std::int64_t kStartingCoins = 3000;
inline constexpr std::int64_t kGiftCoins = 2000;
inline constexpr std::int64_t kFirstSerial = 1;
inline constexpr int kItemCount = 3;
inline constexpr int kMaxItemLevel = 50;
inline constexpr int kMaxLevel = 99;
inline constexpr int kStageCount = 12;
// One turn's chain clears at least four pieces per step from a grid of 24 rows by 6 columns.
inline constexpr int kMaxChain = 24 * 6 / 4;
// The game keeps coins in a 32-bit integer.
inline constexpr std::int64_t kMaxCoins = 2147483647;
// Serials are 32-bit on the game's side too; after the last one they start again at the first.
inline constexpr std::int64_t kMaxSerial = 2147483647;

// Coins for the next level of an item now at `level`.
std::int64_t upgradePrice(int level);
// Experience that completes `level`.
int experienceToLevelUp(int level);

// What one match against computer stage `stage` (1..12) earns at player level `level`.
struct Reward {
    int baseCoins, baseExp;    // before bonuses
    int chainCoins, chainExp;  // with the chain bonus
    int finalCoins, finalExp;  // with the level bonus: the amounts added to the profile
};
Reward matchReward(bool won, int stage, int maxChain, int level);

struct Progress {
    int level;
    int exp;
};
// Adds experience, rising a level whenever the current one is complete, up to kMaxLevel.
Progress addExperience(Progress progress, std::int64_t gained);

}  // namespace web::rules
