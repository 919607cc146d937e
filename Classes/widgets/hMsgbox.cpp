// hMsgbox: building each kind of box and its show, hide and removal animations.
#include "widgets/hMsgbox.h"

#include <algorithm>
#include <cstdio>

#include "shell/LocalizedString.h"
#include "engine/ActionFade.h"
#include "engine/ActionRotate.h"
#include "engine/ActionScale.h"
#include "engine/ControlButton.h"
#include "engine/Director.h"
#include "engine/LabelAtlas.h"
#include "engine/LayerColor.h"
#include "shell/hGame.h"
#include "shell/hUtil.h"

using namespace engine;

namespace {

// The frame of every box but the toast, and the toast's own.
const Rect kFrameRect(1438, 270, 75, 80), kFrameInsets(26, 26, 23, 23);
const Rect kToastFrameRect(1458, 1008, 50, 50), kToastFrameInsets(20, 20, 10, 10);
const Rect kOkRect(0, 1560, 216, 76);
const Rect kCancelRect(362, 1542, 216, 76);
const Rect kSpinnerRect(1989, 50, 51, 51);
// Complete swaps this in for the spinner. It is 67 wide against the spinner's 51, which is why the
// note is laid out again there.
const Rect kDoneMarkRect(1621, 581, 67, 63);
const Color3B kMessageColour{137, 105, 105};
constexpr float kMessageSize = 35;
// Room kept between a message and the panel's left and right edges.
constexpr float kMessageMargin = 36;

Size windowSize() { return Director::getInstance()->getWinSize(); }

// The empty Size leaves the label as large as its text, which createToast and createLoading
// measure. With `white` set the label keeps its default colour.
Label* messageLabel(const std::string& text, float size, bool white) {
    Label* label = Label::createWithTTF(text, hUtil::kKoreanFont, size, Size(), TextHAlignment::Left);
    if (!white) label->setTextColor(Color4B{kMessageColour.r, kMessageColour.g, kMessageColour.b, 255});
    return label;
}

}  // namespace

hMsgbox::hMsgbox() = default;

bool hMsgbox::init() {
    setContentSize(windowSize());
    setVisible(false);
    boxShown = false;
    return true;
}

// The common start of every kind of box. It has to run before addFrame, addButton and addMessage,
// since these work on the panel made here. The blocker lies below the panel by z-order, 1 against
// 2.
hMsgbox* hMsgbox::createBox(int style, Size panelSize, bool blocker) {
    auto* box = new hMsgbox();
    box->autorelease();
    box->init();
    box->boxStyle = style;
    const Size win = windowSize();
    if (blocker) {
        ControlButton* cover = hUtil::CreateDefaultButton(Rect(1478, 1028, 10, 10));
        cover->setPreferredSize(win);
        cover->setPosition(win.width / 2, win.height / 2);
        // The cover starts hidden and disabled, so a box that is built but not yet shown does not
        // take the touches meant for the screen; Show switches it on.
        cover->setVisible(false);
        cover->setEnabled(false);
        box->addChild(cover, kBlocker, kBlocker);
    }
    Layer* panel = Layer::create();
    panel->setContentSize(panelSize);
    panel->setAnchorPoint(Vec2(0.5f, 0.5f));  // the show and hide animations scale about the centre
    panel->setPosition(win.width / 2, win.height / 2);
    box->addChild(panel, kPanel, kPanel);
    return box;
}

// The frame takes the panel's size at this moment, so a panel resized later would not match it.
void hMsgbox::addFrame(Rect rect, Rect insets) {
    Node* p = panel();
    Scale9Sprite* frame = hUtil::CreateSprite9(rect, insets);
    frame->setPreferredSize(p->getContentSize());
    frame->setPosition(p->getContentSize().width / 2, p->getContentSize().height / 2);
    p->addChild(frame, kFrame, kFrame);
}

// `at` is the button's centre in the panel's space, and the tag doubles as the z-order. No handler
// is attached, so the user of the box has to find the button by its tag.
Node* hMsgbox::addButton(int tag, Rect rect, Vec2 at) {
    ControlButton* button = hUtil::CreateDefaultButton(rect);
    button->setPosition(at);
    panel()->addChild(button, tag, tag);
    return button;
}

