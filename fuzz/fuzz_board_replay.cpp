// Fuzzes the replay of remote board events: two live networked boards, as the match screen hosts
// them, take random events into their queues between runs of frames, and after every frame each
// grid cell holds one of its kinds, the pair one of its four turns and the cycle one of its states.
#include <cstddef>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "TempDir.h"
#include "TwoBoardHost.h"
#include "board/PacketData.h"
#include "board/hBoard.h"
#include "board/hBoardSetup.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/NullBackend.h"
#include "engine/RecordingAudioBackend.h"
#include "engine/Scene.h"
#include "engine/SettingsStore.h"
#include "shell/hGame.h"

namespace {

void check(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "fuzz_board_replay: %s\n", what);
    std::abort();
}

// Reads the input a byte or a number at a time; past its end, zeros.
struct Bytes {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool more() const { return at < size; }
    uint8_t byte() { return at < size ? data[at++] : 0; }
    int number() {
        // Small numbers (kinds, colours, turns), positions in steps of 12 pixels, or any 32-bit number.
        const uint8_t kind = byte();
        if (kind < 128) return int(kind) - 16;
        if (kind < 200) return (int(kind) - 128) * 12;
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = v << 8 | byte();
        return int32_t(v);
    }
};

constexpr int kTypes[] = {PacketData::kRelease, PacketData::kMove,    PacketData::kLock,
                          PacketData::kLockDropped, PacketData::kClear, PacketData::kGravity,
                          PacketData::kGarbage, PacketData::kTopOut,  PacketData::kItem};

void checkBoard(const hBoard& b) {
    for (int c = 0; c < board::kColumns; ++c)
        for (int r = 0; r < board::kRows; ++r) check(b.grid[c][r] >= Empty && b.grid[c][r] <= Block, "a kind outside the grid's");
    check(b.orientation >= Up && b.orientation <= Left, "an orientation outside the four");
    check(b.state >= hBoard::Idle && b.state <= hBoard::Halted, "a state the cycle does not have");
    const float x = b.pivot.x;
    check(x >= 0 && x <= board::kPivotMaxX && std::fmod(x, board::kColumnWidth) == 0, "a pair off the well's columns");
}

std::unique_ptr<kelo_test::TempDir> settings, resources;

}  // namespace

// What every run shares: null drawing, recorded sounds, an empty settings folder and an empty
// resources folder (each missing picture is reported once, not at every run).
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    settings = std::make_unique<kelo_test::TempDir>();
    resources = std::make_unique<kelo_test::TempDir>();
    engine::Director::getInstance()->reset();
    engine::installNullBackend();
    engine::RecordingAudioBackend::install();
    engine::SettingsStore::getInstance()->setDirectory(settings->path());
    engine::FileUtils::getInstance()->reset();
    engine::FileUtils::getInstance()->setSearchPaths({resources->path()});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Bytes in{data, size};
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    hGame* game = hGame::get();
    game->LoadSetting();
    game->gameMode = QuickMatch;
    game->dropSoundBusy = 0;
    srand48(long(in.byte()));
    engine::Scene* scene = engine::Scene::create();
    director->runWithScene(scene);

    // Both boards replay what arrives, as an opponent's board does, and send each other garbage.
    TestHost host;
    hBoardSetup boards = hBoardSetup::Add(scene);
    boards.Join(&host, QuickMatch);
    boards.player->sender = false;
    host.a = boards.player;
    host.b = boards.opponent;
    const int seqA = 1 + in.byte() % 64, seqB = 1 + in.byte() % 64;
    boards.NewGame(seqA, seqB);
    director->advanceFrames(1);
    boards.Start();
    hBoard* const both[2] = {boards.player, boards.opponent};

    int framesLeft = 3000;
    while (in.more() && framesLeft > 0) {
        const uint8_t op = in.byte();
        hBoard* b = both[op & 1];
        if (op & 2) {
            const int frames = 1 + (op >> 2) % 40;
            for (int f = 0; f < frames && framesLeft > 0; ++f, --framesLeft) {
                director->advanceFrames(1);
                for (const hBoard* each : both) checkBoard(*each);
            }
            continue;
        }
        const uint8_t pick = in.byte();
        PacketData e;
        e.type = pick < 230 ? kTypes[pick % (sizeof kTypes / sizeof kTypes[0])] : in.number();
        e.value1 = in.number();
        e.value2 = in.number();
        e.value3 = in.number();
        e.value4 = in.number();
        e.value5 = in.number();
        b->packetQueue.push_back(e);
    }
    for (int f = 0; f < 120 && framesLeft > 0; ++f, --framesLeft) {
        director->advanceFrames(1);
        for (const hBoard* each : both) checkBoard(*each);
    }
    director->reset();
    return 0;
}
