// hName: the plate picture and its two name labels.
#include "widgets/hName.h"

#include "engine/Label.h"
#include "engine/Sprite.h"
#include "shell/hUtil.h"
#include "widgets/NameFit.h"

using namespace engine;

namespace {

// Both pictures are 264 x 56, the size of the node, so switching between them moves nothing.
const Rect kPlayerPlate(846, 1757, 264, 56), kOpponentPlate(0, 1767, 264, 56);
// Room for a name between the badge at the plate's left and the same margin at its right.
constexpr float kNameRoom = 176;

}  // namespace

hName* hName::create() {
    auto* plate = new hName();
    plate->autorelease();
    plate->init();
    return plate;
}

// Both labels sit on the same centre, and setPlayerName shows one of them at a time. The player's
// plate is only a starting picture.
bool hName::init() {
    setContentSize(Size(kWidth, kHeight));
    const Vec2 centre(kWidth / 2, kHeight / 2);
    Sprite* plate = hUtil::CreateSpriteGame(kPlayerPlate);
    plate->setPosition(centre);
    addChild(plate, kPlate, kPlate);
    Label* korean = Label::createWithTTF("", hUtil::kKoreanFont, 30, Size(), TextHAlignment::Center);
    korean->enableShadow(Color4B{0, 0, 0, 255}, Size(2, -2));
    korean->setPosition(centre);
    addChild(korean, kKoreanName, kKoreanName);
    Label* latin = hUtil::CreateLabelEng("", 32, 1);
    latin->setPosition(centre);
    addChild(latin, kLatinName, kLatinName);
    return true;
}

// The tag must be set before this call, because the plate is picked here and does not follow a
// later change of tag.
void hName::setPlayerName(const char* name) {
    getChildByTag<Sprite>(kPlate)->setTextureRect(getTag() == kTagPlayer ? kPlayerPlate : kOpponentPlate);
    const bool latin = hUtil::CheckEng(name);
    auto* shown = getChildByTag<Label>(latin ? kLatinName : kKoreanName);
    shown->setString(name);
    shown->setVisible(true);
    // Comes after setString because the fit depends on the new text.
    FitName(shown, kNameRoom);
    getChildByTag(latin ? kKoreanName : kLatinName)->setVisible(false);
}
