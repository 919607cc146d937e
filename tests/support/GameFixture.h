// A clean run for tests of game code: fresh Director, null drawing, recorded sounds, an empty
// settings folder, a resources folder of the test's own, and a running empty scene.
#pragma once

#include <gtest/gtest.h>

#include "TempDir.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Language.h"
#include "engine/NullBackend.h"
#include "engine/RecordingAudioBackend.h"
#include "engine/Scene.h"
#include "engine/SettingsStore.h"
#include "engine/TextureCache.h"
#include "shell/hGame.h"

class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::getInstance()->reset();
        engine::TextureCache::getInstance()->reset();
        engine::installNullBackend();
        audio = engine::RecordingAudioBackend::install();
        engine::SettingsStore::getInstance()->setDirectory(settings.path());
        engine::FileUtils::getInstance()->reset();
        engine::FileUtils::getInstance()->setSearchPaths({resources.path()});
        hGame::get()->LoadSetting();  // from the empty folder: the values of a fresh installation
        hGame::get()->language = 0;
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override {
        engine::Director::getInstance()->reset();
        engine::TextureCache::getInstance()->reset();
        engine::FileUtils::getInstance()->reset();
    }

    void advance(double seconds) { engine::Director::getInstance()->advance(seconds); }

    kelo_test::TempDir settings;
    kelo_test::TempDir resources;
    engine::RecordingAudioBackend* audio = nullptr;
    engine::Scene* scene = nullptr;
};
