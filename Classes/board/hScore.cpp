// Score counter: a character-sheet label counting towards the score in 1000s, 100s, 10s and 1s.
#include "board/hScore.h"

#include <cstdio>

#include "engine/LabelAtlas.h"

using namespace engine;

hScore* hScore::create() {
    hScore* s = new hScore();
    s->autorelease();
    s->setContentSize(Size(340, 131));
    return s;
}

void hScore::CreateScore(bool opponent) {
    LabelAtlas* label = LabelAtlas::create("000000000", opponent ? "game_score_b.png" : "game_score_r.png", 36, 40, '0');
    label->setAnchorPoint(Vec2(0, 0));
    addChild(label, 2, 2);
    schedule(&hScore::Count, 0.05f);
}

// A reset sets shown to -1 rather than 0, so it differs from the target of 0 and the next Count
// steps up by one and redraws the zeros.
void hScore::AddScore(int n) {
    if (n < 0) {
        shown = -1;
        target = 0;
    } else {
        target += n;
    }
}

const std::string& hScore::shownText() const {
    // Static, so the returned reference stays valid when CreateScore has not yet added the label.
    static const std::string none;
    auto* label = static_cast<LabelAtlas*>(getChildByTag(2));
    return label ? label->getString() : none;
}

// One tick can take all four steps: from 0 towards 2345 it shows 1111. The strict comparisons keep
// each step from passing the target, and the last points arrive one by one.
void hScore::Count(float) {
    if (shown == target) return;
    if (shown + 1000 < target) shown += 1000;
    if (shown + 100 < target) shown += 100;
    if (shown + 20 < target) shown += 10;
    if (shown < target) shown += 1;
    char text[16];
    std::snprintf(text, sizeof(text), "%010d", shown);
    if (auto* label = static_cast<LabelAtlas*>(getChildByTag(2))) label->setString(text);
}
