// The account before a directly opened match screen, then the screen itself.
#include "MatchStart.h"

#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

#include "engine/Director.h"
#include "engine/HttpClient.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "board/hBoardTrace.h"
#include "online/hAccount.h"
#include "online/hWeb.h"
#include "online/hWebReply.h"
#include "screens/MainScene.h"
#include "shell/hGame.h"

using namespace engine;

namespace {

// A generated nickname that is taken is tried again with other digits, a few times.
constexpr int kNicknameTries = 5;

MatchStartOptions options_;
bool failed_ = false;
bool opened_ = false;
int tries_ = 0;

void fail(const std::string& why) {
    engine::logLine(engine::LogLevel::Error, "kelo", "%s", why.c_str());
    failed_ = true;
    Director::getInstance()->end();
}

// Eight characters, as the title's nickname box takes at most. Drawn apart from the game's own
// generator, so a seeded run plays the same match whether or not it had to register first.
std::string generatedNickname() {
    std::random_device device;
    char name[16];
    std::snprintf(name, sizeof(name), "kelo%04u", unsigned(device() % 10000));
    return name;
}

void openScreen() {
    if (options_.screen) {
        Director::getInstance()->replaceScene(options_.screen());
        opened_ = true;
        return;
    }
    hGame* game = hGame::get();
    game->gameMode = options_.mode;
    // For this run only: the stored "STAGE" is left as it is.
    if (options_.stage > game->stageOpen) game->stageOpen = options_.stage;
    Scene* scene = MainScene::createScene();
    auto* screen = scene->getChildren().empty() ? nullptr : dynamic_cast<MainScene*>(scene->getChildren().front().get());
    if (!screen) return fail("the match screen could not be built");
    if (options_.autoplay >= 0) screen->SetAutoplay(options_.autoplay, options_.stage < 0 ? 0 : options_.stage);
    if (options_.autoplay >= 0) screen->SetRoomPlan(options_.makeRoom, options_.join);
    screen->SetMatchLimit(options_.matches);
    if (options_.trace) {
        options_.trace->Watch(screen->playerBoard());
        options_.trace->Watch(screen->opponentBoard());
    }
    Director::getInstance()->replaceScene(scene);
    opened_ = true;
}

// What went wrong with a reply that could not be read.
std::string why(const HttpResponse& response) {
    return response.errorBuffer.empty() ? "its reply could not be read" : response.errorBuffer;
}

void registerAccount();

void onRegistered(HttpClient*, const HttpResponse& response) {
    const hWebReply reply = hWebReply::Read(&response);
    if (reply.status != hWebReply::Status::Read)
        return fail("the web service did not answer the registration: " + why(response));
    if (reply.code == hWebReply::kDone) {
        hAccount::WriteProfile(hWebProfile::From(reply), true);
        hAccount::StoreIdentity();
        engine::logLine(engine::LogLevel::Info, "kelo", "registered as %s", hGame::get()->nickname.c_str());
        return openScreen();
    }
    if (reply.code == hWebReply::kRefused && options_.nickname.empty() && ++tries_ < kNicknameTries)
        return registerAccount();
    fail(reply.code == hWebReply::kRefused ? "the nickname is taken; choose another with --nickname NAME"
                                           : "the web service refused the nickname");
}

void registerAccount() {
    const std::string name = options_.nickname.empty() ? generatedNickname() : options_.nickname;
    hWeb::send(hWeb::load().NewUser(name), onRegistered);
}

void onProfile(HttpClient*, const HttpResponse& response) {
    const hWebReply reply = hWebReply::Read(&response);
    if (reply.status != hWebReply::Status::Read)
        return fail("the web service did not answer the account check: " + why(response));
    if (reply.code == hWebReply::kDone) {
        hAccount::WriteProfile(hWebProfile::From(reply), false);
        return openScreen();
    }
    if (reply.code == hWebReply::kRefused) {
        // As the title does: a refused account is forgotten and a new one registered.
        hAccount::ForgetStoredAccount();
        return registerAccount();
    }
    fail("the web service answered the account check with an unknown code");
}

}  // namespace

void MatchStart::Begin(const MatchStartOptions& options) {
    options_ = options;
    Director::getInstance()->runWithScene(Scene::create());
    hGame* game = hGame::get();
    if (game->userKey.empty()) registerAccount();
    else hWeb::send(hWeb::load().UserInfo(game->userIndex, game->userKey), onProfile);
}

void MatchStart::WaitForAccount(double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!opened_ && !failed_) {
        if (std::chrono::steady_clock::now() > deadline) return fail("the web service did not answer in time");
        Director::getInstance()->mainLoop(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    Director::getInstance()->mainLoop(0);  // the match screen takes over
}

bool MatchStart::failed() { return failed_; }
