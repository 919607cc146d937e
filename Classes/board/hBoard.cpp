// Board set-up: the fixed children, the side-dependent ones, the start of a game, cells and reports.
#include "board/hBoard.h"

#include <cmath>

#include "engine/Actions.h"
#include "engine/ClippingNode.h"
#include "engine/LayerColor.h"
#include "engine/ProgressTimer.h"
#include "board/hBlock.h"
#include "online/hMessage.h"
#include "shell/hGame.h"
#include "board/hMini.h"
#include "board/hMover.h"
#include "board/hNext.h"
#include "board/hScore.h"
#include "shell/hUtil.h"

using namespace engine;

namespace {
// What differs between the two wells: the player's preview and timers stand to the right of the
// well, the opponent's to the left, at negative x.
struct Side {
    Color4B tint;
    Rect frame;
    Vec2 nextAt;
    float timerX;
    Rect timers[3];  // cloud, bubble, magnet
};
constexpr Side kPlayerSide{{100, 0, 0, 150},
                           {1412, 0, 422, 770},
                           {418.5f, 600},
                           471.2f,
                           {{506, 1691, 130, 130}, {1056, 1522, 130, 130}, {0, 1877, 130, 130}}};
constexpr Side kOpponentSide{{0, 0, 100, 150},
                             {852, 985, 422, 770},
                             {-155, 600},
                             -99.2f,
                             {{872, 1641, 130, 130}, {1579, 336, 130, 130}, {740, 1641, 130, 130}}};
// The pace of the sender board's message pump: at most five board events a second.
constexpr float kSendSeconds = 0.2f;
constexpr float kTimerYs[3] = {516, 396, 276};
constexpr Rect kTimerIcons[3] = {{1342, 1432, 130, 130}, {152, 1842, 130, 130}, {351, 1725, 130, 130}};
}  // namespace

Vec2 hBoard::HomePosition(int column, int row) {
    return Vec2(std::floor(board::kColumnWidth * column + 0.5f) + board::kColumnWidth / 2,
                std::floor(board::kRowHeight * row + 0.5f));
}

hBoard* hBoard::createBoard() {
    hBoard* b = new hBoard();
    b->autorelease();
    b->BuildWell();
    return b;
}

void hBoard::BuildWell() {
    setContentSize(Size(board::kWellWidth, board::kWellHeight));
    setAnchorPoint(Vec2(0, 0));

    Sprite* stencil = hUtil::CreateSpriteGame(Rect(988, 0, 422, 770));
    stencil->setPosition(kCentre);
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->setAlphaThreshold(0);
    addChild(clip, 1, kClipTag);
    clip_ = clip;
    // Z-order and tag are the same number for the overlay, the cell sprites and the pair, so
    // changing one of these tags also changes what is drawn over what.
    clip->addChild(Layer::create(), kOverlayTag, kOverlayTag);
    clip->addChild(Layer::create(), 2, kMagnetLayerTag);

    // Only the lower 14 rows have sprites. The grid's rows above them, up to 24, start empty
    // through its initializer.
    for (int r = 0; r < board::kSpriteRows; ++r)
        for (int c = 0; c < board::kColumns; ++c) {
            grid[c][r] = Empty;
            hMini* m = hMini::createMini(Empty);
            m->setVisible(false);
            m->setPosition(HomePosition(c, r));
            m->setOwner(this);
            const int tag = board::CellTag(c, r);
            clip->addChild(m, tag, tag);
            minis_[c][r] = m;
        }

    mover_ = hMover::create();
    mover_->setVisible(false);
    clip->addChild(mover_, kMoverTag, kMoverTag);

    for (int i = 0; i < 2; ++i) {
        Sprite* p = Sprite::create(board::kPanels, Rect(0, 0, 2, 2));
        p->setOpacity(0);
        clip->addChild(p, 3, i == 0 ? kPreviewFirstTag : kPreviewSecondTag);
        (i == 0 ? previewFirst_ : previewSecond_) = p;
    }

    Sprite* marker = Sprite::create(board::kPanels, Rect(640, 310, 64, 62));
    // Centred on the top-out cell.
    marker->setPosition(HomePosition(board::kTopOutColumn, board::kTopOutRow) + Vec2(0, board::kRowHeight / 2));
    marker->runAction(RepeatForever::create(Sequence::create(OrbitTurn::create(0.3f, 0, 180), DelayTime::create(3),
                                                             OrbitTurn::create(0.3f, 180, 180), DelayTime::create(3))));
    clip->addChild(marker, 1, kMarkerTag);

    addChild(Layer::create(), kBubbleLayerTag, kBubbleLayerTag);

    Layer* items = Layer::create();
    for (int i = 0; i < 3; ++i) {
        Sprite* icon = hUtil::CreateSprite(kTimerIcons[i]);
        icon->setVisible(false);
        // The icon lies one z-order below its timer. The bubble's tags are 1999 and 2000, numbers
        // the board itself uses for the bubble layer and the garbage indicator, so look these
        // children up on the item layer and not on the board.
        items->addChild(icon, ItemIconTag(CloudItem + i), ItemIconTag(CloudItem + i));
    }
    addChild(items, kItemLayerTag, kItemLayerTag);
    itemLayer_ = items;
}

