// PadScene: the editor's match-screen look, the draggable controls of the current type, the steps,
// reset and the exit that saves.
#include "screens/PadScene.h"

#include <vector>

#include "board/hBoard.h"
#include "board/hBoardSetup.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Sprite.h"
#include "screens/LobbyScene.h"
#include "screens/hMatchInput.h"
#include "shell/hGame.h"
#include "shell/hUtil.h"
#include "widgets/hName.h"

using namespace engine;

namespace {

// One draggable control: its tag, its picture on the main sheet and the two layout fields it edits.
struct Element {
    int tag;
    Rect rect;
    // Pointers to members, not to values: the tables stay constant, and `game->*x` reads or writes
    // the layout as it is at the moment of use.
    float hGame::*x;
    float hGame::*y;
};
// Building, refreshing and resetting all walk these rows, so a further control needs a row with
// its own tag and its own pair of layout fields.
const Element kDPad[] = {
    {PadScene::kPadLeft, Rect(1560, 184, 150, 150), &hGame::padLeftX, &hGame::padLeftY},
    {PadScene::kPadRight, Rect(1879, 179, 150, 150), &hGame::padRightX, &hGame::padRightY},
    {PadScene::kPadUp, Rect(1564, 1360, 150, 150), &hGame::padUpX, &hGame::padUpY},
    {PadScene::kPadDown, Rect(0, 1725, 150, 150), &hGame::padDownX, &hGame::padDownY},
    {PadScene::kPadA, Rect(1056, 1370, 150, 150), &hGame::padAX, &hGame::padAY},
    {PadScene::kPadB, Rect(1636, 1051, 150, 150), &hGame::padBX, &hGame::padBY},
};
// The stick's picture fills its 360 x 360 area; its position is the area's lower-left corner.
const Element kStickLayout[] = {
    {PadScene::kStick, Rect(0, 474, 360, 360), &hGame::stickArrowX, &hGame::stickArrowY},
    {PadScene::kStickA, Rect(1263, 468, 177, 177), &hGame::stickAX, &hGame::stickAY},
    {PadScene::kStickB, Rect(1631, 0, 177, 177), &hGame::stickBX, &hGame::stickBY},
};
constexpr float kStickSide = 360;

// The controls of the current type; none for the gesture types.
std::vector<Element> elements() {
    // 3 is the d-pad and 4 the stick. With an empty list the loops over the controls do nothing,
    // and the editor shows the match look alone.
    switch (hGame::get()->padType) {
    case 3: return {std::begin(kDPad), std::end(kDPad)};
    case 4: return {std::begin(kStickLayout), std::end(kStickLayout)};
    default: return {};
    }
}

// The steps of the current type's layout.
float hGame::*sizeField() { return hGame::get()->padType == 4 ? &hGame::stickSize : &hGame::padSize; }
// As with the size, each type but 4 ends at the d-pad's field, so a caller must check the type
// before it writes through the result.
float hGame::*alphaField() { return hGame::get()->padType == 4 ? &hGame::stickAlpha : &hGame::padAlpha; }

// The next step of 1-9, after 9 the first again.
int nextStep(int step) { return step + 1 > PadScene::kTopStep ? 1 : step + 1; }

// Drags `element`: a touch that begins on it is its own; at the end its place goes into the layout.
// A cancelled touch is not handled, so the layout keeps the old place.
void listenTo(Node* element, float hGame::*x, float hGame::*y) {
    auto* drag = EventListenerTouchOneByOne::create();
    drag->setSwallowTouches(true);
    drag->onTouchBegan = [element](Touch* touch) {
        // The touch is turned into the control's own space, where the scale no longer counts. The
        // stick is therefore tested against 0 to 360 at each size step, edges included.
        const Vec2 at = element->convertToNodeSpace(touch->getLocation());
        const Size size = element->getContentSize();
        return at.x >= 0 && at.y >= 0 && at.x <= size.width && at.y <= size.height;
    };
    // Moves by the finger's step and not to the finger's place, so a control gripped near its edge
    // does not jump.
    drag->onTouchMoved = [element](Touch* touch) { element->setPosition(element->getPosition() + touch->getDelta()); };
    // Writes the place to hGame in memory; SaveJoySetting on exit does the saving. The handlers
    // hold a plain pointer to the control, so they must not run once it is gone.
    drag->onTouchEnded = [element, x, y](Touch*) {
        hGame* game = hGame::get();
        game->*x = element->getPositionX();
        game->*y = element->getPositionY();
    };
    Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(drag, element);
}

}  // namespace

