// Fuzzes the match screen's online side: a script of byte chunks, socket events and frames drives the
// framing, the dispatcher and every handler of a live quick-match screen whose two boards are running.
// It must never crash, and the queues, the pending text and both grids stay within their bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "board/hBoard.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/NullBackend.h"
#include "engine/RecordingAudioBackend.h"
#include "engine/SettingsStore.h"
#include "engine/TextureCache.h"
#include "online/hSocketData.h"
#include "screens/MainScene.h"
#include "shell/hGame.h"

namespace {

void check(bool holds) {
    if (!holds) std::abort();
}

void checkScreen(MainScene* screen) {
    check(screen->pendingText.size() <= MainScene::kPendingTextCap);
    check(screen->messageQueue.size() <= MainScene::kMessageQueueCap + 1);
    for (hBoard* board : {screen->playerBoard(), screen->opponentBoard()}) {
        check(board->packetQueue.size() <= MainScene::kPacketQueueCap);
        for (const auto& column : board->grid)
            for (int kind : column) check(kind >= Empty && kind <= Block);
    }
}

// A fresh screen in quick match, listening as after its connect, the boards started as after 67.
MainScene* freshScreen() {
    static bool once = [] {
        // Every run builds a screen whose pictures are missing; the lines would only slow the fuzzer.
        engine::setLogSink([](engine::LogLevel, const std::string&) {});
        engine::installNullBackend();
        engine::RecordingAudioBackend::install();
        engine::SettingsStore::getInstance()->setDirectory("/tmp/kelo-fuzz-match-messages");
        engine::FileUtils::getInstance()->setSearchPaths({"/nonexistent"});
        hGame::get()->LoadSetting();
        return true;
    }();
    (void)once;
    hGame* game = hGame::get();
    game->gameMode = QuickMatch;
    game->roomRole = 1;
    game->coins = 2000;
    engine::Director::getInstance()->reset();
    engine::Director::getInstance()->runWithScene(MainScene::createScene());
    engine::Director::getInstance()->stepFrame();
    MainScene* screen = MainScene::running();
    screen->unschedule(&MainScene::ConnectSocket);
    screen->schedule(&MainScene::MainLoop);
    for (hBoard* board : {screen->playerBoard(), screen->opponentBoard()}) board->SetGame();
    screen->GameShow();
    screen->playerBoard()->Start();
    screen->opponentBoard()->Start();
    return screen;
}

}  // namespace

// The script: an operation byte, then its operands. Low bits 5: frames, as many as the next byte; 6: a
// socket event (connected, or closed with the top bit); anything else: a chunk of the next
// (op >> 3) + 1 bytes to the framing.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MainScene* screen = freshScreen();
    size_t i = 0;
    while (i < size) {
        const uint8_t op = data[i++];
        switch (op & 7) {
            case 5: {
                const int frames = i < size ? data[i++] : 1;
                for (int f = 0; f < frames; ++f) engine::Director::getInstance()->stepFrame();
                break;
            }
            case 6:
                if (op & 0x80) screen->hSocketClosed(nullptr);
                else screen->hSocketConnected(nullptr);
                break;
            default: {
                const size_t n = std::min<size_t>(size - i, (op >> 3) + 1);
                hSocketData* chunk = hSocketData::create(data + i, uint32_t(n));
                screen->hSocketReceived(chunk);
                i += n;
                break;
            }
        }
        // A screen left for the title or the lobby is no longer the running one.
        if (MainScene::running() != screen) break;
        checkScreen(screen);
    }
    engine::Director::getInstance()->reset();
    return 0;
}
