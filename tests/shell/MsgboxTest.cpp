// Message boxes: showing and hiding, the toast's own end, Complete, the nickname entry and level-up.
#include "InputDriver.h"
#include "GameFixture.h"
#include "engine/ControlButton.h"
#include "engine/EditBox.h"
#include "engine/Label.h"
#include "engine/LabelAtlas.h"
#include "engine/Sprite.h"
#include "widgets/hMsgbox.h"

using engine::EditBox;
using engine::Label;

namespace {

// Takes message boxes through their life on stepped time. A test builds a box with one of the
// create functions, adds it to the fixture's running scene under a tag, calls Show, Hide, Delete
// or Complete, and uses advance to look shortly before and shortly after the expected end. Whether
// a box has removed itself is read from the scene by tag, not through the box's pointer, which may
// no longer be valid by then. NicknameBox starts from the same helpers and adds typed text.
class Msgbox : public GameTest {
protected:
    // The tag also serves as the second argument of addChild, and present() finds the box by it
    // later. Returning the box lets a call be chained to the adding.
    hMsgbox* add(hMsgbox* box, int tag) {
        scene->addChild(box, tag, tag);
        return box;
    }
    bool present(int tag) const { return scene->getChildByTag(tag) != nullptr; }
};

TEST_F(Msgbox, BuiltHiddenAndShownOnce) {
    hMsgbox* box = add(hMsgbox::createOK("hello"), hMsgbox::kTagMessage);
    EXPECT_FALSE(box->isVisible());
    EXPECT_FALSE(box->boxShown);
    auto* blocker = box->getChildByTag<engine::ControlButton>(hMsgbox::kBlocker);
    ASSERT_NE(blocker, nullptr);
    EXPECT_FALSE(blocker->isEnabled());

    box->Show();
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(blocker->isEnabled());
    advance(0.05);
    box->Show();  // a second Show must not restart the 0.31 s pop
    // 0.05 + 0.27 = 0.32 s since the first Show, just past the 0.31 s pop. Had the second Show
    // restarted it, only 0.27 s would have run and the scale would not have settled at 1.
    advance(0.27);
    EXPECT_FLOAT_EQ(box->panel()->getScale(), 1.0f) << "the first pop has ended on time";

    box->Hide();
    // Checked before any time passes: Hide frees the input at once, while the box itself goes
    // invisible only after its animation.
    EXPECT_FALSE(blocker->isEnabled());
    advance(0.25);
    EXPECT_FALSE(box->isVisible());
    EXPECT_FALSE(box->boxShown);
    EXPECT_TRUE(present(hMsgbox::kTagMessage)) << "a hidden box stays for another Show";
    box->Hide();  // hidden already: nothing
    advance(0.5);
    EXPECT_FALSE(box->isVisible());
}

TEST_F(Msgbox, ToastIsGoneJustAfterItsAnimation) {
    hMsgbox* toast = add(hMsgbox::createToast("note"), hMsgbox::kTagToast);
    EXPECT_EQ(toast->getChildByTag(hMsgbox::kBlocker), nullptr) << "toasts block nothing";
    toast->Show();
    toast->Delete();  // ignored: a toast ends by itself
    // Other boxes are gone within 0.25 s of Delete, so a toast still present at 0.85 s shows that
    // the call had no effect.
    advance(0.85);
    EXPECT_TRUE(present(hMsgbox::kTagToast));
    advance(0.06);
    EXPECT_FALSE(present(hMsgbox::kTagToast)) << "gone 0.91 s after Show";
}

TEST_F(Msgbox, CompleteRemovesALoadingBoxThatWasNeverShown) {
    hMsgbox* box = add(hMsgbox::createLoading("wait"), hMsgbox::kTagLoading);
    // Complete works without a Show before it: it changes the text and the mark at once and starts
    // the countdown to removal.
    box->Complete("done");
    auto* label = box->panel()->getChildByTag<Label>(hMsgbox::kLabel);
    EXPECT_EQ(label->getString(), "done");
    auto* mark = box->panel()->getChildByTag<engine::Sprite>(hMsgbox::kDecoration);
    EXPECT_EQ(mark->getTextureRect(), engine::Rect(1621, 581, 67, 63));
    // Both checks are needed, as stopping a turn halfway would leave no action but a tilted mark.
    EXPECT_EQ(mark->getNumberOfRunningActions(), 0) << "the done mark does not turn";
    EXPECT_FLOAT_EQ(mark->getRotation(), 0);
    advance(1.15);
    EXPECT_TRUE(present(hMsgbox::kTagLoading));
    // 1.15 + 0.06 = 1.21 s, so the two looks lie on either side of the 1.2 s removal.
    advance(0.06);
    EXPECT_FALSE(present(hMsgbox::kTagLoading)) << "removed 1.2 s after Complete";
}

TEST_F(Msgbox, DeleteRemovesAfterItsAnimation) {
    // No pointer is kept, because the box removes itself; it was never shown, and Delete still
    // runs its animation first.
    add(hMsgbox::createCancel("sure?"), hMsgbox::kTagExit)->Delete();
    advance(0.1);
    EXPECT_TRUE(present(hMsgbox::kTagExit));
    advance(0.15);
    EXPECT_FALSE(present(hMsgbox::kTagExit));
}

// Every test here begins with the box shown, its pop over (0.4 s against 0.31 s) and the keyboard
// open. The typed text lives in the EditBox, while the player sees a separate Label that follows
// it, so tests look at both.
class NicknameBox : public Msgbox {
protected:
    void SetUp() override {
        Msgbox::SetUp();
        box = add(hMsgbox::createNickInput("name?"), hMsgbox::kTagNickname);
        box->Show();
        advance(0.4);
        input = box->panel()->getChildByTag<EditBox>(hMsgbox::kInput);
        shown = box->panel()->getChildByTag<Label>(hMsgbox::kNickText);
        // A fatal failure here leaves SetUp before the null pointer is used, and the test body is
        // then not run.
        ASSERT_NE(input, nullptr);
        ASSERT_NE(shown, nullptr);
        input->openKeyboard();
    }
    hMsgbox* box = nullptr;
    EditBox* input = nullptr;
    Label* shown = nullptr;
};

TEST_F(NicknameBox, SpacesAndAmpersandsAreCleanedWhenEditingEnds) {
    // Each character is an event and a frame of its own. Nothing is filtered while typing; the
    // space and the ampersand go only when the keyboard closes.
    for (const char* c : {"A", " ", "B", "&", "C"}) controls_test::type(c);
    EXPECT_EQ(shown->getString(), "A B&C") << "the shown text mirrors the typing";
    input->closeKeyboard();
    EXPECT_EQ(input->getText(), "ABC");
    EXPECT_EQ(shown->getString(), "ABC");
}

TEST_F(NicknameBox, PlainNamesStayAsTypedAndANinthCharacterIsRefused) {
    controls_test::type("Kelo1234");
    // The eight characters of the first entry fill the field, so this one is dropped and the text
    // stays unchanged.
    controls_test::type("X");
    EXPECT_EQ(input->getText(), "Kelo1234");
    input->closeKeyboard();
    EXPECT_EQ(shown->getString(), "Kelo1234");
}

TEST_F(NicknameBox, ACaretBlinksAfterTheTextOnlyWhileTheFieldEdits) {
    engine::Node* caret = box->panel()->getChildByTag(hMsgbox::kCaret);
    ASSERT_NE(caret, nullptr);
    // Over one blink period the caret is seen and unseen.
    auto framesSeen = [&] {
        int seen = 0;
        for (int frame = 0; frame < 60; ++frame) {
            engine::Director::getInstance()->stepFrame();
            // The bool adds 1 for a frame with a visible caret and 0 otherwise.
            seen += caret->isVisible();
        }
        return seen;
    };
    const int seen = framesSeen();
    // A caret that never blinked would count 60 or 0. The margin of 10 at both ends leaves room
    // for the point in the blink at which counting starts.
    EXPECT_GT(seen, 10);
    EXPECT_LT(seen, 50);
    // Taken while the text is still empty, as the starting point for the move.
    const float before = caret->getPositionX();
    controls_test::type("Kelo");
    EXPECT_GT(caret->getPositionX(), before) << "the caret follows the text";
    EXPECT_GE(caret->getPositionX(), shown->getBoundingBox().getMaxX());
    input->closeKeyboard();
    EXPECT_EQ(framesSeen(), 0) << "no caret once editing ends";

    // The first box is still in the scene under kTagNickname, so this one takes another tag. Its
    // keyboard is never opened.
    hMsgbox* untouched = add(hMsgbox::createNickInput("name?"), hMsgbox::kTagMessage);
    untouched->Show();
    advance(1);
    EXPECT_FALSE(untouched->panel()->getChildByTag(hMsgbox::kCaret)->isVisible()) << "no caret before editing";
}

// The expected rewards follow (level / 10 + 1) * 1000 in whole numbers, times ten when the level
// divides by ten: 25 gives 3 * 1000 = 3000, and 30 gives 4 * 1000 * 10 = 40000.
TEST(LevelUpReward, TenfoldOnEveryTenthLevel) {
    const struct {
        int level, reward;
    } cases[] = {{1, 1000}, {9, 1000}, {10, 20000}, {11, 2000}, {25, 3000}, {30, 40000}};
    for (const auto& c : cases) EXPECT_EQ(hMsgbox::LevelUpReward(c.level), c.reward) << "level " << c.level;
}

TEST_F(Msgbox, LevelUpShowsDigitsAndAmounts) {
    // A level of one digit is drawn at 1.2, one of two digits at 1.0. The first percentage is
    // twice the level, so 9 gives 18%.
    const struct {
        int level;
        float digitScale;
        const char* reward;
        const char* twice;
    } cases[] = {{9, 1.2f, "1000", "18%"}, {10, 1.0f, "20000", "20%"}, {25, 1.0f, "3000", "50%"}};
    for (const auto& c : cases) {
        hMsgbox* box = hMsgbox::createLvup(c.level);
        std::vector<std::string> texts;
        // Stays 0 when no digits are found, which fails the scale check below.
        float scale = 0;
        for (const auto& child : box->panel()->getChildren()) {
            // Several children share this tag, so a lookup by tag could not tell them apart; the
            // loop sorts them by type and keeps the labels in child order.
            if (child->getTag() != hMsgbox::kNumbers) continue;
            if (auto* digits = dynamic_cast<engine::LabelAtlas*>(child.get())) {
                EXPECT_EQ(digits->getString(), std::to_string(c.level));
                scale = digits->getScale();
            } else if (auto* label = dynamic_cast<Label*>(child.get())) {
                texts.push_back(label->getString());
            }
        }
        EXPECT_FLOAT_EQ(scale, c.digitScale) << "level " << c.level;
        // Must be fatal, since the lines below index the three texts: reward, twice the level,
        // level.
        ASSERT_EQ(texts.size(), 3u);
        EXPECT_EQ(texts[0], c.reward);
        EXPECT_EQ(texts[1], c.twice);
        EXPECT_EQ(texts[2], std::to_string(c.level) + "%");
    }
}

}  // namespace
