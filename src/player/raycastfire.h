#pragma once
// The rifle's fire point, a scene object aligned with the barrel.
//
// Every frame an aim ray from the world camera colours the crosshair, shows the name and distance of the
// animal in the scope and arms or disarms the final bullet (armed on an animal once the level's referee has
// counted its targets and at most one is left). Each shot ("fire", sent by the weapon) first lets the player
// body start the final-bullet sequence when it is armed, then casts the shot ray along the barrel and
// applies the first matching hit zone:
//   1. "Head" collider, normal level: a kill, "HeadShot" help, blood;
//   2. collider on layer 10: blood;
//   3. "HitBox" object: blood; remembers the animal's root as the final bullet's goal ("NeckHead" shows
//      the head-shot badge once);
//   4. "AnimalBody" object, normal level: the weapon's damage (none once a final bullet has missed) and
//      blood on the animal;
//   5. "Lungs" object, infrared level: the weapon's damage, "Lung Shot" help, blood;
//   6. "Victim" collider: the victim dies;
//   7. "Untagged" object: a pooled bullet hole and impact particle.
// The first shot ray of a wave alarms every animal when the level allows it.
//
// Bullet holes and impact particles come from pools of 10 made at start; they are never taken back, so a
// template that does not deactivate itself leaves the pool empty after 10 scenery hits.
#include "platform/core/Engine.h"
#include "platform/physics/RayHit.h"

#include <vector>

namespace zeph {

class AnimalController;
class Camera;
class UIcontrol;

class raycastfire : public BehaviourOf<raycastfire> {
public:
    static inline raycastfire* _instance = nullptr;
    // True for 1.5 s of game time after a shot; the player body walks slower meanwhile.
    static inline bool IsShooting = false;
    static constexpr float shotRange = 1000.0f; // metres, aim and shot rays
    static constexpr int poolSize = 10;
    static constexpr int bloodLayer = 10;

    int projectilecount = 1;               // shot rays per shot; the weapon copies its own at start
    Ref<SceneObject> impactnormal;         // bullet-hole template
    Ref<SceneObject> impactnormalparticle; // impact particle template
    Ref<SceneObject> BloodPart2;           // blood spray template
    Ref<Camera> Cam;                       // the world camera, origin of the aim ray
    std::vector<Ref<SceneObject>> Allbulletshots;
    std::vector<Ref<SceneObject>> Allbulletimpactparticle;
    int Damagevalue = 50; // body-shot damage; the player body's at start
    Ref<UIcontrol> _UIcontrolref;
    bool firstTimeBulletFire = true; // the next shot alarms the animals; every new wave sets it again
    float timeval = 0.0f;            // IsShooting timer, game seconds
    float Maxtimeval = 0.0f;
    RayHit hit;                           // last shot hit
    RayHit Updatehit;                     // last aim hit
    bool missFinalBulletToAnimal = false; // a final bullet missed: body shots deal no damage from then on

    raycastfire();
    raycastfire(const raycastfire& other);

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;
    void references(RefList& refs) override;

    // One shot: the final-bullet switch, then projectilecount shot rays.
    void fire();
    // Every live animal that is not a bird runs and pursues its goal; the wave's first shot does this.
    void AnimalAlert();
    // The first inactive bullet hole or impact particle of its pool, or nullptr when all are in use.
    SceneObject* Poolimpactobjs();
    SceneObject* Poolimpactparticles();

    // The animal a hit belongs to: on the hit object or its nearest ancestor.
    static AnimalController* animalOf(const RayHit& hit);

private:
    void aim();
    void shotRay();
    void applyHitZone(const RayHit& h);
    void bloodSpray(const RayHit& h);
    static bool infraredLevel();
    // At most one target of the level is left, by the referee's count; false before it has counted.
    static bool lastTargetLeft();
    static SceneObject* firstInactive(const std::vector<Ref<SceneObject>>& pool);
};

} // namespace zeph
