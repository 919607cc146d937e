// Recipes of the shared UI elements.
#include "shell/hUtil.h"

#include <algorithm>
#include <cstdio>

#include "shell/LocalizedString.h"
#include "shell/hGame.h"

using engine::ControlButton;
using engine::ControlState;
using engine::Rect;
using engine::Scale9Sprite;
using engine::Sprite;
using engine::Vec2;

namespace {

// A text image of `base` in the player's language, centred on `background` and moved by `shift`.
void putTextImage(engine::Node* background, const char* base, Vec2 shift) {
    Sprite* text = Sprite::create(hGame::get()->LocalString(base));
    const engine::Size s = background->getContentSize();
    // The position is in the background's own coordinates, so half its size is the centre: on a
    // 200 x 80 background a shift of (-5, 3) gives (95, 43).
    text->setPosition(s.width / 2 + shift.x, s.height / 2 + shift.y);
    background->addChild(text);
}

// Sets the preferred size to that of the cut, so the button starts out at the picture's own size;
// a caller may set another size afterwards, as hInfo does for its item buttons.
ControlButton* buttonOn(Scale9Sprite* normal, Rect r) {
    ControlButton* button = ControlButton::create(normal);
    button->setPreferredSize(r.size);
    return button;
}

}  // namespace

Sprite* hUtil::CreateSprite(Rect r) { return Sprite::create(kMainSheet, r); }
Sprite* hUtil::CreateSpriteGame(Rect r) { return Sprite::create(kGameSheet, r); }
Scale9Sprite* hUtil::CreateSprite9(Rect r) { return Scale9Sprite::create(kMainSheet, r); }
Scale9Sprite* hUtil::CreateSprite9(Rect r, Rect insets) { return Scale9Sprite::create(kMainSheet, r, insets); }

ControlButton* hUtil::CreateDefaultButton(Rect r) { return buttonOn(CreateSprite9(r), r); }

ControlButton* hUtil::CreateItemButton(Rect r) {
    ControlButton* button = buttonOn(CreateSprite9(r), r);
    button->setScale(0.95f);
    return button;
}

// The pressed look needs a sprite of its own, since tinting the idle one would grey the button at
// rest too. With the zoom off, this tint is the only sign of a press.
ControlButton* hUtil::CreateDPadButton(Rect r) {
    ControlButton* button = buttonOn(CreateSprite9(r), r);
    Scale9Sprite* pressed = CreateSprite9(r);
    pressed->setColor(engine::Color3B{166, 166, 166});
    button->setBackgroundForState(pressed, ControlState::Highlighted);
    button->setZoomOnTouchDown(false);
    return button;
}

// The size comes from `normal` alone, so both cuts should measure the same.
ControlButton* hUtil::CreatePadButton(Rect normal, Rect pressed) {
    ControlButton* button = buttonOn(CreateSprite9(normal), normal);
    button->setBackgroundForState(CreateSprite9(pressed), ControlState::Highlighted);
    button->setZoomOnTouchDown(false);
    return button;
}

// Each text image is a child of its state's background, so picture and text change together on a
// press. Each is centred by its own background's size, which holds even when the two cuts differ.
ControlButton* hUtil::CreateHighButton(Rect normal, const char* text, Rect pressed, const char* pressedText) {
    Scale9Sprite* up = CreateSprite9(normal);
    putTextImage(up, text, Vec2(0, 0));
    Scale9Sprite* down = CreateSprite9(pressed);
    putTextImage(down, pressedText, Vec2(0, 0));
    ControlButton* button = buttonOn(up, normal);
    button->setBackgroundForState(down, ControlState::Highlighted);
    button->setZoomOnTouchDown(false);
    return button;
}

// The text image is made twice because a node can have only one parent and each state has its own
// background. A null `text` gives a plain button with no text image.
ControlButton* hUtil::MainButton(Rect r, const char* text, Vec2 textShift) {
    Scale9Sprite* normal = CreateSprite9(r);
    Scale9Sprite* disabled = CreateSprite9(r);
    // The faded look: the background at opacity 100, which its text image takes on too.
    disabled->setOpacity(100);
    if (text) {
        putTextImage(normal, text, textShift);
        putTextImage(disabled, text, textShift);
    }
    ControlButton* button = buttonOn(normal, r);
    button->setBackgroundForState(disabled, ControlState::Disabled);
    return button;
}

