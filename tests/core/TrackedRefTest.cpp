/*
 * Checks that a Ref reads empty once its target is destroyed, that notifier subscribers are called
 * until they unsubscribe, and that reseeding Random repeats its sequence.
 */
#include "platform/core/Engine.h"
#include "platform/core/Notifier.h"
#include "platform/core/Random.h"

#include <gtest/gtest.h>

using namespace zeph;

namespace {
class Marker : public BehaviourOf<Marker> {};
} // namespace

TEST(TrackedRef, ReadsEmptyOnceTheTargetIsDestroyed) {
    Engine engine;
    auto& o = engine.createObject("o");
    auto& m = o.add<Marker>();
    Ref<SceneObject> objRef(o);
    Ref<Marker> behRef(m);
    // Converted to the base type, a Ref is still tracked in its own right and must empty along
    // with the others.
    Ref<Behaviour> baseRef = behRef;
    EXPECT_TRUE(objRef);
    EXPECT_EQ(baseRef.get(), &m);
    engine.destroy(o); // outside a frame: at once
    EXPECT_FALSE(objRef);
    EXPECT_FALSE(behRef);
    EXPECT_FALSE(baseRef);
    EXPECT_EQ(objRef.get(), nullptr);
}

TEST(TrackedRef, CopiesAreTrackedSeparately) {
    Engine engine;
    auto& tmpl = engine.createObject("t");
    tmpl.add<Marker>();
    auto& copy = engine.copyOf(tmpl);
    Ref<Marker> a(tmpl.get<Marker>());
    Ref<Marker> b(copy.get<Marker>());
    engine.destroy(tmpl);
    EXPECT_FALSE(a);
    EXPECT_TRUE(b);
}

TEST(Notifier, SubscribersAreToldUntilTheyLeave) {
    Notifier<float> n;
    float total = 0;
    auto t = n.subscribe([&](float d) { total += d; });
    n.subscribe([&](float d) { total += 10 * d; });
    n.raise(1.0f);
    n.unsubscribe(t);
    n.raise(1.0f);
    // The first raise adds 1 + 10, the second only the 10 of the subscriber that stayed: 21.
    EXPECT_FLOAT_EQ(total, 21.0f);
}

TEST(Random, SameSeedSameSequence) {
    Random::seed(7);
    float a = Random::value();
    int b = Random::range(0, 100);
    Vec3 c = Random::insideUnitSphere();
    Random::seed(7);
    // The draws must come in the same order as above, since each one moves the sequence on.
    EXPECT_EQ(a, Random::value());
    EXPECT_EQ(b, Random::range(0, 100));
    EXPECT_EQ(c, Random::insideUnitSphere());
    EXPECT_LE(glm::length(c), 1.0f);
    EXPECT_EQ(Random::range(5, 5), 5);
}
