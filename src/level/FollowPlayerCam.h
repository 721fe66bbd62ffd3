#pragma once
// A minimap camera that finds its own target: 0.5 s after creation it follows the object tagged
// "MainCamera" (the player's look camera), in the same way as Minimap.
#include "platform/core/Engine.h"

namespace zeph {

class FollowPlayerCam : public BehaviourOf<FollowPlayerCam> {
public:
    static inline FollowPlayerCam* _instance = nullptr;
    static constexpr float findDelay = 0.5f; // seconds after creation

    Ref<SceneObject> player;  // the followed object
    bool followPlayer = true; // false holds the camera where it is

    FollowPlayerCam();
    FollowPlayerCam(const FollowPlayerCam& other);
    ~FollowPlayerCam() override;

    void references(RefList& refs) override;
    void awake() override;
    void lateUpdate() override;
    void onDestroy() override;
    void FindPlayer();
};

} // namespace zeph
