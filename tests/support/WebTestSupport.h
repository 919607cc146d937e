// Test support for the web client and the title: a clean game run with its own settings folder, the
// reference web service on a free loopback port, and waiting for replies on real time.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "AccountStore.h"
#include "Endpoints.h"
#include "Signature.h"
#include "TempDir.h"
#include "WebService.h"
#include "engine/ConfigFile.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/HttpClient.h"
#include "engine/NullBackend.h"
#include "engine/RecordingAudioBackend.h"
#include "engine/SettingsStore.h"
#include "engine/TextureCache.h"
#include "online/hAccount.h"
#include "online/hWeb.h"
#include "online/hWebReply.h"
#include "shell/hGame.h"

namespace webtest {

// The signature texts the tests' service and client share.
inline std::string signatureSettings(const std::string& tweak = "") {
    std::string text;
    for (const std::string& e : engine::ConfigFile::signedEndpoints())
        text += "sig." + e + ".prefix = pre-" + e + tweak + "\nsig." + e + ".suffix = -" + e + "-post\n";
    return text;
}

// kelo-web's endpoints and storage behind real HTTP on 127.0.0.1, with a database of its own.
class LoopbackWebService {
public:
    LoopbackWebService() {
        std::vector<std::string> missing;
        auto signer = web::Signer::fromConfig(engine::ConfigFile::parse(signatureSettings()), &missing);
        if (!signer) std::abort();
        store_ = std::make_unique<web::AccountStore>(dir_.file("accounts.sqlite3"));
        endpoints_ = std::make_unique<web::Endpoints>(*store_, *signer,
                                                      web::GameServers{"127.0.0.1", 9101, "localhost", 9102});
        service_ = std::make_unique<web::WebService>(*endpoints_, [](const std::string&) {});
        port_ = service_->bindLoopback(0);
        if (port_ > 0) serving_ = std::thread([this] { service_->run(); });
    }
    ~LoopbackWebService() { stop(); }

    // Stops answering: later requests find nothing listening.
    void stop() {
        if (service_) service_->stop();
        if (serving_.joinable()) serving_.join();
    }
    int port() const { return port_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // The settings file a game pointed at this service reads.
    std::string settings() const { return "web.url = " + url() + "\n" + signatureSettings(); }

private:
    kelo_test::TempDir dir_;
    std::unique_ptr<web::AccountStore> store_;
    std::unique_ptr<web::Endpoints> endpoints_;
    std::unique_ptr<web::WebService> service_;
    std::thread serving_;
    int port_ = -1;
};

// Runs frames until `done` holds or 20 s of real time pass (the HTTP worker answers on real time).
inline bool runFramesUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        engine::Director::getInstance()->stepFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Registers `nickname` with the configured web service and keeps the account, as the title does;
// true when the account is there.
inline bool registerAccount(const std::string& nickname) {
    bool done = false;
    hWeb::send(hWeb::load().NewUser(nickname), [&](engine::HttpClient*, const engine::HttpResponse& response) {
        const hWebReply reply = hWebReply::Read(&response);
        if (reply.status == hWebReply::Status::Read && reply.code == hWebReply::kDone) {
            hAccount::WriteProfile(hWebProfile::From(reply), true);
            hAccount::StoreIdentity();
        }
        done = true;
    });
    return runFramesUntil([&] { return done; }) && !hGame::get()->userKey.empty();
}

// Sets every profile field back to its value at creation, since hGame lives for the whole test run.
inline void clearProfile() {
    hGame* g = hGame::get();
    g->userIndex.clear();
    g->userKey.clear();
    g->nickname.clear();
    g->rate = 0;
    g->record1 = g->record2 = g->record3 = g->record4 = g->record5 = 0;
    g->level = g->exp = g->coins = g->winStreak = 0;
    g->cloudLevel = g->bubbleLevel = g->magnetLevel = 0;
    g->serverHostA.clear();
    g->serverHostB.clear();
    g->serverPortA = g->serverPortB = 0;
    g->resultSerial = 0;
}

// A clean game run: fresh Director, null drawing, recorded sounds, an empty settings folder that is
// also where kelo.conf is looked for, and an empty resources folder.
class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("KELO_CONFIG_DIR", settingsDir.path().c_str(), 1);
        engine::Director::getInstance()->reset();
        engine::TextureCache::getInstance()->reset();
        engine::installNullBackend();
        audio = engine::RecordingAudioBackend::install();
        engine::SettingsStore::getInstance()->setDirectory(settingsDir.path());
        engine::FileUtils::getInstance()->reset();
        engine::FileUtils::getInstance()->setSearchPaths({resources.path()});
        clearProfile();
        hGame::get()->LoadSetting();
        hGame::get()->language = 0;
    }
    void TearDown() override {
        engine::HttpClient::getInstance()->shutdown();  // replies still on their way land nowhere
        engine::Director::getInstance()->reset();
        engine::TextureCache::getInstance()->reset();
        engine::FileUtils::getInstance()->reset();
        unsetenv("KELO_CONFIG_DIR");
    }

    // Writes kelo.conf into the settings folder.
    void writeSettings(const std::string& text) { settingsDir.write("kelo.conf", text); }
    // What the store holds on disk for `key`, read back as the next start would.
    std::string storedText(const std::string& key) {
        engine::SettingsStore* store = engine::SettingsStore::getInstance();
        store->setDirectory(settingsDir.path());
        return store->getStringForKey(key, "<absent>");
    }
    void advance(double seconds) { engine::Director::getInstance()->advance(seconds); }

    kelo_test::TempDir settingsDir;
    kelo_test::TempDir resources;
    engine::RecordingAudioBackend* audio = nullptr;
};

}  // namespace webtest
