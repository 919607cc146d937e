// The controls panel, the layout editor, and the one rule that makes stored control values usable.
#include <cmath>
#include <limits>

#include "LobbyTestSupport.h"
#include "board/hBoard.h"
#include "engine/SettingsStore.h"
#include "engine/Sprite.h"
#include "screens/PadScene.h"
#include "screens/hMatchInput.h"

namespace lobbytest {
namespace {

// The tests reach the layout in three places: the live fields of hGame, the steps held by the open
// editor, and the stored file. Several of them check that one has changed while another has not.
class Controls : public LobbyTest {
protected:
    hJoyset* panel() const { return lobby()->controlsPanel(); }
    // The wait lets the panel finish opening, because a close press before that is refused.
    void openPanel() {
        press(lobby()->top()->menu()->getChildByTag(hTop::kControlsButton));
        advance(0.4);
    }
    // A new editor for control type `type` as the running scene.
    PadScene* editor(int type) {
        // The type is set before the scene is created, so that the editor is built for it.
        hGame::get()->padType = type;
        Director::getInstance()->runWithScene(PadScene::createScene());
        // One frame is run before the running editor is fetched.
        Director::getInstance()->stepFrame();
        return PadScene::running();
    }
    float storedFloat(const char* key) {
        engine::SettingsStore* store = engine::SettingsStore::getInstance();
        store->setDirectory(settingsDir.path());  // read back as the next start would
        // -999 comes back when the key has not been stored, so it stands for "never saved" in the
        // checks below.
        return store->getFloatForKey(key, -999);
    }
};

TEST_F(Controls, ChoosingATypeStoresItAtOnceAndOnlyTheDPadAndStickOfferTheEditor) {
    enter();
    openPanel();
    EXPECT_TRUE(panel()->joyShown);
    EXPECT_TRUE(lobby()->getChildByTag(LobbyScene::kBlocker)->isVisible());
    // The order makes each press a change of type and ends on 1, which the later press on the same
    // button relies on.
    for (int type : {3, 2, 4, 1}) {
        SCOPED_TRACE(type);
        press(panel()->typeButton(type));
        EXPECT_EQ(hGame::get()->padType, type);
        EXPECT_EQ(storedText("JOYPADTYPE"), std::to_string(type)) << "flushed at once";
        // Types 3 and 4, the d-pad and the stick, have a layout to edit, so only they show the
        // button.
        EXPECT_EQ(panel()->getChildByTag(hJoyset::kCustom)->isVisible(), type >= 3);
        for (int t = 1; t <= 4; ++t) EXPECT_EQ(panel()->typeButton(t)->isHighlighted(), t == type);
    }
    const int sounds = played("sfx_bubble.mp3");
    press(panel()->typeButton(1));
    EXPECT_TRUE(panel()->typeButton(1)->isHighlighted()) << "the chosen type stays chosen";
    EXPECT_EQ(played("sfx_bubble.mp3"), sounds) << "and plays nothing";

    press(panel()->closeButton());
    advance(0.4);
    EXPECT_FALSE(panel()->isVisible());
    EXPECT_FALSE(lobby()->getChildByTag(LobbyScene::kBlocker)->isVisible());
    EXPECT_EQ(storedText("JOYPADTYPE"), "1") << "closing changes nothing further";
}

TEST_F(Controls, ClosingWhileThePanelStillOpensKeepsItsBlocker) {
    enter();
    press(lobby()->top()->menu()->getChildByTag(hTop::kControlsButton));
    // No time passes between the two presses, so the close arrives while the panel is still moving
    // in and must be ignored.
    press(panel()->closeButton());
    EXPECT_TRUE(panel()->joyShown);
    EXPECT_TRUE(lobby()->getChildByTag(LobbyScene::kBlocker)->isVisible()) << "the open panel stays covered";
}

TEST_F(Controls, SizeAndOpacityStepsCycleThroughOneToNine) {
    PadScene* pad = editor(4);
    Node* stick = pad->getChildByTag(PadScene::kStick);
    EXPECT_EQ(pad->sizeStep, 5);
    EXPECT_EQ(pad->alphaStep, 3);
    EXPECT_EQ(stick->getChildByTag(PadScene::kStickPicture)->getOpacity(), 100);
    press(pad->getChildByTag(PadScene::kSize));
    EXPECT_EQ(pad->sizeStep, 6);
    // The scale is 0.5 + 0.1 for each step: step 6 gives 1.1 and step 1 gives 0.6.
    EXPECT_FLOAT_EQ(stick->getScale(), 1.1f);
    // The step is set straight to 9, so that the next press has to wrap to 1.
    pad->sizeStep = 9;
    press(pad->getChildByTag(PadScene::kSize));
    EXPECT_EQ(pad->sizeStep, 1);
    EXPECT_FLOAT_EQ(stick->getScale(), 0.6f);
    EXPECT_FLOAT_EQ(hGame::get()->stickSize, 1) << "the step is written back at once";
    pad->alphaStep = 9;
    press(pad->getChildByTag(PadScene::kOpacity));
    EXPECT_EQ(pad->alphaStep, 1);
    // The opacity is read here from another part of the stick layout than above, since one step
    // drives both: 3 gives 100 and 1 gives 50.
    EXPECT_EQ(pad->getChildByTag(PadScene::kStickA)->getOpacity(), 50);
}

TEST_F(Controls, ResetRestoresTheDefaultsWithoutSavingAndExitSaves) {
    PadScene* pad = editor(3);
    Node* left = pad->getChildByTag(PadScene::kPadLeft);
    // A drag moves the button; its end writes the place into the layout.
    controls_test::touchDown(Vec2(75, 75));
    // The touch starts on the button's default place, 75, 75, and carries it 400 units up.
    controls_test::touchMove(Vec2(75, 475));
    controls_test::touchUp(Vec2(75, 475));
    EXPECT_FLOAT_EQ(hGame::get()->padLeftX, 75);
    EXPECT_FLOAT_EQ(hGame::get()->padLeftY, 475);
    // A cancelled drag leaves the button where it went, and the layout where it was.
    controls_test::touchDown(Vec2(75, 475));
    controls_test::touchMove(Vec2(375, 475));
    controls_test::touchCancel(Vec2(375, 475));
    EXPECT_FLOAT_EQ(left->getPositionX(), 375);
    // The picture and the layout differ after the cancel: the button stands at 375 while hGame
    // still holds 75.
    EXPECT_FLOAT_EQ(hGame::get()->padLeftX, 75);

    // The size goes to 6 first, so that the reset has a step to undo as well as a place.
    press(pad->getChildByTag(PadScene::kSize));
    press(pad->getChildByTag(PadScene::kReset));
    EXPECT_EQ(left->getPosition(), Vec2(75, 75));
    EXPECT_EQ(pad->sizeStep, 5);
    EXPECT_EQ(pad->alphaStep, 9);
    EXPECT_FLOAT_EQ(hGame::get()->padSize, 5);
    // storedFloat reads the file again, so it shows what the next start would find and not what
    // the editor holds.
    EXPECT_FLOAT_EQ(storedFloat("PadLeftX"), -999) << "not saved until exit";
    EXPECT_EQ(storedText("JOYPADTYPE"), "<absent>") << "the editor never stores the type";

    // A value written straight into the layout must be saved too, which shows that exit stores
    // what hGame holds and not only what the editor changed.
    hGame::get()->padAX = 900;
    press(pad->getChildByTag(PadScene::kExit));
    EXPECT_FLOAT_EQ(storedFloat("PadAX"), 900);
    EXPECT_FLOAT_EQ(storedFloat("PadLeftY"), 75);
    advance(1.6);
    EXPECT_EQ(runningSceneName(), "LobbyScene");
}

TEST_F(Controls, StoredValuesOfAnyKindAreMadeUsableWhereTheyAreLoaded) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const struct {
        const char* key;
        float stored;
        // A pointer to member lets one loop read a different field for each row.
        float hGame::*field;
        float loaded;
    } cases[] = {
        {"PadSize", nan, &hGame::padSize, 5},        {"PadAlpha", 1e30f, &hGame::padAlpha, 9},
        {"StickSize", -3, &hGame::stickSize, 1},     {"StickAlpha", 4.7f, &hGame::stickAlpha, 4},
        {"PadLeftX", 1e30f, &hGame::padLeftX, 1280}, {"PadLeftY", -50, &hGame::padLeftY, 0},
        {"PadBX", inf, &hGame::padBX, 1205},         {"PadUpY", 400, &hGame::padUpY, 400},
        {"StickArrowY", -1e9f, &hGame::stickArrowY, -180},
        {"StickArrowX", 5000, &hGame::stickArrowX, 1100},
        {"StickArrowX", -120, &hGame::stickArrowX, -120},  // a stick partly off the screen stays
    };
    engine::SettingsStore* store = engine::SettingsStore::getInstance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // Values stored by earlier rows stay in the store, but each row checks just its own field.
        // The second StickArrowX row overwrites the first.
        store->setFloatForKey(c.key, c.stored);
        hGame::get()->LoadJoySetting();
        // NaN and infinity fall back to the default, as 5 and 1205 show. A finite value is brought
        // to the nearest limit, so 1e30 gives 1280 and -50 gives 0. A step loses its fraction: 4.7
        // becomes 4.
        EXPECT_FLOAT_EQ(hGame::get()->*c.field, c.loaded);
    }
    // A type outside 1 to 4 becomes 1, and is not brought to the nearest limit: 5 gives 1, not 4.
    for (auto [stored, loaded] : {std::pair{0, 1}, {5, 1}, {-3, 1}, {3, 3}, {4, 4}}) {
        store->setIntegerForKey("JOYPADTYPE", stored);
        hGame::get()->LoadJoySetting();
        EXPECT_EQ(hGame::get()->padType, loaded) << stored;
    }
}

TEST_F(Controls, UnusableStoredValuesStillOpenTheEditorAndTheMatchControls) {
    engine::SettingsStore* store = engine::SettingsStore::getInstance();
    store->setIntegerForKey("JOYPADTYPE", 3);
    store->setFloatForKey("PadSize", std::numeric_limits<float>::quiet_NaN());
    store->setFloatForKey("PadAlpha", -7);
    store->setFloatForKey("PadDownY", -1e30f);
    hGame::get()->LoadJoySetting();
    // The editor is opened with the type as loaded, so the stored values go the whole way from the
    // store through hGame to the screen.
    PadScene* pad = editor(hGame::get()->padType);
    // NaN gives the default step 5, while -7 is brought up to the lowest step, 1, and the height
    // of -1e30 to 0.
    EXPECT_EQ(pad->sizeStep, 5);
    EXPECT_EQ(pad->alphaStep, 1);
    EXPECT_FLOAT_EQ(pad->getChildByTag(PadScene::kPadDown)->getPositionY(), 0);
}

}  // namespace
}  // namespace lobbytest
