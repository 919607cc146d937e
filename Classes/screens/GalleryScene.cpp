// GalleryScene: each box shown over a plain background, and every button kind side by side.
#include "screens/GalleryScene.h"

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include "shell/LocalizedString.h"
#include "engine/Director.h"
#include "engine/EditBox.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "shell/hGame.h"
#include "widgets/hMsgbox.h"
#include "shell/hUtil.h"

using namespace engine;

namespace {

// Builds a scene for one named page: a message box, the table of buttons or a widget page, over a
// plain background. `createScene` accepts only names listed by `Pages`, then `init` picks the
// branch: "buttons" first, then the names in `boxes`, and whatever is left goes to
// `addWidgetPage`. A new box therefore needs its name both in `boxes` and in the list inside
// `Pages`.
hMsgbox* nicknameBox() {
    hMsgbox* box = hMsgbox::createNickInput(LocalizedString::Create("REGNICK"));
    auto* input = box->panel()->getChildByTag<EditBox>(hMsgbox::kInput);
    auto* shown = box->panel()->getChildByTag<Label>(hMsgbox::kNickText);
    input->setText("Kelo");
    shown->setString("Kelo");
    input->openKeyboard();  // as a player sees it while typing, caret and all
    return box;
}

const std::map<std::string, std::function<hMsgbox*()>>& boxes() {
    // The table lives for the whole run but holds functions, so a box is made only when its page
    // opens, and anew each time. "done" starts as the same box as "loading"; `init` completes it
    // afterwards.
    static const std::map<std::string, std::function<hMsgbox*()>> pages = {
        {"ok", [] { return hMsgbox::createOK(LocalizedString::Create("NICKSUCCESS")); }},
        {"savefail", [] { return hMsgbox::createOK(LocalizedString::Create("SAVEFAIL")); }},
        {"cancel", [] { return hMsgbox::createCancel(LocalizedString::Create("APPEXIT")); }},
        {"loading", [] { return hMsgbox::createLoading(LocalizedString::Create("PLEASEWAIT")); }},
        {"done", [] { return hMsgbox::createLoading(LocalizedString::Create("PLEASEWAIT")); }},
        {"toast", [] { return hMsgbox::createToast(LocalizedString::Create("ITEMTIME")); }},
        {"nickname", nicknameBox},
        {"levelup", [] { return hMsgbox::createLvup(10); }},
        {"menu", [] { return hMsgbox::createMenu(); }},
    };
    return pages;
}

// A caption in the three languages of the game, picked by the page's language.
struct Caption {
    const char* en;
    const char* ko;
    const char* ja;
    const char* text() const {
        // Read at each call, because the captions sit in a table built once while the language
        // setting may change: 1 picks Korean, 2 Japanese, any other value English.
        const int language = hGame::get()->language;
        return language == 1 ? ko : language == 2 ? ja : en;
    }
};

// `make` creates a new button per call, so the static table never holds on to nodes of an earlier
// scene.
struct Sample {
    Caption caption;
    std::function<ControlButton*()> make;
};

// One button of each recipe, with the sheet rectangles the screens use for them, a row per line.
const std::vector<std::vector<Sample>>& samples() {
    static const std::vector<std::vector<Sample>> rows = {
        {
            {{"default", "기본", "基本"}, [] { return hUtil::CreateDefaultButton(Rect(0, 1560, 216, 76)); }},
            {{"item", "아이템", "アイテム"}, [] { return hUtil::CreateItemButton(Rect(506, 1691, 130, 130)); }},
            {{"d-pad", "방향 패드", "十字パッド"}, [] { return hUtil::CreateDPadButton(Rect(1560, 184, 150, 150)); }},
            {{"stick button", "스틱 버튼", "スティックボタン"},
             [] { return hUtil::CreatePadButton(Rect(1263, 468, 177, 177), Rect(1810, 0, 177, 177)); }},
            {{"two-state", "두 가지 상태", "二つの状態"},
             [] {
                 return hUtil::CreateHighButton(Rect(1325, 1168, 309, 101), "btn_text_touch1g",
                                                Rect(362, 1361, 309, 101), "btn_text_touch1y");
             }},
        },
        {
            {{"main", "메인", "メイン"}, [] { return hUtil::CreateMainButton(Rect(1288, 1271, 297, 87), "btn_text_custom"); }},
            {{"main, disabled", "메인, 꺼짐", "メイン、無効"},
             [] {
                 ControlButton* b = hUtil::CreateMainButton(Rect(1325, 1065, 309, 101), "btn_text_opexit");
                 // Disabled so that the page also shows the button's disabled look.
                 b->setEnabled(false);
                 return b;
             }},
            {{"main 2", "메인 2", "メイン 2"}, [] { return hUtil::CreateMainButton2(Rect(0, 1638, 200, 85), "btn_text_upgrade"); }},
        },
        {
            {{"card 1", "카드 1", "カード 1"}, [] { return hUtil::CreateCardButton(1); }},
            {{"card 7", "카드 7", "カード 7"}, [] { return hUtil::CreateCardButton(7); }},
            {{"card 12, locked", "카드 12, 잠김", "カード 12、ロック中"},
             [] {
                 ControlButton* b = hUtil::CreateCardButton(12);
                 b->setEnabled(false);
                 return b;
             }},
        },
    };
    return rows;
}

// Each row centred across the screen with a clear gap between its buttons, each button's caption
// under it; rows from the top down, each as tall as its tallest button and its caption.
void addButtons(Node* parent) {
    constexpr float kGap = 60, kCaptionGap = 28, kRowGap = 40;
    // The y axis points up, so rows move down by subtracting from `top`, starting 50 below the
    // parent's upper edge.
    float top = parent->getContentSize().height - 50;
    for (const std::vector<Sample>& row : samples()) {
        std::vector<ControlButton*> buttons;
        // Starts one gap below zero because the loop adds a gap for every button, one more than
        // lies between them. Three buttons 200 wide give -60 + 3 * 260 = 720, which is 600 plus
        // two gaps.
        float width = -kGap, height = 0;
        for (const Sample& s : row) {
            // The whole row is made and measured before anything is placed, since centring needs
            // the full width and the captions need the tallest height.
            buttons.push_back(s.make());
            const Size size = buttons.back()->getBoundingBox().size;
            width += size.width + kGap;
            height = std::max(height, size.height);
        }
        // A row 720 wide in a parent 1920 wide starts at 600.
        float left = (parent->getContentSize().width - width) / 2;
        // Buttons of different heights share this centre line.
        const float centre = top - height / 2;
        for (size_t i = 0; i < row.size(); ++i) {
            const Size size = buttons[i]->getBoundingBox().size;
            buttons[i]->setPosition(left + size.width / 2, centre);
            parent->addChild(buttons[i]);
            Label* caption = hUtil::CreateLabelKor(row[i].caption.text(), 22, 1);
            // Measured from the row's height, not the button's own, so the captions of a row line
            // up under its tallest button.
            caption->setPosition(left + size.width / 2, top - height - kCaptionGap);
            parent->addChild(caption);
            // Moves past this button and one gap, in the same steps that made up `width`.
            left += size.width + kGap;
        }
        // A row 150 high moves `top` down by 150 + 56 + 40 = 246: the caption sits 28 below the
        // buttons, with another 28 and the row gap beneath it.
        top -= height + 2 * kCaptionGap + kRowGap;
    }
}

}  // namespace

