// The first scene: a white screen with the maker's logo while sounds and the twelve sheets load.
#pragma once

#include <cstdint>

#include "engine/Scene.h"

class IntroScene : public engine::Layer {
public:
    // An empty scene holding one intro layer.
    static engine::Scene* createScene();
    static IntroScene* create();

    // Preloads, then hands on to the engine's entering.
    void onEnter() override;
    // Preloads the music and the effects and sets the two volumes.
    void loadSound();
    // Starts the twelve asynchronous sheet loads.
    void loadTexture();
    // One sheet arrived (or failed); after the last, the title follows 1.0 s later.
    void loadDone(engine::Texture2D* texture);
    // Replaces the intro with the title through a 1.0 s fade, once.
    void goTitle(float dt);

    int32_t textureTotal = 0;
    uint32_t texturesLoaded = 0;

protected:
    IntroScene() = default;
    bool init();
};
