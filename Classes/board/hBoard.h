// One player's well: the grid and its pieces, the falling pair, clearing and chains, garbage and the
// turn cycle, with what is drawn around it.
#pragma once

#include <deque>
#include <string>
#include <utility>

#include "board/PacketData.h"
#include "online/GameData.h"
#include "engine/Geometry.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "board/hBoardDriver.h"
#include "board/hBoardHost.h"
#include "board/hBoardObserver.h"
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
    // The middle of the well, where the frame, the banners and the item bursts are centred.
    static constexpr engine::Vec2 kCentre{board::kWellWidth / 2, board::kWellHeight / 2};
    // Z-orders: the frame over the well, the banners of a game's end over the frame, the clearing
    // particles in the clipping area.
    static constexpr int kFrameZ = 999;
    static constexpr int kBannerZ = 1000;
    static constexpr int kParticleZ = 2505;
    // The match screen's layer of item buttons, which board 1001 lays out: item n has buttons 10 n + 1
    // and 10 n + 2, one at each screen edge (`edge` 0 or 1).
    static constexpr int kItemButtonLayerTag = 8000;
    static constexpr int ItemButtonTag(int item, int edge) { return 10 * item + 1 + edge; }

    // Set-up, cells and reports (hBoard.cpp).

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
    // Told of every new game, lock, clearing step and garbage fall of this board; not owned, null for none.
    void setObserver(hBoardObserver* o) { observer_ = o; }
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
    // A cleared piece's animation has ended (`hMini::DeleteDone`): its cell leaves the grid.
    void CellCleared(int column, int row);
    PacketData PacketMake(int type, int value1 = 0, int value2 = 0, int value3 = 0, int value4 = 0, int value5 = 0) const;
    // A `sender` board's decision: reported to the host, and its message queued in `outQueue` (a new
    // move replaces the moves still waiting); an item use goes to the transport at once. Nothing for
    // other boards.
    void SendPacket(const PacketData& event);
    // The move event of the pair's current place.
    void SendMove();
    // The message pump of a `sender` board, every 0.2 s from SetGame on: the oldest waiting message.
    void SendData(float dt);
    std::deque<GameData> outQueue;  // board-event messages waiting for the pump, oldest first

    int grid[board::kColumns][board::kRows] = {};  // column-major MiniType values
    // Sequence positions of the next pair to be released; set before SetGame, advanced by NewMini.
    int seqIndexA = 0;
    int seqIndexB = 0;
    bool sender = false;     // reports its decisions to the host (the player's board online)
    bool networked = false;  // runs the online cycle (both boards online); set by Create
    hBoardHost* host = nullptr;
    hBoardDriver* driver = nullptr;

    // The turn cycle and the replay of the opponent's events (hBoardCycle.cpp).

    // The offline cycle, every 0.01 s on a board that is not networked.
    void step(float dt);
    // The same cycle with the reports of a sender and the waits of the opponent's board online.
    void netstep(float dt);
    // The opponent's board online: runs at most the oldest queued event, when its state takes it.
    void run(float dt);
    // The match flow's hold on a set-up board. Start: the first pair comes at the next cycle (Spawn).
    void Start() { state = Spawn; }
    // Idle: the cycle does nothing and items cannot be used, until the next Start.
    void Stop() { state = Idle; }
    // The match has been judged: the board halts at its next spawn or during its fall.
    void MarkJudged() { gameOver = 1; }

    int state = Idle;     // a State
    bool paused = false;  // single play's pause: the cycle does nothing while set
    int gameOver = 0;     // above 0 once the match has been judged
    // Resting time left to the pair in play: 1.0 s at each release, run down only while it rests, so
    // it is summed over every rest; meaningless outside Falling.
    float lockTimer = 0;
    std::deque<PacketData> packetQueue;  // the opponent's events, oldest first (its board online)

    // The falling pair (hBoardPair.cpp).

    // Releases the next pair: commits the garbage the other board's chain sent, advances the sequence.
    void NewMini();
    // Whether the pair can make the move `type` asks about, from `pivot` and `orientation`.
    bool IsMove(MoveType type) const;
    // One action of the player or the computer; ignored unless `state` is Falling and not `paused`.
    void MoveMini(TouchType touch);
    // One rotation step with its kicks; nothing while the drawn pair still turns. Called by MoveMini.
    void Orien(bool clockwise);
    // The landing preview: moved under the pair, given the pair's kinds and shown, hidden.
    void PreviewMove();
    void PreviewSet();
    void PrevieHide();

    // The pair in play: set by NewMini (or a replayed lock), valid from the release to the lock; after
    // the lock they still describe the last pair.
    int orientation = Up;  // a MoveOrien: where the second piece sits
    engine::Vec2 pivot;    // lower-left corner of the pivot piece; x a multiple of 62, y continuous
    int firstType = 0;
    int secondType = 0;
    bool hardDrop = false;  // the pair was dropped at once; cleared by its lock
    int piecesSpawned = 0;  // pieces released in this game, two per pair

    // Lock, join, clear, gravity and score (hBoardClear.cpp), which the cycle calls in this order.

    // Writes the pair into the grid where it lands and starts its landing animations.
    void DropMini();
    // Gives every resting colour piece the face that shows its same-colour neighbours.
    void ChangeMinis();
    // Non-zero while any piece of the grid animates or is busy.
    int isMiniAction() const;
    // The flood fill of the group at (column, row), counting into `groupCount`.
    void CheckProecess(int column, int row);
    // Size of the same-colour group at (column, row).
    int CheckDelete(int column, int row);
    // Marks the garbage blocks touching (column, row) for clearing.
    void CheckBlock(int column, int row);
    // One clearing step; the cleared cells empty themselves 0.8 s later.
    void DelMini();
    // Five particles for a cleared colour piece.
    void DeleteEffect(hMini* piece);
    // Everything above a gap falls; records `chainAtDrop`.
    void AllDropMini();
    // Points of the step just cleared; returns the garbage units they make with the remainder.
    int CaleScore();
    // Adds to the score counter; a negative argument resets it.
    void AddScore(int n);

    // Of the last clearing step, from DelMini until the next one: group sizes (10 marks a cleared
    // block) and the pieces it cleared.
    int groupSize[board::kColumns][board::kRows] = {};
    int clearedTotal = 0;
    // Counted by DelMini and read and reset by its CaleScore: zero again once the step is scored.
    int clearedPerType[board::kTypeSlots] = {};
    // Marks and count of the last flood fill (CheckDelete).
    int visited[board::kColumns][board::kRows] = {};
    int groupCount = 0;
    int chain = 0;        // clearing steps of the current turn; 0 from each release
    int chainAtDrop = 0;  // `chain` at the last gravity step: equal to `chain` once a step cleared nothing
    int attackRemainder = 0;  // points not yet turned into garbage; 70 make one unit
    // Counters of the whole game, reset by SetGame.
    int maxChain = 0;
    int chainSteps = 0;
    int attackTotal = 0;  // garbage units produced

    // Attack and garbage (hBoardGarbage.cpp).

    // After a clearing step: cancels `units` against what this board owes and sends the rest over.
    void AttackCalc(int units);
    // How much garbage falls now and where it starts: (end, start) slots.
    std::pair<int, int> BlockDropCount();
    // BlockDropCount for a given random column.
    std::pair<int, int> BlockDropCountFrom(int randomColumn) const;
    // Writes garbage into slots start ... end - 1 above the well and lets it fall.
    void BlockDrop(int end, int start);
    // The other board's chain sent `units`: they wait, not yet droppable, until that board's turn ends.
    void ReceiveGarbage(int units);
    // The other board released its next pair: what its chain sent becomes pending here.
    void CommitGarbage();
    // Single play's idle board, after the player's turn: emptied, then what is pending drops at once
    // and is forgotten, so the board only shows what the last turn produced.
    void ShowTurnGarbage();

    int pendingGarbage = 0;   // units that fall at the end of this board's next turn
    int incomingGarbage = 0;  // units the other board's running chain sent, not yet committed

    // Ends of a game (hBoardEnd.cpp).

    void GameWin();
    void GameLose();
    // Draw banner, and the cycle stops at once.
    void GameDraw();
    // At the end of a turn that drops no garbage: the bonus when the well is empty, in points (and
    // in `attackRemainder`, where they make 30 garbage units at the next clearing step).
    void GameClear();
    static constexpr int kAllClearPoints = 2100;

    // Items (hBoardItems.cpp).

    // Each use needs a running board (`state` not Idle), the item still available and its effect not
    // running; the cloud covers the other board's well, the bubble and the magnet act on this one.
    void itemEffectCloud();
    void itemEffectBubble();
    void itemEFFectMagnet();
    // An Item number; any other number does nothing.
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

    bool hasCloud = false, hasBubble = false, hasMagnet = false;  // still usable; set by SetGame
    bool cloudActive = false, bubbleActive = false, magnetActive = false;  // effect running
    // Upgrade levels of this board's player, as its player panel holds them; set by the host.
    int cloudLevel = 0, bubbleLevel = 0, magnetLevel = 0;

    // Computer opponent (hBoardAi.cpp).

    // The selection routines run once per released pair; the steering runs every cycle of the falling
    // state. They act only through `MoveMini` and the item uses.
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
    bool aiEnabled = false;
    int aiLevel = 0;     // the stage, 0-11
    int aiStrategy = 0;  // the selection routine of this game, 1-4; drawn by SetGame
    // Of the last selection, for the pair in play: column heights and kind counts, placement scores,
    // the group search's marks, the target.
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
    float aiThinkTimer = 0;  // hundredths of a second; kept from pair to pair
    bool aiDropTried = false;

