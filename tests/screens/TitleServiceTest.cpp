// A headless title against kelo-web on loopback: a first start registers, the next start finds the
// account, a taken nickname, a refused account, and a service that has stopped.
#include <gtest/gtest.h>

#include "shell/LocalizedString.h"
#include "TitleTestSupport.h"
#include "engine/ConfigFile.h"
#include "online/hWeb.h"
#include "online/hWebReply.h"

namespace {

using webtest::Director;
using webtest::runFramesUntil;

// Runs the title against a real web service on loopback in place of canned replies, so that the
// client's requests and the service's answers have to agree. Each test prepares the service or the
// stored account first, then enters the title and steps frames until the touch image or a message
// appears. The service is a member of the fixture, so a test starts without the accounts of the
// one before.
class TitleService : public webtest::TitleTest {
protected:
    void SetUp() override {
        TitleTest::SetUp();
        pointAt(service.url());
    }
    // Registers `nick` straight through the client, as another player would have.
    void takeNickname(const std::string& nick) {
        // The callback writes to this local by reference, so the method steps frames until it has
        // run before returning.
        bool done = false;
        // The client is built from the service's own settings text, so this request goes out
        // without involving the title or the stored account.
        hWeb::send(hWeb(engine::ConfigFile::parse(service.settings())).NewUser(nick),
                   [&](engine::HttpClient*, const engine::HttpResponse& r) {
                       EXPECT_EQ(hWebReply::Read(&r).code, hWebReply::kDone);
                       done = true;
                   });
        ASSERT_TRUE(runFramesUntil([&] { return done; }));
    }
    webtest::LoopbackWebService service;
};

TEST_F(TitleService, FirstStartRegistersAndTheNextStartFindsTheAccount) {
    enter();
    // The plus sign tests the encoding: left bare in a query it commonly decodes to a space, and
    // the name would come back changed.
    registerAs("Kelo+1");
    ASSERT_TRUE(runFramesUntil([&] { return visible(TitleScene::kTouchImage); }));
    // Read from the store, since that is what the next start has to go on.
    const std::string index = storedText("INDEX"), key = storedText("IDKEY");
    EXPECT_FALSE(index.empty());
    EXPECT_EQ(key.size(), 32u);
    EXPECT_EQ(hGame::get()->nickname, "Kelo+1");
    EXPECT_EQ(hGame::get()->coins, 3000);

    // The next start: the stored account is checked and nothing asks for a nickname.
    webtest::clearProfile();
    // Simulates a restart: the profile is cleared and only what was stored comes back. The
    // nickname checked further down is then the one the account check delivers.
    hGame::get()->LoadSetting();
    EXPECT_EQ(hGame::get()->userKey, key);
    Director::getInstance()->reset();
    enter();
    ASSERT_TRUE(runFramesUntil([&] { return visible(TitleScene::kTouchImage); }));
    EXPECT_EQ(box(hMsgbox::kTagNickname), nullptr);
    EXPECT_EQ(hGame::get()->nickname, "Kelo+1");
    EXPECT_EQ(hGame::get()->userIndex, index);
    // This value comes with the service's reply to the check.
    EXPECT_EQ(hGame::get()->resultSerial, 1);
}

TEST_F(TitleService, ATakenNicknameAsksAgain) {
    // The name has to be registered before the title asks for it, or the title's own request would
    // succeed.
    takeNickname("Taken");
    enter();
    registerAs("Taken");
    ASSERT_TRUE(runFramesUntil([&] { return boxShown(hMsgbox::kTagMessage); }));
    EXPECT_EQ(message(hMsgbox::kTagMessage), LocalizedString::Create("ALREADYNICK"));
    press(hMsgbox::kTagMessage);
    EXPECT_TRUE(boxShown(hMsgbox::kTagNickname));
    EXPECT_EQ(shownNickname(), "Taken");
    // The refused attempt must not leave a key behind; "<absent>" means none was ever stored.
    EXPECT_EQ(storedText("IDKEY"), "<absent>");
}

TEST_F(TitleService, ARefusedAccountIsClearedAndRegistrationOpens) {
    // The key has the usual 32 characters, but nobody has registered in this test, so the service
    // cannot know the account.
    hGame::StoreText("INDEX", "1");
    hGame::StoreText("IDKEY", "0123456789abcdef0123456789abcdef");
    hGame::get()->LoadSetting();
    enter();
    ASSERT_TRUE(runFramesUntil([&] { return boxShown(hMsgbox::kTagMessage); }));
    EXPECT_EQ(message(hMsgbox::kTagMessage), LocalizedString::Create("FAILAUTH"));
    EXPECT_EQ(storedText("INDEX"), "");
    EXPECT_EQ(storedText("IDKEY"), "");
    press(hMsgbox::kTagMessage);
    EXPECT_TRUE(boxShown(hMsgbox::kTagNickname));

    // Registering in the same session checks that the refused account does not get in the way of a
    // new one.
    registerAs("Fresh");
    ASSERT_TRUE(runFramesUntil([&] { return visible(TitleScene::kTouchImage); }));
    EXPECT_EQ(storedText("IDKEY").size(), 32u);
}

TEST_F(TitleService, AStoppedServiceShowsDisconnect) {
    takeNickname("Early");  // the service has been answering
    // The order matters: the client's connections are closed first, then the service is stopped.
    engine::HttpClient::getInstance()->shutdown();  // an idle connection would hold the stop
    service.stop();
    // With an account stored, the title makes its check by itself. Without one it would open
    // registration and send nothing until OK.
    hGame::StoreText("INDEX", "1");
    hGame::StoreText("IDKEY", "0123456789abcdef0123456789abcdef");
    hGame::get()->LoadSetting();
    enter();
    ASSERT_TRUE(runFramesUntil([&] { return boxShown(hMsgbox::kTagMessage); }));
    EXPECT_EQ(message(hMsgbox::kTagMessage), LocalizedString::Create("DISCONNECT"));
    EXPECT_EQ(storedText("IDKEY"), "0123456789abcdef0123456789abcdef") << "an unreachable service refuses nobody";
}

}  // namespace
