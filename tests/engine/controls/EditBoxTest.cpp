// The one-line text box as a player meets it: focus, typing within the limit, keys, and the delegate.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InputDriver.h"
#include "engine/ControlButton.h"
#include "engine/EditBox.h"
#include "engine/Label.h"

using namespace engine;
using namespace controls_test;

namespace {

// Writes down every delegate call, with the text where there is one.
struct Recorder : EditBoxDelegate {
    // All kinds of call share one list, so the tests check their order relative to each other as
    // well as their number.
    std::vector<std::string> calls;
    void editBoxEditingDidBegin(EditBox*) override { calls.push_back("began"); }
    void editBoxEditingDidEnd(EditBox* box) override { calls.push_back("ended:" + box->getText()); }
    void editBoxTextChanged(EditBox*, const std::string& text) override { calls.push_back("changed:" + text); }
    void editBoxReturn(EditBox*) override { calls.push_back("return"); }
};

// The 300 x 60 box centred at (640, 400) covers (490..790, 370..430).
const Vec2 kOnBox{640, 400};
// Far below the box, whose lower edge is at y 370, so a touch here counts as elsewhere.
const Vec2 kOffBox{640, 100};

// Sets up one box with no length limit of its own choosing and a recording delegate. The box gets
// a plain pointer to `delegate`, and TearDown() resets the director while that member still
// exists.
class EditBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = freshScene();
        box = EditBox::create(Size(300, 60));
        box->setPosition(kOnBox);
        box->setDelegate(&delegate);
        scene->addChild(box);
    }
    void TearDown() override { Director::getInstance()->reset(); }

    Scene* scene = nullptr;
    EditBox* box = nullptr;
    Recorder delegate;
};

// Follows one whole edit. Backspace is reported as a change like typing, and Enter reports the end
// of the edit before the return, so the text is final when editBoxReturn() runs.
TEST_F(EditBoxTest, TouchFocusesTypingEditsEnterReturns) {
    type("x");  // before focus: nowhere to go
    EXPECT_EQ(box->getText(), "");
    tap(kOnBox);
    EXPECT_TRUE(box->isEditing());
    type("ab");
    key(KeyCode::Backspace);
    type("c");
    key(KeyCode::Enter);
    EXPECT_FALSE(box->isEditing());
    EXPECT_EQ(box->getText(), "ac");
    EXPECT_EQ(delegate.calls,
              (std::vector<std::string>{"began", "changed:ab", "changed:a", "changed:ac", "ended:ac", "return"}));

    type("zz");  // editing is over
    key(KeyCode::Backspace);
    EXPECT_EQ(box->getText(), "ac");
    EXPECT_EQ(delegate.calls.size(), 6u);
}

// Back keeps what was typed and differs from Enter only in that no return is reported, so a
// delegate can tell confirming from leaving.
TEST_F(EditBoxTest, BackEndsEditingWithoutReturn) {
    tap(kOnBox);
    type("hi");
    key(KeyCode::Back);
    EXPECT_FALSE(box->isEditing());
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"began", "changed:hi", "ended:hi"}));
}

TEST_F(EditBoxTest, KeysOfAnEditAreTheBoxsOwn) {
    // A screen behind the box listens for the back key's release, as the title does.
    std::vector<KeyCode> screenGot;
    auto* screenKeys = EventListenerKeyboard::create();
    screenKeys->onKeyPressed = [&](KeyCode k) { screenGot.push_back(k); };
    screenKeys->onKeyReleased = [&](KeyCode k) { screenGot.push_back(k); };
    auto* screen = Node::create();
    // The order -1 places the listening node behind the box, so the box is offered each key first.
    scene->addChild(screen, -1);
    Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(screenKeys, screen);

    tap(kOnBox);
    // The press already ends the edit, so the release comes when the box is no longer editing. The
    // box must swallow it all the same, or the screen would act on the same Back.
    key(KeyCode::Back);  // ends the edit, press and release both
    EXPECT_FALSE(box->isEditing());
    EXPECT_TRUE(screenGot.empty());
    key(KeyCode::Back);  // not editing now: the screen's
    // Press and release both push the key code, so one Back gives two entries.
    EXPECT_EQ(screenGot, (std::vector<KeyCode>{KeyCode::Back, KeyCode::Back}));
}

// Opening an open box and closing a closed one do nothing, so the delegate gets one "began" and
// one "ended".
TEST_F(EditBoxTest, OpenAndCloseFromCodeTellTheDelegate) {
    box->openKeyboard();
    box->openKeyboard();
    type("q");
    box->closeKeyboard();
    box->closeKeyboard();
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"began", "changed:q", "ended:q"}));
}

// One touch does two things here, and their order matters: the edit ends first, so the button's
// handler can rely on the finished text.
TEST_F(EditBoxTest, TouchElsewhereEndsEditingBeforeTheButtonThereActs) {
    ControlButton* ok = ControlButton::create(Node::create());
    // The background is an empty node without a size, so the preferred size is what gives the
    // button an area to touch: 540..740 by 60..140.
    ok->setPreferredSize(Size(200, 80));
    ok->setPosition(kOffBox);
    scene->addChild(ok);
    ok->addTargetWithActionForControlEvents(
        nullptr, [&](Ref*, ControlEvent) { delegate.calls.push_back("ok pressed"); }, ControlEvent::TouchUpInside);

    tap(kOnBox);
    type("a b");
    tap(kOffBox);
    EXPECT_FALSE(box->isEditing());
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"began", "changed:a b", "ended:a b", "ok pressed"}));
}

