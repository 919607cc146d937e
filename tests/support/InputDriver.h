// Test helpers: a running scene, and touches and keys queued to the Director one frame each.
#pragma once

#include <string>

#include "engine/Director.h"
#include "engine/InputEvent.h"
#include "engine/Scene.h"

namespace controls_test {

using engine::Director;
using engine::InputEvent;
using engine::Vec2;

// Feeds touches, keys and text to the Director one event at a time. The other input helpers build
// an event and pass it to send, which queues it and steps one frame, so time moves on with each
// event; tap and key take two frames, down and up. A scene should be running first, from
// freshScene or a fixture.
inline void send(InputEvent e) {
    Director::getInstance()->queueInput(std::move(e));
    Director::getInstance()->stepFrame();
}

// Each event carries one touch. To follow a finger, its moves and its end must repeat the id it
// began with.
inline void touch(InputEvent::Type type, Vec2 at, int id = 0) {
    InputEvent e;
    e.type = type;
    e.touches.push_back({id, at});
    send(std::move(e));
}
inline void touchDown(Vec2 at, int id = 0) { touch(InputEvent::Type::TouchesBegan, at, id); }
inline void touchMove(Vec2 at, int id = 0) { touch(InputEvent::Type::TouchesMoved, at, id); }
inline void touchUp(Vec2 at, int id = 0) { touch(InputEvent::Type::TouchesEnded, at, id); }
inline void touchCancel(Vec2 at, int id = 0) { touch(InputEvent::Type::TouchesCancelled, at, id); }
inline void tap(Vec2 at) {
    touchDown(at);
    touchUp(at);
}

inline void key(engine::KeyCode code) {
    InputEvent down;
    down.type = InputEvent::Type::KeyPressed;
    down.key = code;
    send(down);
    // Copied from the press, so both carry the same key code.
    InputEvent up = down;
    up.type = InputEvent::Type::KeyReleased;
    send(up);
}

// The whole string travels in one event and one frame; call it once per character to imitate
// separate keystrokes.
inline void type(const std::string& text) {
    InputEvent e;
    e.type = InputEvent::Type::TextEntered;
    e.text = text;
    send(std::move(e));
}

// Starts every test on a clean Director with an empty running scene.
inline engine::Scene* freshScene() {
    Director::getInstance()->reset();
    engine::Scene* scene = engine::Scene::create();
    Director::getInstance()->runWithScene(scene);
    return scene;
}

}  // namespace controls_test