const std::vector<std::string>& GalleryScene::Pages() {
    // The lambda runs once, on the first call; later calls return the same list.
    static const std::vector<std::string> pages = [] {
        std::vector<std::string> all = {"ok",    "savefail", "cancel", "loading", "done",
                                        "toast", "nickname", "levelup", "menu",   "buttons"};
        // The widget pages follow the gallery's own names, so a name in neither `boxes` nor the
        // "buttons" branch is expected to be one of these.
        all.insert(all.end(), WidgetPages().begin(), WidgetPages().end());
        return all;
    }();
    return pages;
}

Scene* GalleryScene::createScene(const std::string& page) {
    const auto& pages = Pages();
    // An unknown name gives null before anything is created, so callers must check the result.
    if (std::find(pages.begin(), pages.end(), page) == pages.end()) return nullptr;
    auto* layer = new GalleryScene();
    // The pool takes over the reference from `new`; the scene's `addChild` then keeps the layer
    // alive.
    layer->autorelease();
    layer->init(page);
    Scene* scene = Scene::create();
    scene->addChild(layer);
    return scene;
}

bool GalleryScene::init(const std::string& page) {
    // Order -1 keeps the background behind children added at the default order.
    addChild(LayerColor::create(Color4B{70, 110, 150, 255}), -1);
    // Tested before `boxes`, which has no "buttons" entry; otherwise the name would fall through
    // to `addWidgetPage`.
    if (page == "buttons") {
        addButtons(this);
        return true;
    }
    if (!boxes().count(page)) {
        addWidgetPage(page);
        return true;
    }
    hMsgbox* box = boxes().at(page)();
    // The same constant serves as drawing order and as tag.
    addChild(box, hMsgbox::kTagMessage, hMsgbox::kTagMessage);
    box->Show();
    // Completes the loading box only after it has been added and shown, so the page displays its
    // finished state.
    if (page == "done") box->Complete(LocalizedString::Create("NICKSUCCESS"));
    return true;
}
