// hJoyset: the panel's build, the chosen type shown and stored, the editor opened, pop-in and pop-out.
#include "widgets/hJoyset.h"

#include <string>

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "screens/PadScene.h"
#include "shell/hGame.h"
#include "shell/hUtil.h"

using namespace engine;

namespace {

// The type buttons' pictures: the words of each type on a grey (normal) and a yellow (chosen) plate.
const char* const kTypeImages[hJoyset::kTypes] = {"btn_text_touch1", "btn_text_touch2", "btn_text_joypad1",
                                                   "btn_text_joypad2"};
// Centre heights, in the same order as the pictures above. Neighbours are 105 apart and the plates
// 101 high, so a gap of 4 keeps the buttons from overlapping.
constexpr float kTypeY[hJoyset::kTypes] = {405, 300, 195, 90};

// Only the d-pad and the stick have a layout to edit.
bool editable(int type) { return type == 3 || type == 4; }

}  // namespace

hJoyset* hJoyset::create() {
    auto* panel = new hJoyset();
    panel->autorelease();
    panel->init();
    return panel;
}

// The children have to exist before the Refresh at the end, which looks them up by tag and uses
// them without a null check.
bool hJoyset::init() {
    setContentSize(Size(kWidth, kHeight));
    setAnchorPoint(Vec2(0.5f, 0.5f));  // it pops about its centre
    hGame* game = hGame::get();

    Sprite* background = hUtil::CreateSpriteGame(Rect(0, 0, 986, 558));
    background->setPosition(kWidth / 2, kHeight / 2);
    addChild(background, kBackground, kBackground);

    Sprite* title = Sprite::create(game->LocalString("joy_title"));
    title->setAnchorPoint(Vec2(0, 0.5f));
    title->setScale(0.95f);
    title->setPosition(20, 515);
    addChild(title, kTitle, kTitle);

    // Index i builds type i + 1, so the tags run from 5 for type 1 to 8 for type 4;
    // touchUpInsideAction and typeButton() rely on this mapping.
    for (int i = 0; i < kTypes; ++i) {
        const std::string grey = std::string(kTypeImages[i]) + "g", yellow = std::string(kTypeImages[i]) + "y";
        ControlButton* button = hUtil::CreateHighButton(Rect(1325, 1168, 309, 101), grey.c_str(),
                                                        Rect(362, 1361, 309, 101), yellow.c_str());
        button->setPosition(215, kTypeY[i]);
        button->addTargetWithActionForControlEvents(this, &hJoyset::touchUpInsideAction, ControlEvent::TouchUpInside);
        addChild(button, kFirstType + i, kFirstType + i);
    }

    Sprite* preview = Sprite::create("pad_bgr1.png");
    preview->setPosition(670, 296);
    addChild(preview, kPreview, kPreview);

    ControlButton* custom = hUtil::CreateMainButton(Rect(1288, 1271, 297, 87), "btn_text_custom");
    custom->setPosition(760, 100);
    custom->addTargetWithActionForControlEvents(this, &hJoyset::touchUpInsideAction, ControlEvent::TouchUpInside);
    addChild(custom, kCustom, kCustom);

    // No handler is attached here; whoever owns the panel gets the button through closeButton()
    // and calls Hide itself.
    ControlButton* close = hUtil::CreateDefaultButton(Rect(1438, 148, 120, 120));
    close->setPosition(kWidth - 45, kHeight - 43);
    addChild(close, kClose, kClose);

    setVisible(false);
    // This must come before Refresh, which stores whatever joyChoice holds: with the default of 1
    // still in place, building the panel would overwrite the player's setting.
    joyChoice = game->padType;
    Refresh();
    return true;
}

void hJoyset::Refresh() {
    getChildByTag<Sprite>(kPreview)->setTexture("pad_bgr" + std::to_string(joyChoice) + ".png");
    getChildByTag(kCustom)->setVisible(editable(joyChoice));
    hGame::get()->padType = joyChoice;
    hGame::StoreInt("JOYPADTYPE", joyChoice);
    // Going over all four buttons also clears the highlight of the type chosen before, so exactly
    // one stays lit.
    for (int type = 1; type <= kTypes; ++type) typeButton(type)->setHighlighted(type == joyChoice);
}

// One handler serves all five buttons and tells them apart by the sender's tag.
void hJoyset::touchUpInsideAction(Ref* sender, ControlEvent) {
    const int tag = static_cast<Node*>(sender)->getTag();
    if (tag == kCustom) {
        hGame::get()->playSound("sfx_drop.mp3");
        Director::getInstance()->replaceScene(PadScene::createScene(), 1.5f, Color3B::BLACK);
        return;
    }
    if (tag < kFirstType || tag >= kFirstType + kTypes) return;
    if (tag == kFirstType + joyChoice - 1) {
        // The release took the chosen button's highlight away; it stays chosen.
        typeButton(joyChoice)->setHighlighted(true);
        return;
    }
    // The checks above leave only tags 5 to 8 here, so the result is 1 to 4: tag 7 gives 7 - 5 + 1
    // = 3.
    joyChoice = tag - kFirstType + 1;
    hGame::get()->playSound("sfx_bubble.mp3");
    Refresh();
}

void hJoyset::Show() {
    // During the closing joyShown is still true, so a panel on its way out cannot be reopened
    // until HideDone has run.
    if (joyShown || getNumberOfRunningActions() > 0) return;
    joyShown = true;
    setScale(0);
    setVisible(true);
    runAction(Sequence::create(ScaleTo::create(0.01f, 0), ScaleTo::create(0.1f, 1.1f), ScaleTo::create(0.1f, 0.9f),
                               ScaleTo::create(0.1f, 1.0f)));
    hGame::get()->playSound("sfx_drop.mp3");
}

// A false result means that nothing was started, for example while the opening still runs, so a
// caller should not go on as if the panel were closing.
bool hJoyset::Hide() {
    if (!joyShown || getNumberOfRunningActions() > 0) return false;
    // HideDone comes last in the sequence so that the panel stays visible until it has shrunk to
    // nothing.
    runAction(Sequence::create(ScaleTo::create(0.1f, 1.1f), ScaleTo::create(0.1f, 0.9f), ScaleTo::create(0.1f, 0),
                               CallFunc::create([this] { HideDone(); })));
    hGame::get()->playSound("sfx_drop.mp3");
    return true;
}

void hJoyset::HideDone() {
    joyShown = false;
    setVisible(false);
}