// `at` is in the panel's space. A panel 600 wide leaves 600 - 2 * 36 = 528 for each line.
Node* hMsgbox::addMessage(const std::string& text, Vec2 at) {
    Label* label = messageLabel(text, kMessageSize, false);
    // A line longer than the panel (Japanese ones can be) breaks inside it rather than run over its frame.
    label->setMaxLineWidth(panel()->getContentSize().width - 2 * kMessageMargin);
    label->setPosition(at);
    panel()->addChild(label, kLabel, kLabel);
    return label;
}

hMsgbox* hMsgbox::createOK(const std::string& text) {
    hMsgbox* box = createBox(Pop, Size(600, 300), true);
    box->addFrame(kFrameRect, kFrameInsets);
    box->addMessage(text, Vec2(300, 200));
    // The button is 76 high, so its centre at 30 + 38 = 68 puts its lower edge 30 above the
    // panel's bottom.
    box->addButton(kOk, kOkRect, Vec2(300, 30 + kOkRect.size.height / 2));
    return box;
}

hMsgbox* hMsgbox::createCancel(const std::string& text) {
    hMsgbox* box = createBox(Pop, Size(600, 300), true);
    box->addFrame(kFrameRect, kFrameInsets);
    box->addMessage(text, Vec2(300, 200));
    // OK goes right at x = 420 and cancel left at 180. Both are 216 wide, which leaves 240 - 216 =
    // 24 between them.
    box->addButton(kOk, kOkRect, Vec2(300 + 120, 30 + kOkRect.size.height / 2));
    box->addButton(kCancel, kCancelRect, Vec2(300 - 120, 30 + kCancelRect.size.height / 2));
    return box;
}

hMsgbox* hMsgbox::createLoading(const std::string& text) {
    hMsgbox* box = createBox(Unfold, Size(800, 150), true);
    box->addFrame(kFrameRect, kFrameInsets);
    Sprite* spinner = hUtil::CreateSprite(kSpinnerRect);
    const float sw = spinner->getContentSize().width;
    // The text moves right by half the spinner's width to make room for it, and the spinner is
    // then placed from the text's left edge. With a spinner of 51 and a text of 300, the label's
    // centre is 425.5 and its left edge 275.5, so the spinner's centre is 275.5 - 25.5 - 15 = 235.
    Node* label = box->addMessage(text, Vec2(400 + sw / 2, 75));
    spinner->setPosition(label->getPositionX() - label->getContentSize().width / 2 - sw / 2 - 15, 75);
    spinner->runAction(RepeatForever::create(RotateBy::create(1.5f, 360)));
    // Complete finds the spinner by this tag to turn it into the done mark.
    box->panel()->addChild(spinner, kDecoration, kDecoration);
    return box;
}

hMsgbox* hMsgbox::createToast(const std::string& text) {
    // The label is made before the box because the panel's size comes from it: 25 of room at each
    // side, 10 above and below. It does not go through addMessage, so a long text is not broken
    // into lines.
    Label* label = messageLabel(text, kMessageSize, true);
    const Size ls = label->getContentSize();
    hMsgbox* box = createBox(Toast, Size(ls.width + 50, ls.height + 20), false);
    const Size win = windowSize();
    box->panel()->setPosition(win.width / 2, win.height / 2 + 255);
    box->addFrame(kToastFrameRect, kToastFrameInsets);
    label->setPosition(box->panel()->getContentSize().width / 2, box->panel()->getContentSize().height / 2);
    box->panel()->addChild(label, kLabel, kLabel);
    return box;
}

