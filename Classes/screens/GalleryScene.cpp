// GalleryScene: each box shown over a plain background, and every button kind side by side.
#include "screens/GalleryScene.h"

#include <algorithm>
#include <functional>
#include <map>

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

hMsgbox* nicknameBox() {
    hMsgbox* box = hMsgbox::createNickInput(LocalizedString::Create("REGNICK"));
    auto* input = box->panel()->getChildByTag<EditBox>(hMsgbox::kInput);
    auto* shown = box->panel()->getChildByTag<Label>(hMsgbox::kNickText);
    input->setText("Kelo");
    shown->setString("Kelo");
    return box;
}

const std::map<std::string, std::function<hMsgbox*()>>& boxes() {
    static const std::map<std::string, std::function<hMsgbox*()>> pages = {
        {"ok", [] { return hMsgbox::createOK(LocalizedString::Create("NICKSUCCESS")); }},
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

// One button of each recipe, with the sheet rectangles the screens use for them.
void addButtons(Node* parent) {
    struct Sample {
        const char* caption;
        std::function<ControlButton*()> make;
    };
    const Sample samples[] = {
        {"default", [] { return hUtil::CreateDefaultButton(Rect(0, 1560, 216, 76)); }},
        {"item", [] { return hUtil::CreateItemButton(Rect(362, 1542, 216, 76)); }},
        {"d-pad", [] { return hUtil::CreateDPadButton(Rect(0, 1560, 216, 76)); }},
        {"pad", [] { return hUtil::CreatePadButton(Rect(0, 1560, 216, 76), Rect(362, 1542, 216, 76)); }},
        {"two-state", [] {
             return hUtil::CreateHighButton(Rect(1325, 1168, 309, 101), "btn_text_touch1g", Rect(362, 1361, 309, 101),
                                            "btn_text_touch1y");
         }},
        {"main", [] { return hUtil::CreateMainButton(Rect(1288, 1271, 297, 87), "btn_text_custom"); }},
        {"main, disabled",
         [] {
             ControlButton* b = hUtil::CreateMainButton(Rect(1325, 1065, 309, 101), "btn_text_opexit");
             b->setEnabled(false);
             return b;
         }},
        {"main 2", [] { return hUtil::CreateMainButton2(Rect(0, 1638, 200, 85), "btn_text_upgrade"); }},
        {"card 1", [] { return hUtil::CreateCardButton(1); }},
        {"card 7", [] { return hUtil::CreateCardButton(7); }},
        {"card 12, locked",
         [] {
             ControlButton* b = hUtil::CreateCardButton(12);
             b->setEnabled(false);
             return b;
         }},
    };
    int i = 0;
    for (const Sample& s : samples) {
        const float x = 130 + float(i % 6) * 205, y = i < 6 ? 560 : 220;
        ControlButton* b = s.make();
        b->setPosition(x, y);
        parent->addChild(b);
        Label* caption = hUtil::CreateLabelKor(s.caption, 22, 1);
        caption->setPosition(x, y - 140);
        parent->addChild(caption);
        ++i;
    }
}

}  // namespace

const std::vector<std::string>& GalleryScene::Pages() {
    static const std::vector<std::string> pages = [] {
        std::vector<std::string> all = {"ok",       "cancel",  "loading", "done",   "toast",
                                        "nickname", "levelup", "menu",    "buttons"};
        all.insert(all.end(), WidgetPages().begin(), WidgetPages().end());
        return all;
    }();
    return pages;
}

Scene* GalleryScene::createScene(const std::string& page) {
    const auto& pages = Pages();
    if (std::find(pages.begin(), pages.end(), page) == pages.end()) return nullptr;
    auto* layer = new GalleryScene();
    layer->autorelease();
    layer->init(page);
    Scene* scene = Scene::create();
    scene->addChild(layer);
    return scene;
}

bool GalleryScene::init(const std::string& page) {
    addChild(LayerColor::create(Color4B{70, 110, 150, 255}), -1);
    if (page == "buttons") {
        addButtons(this);
        return true;
    }
    if (!boxes().count(page)) {
        addWidgetPage(page);
        return true;
    }
    hMsgbox* box = boxes().at(page)();
    addChild(box, hMsgbox::kTagMessage, hMsgbox::kTagMessage);
    box->Show();
    if (page == "done") box->Complete(LocalizedString::Create("NICKSUCCESS"));
    return true;
}
