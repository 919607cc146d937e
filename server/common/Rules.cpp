// Prices, rewards and level progress of the web service.
#include "Rules.h"

#include <algorithm>

namespace web::rules {

std::int64_t upgradePrice(int level) { return std::int64_t(level) * 400 + 600; }

int experienceToLevelUp(int level) { return level * 50 + 50; }

Reward matchReward(bool won, int stage, int maxChain, int level) {
    Reward r{};
    r.baseCoins = won ? 40 + 5 * stage : 10 + 2 * stage;
    r.baseExp = won ? 10 + 2 * stage : 4 + stage;
    // The game shows the base amounts by taking these chain bonuses back off.
    r.chainCoins = r.baseCoins + (won ? 10 : 4) * maxChain;
    r.chainExp = r.baseExp + 2 * maxChain;
    // The level bonus is level % on coins and twice that on experience, rounded down.
    r.finalCoins = r.chainCoins + r.chainCoins * level / 100;
    r.finalExp = r.chainExp + r.chainExp * 2 * level / 100;
    return r;
}

Progress addExperience(Progress progress, std::int64_t gained) {
    std::int64_t exp = progress.exp + gained;
    int level = progress.level;
    while (level < kMaxLevel && exp >= experienceToLevelUp(level)) {
        exp -= experienceToLevelUp(level);
        ++level;
    }
    if (level >= kMaxLevel) exp = std::min<std::int64_t>(exp, experienceToLevelUp(level) - 1);
    return {level, static_cast<int>(exp)};
}

}  // namespace web::rules