hMsgbox* hMsgbox::createNickInput(const std::string& text) {
    hMsgbox* box = createBox(Pop, Size(700, 350), true);
    Node* p = box->panel();
    box->addFrame(kFrameRect, kFrameInsets);
    box->addMessage(text, Vec2(350, 290));
    Label* hint = messageLabel(LocalizedString::Create("NICKSIZE"), 30, false);
    hint->setTextColor(Color4B{221, 102, 51, 255});
    hint->setPosition(350, 235);
    p->addChild(hint, kLabel, kLabel);

    // The box's own text is drawn off the panel; its touch area reaches over the field frame, and
    // what the player sees is the mirror label below.
    EditBox* input = EditBox::create(Size(1680, 60), hUtil::CreateSprite9(Rect(2046, 2046, 2, 2)));
    input->setAnchorPoint(Vec2(0, 0.5f));
    // Anchored at its left edge, the input runs from -1000 to 680 in the panel, and so covers the
    // field frame, which spans 100 to 600.
    input->setPosition(-1000, 160);
    input->setFontSize(30);
    input->setFontColor(Color3B{107, 53, 0});
    input->setPlaceholderFontColor(Color3B::WHITE);
    input->setMaxLength(kNicknameLength);
    input->setInputMode(EditBox::InputMode::SingleLine);
    input->setReturnType(EditBox::ReturnType::Send);
    // Through these calls the typed text reaches the mirror label and the caret follows it.
    input->setDelegate(box);
    p->addChild(input, kInput, kInput);

    Scale9Sprite* field = hUtil::CreateSprite9(Rect(1989, 103, 50, 50), Rect(20, 20, 10, 10));
    field->setPreferredSize(Size(500, 60));
    field->setPosition(350, 160);
    p->addChild(field, kFrame, kFrame);

    // Starts empty; editBoxTextChanged copies each change of the input into it.
    Label* shown = Label::createWithTTF("", hUtil::kKoreanFont, 32, Size(), TextHAlignment::Center);
    shown->setTextColor(Color4B{107, 53, 0, 255});
    shown->setPosition(350, 160);
    p->addChild(shown, kNickText, kNickText);

    // Where the next character goes, shown only while the field edits.
    LayerColor* caret = LayerColor::create(Color4B{107, 53, 0, 255}, 3, 36);
    caret->setVisible(false);
    p->addChild(caret, kCaret, kCaret);

    box->addButton(kOk, kOkRect, Vec2(350, 30 + kOkRect.size.height / 2));
    return box;
}

void hMsgbox::placeCaret() {
    Node* caret = panel()->getChildByTag(kCaret);
    auto* shown = panel()->getChildByTag<Label>(kNickText);
    // Only the nickname box has these two children; in other kinds of box the call does nothing.
    if (!caret || !shown) return;
    // The mirror label is centred on x = 350, so a text 100 wide ends at 400 and the caret goes to
    // 403. An empty text has no edge to follow, and the caret then starts from the centre, at 353.
    const float right = shown->getString().empty() ? shown->getPositionX() : shown->getBoundingBox().getMaxX();
    caret->setPosition(right + 3, shown->getPositionY() - caret->getContentSize().height / 2);
}

// Integer division raises the factor at every tenth level, and the tenth level itself pays ten
// times the base: level 9 gives 1 * 1000, level 10 gives 2 * 10000 = 20000, level 11 gives 2 *
// 1000.
int hMsgbox::LevelUpReward(int level) { return (level / 10 + 1) * (level % 10 == 0 ? 10000 : 1000); }

