// Dust under an animal's feet, and the head-shot marker that keeps facing the camera.
#include "player/Legs.h"
#include "player/HeadShotUIEffect.h"
#include "player/WeaponWorld.h"

namespace zeph::test {
namespace {

// These tests put a single foot on an animal, low or high, and count how many of its dust effects
// are active after a short run. The dust template is set on the HUD before the animal is built, so
// the foot finds it when it starts. The marker test shares only the world and its main camera.
struct Leg {
    BuiltAnimal animal;
    Legs* legs = nullptr;
};

Leg legOnTheGround(WeaponWorld& w, bool grounded) {
    Leg leg;
    w.world.hud->legsDustParticle = &w.effectTemplate("LegDust");
    w.world.build([&] {
        leg.animal = w.world.animal(30.0f, 50.0f, Anim::idle, Goal::none, false);
        leg.animal.controller->showAlertDistance = 0;
        SceneObject& foot = w.engine.createObject("Foot", leg.animal.body);
        // The foot's sphere has radius 0.25, so at 0.1 it reaches below the body's origin, while
        // at 3.0 its lowest point is 2.75 above.
        foot.transform().setLocalPosition({0.0f, grounded ? 0.1f : 3.0f, 0.0f});
        foot.add<SphereCollider>(0.25f).isTrigger = true;
        leg.legs = &foot.add<Legs>();
    });
    return leg;
}

int activeDust(const Legs& legs) {
    int n = 0;
    for (auto& d : legs.dustParticleArray)
        n += d->activeSelf() ? 1 : 0;
    return n;
}

TEST(Legs, AFootOnTheGroundRaisesOneOfItsFiveDustEffects) {
    WeaponWorld w;
    Leg leg = legOnTheGround(w, true);
    w.frames(1);
    ASSERT_EQ(leg.legs->dustParticleArray.size(), 5u);
    for (auto& d : leg.legs->dustParticleArray) {
        EXPECT_EQ(d->parent(), &leg.legs->object());
        EXPECT_EQ(d->transform().localPosition(), Vec3(0.0f));
    }
    w.step(0.1f);
    EXPECT_EQ(activeDust(*leg.legs), 1);
}

TEST(Legs, AFootInTheAirRaisesNone) {
    WeaponWorld w;
    Leg up = legOnTheGround(w, false);
    w.step(0.1f);
    EXPECT_EQ(activeDust(*up.legs), 0);
}

TEST(Legs, ADeadAnimalsFootRaisesNone) {
    WeaponWorld w;
    Leg leg = legOnTheGround(w, true);
    w.frames(1);
    // Set after the first frame, when the effects exist, so the count of zero comes from the death
    // and not from an empty array.
    leg.animal.controller->isDead = true;
    w.step(0.1f);
    EXPECT_EQ(activeDust(*leg.legs), 0);
}

TEST(HeadShotUIEffect, KeepsFacingTheMainCamera) {
    WeaponWorld w;
    SceneObject& marker = w.world.marker("HeadshotMarker", {10.0f, 2.0f, 30.0f});
    marker.add<HeadShotUIEffect>();
    w.frames(2);
    const Vec3 toCamera =
        glm::normalize(w.world.camera->transform().position() - marker.transform().position());
    // Two unit vectors have a dot product of 1 only when they point the same way.
    EXPECT_NEAR(glm::dot(marker.transform().forward(), toCamera), 1.0f, 1e-4f);
}

} // namespace
} // namespace zeph::test
