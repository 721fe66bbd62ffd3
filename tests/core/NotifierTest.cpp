/*
 * Tests how long a subscription lasts and what a raise does when its handlers change the list they
 * are called from. A subscription ends by its token or with its owner. During a raise, a removed
 * handler is not called any more and an added one waits for the next raise, while a copy has a
 * list of its own.
 */
#include "platform/core/Notifier.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zeph;

namespace {
// An empty behaviour, just enough to own a subscription as part of an object.
struct Listener : BehaviourOf<Listener> {};
} // namespace

TEST(NotifierOwners, SubscriptionBoundToAnOwnerEndsWithIt) {
    Log::setEcho(false);
    Engine engine;
    Notifier<float> damage;
    float taken = 0.0f;
    float other = 0.0f;
    SceneObject& player = engine.createObject("player");
    Listener& body = player.add<Listener>();
    SceneObject& hud = engine.createObject("hud");
    // Only the object is destroyed below, so this subscription ends because the behaviour goes
    // with it; the `hud` one is owned by an object directly.
    damage.subscribe(body, [&](float d) { taken += d; });
    damage.subscribe(hud, [&](float d) { other += d; });
    damage.raise(5.0f);
    EXPECT_EQ(damage.size(), 2);
    engine.destroy(player);
    damage.raise(5.0f);
    EXPECT_FLOAT_EQ(taken, 5.0f) << "not called after its owner went";
    EXPECT_FLOAT_EQ(other, 10.0f);
    EXPECT_EQ(damage.size(), 1);
    engine.destroy(hud);
    EXPECT_TRUE(damage.empty());
}

TEST(NotifierRaise, ChangesDuringARaise) {
    Notifier<> n;
    std::vector<int> calls;
    Notifier<>::Token second = 0;
    Notifier<>::Token added = 0;
    n.subscribe([&] {
        calls.push_back(1);
        n.unsubscribe(second); // removed during the raise: not called in it
        // Adds only once, as `added` is no longer zero in the second raise; otherwise each raise
        // would bring one more handler.
        if (!added) added = n.subscribe([&] { calls.push_back(3); });
    });
    second = n.subscribe([&] { calls.push_back(2); });
    n.raise();
    EXPECT_EQ(calls, (std::vector<int>{1})) << "a removed handler is skipped, an added one waits";
    calls.clear();
    n.raise();
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));
}

TEST(NotifierRaise, HandlerThatLeavesOrRaisesAgainInsideARaise) {
    Notifier<int> n;
    std::vector<int> calls;
    Notifier<int>::Token self = 0;
    self = n.subscribe([&](int depth) {
        calls.push_back(depth);
        // The nested raise runs to its end first: it records 1, removes this handler and records
        // 11. Back in the outer call, the handler is removed a second time, which must do no harm,
        // and the outer raise goes on to record 10.
        if (depth == 0) n.raise(1); // a nested raise
        n.unsubscribe(self);
    });
    n.subscribe([&](int depth) { calls.push_back(10 + depth); });
    n.raise(0);
    EXPECT_EQ(calls, (std::vector<int>{0, 1, 11, 10}));
    EXPECT_EQ(n.size(), 1);
    calls.clear();
    n.raise(0);
    EXPECT_EQ(calls, (std::vector<int>{10}));
}

TEST(NotifierRaise, CopyMadeDuringARaiseIsAnOrdinaryNotifier) {
    // A button copied from its own click handler copies its listeners, as a template copy does.
    Notifier<> original;
    std::vector<Notifier<>> copies;
    int calls = 0;
    Notifier<>::Token first = original.subscribe([&] {
        ++calls;
        if (copies.empty()) copies.push_back(original);
    });
    original.subscribe([&] { ++calls; });
    original.raise();
    ASSERT_EQ(copies.size(), 1u);
    Notifier<>& copy = copies.front();
    EXPECT_EQ(copy.size(), 2);
    // A token from the original also names the same handler in the copy, and using it there leaves
    // the original as it was.
    copy.unsubscribe(first);
    EXPECT_EQ(copy.size(), 1);
    EXPECT_EQ(original.size(), 2) << "the original keeps its own subscriptions";
    calls = 0;
    copy.raise();
    EXPECT_EQ(calls, 1);
}