ControlButton* hUtil::CreateMainButton(Rect r, const char* text) { return MainButton(r, text, Vec2(-5, 3)); }
ControlButton* hUtil::CreateMainButton2(Rect r, const char* text) { return MainButton(r, text, Vec2(0, 0)); }

// Stages share backgrounds in groups of three. Nothing is rejected: 0 or less falls into the first
// group and 13 or more into the last. All the cuts are 180 x 229, which the fixed positions and
// size in CreateCardButton rely on.
Rect hUtil::CardBackground(int n) {
    if (n <= 3) return Rect(452, 1240, 180, 229);
    if (n <= 6) return Rect(266, 1810, 180, 229);
    if (n <= 9) return Rect(448, 1810, 180, 229);
    return Rect(634, 1201, 180, 229);
}

ControlButton* hUtil::CreateCardButton(int n) {
    const Rect card = CardBackground(n);
    Scale9Sprite* background = Scale9Sprite::create(kGameSheet, card);
    char name[64];
    std::snprintf(name, sizeof(name), "classname%d", n);
    Sprite* title = Sprite::create(hGame::get()->LocalString(name));
    // 90 is half the card width of 180, so the title and the icon above it are centred across the
    // card.
    title->setPosition(90, 35);
    background->addChild(title, 1, 1);
    // The buffer can be reused because LocalString has already returned its own string. The icon
    // has no language variants, so its name is built directly.
    std::snprintf(name, sizeof(name), "classicon%d.png", n);
    Sprite* icon = Sprite::create(name);
    icon->setPosition(90, 125);
    background->addChild(icon, 2, 2);
    ControlButton* button = ControlButton::create(background);
    button->setPreferredSize(engine::Size(180, 229));
    // The title and icon are children of the normal background, so a disabled card shows this one
    // picture without them, whatever the stage.
    button->setBackgroundForState(Scale9Sprite::create(kGameSheet, Rect(630, 1810, 180, 229)), ControlState::Disabled);
    return button;
}

// Stages count from 0 and the keys from 1: stage 0 reads "CLASSNAME1" and stage 11 "CLASSNAME12".
// Each call reads the string table again, so keep the result instead of asking every frame.
std::string hUtil::Ai2name(int stage) {
    char key[32];
    std::snprintf(key, sizeof(key), "CLASSNAME%d", stage + 1);
    return LocalizedString::Create(key);
}

// Returns the first class whose upper limit the rating does not exceed; limits are inclusive. 1000
// gives 0, and 1234 fails 1000, 1100 and 1200 but passes 1300, giving 3.
int hUtil::Rate2int(float rate) {
    // Written as "not above" so that a value that is not a number falls through to the top class.
    for (int cls = 0; cls <= 11; ++cls)
        if (rate <= 1000.0f + 100.0f * float(cls)) return cls;
    return 12;
}

// hInfo::Refresh uses the answer to choose a name's font. A space counts as a failure, so "Player
// One" gives false. `text` must not be null, and bytes after the 255th are not looked at.
bool hUtil::CheckEng(const char* text) {
    for (int i = 0; i < 255 && text[i]; ++i) {
        // As unsigned values the bytes of a non-ASCII UTF-8 character are 128 or more and fail the
        // upper limit, whether plain char is signed or not.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 33 || c > 126) return false;
    }
    return true;
}

engine::Label* hUtil::CreateLabel(const char* font, const std::string& text, float size, int outline) {
    // A negative outline is raised to 0 here and skipped below, so it means no outline.
    engine::Label* label = engine::Label::createWithTTF(engine::TTFConfig(font, size, std::max(outline, 0)), text,
                                                        engine::TextHAlignment::Center);
    label->setTextColor(engine::Color4B{255, 255, 255, 255});
    if (outline > 0) label->enableOutline(engine::Color4B{0, 0, 0, 255}, outline);
    return label;
}

engine::Label* hUtil::CreateLabelKor(const std::string& text, float size, int outline) {
    return CreateLabel(kKoreanFont, text, size, outline);
}

engine::Label* hUtil::CreateLabelEng(const std::string& text, float size, int outline) {
    return CreateLabel(kLatinFont, text, size, outline);
}
