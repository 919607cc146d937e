// [Items][Use] Once per game and only on a running board, the message of a reporting board, the replay
// of the opponent's item, strengths by level, sounds by side, and everything ending at a reset.
#include "ItemsFixture.h"

namespace {
// Indexed by item number, so the order must follow the item constants.
const char* const kNames[] = {"", "Cloud", "Bubble", "Magnet"};

std::string itemName(const ::testing::TestParamInfo<int>& p) { return kNames[p.param]; }

// The parameter is the item number, so each test below runs once for the cloud, once for the
// bubble and once for the magnet.
class EachItem : public ItemsTest, public ::testing::WithParamInterface<int> {};
}  // namespace

TEST_P(EachItem, TheSecondUseDoesNothing) {
    const int item = GetParam();
    // The second argument makes the game networked, which the checks on host.reports rely on.
    start({true, true, true}, true);
    use(player, item);
    ASSERT_TRUE(active(player, item));
    EXPECT_FALSE(available(player, item));
    seconds(1);  // the first use's own sounds have played
    ASSERT_EQ(host.reports.size(), 1u);
    EXPECT_EQ(host.reports[0], (PacketData{PacketData::kItem, item}));
    // The count is taken after a full second, so that a late sound of the first use cannot be
    // mistaken for one of the second.
    const size_t sounds = audio->calls().size();

    use(player, item);
    seconds(0.05);
    EXPECT_EQ(audio->calls().size(), sounds) << "no sound for the second use";
    EXPECT_EQ(host.reports.size(), 1u) << "no second message";
}

TEST_P(EachItem, AnItemNeedsARunningBoard) {
    const int item = GetParam();
    start({true, true, true}, true);
    // Stopping the board makes it refuse the item, and the refusal must not use the item up: it is
    // still available for the second half of the test.
    player->Stop();
    use(player, item);
    seconds(1);
    EXPECT_FALSE(active(player, item));
    EXPECT_TRUE(available(player, item)) << "an idle board keeps its item";
    EXPECT_TRUE(audio->effectsPlayed().empty());
    EXPECT_TRUE(host.reports.empty());

    // The state is set by hand, which is enough to make the board accept the item it has just
    // refused.
    player->state = hBoard::AfterClear;  // in the middle of a chain is fine
    use(player, item);
    EXPECT_TRUE(active(player, item));
}

TEST_P(EachItem, AnItemTheBoardWasNotGivenCannotBeUsed) {
    const int item = GetParam();
    start({false, false, false});
    use(player, item);
    seconds(0.5);
    EXPECT_FALSE(active(player, item));
    // Both boards are searched, because a cloud would show on the opponent's overlay and not on
    // the player's.
    for (hBoard* b : {player, opponent})
        EXPECT_EQ(overlay(b)->getChildrenCount() + magnetLayer(b)->getChildrenCount() + bubbleLayer(b)->getChildrenCount(), 0u);
    EXPECT_TRUE(audio->effectsPlayed().empty());
}

TEST_P(EachItem, TheOpponentsItemEventIsReplayedOnItsBoard) {
    const int item = GetParam();
    start({true, true, true}, true);
    opponent->paused = false;
    opponent->state = hBoard::WaitTurn;
    // The packet has the same form as the one a reporting board sends in TheSecondUseDoesNothing.
    // Queuing it on the opponent's board must start the effect there and leave the player's board
    // alone.
    opponent->packetQueue.push_back(PacketData{PacketData::kItem, item});
    frames(2);
    EXPECT_TRUE(opponent->packetQueue.empty());
    EXPECT_TRUE(active(opponent, item));
    EXPECT_FALSE(active(player, item));
}

INSTANTIATE_TEST_SUITE_P(Items, EachItem, ::testing::Values(hBoard::CloudItem, hBoard::BubbleItem, hBoard::MagnetItem),
                         itemName);

namespace {
// One row holds a raw level, the level it counts as, and the three strengths that follow from it.
struct Strength {
    int level, effective, clouds;
    float bubble, magnet;
};
// Levels up to 50 count as they are, and from 51 the count starts again: 51 gives 1, 99 gives 49
// and 100 gives 0. A negative level gives 0. Clouds are 20 + 0.4 L cut to a whole number, so 49
// gives 39.6 and thus 39.
const Strength kStrengths[] = {
    {0, 0, 20, 15, 20},   {1, 1, 20, 15.3f, 20.4f}, {5, 5, 22, 16.5f, 22},  {25, 25, 30, 22.5f, 30},
    {50, 50, 40, 30, 40}, {51, 1, 20, 15.3f, 20.4f}, {75, 25, 30, 22.5f, 30}, {99, 49, 39, 29.7f, 39.6f},
    {100, 0, 20, 15, 20}, {150, 0, 20, 15, 20},      {-4, 0, 20, 15, 20},
};
}  // namespace

TEST_F(ItemsTest, StrengthsGrowWithTheLevelUpToFiftyAndStartAgainAbove) {
    for (const Strength& s : kStrengths) {
        // All rows run in one test, so the trace tells which level a failure belongs to.
        SCOPED_TRACE(s.level);
        EXPECT_EQ(hBoard::EffectiveLevel(s.level), s.effective);
        EXPECT_EQ(hBoard::CloudCount(s.level), s.clouds);
        EXPECT_NEAR(hBoard::BubbleSeconds(s.level), s.bubble, 1e-4);
        EXPECT_NEAR(hBoard::MagnetSeconds(s.level), s.magnet, 1e-4);
    }
}

