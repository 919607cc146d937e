// One player's well: the grid and its pieces, the falling pair, clearing and chains, garbage and the
// turn cycle, with what is drawn around it.
#pragma once

#include <deque>
#include <utility>

#include "board/PacketData.h"
#include "engine/Geometry.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "board/hBoardDriver.h"
#include "board/hBoardHost.h"
#include "board/hBoardTypes.h"

class hBlock;
class hMini;
class hMover;
class hNext;
class hScore;

class hBoard : public engine::Layer {
public:
    static constexpr int kPlayerTag = 1001;
    static constexpr int kOpponentTag = 1002;

    // The turn-cycle states, the values `state` takes. The Wait states belong to the opponent's board
    // in online play, which takes those decisions only when the opponent's event comes.
    enum State {
        Idle = 0,               // nothing runs; items cannot be used
        Spawn = 2,              // top-out test, then the next pair
        WaitTurn = 3,           // for the opponent's release, garbage or gravity event
        Falling = 4,            // the pair falls and takes input; the lock timer runs while it rests
        Lock = 6,               // the pair is written into the grid
        WaitLock = 7,           // for the opponent's lock event
        Join = 8,               // faces refreshed; waits for every piece animation
        Clear = 9,              // one clearing step
        WaitClear = 10,         // for the opponent's clear event
        AfterClear = 11,        // waits for the animations, then decides how the turn goes on
        Gravity = 12,           // everything above a gap falls
        WaitGravity = 13,       // for the opponent's gravity event
        JoinAfterGravity = 14,  // as Join
        Garbage = 15,           // pending garbage drops on this board
        Settle = 17,            // as Join, then back to Spawn
        Halted = 18,            // the match has been judged
    };

    // The item numbers, as the item event and the item buttons carry them.
    enum Item { CloudItem = 1, BubbleItem = 2, MagnetItem = 3 };

    // Children of a board by tag; the overlay and magnet layers and the pair's children sit in the
    // clipping area.
    static constexpr int kClipTag = 1000;
    static constexpr int kOverlayTag = 10000;      // effects drawn over the well
    static constexpr int kMagnetLayerTag = 10001;
    static constexpr int kMarkerTag = 5001;        // the top-out marker
    static constexpr int kMoverTag = 5002;
    static constexpr int kPreviewFirstTag = 5003;  // landing preview of the pivot; 5004 the second piece
    static constexpr int kPreviewSecondTag = 5004;
    static constexpr int kBubbleLayerTag = 1999;
    static constexpr int kItemLayerTag = 4500;     // the item timers and their icons
    static constexpr int kBlockTag = 2000;
    static constexpr int kScoreTag = 3000;
    static constexpr int kNextTag = 4000;
    // On the item layer: the timer of item n is 1000 n, its icon 1000 n - 1.
    static constexpr int ItemTimerTag(int item) { return 1000 * item; }
    static constexpr int ItemIconTag(int item) { return 1000 * item - 1; }
    // Z-orders: the frame over the well, the banners of a game's end over the frame, the clearing
    // particles in the clipping area.
    static constexpr int kFrameZ = 999;
    static constexpr int kBannerZ = 1000;
    static constexpr int kParticleZ = 2505;
    // The match screen's layer of item buttons, which board 1001 lays out: item n has buttons 10 n + 1
    // and 10 n + 2, one at each screen edge (`edge` 0 or 1).
    static constexpr int kItemButtonLayerTag = 8000;
    static constexpr int ItemButtonTag(int item, int edge) { return 10 * item + 1 + edge; }

    // A board with all fields zero and its fixed children: clipping area with its layers, the 84
    // piece sprites, the pair, the landing previews, the top-out marker, bubble and item-timer layers.
    static hBoard* createBoard();
    // Adds the side's tint, frame, score counter, garbage indicator, next preview and item timers.
    void Create(bool isOpponent, bool isNetworked);
    // Empties the board for a new game and schedules its cycle; `state` is left for the match flow.
    void SetGame();

    // The screen that hosts this board and the optional computer/item seams; neither is owned.
    void setHost(hBoardHost* h) { host = h; }
    void setDriver(hBoardDriver* d) { driver = d; }

