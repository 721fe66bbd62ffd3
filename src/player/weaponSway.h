#pragma once
// Tilts the weapon model against fast camera turns: each frame, after all updates, the camera's turn rate
// gives a tilt (smaller while aiming) and the model's local rotation eases toward its rest pose minus it.
#include "platform/core/Engine.h"
#include "platform/core/Math.h"

namespace zeph {

class weaponSway : public BehaviourOf<weaponSway> {
public:
    float maxrotate = 15.0f;     // largest tilt, degrees
    Ref<SceneObject> myCamera;   // the look camera's object
    Vec3 originalLocalRot{0.0f}; // the model's local Euler angles at creation
    bool doaim = false;          // set by the weapon while aiming
    float speed = 2.0f;
    float smooth = 0.3f;
    float Ytilt = 0.0f;
    float Xtilt = 0.0f;
    float clamp = 0.0f;
    Vec3 prevRotation{0.0f}; // camera world Euler angles of the previous frame, each in [0, 360)

    weaponSway() = default;

    void awake() override;
    void lateUpdate() override;
    void references(RefList& refs) override;
};

} // namespace zeph
