// The final bullet on a level woken the way the level scenes wake it: the level object waits inactive in
// the level list and the player body activates it during its own start, so the referee counts its targets
// one frame after the aim ray first runs. The hunter looks straight at a target from the first frame.
#include "level/LevelManager.h"
#include "player/WeaponWorld.h"

namespace zeph::test {
namespace {

class LevelWokenByThePlayer : public ::testing::Test {
protected:
    WeaponWorld w;
    SceneObject* levelObject = nullptr;
    SceneObject* rig = nullptr;
    BuiltAnimal ahead, aside;

    void SetUp() override {
        w.world.build([&] {
            auto& manager = w.engine.createObject("Levels").add<LevelManager>();
            levelObject = &w.engine.createObject("Level1", &manager.object());
            SceneObject& wave = w.world.container("Wave1", levelObject);
            ahead = w.world.animal(0.0f, 30.0f, Anim::idle, Goal::none, true, &wave);
            aside = w.world.animal(40.0f, 70.0f, Anim::idle, Goal::none, true, &wave);
            auto& referee = levelObject->add<LevelsController>();
            referee.waveInfo.push_back({"Wave 1", &wave, {}});
            levelObject->setActive(false);
            manager.allLevels.emplace_back(levelObject);

            rig = &w.engine.createObject("Finalset", w.world.camera);
            rig->setActive(false);
            w.world.body->Finalset = rig;
            w.world.body->currentLevel = 1; // one-based scene value: the first level of the list
        });
        ahead.preset->transform().setRotation(math::fromEuler({0.0f, 90.0f, 0.0f})); // side on
        w.world.camera->transform().lookAt(ahead.body->find("Body")->transform().position());
    }

    LevelsController& referee() { return *levelObject->get<LevelsController>(); }
};

TEST_F(LevelWokenByThePlayer, TheFirstFramesDoNotArmTheFinalBullet) {
    w.frames(1);
    ASSERT_TRUE(levelObject->activeSelf()) << "the player body's start wakes the level";
    ASSERT_EQ(LevelsController::_instance, &referee());
    ASSERT_EQ(referee().remainingTargets, 0) << "the referee counts on the next frame";
    ASSERT_TRUE(w.firePoint->Updatehit.object) << "the aim ray is on the animal from the first frame";
    EXPECT_FALSE(w.world.body->isFinalBullet);

    w.frames(3);
    ASSERT_EQ(referee().remainingTargets, 2);
    EXPECT_FALSE(w.world.body->isFinalBullet) << "two targets left, still aimed at one";

    w.firePoint->fire();
    EXPECT_FALSE(w.world.body->Finalbulletnow);
    EXPECT_FALSE(rig->activeSelf());
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(LevelWokenByThePlayer, ArmsOnTheLastTargetOnceCounted) {
    w.frames(4);
    aside.controller->DamageAnimal(1000.0f);
    ASSERT_EQ(referee().remainingTargets, 1);
    w.frames(2);
    EXPECT_TRUE(w.world.body->isFinalBullet);

    w.firePoint->fire();
    EXPECT_TRUE(w.world.body->Finalbulletnow);
    EXPECT_TRUE(rig->activeSelf());
}

} // namespace
} // namespace zeph::test