// Needs the item layer made by BuildWell, and must come before SetGame, which picks the cycle by
// `networked`.
void hBoard::Create(bool isOpponent, bool isNetworked) {
    const Side& side = isOpponent ? kOpponentSide : kPlayerSide;
    addChild(LayerColor::create(side.tint, board::kWellWidth, board::kWellHeight), 0, 0);
    Sprite* frame = hUtil::CreateSpriteGame(side.frame);
    frame->setPosition(kCentre);
    addChild(frame, kFrameZ);

    score_ = hScore::create();
    score_->CreateScore(isOpponent);
    score_->setPosition(10, -40);
    addChild(score_, kScoreTag, kScoreTag);

    block_ = hBlock::create();
    block_->setAnchorPoint(Vec2(0, 0));
    block_->setPosition(0, 738);
    addChild(block_, kBlockTag, kBlockTag);

    next_ = hNext::create();
    next_->Create(isOpponent);
    next_->setAnchorPoint(Vec2(0, 0));
    next_->setPosition(side.nextAt);
    addChild(next_, kNextTag, kNextTag);
    next_->Set(seqIndexA, seqIndexB);

    for (int i = 0; i < 3; ++i) {
        ProgressTimer* timer = ProgressTimer::create(hUtil::CreateSprite(side.timers[i]));
        timer->setType(ProgressTimer::Type::Radial);
        timer->setPosition(side.timerX, kTimerYs[i]);
        timer->setVisible(false);
        itemLayer_->addChild(timer, ItemTimerTag(CloudItem + i), ItemTimerTag(CloudItem + i));
    }
    networked = isNetworked;
}

// Sprite rows end at 14 while the grid goes on to 24, so a valid grid cell can still give null.
// Code that walks the whole grid must test for it, as PutMini and ClearWell do.
hMini* hBoard::GetMini(int column, int row) const {
    if (column < 0 || column >= board::kColumns || row < 0 || row >= board::kSpriteRows) return nullptr;
    return minis_[column][row];
}

void hBoard::PutMini(int column, int row, int kind) {
    if (column < 0 || column >= board::kColumns || row < 0 || row >= board::kRows) return;
    grid[column][row] = kind;
    if (hMini* m = GetMini(column, row)) {
        m->ResetPiece(HomePosition(column, row));
        m->ChangeMini(kind, 0);
        m->setVisible(kind != Empty);
    }
}

// There is no range test: the caller must pass a cell inside the grid. The sprite is left as it
// is.
void hBoard::CellCleared(int column, int row) { grid[column][row] = Empty; }

void hBoard::ClearWell() {
    for (int c = 0; c < board::kColumns; ++c)
        for (int r = 0; r < board::kRows; ++r) {
            grid[c][r] = Empty;
            // Every sprite, not only those of full cells: one stopped mid-animation would stay busy.
            if (hMini* m = GetMini(c, r)) m->ResetPiece(HomePosition(c, r));
        }
}

