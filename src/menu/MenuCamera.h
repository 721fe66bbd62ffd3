#pragma once
// The menu's slowly orbiting camera. The pivot turns about the target around the world up axis, carrying
// the camera, at xOffset x 50 degrees a second; a drag with the primary pointer inside the band between
// touchLeftLimit and touchRightLimit spins it (horizontal movement) and raises or lowers the view (vertical
// movement). With no drag the orbit goes on at 5 degrees a second in the direction of the last horizontal
// drag. The camera's pitch stays within 0..50 degrees; a vertical drag stops pushing past 25 (downward) or
// 5 (upward).
//
// The pitch is read as a signed angle (-180..180): read in 0..360, a camera pitched a little up (after one
// long frame of an upward drag) reads about 355 and would be clamped to 50, snapping the view.
#include "platform/core/Engine.h"
#include "platform/core/Math.h"

namespace zeph {

class MenuCamera : public BehaviourOf<MenuCamera> {
public:
    static constexpr float minPitch = 0.0f, maxPitch = 50.0f;
    static constexpr float dragDownLimit = 25.0f, dragUpLimit = 5.0f;

    // The menu camera of the running menu scene; cleared when it goes.
    static inline MenuCamera* instance = nullptr;

    Ref<SceneObject> target; // point orbited and looked at
    Ref<SceneObject> pivot;  // turned about the target for the horizontal orbit; carries the camera
    bool _rotateAround = true;
    float startCameraDis = 3.0f;
    float response = 2.0f;
    float xOffset = 0.0f, yOffset1 = 0.0f;
    float xDiff = 0.0f, yDiff = 0.0f;
    float tempXDiff = 0.0f;
    Vec3 initialPos{0.0f};
    bool isSingleTouchEnabled = false;
    float touchLeftLimit = 0.0f, touchRightLimit = 0.0f; // screen pixels; the right limit is set on start

    MenuCamera();

    void start() override;
    void update() override;
    void lateUpdate() override;
    void onDestroy() override;
    void references(RefList& refs) override;

    // Places the camera at the target plus (0, 10, -startCameraDis), looking at the target.
    void SetCameraDistance();
    // A one-off spin impulse.
    void MoveTheCamera();

    // The camera's local pitch as a signed angle, degrees (positive looks down).
    float pitch() const;

private:
    void clampPitch();
    void readPointer();
};

} // namespace zeph
