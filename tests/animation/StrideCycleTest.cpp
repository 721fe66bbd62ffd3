// The stepping cycle: its phase follows the ground its object covers, not the clock.
#include "platform/animation/StrideCycle.h"

#include "platform/core/Engine.h"

#include <gtest/gtest.h>

using namespace zeph;

namespace {

TEST(StrideCycle, AdvancesByTheGroundCoveredAndTakesLongerStridesAtSpeed) {
    Engine engine;
    SceneObject& o = engine.createObject("Walker");
    auto& stride = o.add<StrideCycle>();
    stride.strideLength = 1.0f;
    stride.strideStretch = 0.0f;
    stride.speedSmoothing = 0.0f;
    engine.runFrames(1);
    EXPECT_FLOAT_EQ(stride.phase(), 0.0f);
    // Standing: nothing moves. Walking 0.25 m a frame across the ground, a quarter of a stride each.
    engine.runFrames(3);
    EXPECT_FLOAT_EQ(stride.phase(), 0.0f);
    EXPECT_FLOAT_EQ(stride.speed(), 0.0f);
    for (int i = 1; i <= 3; ++i) {
        o.transform().setPosition({0.25f * static_cast<float>(i), 0.0f, 0.0f});
        engine.runFrames(1);
    }
    EXPECT_NEAR(stride.phase(), 0.75f, 1e-4f);
    EXPECT_NEAR(stride.speed(), 0.25f / engine.deltaTime(), 1e-3f);
    // Climbing does not count; a jump across the map (a respawn) is no stride.
    o.transform().setPosition({0.75f, 2.0f, 0.0f});
    engine.runFrames(1);
    EXPECT_NEAR(stride.phase(), 0.75f, 1e-4f);
    o.transform().setPosition({50.0f, 2.0f, 0.0f});
    engine.runFrames(1);
    EXPECT_NEAR(stride.phase(), 0.75f, 1e-4f);
    EXPECT_FLOAT_EQ(stride.speed(), 0.0f);
    // A longer stride at speed: the same metres at a higher speed move the phase less.
    StrideCycle slow, fast;
    slow.strideStretch = fast.strideStretch = 0.5f;
    slow.speedSmoothing = fast.speedSmoothing = 0.0f;
    for (int i = 0; i < 10; ++i)
        slow.advance(0.1f, 0.1f), fast.advance(0.1f, 0.01f);
    EXPECT_NEAR(slow.phase(), 1.0f / 1.5f - 0.0f, 0.02f);
    EXPECT_LT(fast.phase(), slow.phase() * 0.5f);
}

TEST(StrideCycle, APausedWorldFreezesIt) {
    Engine engine;
    SceneObject& o = engine.createObject("Walker");
    auto& stride = o.add<StrideCycle>();
    engine.runFrames(1);
    engine.setTimeScale(0.0f);
    o.transform().setPosition({0.5f, 0.0f, 0.0f});
    engine.runFrames(2);
    EXPECT_FLOAT_EQ(stride.phase(), 0.0f);
    engine.setTimeScale(1.0f);
    engine.runFrames(1);
    EXPECT_FLOAT_EQ(stride.phase(), 0.0f) << "what moved while paused is not walked afterwards";
}

} // namespace