TEST_F(EditBoxTest, TouchOnTheBoxWhileEditingKeepsEditing) {
    tap(kOnBox);
    type("a");
    // x 740 is still inside the box, which reaches to 790. No second "began" and no "ended" may
    // come from it.
    tap(kOnBox + Vec2(100, 0));
    type("b");
    EXPECT_TRUE(box->isEditing());
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"began", "changed:a", "changed:ab"}));
}

TEST_F(EditBoxTest, HiddenBoxIsNotFocusedByATouch) {
    Node* holder = Node::create();
    scene->addChild(holder);
    // Keeps the box alive between leaving the scene and joining the holder.
    RefPtr<EditBox> keep(box);
    box->removeFromParentAndCleanup(false);
    holder->addChild(box);
    // Only the holder is hidden; the box's own visible flag stays on, so the box has to take its
    // ancestors into account.
    holder->setVisible(false);
    tap(kOnBox);
    EXPECT_FALSE(box->isEditing());
    holder->setVisible(true);
    tap(kOffBox);
    EXPECT_FALSE(box->isEditing());
    tap(kOnBox);
    EXPECT_TRUE(box->isEditing());
}

// Opening the second box ends the edit in the first, whose delegate is told as usual. Text typed
// afterwards goes to the second box alone.
TEST_F(EditBoxTest, OnlyOneBoxEditsAtATime) {
    EditBox* other = EditBox::create(Size(300, 60));
    other->setPosition(Vec2(640, 600));
    Recorder otherDelegate;
    other->setDelegate(&otherDelegate);
    scene->addChild(other);

    tap(kOnBox);
    type("a");
    other->openKeyboard();
    type("b");
    EXPECT_FALSE(box->isEditing());
    EXPECT_EQ(box->getText(), "a");
    EXPECT_EQ(other->getText(), "b");
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"began", "changed:a", "ended:a"}));
    EXPECT_EQ(otherDelegate.calls, (std::vector<std::string>{"began", "changed:b"}));
}

// Unlike closing, removal sends no "ended" call: the list stops at "began". `keep` lets the box be
// examined after the scene has dropped it.
TEST_F(EditBoxTest, RemovedWhileEditingStopsQuietly) {
    RefPtr<EditBox> keep(box);
    tap(kOnBox);
    box->removeFromParent();
    type("a");
    EXPECT_FALSE(box->isEditing());
    EXPECT_EQ(box->getText(), "");
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"began"}));
}

// `changes` counts the text events that altered the text, so one refused in full adds nothing
// while one cut short adds one.
struct Typing {
    const char* what;
    int maxLength;
    std::vector<std::string> typed;  // one text event each
    std::string expected;
    size_t changes;  // text-changed calls the delegate should get
};

void PrintTo(const Typing& t, std::ostream* os) { *os << t.what; }

class EditBoxLimit : public EditBoxTest, public ::testing::WithParamInterface<Typing> {};

TEST_P(EditBoxLimit, KeepsAtMostTheLimitInCharacters) {
    const Typing& c = GetParam();
    box->setMaxLength(c.maxLength);
    box->openKeyboard();
    for (const std::string& t : c.typed) type(t);
    EXPECT_EQ(box->getText(), c.expected) << c.what;
    size_t changes = 0;
    // rfind() with position 0 matches only at the start of the string, and the comparison adds 1
    // or 0. That leaves out the "began" call.
    for (const std::string& call : delegate.calls) changes += call.rfind("changed:", 0) == 0;
    EXPECT_EQ(changes, c.changes) << c.what;
}

// The limit counts characters, not bytes: eight Korean syllables take 24 bytes in UTF-8 and still
// fit a limit of 8. In the mixed case "ab" leaves room for one more, so "가" is kept, "나" is cut
// and both events count as changes. A limit of 0 means none.
INSTANTIATE_TEST_SUITE_P(
    Controls, EditBoxLimit,
    ::testing::Values(
        Typing{"ascii one at a time, ninth refused", 8, {"a", "b", "c", "d", "e", "f", "g", "h", "i"}, "abcdefgh", 8},
        Typing{"ascii pasted past the limit", 8, {"abcdefghijk"}, "abcdefgh", 1},
        Typing{"korean pasted past the limit", 8, {"가나다라마바사아자차"}, "가나다라마바사아", 1},
        Typing{"korean one at a time, ninth refused", 8,
               {"가", "나", "다", "라", "마", "바", "사", "아", "자"}, "가나다라마바사아", 8},
        Typing{"mixed scripts counted by character", 3, {"ab", "가나"}, "ab가", 2},
        Typing{"four-byte characters", 2, {"\xF0\x9F\x98\x80\xF0\x9F\x98\x81\xF0\x9F\x98\x82"},
               "\xF0\x9F\x98\x80\xF0\x9F\x98\x81", 1},
        Typing{"no limit", 0, {"abcdefghijklmnopqrstuvwxyz"}, "abcdefghijklmnopqrstuvwxyz", 1},
        Typing{"broken bytes dropped, not counted", 3, {"a\xFF\xC3", "b\xE0\x80\x80", "cd"}, "abc", 3},
        Typing{"line breaks and controls dropped", 0, {"a\nb\tc\r"}, "abc", 1}));