    // The match flow's hold on a set-up board. Start: the first pair comes at the next cycle (Spawn).
    void Start() { state = Spawn; }
    // Idle: the cycle does nothing and items cannot be used, until the next Start.
    void Stop() { state = Idle; }
    // The match has been judged: the board halts at its next spawn or during its fall.
    void MarkJudged() { gameOver = 1; }

    // The sprite of cell (column, row), or null outside columns 0-5 and rows 0-13.
    hMini* GetMini(int column, int row) const;
    hMover* GetMover() const { return mover_; }
    hNext* GetNext() const { return next_; }
    hScore* GetScore() const { return score_; }
    hBlock* GetBlock() const { return block_; }
    // Where the sprite of cell (column, row) rests: its bottom centre.
    static engine::Vec2 HomePosition(int column, int row);
    // Sets a cell and shows its sprite plainly at home (layouts of demonstrations and tests).
    void PutMini(int column, int row, int kind);

    // Falling pair (state 4). Every call here is ignored unless `state` is 4 and not `paused`.
    void NewMini();
    bool IsMove(MoveType type) const;
    void MoveMini(TouchType touch);
    void Orien(bool clockwise);
    void PreviewMove();
    void PreviewSet();
    void PrevieHide();

    // Lock, join, clear, gravity and score; the cycle calls them in this order.
    void DropMini();
    void ChangeMinis();
    // Non-zero while any piece of the grid animates or is busy.
    int isMiniAction() const;
    void CheckProecess(int column, int row);
    int CheckDelete(int column, int row);
    void CheckBlock(int column, int row);
    // One clearing step; the cleared cells empty themselves 0.8 s later.
    void DelMini();
    void DeleteEffect(hMini* piece);
    void AllDropMini();
    // Points of the step just cleared; returns the garbage units they make with the remainder.
    int CaleScore();
    void AddScore(int n);

    // Garbage: cancel and send after a clearing step; how much falls now and from where; the fall.
    void AttackCalc(int units);
    std::pair<int, int> BlockDropCount();
    // BlockDropCount for a given random column.
    std::pair<int, int> BlockDropCountFrom(int randomColumn) const;
    void BlockDrop(int end, int start);

    // The turn cycle: offline, online, and the replay of the opponent's events.
    void step(float dt);
    void netstep(float dt);
    void run(float dt);

    // Ends of a game.
    void GameWin();
    void GameLose();
    void GameDraw();
    void GameClear();

    PacketData PacketMake(int type, int value1 = 0, int value2 = 0, int value3 = 0, int value4 = 0, int value5 = 0) const;
    // Reports a decision of a `sender` board to the host; nothing for other boards.
    void SendPacket(const PacketData& event);
    // The move event of the pair's current place.
    void SendMove();

    int grid[board::kColumns][board::kRows] = {};
    int orientation = Up;
    int state = Idle;
    engine::Vec2 pivot;
    int firstType = 0;
    int secondType = 0;
    int seqIndexA = 0;
    int seqIndexB = 0;
    bool hardDrop = false;
    bool paused = false;
    int groupSize[board::kColumns][board::kRows] = {};
    int visited[board::kColumns][board::kRows] = {};
    int groupCount = 0;
    int clearedTotal = 0;
    int clearedPerType[board::kTypeSlots] = {};
    int pendingGarbage = 0;
    int incomingGarbage = 0;
    int chain = 0;
    int chainAtDrop = 0;
    int attackRemainder = 0;
    float lockTimer = 0;
    std::deque<PacketData> packetQueue;
    bool sender = false;
    bool networked = false;
    int gameOver = 0;
    int piecesSpawned = 0;
    int attackTotal = 0;
    int maxChain = 0;
    int chainSteps = 0;
    bool hasCloud = false, hasBubble = false, hasMagnet = false;
    bool cloudActive = false, bubbleActive = false, magnetActive = false;
    bool aiEnabled = false;
    int aiLevel = 0;
    int aiStrategy = 0;

