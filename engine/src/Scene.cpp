// Scene and layer: nodes sized to the design screen.
#include "engine/Scene.h"

#include "engine/Director.h"

namespace engine {

Scene::Scene() { setContentSize(Director::kDesignSize); }

Scene* Scene::create() {
    auto* s = new Scene();
    s->autorelease();
    return s;
}

Layer::Layer() { setContentSize(Director::kDesignSize); }

Layer* Layer::create() {
    auto* l = new Layer();
    l->autorelease();
    return l;
}

}  // namespace engine
