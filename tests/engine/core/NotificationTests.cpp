// Named notifications: who is called, in what order, with what, and removal while posting.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/NotificationCenter.h"
#include "engine/Node.h"

using namespace engine;

namespace {

// Checks the delivery rules of the shared NotificationCenter, with no Director and no frames,
// since a post calls its observers before it returns. Observers are registered under a pair of
// identity and name, and most of them append a label to log_, whose final text gives both who was
// called and in what order. The center outlives the tests, so TearDown() removes whatever the
// three identities still have registered.
class Notifications : public ::testing::Test {
protected:
    NotificationCenter* center() { return NotificationCenter::getInstance(); }
    void TearDown() override {
        // The callbacks hold pointers to this fixture or to a test's locals, so one left behind
        // would write to dead memory on a later post.
        for (const void* t : {a_, b_, c_}) center()->removeAllObservers(t);
        AutoreleasePool::shared().drain();  // no frame runs here to do it
    }
    // Observes `name` for `target`, writing `label` into the log when called.
    void observe(const void* target, const std::string& name, const std::string& label) {
        center()->addObserver(target, name, [this, label](Ref*) { log_ += label; });
    }

    // Three observer identities; the addresses are all that matters.
    const void* a_ = &ids_[0];
    const void* b_ = &ids_[1];
    const void* c_ = &ids_[2];
    std::string log_;

private:
    // Declared after the pointers to it, which is fine because they take addresses and read no
    // values.
    int ids_[3] = {};
};

TEST_F(Notifications, ObserversOfTheNameAreCalledInTheOrderAdded) {
    // b_ is added before a_ although its address is higher, so "ba" cannot come from sorting by
    // address.
    observe(b_, "hSocketReceived", "b");
    observe(a_, "hSocketReceived", "a");
    observe(c_, "other", "c");
    center()->postNotification("hSocketReceived");
    EXPECT_EQ(log_, "ba");
}

TEST_F(Notifications, TheObjectIsHandedOver) {
    RefPtr<Node> payload(Node::create());
    Ref* got = nullptr;
    center()->addObserver(a_, "data", [&](Ref* o) { got = o; });
    center()->postNotification("data", payload);
    EXPECT_EQ(got, payload.get());
    // `got` still holds the payload here, so a null afterwards proves that the callback ran and
    // was given no object.
    center()->postNotification("data");
    EXPECT_EQ(got, nullptr);
}

TEST_F(Notifications, AddingAgainReplacesTheCallback) {
    observe(a_, "n", "old");
    observe(a_, "n", "new");
    // Identity and name together are the key, so the second add leaves one entry, not two.
    EXPECT_EQ(center()->observerCount("n"), 1);
    center()->postNotification("n");
    EXPECT_EQ(log_, "new");
}

TEST_F(Notifications, RemovedObserverIsNotCalled) {
    observe(a_, "n", "a");
    observe(b_, "n", "b");
    center()->removeObserver(a_, "n");
    center()->postNotification("n");
    EXPECT_EQ(log_, "b");
    // The return value is the number of observers removed.
    EXPECT_EQ(center()->removeAllObservers(b_), 1);
    center()->postNotification("n");
    EXPECT_EQ(log_, "b");
}

TEST_F(Notifications, ObserverRemovingItselfDuringAPostIsNotCalledAgain) {
    center()->addObserver(a_, "n", [this](Ref*) {
        log_ += "a";
        center()->removeObserver(a_, "n");
    });
    observe(b_, "n", "b");
    center()->postNotification("n");
    center()->postNotification("n");
    // The first post gives "ab", although a_ leaves the list while its own callback runs, and the
    // second gives "b".
    EXPECT_EQ(log_, "abb");
}

TEST_F(Notifications, ObserverRemovedByAnEarlierOneIsSkippedInTheSamePost) {
    center()->addObserver(a_, "n", [this](Ref*) {
        log_ += "a";
        center()->removeAllObservers(b_);
    });
    observe(b_, "n", "b");
    observe(c_, "n", "c");
    center()->postNotification("n");
    EXPECT_EQ(log_, "ac");
}

TEST_F(Notifications, ObserverAddedDuringAPostWaitsForTheNext) {
    center()->addObserver(a_, "n", [this](Ref*) {
        log_ += "a";
        // On the second post this adds b_ again, which replaces its callback; b_ is still called
        // once, giving "a" and then "ab".
        observe(b_, "n", "b");
    });
    center()->postNotification("n");
    EXPECT_EQ(log_, "a");
    center()->postNotification("n");
    EXPECT_EQ(log_, "aab");
}

TEST_F(Notifications, PostingFromInsideAPostIsDeliveredAtOnce) {
    center()->addObserver(a_, "outer", [this](Ref*) {
        log_ += "(";
        center()->postNotification("inner");
        log_ += ")";
    });
    observe(b_, "inner", "i");
    center()->postNotification("outer");
    EXPECT_EQ(log_, "(i)");
}

}  // namespace
