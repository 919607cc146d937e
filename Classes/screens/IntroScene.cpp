// IntroScene: the logo screen, the preloads and the passage to the title.
#include "screens/IntroScene.h"

#include "screens/TitleScene.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/LayerColor.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"
#include "shell/hGame.h"

using namespace engine;

namespace {

// Puts a centred logo on a white layer, preloads the audio and the picture sheets, then moves on
// to the title. Entering runs the sound preloads first and then queues the sheet loads. Each
// sheet's callback raises texturesLoaded, and the one that brings it to textureTotal schedules
// goTitle a second later. goTitle replaces the scene and stops its own timer.
const char* const kMusic[] = {"bgm_levelup.mp3", "bgm_lose.mp3", "bgm_win.mp3", "bgm_title.mp3",
                              "bgm_game.mp3",    "bgm_wait.mp3", "bgm_lobby.mp3"};

const char* const kEffects[] = {
    "sfx_attack1.mp3", "sfx_attack2.mp3", "sfx_block1.mp3", "sfx_block2.mp3", "sfx_block3.mp3", "sfx_bubble.mp3",
    "sfx_bubbleoff.mp3", "sfx_click.mp3", "sfx_clear.mp3", "sfx_cash.mp3", "sfx_cashoff.mp3", "sfx_cloud.mp3",
    "sfx_combo1.mp3", "sfx_combo2.mp3", "sfx_combo3.mp3", "sfx_combo4.mp3", "sfx_combo5.mp3", "sfx_combo6.mp3",
    "sfx_combo7.mp3", "sfx_count.mp3", "sfx_drop.mp3", "sfx_gamein.mp3", "sfx_gameout.mp3", "sfx_magoff.mp3",
    "sfx_magon.mp3", "sfx_move.wav", "sfx_select.mp3", "sfx_spin.mp3", "sfx_upgrade.mp3", "vo_clear.mp3",
    "vo_combo1.mp3", "vo_combo2.mp3", "vo_combo3.mp3", "vo_combo4.mp3", "vo_combo5.mp3", "vo_combo6.mp3",
    "vo_combo7.mp3", "vo_draw.mp3", "vo_item1.mp3", "vo_item1a.mp3", "vo_item2.mp3", "vo_item3.mp3",
    "vo_levelup.mp3", "vo_lose.mp3", "vo_readygo.mp3", "vo_win.mp3"};

const char* const kSheets[] = {"sprite_total.png", "game_total.png", "title_bgr.png",  "game_bgr.png",
                               "lobby_bgr.png",    "panels.png",     "game_effects.png", "exp_back.png",
                               "exp.png",          "game_combo.png", "game_score_b.png", "game_score_r.png"};

}  // namespace

Scene* IntroScene::createScene() {
    Scene* scene = Scene::create();
    scene->addChild(IntroScene::create());
    return scene;
}

IntroScene* IntroScene::create() {
    auto* layer = new IntroScene();
    layer->autorelease();
    // The result is not checked, since init has no path that returns false.
    layer->init();
    return layer;
}

bool IntroScene::init() {
    addChild(LayerColor::create(Color4B{255, 255, 255, 255}), 1, 1);
    const Size visible = Director::getInstance()->getVisibleSize();
    Sprite* logo = Sprite::create("brellin.png");
    logo->setPosition(visible.width / 2, visible.height / 2);
    addChild(logo, 2, 2);
    return true;
}

void IntroScene::onEnter() {
    loadSound();
    loadTexture();
    Layer::onEnter();
}

void IntroScene::loadSound() {
    AudioBackend& audio = AudioEngine::getInstance()->backend();
    for (const char* music : kMusic) audio.preloadMusic(hGame::SoundPath(music));
    for (const char* effect : kEffects) audio.preloadEffect(hGame::SoundPath(effect));
    audio.setMusicVolume(0.8f);
    audio.setEffectsVolume(1.0f);
}

void IntroScene::loadTexture() {
    // Reset before the first request is queued, so the callbacks count from zero on each entry.
    texturesLoaded = 0;
    // Must equal the number of entries in kSheets. With a larger total the count would not reach
    // it and the intro would not end; with a smaller one the title would be scheduled while sheets
    // are still loading.
    textureTotal = 12;
    // Each callback holds its own counted reference, so the layer stays alive until the last sheet
    // has reported.
    RefPtr<IntroScene> self(this);
    for (const char* sheet : kSheets)
        TextureCache::getInstance()->addImageAsync(sheet, [self](Texture2D* texture) { self->loadDone(texture); });
}

void IntroScene::loadDone(Texture2D*) {
    ++texturesLoaded;
    // Equality starts the timer on one particular arrival; the cast matches the signed total to
    // the unsigned counter.
    if (texturesLoaded == uint32_t(textureTotal)) schedule(&IntroScene::goTitle, 1.0f);
}

void IntroScene::goTitle(float) {
    Director::getInstance()->replaceScene(TitleScene::createScene(), 1.0f, Color3B::BLACK);
    // A schedule repeats at its interval, so it has to be removed for the title to be opened once.
    unschedule(&IntroScene::goTitle);
}