hMsgbox* hMsgbox::createLvup(int level) {
    hMsgbox* box = createBox(Unfold, Size(820, 600), true);
    const Size win = windowSize();
    Node* p = box->panel();
    p->setPosition(win.width / 2, win.height / 2 + 50);
    box->addFrame(kFrameRect, kFrameInsets);
    const Vec2 centre(410, 300);
    // The centre of the badge and its effects, (410, 390); the digits and the row of amounts are
    // placed relative to it too.
    const Vec2 e = centre + Vec2(0, 90);

    Sprite* blue = Sprite::create("effect_blue.png");
    blue->setScale(0.8f);
    blue->setPosition(e);
    blue->runAction(RepeatForever::create(RotateBy::create(3.5f, 360)));
    p->addChild(blue, kDecoration, kDecoration);

    Sprite* twinkle = Sprite::create("effect_twinkle.png");
    twinkle->setScale(0.8f);
    twinkle->setPosition(e);
    twinkle->runAction(RepeatForever::create(
        Sequence::create(FadeTo::create(0.5f, 50), FadeTo::create(0.2f, 255), DelayTime::create(0.5f))));
    p->addChild(twinkle, kDecoration, kDecoration);

    Sprite* badge = hUtil::CreateSprite(Rect(1556, 760, 184, 176));
    badge->setPosition(e);
    p->addChild(badge, kDecoration, kDecoration);

    Sprite* banner = hUtil::CreateSprite(Rect(362, 900, 391, 97));
    banner->setPosition(centre + Vec2(0, 220));
    banner->runAction(
        RepeatForever::create(Sequence::create(ScaleTo::create(0.5f, 1.02f), ScaleTo::create(0.5f, 1.0f))));
    p->addChild(banner, kDecoration, kDecoration);

    Sprite* sub = Sprite::create(hGame::get()->LocalString("lvup_sub_back"));
    sub->setPosition(centre + Vec2(0, -110));
    p->addChild(sub, kDecoration, kDecoration);

    LabelAtlas* digits = LabelAtlas::create(std::to_string(level), "font_lvup.png", 58, 63, '0');
    // Anchoring at the middle keeps levels of one and of more digits centred on the same spot of
    // the badge.
    digits->setAnchorPoint(Vec2(0.5f, 0.5f));
    digits->setPosition(e - Vec2(0, 10));
    if (level <= 9) digits->setScale(1.2f);
    p->addChild(digits, kNumbers, kNumbers);

    char text[32];
    // Three amounts in a row, `dx` being the offset from the badge's centre. For level 12 they
    // read 2000, 24% and 12%, at x = 175, 410 and 645.
    const struct {
        int value;
        const char* format;
        float dx;
    } amounts[] = {{LevelUpReward(level), "%d", -235}, {2 * level, "%d%%", 0}, {level, "%d%%", 235}};
    for (const auto& a : amounts) {
        std::snprintf(text, sizeof(text), a.format, a.value);
        Label* label = hUtil::CreateLabelEng(text, 34, 2);
        label->setPosition(e + Vec2(a.dx, -225));
        p->addChild(label, kNumbers, kNumbers);
    }

    box->addButton(kOk, kOkRect, Vec2(410, 30 + kOkRect.size.height / 2));
    return box;
}

// Holds only the blocker, panel and frame; the caller adds the entries to panel().
hMsgbox* hMsgbox::createMenu() {
    hMsgbox* box = createBox(Unfold, Size(420, 430), true);
    box->addFrame(kFrameRect, kFrameInsets);
    return box;
}

void hMsgbox::Show() {
    if (boxShown) return;
    if (auto* cover = getChildByTag<ControlButton>(kBlocker)) {
        cover->setVisible(true);
        cover->setEnabled(true);
    }
    Node* p = panel();
    // Scaled to nothing before the box becomes visible, so that it is never drawn at full size
    // ahead of the animation.
    p->setScale(0);
    setVisible(true);
    boxShown = true;
    switch (boxStyle) {
    case Pop:
        p->runAction(Sequence::create(ScaleTo::create(0.01f, 0), ScaleTo::create(0.1f, 1.1f),
                                      ScaleTo::create(0.1f, 0.9f), ScaleTo::create(0.1f, 1.0f)));
        break;
    case Unfold:
        // The short first step sets full width at no height, and the second then opens the box
        // vertically only.
        p->runAction(Sequence::create(ScaleTo::create(0.01f, 1, 0), ScaleTo::create(0.3f, 1, 1)));
        break;
    default:
        // A toast takes 0.01 + 0.2 + 0.5 + 0.2 = 0.91 s from start to removal. DelDone detaches
        // it, so a caller who wants to use the pointer afterwards must hold a reference.
        p->runAction(Sequence::create(ScaleTo::create(0.01f, 1, 0), ScaleTo::create(0.2f, 1, 1),
                                      DelayTime::create(0.5f), ScaleTo::create(0.2f, 1, 0),
                                      CallFunc::create([this] { DelDone(); })));
        break;
    }
}

// The blocker goes at once, so the screen behind takes touches while the box is still shrinking.
// boxShown stays true until HideDone, so a Show during the animation is ignored.
void hMsgbox::Hide() {
    if (!boxShown) return;
    if (auto* cover = getChildByTag<ControlButton>(kBlocker)) {
        cover->setVisible(false);
        cover->setEnabled(false);
    }
    // The cast gives both branches one type: Sequence and ScaleTo pointers have no common type
    // that the conditional could pick by itself.
    FiniteTimeAction* away = boxStyle == Pop
                                 ? static_cast<FiniteTimeAction*>(
                                       Sequence::create(ScaleTo::create(0.05f, 1.3f), ScaleTo::create(0.15f, 0)))
                                 : ScaleTo::create(0.3f, 1, 0);
    panel()->runAction(Sequence::create(away, CallFunc::create([this] { HideDone(); })));
}