Scene* PadScene::createScene() {
    Scene* scene = Scene::create();
    scene->setName("PadScene");
    // The editor has to be the scene's first child, because running() looks nowhere else.
    scene->addChild(create());
    return scene;
}

PadScene* PadScene::create() {
    auto* layer = new PadScene();
    // The caller gets no reference of its own; the layer lives on once a parent holds it.
    layer->autorelease();
    layer->init();
    return layer;
}

PadScene* PadScene::running() {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene || scene->getChildren().empty()) return nullptr;
    // The cast gives null when the first child is another kind of layer, so this can be asked
    // while a different screen is running.
    return dynamic_cast<PadScene*>(scene->getChildren().front().get());
}

bool PadScene::init() {
    setContentSize(Director::getInstance()->getWinSize());
    buildMatchLook();
    buildElements();
    hGame* game = hGame::get();
    // The steps must be read before Refresh, which writes them back into the layout: with both
    // still at 0 it would overwrite the stored ones. The controls must be built by then too, as
    // Refresh finds them by tag.
    sizeStep = int(game->*sizeField());
    alphaStep = int(game->*alphaField());
    Refresh();
    return true;
}

void PadScene::buildMatchLook() {
    const Size win = Director::getInstance()->getWinSize();
    Sprite* background = Sprite::create("game_bgr.png");
    background->setPosition(win.width / 2, win.height / 2);
    addChild(background, kBackground, kBackground);

    const hBoardSetup boards = hBoardSetup::Add(this);
    boards.Place(win.width);
    boards.player->Create(false, false);
    boards.opponent->Create(true, false);

    for (int tag : {kPlayerPlate, kOpponentPlate}) {
        hName* plate = hName::create();
        // Half the plate's width is taken off the middle of the window, since the position is the
        // plate's left edge.
        plate->setPosition(win.width / 2 - plate->getContentSize().width / 2, tag == kPlayerPlate ? 130 : 60);
        addChild(plate, tag, tag);
        plate->setPlayerName(tag == kPlayerPlate ? hGame::get()->nickname.c_str() : "KELOKELO");
    }

    // Where the match screen's item buttons lie, shown but not pressable.
    Layer* items = Layer::create();
    addChild(items, kItemButtons, kItemButtons);
    const struct {
        int item;
        Rect rect;
        float y;
    } kItems[] = {{hBoard::CloudItem, Rect(506, 1691, 130, 130), 700},
                  {hBoard::BubbleItem, Rect(1056, 1522, 130, 130), 580},
                  {hBoard::MagnetItem, Rect(0, 1877, 130, 130), 460}};
    // Each item appears twice, 55 in from the left edge and 55 in from the right, at the same
    // height. The tag is made from item and edge, so the two copies can be told apart.
    for (const auto& i : kItems)
        for (int edge = 0; edge < 2; ++edge) {
            ControlButton* button = hUtil::CreateItemButton(i.rect);
            button->setEnabled(false);
            button->setPosition(edge == 0 ? 55 : win.width - 55, i.y);
            const int tag = hBoard::ItemButtonTag(i.item, edge);
            items->addChild(button, tag, tag);
        }

    const struct {
        int tag;
        Rect rect;
        const char* text;
        float x;
    } kButtons[] = {{kReset, Rect(724, 1194, 309, 101), "btn_text_opreset", 170},
                    {kSize, Rect(1325, 1168, 309, 101), "btn_text_opsize", 490},
                    {kOpacity, Rect(362, 1361, 309, 101), "btn_text_opalpha", 805},
                    {kExit, Rect(1325, 1065, 309, 101), "btn_text_opexit", 1120}};
    // The four buttons share one handler, which goes by the tag given here.
    for (const auto& b : kButtons) {
        ControlButton* button = hUtil::CreateMainButton(b.rect, b.text);
        button->setPosition(b.x, 740);
        button->addTargetWithActionForControlEvents(this, &PadScene::touchUpInsideAction, ControlEvent::TouchUpInside);
        addChild(button, b.tag, b.tag);
    }
}

