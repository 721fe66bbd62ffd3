#pragma once
// The assault rifle's spread: on the fire point beside raycastfire, it answers the same "fire" request with
// `projectilecount` rays scattered up to `inaccuracy` around the barrel, each leaving a bullet hole named
// "BulletShot" on untagged scenery within 500 m. It deals no damage.
#include "platform/core/Engine.h"
#include "platform/physics/RayHit.h"

namespace zeph {

class RayCastFire_Assault : public BehaviourOf<RayCastFire_Assault> {
public:
    static inline RayCastFire_Assault* myScript = nullptr;
    static constexpr float range = 500.0f; // metres

    int projectilecount = 1;
    float inaccuracy = 0.1f;       // spread half-width, along the fire point's up and right axes
    Ref<SceneObject> impactnormal; // bullet-hole template
    RayHit hit;

    RayCastFire_Assault();
    RayCastFire_Assault(const RayCastFire_Assault& other);

    void awake() override { myScript = this; }
    void onDestroy() override {
        if (myScript == this) myScript = nullptr;
    }
    void references(RefList& refs) override;

    void fire();

private:
    void spreadRay();
};

} // namespace zeph
