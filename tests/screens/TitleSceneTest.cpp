// The title screen on its own and with canned replies: building, entering, registration and its
// length rule, every reply of the account check and the registration, the touch, the back key.
#include <gtest/gtest.h>

#include <filesystem>

#include "CannedService.h"
#include "LogCapture.h"
#include "shell/LocalizedString.h"
#include "TitleTestSupport.h"
#include "engine/Sprite.h"
#include "online/hWeb.h"

namespace {

using engine::Node;
using engine::Vec2;
using webtest::Director;
using webtest::runFramesUntil;

// Runs the title screen against a loopback server whose reply each test picks. A test stores an
// account or leaves it out, sets the reply, enters, and steps frames until the screen reacts; the
// stored account decides whether the title checks it or opens registration. Replies are a code
// byte, fields split by \x02 and a closing \x03. The same code can mean different things to the
// two requests: \x04 refuses an account in the check but reports a taken nickname in registration.
class Title : public webtest::TitleTest {
protected:
    // The server is a member and bound its port in its constructor, so its address is already
    // final here.
    void SetUp() override {
        TitleTest::SetUp();
        pointAt(canned.url());
    }
    // A stored account, so that the title checks it instead of registering.
    void storeAccount(const std::string& index, const std::string& key) {
        // Storing and loading are separate steps: the title works from the record in memory, which
        // LoadSetting fills from the store.
        hGame::StoreText("INDEX", index);
        hGame::StoreText("IDKEY", key);
        hGame::get()->LoadSetting();
    }
    // Each test gets its own server, so the list of requests starts empty. Without a call to
    // answer() it replies with the bare success code \x05. Its destructor releases held requests,
    // so a test that stops at a failed assertion does not leave one waiting.
    webtest::CannedService canned;
};

TEST_F(Title, BuildsItsChildrenInPlace) {
    enter();
    const struct {
        int tag;
        Vec2 at;
        bool shown;
    } children[] = {
        {TitleScene::kBackground, {640, 400}, true}, {TitleScene::kTitle, {640, 560}, true},
        {TitleScene::kStatusBar, {640, 45}, true},   {TitleScene::kStatusText, {640, 45}, true},
        {TitleScene::kTouchImage, {640, 200}, false},
    };
    // Each child's tag is also its z-order. The tolerance for y is wider because entering has
    // already run one frame of the title's bobbing.
    for (const auto& c : children) {
        Node* n = title()->getChildByTag(c.tag);
        ASSERT_NE(n, nullptr) << c.tag;
        EXPECT_EQ(n->getLocalZOrder(), c.tag);
        EXPECT_NEAR(n->getPositionX(), c.at.x, 0.01f) << c.tag;
        EXPECT_NEAR(n->getPositionY(), c.at.y, 1.0f) << c.tag;
        EXPECT_EQ(n->isVisible(), c.shown) << c.tag;
    }
    // The exit box is built hidden together with the screen, so its text can be read before it is
    // ever shown.
    EXPECT_EQ(message(hMsgbox::kTagExit), LocalizedString::Create("APPEXIT"));
    EXPECT_FALSE(boxShown(hMsgbox::kTagExit));
    EXPECT_EQ(box(hMsgbox::kTagNickname), nullptr) << "no registration boxes before the account check";
}

TEST_F(Title, TitleBobsAndTouchImageBlinks) {
    enter();
    Node* titleImage = title()->getChildByTag(TitleScene::kTitle);
    Node* touch = title()->getChildByTag(TitleScene::kTouchImage);
    // Subtracting the frame already run puts the checks at 0.8, 1.6 and 1.8 s. The title goes down
    // 50 in 0.8 s and is back at 1.6 s, while the touch image needs until 1.8 s to be opaque
    // again. Its opacity changes even though the image is still hidden.
    advance(0.8 - engine::Director::kFrameSeconds);  // entering ran the first frame of both
    EXPECT_NEAR(titleImage->getPositionY(), 510, 1.5f);
    EXPECT_NEAR(touch->getOpacity(), 0, 8);
    advance(0.8);
    EXPECT_NEAR(titleImage->getPositionY(), 560, 1.5f);
    advance(0.2);
    EXPECT_NEAR(touch->getOpacity(), 255, 8);
}

TEST_F(Title, EnteringPlaysTheTitleMusic) {
    enter();
    EXPECT_NE(audio->currentMusic().find("bgm_title.mp3"), std::string::npos);
}

TEST_F(Title, RegistrationOpensTwoSecondsAfterEntering) {
    enter();
    // The checks at 1.9 and 2.1 s bracket the two-second delay.
    advance(1.9);
    EXPECT_EQ(box(hMsgbox::kTagNickname), nullptr);
    EXPECT_TRUE(visible(TitleScene::kStatusBar));
    advance(0.2);
    EXPECT_TRUE(boxShown(hMsgbox::kTagNickname));
    EXPECT_EQ(message(hMsgbox::kTagNickname), LocalizedString::Create("REGNICK"));
    // box() finds a box that exists, shown or not, while boxShown() also needs it open. The
    // loading box must already exist here but stay hidden.
    ASSERT_NE(box(hMsgbox::kTagLoading), nullptr) << "the loading box waits";
    EXPECT_FALSE(box(hMsgbox::kTagLoading)->isVisible());
    EXPECT_FALSE(visible(TitleScene::kStatusBar));
    EXPECT_FALSE(visible(TitleScene::kStatusText));
    // The server notes a request on arrival, so an empty list after five more seconds means that
    // none was sent.
    advance(5);
    EXPECT_TRUE(canned.targets().empty()) << "registering sends nothing until OK";
}

// One nickname and whether it may be sent. The name becomes part of the test's name, so it must be
// unique and made of letters, digits or underscores.
struct NicknameCase {
    const char* name;
    const char* typed;
    bool sent;
};
// GoogleTest finds this by argument lookup and prints the case's name in place of its raw bytes.
void PrintTo(const NicknameCase& c, std::ostream* out) { *out << c.name; }

class TitleNickname : public Title, public ::testing::WithParamInterface<NicknameCase> {};

TEST_P(TitleNickname, IsSentOnlyWhenLongEnough) {
    const NicknameCase c = GetParam();
    canned.hold();  // the reply must not change the screen while we look
    enter();
    registerAs(c.typed);
    EXPECT_EQ(shownNickname(), c.typed);
    if (c.sent) {
        EXPECT_TRUE(boxShown(hMsgbox::kTagLoading));
        EXPECT_EQ(played("sfx_drop.mp3"), 1);
        // The nickname box needs a moment to close, so it is checked after 0.3 s and not right
        // after the tap.
        advance(0.3);
        EXPECT_FALSE(boxShown(hMsgbox::kTagNickname));
        ASSERT_TRUE(runFramesUntil([&] { return canned.targets().size() == 1; }));
        // rfind with position 0 tests for a prefix: the request must start like this, and what
        // follows "&key=" is left open. The nickname is compared in its percent-encoded form,
        // since the Korean cases are not plain ASCII.
        EXPECT_EQ(canned.targets()[0].rfind("/app/kelo/newuser.php?nick=" + hWeb::PercentEncode(c.typed) + "&key=", 0),
                  0u)
            << canned.targets()[0];
    } else {
        // Half a second gives a wrongly accepted nickname time to close the box or reach the
        // server.
        advance(0.5);
        EXPECT_TRUE(boxShown(hMsgbox::kTagNickname)) << "too short: the box stays open";
        EXPECT_FALSE(boxShown(hMsgbox::kTagLoading));
        EXPECT_EQ(played("sfx_drop.mp3"), 0) << "and makes no sound";
        EXPECT_TRUE(canned.targets().empty());
    }
    canned.release();
}

// The cases fit a rule on UTF-8 bytes, not characters: plain text passes from 2 bytes, while text
// with other bytes still fails at 3 and passes at 4. So "AB" is sent, but an "a" with an accented
// letter, two characters in 3 bytes, is not. The last literal is split because the "b" would
// otherwise be read as part of the hex escape.
INSTANTIATE_TEST_SUITE_P(Lengths, TitleNickname,
                         ::testing::Values(NicknameCase{"OnePlainLetter", "A", false},
                                           NicknameCase{"TwoPlainLetters", "AB", true},
                                           NicknameCase{"OneKoreanSyllable", "\xED\x95\x9C", false},
                                           NicknameCase{"TwoKoreanSyllables", "\xED\x95\x9C\xEA\xB8\x80", true},
                                           NicknameCase{"OneAccentedLetter", "\xC3\xA9", false},
                                           NicknameCase{"ThreeBytesNotAllPlain", "a\xC3\xA9", false},
                                           NicknameCase{"FourBytesNotAllPlain", "a\xC3\xA9" "b", true}),
                         [](const ::testing::TestParamInfo<NicknameCase>& param) { return param.param.name; });

// A full profile reply for the registration (fields 1 and 2 carry the new identity).
const std::string kProfile =
    "\x05\x02" "77\x02" "newkey\x02" "Kelo\x02" "1247.8\x02" "1\x02" "2\x02" "3\x02" "4\x02" "6\x02" "55\x02"
    "4100\x02" "2\x02" "5\x02" "7\x02" "8\x02" "9\x02" "hostA\x02" "9001\x02" "hostB\x02" "9002\x02" "12\x03";

TEST_F(Title, AccountCheckLoadsTheProfileAndKeepsTheStoredIdentity) {
    storeAccount("31", "storedkey");
    // The reply's first two fields, 77 and newkey, differ on purpose from the stored 31 and
    // storedkey, so a check that took them over would show below.
    canned.answer(kProfile);
    enter();
    advance(1.9);
    EXPECT_TRUE(canned.targets().empty()) << "the check waits 2 s";
    ASSERT_TRUE(runFramesUntil([&] { return visible(TitleScene::kTouchImage); }));
    // Comparing the whole list also proves that the check was sent exactly once.
    EXPECT_EQ(canned.targets(), std::vector<std::string>({"/app/kelo/userinfo.php?id=31&key=storedkey"}));
    hGame* g = hGame::get();
    EXPECT_EQ(g->userIndex, "31") << "the account check's fields 1 and 2 are not read";
    EXPECT_EQ(g->userKey, "storedkey");
    EXPECT_EQ(g->nickname, "Kelo");
    EXPECT_FLOAT_EQ(g->rate, 1247.8f);
    EXPECT_EQ(g->coins, 4100);
    EXPECT_EQ(g->serverHostB, "hostB");
    EXPECT_EQ(g->resultSerial, 12);
    EXPECT_FALSE(visible(TitleScene::kStatusBar));
    EXPECT_FALSE(visible(TitleScene::kStatusText));
    EXPECT_EQ(box(hMsgbox::kTagNickname), nullptr) << "an account that checks out registers nothing";
}

TEST_F(Title, TouchesDoNothingWhileTheCheckIsOutstanding) {
    storeAccount("31", "storedkey");
    canned.hold();
    enter();
    // Waiting until the request has arrived makes sure the tap falls while the reply is being
    // held, not during the delay before the check.
    ASSERT_TRUE(runFramesUntil([&] { return canned.targets().size() == 1; }));
    controls_test::tap(Vec2(640, 400));
    advance(2);
    EXPECT_FALSE(visible(TitleScene::kTouchImage));
    EXPECT_EQ(played("sfx_select.mp3"), 0);
    // title() is null when the first child is no title, so this equality fails if the tap switched
    // to another scene.
    EXPECT_EQ(title(), Director::getInstance()->getRunningScene()->getChildren().front().get());
    EXPECT_EQ(Director::getInstance()->isInTransition(), false);
    // The held request now gets the default success reply, and the same title goes on as usual.
    canned.release();
    ASSERT_TRUE(runFramesUntil([&] { return visible(TitleScene::kTouchImage); }));
}

TEST_F(Title, AccountCheckRepliesThatChangeNothing) {
    // The first body starts with the digit "5", which is not the code byte \x05. The second has a
    // code that only the registration tests see answered with a message. The third has nothing
    // before its first separator: it is built with an explicit length because the literal starts
    // with a zero byte, which would end an ordinary C string, and substr then drops that byte.
    const std::string bodies[] = {"5\x02" "1\x03", "\x06\x03", std::string("\x00\x02" "x\x03", 4).substr(1)};
    for (const std::string& body : bodies) {
        SCOPED_TRACE(testing::PrintToString(body));
        storeAccount("31", "storedkey");
        canned.answer(body);
        enter();
        // The server keeps its requests across the rounds of the loop, so the count is taken anew
        // and must grow by one. The check waits 2 s, so this round's request is not in it yet.
        const size_t before = canned.targets().size();
        ASSERT_TRUE(runFramesUntil([&] { return !visible(TitleScene::kStatusBar); })) << "a reply hides the status";
        EXPECT_EQ(canned.targets().size(), before + 1);
        // The extra second gives a delayed reaction time to show before its absence is checked.
        advance(1);
        EXPECT_FALSE(visible(TitleScene::kTouchImage));
        EXPECT_EQ(box(hMsgbox::kTagMessage), nullptr);
        EXPECT_EQ(box(hMsgbox::kTagNickname), nullptr);
        EXPECT_EQ(storedText("IDKEY"), "storedkey");
    }
}

TEST_F(Title, RefusedAccountIsForgottenAndRegistrationFollows) {
    storeAccount("31", "storedkey");
    canned.answer("\x04\x03");
    enter();
    // The refusal empties the stored index and key before the player taps OK. Registration opens
    // only once the message is confirmed.
    ASSERT_TRUE(runFramesUntil([&] { return boxShown(hMsgbox::kTagMessage); }));
    EXPECT_EQ(message(hMsgbox::kTagMessage), LocalizedString::Create("FAILAUTH"));
    EXPECT_EQ(storedText("INDEX"), "");
    EXPECT_EQ(storedText("IDKEY"), "");
    EXPECT_EQ(hGame::get()->userKey, "storedkey") << "memory keeps the old key until the next start";

    press(hMsgbox::kTagMessage);
    EXPECT_EQ(played("sfx_drop.mp3"), 1);
    EXPECT_EQ(box(hMsgbox::kTagMessage), nullptr) << "the OK box is gone";
    EXPECT_TRUE(boxShown(hMsgbox::kTagNickname));
    ASSERT_NE(box(hMsgbox::kTagLoading), nullptr);
    EXPECT_FALSE(visible(TitleScene::kStatusBar));
}

TEST_F(Title, FailedCheckOffersAReload) {
    // A status other than 200 outweighs the body: the second case carries the refusal code with
    // 403, yet the account stays stored. The last two have status 200 but a malformed body, one
    // without the closing \x03 and one that begins with it.
    const struct {
        std::string body;
        int status;
    } cases[] = {{"\x05\x03", 500}, {"\x04\x03", 403}, {"\x05\x02" "1", 200}, {"\x03\x05", 200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        storeAccount("31", "storedkey");
        canned.answer(c.body, c.status);
        // Kept for comparing addresses only; the old title may be gone by the time the new one is
        // checked, so it must not be dereferenced there.
        TitleScene* first = enter();
        ASSERT_TRUE(runFramesUntil([&] { return boxShown(hMsgbox::kTagMessage); }));
        EXPECT_EQ(message(hMsgbox::kTagMessage), LocalizedString::Create("DISCONNECT"));
        EXPECT_EQ(storedText("IDKEY"), "storedkey") << "a failure is not a refusal";

        // The calls are cleared so that the count below covers this round's tap alone.
        audio->clearCalls();
        press(hMsgbox::kTagMessage);
        EXPECT_EQ(played("sfx_drop.mp3"), 1);
        EXPECT_TRUE(Director::getInstance()->isInTransition()) << "fading through black";
        // The fade has to finish before title() can be expected to return the new screen's layer.
        advance(1.5);
        ASSERT_NE(title(), nullptr);
        EXPECT_NE(title(), first) << "a new title screen";
        EXPECT_FALSE(Director::getInstance()->isInTransition());
        // Resetting the director lets the next case start without the scene this one ended on.
        Director::getInstance()->reset();
    }
}

TEST_F(Title, RegistrationStoresTheNewAccount) {
    canned.answer(kProfile);
    enter();
    registerAs("Kelo");
    ASSERT_TRUE(runFramesUntil([&] { return visible(TitleScene::kTouchImage); }));
    // The loading box is reused for the success note: same tag, new text.
    EXPECT_EQ(message(hMsgbox::kTagLoading), LocalizedString::Create("NICKSUCCESS"));
    // Unlike the account check, registration takes fields 1 and 2 as the new identity and writes
    // them to the store.
    EXPECT_EQ(storedText("INDEX"), "77");
    EXPECT_EQ(storedText("IDKEY"), "newkey");
    EXPECT_EQ(hGame::get()->userKey, "newkey");
    EXPECT_EQ(hGame::get()->nickname, "Kelo");
    EXPECT_EQ(hGame::get()->level, 6);
    advance(1.25);
    EXPECT_EQ(box(hMsgbox::kTagLoading), nullptr) << "the done note leaves by itself";
}

TEST_F(Title, AnUnwritableSettingsFolderIsToldOnceAndTheAccountLivesUntilTheGameEnds) {
    // A folder where the settings file should be: nothing can be saved, and nothing may crash.
    std::filesystem::create_directory(settingsDir.file(engine::SettingsStore::kFileName));
    // The folder must be in place before the store is pointed at it and the record is loaded, so
    // that the whole test runs against the blocked path.
    engine::SettingsStore::getInstance()->setDirectory(settingsDir.path());
    hGame::get()->LoadSetting();
    canned.answer(kProfile);
    // Capturing starts before the title is entered, so a message logged at any point from here on
    // is counted.
    LogCapture log;
    enter();
    registerAs("Kelo");
    ASSERT_TRUE(runFramesUntil([&] { return visible(TitleScene::kTouchImage); }));
    engine::Scene* screen = Director::getInstance()->getRunningScene();
    // The note hangs on the scene and not on the title layer, so box() and boxShown() cannot find
    // it and the test looks it up directly.
    auto* note = screen->getChildByTag<hMsgbox>(hMsgbox::kTagSaveFailure);
    ASSERT_NE(note, nullptr) << "the player is told";
    EXPECT_TRUE(note->boxShown);
    EXPECT_EQ(note->panel()->getChildByTag<engine::Label>(hMsgbox::kLabel)->getString(),
              LocalizedString::Create("SAVEFAIL"));
    const auto said = log.with("cannot save the settings in " + settingsDir.path());
    EXPECT_EQ(said.size(), 1u) << log.all();

    // The account is the one just registered for the rest of the run, in the record and in the store.
    EXPECT_EQ(hGame::get()->userKey, "newkey");
    EXPECT_EQ(engine::SettingsStore::getInstance()->getStringForKey("IDKEY", "-"), "newkey");
    // A second store that cannot be saved either: the value must still be readable from memory,
    // without another note or log line.
    hGame::StoreInt("HELP", 1);
    EXPECT_EQ(engine::SettingsStore::getInstance()->getIntegerForKey("HELP", 0), 1);
    int notes = 0;
    // Adds 1 for each child with the note's tag, because a lookup by tag could not reveal a
    // duplicate.
    for (const auto& child : screen->getChildren()) notes += child->getTag() == hMsgbox::kTagSaveFailure;
    EXPECT_EQ(notes, 1) << "told once";
    EXPECT_EQ(log.with("cannot save").size(), 1u) << log.all();

    // press() searches the title's boxes, so its steps are repeated by hand: wait for the pop-up,
    // tap OK, let the box close.
    advance(0.4);
    tapNode(note->panel()->getChildByTag(hMsgbox::kOk));
    advance(0.5);
    EXPECT_EQ(screen->getChildByTag(hMsgbox::kTagSaveFailure), nullptr) << "OK takes the note away";
}

TEST_F(Title, RefusedNicknameReopensTheBoxWithTheTypedText) {
    const struct {
        std::string body;
        const char* key;
    } cases[] = {{"\x04\x03", "ALREADYNICK"}, {"\x06\x03", "NOCHAR"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        canned.answer(c.body);
        enter();
        registerAs("Kelo");
        ASSERT_TRUE(runFramesUntil([&] { return boxShown(hMsgbox::kTagMessage); }));
        EXPECT_EQ(message(hMsgbox::kTagMessage), LocalizedString::Create(c.key));
        // The loading box takes a moment to close, so it is checked after half a second.
        advance(0.5);
        EXPECT_FALSE(boxShown(hMsgbox::kTagLoading)) << "the loading box is hidden";
        EXPECT_FALSE(boxShown(hMsgbox::kTagNickname));
        // "<absent>" stands for a key that was never stored, unlike the empty text a refused
        // account leaves behind.
        EXPECT_EQ(storedText("IDKEY"), "<absent>") << "nothing stored";

        // The OK tap in registerAs has already played this sound, so the count starts again before
        // the message is confirmed.
        audio->clearCalls();
        press(hMsgbox::kTagMessage);
        EXPECT_EQ(played("sfx_drop.mp3"), 1);
        EXPECT_EQ(box(hMsgbox::kTagMessage), nullptr);
        EXPECT_TRUE(boxShown(hMsgbox::kTagNickname));
        EXPECT_EQ(shownNickname(), "Kelo");
        Director::getInstance()->reset();
    }
}

TEST_F(Title, RegistrationRepliesWithAnotherCodeChangeNothing) {
    // The body starts with the digit "5" and not with the byte \x05, so its well-formed fields
    // must not be taken for a new account.
    canned.answer("5\x02" "1\x02" "k\x03");
    enter();
    registerAs("Kelo");
    ASSERT_TRUE(runFramesUntil([&] { return canned.targets().size() == 1; }));
    // The request is listed on arrival, before it is answered. Two more seconds let the reply come
    // in and be handled.
    advance(2);
    EXPECT_TRUE(boxShown(hMsgbox::kTagLoading)) << "still waiting, as before the reply";
    EXPECT_EQ(box(hMsgbox::kTagMessage), nullptr);
    EXPECT_FALSE(visible(TitleScene::kTouchImage));
    EXPECT_EQ(storedText("IDKEY"), "<absent>") << "nothing stored";
}

TEST_F(Title, FailedRegistrationHidesTheLoadingBoxAndOffersAReload) {
    // A success code under status 403 must count as a failure.
    canned.answer("\x05\x03", 403);
    enter();
    registerAs("Kelo");
    ASSERT_TRUE(runFramesUntil([&] { return boxShown(hMsgbox::kTagMessage); }));
    EXPECT_EQ(message(hMsgbox::kTagMessage), LocalizedString::Create("DISCONNECT"));
    advance(0.5);
    EXPECT_FALSE(boxShown(hMsgbox::kTagLoading));
    press(hMsgbox::kTagMessage);
    advance(1.5);
    // boxShown looks in the running title, so after the fade this checks the new screen and not
    // the one that failed.
    EXPECT_FALSE(boxShown(hMsgbox::kTagNickname)) << "the new title starts over";
}

TEST_F(Title, TheTouchLeadsToTheTutorialUntilItIsDoneThenToTheLobby) {
    const struct {
        // Any value but 0 has to lead to the lobby; the 2 guards against a comparison with exactly
        // 1.
        int helpDone;
        const char* scene;
    } cases[] = {{0, "HelpScene"}, {1, "LobbyScene"}, {2, "LobbyScene"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        storeAccount("31", "storedkey");
        // Set after storeAccount, because that reloads the record and could overwrite the value.
        hGame::get()->helpDone = c.helpDone;
        canned.answer(kProfile);
        enter();
        ASSERT_TRUE(runFramesUntil([&] { return visible(TitleScene::kTouchImage); }));
        audio->clearCalls();
        // The tap lands far from the touch image at (640, 200): the screen reacts anywhere, not
        // just on the image.
        controls_test::tap(Vec2(100, 700));
        EXPECT_EQ(played("sfx_select.mp3"), 1);
        advance(1.5);
        EXPECT_EQ(runningSceneName(), c.scene);
        EXPECT_EQ(title(), nullptr);
        Director::getInstance()->reset();
    }
}

TEST_F(Title, BackKeyAsksBeforeLeaving) {
    enter();
    controls_test::key(engine::KeyCode::Space);
    EXPECT_FALSE(boxShown(hMsgbox::kTagExit)) << "only the back key asks";
    controls_test::key(engine::KeyCode::Back);
    EXPECT_TRUE(boxShown(hMsgbox::kTagExit));
    advance(0.1);
    // The scale is read 0.1 s into the pop-up. After the second key it must have grown further,
    // whereas a restarted pop-up would fall back.
    const float midPop = box(hMsgbox::kTagExit)->panel()->getScale();
    controls_test::key(engine::KeyCode::Back);
    EXPECT_TRUE(boxShown(hMsgbox::kTagExit));
    EXPECT_GT(box(hMsgbox::kTagExit)->panel()->getScale(), midPop) << "a second back key does not restart it";

    advance(0.5);
    press(hMsgbox::kTagExit, hMsgbox::kCancel);
    EXPECT_EQ(played("sfx_drop.mp3"), 1);
    EXPECT_FALSE(boxShown(hMsgbox::kTagExit));
    EXPECT_FALSE(Director::getInstance()->hasEnded());

    // Asking again after a cancel shows that the box can be reopened. The sound count is not
    // cleared in between, so OK brings it to 2.
    controls_test::key(engine::KeyCode::Back);
    advance(0.5);
    press(hMsgbox::kTagExit, hMsgbox::kOk);
    EXPECT_EQ(played("sfx_drop.mp3"), 2);
    EXPECT_TRUE(Director::getInstance()->hasEnded());
}

TEST_F(Title, LeavingTheScreenDropsALateReply) {
    storeAccount("31", "storedkey");
    // The reply is held back until the screen is gone. It is a refusal because that would erase
    // the stored key, so the key's survival shows that nobody handled it. The server reads the
    // body after the wait, so setting it during the hold is enough.
    canned.hold();
    canned.answer("\x04\x03");
    enter();
    ASSERT_TRUE(runFramesUntil([&] { return canned.targets().size() == 1; }));
    Director::getInstance()->replaceScene(engine::Scene::create());
    advance(0.1);
    canned.release();
    // Frames for a fifth of a second of real time after the answer left the service.
    ASSERT_TRUE(runFramesUntil([&] { return canned.answered() == 1; }));
    // The server counts an answer before the client has received it, and frames can run faster
    // than the socket delivers. The wait is therefore measured on the real clock.
    const auto answeredAt = std::chrono::steady_clock::now();
    runFramesUntil([&] { return std::chrono::steady_clock::now() - answeredAt > std::chrono::milliseconds(200); });
    EXPECT_EQ(storedText("IDKEY"), "storedkey") << "the refusal reached no screen";
}

}  // namespace