void hMsgbox::HideDone() {
    boxShown = false;
    setVisible(false);
}

// Unlike Hide, this does not look at boxShown, so a hidden box can be removed as well, and it
// leaves the blocker as it is until the removal.
void hMsgbox::Delete() {
    FiniteTimeAction* away = nullptr;
    if (boxStyle == Pop) away = Sequence::create(ScaleTo::create(0.05f, 1.3f), ScaleTo::create(0.15f, 0));
    else if (boxStyle == Unfold) away = ScaleTo::create(0.3f, 1, 0);
    else return;  // a toast removes itself
    panel()->runAction(Sequence::create(away, CallFunc::create([this] { DelDone(); })));
}

// The common end of Delete, of a toast and of Complete. It is called from an action of the panel,
// and the panel itself is among the children removed here.
void hMsgbox::DelDone() {
    RefPtr<hMsgbox> keep(this);  // removal may drop the last reference while we are still in here
    stopAllActions();
    removeAllChildren();
    removeFromParent();
}

void hMsgbox::CompleteDone() { DelDone(); }

void hMsgbox::Complete(const std::string& text) {
    Node* p = panel();
    auto* mark = p->getChildByTag<Sprite>(kDecoration);
    auto* label = p->getChildByTag<Label>(kLabel);
    // Needs both the spinner and the text of a loading box. An OK box has no decoration and a
    // level-up box no kLabel child, so both are left unchanged.
    if (!mark || !label) return;
    mark->setTextureRect(kDoneMarkRect);
    // The endless turning has to stop before the angle is reset, or the mark would go on rotating.
    mark->stopAllActions();
    mark->setRotation(0);
    label->setString(text);
    // Measured after the picture was swapped, so this is the done mark's width. The layout repeats
    // that of createLoading: with 67 the text's centre is 400 + 33.5 = 433.5.
    const float mw = mark->getContentSize().width;
    label->setPosition(p->getContentSize().width / 2 + mw / 2, 75);
    mark->setPosition(label->getPositionX() - label->getContentSize().width / 2 - mw / 2 - 15, 75);
    p->runAction(Sequence::create(DelayTime::create(1.0f), ScaleTo::create(0.2f, 1, 0),
                                  CallFunc::create([this] { CompleteDone(); })));
}

void hMsgbox::editBoxEditingDidBegin(EditBox*) {
    Node* caret = panel()->getChildByTag(kCaret);
    if (!caret) return;
    placeCaret();
    // Ends a blink left from an earlier edit, so that two never run on the caret together.
    caret->stopAllActions();
    caret->setVisible(true);
    caret->runAction(RepeatForever::create(Blink::create(kCaretBlinkSeconds, 1)));
}

void hMsgbox::editBoxEditingDidEnd(EditBox* box) {
    if (Node* caret = panel()->getChildByTag(kCaret)) {
        // Stopped before hiding, since a blink still running would make the caret visible again.
        caret->stopAllActions();
        caret->setVisible(false);
    }
    std::string name = box->getText();
    const size_t before = name.size();
    // Removes spaces and ampersands wherever they stand: "a b&c" becomes "abc". Comparing single
    // bytes does not harm Korean text in UTF-8, whose multi-byte characters contain no byte below
    // 128.
    std::erase_if(name, [](char c) { return c == ' ' || c == '&'; });
    // Erasing can only shorten the name, so an equal length means that nothing was removed and the
    // field needs no rewrite.
    if (name.size() == before) return;
    box->setText(name);
    if (auto* shown = panel()->getChildByTag<Label>(kNickText)) shown->setString(name);
    placeCaret();
}

// The text is mirrored as typed, so spaces and ampersands stay visible until the editing ends.
void hMsgbox::editBoxTextChanged(EditBox*, const std::string& text) {
    if (auto* shown = panel()->getChildByTag<Label>(kNickText)) shown->setString(text);
    placeCaret();
}

// Nothing to do on return; the name is cleaned in editBoxEditingDidEnd.
void hMsgbox::editBoxReturn(EditBox*) {}
