// A headless run of two boards with scripted input that writes screenshots of a turn: the pair
// falling, the drop, the squash, the joined faces, the clearing, a chain, and garbage falling.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "TwoBoardHost.h"
#include "WellText.h"
#include "board/hBoardSetup.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Scene.h"
#include "engine/SettingsStore.h"
#include "engine_sdl/SdlBackend.h"
#include "shell/hGame.h"

namespace {
// Fetched through the singleton at every use, so no director pointer is kept past the reset() at
// the end of main.
engine::Director* director() { return engine::Director::getInstance(); }
}  // namespace

int main(int argc, char** argv) {
    const std::string out = argc > 1 ? argv[1] : "board-shots";
    const std::string resources = argc > 2 ? argv[2] : KELO_RESOURCES_DIR;
    std::filesystem::create_directories(out);
    // SDL reads these variables when its video and audio start, so they are set before open(). The
    // final 1 replaces a value already exported by the shell.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    std::string error;
    engine::SdlBackendOptions options;
    options.headless = true;
    auto backend = engine::SdlBackend::open(options, error);
    if (!backend) {
        std::fprintf(stderr, "no headless backend: %s\n", error.c_str());
        return 1;
    }
    engine::FileUtils::getInstance()->setSearchPaths({resources});
    engine::SettingsStore::getInstance()->setDirectory((std::filesystem::path(out) / "settings").string());
    hGame::get()->gameMode = ComputerMatch;
    // A fixed seed makes draws from the drand48 family repeat from run to run, so the screenshots
    // can be compared.
    srand48(4);

    engine::Scene* scene = engine::Scene::create();
    director()->runWithScene(scene);
    TestHost host;
    const hBoardSetup boards = hBoardSetup::Add(scene);
    boards.Place(1280);
    hBoard* player = boards.player;
    hBoard* opponent = boards.opponent;
    // OtherBoard() pairs boards by comparing them with these two pointers, so both are filled in
    // before Join() hands the host over.
    host.a = player;
    host.b = opponent;
    boards.Join(&host, ComputerMatch);
    boards.NewGame(1, 1);  // the first pair is (1, 1)
    // The player's well sets off four chain steps when the pair lands in column 3; the opponent's
    // has a small stack for the garbage to land on.
    welltext::layout(player, {".23...", "334...", "442...", "341...", "221..."});
    welltext::layout(opponent, {"3.....", "24..12", "13.221"});
    director()->stepFrame();
    boards.Start();

    int shots = 0, failures = 0;
    // Asks for the next frame and then steps once, so each shot also moves the game on by one
    // frame. A frame still of width 0 means no picture arrived and counts as a failure.
    auto shoot = [&](const char* name) {
        engine::Image frame;
        backend->renderer().captureNextFrame([&frame](const engine::Image& img) { frame = img; });
        director()->stepFrame();
        char file[96];
        std::snprintf(file, sizeof(file), "/%02d-%s.png", ++shots, name);
        const std::string path = out + file;
        if (frame.width == 0 || !engine::savePng(frame, path, error)) {
            std::fprintf(stderr, "could not write %s: %s\n", path.c_str(), error.c_str());
            ++failures;
            return;
        }
        std::printf("%s\n", path.c_str());
    };
    // Tests the condition before each step, so one that already holds costs no frame. After
    // `limit` frames it returns anyway and the script goes on.
    auto until = [&](const std::function<bool()>& done, int limit = 3000) {
        for (int i = 0; i < limit && !done(); ++i) director()->stepFrame();
    };

    director()->advanceFrames(40);
    shoot("pairs-falling");
    // Column 3 puts the pair's two 1s beside the two in column 2. Clearing them joins four 4s,
    // then four 3s, then four 2s, and the well ends empty.
    player->MoveMini(TouchType::Right);
    player->MoveMini(TouchType::Drop);
    director()->advanceFrames(8);
    shoot("dropped-at-once");
    director()->advanceFrames(16);
    shoot("landing-squash");
    until([&] { return player->state == hBoard::Clear; });
    shoot("joined-faces");
    director()->advanceFrames(35);
    shoot("clearing-flash");
    until([&] { return player->state == hBoard::JoinAfterGravity; });
    director()->advanceFrames(6);
    shoot("chain-pieces-fall");
    until([&] { return player->chain == 3 && player->state == hBoard::AfterClear; });
    director()->advanceFrames(30);
    shoot("third-chain-step");
    until([&] { return player->state == hBoard::Falling; });
    director()->advanceFrames(30);
    shoot("all-clear-and-garbage-owed");
    // The opponent's pair is dropped at once: its turn ends with the garbage falling.
    until([&] { return opponent->state == hBoard::Falling; });
    opponent->MoveMini(TouchType::Drop);
    until([&] { return opponent->state == hBoard::Settle; });
    director()->advanceFrames(12);
    shoot("garbage-falls");
    until([&] { return opponent->state == hBoard::Spawn || opponent->state == hBoard::Falling; });
    director()->advanceFrames(10);
    shoot("garbage-landed");

    // The boards in the scene were joined to the local `host`, so the scene is let go while `host`
    // and `backend` still exist.
    director()->reset();
    // Ten is the number of shoot() calls above; adding or removing one means changing it here too.
    return failures == 0 && shots == 10 ? 0 : 1;
}
