#include "level/StartCamera.h"

#include "animals/AnimalController.h"
#include "level/LevelsController.h"
#include "platform/core/Log.h"
#include "platform/core/RefList.h"
#include "platform/tween/Tween.h"

namespace zeph {

StartCamera::StartCamera() {
    bind("SetTarget", &StartCamera::SetTarget);
    bind("CamPositionOne", &StartCamera::CamPositionOne);
    bind("CamPositionTwo", &StartCamera::CamPositionTwo);
    bind("CamPositionThree", &StartCamera::CamPositionThree);
}

void StartCamera::awake() {
    _instance = this;
}

void StartCamera::start() {
    // A level that skips the intro starts play at once; the camera never flies there.
    if (LevelsController* level = LevelsController::_instance; level && level->dontShowLevelCamera) return;
    CamPositionOne();
    callLater("SetTarget", 0.01f);
    mainCam = Engine::get().findWithTag("MainCamera");
}

void StartCamera::lateUpdate() {
    if (!isTargetLookAt || !target) return;
    Transform& cam = flyer().transform();
    const Vec3 at = target->transform().position();
    if (math::distance(at, cam.position()) > 1e-4f) cam.lookAt(at);
}

void StartCamera::onDisable() {
    cancelCalls("CamPositionOne");
    cancelCalls("CamPositionTwo");
    cancelCalls("CamPositionThree");
    if (leg_.isActive()) leg_.cancel();
}

void StartCamera::onDestroy() {
    if (_instance == this) _instance = nullptr;
}

void StartCamera::references(RefList& refs) {
    refs.remap(point_1, point_2, point_3, startCam, mainCam, target);
}

void StartCamera::onCopied() {
    leg_ = {};
}

void StartCamera::SetTarget() {
    if (target) return;
    LevelsController* level = LevelsController::_instance;
    if (!level || level->allTargetAnimals.empty()) return;
    if (AnimalController* first = level->allTargetAnimals.front().get()) target = &first->object();
}

void StartCamera::CamPositionOne() {
    if (point_1) flyer().transform().setPosition(point_1->transform().position());
    if (!point_2) return; // a two-marker intro holds its first shot
    flyTo(*point_2, easetype);
    callLater("CamPositionTwo", timeOfCamAnim);
}

void StartCamera::CamPositionTwo() {
    if (stopAtLastCam) timeOfCamAnim += 5.0f;
    Log::info("Cam 2 :");
    if (point_3) flyTo(*point_3, Ease::linear);
    callLater("CamPositionThree", timeOfCamAnim);
}

void StartCamera::CamPositionThree() {
    if (stopAtLastCam) {
        timeOfCamAnim += 5.0f;
        if (point_2) flyTo(*point_2, Ease::linear);
        callLater("CamPositionTwo", timeOfCamAnim);
        return;
    }
    Log::info("Cam 3 :");
    if (point_1) flyTo(*point_1, Ease::linear);
    callLater("CamPositionOne", timeOfCamAnim);
}

SceneObject& StartCamera::flyer() const {
    if (Camera* cam = startCam.get()) return cam->object();
    return object();
}

void StartCamera::flyTo(const SceneObject& point, Ease ease) {
    // A leg lasts exactly as long as the shot's delay, so the previous one lands on its marker in the
    // same frame this one is started and this one begins from there.
    leg_ = Tween::move(flyer(), point.transform().position(), timeOfCamAnim).ease(ease);
}

} // namespace zeph