protected:
    hBoard() = default;

    // For boards built on this one (the tutorial's): createBoard's fixed children, on this board.
    void BuildWell();
    // Every cell to 0 and every sprite idle and hidden at home.
    void ClearWell();
    // DelMini up to its scoring: marks the groups of four or more and the garbage beside them, starts
    // their deletion and counts them into `clearedTotal`, which it returns.
    int ClearGroups();
    // The sound of chain step `chain` under `stem` ("sfx_combo" gives "sfx_combo1.mp3"); 7 and beyond share 7's.
    static std::string ChainSound(const char* stem, int chain);

private:
    using Marks = int[board::kColumns][board::kRows];

    // Set-up.
    void Notify(hBoardObserver::Change change) const {
        if (observer_) observer_->BoardChanged(*this, change);
    }
    bool IsPlayer() const { return getTag() == kPlayerTag; }
    hBoard* Other() const;
    int ColumnHeight(int column, int rows) const;

    // Cycle: one run; `online` takes the reports and waits of the networked boards.
    void Cycle(float dt, bool online);
    bool Remote() const { return networked && !sender; }
    // Executes queued event `e` when the current state takes it; otherwise it stays at the front.
    void RunEvent(const PacketData& e);
    void RunMove(const PacketData& e);

    // Clearing: counts the cells of `kind` joined to (column, row), and the start cell itself, marking
    // them in `marks`; marked cells are not counted again.
    int GroupWalk(Marks& marks, int column, int row, int kind) const;

    // Garbage: shows what this board owes on its indicator after `delay` seconds.
    void ShowOwed(float delay);

    // Ends.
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

    hBoardObserver* observer_ = nullptr;
    engine::Node* clip_ = nullptr;
    hMini* minis_[board::kColumns][board::kSpriteRows] = {};
    hMover* mover_ = nullptr;
    engine::Sprite* previewFirst_ = nullptr;
    engine::Sprite* previewSecond_ = nullptr;
    hNext* next_ = nullptr;
    hScore* score_ = nullptr;
    hBlock* block_ = nullptr;
    engine::Node* itemLayer_ = nullptr;
    // Effect position of each kind, during DelMini.
    engine::Vec2 effectAt_[board::kTypeSlots];
    bool effectSet_[board::kTypeSlots] = {};
};