namespace {
class CloudLevel : public ItemsTest, public ::testing::WithParamInterface<int> {};
}  // namespace

TEST_P(CloudLevel, TheCloudCoversTheOtherWellWithItsCountOfClouds) {
    const int level = GetParam();
    start();
    player->cloudLevel = level;
    use(player, hBoard::CloudItem);
    // Clouds and bursts share the overlay and are told apart by z-order: 2 for a cloud, 1 for a
    // burst.
    EXPECT_EQ(countAt(overlay(opponent), 2), hBoard::CloudCount(level));
    EXPECT_EQ(countAt(overlay(opponent), 1), 3) << "three bursts";
    EXPECT_EQ(overlay(player)->getChildrenCount(), 0u) << "the player's own well stays clear";
    for (const auto& child : overlay(opponent)->getChildren()) {
        if (child->getLocalZOrder() == 2) {
            EXPECT_TRUE(child->isFlippedX());
        }
    }
}

// 55 counts as level 5, so it checks that the raw level is reduced when the clouds are made: 22
// are expected, not 42.
INSTANTIATE_TEST_SUITE_P(Items, CloudLevel, ::testing::Values(0, 50, 55));

namespace {
struct Voice {
    const char* name;
    bool byPlayer;
    // Copied to the user's board before the use. With 1 the cloud's own sound still plays, but no
    // voice follows.
    int gameOver;
    std::vector<std::string> sounds;
};
const Voice kVoices[] = {
    {"PlayerUses", true, 0, {"sfx_cloud.mp3", "vo_item1a.mp3"}},
    {"ComputerUses", false, 0, {"sfx_cloud.mp3", "vo_item1.mp3"}},
    {"AfterTheJudge", true, 1, {"sfx_cloud.mp3"}},
};
class CloudVoice : public ItemsTest, public ::testing::WithParamInterface<Voice> {};
}  // namespace

TEST_P(CloudVoice, TheCloudSaysWhoWasAttacked) {
    const Voice& v = GetParam();
    start();
    hBoard* user = v.byPlayer ? player : opponent;
    user->gameOver = v.gameOver;
    // No time passes between the use and the check, so a sound played later would not be in the
    // list.
    use(user, hBoard::CloudItem);
    std::vector<std::string> heard;
    // Only the file name is compared, so the folder the sounds are loaded from does not matter.
    // The order of the sounds does.
    for (const std::string& path : audio->effectsPlayed()) heard.push_back(path.substr(path.find_last_of('/') + 1));
    EXPECT_EQ(heard, v.sounds);
}

INSTANTIATE_TEST_SUITE_P(Items, CloudVoice, ::testing::ValuesIn(kVoices),
                         [](const ::testing::TestParamInfo<Voice>& p) { return std::string(p.param.name); });

TEST_F(ItemsTest, AResetEndsEveryEffectAndGivesNothingBack) {
    start();
    for (int item : kItems) use(player, item);
    // The opponent's cloud puts nodes on the player's overlay too, so the reset has something to
    // clear on both boards.
    use(opponent, hBoard::CloudItem);
    seconds(0.5);
    // These asserts prove that effects were really showing. Without them the checks for empty
    // layers could pass on a board that never had any.
    ASSERT_GT(overlay(opponent)->getChildrenCount(), 0u);
    ASSERT_GT(bubbleLayer(player)->getChildrenCount(), 0u);
    ASSERT_GT(magnetLayer(player)->getChildrenCount(), 0u);

    for (hBoard* b : {player, opponent}) b->ResetSkill();
    for (int item : kItems) {
        EXPECT_FALSE(active(player, item));
        // ResetSkill ends the effects but leaves the items used up. SetGame, in the next test, is
        // what hands them out again.
        EXPECT_FALSE(available(player, item));
        EXPECT_FALSE(timer(player, item)->isVisible());
        EXPECT_FALSE(icon(player, item)->isVisible()) << "icon";
    }
    EXPECT_FALSE(opponent->cloudActive);
    for (hBoard* b : {player, opponent}) {
        EXPECT_EQ(overlay(b)->getChildrenCount(), 0u);
        EXPECT_EQ(magnetLayer(b)->getChildrenCount(), 0u);
        EXPECT_EQ(bubbleLayer(b)->getChildrenCount(), 0u);
    }
    // 45 s outlasts the longest effect, a level 50 magnet at 40.3 s, so a callback that survived
    // the reset would have fired by then.
    seconds(45);  // nothing left to call back
    EXPECT_FALSE(player->bubbleActive || player->magnetActive || player->cloudActive);
}

TEST_F(ItemsTest, ANewGameEndsEffectsAndGivesTheItemsAgain) {
    start();
    use(player, hBoard::BubbleItem);
    use(player, hBoard::MagnetItem);
    player->SetGame();
    EXPECT_FALSE(player->bubbleActive);
    EXPECT_FALSE(player->magnetActive);
    // The cloud was never used here, so its flag shows that a new game also keeps an unused item.
    EXPECT_TRUE(player->hasBubble && player->hasMagnet && player->hasCloud);
    EXPECT_EQ(bubbleLayer(player)->getChildrenCount(), 0u);
}
