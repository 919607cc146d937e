// Scenes (the root of what is on screen) and layers (full-screen groups inside them).
#pragma once

#include "engine/Node.h"

namespace engine {

// A scene covers the design screen; its origin is the screen's lower-left corner.
class Scene : public Node {
public:
    static Scene* create();

protected:
    Scene();
};

// A full-screen group of nodes with its origin at the lower-left corner.
class Layer : public Node {
public:
    static Layer* create();

protected:
    Layer();
};

}  // namespace engine