// The order matters: the well and the counters are reset first, then the item flags are set, and
// only then is the driver called, so GameSet finds an empty board. Single play skips the flags and
// the driver.
void hBoard::SetGame() {
    ClearWell();
    PrevieHide();
    pendingGarbage = incomingGarbage = chain = chainAtDrop = gameOver = 0;
    piecesSpawned = attackTotal = maxChain = chainSteps = attackRemainder = 0;
    mover_->setVisible(false);
    AddScore(-1);
    packetQueue.clear();
    // The indicator and the preview exist only after Create, so a board built without it skips
    // them.
    if (block_) {
        block_->Set(0, 0.01f);
        block_->BubbleEffect(false);
    }
    if (next_) next_->Set(seqIndexA, seqIndexB);
    if (hGame::get()->gameMode != SinglePlay) {
        const hBoardItems items = host ? host->PanelItems(*this) : hBoardItems{};
        hasCloud = items.cloud;
        hasBubble = items.bubble;
        hasMagnet = items.magnet;
        if (driver) driver->GameSet(*this);
    }
    // The online and offline cycles exclude each other, so the other one is unscheduled first;
    // with both running, the board would step through its states twice as often. Online, a sender
    // pumps its own messages out, while the other board replays the events it received.
    if (networked) {
        unschedule(&hBoard::step);
        schedule(&hBoard::netstep, 0.01f);
        if (!sender) schedule(&hBoard::run, 0.01f);
        else schedule(&hBoard::SendData, kSendSeconds);
    } else {
        unschedule(&hBoard::netstep);
        unschedule(&hBoard::run);
        schedule(&hBoard::step, 0.01f);
    }
    aiStrategy = int(lrand48() % 4) + 1;
    paused = false;
    // Comes last so that the observer sees the finished reset: a trace record taken here has turn
    // 0 and zero counters.
    Notify(hBoardObserver::Change::NewGame);
}

hBoard* hBoard::Other() const { return host ? host->OtherBoard(*this) : nullptr; }

// Measures up to the highest filled cell among the first `rows`, holes included: with only rows 0
// and 3 filled the height is 4, or 1 when `rows` is 3.
int hBoard::ColumnHeight(int column, int rows) const {
    int h = 0;
    for (int r = 0; r < rows; ++r)
        if (grid[column][r] != Empty) h = r + 1;
    return h;
}

PacketData hBoard::PacketMake(int type, int value1, int value2, int value3, int value4, int value5) const {
    return PacketData{type, value1, value2, value3, value4, value5};
}

void hBoard::SendPacket(const PacketData& event) {
    if (!sender) return;
    // The host gets the full event before its message is built. A move's message leaves out value4
    // and value5, the pair's kinds.
    if (host) host->BoardReport(*this, event);
    const std::string role = std::to_string(hGame::get()->roomRole);
    auto text = [](int v) { return std::to_string(v); };
    const PacketData& e = event;
    std::string message;
    switch (e.type) {
        // Returns past the queue, so an item use can overtake board events still waiting.
        case PacketData::kItem: hMessage::Send(hMessage::Build(e.type, {text(e.value1), ""})); return;
        case PacketData::kMove:
            // A move carries the pair's whole place, so the newest can stand for those still
            // waiting, and moves made faster than the pump sends cannot pile up. With a move and
            // then a lock waiting, the lock stays and the new move goes behind it.
            std::erase_if(outQueue, [](const GameData& m) { return m.type == PacketData::kMove; });
            message = hMessage::Build(e.type, {role, text(e.value1), text(e.value2), text(e.value3)});
            break;
        case PacketData::kLock:
        case PacketData::kLockDropped:
            message = hMessage::Build(e.type, {role, text(e.value1), text(e.value2), text(e.value3), text(e.value4),
                                               text(e.value5)});
            break;
        case PacketData::kGarbage: message = hMessage::Build(e.type, {role, text(e.value1), text(e.value2)}); break;
        // Release, clear, gravity and top-out need only the role.
        default: message = hMessage::Build(e.type, {role}); break;
    }
    // The type is kept beside the text so that a later move can find the waiting ones without
    // reading their messages.
    outQueue.push_back({e.type, std::move(message)});
}

// One message a call keeps both order and pace: ten waiting messages take about 2 s.
void hBoard::SendData(float) {
    if (outQueue.empty()) return;
    const GameData m = std::move(outQueue.front());
    outQueue.pop_front();
    hMessage::Send(m.data);
}

void hBoard::SendMove() {
    // The cast drops the fraction of the continuous y, so 431.7 goes out as 431; x, a multiple of
    // 62, loses nothing.
    SendPacket(PacketMake(PacketData::kMove, int(pivot.x), int(pivot.y), orientation, firstType, secondType));
}
