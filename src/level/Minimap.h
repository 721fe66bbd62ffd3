#pragma once
// The top-down minimap camera: after every frame update it hangs above `player` at its own height, looking
// straight down and turned to the player's heading.
#include "platform/core/Engine.h"

namespace zeph {

class Minimap : public BehaviourOf<Minimap> {
public:
    static constexpr float pitch = 90.0f; // degrees, straight down

    Ref<SceneObject> player; // the followed object

    Minimap() = default;

    void references(RefList& refs) override;
    void lateUpdate() override;

    // Moves `camera` over `followed` (x and z; the camera keeps its height) and faces it down along the
    // followed object's yaw. Shared with FollowPlayerCam.
    static void follow(Transform& camera, const Transform& followed);
};

} // namespace zeph
