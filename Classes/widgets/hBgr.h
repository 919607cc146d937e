// The cloud sky of the match screen's waiting layer: clouds drifting right between two pictures.
#pragma once

#include "engine/Scene.h"

class hBgr : public engine::Layer {
public:
    // Children, with z-order equal to the tag; the clouds are tags 1..kClouds of the cloud layer.
    static constexpr int kTagBack = 1, kTagClouds = 5, kTagFront = 10;
    static constexpr int kClouds = 20;

    // The sky with its clouds all at (0, 0); the first CloudsUpdate scatters them.
    static hBgr* create();

    // Adds cloud `cloudIndex` to the cloud layer: the small picture 6 times in 10, else the large.
    void initCloud();
    // initCloud for clouds 1..kClouds.
    void initClouds();
    // Gives cloud `cloudIndex` a new scale (9 / (r mod 10 + 5)), mirroring and place.
    void resetCloud();
    // Every frame: each cloud moves right by 1.3 x its vertical scale, re-enters at the left edge
    // once past 1280 + w/2, and is placed anew while it stands lower than half its height.
    void CloudsUpdate(float dt);

    // The cloud being made or reset: its number 1..kClouds, tag and z-order.
    int cloudIndex = 0;

    engine::Node* clouds() const { return getChildByTag(kTagClouds); }

protected:
    hBgr() = default;
    bool init();
};