    // Items. Each use needs a running board (`state` not 0), the item still available and its effect
    // not running; the cloud covers the other board's well, the bubble and the magnet act on this one.
    void itemEffectCloud();
    void itemEffectBubble();
    void itemEFFectMagnet();
    // Item number 1 cloud, 2 bubble, 3 magnet; any other number does nothing.
    void UseItem(int number);
    // Ends every item effect at once: flags cleared, timers stopped and hidden, effect nodes removed.
    void ResetSkill();
    // Stacks the visible item timers from the top in the order cloud, bubble, magnet.
    void RePositionSkill();
    // Board 1001 only: shows the player's item buttons (layer 8000 of the screen) that are still usable.
    void RePositionButton();
    // Strengths by upgrade level: the level itself up to 50, above that the level mod 50.
    static int EffectiveLevel(int level);
    static int CloudCount(int level);
    static float BubbleSeconds(int level);
    static float MagnetSeconds(int level);
    // Upgrade levels of this board's player, as its player panel holds them; set by the host.
    int cloudLevel = 0, bubbleLevel = 0, magnetLevel = 0;

    // Computer opponent. The selection routines run once per released pair; the steering runs every
    // cycle of the falling state. They act only through `MoveMini` and the item uses.
    void Ai1();
    void Ai2();
    void Ai3();
    void Ai4();
    // The selection routine `aiStrategy` names (1-4).
    void AiChoose();
    void AiMoveVeryEasy(float dt);
    void AiItem();
    // Size of the group a piece of `kind` placed at (column, row) would belong to; 0 for `Empty`.
    int Ai_Check(int column, int row, int kind);
    void Ai_CheckProcess(int column, int row, int kind);
    static constexpr int kAiPlacements = 24;
    int aiHeight[board::kColumns] = {};
    int aiFirstCount[board::kColumns] = {};
    int aiSecondCount[board::kColumns] = {};
    int aiHeightSum = 0;
    int aiClearThreshold = 0;
    int aiScoreFirst[kAiPlacements] = {};
    int aiScoreSecond[kAiPlacements] = {};
    int aiVisited[board::kColumns][board::kRows] = {};
    int aiGroupCount = 0;
    int aiTargetColumn = 0;
    int aiTargetOrientation = Up;
    float aiThinkTimer = 0;  // hundredths of a second
    bool aiDropTried = false;

    hBoardHost* host = nullptr;
    hBoardDriver* driver = nullptr;

protected:
    hBoard() = default;

private:
    // One run of the cycle; `online` takes the reports and waits of the networked boards.
    void Cycle(float dt, bool online);
    bool Remote() const { return networked && !sender; }
    bool IsPlayer() const { return getTag() == kPlayerTag; }
    hBoard* Other() const;
    int ColumnHeight(int column, int rows) const;
    // Executes queue event `e` when the current state takes it; false when it must wait.
    bool RunEvent(const PacketData& e);
    void RunMove(const PacketData& e);
    // Every cell to 0 and every sprite idle and hidden at home.
    void ClearWell();
    void LoseDone();
    void ClearDone();
    void ClearDone2();

    // Items: the common entry and exit of a use, the effect layers, the end and sound callbacks.
    bool ItemBegin(bool& available, bool& active);
    void ItemEnd(int number);
    engine::Node* OverlayLayer() const;
    engine::Node* MagnetLayer() const;
    engine::Node* BubbleLayer() const;
    // Shows the timer of `item` full and drains it over `seconds`, then `HideDone`.
    void RunTimer(int item, float seconds);
    void HideDone(engine::Node* timer);
    void itemEffectCloudDone(engine::Node* cloud);
    void itemEffectBubbleDone(engine::Node* bubble);
    void itemEFFectMagnetDone(engine::Node* magnet);
    void itemEffectBubbleSFX();
    void itemEffectBubbleSFX2();
    void itemEffectBubbleSFX3();
    void itemEFFectMagnetSFX();
    // Computer: the common part of Ai1-Ai4; `counts` adds the kind counts and their tie rules.
    void AiSelect(bool descending, bool counts);

    engine::Node* clip_ = nullptr;
    hMini* minis_[board::kColumns][board::kSpriteRows] = {};
    hMover* mover_ = nullptr;
    engine::Sprite* previewFirst_ = nullptr;
    engine::Sprite* previewSecond_ = nullptr;
    hNext* next_ = nullptr;
    hScore* score_ = nullptr;
    hBlock* block_ = nullptr;
    engine::Node* itemLayer_ = nullptr;
    // Effect position of each kind in the current clearing step.
    engine::Vec2 effectAt_[board::kTypeSlots];
    bool effectSet_[board::kTypeSlots] = {};
};
