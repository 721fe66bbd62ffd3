#pragma once
// The intro camera: while the level description is on screen it flies between three markers, turned to the
// level's first target, until play starts and the HUD disables it.
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/tween/Easing.h"
#include "platform/tween/TweenHandle.h"

namespace zeph {

class StartCamera : public BehaviourOf<StartCamera> {
public:
    static inline StartCamera* _instance = nullptr;

    Ref<SceneObject> point_1; // the shot positions; point_2 may be missing
    Ref<SceneObject> point_2;
    Ref<SceneObject> point_3;
    Ref<Camera> startCam;       // the camera that flies
    Ref<SceneObject> mainCam;   // the object tagged "MainCamera", found at start
    float timeOfCamAnim = 3.0f; // seconds of one leg
    Ref<SceneObject> target;    // what the camera looks at; empty: the level's first target
    bool isTargetLookAt = true;
    bool stopAtLastCam = false; // after the first leg, swing between point_3 and point_2, legs growing by 5 s
    Ease easetype = Ease::easeOutQuad; // first leg only; later legs are linear

    StartCamera();

    void awake() override;
    void start() override;
    void lateUpdate() override;
    void onDisable() override;
    void onDestroy() override;
    void references(RefList& refs) override;
    void onCopied() override;

    void SetTarget();
    void CamPositionOne();
    void CamPositionTwo();
    void CamPositionThree();

private:
    // The object that flies: the camera's, or this one's when no camera is set.
    SceneObject& flyer() const;
    void flyTo(const SceneObject& point, Ease ease);

    TweenHandle leg_; // the leg under way
};

} // namespace zeph