// Makes one node for each row but gives it no place, scale or opacity; that is left to Refresh.
// padType must not change while the editor is open, because Refresh looks up the controls of the
// type set at that time and would not find them.
void PadScene::buildElements() {
    for (const Element& e : elements()) {
        Node* element = nullptr;
        if (e.tag == kStick) {
            element = Layer::create();
            // The touch test uses the content size, so the layer is given that of its picture,
            // which is centred in it at 180, 180.
            element->setContentSize(Size(kStickSide, kStickSide));
            Sprite* picture = hUtil::CreateSprite(e.rect);
            picture->setPosition(kStickSide / 2, kStickSide / 2);
            element->addChild(picture, kStickPicture, kStickPicture);
        } else {
            element = hUtil::CreateSprite(e.rect);
        }
        addChild(element, e.tag, e.tag);
        listenTo(element, e.x, e.y);
    }
}

void PadScene::Refresh() {
    hGame* game = hGame::get();
    const float scale = hMatchInput::StepScale(float(sizeStep));
    const uint8_t opacity = hMatchInput::StepOpacity(float(alphaStep));
    for (const Element& e : elements()) {
        Node* element = getChildByTag(e.tag);
        // The place comes from the layout, so a control left astray by a cancelled drag returns to
        // its old place here.
        element->setPosition(game->*e.x, game->*e.y);
        // Scaling the stick's layer scales the picture within it, while the opacity is set on the
        // picture itself.
        element->setScale(scale);
        (e.tag == kStick ? element->getChildByTag(kStickPicture) : element)->setOpacity(opacity);
    }
    // For other types the field functions would name the d-pad's fields, and a press on size or
    // opacity would change a layout that is not being edited.
    if (game->padType == 3 || game->padType == 4) {
        game->*sizeField() = float(sizeStep);
        game->*alphaField() = float(alphaStep);
    }
}

void PadScene::touchUpInsideAction(Ref* sender, ControlEvent) {
    hGame* game = hGame::get();
    switch (static_cast<Node*>(sender)->getTag()) {
    case kReset:
        game->playSound("sfx_drop.mp3");
        // The defaults go into the layout first and Refresh then moves the controls there. With no
        // controls this loop does nothing.
        for (const Element& e : elements()) {
            game->*e.x = hGame::LayoutDefault(e.x);
            game->*e.y = hGame::LayoutDefault(e.y);
        }
        // Set before Refresh, which would otherwise write the old steps back over the reset.
        sizeStep = int(hGame::LayoutDefault(sizeField()));
        alphaStep = int(hGame::LayoutDefault(alphaField()));
        Refresh();
        break;
    case kSize:
        game->playSound("sfx_drop.mp3");
        sizeStep = nextStep(sizeStep);
        Refresh();
        break;
    case kOpacity:
        game->playSound("sfx_drop.mp3");
        alphaStep = nextStep(alphaStep);
        Refresh();
        break;
    case kExit:
        // Nothing has to be gathered first: the drags and Refresh have kept hGame up to date, and
        // this stores it before the lobby takes over.
        game->SaveJoySetting();
        game->playSound("sfx_drop.mp3");
        Director::getInstance()->replaceScene(LobbyScene::createScene(), 1.5f, Color3B::BLACK);
        break;
    default:
        break;
    }
}

void PadScene::onEnter() {
    hGame::get()->stopBgm();
    hGame::get()->playBgm("bgm_game.mp3");
    Layer::onEnter();
}
