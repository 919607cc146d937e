// Every screen that exists, run headless in each language on the generated resources folder, asks
// for no file that the folder lacks: the engine's record of missing resources stays empty.
#include <gtest/gtest.h>

#include <string>

#include "screens/GalleryScene.h"
#include "shell/GameApp.h"
#include "TempDir.h"
#include "engine/ControlButton.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/FileUtils.h"
#include "engine/Language.h"
#include "engine/NullBackend.h"
#include "engine/RecordingAudioBackend.h"
#include "engine/SettingsStore.h"
#include "engine/TextureCache.h"
#include "shell/hGame.h"

using engine::Director;
using engine::Language;

namespace {

// Runs real screens without a display and reads back which resources FileUtils could not find.
// SetUp installs the null graphics and recording audio backends and limits the search path to the
// generated folder before a screen starts. Each test then starts a scene, lets run move the clock,
// and resets the Director before the next scene. TearDown resets the shared engine objects, since
// they outlive the fixture.
class Screens : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance()->reset();
        engine::TextureCache::getInstance()->reset();
        engine::installNullBackend();
        engine::RecordingAudioBackend::install();
        // Settings go to a temporary folder, so a player's saved settings neither affect the run
        // nor get overwritten.
        engine::SettingsStore::getInstance()->setDirectory(settings.path());
        engine::FileUtils::getInstance()->reset();
        engine::FileUtils::getInstance()->setSearchPaths({KELO_RESOURCES_DIR});
    }
    void TearDown() override {
        // Ends the language override, which would otherwise carry over into the next test.
        engine::overrideDeviceLanguage(std::nullopt);
        Director::getInstance()->reset();
        engine::TextureCache::getInstance()->reset();
        engine::FileUtils::getInstance()->reset();
    }
    // Runs `seconds` of game time, letting every texture load come back as it goes.
    void run(double seconds) {
        for (double t = 0; t < seconds; t += 0.1) {
            // Waiting before each step means that textures requested in one step have arrived
            // before the clock moves again. Game time then doesn't depend on how fast the disk is:
            // run(0.5) is five steps of 0.1.
            engine::TextureCache::getInstance()->waitUntilIdle();
            Director::getInstance()->advance(0.1);
        }
    }
    // Returns the names themselves rather than a count, so a failed comparison with "" prints what
    // is missing.
    std::string missing() const {
        std::string list;
        for (const auto& name : engine::FileUtils::getInstance()->missingResources()) list += " " + name;
        return list;
    }

    kelo_test::TempDir settings;
};

const Language languages[] = {Language::English, Language::Korean, Language::Japanese};

TEST_F(Screens, IntroThenTitleWithItsNicknameBox) {
    for (Language language : languages) {
        engine::overrideDeviceLanguage(language);
        ASSERT_TRUE(GameApp().applicationDidFinishLaunching());
        run(8.0);  // intro, the twelve sheets, the passage, and the title's first registration step
        Director::getInstance()->reset();
    }
    // One check after the loop is enough, because the record is kept by FileUtils and the loop
    // resets only the Director.
    EXPECT_EQ(missing(), "");
}

TEST_F(Screens, EveryGalleryPage) {
    for (int language = 0; language < 3; ++language)
        for (const std::string& page : GalleryScene::Pages()) {
            // Set before the page is created, so that whatever it loads while being built is
            // already in this language.
            hGame::get()->language = language;
            engine::Scene* scene = GalleryScene::createScene(page);
            ASSERT_NE(scene, nullptr) << page;
            Director::getInstance()->runWithScene(scene);
            run(2.0);
            Director::getInstance()->reset();
        }
    EXPECT_EQ(missing(), "");
}

TEST_F(Screens, TheButtonsPageKeepsEveryButtonAndCaptionApartOnScreenInItsLanguage) {
    std::vector<std::string> firstCaptions;
    for (int language = 0; language < 3; ++language) {
        hGame::get()->language = language;
        Director::getInstance()->runWithScene(GalleryScene::createScene("buttons"));
        run(0.5);
        engine::Node* page = Director::getInstance()->getRunningScene()->getChildren().front().get();
        std::vector<engine::Rect> boxes;
        std::vector<std::string> captions;
        for (const auto& child : page->getChildren()) {
            // Only direct children of the page are looked at, so parts inside a button aren't
            // counted as items of their own.
            if (dynamic_cast<engine::ControlButton*>(child.get())) boxes.push_back(child->getBoundingBox());
            if (auto* label = dynamic_cast<engine::Label*>(child.get())) {
                boxes.push_back(label->getBoundingBox());
                captions.push_back(label->getString());
            }
        }
        // Guards the loops below, which would pass on an empty list.
        ASSERT_EQ(boxes.size(), 22u) << "eleven buttons, each with its caption";
        for (size_t i = 0; i < boxes.size(); ++i) {
            const engine::Rect& a = boxes[i];
            EXPECT_TRUE(a.getMinX() >= 0 && a.getMaxX() <= 1280 && a.getMinY() >= 0 && a.getMaxY() <= 800)
                << "language " << language << ", item " << i << " leaves the screen";
            // Starting at i + 1 visits each pair once and never compares a box with itself: 22
            // items give 231 pairs.
            for (size_t j = i + 1; j < boxes.size(); ++j)
                EXPECT_FALSE(a.intersectsRect(boxes[j])) << "language " << language << ": items " << i << " and " << j;
        }
        // Language 0 comes first and supplies the captions that the other two must differ from.
        if (language == 0) firstCaptions = captions;
        else EXPECT_NE(captions, firstCaptions) << "language " << language << " shows the English captions";
        Director::getInstance()->reset();
    }
}

}  // namespace
