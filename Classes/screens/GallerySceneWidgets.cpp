// GalleryScene: the widget pages, each widget filled with sample values the way its screen would fill it.
#include "screens/GalleryScene.h"

#include "engine/ControlButton.h"
#include "engine/Director.h"
#include "shell/hGame.h"
#include "widgets/hBgr.h"
#include "widgets/hInfo.h"
#include "widgets/hMsgbox.h"
#include "widgets/hName.h"
#include "widgets/hResult.h"
#include "widgets/hSingle.h"
#include "widgets/hTop.h"

using namespace engine;

namespace {

// Fills one result panel with fixed sample values. The fields are set before Refresh and Show, so
// the panel is brought up to date and shown with the whole set in place.
void resultPage(Node* page) {
    Layer* layer = Layer::create();
    page->addChild(layer, 9503, 9503);
    hResult* panel = hResult::create();
    layer->addChild(panel, 2701, 2701);
    panel->outcome = 1;
    panel->prevLevel = 12;
    panel->shownRate = 1512.5f;
    panel->rateChange = 14.5f;
    panel->maxChain = 6;
    panel->baseCoins = 120, panel->chainCoins = 180, panel->finalCoins = 201;
    panel->baseExp = 60, panel->chainExp = 90, panel->finalExp = 111;
    panel->Refresh();
    panel->Show();
}

// One player's sample data. The braced lists in addWidgetPage fill it by position, so the member
// order must stay name, streak, opponent.
struct Side {
    const char* name;
    int streak;
    bool opponent;
};

// Shows three panels in a row and two name plates above them. The array bound fixes the list at
// three entries; a shorter list still compiles and leaves the remaining names null.
void panelsPage(Node* page, const Side (&sides)[3]) {
    for (int i = 0; i < 3; ++i) {
        hInfo* panel = hInfo::create();
        panel->CreateInfo(sides[i].opponent);
        panel->playerName = sides[i].name;
        // Each value grows with i so that the panels differ: for i = 0, 1, 2 the rate is 1150,
        // 1570, 1990, the level 4, 13, 22 and the x position 223, 640, 1057.
        panel->rate = 1150.0f + 420.0f * float(i);
        panel->level = 4 + 9 * i;
        panel->record1 = 12 + i, panel->record2 = 7, panel->record3 = 3 * i, panel->record4 = 2;
        panel->winStreak = sides[i].streak;
        panel->cloudPicked = true;
        panel->magnetPicked = i != 1;
        panel->setPosition(223 + 417.0f * float(i), 310);
        // The second and third panels share the opponent tag, so a lookup by tag cannot tell them
        // apart; the loop works through the pointer instead.
        page->addChild(panel, i == 0 ? hInfo::kTagPlayer : hInfo::kTagOpponent);
        panel->Refresh();
        panel->ItemRefresh();
        panel->ItemEnable(i != 2);
        if (i == 2) panel->Ready();
        panel->Show();
    }
    // Only the first two sides get a plate; the third exists for its panel alone.
    for (int i = 0; i < 2; ++i) {
        hName* plate = hName::create();
        const int tag = i == 0 ? hName::kTagPlayer : hName::kTagOpponent;
        plate->setPosition(330 + 620.0f * float(i) - hName::kWidth / 2, 700);
        page->addChild(plate, tag, tag);
        plate->setPlayerName(sides[i].name);
    }
}

// Both HUD pages show the menu. With `over` set, the pause button and the menu's resume button are
// disabled.
void hudPage(Node* page, bool over) {
    hSingle* hud = hSingle::create();
    hud->setPosition(850, 10);
    page->addChild(hud, hSingle::kTagHud, hSingle::kTagHud);
    hud->elapsed = 3725;
    hud->maxChain = 7, hud->chainSteps = 42, hud->attackTotal = 128;
    hud->lastChainTime = 3600, hud->lastChain = 5, hud->lastAttack = 36;
    hud->Refresh();
    ControlButton* pause = hSingle::CreatePauseButton();
    pause->setEnabled(!over);
    page->addChild(pause, hSingle::kTagPause, hSingle::kTagPause);
    hMsgbox* menu = hSingle::CreateMenu();
    page->addChild(menu, hMsgbox::kTagMenu, hMsgbox::kZMenu);
    if (over) menu->panel()->getChildByTag<ControlButton>(hSingle::kTagResume)->setEnabled(false);
    menu->Show();
}

// The sample profile goes into the shared hGame object, not into the widget, and it stays there
// after the page is gone.
void topPage(Node* page, bool match) {
    hGame* game = hGame::get();
    game->nickname = "Kelo";
    game->rate = 1650, game->level = 3, game->exp = 100, game->coins = 12500;
    game->record1 = 48, game->record2 = 31, game->record3 = 5, game->record4 = 2;
    game->winStreak = 4, game->record5 = 11;
    hTop* top = hTop::create();
    top->setPosition(0, Director::getInstance()->getWinSize().height - hTop::kHeight);
    page->addChild(top, match ? hTop::kTagMatch : hTop::kTagLobby);
    top->Refresh();
    if (match) top->Change3();
    // Calls the bar's own press handler with its two buttons as senders, which opens the profile
    // and the options without a touch.
    top->touchUpInsideAction(top->profile()->getChildByTag(hTop::kProfileButton), ControlEvent::TouchUpInside);
    top->touchUpInsideAction(top->getChildByTag(hTop::kOptionsButton), ControlEvent::TouchUpInside);
}

}  // namespace

// The list is built on the first call and lives until the program ends, so the reference stays
// valid. A name added here also needs a branch in addWidgetPage.
const std::vector<std::string>& GalleryScene::WidgetPages() {
    static const std::vector<std::string> pages = {"result", "panels", "panels-korean", "hud", "hud-over",
                                                   "top",    "top-match", "sky"};
    return pages;
}

// Matches the name exactly; a name without a branch adds nothing to the layer.
void GalleryScene::addWidgetPage(const std::string& page) {
    if (page == "result") resultPage(this);
    else if (page == "panels") panelsPage(this, {{"Kelo", 0, false}, {"Valkyrie2026", 9, true}, {"Zed", 10, true}});
    else if (page == "panels-korean")
        panelsPage(this, {{"케로케로", 0, false}, {"구름 위 고수", 9, true}, {"파랑새", 10, true}});
    else if (page == "hud" || page == "hud-over") hudPage(this, page == "hud-over");
    else if (page == "top" || page == "top-match") topPage(this, page == "top-match");
    else if (page == "sky") addChild(hBgr::create(), 2, 2);
}
