// What the bot may see: animals inside the camera's view with a clear line from the eye, nothing behind a
// wall, behind the player or off the side of the screen.
#include "app/bot/BotView.h"

#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "scenes/AnimalBuilder.h"

#include "bot/CaseName.h"

#include <gtest/gtest.h>

#include <string>

namespace zeph::test {
namespace {

class BotViewTest : public ::testing::Test {
protected:
    BotViewTest() {
        Log::setEcho(false);
        engine.beginBuild();
        SceneObject& eye = engine.createObject("MainCamera");
        eye.tag = "MainCamera";
        eye.transform().setPosition({0.0f, 1.6f, 0.0f});
        camera = &eye.add<Camera>();
        engine.endBuild();
    }

    // An animal drawn as the game draws one: a group named after its kind, the body, the mesh and its
    // head and chest volumes.
    SceneObject& animal(const std::string& kind, const Vec3& at) {
        engine.beginBuild();
        SceneObject& group = engine.createObject(kind);
        group.transform().setPosition(at);
        SceneObject& body = engine.createObject("Body", &group);
        body.add<Animator>(AnimalBuilder::animalGraph());
        engine.createObject("Model", &body).add<Renderer>().mesh = "Animal";
        SceneObject& chest = engine.createObject("Body", &body);
        chest.transform().setLocalPosition({0.0f, 0.8f, 0.0f});
        chest.add<BoxCollider>(Vec3(0.6f, 0.6f, 1.4f));
        SceneObject& head = engine.createObject("Head", &body);
        head.transform().setLocalPosition({0.0f, 1.3f, 0.7f});
        head.add<SphereCollider>(0.25f);
        engine.endBuild();
        return body;
    }

    void wall(const Vec3& at, const Vec3& size) {
        engine.createObject("Wall").add<BoxCollider>(size).transform().setPosition(at);
    }

    std::vector<SeenAnimal> look() {
        engine.frame(1.0f / 60.0f); // the colliders join the physics world
        Physics::syncTransforms();
        return view.animals();
    }

    Engine engine;
    Camera* camera = nullptr;
    BotView view{engine};
};

TEST_F(BotViewTest, SeesAnAnimalInFrontWithItsKindDistanceAndParts) {
    animal("Whitetail deer", {0.0f, 0.0f, 30.0f});
    const auto seen = look();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].kind, "Whitetail deer");
    EXPECT_NEAR(seen[0].distance, 30.0f, 0.2f);
    EXPECT_TRUE(seen[0].headSeen);
    EXPECT_TRUE(seen[0].chestSeen);
    EXPECT_FALSE(seen[0].down);
    EXPECT_FALSE(seen[0].victim);
}

struct HiddenCase {
    const char* name;
    Vec3 animalAt;
    bool withWall; // a wall 3 m high across the line at 15 m
};

class BotViewHidden : public BotViewTest, public ::testing::WithParamInterface<HiddenCase> {};

TEST_P(BotViewHidden, DoesNotSeeIt) {
    const HiddenCase& c = GetParam();
    animal("Wild boar", c.animalAt);
    if (c.withWall) wall({0.0f, 1.5f, 15.0f}, {10.0f, 3.0f, 0.5f});
    EXPECT_TRUE(look().empty()) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, BotViewHidden,
                         ::testing::Values(HiddenCase{"behind a wall", {0.0f, 0.0f, 30.0f}, true},
                                           HiddenCase{"behind the player", {0.0f, 0.0f, -30.0f}, false},
                                           HiddenCase{
                                               "off the side of the screen", {40.0f, 0.0f, 5.0f}, false}),
                         CaseName());

TEST_F(BotViewTest, ALowWallHidesTheChestButNotTheHeadAboveIt) {
    animal("Shiras moose", {0.0f, 0.0f, 30.0f});
    // At 15 m the line to the chest (0.8 m up at 30 m) passes 1.2 m up, the line to the head 1.45 m up.
    wall({0.0f, 0.65f, 15.0f}, {10.0f, 1.3f, 0.2f});
    const auto seen = look();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].headSeen);
    EXPECT_FALSE(seen[0].chestSeen);
}

TEST_F(BotViewTest, AnAnimalInTheDeathPoseIsDown) {
    SceneObject& body = animal("Grey wolf", {0.0f, 0.0f, 20.0f});
    body.get<Animator>()->setTrigger("Dead");
    engine.frame(1.0f / 60.0f);
    const auto seen = look();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].down);
}

TEST_F(BotViewTest, ToldTurnPointsAtTheThingAndOnScreenGivesItsPixel) {
    const Vec3 right{10.0f, 1.6f, 10.0f};
    const Vec2 turn = view.turnTo(right);
    EXPECT_NEAR(turn.x, 45.0f, 0.01f);
    EXPECT_NEAR(turn.y, 0.0f, 0.01f);
    Vec2 pixel;
    ASSERT_TRUE(view.onScreen({0.0f, 1.6f, 10.0f}, &pixel));
    EXPECT_NEAR(pixel.x, view.screenSize().x / 2.0f, 1.0f);
    EXPECT_NEAR(pixel.y, view.screenSize().y / 2.0f, 1.0f);
}

} // namespace
} // namespace zeph::test