// The four characters take 3, 1, 3 and 4 bytes, and each Backspace must remove one whole
// character, never a single byte of it.
TEST_F(EditBoxTest, BackspaceErasesWholeCharacters) {
    box->openKeyboard();
    type("가a나\xF0\x9F\x98\x80");
    const std::vector<std::string> after = {"가a나", "가a", "가", ""};
    for (const std::string& expected : after) {
        key(KeyCode::Backspace);
        EXPECT_EQ(box->getText(), expected);
    }
    key(KeyCode::Backspace);  // on empty text: no change to report
    EXPECT_EQ(delegate.calls,
              (std::vector<std::string>{"began", "changed:가a나\xF0\x9F\x98\x80", "changed:가a나", "changed:가a",
                                        "changed:가", "changed:"}));
}

// setText() applies the same limit and drops the same broken bytes as typing, but doesn't call the
// delegate. Lowering the limit also cuts text that is already there, "abc" to "ab".
TEST_F(EditBoxTest, SetTextIsQuietAndCutToTheLimit) {
    box->setMaxLength(3);
    box->setText("가나다라");
    EXPECT_EQ(box->getText(), "가나다");
    box->setText("x\xFFy");
    EXPECT_EQ(box->getText(), "xy");
    box->setText("abcdef");
    box->setMaxLength(2);
    EXPECT_EQ(box->getText(), "ab");
    EXPECT_TRUE(delegate.calls.empty());
}

// Two labels share the place and only one shows at a time; the first typed text switches from the
// placeholder to the text label.
TEST_F(EditBoxTest, ShowsPlaceholderUntilThereIsText) {
    box->setPlaceHolder("name");
    EXPECT_EQ(box->getDisplayedText(), "name");
    EXPECT_TRUE(box->getPlaceholderLabel()->isVisible());
    EXPECT_FALSE(box->getTextLabel()->isVisible());
    box->openKeyboard();
    type("Kim");
    EXPECT_EQ(box->getDisplayedText(), "Kim");
    EXPECT_EQ(box->getTextLabel()->getString(), "Kim");
    EXPECT_TRUE(box->getTextLabel()->isVisible());
    EXPECT_FALSE(box->getPlaceholderLabel()->isVisible());
}

// Only the label is masked; getText() still returns the real text. The three characters take 7
// bytes, so three stars show that characters are counted.
TEST_F(EditBoxTest, PasswordShowsOneStarPerCharacter) {
    box->setInputFlag(EditBox::InputFlag::Password);
    box->openKeyboard();
    type("가b다");
    EXPECT_EQ(box->getText(), "가b다");
    EXPECT_EQ(box->getTextLabel()->getString(), "***");
}

// Other characters are filtered out one by one, so the digits around them in the same text event
// are kept.
TEST_F(EditBoxTest, NumericTakesDigitsOnly) {
    box->setInputMode(EditBox::InputMode::Numeric);
    box->openKeyboard();
    type("1a2가3");
    EXPECT_EQ(box->getText(), "123");
}

TEST_F(EditBoxTest, FontAndColoursReachTheLabels) {
    box->setFont("Other.ttf", 30);
    box->setFontColor(Color3B{107, 53, 0});
    box->setPlaceholderFontColor(Color3B::WHITE);
    EXPECT_EQ(box->getTextLabel()->getTTFConfig().fontFilePath, "Other.ttf");
    EXPECT_FLOAT_EQ(box->getTextLabel()->getTTFConfig().fontSize, 30);
    // The colours are set without an alpha and reach the labels fully opaque, with alpha 255.
    EXPECT_EQ(box->getTextLabel()->getTextColor(), (Color4B{107, 53, 0, 255}));
    EXPECT_EQ(box->getPlaceholderLabel()->getTextColor(), (Color4B{255, 255, 255, 255}));
}

TEST_F(EditBoxTest, TouchAreaIsTheWholeBoxEvenWhenAnchoredAtItsLeft) {
    // Like a wide box lying mostly off its panel: any touch on its rectangle focuses it.
    box->setContentSize(Size(1680, 60));
    box->setAnchorPoint(Vec2(0, 0.5f));
    box->setPosition(Vec2(-1000, 400));  // covers x -1000..680
    // 10 units inside the right edge at x 680; the later tap at 690 is 10 units beyond it.
    tap(Vec2(670, 420));
    EXPECT_TRUE(box->isEditing());
    // Closed first, so the next tap shows whether a touch outside starts an edit and not whether
    // it ends one.
    box->closeKeyboard();
    tap(Vec2(690, 400));
    EXPECT_FALSE(box->isEditing());
}

}  // namespace
