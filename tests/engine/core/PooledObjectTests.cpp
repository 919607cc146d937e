// Nodes and actions through the small-object pool: long step lists, nulls left out, objects made and
// freed off the main thread, and memory handed back for reuse.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "EngineTest.h"
#include "engine/Action.h"
#include "engine/ActionMove.h"
#include "engine/SmallObjectPool.h"
#include "engine/Sprite.h"

using namespace engine;

namespace {
class PooledObjects : public enginetest::EngineTest {};

struct PlainNode : Node {};
struct Wait : ActionInterval {
    Wait() : ActionInterval(0.5) {}
    void update(float) override {}
};

// A sequence longer than the composite keeps inline, with null steps among them, runs every real
// step once in order; the same for a spawn's parts.
TEST_F(PooledObjects, LongCompositesRunEveryStepInOrderAndLeaveOutNulls) {
    for (size_t count : {size_t(1), size_t(4), size_t(5), size_t(9)}) {
        std::vector<int> ran;
        std::vector<FiniteTimeAction*> steps;
        for (size_t i = 0; i < count; ++i) {
            steps.push_back(CallFunc::create([&ran, i] { ran.push_back(int(i)); }));
            steps.push_back(nullptr);
        }
        Node* node = Node::create();
        scene()->addChild(node);
        node->runAction(Sequence::create(steps));
        std::vector<int> together;
        std::vector<FiniteTimeAction*> parts;
        for (size_t i = 0; i < count; ++i) parts.push_back(CallFunc::create([&together, i] { together.push_back(int(i)); }));
        parts.insert(parts.begin() + 1, nullptr);
        node->runAction(Spawn::create(parts));
        director()->advanceFrames(2);
        std::vector<int> expected;
        for (size_t i = 0; i < count; ++i) expected.push_back(int(i));
        EXPECT_EQ(ran, expected) << count << " steps";
        EXPECT_EQ(together, expected) << count << " parts";
        EXPECT_EQ(node->getNumberOfRunningActions(), 0);
    }
}

// The durations of a long sequence add up, those of a long spawn give the longest.
TEST_F(PooledObjects, LongCompositesKeepTheirLength) {
    std::vector<FiniteTimeAction*> steps;
    for (int i = 1; i <= 7; ++i) steps.push_back(DelayTime::create(0.1f * float(i)));
    EXPECT_NEAR(Sequence::create(steps)->getDuration(), 2.8, 1e-5);
    EXPECT_NEAR(Spawn::create(steps)->getDuration(), 0.7, 1e-5);
}

// Made and dropped on another thread, nodes and actions take plain memory there and give it back
// there, leaving the main thread's lists alone.
TEST_F(PooledObjects, OtherThreadsMakeAndFreeTheirOwn) {
    std::thread worker([] {
        for (int i = 0; i < 100; ++i) {
            RefPtr<Node> node = make<PlainNode>();
            node->setName(std::string(40, 'n'));
            RefPtr<Action> wait = make<Wait>();
            EXPECT_EQ(node->getName().size(), 40u);
            EXPECT_FALSE(wait->isDone());
        }
    });
    worker.join();
    Node* node = Node::create();
    scene()->addChild(node);
    node->runAction(MoveTo::create(0.5f, Vec2(30, 0)));
    director()->advance(0.5);
    EXPECT_FLOAT_EQ(node->getPositionX(), 30);
}

// With the pool on, the block of a node freed on the main thread serves the next node of that size.
TEST_F(PooledObjects, FreedBlocksAreReused) {
    if (!SmallObjectPool::enabled()) GTEST_SKIP() << "the pool is off in sanitizer builds";
    void* first = SmallObjectPool::allocate(sizeof(Sprite));
    SmallObjectPool::deallocate(first);
    Sprite* sprite = Sprite::create();
    EXPECT_EQ(static_cast<void*>(sprite), first);
    void* big = SmallObjectPool::allocate(SmallObjectPool::kLargestPooled + 1);
    EXPECT_NE(big, nullptr);
    SmallObjectPool::deallocate(big);
}
}  // namespace
