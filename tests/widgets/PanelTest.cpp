// [Panel][Plate] The player panel and the name plate: font choice, class icon, counters, streak ribbon, items.
#include <algorithm>

#include "GameFixture.h"
#include "engine/ControlButton.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"
#include "widgets/hInfo.h"
#include "widgets/hName.h"

using engine::ControlButton;
using engine::Label;
using engine::Vec2;

namespace {

class Panel : public GameTest {
protected:
    hInfo* make(bool opponent) {
        hInfo* p = hInfo::create();
        p->CreateInfo(opponent);
        scene->addChild(p, opponent ? hInfo::kTagOpponent : hInfo::kTagPlayer, opponent ? hInfo::kTagOpponent : hInfo::kTagPlayer);
        return p;
    }
    static std::string text(engine::Node* n, int tag) { return n->getChildByTag<Label>(tag)->getString(); }
    static bool asked(const std::string& file) {
        const auto m = engine::TextureCache::getInstance()->missingResources();
        return std::find(m.begin(), m.end(), file) != m.end();
    }
};

const struct {
    const char* name;
    bool latin;
} kNames[] = {{"Kelo99", true}, {"Kelo Kelo", false}, {"케로케로", false}, {"", true}, {"Kelo\tX", false}};

TEST_F(Panel, NamesOfPrintableAsciiTakeTheLatinLabelOthersTheKoreanOne) {
    for (bool opponent : {false, true}) {
        hInfo* p = make(opponent);
        for (const auto& c : kNames) {
            SCOPED_TRACE(testing::Message() << "'" << c.name << "' opponent " << opponent);
            p->playerName = c.name;
            p->Refresh();
            const int shown = c.latin ? hInfo::kLatinName : hInfo::kKoreanName;
            const int hidden = c.latin ? hInfo::kKoreanName : hInfo::kLatinName;
            EXPECT_TRUE(p->getChildByTag(shown)->isVisible());
            EXPECT_EQ(text(p, shown), c.name);
            EXPECT_FALSE(p->getChildByTag(hidden)->isVisible());
        }
    }
}

TEST_F(Panel, PlatesPickTheirLabelByTheSameRuleAndTheirPictureByTheirTag) {
    for (int tag : {hName::kTagPlayer, hName::kTagOpponent}) {
        hName* plate = hName::create();
        scene->addChild(plate, tag, tag);
        for (const auto& c : kNames) {
            plate->setPlayerName(c.name);
            const int shown = c.latin ? hName::kLatinName : hName::kKoreanName;
            EXPECT_TRUE(plate->getChildByTag(shown)->isVisible()) << c.name;
            EXPECT_EQ(text(plate, shown), c.name);
            EXPECT_FALSE(plate->getChildByTag(c.latin ? hName::kKoreanName : hName::kLatinName)->isVisible());
        }
        EXPECT_EQ(plate->getChildByTag<engine::Sprite>(hName::kPlate)->getTextureRect(),
                  tag == hName::kTagPlayer ? engine::Rect(846, 1757, 264, 56) : engine::Rect(0, 1767, 264, 56));
    }
}

TEST_F(Panel, LongNamesAreShrunkToStayInside) {
    hInfo* p = make(false);
    p->playerName = std::string(60, 'W');
    p->Refresh();
    Label* name = p->getChildByTag<Label>(hInfo::kLatinName);
    ASSERT_GT(name->getContentSize().width, 300) << "sixty wide letters are wider than the room";
    EXPECT_LE(name->getContentSize().width * name->getScaleX(), 256.5f);
    p->playerName = "Kelo";
    p->Refresh();
    EXPECT_LE(name->getScaleX(), 1.0f);
}

TEST_F(Panel, RefreshShowsClassLevelRatingCountersAndTheTotalOfTheFirstThree) {
    hInfo* p = make(false);
    p->rate = 1650;
    p->level = 12;
    p->record1 = 3, p->record2 = 4, p->record3 = 5, p->record4 = 1000;
    p->Refresh();
    EXPECT_TRUE(asked("classicon7.png")) << "the class of 1650 is 7";
    EXPECT_EQ(text(p, hInfo::kLevel), "Lv.12");
    EXPECT_EQ(text(p, hInfo::kRate), "1650.0");
    EXPECT_EQ(text(p, hInfo::kRecord4), "1000");
    EXPECT_EQ(text(p, hInfo::kTotal), "12") << "record4 is shown but not added";
    p->record1 = p->record2 = p->record3 = 2000000000;
    p->Refresh();
    EXPECT_EQ(text(p, hInfo::kTotal), "6000000000");
}

TEST_F(Panel, StreakRibbonHidesBelowOneAndMovesTheNumberForTwoDigits) {
    hInfo* p = make(true);
    engine::Node* ribbon = p->getChildByTag(hInfo::kRibbon);
    engine::Node* caption = p->getChildByTag(hInfo::kStreakCaption);
    engine::Node* number = p->getChildByTag(hInfo::kStreak);
    const struct {
        int streak;
        bool shown;
        Vec2 offset;
    } cases[] = {{0, false, {}}, {-3, false, {}}, {9, true, {0, 15}}, {10, true, {25, 15}}, {1, true, {0, 15}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "streak " << c.streak);
        p->winStreak = c.streak;
        p->Refresh();
        EXPECT_EQ(ribbon->isVisible(), c.shown);
        EXPECT_EQ(caption->isVisible(), c.shown);
        EXPECT_EQ(number->isVisible(), c.shown);
        if (!c.shown) continue;
        EXPECT_EQ(text(p, hInfo::kStreak), std::to_string(c.streak));
        EXPECT_EQ(number->getPosition(), ribbon->getPosition() + c.offset);
        EXPECT_EQ(caption->getPosition(), number->getPosition() + Vec2(-5, -10));
    }
    EXPECT_EQ(ribbon->getPosition(), Vec2(203, 580)) << "above the panel";
}

TEST_F(Panel, ItemIconsFollowThePicksAndDimWithoutTouchingThem) {
    hInfo* p = make(false);
    p->cloudPicked = true;
    p->magnetPicked = true;
    p->ItemRefresh();
    auto rect = [&](int tag) { return p->getChildByTag<engine::Sprite>(tag)->getTextureRect(); };
    EXPECT_EQ(rect(hInfo::kCloudIcon), engine::Rect(1474, 1512, 116, 133));
    EXPECT_EQ(rect(hInfo::kBubbleIcon), engine::Rect(1636, 1203, 116, 133));
    EXPECT_EQ(rect(hInfo::kMagnetIcon), engine::Rect(738, 1773, 116, 133));
    EXPECT_EQ(p->getChildByTag(hInfo::kCloudIcon)->getOpacity(), 80) << "faint until enabled or not";
    p->ItemEnable(false);
    EXPECT_FALSE(p->itemPickEnabled);
    EXPECT_EQ(p->getChildByTag(hInfo::kBubbleIcon)->getOpacity(), 100);
    EXPECT_TRUE(p->cloudPicked) << "dimming leaves the picks";
    p->ItemEnable(true);
    EXPECT_EQ(p->getChildByTag(hInfo::kMagnetIcon)->getOpacity(), 255);
    p->ItemReset();
    EXPECT_FALSE(p->cloudPicked || p->bubblePicked || p->magnetPicked);
    EXPECT_EQ(rect(hInfo::kCloudIcon), engine::Rect(483, 1823, 116, 133));
}

TEST_F(Panel, OnlyThePlayersPanelHasItemButtonsAndReadyTurnsThemOff) {
    hInfo* mine = make(false);
    hInfo* theirs = make(true);
    int presses = 0;
    mine->SetButton(nullptr, [&](engine::Ref*, engine::ControlEvent) { ++presses; });
    theirs->SetButton(nullptr, [&](engine::Ref*, engine::ControlEvent) { ++presses; });
    for (int tag : {hInfo::kCloudButton, hInfo::kBubbleButton, hInfo::kMagnetButton}) {
        EXPECT_EQ(theirs->getChildByTag(tag), nullptr);
        auto* b = mine->getChildByTag<ControlButton>(tag);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->getPreferredSize(), engine::Size(116, 133));
        b->sendActionsForControlEvents(engine::ControlEvent::TouchUpInside);
    }
    EXPECT_EQ(presses, 3);
    for (hInfo* p : {mine, theirs}) {
        p->Ready();
        EXPECT_TRUE(p->getChildByTag(hInfo::kReadyMark)->isVisible());
    }
    EXPECT_FALSE(mine->getChildByTag<ControlButton>(hInfo::kBubbleButton)->isEnabled());
    mine->UnReady();
    theirs->UnReady();
    EXPECT_FALSE(theirs->getChildByTag(hInfo::kReadyMark)->isVisible());
    EXPECT_TRUE(mine->getChildByTag<ControlButton>(hInfo::kBubbleButton)->isEnabled());
}

TEST_F(Panel, ShowPopsFromNothingToFullSizeInThreeTenths) {
    hInfo* p = make(false);
    EXPECT_FALSE(p->isVisible()) << "built hidden";
    p->Show();
    EXPECT_TRUE(p->isVisible());
    EXPECT_FLOAT_EQ(p->getScale(), 0);
    advance(0.1);
    EXPECT_NEAR(p->getScale(), 1.1f, 0.02f);
    advance(0.25);
    EXPECT_FLOAT_EQ(p->getScale(), 1.0f);
    p->Hide();
    EXPECT_FALSE(p->isVisible());
}

}  // namespace
